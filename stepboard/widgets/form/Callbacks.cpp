/*
 * Builds conditions out of others by wrapping their stored tests in new functions. A wrapper holds
 * copies of what it wraps, so it outlives the expression that made it. No control is looked up
 * until Holds runs.
 */
#include "widgets/form/Callbacks.h"

#include <vector>

namespace Ui {

Condition::Condition(const char* name) : Condition(QString(name)) {}

Condition::Condition(const QString& name)
    : Condition([name](const Controls& controls) { return controls.IsOn(name); })
{}

Condition::~Condition() = default;

Condition Is(Words name, Code code)
{
    return [name = QString(name), code](const Controls& controls) {
        return controls.Value(name) == code.Number;
    };
}

Condition Not(const Condition& condition)
{
    Condition opposite;
    opposite.m_test = std::not_fn(condition.m_test);
    return opposite;
}

Condition AnyOf(std::initializer_list<Condition> conditions)
{
    Condition any;
    // All are asked, so that a misspelt name shows as soon as the dialog opens.
    any.m_test = [all = std::vector(conditions)](const Controls& controls, const QString& own) {
        return std::ranges::count_if(all, [&](const Condition& one) { return one.Holds(controls, own); }) > 0;
    };
    return any;
}

Condition AllOf(std::initializer_list<Condition> conditions)
{
    // An empty list therefore holds, whereas an empty AnyOf does not.
    Condition all = [](const Controls&) { return true; };
    // By De Morgan's rule this holds while no condition fails. AnyOf asks both sides, so later
    // names are still looked up after a failure.
    for (const Condition& one : conditions)
        all = Not(AnyOf({Not(all), Not(one)}));
    return all;
}

} // namespace Ui
