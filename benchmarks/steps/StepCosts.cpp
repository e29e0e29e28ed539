// step_costs [CODE[:NAME=VALUE,...]...]
//
// Runs each processing step of the catalogue, with its defaults or the parameters given after its code, over
// the same CMP gathers of a synthetic line, one worker, and prints what it costs for one sample, also as a
// multiple of a plain copy of the record. The slowest come first. A step that needs a card, a dataset or
// other input that its defaults do not give is listed at the end with the error that stopped it.
#include "engine/SbProcessingStep.h"
#include "steps/catalogue/Catalogue.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/flow/TestJob.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Repeats = 3;
constexpr double SlowSeconds = 1;

/// The time that records spend between the two clock steps.
struct Stopwatch
{
    Clock::time_point Started;
    Clock::duration Total{};
};

/// A step that looks at the clock and hands its input on untouched.
class ClockStep : public SbProcessingStep
{
public:
    static constexpr int StartCode = 9201, StopCode = 9202;

    ClockStep(const StepInfo& info, Stopwatch& stopwatch) : SbProcessingStep(info), m_stopwatch(stopwatch) {}

    bool InitializeJob(SeismicRecord*, SeismicRecord*) override
    {
        SetOutputRule(OutputRule::PassInput);
        ProcessEmptyRecords();
        return true;
    }

    bool ProcessRecord() override
    {
        if (GetTypeCode() == StartCode)
            m_stopwatch.Started = Clock::now();
        else
            m_stopwatch.Total += Clock::now() - m_stopwatch.Started;
        return true;
    }

    void EditParameters() override {}

private:
    void Describe(ParameterTable&) override {}

    Stopwatch& m_stopwatch;
};

/// A step, and the parameters that it runs with where its defaults do not serve.
struct Trial
{
    int Code = 0;
    Settings Parameters;
};

struct Cost
{
    int Code = 0;
    QString Title;
    double Seconds = 0;
    QString Problem; ///< Why the step did not run.
};

class Bench
{
public:
    Bench()
        : m_gathers(
              SyntheticSurvey{.Shots = 48, .Channels = 48, .Samples = 1000, .NoiseRms = 0.05}.CmpGathers())
    {
        for (const TraceHeaderKey key : m_gathers.Description.SortKeys.Keys())
            m_gathers.Description.HeaderKeys.AddKey(key);
        for (const SeismicRecord& record : m_gathers.Records)
            m_samples += double(record.TraceCount()) * record.SamplesPerTrace();
    }

    double Samples() const { return m_samples; }

    /// The engine's own copy of every record into the record of a step, as it happens before each step.
    double CopySeconds() const
    {
        SeismicRecord target;
        double fastest = 1e30;
        for (int run = 0; run < 20; ++run) {
            const Clock::time_point start = Clock::now();
            for (const SeismicRecord& record : m_gathers.Records)
                target.CopyFrom(record);
            fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
        }
        return fastest;
    }

    /// The fastest of a few runs; none for the two clocks alone.
    Cost Measure(const Trial& trial)
    {
        const int code = trial.Code;
        Cost cost{.Code = code};
        double fastest = 1e30;
        // A slow step is measured once: its figure is clear enough, and the table would take long.
        for (int run = 0; run < Repeats && cost.Problem.isEmpty() && (run == 0 || fastest < SlowSeconds);
             ++run) {
            const std::optional<double> seconds = Run(trial, cost.Problem);
            if (seconds)
                fastest = std::min(fastest, *seconds);
        }
        cost.Seconds = cost.Problem.isEmpty() ? std::max(0.0, fastest - m_clocksAlone) : 0;
        return cost;
    }

