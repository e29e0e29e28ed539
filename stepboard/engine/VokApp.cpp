/*
 * Sets up the application's identity, its installation folder and its open project, which is
 * looked up with that folder and reports through the console.
 */
#include "engine/VokApp.h"

#include "project/ProjectOpening.h"

#include <QDir>

VokApp::VokApp(int& argc, char** argv, bool guiEnabled) : QApplication(argc, argv), GuiEnabled(guiEnabled)
{
    setOrganizationName("Vokaran Corp");
    setOrganizationDomain("vokaran.example");
}

void VokApp::UseRoot(const QString& root)
{
    if (root.size() <= 1 || root == "//")
        return;
    // Resolved before the current directory changes, since a relative root is relative to the old
    // one.
    RootDirectory = QDir(root).absolutePath();
    QDir::setCurrent(RootDirectory);
}

bool VokApp::OpenProject(const QString& projectFile)
{
    Project = OpenProjectFile(projectFile, RootDirectory, *Console);
    return Project != nullptr;
}

QString VokApp::VersionText() const
{
    return QString("%1 version %2.%3.%4").arg(Title).arg(VersionMajor).arg(VersionMinor).arg(VersionBuild);
}
