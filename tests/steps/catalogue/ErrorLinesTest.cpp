// A step that takes a card, run at its defaults with none linked, either runs or fails with an error that
// says on its first line, the one that follows "Error:", what failed, the same at every worker count.
#include "CatalogueShots.h"
#include "steps/catalogue/Catalogue.h"
#include "support/flow/TestJob.h"
#include "support/flow/WorkerCounts.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

bool TakesACard(int code)
{
    const QList<AuxiliaryPort> ports = BuiltInSteps().Make(code)->GetAuxiliaryPorts();
    return std::ranges::any_of(
        ports, [](const AuxiliaryPort& port) { return port.Accepts == AuxiliaryPort::Kind::Card; });
}

} // namespace

TEST(StepsWithoutTheirCards, FailWithAnErrorThatSaysWhatFailedOnItsFirstLine)
{
    int failed = 0;
    for (const int code : BuiltInSteps().Codes()) {
        if (!TakesACard(code))
            continue;
        SCOPED_TRACE(code);
        TestJob job;
        job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
        job.Input(Shots(6)).Then(code);
        const AtEveryWorkerCount everyCount;
        if (!job.Run().Failed())
            continue;
        ++failed;
        EXPECT_THAT(job.Console.BlankError(), testing::IsEmpty()) << "step " << code;
    }
    EXPECT_GT(failed, 0);
}
