/*
 * Stores the shared fonts unscaled, keyed by id, plus an optional default. Each read returns a
 * copy whose pixel size has been passed through ScaleForDpi for the asked DPI, so the stored fonts
 * never change with DPI. AddFont replaces an id that is already there, and RemoveAllFonts empties
 * both the table and the default.
 */
#include "ui/font_table.h"

#include "ui/dpi.h"

#include <QApplication>
#include <QWidget>

static constexpr const char* kFontIdProperty = "fontId";

CFontTable& CFontTable::GetInstance()
{
    static CFontTable table;
    return table;
}

QFont CFontTable::MakeFont(const QString& face, int size, bool bold, bool underline, bool italic)
{
    QFont font(face);
    font.setPixelSize(size);
    font.setBold(bold);
    font.setUnderline(underline);
    font.setItalic(italic);
    return font;
}

QFont CFontTable::Scaled(QFont font, int dpi)
{
    font.setPixelSize(ScaleForDpi(font.pixelSize(), dpi));
    return font;
}

void CFontTable::AddFont(int id, const QString& face, int size, bool bold, bool underline, bool italic)
{
    fonts_.insert(id, MakeFont(face, size, bold, underline, italic));
}

void CFontTable::SetDefaultFont(const QString& face, int size, bool bold, bool underline, bool italic)
{
    default_ = MakeFont(face, size, bold, underline, italic);
}

void CFontTable::RemoveAllFonts()
{
    fonts_.clear();
    default_.reset();
}

bool CFontTable::HasFont(int id) const
{
    return fonts_.contains(id);
}

QFont CFontTable::GetFont(int id, int dpi) const
{
    const auto font = fonts_.constFind(id);
    if (font != fonts_.constEnd())
        return Scaled(*font, dpi);
    // Without a default, the application font is returned as it is, unscaled.
    return default_ ? Scaled(*default_, dpi) : QApplication::font();
}

void CFontTable::ApplyFonts(QWidget* root, int dpi) const
{
    if (!root)
        return;
    if (default_)
        root->setFont(Scaled(*default_, dpi));
    // findChildren leaves out root itself, so a fontId on the root is not looked at; children
    // without an id inherit the root's font the usual Qt way.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        bool isNumber = false;
        const int id = widget->property(kFontIdProperty).toInt(&isNumber);
        // A fontId that is not an integer, or that names no font in the table, leaves the widget's
        // font alone.
        if (isNumber && fonts_.contains(id))
            widget->setFont(Scaled(fonts_.value(id), dpi));
    }
}
