// record_sharing [REPEATS]
//
// One long record each of Velocity Semblance (a CMP gather of 480 traces over 1,001 trial velocities), F-X
// Trace Interpolation (600 traces of 2,000 samples in one window) and Multichannel Analysis of Surface Wave
// (one shot of 96 traces), at 1 and at 4 workers in the same rounds; the fastest of REPEATS rounds (3)
// counts. Prints the seconds of each, the time at 4 workers as a fraction of that at 1, and whether both
// gave the same samples.
#include "steps/editing/SbFXTraceInterp.h"
#include "steps/velocity/SbMasw.h"
#include "steps/velocity/SbSemblance.h"
#include "support/flow/TestJob.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// One row of the table. Flow adds the step to a job that already has its input, and is called
// again for each run, as each run has a new job.
struct Case
{
    const char* Name;
    TestData Input;
    std::function<void(TestJob&)> Flow;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    cases.push_back({"Velocity Semblance, 480 traces x 1,001 velocities",
                     MakeGathers({.Traces = 480, .Samples = 1000, .SampleInterval = 4, .OffsetInterval = 10},
                                 [](const TraceHeaderValues& header, double time) {
                                     // The event comes 2.5 later on each next trace, as the offset
                                     // grows by 10.
                                     return Ricker(time - 1000 - header.Offset / 4) +
                                            0.05 * Noise(1, header.Channel, time);
                                 }),
                     [](TestJob& job) {
                         // Both ends count: 1500 to 2500 in steps of 1 makes the 1,001 velocities
                         // of the name.
                         job.Flow.Then<SbSemblance>(
                             {{"FirstVelocity", 1500}, {"LastVelocity", 2500}, {"VelocityIncrement", 1}});
                     }});
    cases.push_back({"F-X Trace Interpolation, 600 traces x 2,000 samples",
                     MakeGathers({.Traces = 600, .Samples = 2000, .SampleInterval = 4},
                                 [](const TraceHeaderValues& header, double time) {
                                     return Ricker(time - 2000 - 2 * header.Channel) +
                                            0.05 * Noise(1, header.Channel, time);
                                 }),
                     [](TestJob& job) {
                         // 2,000 samples at an interval of 4 span 8000, so the whole trace falls
                         // in one window and the record is not divided in time.
                         job.Flow.Then<SbFXTraceInterp>({{"WindowLength", 8000}});
                     }});
    cases.push_back({"Multichannel Analysis of Surface Wave, 96 traces x 2,000 samples",
                     MakeGathers({.Traces = 96, .Samples = 2000, .SampleInterval = 2, .OffsetInterval = 5},
                                 [](const TraceHeaderValues& header, double time) {
                                     // An offset step of 5 delays the event by 12.5, so over 96
                                     // traces it moves by about 1,200 and stays well inside the
                                     // 4,000 of the record.
                                     return Ricker(time - 100 - header.Offset / 0.4, 15) +
                                            0.05 * Noise(1, header.Channel, time);
                                 }),
                     [](TestJob& job) { job.Flow.Then<SbMasw>(); }});
    return cases;
}

// Asks for exact equality, with no tolerance, and looks at samples only, not at headers. The
// counts of records and traces are compared first, as the loops index `second` by the sizes of
// `first`. A NaN equals nothing, so one in either output makes the answer false.
bool SameSamples(const JobOutput& first, const JobOutput& second)
{
    if (first.Records.size() != second.Records.size())
        return false;
    for (std::size_t record = 0; record < first.Records.size(); ++record) {
        const SeismicRecord& one = first.Records[record];
        const SeismicRecord& other = second.Records[record];
        if (one.TraceCount() != other.TraceCount())
            return false;
        for (int trace = 0; trace < one.TraceCount(); ++trace)
            if (!std::ranges::equal(one[trace].Samples(), other[trace].Samples()))
                return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // atoi gives 0 for text that is no number, and max raises that and negative counts to 1.
    const int repeats = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 3;
    std::printf("One long record at 1 and at 4 workers, the fastest of %d rounds:\n\n", repeats);
    std::printf("| step | 1 worker, s | 4 workers, s | 4 / 1 | same samples |\n|---|---|---|---|---|\n");
    for (const Case& test : Cases()) {
        double seconds[2] = {1e30, 1e30};
        JobOutput outputs[2];
        for (int round = 0; round < repeats; ++round) {
            // Both worker counts run in each round, so that a machine that slows down or speeds up
            // over time affects both. Index 0 is 1 worker and index 1 is 4.
            for (const int index : {0, 1}) {
                TestJob job;
                job.Input(test.Input);
                test.Flow(job);
                const auto start = Clock::now();
                JobOutput output = job.Run(index == 0 ? 1 : 4);
                seconds[index] =
                    std::min(seconds[index], std::chrono::duration<double>(Clock::now() - start).count());
                // A failed run ends the program with the rows of the earlier cases already
                // printed. Its time has entered `seconds`, but is never shown.
                if (!output.Completed()) {
                    std::fprintf(stderr, "%s: %s\n", test.Name, output.Console.c_str());
                    return 1;
                }
                // Each round replaces the outputs of the one before, so the samples compared are
                // those of the last round, whichever round was fastest.
                outputs[index] = std::move(output);
            }
        }
        // 8 s at 1 worker and 2 s at 4 print 0.25, an even split of the work; 1.00 means that the
        // extra workers gained nothing. A NO shows in the table only: the exit code stays 0.
        std::printf("| %s | %.2f | %.2f | %.2f | %s |\n", test.Name, seconds[0], seconds[1],
                    seconds[1] / seconds[0], SameSamples(outputs[0], outputs[1]) ? "yes" : "NO");
    }
    return 0;
}
