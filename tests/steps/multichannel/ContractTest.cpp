/*
 * Runs the shared step contract over the multichannel steps, with entries by step code that supply
 * what a step takes beyond the defaults: a linked mute card, a reshaped input, a parameter or a
 * note on its dialog.
 */
#include "steps/auxiliary/CardSteps.h"
#include "steps/multichannel/MultichannelSteps.h"
#include "support/cards/CardFiles.h"
#include "support/contract/StepContract.h"
#include "support/flow/PaddedCube.h"

#include <QFile>

namespace {

void LinkFkMute(TestJob& job)
{
    const QString path = job.Project.Path("Auxiliary/fk.txt");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(CardHead("9 KAJ 3.0 FK Mute File", "CMP") + NumberLines({{1}, {1, 1, 4}}) +
               NumberLines({{0, 2}, {240, 2}, {240, 30}, {0, 30}}));
    // Closing flushes the buffered text to disk, so it must come before the job reads the file at
    // this path.
    file.close();
    job.Flow.Link<SbFKMute>({{"FileName", path}});
}

/// Each record as one CMP line of a volume.
void AsInlines(TestData& data)
{
    // The sort keys declared here and the headers filled below must describe the same order, line
    // and then location.
    data.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    data.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = static_cast<float>(trace.Header.FieldFile);
        trace.Header.CmpLocation = static_cast<float>(trace.Header.Channel);
    });
}

} // namespace

STEP_CONTRACT(RegisterMultichannelSteps, {.Code = 603, .Complete = LinkFkMute},
              {.Code = 642, .DialogJoinsValues = "Ok refuses a window shorter than its taper"},
              {.Code = 643, .DialogJoinsValues = "Ok refuses a window shorter than its taper"},
              {.Code = 639, .Input = [](TestData& data) { data = AsSlices(std::move(data)); }},
              {.Code = 641, .Parameters = {{"CorrWindowLength", 40}}, .Input = AsInlines});
