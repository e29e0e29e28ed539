/*
 * Opens a project in stages and decides after each whether jobs may run. The description file has
 * to exist, load and give both a folder and a name; otherwise the error goes to the console and
 * the caller gets null. Only then is the survey loaded, and a failure there is fatal only if the
 * survey file exists. A survey file that is absent leads to a warning, and the project is still
 * returned.
 */
#include "project/ProjectOpening.h"

#include "base/Prompts.h"
#include "base/VokConsole.h"

#include <QFileInfo>

#include <tuple>

namespace {

void WarnOfMissingRoot(const KajProject& project, VokConsole& console)
{
    const QString problem =
        QString("Project root directory %1 is not accessable for the %2 project.")
            .arg(Printable(project.GetRootDirectory()), Printable(project.GetNameFromFile()));
    console.Warning(problem);
    // The answer is not used: whichever button is pressed, OpenProjectFile goes on and returns the
    // project.
    Prompt().Show(nullptr, {.Icon = PromptBox::Kind::Warning,
                            .Title = "StepBoard",
                            .Text = "   " + problem +
                                    "\n\n       Select \"Edit Current Project\" from the StepBoard menu"
                                    "\n       to remap the project root directory to an existing drive.",
                            .Buttons = {Answer::Ok, Answer::Cancel, Answer::Help}});
}

} // namespace

QString ProjectFileIn(const QString& programFolder, const QString& projectName)
{
    return programFolder + "/ProjectFiles/" + projectName + ".xml";
}

std::unique_ptr<KajProject> OpenProjectFile(const QString& projectFile, const QString& programFolder,
                                            VokConsole& console)
{
    // Returns nullptr so that one statement can both report the fault and leave the function with
    // a null project.
    const auto refuse = [&](const QString& text) {
        console.Error(text, true);
        return nullptr;
    };

    if (!QFileInfo::exists(projectFile))
        return refuse("Error in project file name. Please confirm file existance for project file :" +
                      projectFile);
    auto project = std::make_unique<KajProject>(projectFile);
    if (const FileResult loaded = project->Load(); !loaded)
        return refuse("The project description cannot be read. " + loaded.Reason);
    // Without a folder of its own, every name of the project would be taken in whatever folder the
    // program was started from, and a job would write there.
    for (const auto& [given, attribute, meaning] :
         {std::tuple{project->GetRootDirectory(), "Location", "the folder in which the project lies"},
          std::tuple{project->GetName(), "Name", "the project's name"}}) {
        if (given.isEmpty())
            return refuse(
                QString("The project description %1 of the %2 project gives no %3 (%4), so the "
                        "project has no folder and nothing can run in it.  Correct the description.")
                    .arg(Printable(projectFile), Printable(project->GetNameFromFile()), attribute, meaning));
    }
    project->SetProgramFolder(programFolder);

    const FileResult surveyLoaded = project->LoadSurvey();
    if (surveyLoaded)
        return project;
    // Asked only after loading has failed, to tell a damaged file from an absent one. Running with
    // a default survey in place of a damaged one would hide the damage.
    if (QFileInfo::exists(project->GetSurveyFile()))
        return refuse("The survey description cannot be read. " + surveyLoaded.Reason);

    // With the root present, only the survey file is absent and a console line is enough. With the
    // root gone, the user is also prompted to remap it.
    if (QFileInfo(project->GetRootDirectory()).isDir()) {
        console.Warning(QString("The survey description %1 is missing. Jobs run with a default survey, which "
                                "is not saved.")
                            .arg(Printable(project->GetSurveyFile())));
    } else {
        WarnOfMissingRoot(*project, console);
    }
    return project;
}
