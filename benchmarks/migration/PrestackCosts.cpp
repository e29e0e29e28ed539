// prestack_costs
//
// Runs the four pre-stack Kirchhoff migrations on one record each, at one worker and at eight, and prints
// the fastest of three runs: for the time migration the nanoseconds of one contribution (an output sample
// from one input trace) at one worker, and for each step the speed-up of eight workers over one. The
// records are whole apertures, so the eight share one record through the job's work team. Type codes
// after the program's name run only those steps.
#include "ShotLine.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/CubeModels.h"
#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"
#include "steps/migration/SbConstantVelocityPrestackMig.h"
#include "steps/migration/SbKirchhoffPreStack.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"
#include "support/cards/CardFiles.h"
#include "support/flow/JobTiming.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

void LinkCard(TestJob& job)
{
    job.Flow.Link<SbVelocityFunction>(
        {{"FileName", job.Project.Write("Auxiliary/v.txt",
                                        CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") +
                                            NumberLines({{1}, {1, 1, 2, 0, 0}, {0, 1800}, {4000, 2600}}))}});
}

struct Measure
{
    int Code;
    const char* Title;
    double Contributions; ///< Of the record.
    std::function<void(TestJob&)> Make;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);

    const TestData line = ShotLine(501, 1001);
    const TestData panels = ShotLine(151, 751);
    TestData depthShot = ShotOverDiffractor(200, 81, 10, 400, 600, 2000);
    NumberStations(depthShot);
    const TestData cubeShot = cube::CubeShot();
    const Settings fineDepths{{"FirstDepth", 0}, {"DepthIncrement", 0.5}, {"LastDepth", 1000}};

    const Measure measures[] = {
        {907, SbKirchhoffPreStack::Info.Title, 501.0 * 501 * 1001,
         [&](TestJob& job) { job.Input(line).Then<SbKirchhoffPreStack>(); }},
        {912, SbConstantVelocityPrestackMig::Info.Title, 151.0 * 151 * 750 * 6,
         [&](TestJob& job) {
             job.Input(panels).Then<SbConstantVelocityPrestackMig>(
                 {{"FirstVelocity", 1700}, {"VelocityIncrement", 20}, {"NumberOfVelocities", 50}});
             LinkCard(job);
         }},
        {914, SbKirchhoffPreStackDepth::Info.Title, 81.0 * 81 * 2000,
         [&](TestJob& job) {
             job.Input(depthShot).Then<SbKirchhoffPreStackDepth>(fineDepths);
             LinkDepthTables(job, StraightTables(TableKind::Sources, {200}, LocationEvery10),
                             StraightTables(TableKind::Receivers, PlacesEvery10(0, 800), LocationEvery10));
         }},
        {917, Sb3DKirchhoffPreStackDepth::Info.Title, 63.0 * 63 * 2000,
         [&](TestJob& job) {
             job.Input(cubeShot).Then<Sb3DKirchhoffPreStackDepth>(fineDepths);
             cube::LinkCubeTables(job);
         }},
    };
    std::printf("%-40s %14s %10s %10s %9s\n", "one record", "ns a contrib.", "1 worker", "8 workers",
                "speed-up");
    // Type codes after the program's name choose steps; without them every step runs.
    const QStringList codes = application.arguments().mid(1);
    for (const Measure& measure : measures) {
        if (!codes.isEmpty() && !codes.contains(QString::number(measure.Code)))
            continue;
        const double one = FastestJobSeconds(measure.Make, 1);
        const double eight = FastestJobSeconds(measure.Make, 8);
        std::printf("%-40s %14.1f %9.3fs %9.3fs %9.2f\n", measure.Title, one * 1e9 / measure.Contributions,
                    one, eight, eight > 0 ? one / eight : 0.0);
    }
    return 0;
}
