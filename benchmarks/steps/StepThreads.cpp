// step_threads [CODE...]
//
// Runs every processing step of the catalogue, with what the catalogue's tests give it beside its defaults,
// on sixteen gathers of 240 traces of 1000 samples, at one worker, two and four, and prints for each the
// wall time and the processor time (user and system) of its job at one worker, and those at two and four as
// ratios to them; the cores that its job kept busy at four (processor time over wall time); and the most
// threads that the process held at once, and that were computing at once, at one worker and at four,
// counted from its own list of them (/proc/self/task, as the catalogue's test of the workers' threads
// counts them): in all but a hundredth of its looks, and in any. A look reads one thread after another, so
// that a thread that leaves its seat as another takes it can show twice: the figure of any look holds such
// moments. A step is flagged where four workers take more than 1.3 times the processor time of one, or more
// than 0.6 of its wall time. The figures of time depend on the machine and its load; those of the threads
// do not. Each run is taken BENCH_REPEATS times (3 by default) and the fastest counts.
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

constexpr int Records = 16, Traces = 240, Samples = 1000;
constexpr double MostProcessorAtFour = 1.3, MostWallAtFour = 0.6;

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
    double Wall = 0;      ///< Seconds.
    double Processor = 0; ///< Seconds, user and system.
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
    return {output.Completed(),
            wall,
            processor,
            wall > 0 ? processor / wall : 0,
            census.PeakThreads(),
            census.PeakComputing(),
            Percentile99(census.Computing())};
}

/// The fastest of the repeats; none where one did not complete.
Run FastestAt(int code, const TestData& gathers, int workers, int repeats)
{
    Run fastest;
    for (int repeat = 0; repeat < repeats; ++repeat) {
        const Run run = RunAt(code, gathers, workers);
        if (!run.Completed)
            return {};
        if (!fastest.Completed || run.Wall < fastest.Wall)
            fastest = run;
    }
    return fastest;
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
    const char* repeatsText = std::getenv("BENCH_REPEATS");
    const int repeats = std::max(1, repeatsText ? std::atoi(repeatsText) : 3);
    const TestData gathers = Gathers();
    std::printf(
        "Each processing step on %d gathers of %d traces of %d samples, the fastest of %d runs: the wall\n"
        "and processor time of its job at 1 worker, those at 2 and 4 as ratios to them, the cores its job\n"
        "kept busy at 4, and the most threads of the process and computing at once at 1 and at 4 workers.\n"
        "Flagged (*): at 4 workers more than %.1f times the processor time of 1, or more than %.1f of its\n"
        "wall time. Not run: the steps whose job did not complete.\n\n",
        Records, Traces, Samples, repeats, MostProcessorAtFour, MostWallAtFour);
    std::printf("%6s  %-44s %7s %7s %7s %7s %7s %7s %7s %9s %9s %12s %12s\n", "code", "step", "wall 1",
                "wall 2", "wall 4", "cpu 1", "cpu 2", "cpu 4", "cores 4", "threads 1", "threads 4",
                "computing 1", "computing 4");
    std::vector<int> unrun, flagged;
    for (const int code : codes) {
        const Run one = FastestAt(code, gathers, 1, repeats);
        const Run two = one.Completed ? FastestAt(code, gathers, 2, repeats) : Run{};
        const Run four = two.Completed ? FastestAt(code, gathers, 4, repeats) : Run{};
        if (!four.Completed || one.Wall <= 0 || one.Processor <= 0) {
            unrun.push_back(code);
            continue;
        }
        const bool flag =
            four.Processor > MostProcessorAtFour * one.Processor || four.Wall > MostWallAtFour * one.Wall;
        if (flag)
            flagged.push_back(code);
        std::printf("%5d%s  %-44s %6.2fs %7.2f %7.2f %6.2fs %7.2f %7.2f %7.2f %9d %9d %7d (%2d) %7d (%2d)\n",
                    code, flag ? "*" : " ", BuiltInSteps().Make(code)->GetInfo().Title, one.Wall,
                    two.Wall / one.Wall, four.Wall / one.Wall, one.Processor, two.Processor / one.Processor,
                    four.Processor / one.Processor, four.Cores, one.PeakThreads, four.PeakThreads,
                    one.MostComputing, one.PeakComputing, four.MostComputing, four.PeakComputing);
        std::fflush(stdout);
    }
    std::printf("\nFlagged:");
    for (const int code : flagged)
        std::printf(" %d", code);
    std::printf("\nNot run:");
    for (const int code : unrun)
        std::printf(" %d", code);
    std::printf("\n");
    return EXIT_SUCCESS;
}
