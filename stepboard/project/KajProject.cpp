#include "project/KajProject.h"

#include "base/JobClaims.h"
#include "base/JobCommit.h"
#include "base/Prompts.h"
#include "project/ProjectDescriptionXml.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <thread>

namespace {

const QString DescriptionSuffix = ".xml";
/// How long a job's save of the survey description waits for another job that holds it, and how often it
/// looks again.
constexpr int SurveyClaimPatienceMs = 3000;
constexpr auto SurveyClaimRetry = std::chrono::milliseconds(20);

} // namespace

void KajProject::SetProgramFolder(const QString& folder)
{
    const bool exists = QFileInfo(folder).isDir();
    const auto child = [&](const char* name) { return exists ? folder + name : QString(); };
    ProgramFolder = folder;
    ProjectFilesDirectory = child("/ProjectFiles");
    ColorScaleFormatDirectory = child("/ColorScaleFormats");
    SegyFormatDirectory = child("/SegyFormats");
}

void KajProject::SetDefaults() { ProjectAttributes::operator=({}); }

FileResult KajProject::Load() { return ProjectDescriptionXml(ProjectFile).Read(*this); }

FileResult KajProject::Save() const { return ProjectDescriptionXml(ProjectFile).Write(*this); }

QString KajProject::GetNameFromFile() const
{
    QString name = QFileInfo(ProjectFile).fileName();
    name.chop(DescriptionSuffix.size());
    return name;
}

QString KajProject::GetSurveyDimensionText() const { return SurveyTypeTexts.TextOf(SurveyDimension); }

FileResult KajProject::CreateProject()
{
    PrepareProjectFolders();
    if (HasFlowDirectory && !GetFlowRoot().isEmpty()) {
        GetDisplayFlowDirectory();
        GetModelDirectory();
        QDir(GetFlowRoot()).mkdir("TraceCalculator");
    }
    const FileResult described = Save();

    SurveyRecord survey(GetSurveyFile());
    survey.SurveyDimension = SurveyDimension;
    const FileResult surveyed = AdoptAndSave(survey);

    if (CopySurveyFiles)
        Prompt().OfferFileCopy(GetSurveyDirectory(), CopyTarget::Survey);
    if (CopySeismicFiles)
        Prompt().OfferFileCopy(GetSeismicDirectory(), CopyTarget::Seismic);
    return described ? surveyed : described;
}

FileResult KajProject::UpdateProject()
{
    PrepareProjectFolders();
    if (const FileResult described = Save(); !described)
        return described;

    SurveyRecord survey(GetSurveyFile());
    survey.SurveyDimension = SurveyDimension;
    if (QFileInfo::exists(survey.FilePath)) {
        if (const FileResult loaded = survey.Load(); !loaded)
            return loaded;
    }
    return AdoptAndSave(survey);
}

// Names the project file and makes the folders that the flags ask for, most of them by asking for them.
void KajProject::PrepareProjectFolders()
{
    ProjectFile = ProjectFilesDirectory + '/' + Name + DescriptionSuffix;
    if (GetProjectDirectory().isEmpty())
        return;

    QDir().mkdir(GetProjectDirectory());
    if (HasAuxiliaryDirectory)
        GetAuxiliaryDirectory();
    if (HasFlowDirectory)
        GetJobDirectory();
    if (HasDisplaysDirectory)
        GetDisplaysDirectory();
    if (HasImageDirectory)
        GetImagesDirectory();
    if (HasReportDirectory)
        GetReportDirectory();
    if (HasSeismicDirectory)
        GetFieldDataDirectory();
    if (HasSurveyDirectory)
        QDir().mkdir(GetSurveyDirectory());
}

FileResult KajProject::AdoptAndSave(SurveyRecord survey)
{
    survey.ProjectName = Name;
    survey.ProjectRootDirectory = RootDirectory;
    survey.SurveyRootDirectory = GetSurveyDirectory();
    ChangeSurvey([&](SurveyRecord& held) { held = survey; });
    return SaveSurvey();
}

SurveyRecord KajProject::Survey() const
{
    const std::scoped_lock lock(m_surveyMutex);
    return m_survey;
}

void KajProject::ChangeSurvey(const std::function<void(SurveyRecord&)>& change)
{
    const std::scoped_lock lock(m_surveyMutex);
    change(m_survey);
}

FileResult KajProject::SaveSurvey() const
{
    const std::scoped_lock lock(m_surveyMutex);
    // A job on the default survey of a project without a survey file: the user makes the file.
    if (m_survey.FilePath.isEmpty())
        return FileResult::Failure(
            QString(
                "the project has no survey description file, %1. Make it, holding at least "
                "<SurveyDescription><Parameter Name=\"SurveyDimension\" Value=\"%2\"/></SurveyDescription> "
                "(Docs/surveyfile.html lists what else it may hold), and run the job again")
                .arg(GetSurveyFile(), GetSurveyDimensionText()));
    // Jobs write the description in turn, each for the rest of its run, so that none takes another's new
    // file for a leftover and each puts its own in place whole. While one waits for another, the project's
    // other jobs put their outputs in place, and a stop ends the wait.
    const OutputPlace place(m_survey.FilePath);
    QString refused = JobClaims::ClaimForThreadsJob(place);
    if (!refused.isEmpty()) {
        QElapsedTimer waited;
        waited.start();
        JobCommit::Reading::Waiting waiting;
        for (; !refused.isEmpty(); refused = JobClaims::ClaimForThreadsJob(place)) {
            if (waited.elapsed() >= SurveyClaimPatienceMs)
                return FileResult::Failure(refused);
            if (waiting.GivesUp())
                return FileResult::Failure("the job was stopped while it waited: " + refused);
            std::this_thread::sleep_for(SurveyClaimRetry);
        }
        if (!waiting.Resume())
            return FileResult::Failure("the job was stopped while it waited for another job's outputs");
    }
    return m_survey.Save();
}

FileResult KajProject::LoadSurvey()
{
    const std::scoped_lock lock(m_surveyMutex);
    m_survey = SurveyRecord(GetSurveyFile());
    const FileResult loaded = m_survey.Load();
    if (!loaded)
        m_survey.FilePath.clear(); // so that the default is never saved in place of the real survey
    m_survey.SurveyDimension = SurveyDimension;
    return loaded;
}
