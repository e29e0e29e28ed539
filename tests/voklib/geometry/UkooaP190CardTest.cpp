#include "voklib/geometry/UkooaP190Card.h"

#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Pointee;
using testing::SizeIs;

namespace {

const QByteArray FirstFile = //
    "H1100Receiver groups per shot     240\r\n"
    "S 1001                102551234.56N  23456.78E 512345.66123456.7 105.5\r\n"
    "R    4512400.06123400.5  8.0\r\n"
    "R    1512310.16123410.1  7.1   2512320.26123420.2  7.2   3512330.36123430.3  7.3\r\n"
    "V 1001                102\r\n"
    "S 1001                101  512000.06123000.0\r\n";

const QByteArray SecondFile = //
    "R    9512400.06123400.5  8.0\n"
    "S  999                  7                      500000.06000000.0  50.0\n";

} // namespace

TEST(UkooaP190Card, FindsShotsAndGroupsOfSeveralFiles)
{
    const ScratchFolder folder;
    RecordingConsole console;
    UkooaP190Card card(&console, folder.Write("a.p190", FirstFile));
    ASSERT_TRUE(card.Load());
    ASSERT_TRUE(card.Open(folder.Write("b.p190", SecondFile)) && card.ReadRecords());
    card.SortRecords();

    EXPECT_EQ(card.HeaderValue(), 240);
    EXPECT_THAT(card.FindSource(1001, 102),
                Pointee(UkooaRecord{1001, 102, 1001, 102, 512345.6, 6123456.7, 105.5, 1}));
    EXPECT_THAT(card.FindSource(1001, 101),
                Pointee(UkooaRecord{1001, 101, 1001, 101, 512000, 6123000, 0, 2}));
    EXPECT_EQ(card.FindSource(999, 7)->ShotNumber, 3);
    EXPECT_EQ(card.FindSource(999, 8), nullptr);

    EXPECT_THAT(card.ReceiverRecords(), SizeIs(5));
    EXPECT_THAT(card.FindReceiver(1001, 102, 2),
                Pointee(UkooaRecord{1001, 102, 1001, 2, 512320.2, 6123420.2, 7.2F, 1}));
    EXPECT_EQ(card.FindReceiver(1001, 102, 3)->Northing, 6123430.3);
    EXPECT_THAT(card.FindReceiver(0, 0, 9), Pointee(UkooaRecord{0, 0, 1001, 9, 512400, 6123400.5, 8, 2}));
    EXPECT_EQ(card.FindReceiver(1001, 101, 1), nullptr);

    EXPECT_THAT(console.Text(), HasSubstr(" Read Source line 1001 Source location 102 from UKOOA"));
    EXPECT_EQ(console.ErrorText() + console.WarningText(), "");
}

TEST(UkooaP190Card, ReportsWhatItCannotReadAndNeverWrites)
{
    const ScratchFolder folder;
    RecordingConsole console;
    UkooaP190Card card(&console, folder.Write("a.p190", FirstFile));
    ASSERT_TRUE(card.Load());
    EXPECT_FALSE(card.SaveWithBackup());
    EXPECT_EQ(folder.Read("a.p190"), FirstFile);

    EXPECT_FALSE(card.Open(folder.Path("missing")));
    EXPECT_THAT(console.ErrorText(), HasSubstr("cannot open UKOOA P1 90 file"));
    EXPECT_FALSE(card.Open(folder.Write("empty", "")) && card.ReadRecords());
    EXPECT_THAT(card.SourceRecords(), SizeIs(2));

    for (unsigned seed = 0; seed < 100; ++seed) {
        const QByteArray contents = Mutated(FirstFile, seed);
        EXPECT_EQ(UkooaP190Card(&console, folder.Write("bad", contents)).Load(), !contents.isEmpty());
    }
}
