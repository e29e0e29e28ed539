/*
 * Runs two steps that take a second dataset through a link: one combines paired traces by an
 * arithmetic operation, the other reports where they differ and outputs the difference. Samples
 * come from formulas, so a value tells its record, trace and time. A helper saves both datasets as
 * files, feeds the first to the step and links a reader of the second. The tests then check output
 * samples and console text, so rewording a step's message means changing it here too.
 */
#include "steps/editing/SbDatasetCompare.h"
#include "steps/editing/SbDatasetMath.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <functional>

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

/// Two records of three traces; sample t of trace k of record r is `scale` (100 r + 10 k + t).
TestData Ramps(double scale, int samples = 4)
{
    // Samples stand 2 ms apart, so time / 2 is the sample's index: the last one of channel 3 in
    // record 2, at 6 ms, is 200 + 30 + 3 = 233 at scale 1.
    return MakeGathers({.Records = 2, .Traces = 3, .Samples = samples},
                       [scale](const TraceHeaderValues& header, double time) {
                           return scale * (100 * header.Cmp + 10 * header.Channel + time / 2);
                       });
}

// Checks neither success nor failure, so that tests of refusals can use it too; a caller that
// reads samples has to know that the run completed.
template <class Step>
JobOutput WithSecond(const TestData& input, const TestData& second, const Settings& settings = {},
                     int threads = 1)
{
    // Both as a file gives them: the file keeps not every field of a header.
    TestJob job;
    SaveDataset(job.Project, "first.sgy", input);
    SaveDataset(job.Project, "second.sgy", second);
    job.Input(ReadDataset(job.Project, "first.sgy"))
        .Then<Step>(settings)
        .template Link<SbSeismicFile>({{"FileName", "second.sgy"}});
    JobOutput output = job.Run(threads);
    output.Console = job.Console.Text();
    return output;
}

// Record and trace count from 0, so the defaults pick the third trace of record 2. A failed run
// gives an empty vector, which fails the caller's ElementsAre instead of reading a trace that may
// not exist.
std::vector<double> Math(int operation, const TestData& second, int record = 1, int trace = 2)
{
    const JobOutput output = WithSecond<SbDatasetMath>(Ramps(1), second, {{"OperatorType", operation}});
    EXPECT_TRUE(output.Completed()) << output.Console;
    return output.Completed() ? output.Samples(record, trace) : std::vector<double>();
}

} // namespace

TEST(DatasetMath, CombinesTracesOfTheSamePlaceAndNumber)
{
    // Record 2, channel 3: 230 231 232 233.
    EXPECT_THAT(Math(1, Ramps(2)), ElementsAre(690, 693, 696, 699));
    // The input comes first: 230 - 460 = -230.
    EXPECT_THAT(Math(2, Ramps(2)), ElementsAre(-230, -231, -232, -233));
    EXPECT_THAT(Math(3, Ramps(0.5)), ElementsAre(230 * 115, 231 * 115.5, 232 * 116, 233 * 116.5));
    EXPECT_THAT(Math(4, Ramps(2)), ElementsAre(0.5, 0.5, 0.5, 0.5));
    EXPECT_THAT(Math(4, Ramps(0)), ElementsAre(230, 231, 232, 233)) << "a divisor of 0 keeps the sample";
    // Operation 5 scales the second trace to the input's RMS before it subtracts. A trace of zeros
    // cannot be scaled so and leaves the input as it is; three times the input is scaled by 1/3
    // and cancels it.
    EXPECT_THAT(Math(5, Ramps(0)), ElementsAre(230, 231, 232, 233));
    EXPECT_THAT(Math(5, Ramps(3)), ElementsAre(0, 0, 0, 0));
    // The factor is 1/3 again, so the partner becomes -230, and 230 minus -230 is 460.
    EXPECT_THAT(Math(5, Ramps(-3)), ElementsAre(460, 462, 464, 466))
        << "the scale matches the RMS, not the sign";
    EXPECT_THAT(WithSecond<SbDatasetMath>(Ramps(1), Ramps(1), {{"OperatorType", 6}}).Console,
                HasSubstr("OperatorType must be one of 1, 2, 3, 4, 5, not 6"));
}

TEST(DatasetMath, RefusesASecondDatasetThatDoesNotMatch)
{
    // Four samples at 4 ms cover twice the time of four at 2 ms, so the message has to name both
    // the length and the interval.
    const TestData coarser = MakeGathers({.Records = 2, .Traces = 3, .Samples = 4, .SampleInterval = 4},
                                         [](auto&, double) { return 1; });
    EXPECT_THAT(
        WithSecond<SbDatasetMath>(Ramps(1), coarser).Console,
        HasSubstr(
            "Auxiliary Seismic data mismatch of: Record Length,Sample Interval, trace 1 of record 1 of"));

    TestData fewer = Ramps(1);
    fewer.Records[1].Resize(2);
    fewer.UpdateDescription();
    EXPECT_THAT(
        WithSecond<SbDatasetMath>(Ramps(1), fewer).Console,
        HasSubstr(
            "Auxiliary Seismic file record 2 does not contain sufficient traces. Please check input parameters and files and resubmit. trace 3 of record 2 of"));

    // Built by hand, because WithSecond always links a second dataset.
    TestJob job;
    job.Input(Ramps(1)).Then<SbDatasetMath>();
    const std::string unlinked = job.Run().Console;
    EXPECT_THAT(
        unlinked,
        HasSubstr("A problem occurred opening required auxiliary seismic file.  Correct and resubmit."));
    EXPECT_THAT(unlinked,
                HasSubstr("the auxiliary record comes from a dataset linked to its \"Seismic File\" "
                          "port, but none is linked"));
}

