// What the parameters behind a form take, for the controls that are bound to them. A control that is
// bound to a parameter's member takes its kind of number, its range and the reading of typed text from
// the parameter, so that it shows every value that the parameter takes and reads what the user types as a
// flow reads the same text.
#pragma once

#include <QHash>
#include <QString>

#include <cmath>
#include <map>

namespace Ui {

struct RowRule
{
    bool Whole = false;  ///< Read as a whole number, as a flow reads an Integer.
    bool Single = false; ///< A real of single precision, shown with the digits that a float needs.
    /// The values that a control shows: from Least to Most, each taken.
    double Least = -HUGE_VAL;
    double Most = HUGE_VAL;
};

struct RowRules
{
    /// By the address of the member that a control is bound to.
    std::map<const void*, RowRule> ByMember;
    /// By a control's name, for a control bound otherwise: only whether typed text is read as a whole number,
    /// and whether as a real of single precision.
    QHash<QString, bool> WholeByName;
    QHash<QString, bool> SingleByName;
};

} // namespace Ui
