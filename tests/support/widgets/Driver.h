// Works a window as a user would, finding its controls by object name. Asking for what no user could do
// (an unknown or disabled control, an entry that a list does not have) throws, which fails the test.
#pragma once

#include "support/core/Printers.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class Driver
{
public:
    explicit Driver(QWidget& window) : m_window(window) {}

    /// Replaces the text of a line edit or a spin box, key by key. A table's cells are named like
    /// "Table_0_1", by row and column.
    void Type(const QString& name, const QString& text) const;
    /// A button, a check box, a radio button or a checkable group.
    void Click(const QString& name) const;
    /// An entry of a combo box or a list, or a tab.
    void Choose(const QString& name, const QString& entry) const;

    QString Text(const QString& name) const;
    /// Of a combo box, a list or a set of tabs.
    QStringList Entries(const QString& name) const;
    bool IsChecked(const QString& name) const { return Find(name).property("checked").toBool(); }
    bool IsEnabled(const QString& name) const { return Find(name).isEnabled(); }
    bool IsShown(const QString& name) const { return Find(name).isVisibleTo(&m_window); }

    template <class Kind = QWidget>
    Kind& Find(const QString& name) const
    {
        return dynamic_cast<Kind&>(Named(name));
    }
    QWidget& Window() const { return m_window; }

private:
    QWidget& Named(const QString& name) const;
    QWidget& Usable(const QString& name) const;

    QWidget& m_window;
};

/// Calls `open`, which runs a modal dialog, and has `act` work that dialog; if `act` leaves it open, it is
/// cancelled. Gives whether a dialog appeared. For a dialog opened by that dialog, call this within `act`.
bool InModalDialog(const std::function<void()>& open, const std::function<void(const Driver&)>& act);