    void MeasureClocksAlone()
    {
        m_clocksAlone = 0;
        m_clocksAlone = Measure({}).Seconds;
    }

private:
    std::optional<double> Run(const Trial& trial, QString& problem)
    {
        const int code = trial.Code;
        Stopwatch stopwatch;
        TestJob job;
        for (const int known : BuiltInSteps().Codes())
            job.Flow.Registry.Add(known, [known] { return BuiltInSteps().Make(known); });
        for (const int clock : {ClockStep::StartCode, ClockStep::StopCode}) {
            job.Flow.Registry.Add(clock, [clock, &stopwatch] {
                static constexpr StepInfo start{.Code = ClockStep::StartCode, .MultiThread = true};
                static constexpr StepInfo stop{.Code = ClockStep::StopCode, .MultiThread = true};
                return std::make_unique<ClockStep>(clock == start.Code ? start : stop, stopwatch);
            });
        }
        FlowBuilder& flow = job.Input(m_gathers).Then(ClockStep::StartCode);
        if (code != 0)
            flow.Then(code, trial.Parameters);
        flow.Then(ClockStep::StopCode);
        if (const JobOutput output = job.Run(1); !output.Completed()) {
            const QStringList errors = job.Console.Errors();
            problem = errors.isEmpty() ? QString("the job did not complete") : errors.front();
            return std::nullopt;
        }
        return std::chrono::duration<double>(stopwatch.Total).count();
    }

    TestData m_gathers;
    double m_samples = 0;
    double m_clocksAlone = 0;
};

/// "1217:SignatureType=103,NumberOfPriorTracesInWindow=10" runs step 1217 with those two parameters.
Trial ParseTrial(const QString& argument)
{
    const QStringList parts = argument.split(':');
    Trial trial{.Code = parts.front().toInt()};
    if (parts.size() > 1)
        for (const QString& setting : parts[1].split(',', Qt::SkipEmptyParts)) {
            const QStringList nameAndValue = setting.split('=');
            trial.Parameters.push_back({nameAndValue.front(), nameAndValue.value(1)});
        }
    return trial;
}

std::vector<Trial> ProcessingSteps(int argc, char** argv)
{
    std::vector<Trial> trials;
    for (int argument = 1; argument < argc; ++argument)
        trials.push_back(ParseTrial(argv[argument]));
    if (!trials.empty())
        return trials;
    for (const int code : BuiltInSteps().Codes()) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        if (step->IsProcessingStep() && !step->GetInfo().Dataset)
            trials.push_back({.Code = code});
    }
    return trials;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    // Some steps leave logs in the current folder.
    const QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());

    Bench bench;
    bench.MeasureClocksAlone();
    const double copy = bench.CopySeconds();
    std::printf(
        "Each processing step with its defaults, one worker, on %d samples of CMP gathers\n"
        "(1000 samples of 4 ms, up to 24 traces). A plain copy of the records costs %.2f ns a sample.\n\n",
        int(bench.Samples()), 1e9 * copy / bench.Samples());

    std::vector<Cost> costs;
    for (const Trial& trial : ProcessingSteps(argc, argv)) {
        Cost cost = bench.Measure(trial);
        cost.Title = BuiltInSteps().Make(trial.Code)->GetInfo().Title;
        costs.push_back(cost);
    }
    std::ranges::stable_sort(costs, std::greater(), &Cost::Seconds);

    std::printf("%6s  %-44s %12s %10s\n", "code", "step", "ns a sample", "x copy");
    for (const Cost& cost : costs) {
        if (cost.Problem.isEmpty())
            std::printf("%6d  %-44s %12.2f %10.1f\n", cost.Code, qPrintable(cost.Title.left(44)),
                        1e9 * cost.Seconds / bench.Samples(), cost.Seconds / copy);
    }
    std::printf("\nA step that gives its records at the end of the job is charged only for what it does as\n"
                "they arrive. Not measured, for want of input that the defaults do not give:\n");
    for (const Cost& cost : costs) {
        if (!cost.Problem.isEmpty())
            std::printf("%6d  %-44s %s\n", cost.Code, qPrintable(cost.Title.left(44)),
                        qPrintable(cost.Problem.simplified().left(120)));
    }
    return EXIT_SUCCESS;
}