// Each sample meets the partner's sample of the same time on the partner's own axis, where a partner's trace
// starts elsewhere than its dataset.
TEST(DatasetMath, MeetsThePartnersSamplesAtTheSameTimes)
{
    // Moves one trace alone, the third of record 2, which is the one that Math returns by default.
    const auto lastStartingAt = [](TestData data, float delay) {
        data.Trace(1, 2).Header.StartTime = delay;
        return data;
    };
    // The partner's samples stand one sample later: at 2 ms it holds 2 x 230, which the input holds at 2 ms
    // as 231.
    EXPECT_THAT(Math(1, lastStartingAt(Ramps(2), 2)), ElementsAre(230, 231 + 460, 232 + 462, 233 + 464));
    // A start at 1 ms puts the partner's samples at 1, 3, 5 and 7 ms, between the input's at 0, 2,
    // 4 and 6 ms. No two share a time, and the step has to fail rather than interpolate.
    const JobOutput between =
        WithSecond<SbDatasetMath>(Ramps(1), lastStartingAt(Ramps(2), 1), {{"OperatorType", 1}});
    EXPECT_TRUE(between.Failed());
    EXPECT_THAT(between.Console,
                HasSubstr("trace 3 of record 2 stands from 0 ms at 2 ms a sample, its partner "
                          "in the linked dataset from 1 ms at 2 ms a sample"));
}

TEST(DatasetCompare, ReportsTheTracesThatDifferAndOutputsTheDifference)
{
    const JobOutput same = WithSecond<SbDatasetCompare>(Ramps(1), Ramps(1), {{"CheckAllHeaders", true}});
    EXPECT_THAT(same.Console, HasSubstr(" All 2 records had similar Auxiliary and Input data values"));
    EXPECT_THAT(same.Samples(1, 2), ElementsAre(0, 0, 0, 0));

    TestData changed = Ramps(1);
    changed.Trace(1, 0).Samples()[0] += 210; // From 210, 211, 212, 213: an RMS of 105 against 211.0 ...
    // A different trace number is no discrepancy, even with all headers checked: the report below
    // must not mention "Trace 1 ".
    changed.Trace(1, 1).Header.TraceNumber += 1000;
    changed.Trace(1, 2).Header.Offset += 5;
    const JobOutput differs = WithSecond<SbDatasetCompare>(
        Ramps(1), changed,
        {{"CheckAllHeaders", true}, {"CheckHeader", true}, {"CheckedHeader", TraceHeaderKey::Offset}}, 3);
    ASSERT_TRUE(differs.Completed()) << differs.Console;
    EXPECT_THAT(differs.Samples(1, 0), ElementsAre(-210, 0, 0, 0));
    // The RMS of the difference as a share of the input's RMS. One sample of four differs by 210,
    // which makes 210 / sqrt(4) = 105; against about 211.5 this is about 49.6 percent.
    const double percent =
        100 * (210 / 2.0) / std::sqrt((210.0 * 210 + 211 * 211 + 212 * 212 + 213 * 213) / 4);
    EXPECT_THAT(
        differs.Console,
        HasSubstr(
            QString("Trace 0 Primary 1 Secondary 2 Tertiary 0  Auxiliary values differs from Input header "
                    "values by %1 percent")
                .arg(percent, 0, 'g', 6)
                .toStdString()));
    EXPECT_THAT(differs.Console,
                AllOf(HasSubstr("Trace 2 Primary 1 Secondary 2 Tertiary 200  1 Auxiliary header(s) differ"),
                      HasSubstr("Auxiliary header value 205 differs from Input header value 200 "),
                      Not(HasSubstr("Trace 1 "))));
    EXPECT_THAT(differs.Console, HasSubstr(" 1 records of 2 had trace discrepancies"));

    // MaxRecords limits the comparison, not the output: only record 1 is judged, and it is alike
    // in both, yet record 2 still comes out as the difference.
    const JobOutput first = WithSecond<SbDatasetCompare>(Ramps(1), changed, {{"MaxRecords", 1}});
    EXPECT_THAT(first.Console, HasSubstr(" All 1 records had similar"));
    EXPECT_THAT(first.Samples(1, 0), ElementsAre(-210, 0, 0, 0));
}

