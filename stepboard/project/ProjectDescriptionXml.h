// The project description file, in the installation's "ProjectFiles" folder.
#pragma once

#include "base/FileWriting.h"

#include <QString>

class KajProject;

/// The reason for a failure names the file.
class ProjectDescriptionXml
{
public:
    explicit ProjectDescriptionXml(QString path) : m_path(std::move(path)) {}

    /// Changes only what the file names. A file that is missing, damaged or of another kind changes nothing.
    FileResult Read(KajProject& project) const;
    FileResult Write(const KajProject& project) const;

    static QString Version() { return "1.0.0"; }

private:
    QString m_path;
};
