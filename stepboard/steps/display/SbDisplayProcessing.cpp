#include "steps/display/SbDisplayProcessing.h"

#include "engine/ParameterTable.h"

#include <QFileInfo>

const StepInfo SbDisplayProcessing::Info{
    .Code = 420,
    .Title = "Display Processing",
    .Help = "processingdisplay.html",
    .Summary = "Passes every record on unchanged, as output meant for display only.",
    .Dataset = true,
    .Links = RequiredLinks::Input,
};

void SbDisplayProcessing::Describe(ParameterTable& table)
{
    table.AddComputed<QString>(
        "FileName", [this] { return FileName; },
        [this](const QString& name) {
            const QFileInfo file(name);
            FileName = file.filePath();
            SetLabel(file.fileName().isEmpty() ? GetName() : file.fileName());
        },
        "file name that the output is shown under; it also labels the step");
}

// The next step receives this step's input record itself, so it sees the traces that arrived and the
// input's dataset is never this step's to release.
bool SbDisplayProcessing::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    SetOutputRule(OutputRule::PassInput);
    return true;
}

bool SbDisplayProcessing::CanConnect(const KajStep&) const { return !HasPrimaryLink(GetInputSteps()); }

bool SbDisplayProcessing::CheckConnections(QString& message) const
{
    if (HasPrimaryLink(GetInputSteps()))
        return true;
    message = QString("%1 is not properly connected.\nCorrect or remove %1 and re-submit.").arg(GetName());
    return false;
}
