// radon_costs
//
// Runs Radon Demultiple, Adaptive Radon Demultiple and the Tau-P Transform on one record of 800 traces of
// 2000 samples each, at one worker and at four, and prints the fastest of three runs of each and the
// speed-up of four workers over one: the four share the one record through the job's work team.
#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"
#include "steps/radon_taup/SbRadonDemultiple.h"
#include "steps/radon_taup/SbTauPTransform.h"
#include "support/flow/JobTiming.h"
#include "support/flow/TestJob.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);

    const TestData record =
        MakeGathers({.Traces = 800, .Samples = 2000, .SampleInterval = 4, .OffsetInterval = 5},
                    [](const TraceHeaderValues& header, double time) {
                        const double reach = header.Offset / 4000;
                        return Ricker(time - 1000, 20) + Ricker(time - (2000 + 300 * reach * reach), 20);
                    });
    const TimedJob measures[] = {
        {SbRadonDemultiple::Info.Title, [&](TestJob& job) { job.Input(record).Then<SbRadonDemultiple>(); }},
        {SbAdaptiveRadonDemultiple::Info.Title,
         [&](TestJob& job) {
             job.Input(record).Then<SbAdaptiveRadonDemultiple>({{"NumberOfRayParameters", 1000}});
         }},
        {SbTauPTransform::Info.Title,
         [&](TestJob& job) {
             job.Input(record).Then<SbTauPTransform>({{"NumberOfRayParameters", 2000}});
         }},
    };
    PrintWorkerTimes("one record of 800 x 2000", measures);
    return 0;
}
