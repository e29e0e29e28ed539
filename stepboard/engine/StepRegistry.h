// The step classes that a program offers, by type code. Each family of steps adds its own.
#pragma once

#include "engine/KajStep.h"

#include <functional>
#include <map>
#include <memory>

class StepRegistry
{
public:
    using Maker = std::function<std::unique_ptr<KajStep>()>;

    template <class... Steps>
    void Add()
    {
        (Add(Steps::Info.Code, [] { return std::unique_ptr<KajStep>(new Steps); }), ...);
    }

    void Add(int code, Maker maker) { m_makers.insert_or_assign(code, std::move(maker)); }

    /// Null for a code that nobody has added.
    std::unique_ptr<KajStep> Make(int code) const
    {
        const auto found = m_makers.find(code);
        return found == m_makers.end() ? nullptr : found->second();
    }

    /// In ascending order.
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const auto& [code, maker] : m_makers)
            codes.push_back(code);
        return codes;
    }

private:
    std::map<int, Maker> m_makers;
};
