// wave_migration_costs [ROUNDS [CODE...]]
// wave_migration_costs --records [ROUNDS]
//
// Runs the phase-shift, Stolt and PSPI migrations, the pre-stack PSPI migration and the F-K dip moveout at
// one worker and at eight on a line of a few hundred traces, the two thread counts in turn in every
// round, and prints the fastest seconds of each and the speed-up of eight against one; first the job of the
// line without a step, what every figure includes. With codes, only those steps run (0: the job alone).
//
// With --records it runs the Stolt, phase-shift and post-stack Kirchhoff migrations on a job of many
// records, 200 shot records read as lines (12.5 m apart, 2000 m/s), at one worker and at four in turn in
// every round, and prints each one's time at four workers as a share of its time at one; with codes, only
// those steps run.
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/migration/SbFKDMO.h"
#include "steps/migration/SbKirchhoffPostStack.h"
#include "steps/migration/SbPSPIMigration.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"
#include "steps/migration/SliceModels.h"
#include "support/flow/ProbeStep.h"
#include "support/flow/TestJob.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string_view>
#include <vector>

namespace {

constexpr int Traces = 400, Samples = 1000;
constexpr double Spacing = 10, Velocity = 2000;

/// A stacked line of diffractions every 100 traces, 4 ms samples.
TestData Line(float offset)
{
    TestData line = MakeGathers({.Traces = Traces, .Samples = Samples, .SampleInterval = 4},
                                [](const TraceHeaderValues& header, double time) {
                                    const double x = Spacing * ((header.Channel - 1) % 100 - 50);
                                    const double t = std::sqrt(1.2 * 1.2 + 4 * x * x / (Velocity * Velocity));
                                    return Ricker(time - 1000 * t) + 0.01 * Noise(1, header.Channel, time);
                                });
    line.Change([offset](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.Cmp = header.CmpLocation = static_cast<float>(header.Channel);
        header.CmpLine = 1;
        header.CmpEasting = Spacing * (header.Channel - 1);
        header.Offset = offset;
    });
    line.Description.CmpInterval = static_cast<float>(Spacing);
    return line;
}

/// Frequency slices every 1 Hz to 100 Hz of a stacked line of `Traces` CMPs, one slice a record, over a
/// diffractor that explodes at time 0 at 400 m depth.
TestData StackedSlices()
{
    TestData data = MakeGathers({.Records = 100, .Traces = 1, .Samples = 2 * Traces, .SampleInterval = 4},
                                [](const TraceHeaderValues& header, double time) {
                                    const int part = static_cast<int>(std::round(time / 4));
                                    const double f = header.FieldFile;
                                    const double x = Spacing * (part / 2) - 2000;
                                    const double t = 2 * std::hypot(x, 400) / Velocity;
                                    const std::complex<double> value =
                                        std::polar(1.0, -2 * std::numbers::pi * f * t);
                                    return part % 2 == 0 ? value.real() : value.imag();
                                });
    DescribeLineSlices(data, Traces, 1);
    return data;
}

constexpr int LineCmps = 300, Offsets = 31;

/// Frequency slices every 1 Hz to 50 Hz of a pre-stack line of `LineCmps` CMPs, one trace a CMP along
/// offsets from -300 to 300 m, over a point diffractor at 500 m depth.
TestData PreStackSlices()
{
    TestData data =
        MakeGathers({.Records = 50, .Traces = LineCmps, .Samples = 2 * Offsets, .SampleInterval = 4},
                    [](const TraceHeaderValues& header, double time) {
                        const int part = static_cast<int>(std::round(time / 4));
                        const double f = header.FieldFile;
                        const double midpoint = Spacing * (header.Channel - 1),
                                     offset = -300 + 20.0 * (part / 2);
                        const double t = (std::hypot(midpoint - offset / 2 - 1500, 500) +
                                          std::hypot(midpoint + offset / 2 - 1500, 500)) /
                                         Velocity;
                        const std::complex<double> value = std::polar(1.0, -2 * std::numbers::pi * f * t);
                        return part % 2 == 0 ? value.real() : value.imag();
                    });
    DescribeCmpSlices(data, Offsets);
    return data;
}

constexpr int ShotRecords = 200, ShotChannels = 48, ShotSamples = 500;
constexpr double ShotSpacing = 12.5;

/// Shot records, each read as a stacked line: CMP line the record, CMP location the channel.
TestData ShotsAsLines()
{
    TestData shots =
        MakeGathers({.Records = ShotRecords,
                     .Traces = ShotChannels,
                     .Samples = ShotSamples,
                     .SampleInterval = 4,
                     .OffsetInterval = ShotSpacing},
                    [](const TraceHeaderValues& header, double time) {
                        const double t =
                            std::sqrt(0.8 * 0.8 + header.Offset * header.Offset / (Velocity * Velocity));
                        return Ricker(time - 1000 * t) + 0.01 * Noise(header.FieldFile, header.Channel, time);
                    });
    shots.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.CmpLine = static_cast<float>(header.FieldFile);
        header.Cmp = header.CmpLocation = static_cast<float>(header.Channel);
    });
    using enum TraceHeaderKey;
    shots.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    shots.Description.CmpInterval = static_cast<float>(ShotSpacing);
    shots.UpdateDescription();
    return shots;
}

