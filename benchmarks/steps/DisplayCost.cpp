// display_cost
//
// What a seismic display and a receiver attribute map cost behind Butterworth filtering, on records of
// 240 traces of 2000 samples, with a display host that takes a copy of each product on one update in ten,
// as a window would redraw. The job with them and the job without run in turn, and the difference for
// one record is given as a multiple of a plain copy of the record.
#include "OffscreenBench.h"
#include "steps/display/SbRealTimeMultiChannelAttribute.h"
#include "steps/display/SbRealTimeSeismic.h"
#include "steps/filter/SbBwFilter.h"
#include "support/core/RecordingConsole.h"
#include "support/display/FolderDisplayHost.h"
#include "support/flow/TestJob.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Records = 40;
constexpr int Traces = 240;
constexpr int Repeats = 9;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// One run of the job, with or without its displays; 0 when it fails.
double JobSeconds(const TestData& gathers, int threads, bool shown)
{
    TestJob job;
    FlowBuilder& flow = job.Input(gathers).Then<SbBwFilter>();
    if (shown)
        flow.Link<SbRealTimeSeismic>().Link<SbRealTimeReceiverAttribute>();
    const QTemporaryDir folder;
    RecordingConsole console;
    FolderDisplayHost host(folder.path(), &console);
    host.CopyEvery = 10;
    host.WritesProducts = false; // once a job, not a record
    const Clock::time_point start = Clock::now();
    if (!job.Run(threads, nullptr, shown ? &host : nullptr).Completed())
        return 0;
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    const OffscreenBench application(argc, argv);

    TestData gathers =
        MakeGathers({.Records = Records, .Traces = Traces, .Samples = 2000, .SampleInterval = 2},
                    [](const TraceHeaderValues& header, double time) {
                        return Ricker(time - 400 - header.Offset / 10) + 1e-3 * header.Channel;
                    });
    gathers.Change([](SeismicTrace& trace) {
        trace.Header.ReceiverLine = 1;
        trace.Header.ReceiverLocation = trace.Header.Cmp + trace.Header.Channel;
    });

    // Into a record that already has its traces, as a step's output is refilled.
    double copy = 1e30;
    SeismicRecord target;
    for (int run = 0; run < 20; ++run) {
        const Clock::time_point start = Clock::now();
        for (const SeismicRecord& record : gathers.Records)
            target.CopyFrom(record);
        copy = std::min(copy, Seconds(start) / Records);
    }

    std::printf("Seismic display and receiver map behind Butterworth filtering, %d records of %d traces of "
                "2000 samples,\na host copying on one update in ten; per record, against %.3f ms for a plain "
                "copy of the record:\n",
                Records, Traces, 1e3 * copy);
    for (const int threads : {1, 8}) {
        double plain = 1e30, shown = 1e30;
        for (int run = 0; run < Repeats; ++run) {
            plain = std::min(plain, JobSeconds(gathers, threads, false));
            shown = std::min(shown, JobSeconds(gathers, threads, true));
        }
        if (plain == 0 || shown == 0) {
            std::puts("the job failed");
            return EXIT_FAILURE;
        }
        const double difference = (shown - plain) / Records;
        std::printf(
            "  %d worker%s: %.3f ms a record without the displays, %+.3f ms with them: %.2f times the "
            "copy (must stay below 1)\n",
            threads, threads == 1 ? "" : "s", 1e3 * plain / Records, 1e3 * difference, difference / copy);
    }
    std::puts("");
    return EXIT_SUCCESS;
}
