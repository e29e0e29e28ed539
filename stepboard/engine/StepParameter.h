// One named, typed setting of a step, as it travels to and from a flow file.
#pragma once

#include <QString>
#include <QVariant>

#include <vector>

enum class ParameterType { String = 0, Boolean = 1, Integer = 2, Float = 3, Double = 4 };

struct StepParameter
{
    QString Name;
    QVariant Value;
    ParameterType Type = ParameterType::String;

    bool operator==(const StepParameter&) const = default;
};

using StepParameterList = std::vector<StepParameter>;
