// The project's folders, and paths relative to them.
#include "project/KajProject.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The limit is in QString::size() units and is applied to the root directory and to the project
// name separately, not to the joined path.
constexpr int LongestReportPathPart = 1024;
constexpr const char* FormatSuffix = ".fmt";

// An empty parent gives an empty path, not "/Flows" at the top of the file system. The empty
// result passes on through nested calls, so a project without a folder has no subfolders either.
QString Child(const QString& parent, const char* name)
{
    return parent.isEmpty() ? QString() : parent + '/' + name;
}

// Only the last level is made, so that a project on a drive that is gone does not reappear, empty.
QString MadeChild(const QString& parent, const char* name)
{
    // The path is returned whether or not the folder could be made, because the result of mkdir is
    // not looked at. A caller that needs the folder has to test for it. With an empty path the
    // disk is not touched.
    const QString path = Child(parent, name);
    if (!path.isEmpty() && !QFileInfo::exists(path))
        QDir().mkdir(path);
    return path;
}

} // namespace

// The root directory may be the project's own folder or the one above it. With the name "North",
// the roots "/data/North" and "/data" both give "/data/North". The comparison is of the last path
// component and is case-sensitive.
QString KajProject::GetProjectDirectory() const
{
    if (RootDirectory.isEmpty() || Name.isEmpty())
        return {};
    return QFileInfo(RootDirectory).fileName() == Name ? RootDirectory : RootDirectory + '/' + Name;
}

// These getters are const, but asking for a path also makes the folder when its parent exists.
QString KajProject::GetAuxiliaryDirectory() const { return MadeChild(GetProjectDirectory(), "Auxiliary"); }
QString KajProject::GetDisplaysDirectory() const { return MadeChild(GetProjectDirectory(), "Displays"); }
QString KajProject::GetFlowRoot() const { return MadeChild(GetProjectDirectory(), "Flows"); }
QString KajProject::GetImagesDirectory() const { return MadeChild(GetProjectDirectory(), "Images"); }
QString KajProject::GetSeismicDirectory() const { return MadeChild(GetProjectDirectory(), "Seismic"); }
// GetFlowRoot() runs first and makes "Flows", which mkdir needs before it can make the next level,
// since it does not create missing parents.
QString KajProject::GetDisplayFlowDirectory() const { return MadeChild(GetFlowRoot(), "Display"); }
QString KajProject::GetJobDirectory() const { return MadeChild(GetFlowRoot(), "Jobs"); }
QString KajProject::GetModelDirectory() const { return MadeChild(GetFlowRoot(), "Models"); }
QString KajProject::GetServerJobDirectory() const { return MadeChild(GetFlowRoot(), "ServerJobs"); }
QString KajProject::GetFieldDataDirectory() const { return MadeChild(GetSeismicDirectory(), "FieldData"); }
// This folder, the well log folder and the survey file are only named, so asking for them leaves
// the disk as it is.
QString KajProject::GetSurveyDirectory() const { return Child(GetProjectDirectory(), "Survey"); }
QString KajProject::GetWellLogDirectory() const { return Child(GetProjectDirectory(), "WellLogs"); }
QString KajProject::GetSurveyFile() const { return Child(GetSurveyDirectory(), "Survey.xml"); }

QString KajProject::GetReportDirectory() const
{
    // An overlong part gives an empty path before anything is made on disk. MakeRelative and
    // MakeAbsolute then return report paths unchanged.
    if (RootDirectory.size() > LongestReportPathPart || Name.size() > LongestReportPathPart)
        return {};
    return MadeChild(GetProjectDirectory(), "Report");
}

QString KajProject::GetDirectory(ProjectFolder folder) const
{
    switch (folder) {
    case ProjectFolder::Auxiliary: return GetAuxiliaryDirectory();
    case ProjectFolder::ColorScale: return GetColorScaleFormatDirectory();
    case ProjectFolder::Displays: return GetDisplaysDirectory();
    case ProjectFolder::Flow: return GetFlowRoot();
    case ProjectFolder::Images: return GetImagesDirectory();
    case ProjectFolder::WellLog: return GetWellLogDirectory();
    case ProjectFolder::Report: return GetReportDirectory();
    case ProjectFolder::SegyFormat: return GetSegyFormatDirectory();
    case ProjectFolder::Seismic: return GetSeismicDirectory();
    case ProjectFolder::Survey: return GetSurveyDirectory();
    case ProjectFolder::Program: return GetProgramFolder();
    }
    // Reached only by a value outside the enumerators. The empty path means "no folder" to both
    // conversions below.
    return {};
}

