// poststack_costs [--write-line FILE] [--numpy FILE]
//
// Runs the post-stack Kirchhoff time migration at its defaults on a stacked line of 600 traces of 1000
// samples at 4 ms, 12.5 m apart, with 8 workers and with 1, round after round (BENCH_REPEATS, default 3),
// the fastest of each counting. It prints both times, the speed-up, whether both gave the same bytes, and
// the nanoseconds that one contribution (an output sample from one input trace) costs at one worker.
//
// --write-line writes the line for scripts/bench-references: traces and samples as two 32-bit integers,
// the interval in seconds and the trace spacing as two 32-bit floats, then the samples trace after trace.
// --numpy reads the seconds that the NumPy sum of that script took, and prints the step's time as a share
// of it. The aims: 8 workers at least 7 times as fast as 1, and at most 1/30 of the NumPy sum's time.
#include "steps/migration/SbKirchhoffPostStack.h"
#include "support/flow/TestJob.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

constexpr int Traces = 600, Samples = 1000;
constexpr float Interval = 4; // ms
constexpr double Spacing = 12.5, Velocity = 2000;

/// Diffractions at three depths, a dipping reflection and a little noise.
TestData Line()
{
    TestData line = MakeGathers(
        {.Traces = Traces, .Samples = Samples, .SampleInterval = Interval},
        [](const TraceHeaderValues& header, double time) {
            const double x = Spacing * (header.Channel - 1);
            double value = Ricker(time - 400 - 1.2 * header.Channel) + 0.01 * Noise(1, header.Channel, time);
            for (const auto& [apex, depth] : {std::pair{1500.0, 0.8}, {3750.0, 1.6}, {6000.0, 2.8}}) {
                const double t =
                    std::sqrt(depth * depth + 4 * (x - apex) * (x - apex) / (Velocity * Velocity));
                value += Ricker(time - 1000 * t);
            }
            return value;
        });
    line.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const int index = header.Channel - 1;
        header.Cmp = header.CmpLocation = static_cast<float>(index + 1);
        header.CmpEasting = header.SourceEasting = header.ReceiverEasting = Spacing * index;
        header.Offset = 0;
    });
    line.Description.CmpInterval = static_cast<float>(Spacing);
    return line;
}

bool WriteLine(const TestData& line, const char* path)
{
    std::ofstream file(path, std::ios::binary);
    const std::int32_t counts[] = {Traces, Samples};
    const float spacing[] = {Interval / 1000, static_cast<float>(Spacing)};
    file.write(reinterpret_cast<const char*>(counts), sizeof counts);
    file.write(reinterpret_cast<const char*>(spacing), sizeof spacing);
    std::vector<float> samples(Samples);
    for (int i = 0; i < Traces; ++i) {
        line.Trace(0, i).GetSamples(samples);
        file.write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<std::streamsize>(samples.size() * sizeof(float)));
    }
    return static_cast<bool>(file);
}

struct Timed
{
    double Seconds = 1e300;
    JobOutput Output;
};

void Migrate(const TestData& line, int threads, Timed& best)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = Spacing; });
    job.Input(line).Then<SbKirchhoffPostStack>();
    const auto start = std::chrono::steady_clock::now();
    JobOutput output = job.Run(threads);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!output.Completed()) {
        std::printf("%s did not complete:\n%s\n", SbKirchhoffPostStack::Info.Title, output.Console.c_str());
        std::exit(1);
    }
    if (seconds < best.Seconds)
        best.Seconds = seconds;
    best.Output = std::move(output);
}

bool SameSamples(const TestData& first, const TestData& second)
{
    for (int i = 0; i < Traces; ++i)
        if (first.Samples(0, i) != second.Samples(0, i))
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    const TestData line = Line();
    const char* numpy = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--write-line") == 0)
            return WriteLine(line, argv[i + 1]) ? 0 : 1;
        if (std::strcmp(argv[i], "--numpy") == 0)
            numpy = argv[i + 1];
    }

    const int repeats = std::max(1, qEnvironmentVariableIntValue("BENCH_REPEATS") ?: 3);
    Timed eight, one;
    for (int round = 0; round < repeats; ++round) {
        Migrate(line, 8, eight);
        Migrate(line, 1, one);
    }
    const double contributions = double{Traces} * Traces * Samples;
    std::printf("%s, a line of %d traces of %d samples:\n", SbKirchhoffPostStack::Info.Title, Traces,
                Samples);
    std::printf("  %-52s %8.2f s, %.1f ns a contribution\n", "1 worker", one.Seconds,
                one.Seconds * 1e9 / contributions);
    std::printf("  %-52s %8.2f s, %.2f times as fast   aim: at least 7\n", "8 workers", eight.Seconds,
                one.Seconds / eight.Seconds);
    std::printf("  %-52s %8s\n", "the same bytes at 8 workers and 1",
                SameSamples(one.Output, eight.Output) ? "yes" : "NO");
    double numpySeconds = 0;
    if (numpy && (std::ifstream(numpy) >> numpySeconds) && numpySeconds > 0) {
        std::printf("  %-52s %8.2f s\n", "the NumPy sum of scripts/bench-references, one thread",
                    numpySeconds);
        std::printf("  %-52s %8.2f s, 1/%.0f of the NumPy sum   aim: at most 1/30\n", "8 workers",
                    eight.Seconds, numpySeconds / eight.Seconds);
        std::printf("  %-52s %8.2f s, 1/%.1f of the NumPy sum\n", "1 worker", one.Seconds,
                    numpySeconds / one.Seconds);
    } else if (numpy) {
        std::printf("  no time of the NumPy sum in %s\n", numpy);
    }
    return 0;
}
