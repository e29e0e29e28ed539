// migration_costs
//
// Runs the post-stack and the pre-stack Kirchhoff time migrations at their defaults, one worker, on one
// record of 501 traces of 1001 samples at 4 ms, and prints the nanoseconds that one contribution (an
// output sample from one input trace) costs, the fastest of three runs. The aim is at most 40.
#include "steps/migration/SbKirchhoffPostStack.h"
#include "steps/migration/SbKirchhoffPreStack.h"
#include "support/flow/TestJob.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int Traces = 501, Samples = 1001, Repeats = 3;

/// A shot line of reflections: the record for both steps, which sum every trace into every other.
TestData Record()
{
    TestData record = MakeGathers({.Traces = Traces, .Samples = Samples, .SampleInterval = 4},
                                  [](const TraceHeaderValues& header, double time) {
                                      return Ricker(time - 800 - 0.5 * header.Channel) +
                                             0.01 * Noise(1, header.Channel, time);
                                  });
    record.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.Cmp = header.CmpLocation = static_cast<float>(header.Channel);
        header.SourceEasting = 0;
        header.ReceiverEasting = 12.5 * header.Channel;
        header.CmpEasting = header.ReceiverEasting / 2;
    });
    record.Description.GroupInterval = 12.5F;
    return record;
}

template <class Step>
double NanosecondsPerContribution(const TestData& record)
{
    double best = 1e300;
    for (int repeat = 0; repeat < Repeats; ++repeat) {
        TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 6.25; });
        job.Input(record).Then<Step>();
        const auto start = std::chrono::steady_clock::now();
        const JobOutput output = job.Run(1);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!output.Completed()) {
            std::printf("%s did not complete:\n%s\n", Step::Info.Title, output.Console.c_str());
            return 0;
        }
        best = std::min(best, seconds);
    }
    return best * 1e9 / (double{Traces} * Traces * Samples);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    const TestData record = Record();
    std::printf("%-40s %8.1f ns per contribution\n", SbKirchhoffPostStack::Info.Title,
                NanosecondsPerContribution<SbKirchhoffPostStack>(record));
    std::printf("%-40s %8.1f ns per contribution\n", SbKirchhoffPreStack::Info.Title,
                NanosecondsPerContribution<SbKirchhoffPreStack>(record));
    return 0;
}
