// static_shifts
//
// What Apply Static Shifts costs in fine mode, on records of 96 traces of 2000 samples, as a multiple of a
// plain copy of each record. The shift, 0.75 samples, needs the phase shift of every trace.
#include "OffscreenBench.h"
#include "steps/statics/SbApplyStatShifts.h"
#include "support/flow/TestJob.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Records = 40;
constexpr int Repeats = 5;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The fastest of a few runs of the job, with or without the step.
double JobSeconds(const TestData& gathers, bool withStep)
{
    double fastest = 1e30;
    for (int run = 0; run < Repeats; ++run) {
        TestJob job;
        FlowBuilder& flow = job.Input(gathers);
        if (withStep)
            flow.Then<SbApplyStatShifts>({{"BulkShift", 3}});
        const Clock::time_point start = Clock::now();
        if (!job.Run(1).Completed())
            return 0;
        fastest = std::min(fastest, Seconds(start));
    }
    return fastest;
}

} // namespace

int main(int argc, char** argv)
{
    const OffscreenBench application(argc, argv);

    const TestData gathers =
        MakeGathers({.Records = Records, .Traces = 96, .Samples = 2000, .SampleInterval = 4},
                    [](const TraceHeaderValues&, double time) { return Ricker(time - 4000); });
    double copy = 1e30;
    SeismicRecord target;
    for (int run = 0; run < 20; ++run) {
        const Clock::time_point start = Clock::now();
        for (const SeismicRecord& record : gathers.Records)
            target.CopyFrom(record);
        copy = std::min(copy, Seconds(start));
    }
    const double step = JobSeconds(gathers, true) - JobSeconds(gathers, false);
    std::printf("Apply Static Shifts, fine mode, %d records of 96 traces of 2000 samples, one worker:\n"
                "%.3f s against %.4f s for a plain copy of the records: %.1f times the copy.\n\n",
                Records, step, copy, step / copy);
    return EXIT_SUCCESS;
}