/// Runs a job at one worker and at `workers`, keeping the fastest time of each in `best`; false, having
/// printed the console, where a run does not complete.
bool KeepFastest(const char* title, const std::function<JobOutput(int)>& run, int workers, double (&best)[2])
{
    for (const int index : {0, 1}) {
        const auto start = std::chrono::steady_clock::now();
        const JobOutput output = run(index == 0 ? 1 : workers);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!output.Completed()) {
            std::printf("%s did not complete:\n%s\n", title, output.Console.c_str());
            return false;
        }
        best[index] = std::min(best[index], seconds);
    }
    return true;
}

/// The record-heavy job: Stolt beside the phase-shift and Kirchhoff migrations, at 1 and 4 workers.
int RecordHeavy(int rounds, const std::vector<int>& codes)
{
    const TestData lines = ShotsAsLines();
    const auto run = [&lines](int code, const Settings& settings, int threads) {
        TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = ShotSpacing; });
        job.Flow.Registry.Add(code, [code]() -> std::unique_ptr<KajStep> {
            if (code == SbStoltMigration::Info.Code)
                return std::make_unique<SbStoltMigration>();
            if (code == SbPhaseShftMig::Info.Code)
                return std::make_unique<SbPhaseShftMig>();
            return std::make_unique<SbKirchhoffPostStack>();
        });
        FlowBuilder& flow = job.Input(lines);
        if (code != 0)
            flow.Then(code, settings);
        return job.Run(threads);
    };
    struct Row
    {
        int Code;
        const char* Title;
        Settings Parameters;
        double Best[2] = {1e300, 1e300};
    } rows[] = {
        {0, "the lines through a job without a step", {}},
        {SbStoltMigration::Info.Code,
         SbStoltMigration::Info.Title,
         {{"BackgroundVelocity", Velocity}, {"ItSpecifiesSpacing", true}, {"TraceSpacing", ShotSpacing}}},
        {SbPhaseShftMig::Info.Code,
         SbPhaseShftMig::Info.Title,
         {{"ConstantVelocity", Velocity}, {"ItSpecifiesSpacing", true}, {"TraceSpacing", ShotSpacing}}},
        {SbKirchhoffPostStack::Info.Code,
         SbKirchhoffPostStack::Info.Title,
         {{"ConstantVelocityValue", Velocity},
          {"SpecifyTraceGeometry", true},
          {"TraceSpacingValue", ShotSpacing}}},
    };
    for (int round = 0; round < rounds; ++round) {
        for (Row& row : rows) {
            if (!codes.empty() && std::ranges::find(codes, row.Code) == codes.end())
                continue;
            const auto job = [&](int workers) { return run(row.Code, row.Parameters, workers); };
            if (!KeepFastest(row.Title, job, 4, row.Best))
                return 1;
        }
    }
    std::printf("%d shot records of %d traces read as lines, %g m apart, %g m/s; the fastest of %d rounds:\n",
                ShotRecords, ShotChannels, ShotSpacing, Velocity, rounds);
    std::printf("%-38s %10s %10s %12s\n", "step", "1 worker", "4 workers", "4 against 1");
    for (const Row& row : rows)
        if (codes.empty() || std::ranges::find(codes, row.Code) != codes.end())
            std::printf(
                "%-38s %9.3fs %9.3fs %12.2f%s\n", row.Title, row.Best[0], row.Best[1],
                row.Best[1] / row.Best[0],
                row.Code == SbStoltMigration::Info.Code
                    ? (row.Best[1] / row.Best[0] <= 0.4 ? "   <= 0.4 reached" : "   <= 0.4 NOT REACHED")
                    : "");
    return 0;
}

