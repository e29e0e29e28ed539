#include "engine/StepFactory.h"

#include "engine/SbProcessingStep.h"
#include "engine/UserProcessingStep.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

std::unique_ptr<KajStep> StepFactory::CreateFromNode(const FlowNode& node) const
{
    auto step = node.DllName.isEmpty() ? CreateBuiltin(node.ID) : LoadPlugin(node.DllName);
    if (!step || !step->SetDefaults(m_console, node) || !step->IsSetUp())
        return nullptr;
    step->TakeTapeDrives(m_tapeDrives);
    return step;
}

std::unique_ptr<KajStep> StepFactory::CloneStep(const KajStep& step, int threadIndex) const
{
    auto copy = step.GetNode().DllName.isEmpty() ? CreateBuiltin(step.GetTypeCode()) : nullptr;
    return copy && copy->CopyFrom(m_console, step, threadIndex) && copy->IsSetUp() ? std::move(copy)
                                                                                   : nullptr;
}

QString StepFactory::PluginFolder() { return QCoreApplication::applicationDirPath(); }

// A flow is data that users pass to each other, so it chooses among the program's own plug-ins, and never
// code of its own: the name is a file name in the program's folder, given alone or with that folder, as
// flows saved on this installation give it. Anything else is refused before any file is opened.
std::optional<QString> StepFactory::PluginPath(const QString& library)
{
    const QString name = QFileInfo(library).fileName();
    if (name.isEmpty() || name == "." || name == ".." || name.contains('\\'))
        return std::nullopt;
    const QString folder = PluginFolder();
    const bool alone = !library.contains('/');
    const bool inFolder = QFileInfo(library).isAbsolute() &&
                          (QFileInfo(library).absolutePath() == folder ||
                           QFileInfo(QFileInfo(library).absolutePath()).canonicalFilePath() ==
                               QFileInfo(folder).canonicalFilePath());
    if (!alone && !inFolder)
        return std::nullopt;
    return QDir(folder).filePath(name);
}

// A library has one root object at a time. Once that has been deleted, the next load makes a new one.
std::unique_ptr<KajStep> StepFactory::LoadPlugin(const QString& library) const
{
    const auto refuse = [this](const QString& reason) {
        m_console->Error(QString("failed to load plugin processing step - %1").arg(reason), true);
        return nullptr;
    };

    const std::optional<QString> path = PluginPath(library);
    if (!path)
        return refuse(QString("%1 is not a plug-in of this program: a flow names a plug-in by its file name, "
                              "and it loads only from the program's folder %2")
                          .arg(Printable(library), Printable(PluginFolder())));
    QPluginLoader loader(*path);
    QObject* const root = loader.instance();
    if (!root)
        return refuse(Printable(library) + ": " + loader.errorString());

    auto* const step = qobject_cast<SbProcessingStep*>(root);
    if (!step || !qobject_cast<UserProcessingStep*>(root))
        return refuse(Printable(library) + " holds no user processing step.");
    if (step->IsSetUp())
        return refuse(Printable(library) + " is already in use by another step.");
    return std::unique_ptr<KajStep>(step);
}
