/*
 * Tests the skin record file and the observer that hands skin changes to receivers.
 * WriteSkinRecord stores a choice under [SKINIMAGE] with a FLAGS value, and ReadSkinRecord gives
 * it back, or an empty optional when the file is missing or a field is wrong. SkinObserver gives
 * each receiver its own copy of the change and copes with a receiver removed during a broadcast.
 */
#include "features/skin_change.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SkinRecordTest : public ::testing::Test {
protected:
    // Every test writes and reads main.ini in its own temporary folder.
    std::string Path() const { return dir.filePath("main.ini").toStdString(); }
    void WriteRaw(const QByteArray& text)
    {
        QFile file(QString::fromStdString(Path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QByteArray ReadRaw() const
    {
        QFile file(QString::fromStdString(Path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

// FLAGS is 1 for an image, 0 when reset is set and 2 for a colour; a path with spaces, a comma and
// an equals sign, and a colour of zero, read back unchanged.
TEST_F(SkinRecordTest, EachChoiceReadsBackAsItWasMade)
{
    const struct {
        SkinChangedParam skin;
        bool reset;
        const char* flags;
    } cases[] = {
        {{false, 0, "common/skin/skin_2.png"}, false, "FLAGS=1"},
        {{false, 0, "/home/me/My pictures/wall, dark=1.png"}, false, "FLAGS=1"},
        {{false, 0, kDefaultBackground}, true, "FLAGS=0"},
        {{true, 0xFF1A0F12, {}}, false, "FLAGS=2"},
        {{true, 0x00000000, {}}, false, "FLAGS=2"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteSkinRecord(Path(), c.skin, c.reset));
        EXPECT_TRUE(ReadRaw().contains("[SKINIMAGE]"));
        EXPECT_TRUE(ReadRaw().contains(c.flags)) << ReadRaw().constData();
        const std::optional<SkinChangedParam> read = ReadSkinRecord(Path());
        ASSERT_TRUE(read) << c.flags;
        EXPECT_EQ(read->useColour, c.skin.useColour);
        EXPECT_EQ(read->colour, c.skin.colour);
        EXPECT_EQ(read->image, c.skin.image);
    }
}

TEST_F(SkinRecordTest, MissingOrDamagedRecordsGiveNothing)
{
    EXPECT_FALSE(ReadSkinRecord(Path()));
    // A missing section, a missing, non-numeric or unknown FLAGS, an image record without IMAGE,
    // and a colour record without COLOR or with one that has non-hex digits or too few each make
    // the read fail.
    for (const char* text : {
             "",
             "\x01\xff\xfe[[[=\n",
             "[OTHER]\nFLAGS=1\nIMAGE=a.png\n",
             "[SKINIMAGE]\nIMAGE=a.png\n",
             "[SKINIMAGE]\nFLAGS=abc\nIMAGE=a.png\n",
             "[SKINIMAGE]\nFLAGS=7\nIMAGE=a.png\n",
             "[SKINIMAGE]\nFLAGS=1\n",
             "[SKINIMAGE]\nFLAGS=2\n",
             "[SKINIMAGE]\nFLAGS=2\nCOLOR=zz0000FF\n",
             "[SKINIMAGE]\nFLAGS=2\nCOLOR=FF\n",
         }) {
        WriteRaw(text);
        EXPECT_FALSE(ReadSkinRecord(Path())) << text;
    }
}

TEST_F(SkinRecordTest, UnwritableRecordIsReported)
{
    // A plain file stands where the record's folder would be, so the write cannot create the
    // folder and must return false.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder would be
    EXPECT_FALSE(WriteSkinRecord(dir.filePath("blocker/main.ini").toStdString(), {}, false));
}

TEST(SkinObserver, ReceiversGetCopiesAndMayLeaveWhileReceiving)
{
    // Each Receive keeps the image, clears its own copy and, when leaving is set, removes that
    // receiver in the middle of the broadcast.
    struct Recorder : SkinReceiver {
        SkinObserver* observer = nullptr;
        Recorder* leaving = nullptr;
        std::vector<QString> images;
        int Receive(SkinChangedParam param) override
        {
            images.push_back(param.image);
            param.image.clear();  // a copy: the next receiver still sees the image
            if (leaving)
                observer->RemoveReceiver(leaving);
            return 1;
        }
    };
    SkinObserver observer;
    Recorder first, second;
    first.observer = &observer;
    first.leaving = &second;
    observer.AddReceiver(&first);
    // Adding the same receiver twice keeps one entry, so first keeps a.png once.
    observer.AddReceiver(&first);  // once only
    observer.AddReceiver(&second);
    observer.Broadcast({false, 0, "a.png"});
    EXPECT_EQ(first.images, std::vector<QString>{"a.png"});
    // first removed second before its turn, so second got nothing.
    EXPECT_TRUE(second.images.empty());  // removed before its turn
    first.leaving = nullptr;
    // Added again, second receives the next broadcast.
    observer.AddReceiver(&second);
    observer.Broadcast({false, 0, "b.png"});
    EXPECT_EQ(second.images, std::vector<QString>{"b.png"});
}
