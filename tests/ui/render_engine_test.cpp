// The drawing helpers of custom controls.
#include "ui/render_engine.h"

#include "ui/background_picture.h"
#include "ui/image_string.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

// Fixture with a 20 x 20 canvas cleared to transparent, so any pixel with nonzero alpha was
// painted by the call under test.
class RenderEngineTest : public ::testing::Test {
protected:
    RenderEngineTest() { canvas.fill(Qt::transparent); }
    QImage canvas{20, 20, QImage::Format_ARGB32_Premultiplied};
};

// With width 2, the frame covers the outer two pixels on each side, x or y in 0–1 or 18–19. Points
// such as (1,10) and (10,18) are red, while (2,2), (10,10) and (17,17) stay transparent.
TEST_F(RenderEngineTest, RectIsAFrameOfItsSize)
{
    {
        QPainter painter(&canvas);
        // 0xFFFF0000 is opaque red in ARGB.
        CRenderEngine::DrawRect(painter, canvas.rect(), 2, 0xFFFF0000);
    }
    for (const QPoint inFrame : {QPoint(0, 0), QPoint(1, 10), QPoint(19, 19), QPoint(10, 18)})
        EXPECT_EQ(canvas.pixel(inFrame), 0xFFFF0000) << inFrame.x() << "," << inFrame.y();
    for (const QPoint inside : {QPoint(2, 2), QPoint(10, 10), QPoint(17, 17)})
        EXPECT_EQ(qAlpha(canvas.pixel(inside)), 0) << inside.x() << "," << inside.y();
}

TEST_F(RenderEngineTest, TintedImageTakesTheColourAndKeepsItsTransparency)
{
    QTemporaryDir folder;
    // The left pixel is opaque white and the right one fully transparent; stretched over 20
    // pixels, they cover columns 0–9 and 10–19.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0xFFFFFFFF);
    image.setPixel(1, 0, 0x00000000);
    const QString file = folder.filePath("light.png");
    ASSERT_TRUE(image.save(file));

    // QImage shares data until it is written, so this copy becomes a second blank canvas once
    // painting detaches it.
    QImage plain = canvas;
    {
        QPainter painter(&canvas);
        ASSERT_TRUE(CRenderEngine::DrawImageString(painter, canvas.rect(), file, 0xFF00FF00, 255, true));
        QPainter untinted(&plain);
        ASSERT_TRUE(CRenderEngine::DrawImageString(untinted, plain.rect(), file, 0xFF00FF00, 255, false));
    }
    // At (2,10) the white source pixel is tinted green while staying opaque. At (17,10) the
    // transparent source pixel stays transparent. Without tinting, the untinted canvas shows white
    // at (2,10).
    EXPECT_EQ(canvas.pixel(2, 10), 0xFF00FF00);
    EXPECT_EQ(qAlpha(canvas.pixel(17, 10)), 0);
    EXPECT_EQ(plain.pixel(2, 10), 0xFFFFFFFF);

    QPainter painter(&canvas);
    // A file that does not exist makes DrawImageString return false.
    EXPECT_FALSE(CRenderEngine::DrawImageString(painter, canvas.rect(), "missing.png", 0, 255, true));
}

TEST_F(RenderEngineTest, TextsAreDrawnInTheirColourInsideTheRect)
{
    {
        QPainter painter(&canvas);
        QFont font;
        font.setPixelSize(14);
        // Both texts are drawn in opaque blue, which has no red component, so any antialiased edge
        // blended over transparent still has red 0.
        CRenderEngine::DrawText(painter, QRect(0, 0, 10, 20), QStringLiteral("W"), 0xFF0000FF, font,
                                Qt::AlignCenter);
        CRenderEngine::DrawHtmlText(painter, QRect(10, 0, 10, 20), QStringLiteral("<b>WWWW</b>"),
                                    0xFF0000FF, font);
    }
    // Inked pixels are counted on each side of x = 10, and each side needs at least one.
    int leftInk = 0;
    int rightInk = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb pixel = canvas.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            EXPECT_EQ(qRed(pixel), 0);
            (x < 10 ? leftInk : rightInk) += 1;
        }
    }
    EXPECT_GT(leftInk, 0);
    EXPECT_GT(rightInk, 0);
}

