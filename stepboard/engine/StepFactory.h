// Makes the steps of a flow, built-in or from a plug-in library, and their copies for the workers.
// Each operation gives null when there is no such step or the step refuses to be set up.
#pragma once

#include "engine/StepRegistry.h"

#include <optional>

class StepFactory
{
public:
    /// `tapeDrives` goes to every step that CreateFromNode makes; copies for the workers get none.
    StepFactory(VokConsole* console, const StepRegistry& registry, ScsiPort* tapeDrives = nullptr)
        : m_console(console), m_registry(registry), m_tapeDrives(tapeDrives)
    {}

    std::unique_ptr<KajStep> CreateFromNode(const FlowNode& node) const;
    std::unique_ptr<KajStep> CloneStep(const KajStep& step, int threadIndex) const;
    /// Whether `code` is the type code of a step of the program's own.
    bool MakesBuiltin(int code) const
    {
        const std::vector<int> codes = m_registry.Codes();
        return std::ranges::find(codes, code) != codes.end();
    }

    /// The folder of the program's own plug-ins: the program's own folder.
    static QString PluginFolder();
    /// The library in the plug-in folder that a flow's library name names, or nothing where the name leads
    /// anywhere else.
    static std::optional<QString> PluginPath(const QString& library);

private:
    std::unique_ptr<KajStep> CreateBuiltin(int code) const { return m_registry.Make(code); }
    std::unique_ptr<KajStep> LoadPlugin(const QString& library) const;

    VokConsole* m_console;
    const StepRegistry& m_registry;
    ScsiPort* m_tapeDrives;
};
