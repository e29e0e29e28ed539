// record_growth [CODE[:NAME=VALUE,...]...]
//
// Runs each processing step of the catalogue, with its defaults (or the few parameters of Given) or the
// parameters given after its code, on one shot record of 1,000 and of 4,000 traces of 250 samples, one
// worker, and prints the time that the record spends in the step at each size and their ratio. A step
// whose cost grows with its traces takes about 4 times as long on the larger record; one whose method is
// quadratic in them, 16. The largest ratios come first; those above 5 are marked where the larger
// record took long enough for the ratio to speak of the step. A step that needs a card, a dataset or other
// input that its defaults do not give is listed at the end with the error that stopped it, and one that takes
// longer than a bound on the smaller record is not run on the larger.
#include "CatalogueTrials.h"
#include "OffscreenBench.h"
#include "support/flow/SyntheticSurvey.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr int SmallTraces = 1000, LargeTraces = 4000;
/// The fastest of up to this many runs counts, while they take less than SlowSeconds together: a run this
/// long is measured once.
constexpr int Repeats = 7;
constexpr double SlowSeconds = 1;
/// On the smaller record: longer, and the larger is not run, as it would take minutes.
constexpr double LongestSmallSeconds = 12;
/// The ratio above which a step is named.
constexpr double MostRatio = 5;
/// Below this on the larger record a ratio says more of the caches than of the step: its record of 8 MB
/// leaves them where the smaller, of 2 MB, stays.
constexpr double LeastJudgedSeconds = 0.02;

struct Growth
{
    int Code = 0;
    QString Title;
    double Small = 0, Large = 0; ///< Seconds.
    bool LargeRun = false;
    QString Problem; ///< Why the step did not run.

    double Ratio() const { return Small > 0 ? Large / Small : 0; }
};

/// One shot of `traces` channels 12.5 m apart: the larger record is a spread four times as long.
TestData Record(int traces)
{
    return SyntheticSurvey{.Shots = 1,
                           .Channels = traces,
                           .Samples = 250,
                           .SampleInterval = 4,
                           .GroupInterval = 12.5,
                           .NoiseRms = 0.05}
        .ShotGathers();
}

/// Where the defaults do not run on such a record, and a report's name does.
const Trial Given[] = {
    {1214, {{"FileName", "report.txt"}}},
    {1218, {{"ReportFileName", "report.txt"}}},
};

class Bench
{
public:
    Bench() : m_small(Record(SmallTraces)), m_large(Record(LargeTraces)) {}

    Growth Measure(const Trial& trial)
    {
        Growth growth{.Code = trial.Code};
        const std::optional<double> small = Fastest(trial, m_small, growth.Problem);
        if (!small)
            return growth;
        growth.Small = std::max(0.0, *small - m_copy[0]);
        if (*small > LongestSmallSeconds)
            return growth;
        const std::optional<double> large = Fastest(trial, m_large, growth.Problem);
        growth.LargeRun = large.has_value();
        growth.Large = large ? std::max(0.0, *large - m_copy[1]) : 0;
        return growth;
    }

    /// The engine's copy of the record into a step's output, with the clocks, at each size: it is taken off
    /// every step's time, so that the ratio is of the step's own work.
    void MeasureCopy()
    {
        QString problem;
        m_copy = {Fastest({CopyStep::Info.Code}, m_small, problem).value_or(0),
                  Fastest({CopyStep::Info.Code}, m_large, problem).value_or(0)};
    }

    std::array<double, 2> Copy() const { return m_copy; }

private:
    std::optional<double> Fastest(const Trial& trial, const TestData& record, QString& problem)
    {
        std::optional<double> fastest;
        double total = 0;
        for (int run = 0; run < Repeats && total < SlowSeconds; ++run) {
            const std::optional<double> seconds = SecondsInStep(trial, record, problem);
            if (!seconds)
                return std::nullopt;
            fastest = std::min(fastest.value_or(*seconds), *seconds);
            total += *seconds;
        }
        return fastest;
    }

    TestData m_small, m_large;
    std::array<double, 2> m_copy{};
};

QString Described(const Trial& trial)
{
    QString title = BuiltInSteps().Make(trial.Code)->GetInfo().Title;
    for (const Setting& parameter : trial.Parameters)
        title += QString(" %1=%2").arg(parameter.Name, parameter.Value.toString());
    return title;
}

} // namespace

int main(int argc, char** argv)
{
    const OffscreenBench application(argc, argv);

    Bench bench;
    bench.MeasureCopy();
    std::vector<Growth> growths;
    for (const Trial& trial : Trials(1, argc, argv, Given)) {
        Growth growth = bench.Measure(trial);
        growth.Title = Described(trial);
        growths.push_back(growth);
        std::fflush(stdout);
    }
    std::ranges::stable_sort(growths, std::greater(), &Growth::Ratio);

    std::printf(
        "Each processing step with its defaults, one worker, on one shot of %d and of %d traces of 250\n"
        "samples of 4 ms, 12.5 m apart; seconds in the step, and their ratio (4 where the cost grows with\n"
        "the traces, 16 where it grows with their square). A ratio above 5 is marked where the larger\n"
        "record took at least %.2f s. The engine's copy of the record into the step's output, %.4f and\n"
        "%.4f s, is taken off.\n\n",
        SmallTraces, LargeTraces, LeastJudgedSeconds, bench.Copy()[0], bench.Copy()[1]);
    std::printf("%6s  %-48s %10s %10s %7s\n", "code", "step", "1,000 s", "4,000 s", "ratio");
    for (const Growth& growth : growths) {
        if (!growth.Problem.isEmpty() || !growth.LargeRun)
            continue;
        std::printf("%6d  %-48s %10.4f %10.4f %7.1f%s\n", growth.Code, qPrintable(growth.Title.left(48)),
                    growth.Small, growth.Large, growth.Ratio(),
                    growth.Ratio() > MostRatio && growth.Large >= LeastJudgedSeconds ? "  above 5" : "");
    }
    std::printf("\nLonger than %.0f s on the smaller record, and so not run on the larger:\n",
                LongestSmallSeconds);
    for (const Growth& growth : growths) {
        if (growth.Problem.isEmpty() && !growth.LargeRun)
            std::printf("%6d  %-48s %10.4f\n", growth.Code, qPrintable(growth.Title.left(48)), growth.Small);
    }
    std::printf(
        "\nNot measured, for want of input that the defaults do not give, or failed on the larger:\n");
    for (const Growth& growth : growths) {
        if (!growth.Problem.isEmpty())
            std::printf("%6d  %-48s %s\n", growth.Code, qPrintable(growth.Title.left(48)),
                        qPrintable(growth.Problem.simplified().left(110)));
    }
    return EXIT_SUCCESS;
}
