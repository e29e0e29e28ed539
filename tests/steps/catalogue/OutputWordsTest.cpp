// Steps whose parameters once gave an output of samples that are not numbers, of no trace or of nothing but
// zeros, with "Processing complete" and no word: now the output is named in a warning, the step gives its
// own reason, or the parameter is refused. A plain gain, filter and mute say none of it.
#include "steps/catalogue/Catalogue.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>

using testing::HasSubstr;
using testing::Not;

namespace {

const char* const NotNumbers = "samples that were not numbers, or were too large for a dataset to hold";
const char* const NoTrace = "out.sgy holds no trace";
const char* const AllZero = "out.sgy holds no sample that is not 0";

struct Case
{
    int Code;
    const char* Step;
    Settings Parameters;
    std::vector<const char*> Words; ///< In the console; none of the three above where it is empty.
    bool Refused = false;
    bool FullFold = false; ///< Every CMP of the input has six traces, and none only one.
};

void PrintTo(const Case& test, std::ostream* out) { *out << test.Code << ' ' << test.Step; }

TestData Gathers(bool fullFold)
{
    if (fullFold)
        return MakeGathers({.Records = 6, .Traces = 6, .Samples = 250},
                           [](const TraceHeaderValues& header, double time) {
                               return Noise(header.FieldFile, header.Channel, time);
                           });
    return SyntheticSurvey{.Shots = 8, .Channels = 8, .Samples = 250, .NoiseRms = 0.05}.CmpGathers();
}

JobOutput RunCase(TestJob& job, const Case& test, int threads)
{
    job.Flow.Registry.Add(test.Code, [code = test.Code] { return BuiltInSteps().Make(code); });
    job.Flow.Registry.Add(1317, [] { return BuiltInSteps().Make(1317); });
    job.Input(Gathers(test.FullFold)).Then(test.Code, test.Parameters).Then(1317, {{"FileName", "out.sgy"}});
    return job.Run(threads);
}

const Case Cases[] = {
    // The step counts what it could not convert itself, and the output that it leaves is named as well.
    {902,
     "Convert Time to Depth",
     {{"ConstantVelocity", 1e30}},
     {"samples were converted from depths or times beyond single precision, and were written as 0", AllZero}},
    {613,
     "Diffusion Filter",
     {{"StructureScale", 1e-30}},
     {"StructureScale must be from 1 to 99, not 1e-30"},
     true},
    {118, "AVA Calculator", {}, {NoTrace, "no CMP of the input held one intercept and one gradient trace"}},
    {2005,
     "Constant Velocity Stacks",
     {},
     {NoTrace,
      "no CMP of the input lies within the analysis windows (lines 1 to 1, locations 1000 to 2000)"}},
    {2210, "VSP Corridor Stack", {{"NumberOfDuplicateTraces", 0}}, {NoTrace}},
    {1701,
     "CMP Stack",
     {{"normalizationExponent", 1e30}},
     {"normalizationExponent must be from -126 to 126, not 1e+30"},
     true},
    {1701,
     "CMP Stack",
     {{"normalizationExponent", 126}},
     {"normalizationExponent of 126 scales a stack of 6 traces by less than a sample can hold", AllZero},
     false,
     true},
    {1103, "Apply Tail Mute", {{"VelocityofMute", 1e30}}, {AllZero}},
    {101, "Amplitude Equalization", {{"RmsLevel", 0}}, {"RmsLevel is 0, which makes every sample 0"}, true},
    {101, "Amplitude Equalization", {{"Clipping", 0}}, {"Clipping must be above 0, not 0"}, true},
    {111,
     "Spherical Divergence Correction",
     {{"TimeMultiplier", 0}},
     {"TimeMultiplier is 0, which makes every sample 0"},
     true},
    {509, "Despike", {{"VarianceLimit", 0}}, {"VarianceLimit must be above 0, not 0"}, true},
    {509, "Despike", {{"VarianceLimit", -1}}, {"VarianceLimit must be above 0, not -1"}, true},
    {106, "Automatic Gain Control", {}, {}},
    {607, "Butterworth Filtering", {}, {}},
    {1103, "Apply Tail Mute", {{"VelocityofMute", 3000}}, {}},
};

class OutputWords : public testing::TestWithParam<Case>
{};

} // namespace

TEST_P(OutputWords, AreSaidOnceAndTheSameAtAnyThreadCount)
{
    const Case& test = GetParam();
    for (const int threads : {1, 8}) {
        TestJob job;
        const JobOutput output = RunCase(job, test, threads);
        EXPECT_EQ(output.Failed(), test.Refused) << output.Console;
        for (const char* word : test.Words) {
            const std::size_t at = output.Console.find(word);
            EXPECT_NE(at, std::string::npos) << word << " is not in:\n" << output.Console;
            if (at != std::string::npos) {
                EXPECT_EQ(output.Console.find(word, at + 1), std::string::npos) << word << " twice";
            }
        }
        if (test.Words.empty()) {
            for (const char* word : {NotNumbers, NoTrace, AllZero})
                EXPECT_THAT(output.Console, Not(HasSubstr(word)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, OutputWords, testing::ValuesIn(Cases));

// What a later job reads of an output whose step made samples that are not numbers: numbers only.
TEST(LaterJob, ReadsOnlyNumbersWhereTheStepMadeNone)
{
    TestJob job;
    ASSERT_TRUE(RunCase(job, Cases[0], 4).Completed());
    const TestData written = ReadDataset(job.Project, "out.sgy");
    ASSERT_FALSE(written.Records.empty());
    for (const SeismicRecord& record : written.Records) {
        for (const SeismicTrace& trace : record) {
            for (const double sample : trace.Samples())
                ASSERT_TRUE(std::isfinite(sample));
        }
    }
}
