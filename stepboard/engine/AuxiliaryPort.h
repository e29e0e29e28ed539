// One auxiliary input that a step offers: a card step, a dataset or a display may be linked to it.
#pragma once

#include <QString>

struct AuxiliaryPort
{
    enum class Kind { Card, Dataset, Display };

    Kind Accepts = Kind::Card;
    QString Label; ///< Also the name that the flow editor gives to the linked step.
    int Code = 0;  ///< Type code of the step that may be linked.
    bool InUse = false;

    static AuxiliaryPort Card(const QString& label, int code) { return {Kind::Card, label, code}; }
    static AuxiliaryPort Dataset(const QString& label, int code) { return {Kind::Dataset, label, code}; }
    static AuxiliaryPort Display(const QString& label, int code) { return {Kind::Display, label, code}; }

    bool operator==(const AuxiliaryPort&) const = default;
};
