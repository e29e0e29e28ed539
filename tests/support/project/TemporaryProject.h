// An installation folder with one project in it, opened as the program opens it. All of it disappears
// with the object.
#pragma once

#include "project/KajProject.h"
#include "support/core/Files.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class TemporaryProject
{
public:
    static constexpr const char* Name = "Demo";

    /// The project has all standard folders and a survey file, which `describe` may fill in. The
    /// installation has the format files of resources/. Throws when it fails.
    explicit TemporaryProject(SurveyType dimension = SurveyType::TwoD,
                              const std::function<void(SurveyRecord&)>& describe = {});

    KajProject* Get() const { return m_project.get(); }
    KajProject* operator->() const { return Get(); }
    KajProject& operator*() const { return *m_project; }

    /// The installation folder: the first argument of the program.
    QString Root() const { return m_folder.Path(); }

    /// Names are relative to the project's own folder, as in "Seismic/line.sgy".
    QString Path(const QString& name) const { return m_project->GetProjectDirectory() + '/' + name; }
    /// Gives the path of the new file.
    QString Write(const QString& name, const QByteArray& contents) const;
    QByteArray Read(const QString& name) const { return ReadFileBytes(Path(name)); }
    /// The bytes of each of these files, by name: what a job that fails later must leave as it is.
    std::map<QString, QByteArray> ReadEach(const QStringList& names) const;
    /// The names of the files of `before` that no longer hold those bytes.
    QStringList Changed(const std::map<QString, QByteArray>& before) const;

private:
    ScratchFolder m_folder;
    std::unique_ptr<KajProject> m_project;
};
