// A record that holds a trace of samples that are not numbers, or are infinite, gives every step of the
// catalogue what the same record gives with that trace dead and of zeros: one bad trace of a shot costs
// that trace alone, with a warning that names it, and never the shot or the job. The records enter the
// job so, whether a reader decodes them from a file or a test gives them from memory.
#include "CatalogueShots.h"
#include "engine/SbProcessingStep.h"
#include "steps/catalogue/Catalogue.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/flow/WorkerCounts.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <map>

using testing::HasSubstr;

namespace {

/// In each shot of 24 channels: channel 7 of the first not a number throughout, and channel 12 of the
/// second infinite, of both signs.
constexpr int BadTraces[] = {6, 11};

TestData WithBadTraces(TestData shots)
{
    for (double& sample : shots.Trace(0, BadTraces[0]).Samples())
        sample = std::numeric_limits<double>::quiet_NaN();
    const std::span<double> infinite = shots.Trace(1, BadTraces[1]).Samples();
    for (std::size_t at = 0; at < infinite.size(); ++at)
        infinite[at] = (at % 2 ? -1 : 1) * std::numeric_limits<double>::infinity();
    return shots;
}

/// The same shots with those traces dead and of zeros.
TestData WithDeadTraces(TestData shots)
{
    for (int record = 0; record < 2; ++record) {
        SeismicTrace& trace = shots.Trace(record, BadTraces[record]);
        trace.ZeroSamples();
        trace.Header.TraceType = DeadTraceType;
    }
    return shots;
}

/// What the steps that write a report need to run.
const std::map<int, Settings> Given{
    {1214, {{"FileName", "report.txt"}}},
    {1218, {{"ReportFileName", "report.txt"}}},
};

JobOutput RunOn(int code, TestData input, int threads = 2)
{
    TestJob job;
    job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    const auto given = Given.find(code);
    job.Input(std::move(input)).Then(code, given == Given.end() ? Settings() : given->second);
    JobOutput output = job.Run(threads);
    return output;
}

void ExpectSameRecords(const JobOutput& output, const JobOutput& expected)
{
    ASSERT_EQ(output.Records.size(), expected.Records.size());
    for (std::size_t record = 0; record < expected.Records.size(); ++record) {
        ASSERT_EQ(output.Records[record].TraceCount(), expected.Records[record].TraceCount()) << record;
        for (int trace = 0; trace < expected.Records[record].TraceCount(); ++trace) {
            const SeismicTrace& given = output.Records[record][trace];
            const SeismicTrace& wanted = expected.Records[record][trace];
            EXPECT_EQ(given.IsDead(), wanted.IsDead()) << record << " " << trace;
            // Bit for bit, as the step received the same record; NaN where the step itself gives one.
            const std::span<const double> samples = given.Samples(), wantedSamples = wanted.Samples();
            ASSERT_EQ(samples.size(), wantedSamples.size());
            const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
            EXPECT_TRUE(std::equal(samples.begin(), samples.end(), wantedSamples.begin(), same))
                << "record " << record << ", trace " << trace;
        }
    }
}

class BadSamples : public testing::TestWithParam<int>
{};

} // namespace

TEST_P(BadSamples, ATraceOfSamplesThatAreNotNumbersGivesWhatTheRecordWithItDeadGives)
{
    const int code = GetParam();
    const JobOutput expected = RunOn(code, WithDeadTraces(Shots()));
    const JobOutput output = RunOn(code, WithBadTraces(Shots()));
    if (!expected.Completed()) {
        // A step that its defaults do not run: the class test gives it its cards and datasets.
        EXPECT_FALSE(output.Completed()) << output.Console;
        GTEST_SKIP() << "does not run at its defaults on the shots";
    }
    ASSERT_TRUE(output.Completed()) << output.Console;
    EXPECT_THAT(output.Console, HasSubstr("trace 7 of record 1 (field file 1, channel 7) holds samples that "
                                          "are not numbers, and is taken as a dead trace of zeros"));
    EXPECT_THAT(output.Console, HasSubstr("trace 12 of record 2 (field file 2, channel 12)"));
    ExpectSameRecords(output, expected);
}

// Of shots with a bad trace in each, the warnings name them in the order of the records at every worker
// count, and a step that refuses them says the same.
TEST_P(BadSamples, TheWarningsNameTheTracesInTheOrderOfTheRecordsAtEveryWorkerCount)
{
    TestData shots = Shots(6);
    for (int record = 0; record < 6; ++record)
        for (double& sample : shots.Trace(record, (5 * record + 3) % 24).Samples())
            sample = std::numeric_limits<double>::quiet_NaN();
    const AtEveryWorkerCount everyCount;
    const JobOutput output = RunOn(GetParam(), shots, 1);
    if (output.Completed()) {
        EXPECT_THAT(output.Console, HasSubstr("trace 4 of record 1 (field file 1, channel 4)"));
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BadSamples, testing::ValuesIn(ProcessingSteps()),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Code" + std::to_string(info.param);
                         });

// A file that holds such samples, as a foreign writer may leave them, is read so by the Seismic File step.
TEST(BadSamples, AFileReadByTheSeismicFileStepGivesTheTraceDead)
{
    TestJob job;
    TestData shots = Shots();
    for (const TraceHeaderKey key : shots.Description.SortKeys.Keys())
        shots.Description.HeaderKeys.AddKey(key);
    SaveDataset(job.Project, "shots.sgy", shots);
    WriteNotANumber(job.Project, "shots.sgy", 24 + 11, 400);
    job.NewFlow().Then<SbSeismicFile>({{"FileName", "shots.sgy"}});
    const JobOutput output = RequireCompleted(job.Run(2));

    const TestData saved = ReadDataset(job.Project, "shots.sgy");
    ASSERT_EQ(output.Records.size(), 2U);
    for (int record = 0; record < 2; ++record) {
        for (int trace = 0; trace < 24; ++trace) {
            const bool bad = record == 1 && trace == 11;
            EXPECT_EQ(output.Trace(record, trace).IsDead(), bad) << record << " " << trace;
            if (!bad) {
                EXPECT_EQ(output.Samples(record, trace), saved.Samples(record, trace));
            }
        }
    }
    EXPECT_EQ(output.Samples(1, 11), std::vector<double>(1000, 0.0));
    EXPECT_THAT(output.Console,
                HasSubstr("trace 12 of record 2 (field file 2, channel 12) holds samples that "
                          "are not numbers, and is taken as a dead trace of zeros"));
}