QString KajProject::MakeRelative(ProjectFolder folder, const QString& path) const
{
    const QString directory = GetDirectory(folder);
    // The slash after the folder keeps out siblings that merely begin alike: with "/p/Images", the
    // path "/p/Images2/a.png" stays whole. For "/p/Images/a.png" the folder has 9 characters, so
    // mid(10) leaves "a.png". The test compares text, so a path spelled differently, with ".." for
    // instance, is returned as it came.
    const bool inside =
        !directory.isEmpty() && QDir::isAbsolutePath(path) && path.startsWith(directory + '/');
    return inside ? path.mid(directory.size() + 1) : path;
}

QString KajProject::MakeAbsolute(ProjectFolder folder, const QString& path) const
{
    const QString directory = GetDirectory(folder);
    // The result contains the folder, so a second call does not put the folder in front twice,
    // even where the root is a relative path.
    if (directory.isEmpty() || QDir::isAbsolutePath(path) || path.contains(directory))
        return path;
    return directory + '/' + path;
}

// The named pairs from here on only fix the folder. What they do with empty, outside or already
// converted paths is decided in MakeRelative and MakeAbsolute.
QString KajProject::MakeAuxiliaryPathRelative(const QString& path) const
{
    return MakeRelative(ProjectFolder::Auxiliary, path);
}

QString KajProject::MakeAuxiliaryPathAbsolute(const QString& path) const
{
    return MakeAbsolute(ProjectFolder::Auxiliary, path);
}

QString KajProject::MakeColorScalePathRelative(const QString& path) const
{
    return MakeRelative(ProjectFolder::ColorScale, path);
}

QString KajProject::MakeColorScalePathAbsolute(const QString& path) const
{
    return MakeAbsolute(ProjectFolder::ColorScale, path);
}

QString KajProject::MakeDisplaysPathRelative(const QString& path) const
{
    return MakeRelative(ProjectFolder::Displays, path);
}

QString KajProject::MakeDisplaysPathAbsolute(const QString& path) const
{
    return MakeAbsolute(ProjectFolder::Displays, path);
}

QString KajProject::MakeFlowPathRelative(const QString& path) const
{
    return MakeRelative(ProjectFolder::Flow, path);
}

QString KajProject::MakeFlowPathAbsolute(const QString& path) const
{
    return MakeAbsolute(ProjectFolder::Flow, path);
}

QString KajProject::MakeImagesPathRelative(const QString& path) const
{
    return MakeRelative(ProjectFolder::Images, path);
}

QString KajProject::MakeImagesPathAbsolute(const QString& path) const
{
    return MakeAbsolute(ProjectFolder::Images, path);
}

QString KajProject::MakeWellLogPathRelative(const QString& path) const
{
    return MakeRelative(ProjectFolder::WellLog, path);
}

QString KajProject::MakeWellLogPathAbsolute(const QString& path) const
{
    return MakeAbsolute(ProjectFolder::WellLog, path);
}

QString KajProject::MakeReportPathRelative(const QString& path) const
{
    return MakeRelative(ProjectFolder::Report, path);
}

QString KajProject::MakeReportPathAbsolute(const QString& path) const
{
    return MakeAbsolute(ProjectFolder::Report, path);
}

QString KajProject::MakeSegyFormatPathRelative(const QString& path) const
{
    return MakeRelative(ProjectFolder::SegyFormat, path);
}

QString KajProject::MakeSegyFormatPathAbsolute(const QString& path) const
{
    return MakeAbsolute(ProjectFolder::SegyFormat, path);
}

QString KajProject::MakeSeismicPathRelative(const QString& path) const
{
    return MakeRelative(ProjectFolder::Seismic, path);
}

QString KajProject::MakeSeismicPathAbsolute(const QString& path) const
{
    return MakeAbsolute(ProjectFolder::Seismic, path);
}

QString KajProject::MakeSurveyPathRelative(const QString& path) const
{
    return MakeRelative(ProjectFolder::Survey, path);
}

QString KajProject::MakeSurveyPathAbsolute(const QString& path) const
{
    return MakeAbsolute(ProjectFolder::Survey, path);
}

QString KajProject::ResolveFormatFile(const QString& formatName) const
{
    const QString file = formatName + FormatSuffix;
    // Looks only at files directly in the root directory, by exact name. The answer is a bare file
    // name, not a path, and the fallback carries no suffix.
    return QDir(RootDirectory).entryList(QDir::Files).contains(file) ? file : "Default";
}

bool KajProject::ImageFormatFileExists(const QString& imagePath) const
{
    // The suffix follows the whole image name, extension included: "a.png" is looked up as
    // "a.png.fmt" in the images folder.
    return QFileInfo::exists(MakeImagesPathAbsolute(imagePath) + FormatSuffix);
}
