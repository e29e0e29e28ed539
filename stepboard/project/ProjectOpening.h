// Opens a project with its survey, for any program that runs jobs, and says what is wrong with it.
#pragma once

#include "project/KajProject.h"

#include <QString>

#include <memory>

class VokConsole;

/// Where an installation keeps the description of a project.
QString ProjectFileIn(const QString& programFolder, const QString& projectName);

/// Null, after an error, when no job may run: the description is missing or damaged, or the survey file
/// is damaged. If only the root directory or the survey file is missing, it warns and gives the
/// project with a default survey.
std::unique_ptr<KajProject> OpenProjectFile(const QString& projectFile, const QString& programFolder,
                                            VokConsole& console);
