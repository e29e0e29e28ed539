/*
 * Builds an installation in a scratch folder, creates a project there through a draft, then opens
 * the project from its file. Tests work on the opened object, while the draft ends with the
 * constructor. The snapshot and comparison methods read files afresh through the opened project's
 * directory.
 */
#include "support/project/TemporaryProject.h"

#include "base/VokConsole.h"
#include "project/ProjectOpening.h"

#include <QDir>

#include <stdexcept>

namespace {

// Turns a failed result into an exception carrying its reason. Thrown from the constructor, it
// still destroys m_folder, which is already built.
void Require(const FileResult& result)
{
    if (!result)
        throw std::runtime_error(result.Reason.toStdString());
}

// The format files are copies, so that a test that saves one leaves the checkout alone.
void Install(const ScratchFolder& installation)
{
    for (const char* folder : {"ProjectFiles", "Projects", "SegyFormats", "ColorScaleFormats"})
        QDir(installation.Path()).mkdir(folder);
    // Only the two format folders are filled; ProjectFiles and Projects start empty.
    for (const QString folder : {"SegyFormats", "ColorScaleFormats"}) {
        for (const QFileInfo& file : QDir(SourcePath("resources/" + folder)).entryInfoList(QDir::Files))
            installation.Write(folder + '/' + file.fileName(), ReadFileBytes(file.filePath()));
    }
}

} // namespace

TemporaryProject::TemporaryProject(SurveyType dimension, const std::function<void(SurveyRecord&)>& describe)
{
    Install(m_folder);

    KajProject draft;
    draft.SetProgramFolder(Root());
    draft.Name = Name;
    draft.RootDirectory = m_folder.Path("Projects");
    draft.SurveyDimension = dimension;
    draft.HasFlowDirectory = draft.HasDisplaysDirectory = draft.HasSeismicDirectory = true;
    draft.HasSurveyDirectory = draft.HasAuxiliaryDirectory = true;
    draft.HasImageDirectory = draft.HasReportDirectory = true;
    Require(draft.CreateProject());
    // An empty `describe` tests false, so the survey stays as CreateProject left it.
    if (describe) {
        draft.ChangeSurvey(describe);
        Require(draft.SaveSurvey());
    }

    // Opening comes after SaveSurvey because this is a separate object, which gets nothing from
    // the draft but the file's path.
    m_project = OpenProjectFile(draft.ProjectFile, Root(), *VokConsole::Silent());
    if (!m_project)
        throw std::runtime_error("the temporary project does not open");
}

QString TemporaryProject::Write(const QString& name, const QByteArray& contents) const
{
    WriteFileBytes(Path(name), contents);
    return Path(name);
}

std::map<QString, QByteArray> TemporaryProject::ReadEach(const QStringList& names) const
{
    std::map<QString, QByteArray> files;
    for (const QString& name : names)
        files[name] = Read(name);
    return files;
}

// Files absent from `before` go unnoticed. With a="1" and b="2" before, and b now "3", the result
// is just b.
QStringList TemporaryProject::Changed(const std::map<QString, QByteArray>& before) const
{
    QStringList changed;
    for (const auto& [name, bytes] : before) {
        if (Read(name) != bytes)
            changed.append(name);
    }
    return changed;
}
