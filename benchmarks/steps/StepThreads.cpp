// step_threads [CODE...]
//
// Runs every processing step of the catalogue, with what the catalogue's tests give it beside its defaults,
// on four gathers of 240 traces of 1000 samples, at one worker and at four, and prints for each the cores
// that its job kept busy (processor time, user and system, over wall time) and the most threads that the
// process held at once, and that were computing at once, counted from its own list of them
// (/proc/self/task, as the catalogue's test of the workers' threads counts them): in all but a hundredth of
// its looks, and in any. A look reads one thread after another, so that a thread that leaves its seat as
// another takes it can show twice: the figure of any look holds such moments. The figures of the cores
// depend on the machine and its load; those of the threads do not.
#include "OffscreenBench.h"
#include "steps/catalogue/Catalogue.h"
#include "support/core/ThreadCensus.h"
#include "support/flow/StepNeeds.h"
#include "support/flow/TestJob.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace {

constexpr int Records = 4, Traces = 240, Samples = 1000;

TestData Gathers()
{
    TestData gathers =
        MakeGathers({.Records = Records, .Traces = Traces, .Samples = Samples, .OffsetInterval = 10},
                    [](const TraceHeaderValues& header, double time) {
                        return Ricker(time - 200 - header.Offset / 20) +
                               0.1 * Noise(header.FieldFile, header.Channel, time);
                    });
    gathers.UpdateDescription();
    return gathers;
}

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& value) { return double(value.tv_sec) + 1e-6 * value.tv_usec; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Run
{
    bool Completed = false;
    double Cores = 0;
    int PeakThreads = 0;
    int PeakComputing = 0;
    int MostComputing = 0; ///< At no more than a hundredth of the looks more computing.
};

int Percentile99(std::vector<int> counts)
{
    if (counts.empty())
        return 0;
    std::ranges::sort(counts);
    return counts[static_cast<std::size_t>(0.99 * static_cast<double>(counts.size() - 1))];
}

Run RunAt(int code, const TestData& gathers, int workers)
{
    const auto given = Given().find(code);
    const Needs needs = given != Given().end() ? given->second : Needs{};
    TestJob job(needs.Survey);
    job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    FlowBuilder& flow = job.Input(needs.Input     ? needs.Input()
                                  : needs.OfShots ? needs.OfShots(gathers)
                                                  : gathers);
    if (needs.Before != 0) {
        job.Flow.Registry.Add(needs.Before, [before = needs.Before] { return BuiltInSteps().Make(before); });
        flow.Then(needs.Before);
    }
    flow.Then(code, needs.Parameters);
    // What a step is fed may be made by a job of its own, which the records here may not suit.
    try {
        if (needs.Feed)
            needs.Feed(job);
    } catch (const std::exception&) {
        return {};
    }
    const double processorBefore = ProcessorSeconds();
    ThreadCensus census;
    const auto start = std::chrono::steady_clock::now();
    const JobOutput output = job.Run(workers);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    census.Stop();
    // Less what the census's own thread took.
    const double processor = ProcessorSeconds() - processorBefore - census.OwnProcessorSeconds();
    return {output.Completed(), wall > 0 ? processor / wall : 0, census.PeakThreads(), census.PeakComputing(),
            Percentile99(census.Computing())};
}

} // namespace

int main(int argc, char** argv)
{
    const OffscreenBench application(argc, argv);
    std::vector<int> codes;
    for (int argument = 1; argument < argc; ++argument)
        codes.push_back(std::atoi(argv[argument]));
    if (codes.empty())
        for (const int code : BuiltInSteps().Codes()) {
            const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
            if (step->IsProcessingStep() && !step->GetInfo().Dataset)
                codes.push_back(code);
        }
    const TestData gathers = Gathers();
    std::printf(
        "Each processing step on %d gathers of %d traces of %d samples: the cores its job kept busy\n"
        "(processor time over wall time), the most threads of the process, and the most computing at\n"
        "once, at 1 and at 4 workers. Not run: the steps whose job did not complete.\n\n",
        Records, Traces, Samples);
    std::printf("%6s  %-44s %8s %8s %9s %9s %12s %12s\n", "code", "step", "cores 1", "cores 4", "threads 1",
                "threads 4", "computing 1", "computing 4");
    std::vector<int> unrun;
    for (const int code : codes) {
        const Run one = RunAt(code, gathers, 1);
        const Run four = RunAt(code, gathers, 4);
        if (!one.Completed || !four.Completed) {
            unrun.push_back(code);
            continue;
        }
        std::printf("%6d  %-44s %8.2f %8.2f %9d %9d %7d (%2d) %7d (%2d)\n", code,
                    BuiltInSteps().Make(code)->GetInfo().Title, one.Cores, four.Cores, one.PeakThreads,
                    four.PeakThreads, one.MostComputing, one.PeakComputing, four.MostComputing,
                    four.PeakComputing);
        std::fflush(stdout);
    }
    std::printf("\nNot run:");
    for (const int code : unrun)
        std::printf(" %d", code);
    std::printf("\n");
    return EXIT_SUCCESS;
}
