// The application object of the package's programs. It owns the console and the open project.
#pragma once

#include "engine/AppConsole.h"
#include "project/KajProject.h"

#include <QApplication>
#include <QString>

#include <memory>

class VokApp : public QApplication
{
    Q_OBJECT

public:
    VokApp(int& argc, char** argv, bool guiEnabled);

    /// A result below 1 is a failure, and the program's exit code.
    virtual int CreateMainWindow() = 0;

    /// Makes `root` the installation folder and the current directory. A root of one character, or "//",
    /// is ignored.
    void UseRoot(const QString& root);

    /// Replaces the open project, which no job may be using. False when jobs cannot run: the console,
    /// which must exist by now, has then said why and there is no project.
    bool OpenProject(const QString& projectFile);

    /// The title and the version, as in "KAJ Executor version 4.0.1010".
    QString VersionText() const;

    const bool GuiEnabled; ///< Without a GUI, the console prints to standard output.
    QString Title;
    int VersionMajor = 0;
    int VersionMinor = 0;
    int VersionBuild = 0;

    QString RootDirectory; ///< Absolute, or empty.
    std::unique_ptr<AppConsole> Console;
    std::unique_ptr<KajProject> Project;
};
