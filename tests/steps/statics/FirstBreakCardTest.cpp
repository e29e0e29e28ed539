/*
 * Checks the text of the first-break card column by column, and what happens to a job's outputs
 * when that card cannot be written. The first test picks a small gather, cuts each pick line up by
 * the PickLine table, matches every field against its pattern and then loads the card again. The
 * second runs for both pickers: a good job leaves a card and a seismic file behind, and a failing
 * job in the same project must leave both unchanged.
 */
#include "steps/auxiliary/CardSteps.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/statics/SbFirstArrivals.h"
#include "steps/statics/SbFirstBreakAutopicker.h"
#include "support/core/Files.h"
#include "support/flow/TestJob.h"
#include "voklib/cards/FirstBreakTimes.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <numbers>

namespace {

/// A field of a pick line as the first-break card's table gives it: its columns, and the written form.
struct TableField
{
    const char* Name;
    // Counted from 1, so code that cuts a line with `mid` has to subtract one.
    int Start;
    int Width;
    const char* Form; ///< A pattern of the whole written value.
};

// Integers; "general" numbers (here whole); fixed reals with one or two decimals.
constexpr const char* Integer = "-?[0-9]+";
// The decimals are optional here, unlike in the two fixed forms below.
constexpr const char* General = "-?[0-9]+(\\.[0-9]+)?";
constexpr const char* OneDecimal = "-?[0-9]+\\.[0-9]";
constexpr const char* TwoDecimals = "-?[0-9]+\\.[0-9]{2}";

// The fields follow each other without gaps: each Start is the Start plus the Width of the row
// before. The last one ends at 154 + 8 - 1 = 161, the line length that the test asserts, so a
// changed width moves every later row and that length.
constexpr TableField PickLine[] = {
    {"source line", 1, 8, Integer},
    {"source location", 9, 8, General},
    {"source easting", 17, 11, OneDecimal},
    {"source northing", 28, 11, OneDecimal},
    {"source elevation", 39, 8, OneDecimal},
    {"source depth", 47, 4, OneDecimal},
    {"source uphole", 51, 4, OneDecimal},
    {"receiver line", 55, 8, Integer},
    {"receiver location", 63, 8, General},
    {"receiver easting", 71, 11, OneDecimal},
    {"receiver northing", 82, 11, OneDecimal},
    {"receiver elevation", 93, 8, OneDecimal},
    {"offset", 101, 11, TwoDecimals},
    {"pick time", 112, 8, TwoDecimals},
    {"valid flag", 120, 2, "[01]"},
    {"field file", 122, 8, Integer},
    {"trace number", 130, 8, Integer},
    {"channel", 138, 8, Integer},
    {"CMP line", 146, 8, Integer},
    {"CMP location", 154, 8, General},
};

// The first trough comes about 10 ms after the onset, a quarter of the 40 ms period. There is no
// noise, so the trace is exactly zero before it.
double Arrival(double time, double onset)
{
    if (time < onset)
        return 0;
    const double since = time - onset;
    return -std::sin(2 * std::numbers::pi * 25 * since / 1000) * std::exp(-since / 80);
}

} // namespace

