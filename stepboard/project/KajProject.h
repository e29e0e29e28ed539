// The open project: its attributes, the fixed layout of its folders, and its survey. The attributes are
// set when the project is opened and only read afterwards, so every thread may use it.
#pragma once

#include "base/FileWriting.h"
#include "project/ProjectCodes.h"
#include "project/SurveyRecord.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <mutex>

/// The folders that file names in flows and step parameters can be relative to.
enum class ProjectFolder {
    Auxiliary,
    ColorScale,
    Displays,
    Flow,
    Images,
    WellLog,
    Report,
    SegyFormat,
    Seismic,
    Survey,
    Program, ///< The installation's folder, which flows write as "$$USERHOME$$".
};

/// What describes a project, apart from the installation that it is used in.
struct ProjectAttributes
{
    QString Name;
    QString RootDirectory; ///< Holds the project's folder, or is that folder if it has the project's name.
    qint64 Identifier = QDateTime::currentMSecsSinceEpoch();

    SurveyType SurveyDimension = SurveyType::ThreeD;
    LengthUnits Units = LengthUnits::Meters;
    Acquisition AcquisitionType = Acquisition::Land;
    DataComponents DataComponentType = DataComponents::One;

    bool HasFlowDirectory = false;
    bool HasDisplaysDirectory = false;
    bool HasSeismicDirectory = false;
    bool HasSurveyDirectory = false;
    bool HasAuxiliaryDirectory = false;
    bool HasLogDirectory = false;
    bool HasImageDirectory = false;
    bool HasReportDirectory = false;

    /// Whether CreateProject offers to copy files into these folders.
    bool CopySurveyFiles = false;
    bool CopySeismicFiles = false;

    bool SegyUseDefault = false;
    QString SegyFormatFile;
    bool ColorScaleUseDefault = false;
    QString ColorScaleFormatFile;

    bool operator==(const ProjectAttributes&) const = default;
};

/// The reason for a failure names the file.
class KajProject : public ProjectAttributes
{
public:
    explicit KajProject(QString projectFile = {}) : ProjectFile(std::move(projectFile)) {}

    QString ProjectFile; ///< The path of the project description.

    /// The installation's folders.
    QString ProgramFolder;
    QString ProjectFilesDirectory;
    QString ColorScaleFormatDirectory;
    QString SegyFormatDirectory;

    /// Also sets the three folders in it, if it exists.
    void SetProgramFolder(const QString& folder);

    void SetDefaults();
    FileResult Load();
    FileResult Save() const;

    /// Makes the folders that the flags ask for, the description and a fresh survey. It goes on after a
    /// failure and gives the first.
    FileResult CreateProject();
    /// Brings the folders, the description and the names in the survey up to date. A survey file that
    /// does not read is left alone.
    FileResult UpdateProject();

    /// A copy: take it once, when the job starts.
    SurveyRecord Survey() const;
    /// Changes the survey in memory, under the project's lock: `change` must not ask the project for it.
    void ChangeSurvey(const std::function<void(SurveyRecord&)>& change);
    /// Fails, and writes nothing, for the default survey of a project that has no survey file.
    FileResult SaveSurvey() const;
    /// Replaces the survey by that of the survey file or, if this fails, by a default one.
    FileResult LoadSurvey();

    QString GetName() const { return Name; }
    QString GetRootDirectory() const { return RootDirectory; }
    QString GetProgramFolder() const { return ProgramFolder; }
    QString GetColorScaleFormatDirectory() const { return ColorScaleFormatDirectory; }
    QString GetSegyFormatDirectory() const { return SegyFormatDirectory; }
    QString GetSegyFormatFile() const { return SegyFormatFile; }
    QString GetColorScaleFormatFile() const { return ColorScaleFormatFile; }

    /// The name of the project file without its ".xml".
    QString GetNameFromFile() const;
    QString GetSurveyDimensionText() const;

    /// These make their folder when it is missing. A project without a root or a name has no folders:
    /// their paths are empty.
    QString GetAuxiliaryDirectory() const;
    QString GetDisplaysDirectory() const;
    QString GetFlowRoot() const;
    QString GetImagesDirectory() const;
    QString GetReportDirectory() const;
    QString GetSeismicDirectory() const;
    QString GetDisplayFlowDirectory() const;
    QString GetJobDirectory() const;
    QString GetModelDirectory() const;
    QString GetServerJobDirectory() const;
    QString GetFieldDataDirectory() const;

    /// These make nothing.
    QString GetProjectDirectory() const;
    QString GetSurveyDirectory() const;
    QString GetWellLogDirectory() const;
    QString GetSurveyFile() const;

    QString GetDirectory(ProjectFolder folder) const;
    /// A path that does not lie in the folder stays as it is.
    QString MakeRelative(ProjectFolder folder, const QString& path) const;
    /// An empty path counts as relative: it gives the folder and a "/".
    QString MakeAbsolute(ProjectFolder folder, const QString& path) const;

    QString MakeAuxiliaryPathRelative(const QString& path) const;
    QString MakeAuxiliaryPathAbsolute(const QString& path) const;
    QString MakeColorScalePathRelative(const QString& path) const;
    QString MakeColorScalePathAbsolute(const QString& path) const;
    QString MakeDisplaysPathRelative(const QString& path) const;
    QString MakeDisplaysPathAbsolute(const QString& path) const;
    QString MakeFlowPathRelative(const QString& path) const;
    QString MakeFlowPathAbsolute(const QString& path) const;
    QString MakeImagesPathRelative(const QString& path) const;
    QString MakeImagesPathAbsolute(const QString& path) const;
    QString MakeWellLogPathRelative(const QString& path) const;
    QString MakeWellLogPathAbsolute(const QString& path) const;
    QString MakeReportPathRelative(const QString& path) const;
    QString MakeReportPathAbsolute(const QString& path) const;
    QString MakeSegyFormatPathRelative(const QString& path) const;
    QString MakeSegyFormatPathAbsolute(const QString& path) const;
    QString MakeSeismicPathRelative(const QString& path) const;
    QString MakeSeismicPathAbsolute(const QString& path) const;
    QString MakeSurveyPathRelative(const QString& path) const;
    QString MakeSurveyPathAbsolute(const QString& path) const;

    /// The name with ".fmt" if the root directory has that file, else "Default".
    QString ResolveFormatFile(const QString& formatName) const;
    /// Whether the image has its ".fmt" companion.
    bool ImageFormatFileExists(const QString& imagePath) const;

private:
    void PrepareProjectFolders();
    FileResult AdoptAndSave(SurveyRecord survey);

    mutable std::mutex m_surveyMutex;
    SurveyRecord m_survey;
};
