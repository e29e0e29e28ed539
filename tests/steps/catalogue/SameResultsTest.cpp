// The steps whose kernels were made fast give the same bytes as before, at one worker and at eight. Each
// checksum below was taken from the output of the code before it was made fast; a change of the result
// shows as a change of the checksum. Slow cases run on fewer traces. STEPBOARD_PRINT_CHECKSUMS=1 prints the
// checksums of a run.
#include "steps/catalogue/Catalogue.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/flow/TestJob.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

struct Case
{
    int Code;
    const char* Step;
    Settings Parameters;
    std::uint64_t Checksum; ///< Of the output before the change.
    bool Small = false;     ///< Fewer traces, for a slow step.
};

/// FNV-1a over every trace's sample bits, with the trace counts, so that a lost trace shows too.
class Checksum
{
public:
    void Add(const void* bytes, std::size_t size)
    {
        for (const auto byte : std::span(static_cast<const unsigned char*>(bytes), size))
            m_value = (m_value ^ byte) * 0x100000001b3U;
    }
    template <class Value>
    void Add(Value value)
    {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0xcbf29ce484222325U;
};

std::uint64_t ChecksumOf(const JobOutput& output)
{
    Checksum checksum;
    checksum.Add(static_cast<std::int64_t>(output.Records.size()));
    for (const SeismicRecord& record : output.Records) {
        checksum.Add(static_cast<std::int64_t>(record.TraceCount()));
        for (const SeismicTrace& trace : record) {
            const std::span<const double> samples = trace.Samples();
            checksum.Add(samples.data(), samples.size_bytes());
            checksum.Add(static_cast<double>(trace.HeaderValue(TraceHeaderKey::Offset)));
        }
    }
    return checksum.Value();
}

TestData Gathers(bool small)
{
    const int traces = small ? 8 : 16;
    return SyntheticSurvey{.Shots = traces, .Channels = traces, .Samples = 500, .NoiseRms = 0.05}
        .CmpGathers();
}

JobOutput RunCase(const Case& test, int threads)
{
    TestJob job;
    job.Flow.Registry.Add(test.Code, [code = test.Code] { return BuiltInSteps().Make(code); });
    job.Input(Gathers(test.Small)).Then(test.Code, test.Parameters);
    return RequireCompleted(job.Run(threads));
}

const Case Cases[] = {
    {106, "Automatic Gain Control", {}, 0x4c6cca47447db98},
    {607, "Butterworth Filtering", {}, 0xcfb48017a4e332ed},
    {607,
     "Butterworth Filtering",
     {{"PhaseType", 102}, {"LowCutRolloff", 30}, {"HighCutRolloff", 42}},
     0xecc017a0700132f2},
    {640, "3D Median Filter", {}, 0x3240c1d1f8984aab},
    {640,
     "3D Median Filter",
     {{"WindowWidth", 5}, {"WindowDepth", 2}, {"WindowHeight", 4}},
     0xe7cad6d9c0f30a01,
     true},
    {640,
     "3D Median Filter",
     {{"RemoveMedian", true}, {"WindowWidth", 4}, {"WindowHeight", 2}},
     0x80d52f6b7f2c439a,
     true},
    {643, "F-X-Y Median Filter", {}, 0x445611ce6cc8c38b},
    {643, "F-X-Y Median Filter", {{"FilterWidth", 5}, {"UseWindow", true}}, 0xc9b1449c90410be},
    {634, "Velocity-Guided Butterworth Filter", {}, 0x899c447a7b9b5b32},
    {634,
     "Velocity-Guided Butterworth Filter",
     {{"FilterType", 1}, {"PhaseType", 102}, {"LinearMoveoutVelocity", 3000}, {"HighCutRolloff", 30}},
     0xeec78f0247d9edfa},
    {643, "F-X-Y Median Filter", {{"FilterWidth", 3}}, 0x3240c1d1f8984aab},
    {643, "F-X-Y Median Filter", {{"FilterWidth", 4}, {"PanesHeight", 300}}, 0x3843cde54862636f},
    {637, "F-X Deconvolution", {}, 0x8f770895327ede6f},
    {637,
     "F-X Deconvolution",
     {{"SpecifyLength", true}, {"WindowLength", 600}, {"WindowTaperLength", 100}, {"FilterWidth", 3}},
     0x3ddae85bcfea631e},
    {2014, "Multichannel Analysis of Surface Wave", {}, 0x264444d14bad0467, true},
    {2014,
     "Multichannel Analysis of Surface Wave",
     {{"LastVelocity", 600}, {"VelocityIncrement", 3}},
     0xa6b3a8c7e99abc39,
     true},
};

class SameResults : public testing::TestWithParam<Case>
{};

TEST_P(SameResults, AtOneAndEightWorkersAsBeforeTheChange)
{
    const Case& test = GetParam();
    const std::uint64_t one = ChecksumOf(RunCase(test, 1));
    const std::uint64_t eight = ChecksumOf(RunCase(test, 8));
    if (std::getenv("STEPBOARD_PRINT_CHECKSUMS"))
        std::cout << test.Code << " " << test.Step << ": 0x" << std::hex << one << std::dec << "\n";
    EXPECT_EQ(one, eight);
    EXPECT_EQ(one, test.Checksum);
}

INSTANTIATE_TEST_SUITE_P(Steps, SameResults, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return "Code" + std::to_string(info.param.Code) + "_" +
                                    std::to_string(info.index);
                         });

} // namespace