TEST(FirstBreakCard, ThePickerWritesEveryFieldInItsColumnsAndForm)
{
    TestData input =
        MakeGathers({.Traces = 3, .Samples = 500}, [](const TraceHeaderValues& header, double time) {
            // The onsets, 300.3, 304.67 and 309.04 ms, fall between samples.
            return Arrival(time, 300.3 + 4.37 * (header.Channel - 1));
        });
    // The values have more decimals than the card keeps, so that rounding shows, and the negative
    // elevation puts a sign in its column. Adding the channel, which counts from 1, gives each
    // trace its own receiver easting and offset.
    input.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceEasting = 512345.66;
        header.SourceNorthing = 6123456.78;
        header.SourceElevation = 12.34;
        header.ReceiverEasting = 512400.06 + header.Channel;
        header.ReceiverNorthing = 6123400.55;
        header.ReceiverElevation = -3.21;
        header.Offset = 1234.567F + static_cast<float>(header.Channel);
    });
    TestJob job;
    job.Input(input).Then<SbFirstArrivals>();
    const QString file = job.Project.Path("Auxiliary/picks.txt");
    job.Flow.Link<SbFirstBreakTimes>({{"FileName", file}});
    RequireCompleted(job.Run());

    const QList<QByteArray> lines = ReadFileBytes(file).split('\n');
    // Nine heading lines and three picks make twelve; the fixed line indices below rely on it.
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], "7 KAJ 3.0 First Break Time Picks");
    EXPECT_EQ(lines[6], QByteArray("Number of source locations:   1").leftJustified(32));
    const QList<QByteArray> picks = lines.mid(9, 3);
    for (const QByteArray& line : picks) {
        // A shorter line would make `mid` return cut-off or empty columns, so the length is
        // settled before any field is read.
        ASSERT_EQ(line.size(), 161) << line.constData();
        for (const TableField& field : PickLine) {
            const QByteArray columns = line.mid(field.Start - 1, field.Width);
            const QByteArray value = columns.trimmed();
            // Left-aligned and padded with blanks to the width.
            EXPECT_TRUE(columns.startsWith(value) && !value.isEmpty())
                << field.Name << ": " << line.constData();
            // The anchors make the pattern cover the whole value; otherwise "12.345" would pass as
            // a number with one decimal.
            const QRegularExpression form(QString("^%1$").arg(field.Form));
            EXPECT_TRUE(form.match(QString::fromLatin1(value)).hasMatch())
                << field.Name << " \"" << value.constData() << "\"";
        }
    }
    EXPECT_EQ(picks[0].mid(16, 11).trimmed(), "512345.7");
    EXPECT_EQ(picks[0].mid(27, 11).trimmed(), "6123456.8");
    // The second trace is channel 2: 1234.567 + 2 = 1236.567, written as 1236.57.
    EXPECT_EQ(picks[1].mid(100, 11).trimmed(), "1236.57");
    // Not trimmed, unlike the values above, to show the blank that fills the two-column flag.
    EXPECT_EQ(picks[0].mid(119, 2), "1 ");

    // And the card reads back what it wrote, rounded as the table says.
    RecordingConsole console;
    FirstBreakTimes card(&console, file);
    ASSERT_TRUE(card.Load());
    ASSERT_EQ(card.GetPicks().size(), 3U);
    // The card holds 512345.7 and not the 512345.66 of the header, so the comparison is with the
    // rounded value.
    EXPECT_EQ(card.GetPicks()[0].SourceEasting, 512345.7);
    EXPECT_EQ(card.GetPicks()[2].Offset, 1237.57);
    EXPECT_TRUE(card.GetPicks()[2].Valid);
}

// An empty fixture that only carries the type: the test body runs once for each picker in Pickers,
// which it knows as TypeParam.
template <class Picker>
class PickCardOutput : public testing::Test
{};
using Pickers = testing::Types<SbFirstArrivals, SbFirstBreakAutopicker>;
TYPED_TEST_SUITE(PickCardOutput, Pickers);

// A card that cannot be written fails the job before any output is put in place: the traces that the job
// writes and the card stay as the job before left them.
TYPED_TEST(PickCardOutput, ACardThatCannotBeWrittenLeavesEveryOutputAsItWas)
{
    TestJob job;
    // Both runs share one job and its project, so the second aims at the same card and the same
    // seismic file as the first.
    const auto run = [&](const TestData& input) {
        job.Input(input).template Then<TypeParam>();
        job.Flow.template Link<SbFirstBreakTimes>({{"FileName", job.Project.Path("Auxiliary/picks.txt")}});
        job.Flow.template Then<SbSeismicFile>({{"FileName", "picked.sgy"}});
        return job.Run();
    };
    const auto arrivals = [](double delay) {
        // The samples are computed before the offsets are raised, so the lambda adds the same 100
        // itself. The onset is then the delay plus a quarter of the final offset: 50 + 200 / 4 =
        // 100 ms at offset 200.
        TestData data = MakeGathers({.Traces = 24, .Samples = 400, .OffsetInterval = 50},
                                    [delay](const TraceHeaderValues& header, double time) {
                                        return Arrival(time, delay + (header.Offset + 100) / 4);
                                    });
        data.Change([](SeismicTrace& trace) { trace.Header.Offset += 100; });
        return data;
    };
    const JobOutput sound = run(arrivals(50));
    ASSERT_TRUE(sound.Completed()) << sound.Console;
    const QStringList outputs{"Auxiliary/picks.txt", "Seismic/picked.sgy"};
    const std::map<QString, QByteArray> before = job.Project.ReadEach(outputs);
    // Both outputs must have content after the good run; if one were empty here, finding it
    // unchanged later would prove little.
    ASSERT_THAT(before, testing::Not(testing::Contains(testing::Pair(testing::_, QByteArray()))));

    // A receiver location of ten digits is wider than the card's column.
    TestData input = arrivals(60);
    // Only the sixth of 24 traces has the wide value; the others keep locations that the first run
    // could write.
    input.Trace(0, 5).Header.ReceiverLocation = 2000000000;
    const JobOutput failed = run(input);
    EXPECT_TRUE(failed.Failed());
    EXPECT_THAT(failed.Console, testing::HasSubstr("is too wide"));
    EXPECT_THAT(job.Project.Changed(before), testing::IsEmpty());
}
