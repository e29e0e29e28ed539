#include "steps/kit/LinkedCard.h"

#include "base/JobClaims.h"
#include "base/OutputLock.h"
#include "engine/SbAuxiliary.h"
#include "project/KajProject.h"
#include "steps/kit/CardSource.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace {

/// The longest name of a file or folder that the systems take, in bytes.
constexpr int MostNameBytes = 255;

struct LoadedCards
{
    std::map<const SbAuxiliary*, std::unique_ptr<KajCardData>> ByCardStep;
};

bool IsUsable(const QString& path, CardAccess access)
{
    const QFileInfo file(path);
    if (access == CardAccess::Read)
        return file.exists();
    return !path.isEmpty() && !file.isDir() && file.dir().exists();
}

/// Why the file that a card names cannot be had; empty where nothing about its name or place says why.
QString WhyUnusable(const QString& path)
{
    const QFileInfo file(path);
    const bool tooLong = std::ranges::any_of(
        path.split('/'), [](const QString& part) { return QFile::encodeName(part).size() > MostNameBytes; });
    if (tooLong)
        return "a name in it is longer than the system takes";
    if (file.isDir())
        return "it is a folder";
    if (!file.dir().exists())
        return "its folder does not exist";
    if (!file.exists())
        return "it does not exist";
    return {};
}

/// A card that the job writes is its own from the job's start on, with its backup, as its datasets are: a
/// second job that would write it refuses at its start, naming the holder. What a killed writer left beside
/// them goes.
bool ClaimCard(SbProcessingStep& step, const QString& path)
{
    for (const QString& file : {path, path + ".bak"}) {
        const OutputPlace place(file);
        if (const QString reason = JobClaims::ClaimForThreadsJob(place); !reason.isEmpty())
            return step.Fail(QString("%1: %2").arg(step.GetName(), OutputLock::CannotWrite(file, reason)));
        if (!JobClaims::InAJob())
            continue;
        if (const FileResult removed = place.RemoveLeftovers(); !removed)
            return step.Fail(removed.Reason);
    }
    return true;
}

} // namespace

QString CardLink::Missing(const QString& noFile, const KajStep& linked)
{
    const QString path = linked.GetFileName();
    QString why = path.isEmpty() ? QString() : WhyUnusable(path);
    // A step of this job writes it, and it takes its place only once that step's segment ends.
    if (!path.isEmpty() && !QFileInfo::exists(path) && JobClaims::Find(OutputPlace(path).LockPath()))
        why = "this job writes it, and it is written when the segment of the step that writes it ends: read "
              "it in a later segment";
    const QString tried = path.isEmpty()  ? QString(" It names no file.")
                          : why.isEmpty() ? QString(" It names %1.").arg(Printable(path))
                                          : QString(" It names %1: %2.").arg(Printable(path), why);
    return noFile.arg(linked.GetName()) + tried;
}

bool CardLink::Open(SbProcessingStep& step, const AuxiliaryPort& port, CardAccess access,
                    const QString& noFile, const Preparation& prepare)
{
    m_card = nullptr;
    const SbAuxiliary* const cardStep = port.InUse ? step.LinkedCardStep(port) : nullptr;
    if (!cardStep)
        return true;

    std::unique_ptr<KajCardData>& card = step.Shared<LoadedCards>().ByCardStep[cardStep];
    if (!card) {
        if (!IsUsable(cardStep->GetFileName(), access))
            return step.Fail(Missing(noFile, *cardStep));
        if (access == CardAccess::Edit && !ClaimCard(step, cardStep->GetFileName()))
            return false;
        const auto& source = dynamic_cast<const CardSource&>(*cardStep);
        card = source.MakeCard();
        if (card && !card->Load(access)) {
            // The file may be sound, and the flow's columns not its own.
            if (const QString rows = source.FlowColumnsText(); !rows.isEmpty())
                return step.Fail(QString("%1: %2 is read with the flow's %3.  Correct and resubmit.")
                                     .arg(cardStep->GetName(), Printable(cardStep->GetFileName()), rows));
            return step.FailJob();
        }
        if (!card || !prepare(*card))
            return step.FailJob();
    }
    m_card = card.get();
    return true;
}

void AddCardFileParameters(const KajStep& step, std::initializer_list<CardFileParameter> entries,
                           StepParameterList& parameters)
{
    for (const CardFileParameter& entry : entries) {
        for (const KajStep* cardStep : step.GetAuxiliarySteps()) {
            if (cardStep->GetTypeCode() != entry.Code)
                continue;
            const QString path = cardStep->GetFileName();
            const KajProject* project = step.Project();
            parameters.push_back(
                {entry.Name, project ? project->MakeSurveyPathRelative(path) : path, ParameterType::String});
        }
    }
}