struct Measure
{
    int Code;
    const char* Title;
    std::function<JobOutput(int threads)> Run;
    bool OfTheLine = false; ///< Whose input is the line of the job without a step.
    double Best[2] = {1e300, 1e300};
};

/// With `alone`, a step that is not multi-thread enabled comes first: the segment has one worker, and the
/// job's threads share the work of each record.
template <class Step>
std::function<JobOutput(int)> Job(TestData data, Settings settings, bool alone = false)
{
    return [data = std::move(data), settings = std::move(settings), alone](int threads) {
        TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = Spacing; });
        Probe probe(job);
        FlowBuilder& flow = job.Input(data);
        if (alone)
            flow.Then(Probe::SingleThreadCode);
        flow.Then<Step>(settings);
        return job.Run(threads);
    };
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "--records") {
        std::vector<int> codes;
        for (int a = 3; a < argc; ++a)
            codes.push_back(std::atoi(argv[a]));
        return RecordHeavy(argc > 2 ? std::max(1, std::atoi(argv[2])) : 3, codes);
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const Settings pspi = {{"DepthMigration", true},
                           {"DzOut", 10},
                           {"MaxDepth", 3000},
                           {"MigrationStep", 1},
                           {"UseConstantVelocity", true},
                           {"ConstantVelocityValue", Velocity},
                           {"HighCutFrequency", 60},
                           {"HighPassFrequency", 50},
                           {"UseAuxiliaryVelocityField", false}};
    Settings preStack = pspi;
    preStack.insert(preStack.end(), {{"MaxDepth", 800}, {"HighCutFrequency", 45}, {"HighPassFrequency", 40}});

    const TestData line = Line(0);
    const auto alone = [&line](int threads) {
        TestJob job(SurveyType::TwoD);
        job.Input(line);
        return job.Run(threads);
    };
    Measure measures[] = {
        {0, "the line through a job without a step", alone, true},
        {SbPhaseShftMig::Info.Code, SbPhaseShftMig::Info.Title,
         Job<SbPhaseShftMig>(Line(0), {{"ConstantVelocity", Velocity}}), true},
        {SbStoltMigration::Info.Code, SbStoltMigration::Info.Title,
         Job<SbStoltMigration>(Line(0), {{"BackgroundVelocity", Velocity}}), true},
        {SbPSPIMigration::Info.Code, SbPSPIMigration::Info.Title,
         Job<SbPSPIMigration>(StackedSlices(), pspi)},
        {Sb2DPreStackPSPIMigration::Info.Code, Sb2DPreStackPSPIMigration::Info.Title,
         Job<Sb2DPreStackPSPIMigration>(PreStackSlices(), preStack)},
        {Sb2DPreStackPSPIMigration::Info.Code, "  in a segment of one worker",
         Job<Sb2DPreStackPSPIMigration>(PreStackSlices(), preStack, true)},
        {SbFKDMO::Info.Code, SbFKDMO::Info.Title, Job<SbFKDMO>(Line(400), {}), true},
    };
    std::vector<int> codes;
    for (int a = 2; a < argc; ++a)
        codes.push_back(std::atoi(argv[a]));
    const auto chosen = [&](const Measure& measure) {
        return codes.empty() || std::ranges::find(codes, measure.Code) != codes.end();
    };
    for (int round = 0; round < rounds; ++round) {
        for (Measure& measure : measures) {
            if (!chosen(measure))
                continue;
            if (!KeepFastest(measure.Title, measure.Run, 8, measure.Best))
                return 1;
        }
    }
    // The step's own share: each time less that of the job without a step, where that was measured.
    const Measure& job = measures[0];
    const bool withJob = chosen(job);
    std::printf("%-38s %10s %10s %8s %14s\n", "step", "1 worker", "8 workers", "speed-up", "less the job");
    for (const Measure& measure : measures) {
        if (!chosen(measure))
            continue;
        std::printf("%-38s %9.3fs %9.3fs %8.2f", measure.Title, measure.Best[0], measure.Best[1],
                    measure.Best[0] / measure.Best[1]);
        if (withJob && &measure != &job && measure.OfTheLine)
            std::printf(" %14.2f", (measure.Best[0] - job.Best[0]) / (measure.Best[1] - job.Best[1]));
        std::printf("\n");
    }
    return 0;
}
