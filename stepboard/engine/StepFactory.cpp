#include "engine/StepFactory.h"

#include "engine/SbProcessingStep.h"
#include "engine/UserProcessingStep.h"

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

// A library has one root object at a time. Once that has been deleted, the next load makes a new one.
std::unique_ptr<KajStep> StepFactory::LoadPlugin(const QString& library) const
{
    const auto refuse = [this](const QString& reason) {
        m_console->Error(QString("failed to load plugin processing step - %1").arg(reason), true);
        return nullptr;
    };

    QPluginLoader loader(library);
    QObject* const root = loader.instance();
    if (!root)
        return refuse(loader.errorString());

    auto* const step = qobject_cast<SbProcessingStep*>(root);
    if (!step || !qobject_cast<UserProcessingStep*>(root))
        return refuse(library + " holds no user processing step.");
    if (step->IsSetUp())
        return refuse(library + " is already in use by another step.");
    return std::unique_ptr<KajStep>(step);
}
