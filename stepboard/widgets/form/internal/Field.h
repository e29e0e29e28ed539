// The value of one control on the screen, between its binding and its widget.
#pragma once

#include "widgets/form/Binding.h"

#include <QObject>

#include <optional>

class QLineEdit;

namespace Ui {

class Field : public QObject
{
    Q_OBJECT

public:
    virtual double Value() const = 0;
    virtual void SetValue(double value) = 0;

    /// Shows the bound value.
    virtual void Load() = 0;
    /// Called when all fields have loaded, since loading one radio button moves another.
    virtual void Settle() {}
    /// Writes the value to the binding, if it was changed.
    virtual void Store() = 0;
    /// Why what the user typed cannot be stored, as "holds "5,5", which is not a number"; empty when it can.
    virtual QString Misreading() const { return {}; }
    /// Whether the user, or the dialog, changed the value since it was shown.
    virtual bool Touched() const { return false; }

Q_SIGNALS:
    void Changed();
    /// For fields that follow this one: after a change, and before the form's rules and callbacks.
    void Leads();
};

/// A flag, a number or a code. Until the widget is edited, the value is the exact one that it was given.
class NumberField : public Field
{
public:
    /// Gives nothing while the widget shows no choice.
    using Reader = std::function<std::optional<double>()>;
    using Writer = std::function<void(double)>;
    /// Why the widget's text is no number of the field's kind; empty when it is one.
    using Checker = std::function<QString()>;

    NumberField(const NumberBinding& binding, Reader read, Writer show, Checker check = {});

    double Value() const override;
    void SetValue(double value) override;
    void Load() override;
    void Settle() override;
    void Store() override;
    QString Misreading() const override;
    bool Touched() const override { return m_touched; }

    /// For the widget's signal of a change.
    void NoteEdit();
    /// Has Store look at this field, although its own widget was not touched.
    void Touch() { m_touched = true; }

private:
    void Show(double value);

    NumberBinding m_binding;
    Reader m_read;
    Writer m_show;
    Checker m_check;
    double m_exact = 0;
    std::optional<double> m_shown; ///< What the widget made of the exact value.
    bool m_showing = false;
    bool m_edited = false;  ///< Since the exact value was shown.
    bool m_touched = false; ///< Since loading.
};

class TextField : public Field
{
public:
    TextField(const TextBinding& binding, QLineEdit& edit);

    double Value() const override;
    void SetValue(double value) override;
    void Load() override;
    void Store() override;

private:
    TextBinding m_binding;
    QLineEdit& m_edit;
    QString m_loaded; ///< As the widget shows it.
};

/// Text that is no number, or no whole number where `whole`, reads as 0, as a flow reads it.
double ReadNumber(const QString& text, bool whole = false);

} // namespace Ui
