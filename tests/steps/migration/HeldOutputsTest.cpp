#include "HeldRuns.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

struct Held
{
    const char* Name;
    std::vector<double> Samples;
};

const std::vector<Held> HeldOutputs{
#include "HeldOutputs.inc"
};

double Peak(std::span<const double> samples)
{
    double peak = 0;
    for (const double sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

} // namespace

// The pre-stack Kirchhoff migrations give what they gave when these outputs were recorded, within 1e-5 of
// the peak, and the same bytes at one worker and at eight.
TEST(PreStackKirchhoff, OutputsStayAsRecordedAndAlikeAtAnyThreadCount)
{
    const std::vector<prestack::HeldRun> runs = prestack::HeldRuns();
    ASSERT_EQ(runs.size(), HeldOutputs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const prestack::HeldRun& run = runs[r];
        ASSERT_STREQ(run.Name, HeldOutputs[r].Name);
        const JobOutput one = RequireCompleted(run.Run(1));
        const JobOutput eight = RequireCompleted(run.Run(8));
        ASSERT_EQ(one.Records.size(), eight.Records.size()) << run.Name;
        for (std::size_t record = 0; record < one.Records.size(); ++record)
            for (int trace = 0; trace < one.Records[record].TraceCount(); ++trace) {
                const std::vector<double> a = one.Samples(static_cast<int>(record), trace),
                                          b = eight.Samples(static_cast<int>(record), trace);
                ASSERT_EQ(a.size(), b.size());
                ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(double)))
                    << run.Name << " record " << record << " trace " << trace;
            }
        const std::vector<double>& held = HeldOutputs[r].Samples;
        const std::vector<double> now = prestack::HeldSamples(run, one);
        ASSERT_EQ(now.size(), held.size()) << run.Name;
        EXPECT_LE(LargestDifference(now, held), 1e-5 * Peak(held)) << run.Name;
    }
}

// Where STEPBOARD_HELD_OUTPUTS names a file, writes there what the runs give now, in the form of
// HeldOutputs.inc, to record a step's outputs again once a change to it has been judged right.
TEST(PreStackKirchhoff, RecordsTheOutputsWhenAsked)
{
    const char* path = std::getenv("STEPBOARD_HELD_OUTPUTS");
    if (path == nullptr)
        GTEST_SKIP() << "STEPBOARD_HELD_OUTPUTS names no file";
    std::ofstream file(path);
    file << "// What the runs of HeldRuns.h gave when they were recorded, trace after trace.\n";
    for (const prestack::HeldRun& run : prestack::HeldRuns()) {
        const std::vector<double> samples = prestack::HeldSamples(run, RequireCompleted(run.Run(1)));
        file << "{\"" << run.Name << "\", {";
        for (std::size_t i = 0; i < samples.size(); ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%.7g", samples[i]);
            file << number << (i + 1 == samples.size() ? "}},\n" : (i % 10 == 9 ? ",\n" : ","));
        }
    }
    ASSERT_TRUE(file.good()) << path;
}
