// diffusion3d_cost
//
// Runs the 3-D diffusion filter at its defaults over 20 inlines of 400 traces of 1000 samples at 1 and at
// 4 workers, and prints the seconds an inline took, also as a multiple of a plain copy of the record.
#include "steps/multichannel/Sb3DDiffusionFilter.h"
#include "support/flow/TestJob.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Inlines = 20;
constexpr int Traces = 400;
constexpr int Samples = 1000;

// Makes one record an inline and one trace a location on it, by copying FieldFile and Channel into
// the two header words that the sort keys name.
TestData Volume()
{
    TestData data =
        MakeGathers({.Records = Inlines, .Traces = Traces, .Samples = Samples, .SampleInterval = 4},
                    [](const TraceHeaderValues& header, double time) {
                        // The wavelet's argument is zero every 600 of time, and 4, one sample,
                        // later on each next channel: at 700, 1300 and so on for channel 100.
                        // Before 4 * Channel, fmod is negative and the argument stays at or below
                        // -300, so no event is centred there. The events are alike on each inline;
                        // the noise also takes FieldFile.
                        return Ricker(std::fmod(time - 4.0 * header.Channel, 600.0) - 300, 25) +
                               0.1 * Noise(header.FieldFile, header.Channel, time);
                    });
    data.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    data.Description.Dimension = 3;
    return data.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = static_cast<float>(trace.Header.FieldFile);
        trace.Header.CmpLocation = static_cast<float>(trace.Header.Channel);
    });
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const TestData volume = Volume();

    auto start = Clock::now();
    for (const SeismicRecord& record : volume.Records) {
        // A new record each time, so the cost of making its traces is part of the copy that the
        // filter is compared with.
        SeismicRecord copy(record);
        if (copy.TraceCount() != Traces)
            return 1;
    }
    const double copy = Seconds(start) / Inlines;

    for (const int workers : {1, 4}) {
        TestJob job;
        job.Input(volume).Then<Sb3DDiffusionFilter>();
        // Started after the job is built, so that the time covers the run alone, with all that the
        // engine does in it besides filtering.
        start = Clock::now();
        const JobOutput output = job.Run(workers);
        const double inline_ = Seconds(start) / Inlines;
        if (!output.Completed()) {
            std::fprintf(stderr, "%s\n", output.Console.c_str());
            return 1;
        }
        // With 0.002 s for a copy, an inline of 0.5 s prints as 250 times.
        std::printf("3D diffusion filter, %d worker%s: %.3f s an inline, %.0f times a plain copy\n", workers,
                    workers == 1 ? "" : "s", inline_, inline_ / copy);
    }
    return 0;
}
