// The questions that a form asks of its controls, and what it does when one of them changes.
#pragma once

#include "widgets/form/Controls.h"

#include <initializer_list>

namespace Ui {

/// One of:
///     "ApplyLowCut"                           that control is on, or its value is not 0
///     Is("Method", Method::Fast), Not(...), AnyOf({...}), AllOf({...})
///     [](double value) { ... }                of the control that carries the condition
///     [](const Controls& controls) { ... }
class Condition
{
public:
    Condition(const char* name);
    Condition(const QString& name);

    template <std::predicate<const Controls&> Test>
    Condition(Test test) : m_test([test](const Controls& controls, const QString&) { return test(controls); })
    {}

    template <std::predicate<double> Test>
    Condition(Test test)
        : m_test([test](const Controls& controls, const QString& own) { return test(controls.Value(own)); })
    {}

    ~Condition();

    bool Holds(const Controls& controls, const QString& ownName) const { return m_test(controls, ownName); }

    friend Condition Not(const Condition& condition);
    friend Condition AnyOf(std::initializer_list<Condition> conditions);

private:
    Condition() = default;

    std::function<bool(const Controls&, const QString& ownName)> m_test;
};

Condition Is(Words name, Code code);
Condition Not(const Condition& condition);
Condition AnyOf(std::initializer_list<Condition> conditions);
Condition AllOf(std::initializer_list<Condition> conditions);

/// One of:
///     [&] { ... }
///     [](Controls& controls) { ... }
///     &SbSegyExportDlg::on_TextHeader_clicked     a member of the dialog that shows the form
class Action
{
public:
    template <std::invocable<Controls&> Function>
    Action(Function function) : m_run(function)
    {}

    template <std::invocable Function>
    Action(Function function) : m_run([function](Controls&) { function(); })
    {}

    template <class Result, class Dialog>
    Action(Result (Dialog::*slot)()) requires(!std::is_same_v<Dialog, Controls>)
        : m_run([slot](Controls& controls) { (dynamic_cast<Dialog&>(controls).*slot)(); })
    {}

    void operator()(Controls& controls) const { m_run(controls); }

private:
    std::function<void(Controls&)> m_run;
};

} // namespace Ui