// A 4 x 4 picture, red on the left half and blue on the right, drawn over
// the 20 x 20 canvas as image strings say.
TEST_F(RenderEngineTest, ImageStringsChooseSourceDestinationMaskAndFade)
{
    QTemporaryDir folder;
    QImage image(4, 4, QImage::Format_ARGB32);
    // Columns 0–1 are red and columns 2–3 are blue.
    image.fill(0xFFFF0000);
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            image.setPixel(x, y, 0xFF0000FF);
    const QString file = folder.filePath("halves.png");
    ASSERT_TRUE(image.save(file));

    struct Case {
        const char* what;
        QString modifier;
        QRgb topLeft;
        QRgb bottomRight;
    };
    // The cases read the source as left, top, right, bottom: "2,0,4,4" is the right half. A dest
    // of 10,10,40,40 is cut to 10,10,20,20, and the whole picture is stretched into that rect, so
    // (18,18) maps to source x 3.2, which is blue. A source running past the picture or using int
    // extremes is clipped back to the picture.
    const Case cases[] = {
        {"whole picture stretched", "", 0xFFFF0000, 0xFF0000FF},
        {"source: right half only", "source='2,0,4,4'", 0xFF0000FF, 0xFF0000FF},
        {"dest: top left quarter only", "dest='0,0,10,10'", 0xFFFF0000, 0},
        {"dest cut at the control's edge", "dest='10,10,40,40'", 0, 0xFF0000FF},
        {"mask: red drawn transparent", "mask='#FF0000'", 0, 0xFF0000FF},
        {"source beyond the picture is clipped", "source='2,0,99,99'", 0xFF0000FF, 0xFF0000FF},
        {"numbers at the int limits", "source='-2147483648,-2147483648,2147483647,2147483647'", 0xFFFF0000,
         0xFF0000FF},
    };
    for (const Case& test : cases) {
        // Cleared per case so pixels from an earlier case cannot pass a later one.
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            ASSERT_TRUE(CRenderEngine::DrawImageString(painter, canvas.rect(), ComposeImageString(file, test.modifier)))
                << test.what;
        }
        EXPECT_EQ(canvas.pixel(1, 1), test.topLeft) << test.what;
        EXPECT_EQ(canvas.pixel(18, 18), test.bottomRight) << test.what;
    }

    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        CRenderEngine::DrawImageString(painter, canvas.rect(), ComposeImageString(file, "fade='0'"));
    }
    // Fade 0 must leave (1,1) fully transparent; the return value is not checked here.
    EXPECT_EQ(qAlpha(canvas.pixel(1, 1)), 0) << "fade 0 draws nothing";
}

namespace {

// Gradients may round a component differently where a painting starts.
bool Near(QRgb shown, QRgb expected)
{
    // The shifts 0, 8, 16 and 24 select blue, green, red and alpha, and each channel may differ by
    // at most 2.
    for (const int shift : {0, 8, 16, 24})
        if (std::abs(int(shown >> shift & 0xFF) - int(expected >> shift & 0xFF)) > 2)
            return false;
    return true;
}

// Returns an empty string when every pixel is Near its counterpart; otherwise it describes the
// first mismatch as "x,y: shown instead of expected" in hex, which EXPECT_EQ then prints.
std::string FirstDifference(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return "another size";
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (!Near(shown.pixel(x, y), expected.pixel(x, y)))
                return QString("%1,%2: %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16)
                    .toStdString();
    return {};
}

}  // namespace

// The picture must show what the style sheet draws, wherever a repaint starts
// and after the widget changes size.
TEST(BackgroundPictureTest, ShowsTheStyleSheetBackgroundAtEverySizeAndPlace)
{
    QWidget window;
    // The rule matches only widgets named root, and both children get that name, so the plain
    // widget and the one with the picture draw the same gradient.
    window.setStyleSheet("QWidget#root { background-color: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,"
                         " stop: 0 #ff0000, stop: 0.6 #00ff00, stop: 1 #0000ff); }");
    QWidget styled(&window);
    QWidget pictured(&window);
    for (QWidget* root : {&styled, &pictured})
        root->setObjectName("root");
    new CBackgroundPicture(&pictured);
    // The parts are the whole of the first size, an odd small rect starting mid-gradient, and a
    // corner block. Both sizes are checked, so the picture must follow the resize.
    const QRect parts[] = {{0, 0, 120, 60}, {37, 21, 9, 13}, {100, 40, 20, 20}};
    for (const QSize size : {QSize(120, 80), QSize(200, 60)}) {
        styled.resize(size);
        pictured.resize(size);
        for (const QRect& part : parts)
            EXPECT_EQ(FirstDifference(pictured.grab(part).toImage(), styled.grab(part).toImage()), "")
                << size.width() << "x" << size.height() << " at " << part.x() << "," << part.y();
    }
}