namespace {

/// Five shots of three channels, read by shot; trace k of shot s lies at CMP s + k.
TestData Shots()
{
    TestData shots = MakeGathers({.Records = 5, .Traces = 3, .Samples = 4},
                                 [](const TraceHeaderValues& header, double time) {
                                     return 100 * header.FieldFile + 10 * header.Channel + time / 2;
                                 });
    // With the field file as the first sort key it becomes the number by which records pair, so
    // the refusals below speak of field files.
    shots.Description.SortKeys = {TraceHeaderKey::FieldFile, TraceHeaderKey::Channel, TraceHeaderKey::None,
                                  TraceHeaderKey::None, RecordFlag::OnPrimary};
    // Neighbouring shots share CMPs: shot 1 has 2, 3 and 4, shot 2 has 3, 4 and 5. A CMP alone
    // therefore does not tell the shot.
    return shots.Change([](SeismicTrace& trace) {
        trace.Header.Cmp = static_cast<float>(trace.Header.FieldFile + trace.Header.Channel);
    });
}

// The predicate gets the record's number counted from 1, as the shots are numbered. The data comes
// by value, so the caller's dataset keeps its records.
TestData Without(TestData data, const std::function<bool(int record)>& drops)
{
    std::vector<SeismicRecord> kept;
    for (int record = 0; record < std::ssize(data.Records); ++record)
        if (!drops(record + 1))
            kept.push_back(data.Records[static_cast<std::size_t>(record)]);
    data.Records = std::move(kept);
    data.UpdateDescription();
    return data;
}

} // namespace

// Records pair by their number and traces by their place in the record: a second dataset whose records or
// traces lie elsewhere is refused, at the start where its key range shows it, and never combined with
// another shot. Dataset Compare reports the traces that lie at other places as discrepancies.
TEST(DatasetSteps, RefuseASecondDatasetWhoseRecordsOrTracesLieAtOtherKeys)
{
    struct Case
    {
        const char* Name;
        TestData Second;
        const char* Refusal;            ///< Of both steps.
        // Null means that Dataset Compare has to fail as well; the loop below chooses its checks
        // by this.
        const char* Compared = nullptr; ///< Dataset Compare's report where it completes.
    };
    // Shots 1, 3 and 5 of the third case span the same range as the input's 1 to 5, so the
    // mismatch shows only at the second record, shot 3 against shot 2. The last case keeps the
    // shots and moves the CMPs: the first trace lies at 1 + 1 + 1000 = 1002 against 2.
    const std::vector<Case> cases{
        {"shots +1000", TestData(Shots()).Change([](SeismicTrace& t) { t.Header.FieldFile += 1000; }),
         "Auxiliary Seismic data has insufficient data range (Primary key): trace 1 of record 1 of"},
        {"shot 1 missing", Without(Shots(), [](int shot) { return shot == 1; }),
         "port: Field file 2 to 5, the input's 1 to 5"},
        {"every second shot", Without(Shots(), [](int shot) { return shot % 2 == 0; }),
         "second.sgy, linked to its \"Seismic File\" port: Field file 3, the input's 2; "
         "the records are paired by their number"},
        {"CMPs +1000", TestData(Shots()).Change([](SeismicTrace& t) { t.Header.Cmp += 1000; }),
         "second.sgy, linked to its \"Seismic File\" port: CMP 1002, the input's 2; "
         "the traces are paired by their place in the record",
         " 5 records of 5 had trace discrepancies"},
    };
    for (const Case& unlike : cases) {
        const JobOutput math = WithSecond<SbDatasetMath>(Shots(), unlike.Second, {{"OperatorType", 2}});
        EXPECT_TRUE(math.Failed()) << unlike.Name;
        // Only the first case's message holds these words; there the job has to fail before it
        // outputs a record.
        if (QString(unlike.Refusal).contains("data range")) {
            EXPECT_TRUE(math.Records.empty()) << unlike.Name;
        }
        EXPECT_THAT(math.Console, HasSubstr(unlike.Refusal)) << unlike.Name;

        const JobOutput compared = WithSecond<SbDatasetCompare>(Shots(), unlike.Second);
        EXPECT_THAT(compared.Console, Not(HasSubstr("records had similar"))) << unlike.Name;
        EXPECT_THAT(compared.Console, HasSubstr(unlike.Refusal)) << unlike.Name;
        if (unlike.Compared) {
            EXPECT_TRUE(compared.Completed()) << unlike.Name;
            EXPECT_THAT(compared.Console, HasSubstr(unlike.Compared)) << unlike.Name;
        } else {
            EXPECT_TRUE(compared.Failed()) << unlike.Name;
        }
    }
    // The counterpart to the refusals: equal shots pair and cancel, down to the last trace of the
    // last shot.
    const JobOutput same = WithSecond<SbDatasetMath>(Shots(), Shots(), {{"OperatorType", 2}});
    ASSERT_TRUE(same.Completed()) << same.Console;
    EXPECT_THAT(same.Samples(4, 2), ElementsAre(0, 0, 0, 0));
}
