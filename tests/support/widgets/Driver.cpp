/*
 * Turns named user actions into Qt key events, clicks and property changes on the controls of one
 * window. Actions look their control up through Usable, which refuses a disabled one, while
 * reading goes through Named and works on disabled controls too. Lookups are made afresh at each
 * call, so a Driver outlives the controls it has touched but not its window. InModalDialog gives
 * the same handle on a dialog that blocks its caller.
 */
#include "support/widgets/Driver.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// Being noreturn, it lets Text end without a return value.
[[noreturn]] void Impossible(const QString& why) { throw std::runtime_error(why.toStdString()); }

} // namespace

void Driver::Type(const QString& name, const QString& text) const
{
    // A control without a readOnly property gives an invalid variant, which reads as false.
    QWidget& widget = Usable(name);
    if (widget.property("readOnly").toBool())
        Impossible(name + " is read-only");
    QTest::keyClick(&widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&widget, Qt::Key_Delete);
    QTest::keyClicks(&widget, text);
    // Line edits and spin boxes finish an edit when they lose focus, so the event is sent to make
    // them commit the text.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&widget, &leave);
}

void Driver::Click(const QString& name) const
{
    QWidget& widget = Usable(name);
    if (auto* const button = qobject_cast<QAbstractButton*>(&widget))
        button->click();
    else
        QTest::keyClick(&widget, Qt::Key_Space);
}

void Driver::Choose(const QString& name, const QString& entry) const
{
    QWidget& widget = Usable(name);
    const int index = Entries(name).indexOf(entry);
    if (index < 0)
        Impossible(name + " has no entry " + entry);
    // Combo boxes and tabs share the property currentIndex; a list calls it currentRow. Of equal
    // entries the first is chosen.
    widget.setProperty(qobject_cast<QListWidget*>(&widget) ? "currentRow" : "currentIndex", index);
    if (auto* const box = qobject_cast<QComboBox*>(&widget))
        Q_EMIT box->activated(index);
}

QString Driver::Text(const QString& name) const
{
    const QWidget& widget = Named(name);
    // The first property that the control has wins, even if its text is empty.
    for (const char* property : {"text", "currentText", "plainText", "title"}) {
        if (const QVariant text = widget.property(property); text.isValid())
            return text.toString();
    }
    Impossible(name + " shows no text");
}

QStringList Driver::Entries(const QString& name) const
{
    QWidget& widget = Named(name);
    QStringList entries;
    for (int index = 0; index < widget.property("count").toInt(); ++index) {
        if (const auto* const box = qobject_cast<QComboBox*>(&widget))
            entries << box->itemText(index);
        else if (const auto* const list = qobject_cast<QListWidget*>(&widget))
            entries << list->item(index)->text();
        else
            entries << dynamic_cast<QTabWidget&>(widget).tabText(index);
    }
    return entries;
}

QWidget& Driver::Named(const QString& name) const
{
    // A table deletes the editors of dropped rows only when the event loop next runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Pending deletions are carried out by this call, so a reference from an earlier lookup may be
    // dead after it.
    const QList<QWidget*> found = m_window.findChildren<QWidget*>(name);
    if (found.isEmpty())
        Impossible("no control is named " + name);
    return *found.first();
}

QWidget& Driver::Usable(const QString& name) const
{
    if (!IsEnabled(name))
        Impossible(name + " is disabled");
    return Named(name);
}

bool InModalDialog(const std::function<void()>& open, const std::function<void(const Driver&)>& act)
{
    // Remembered so that a nested call waits for the new dialog and does not take the outer one
    // for it.
    const QWidget* const before = QApplication::activeModalWidget();
    bool appeared = false;
    std::exception_ptr failure;

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // `act` may close and delete the dialog; the QPointer then becomes null.
        const QPointer dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == before)
            return;
        // Stopped before `act`, whose own event loops would otherwise fire the timer again.
        watch.stop();
        appeared = true;
        try {
            act(Driver(*dialog));
        } catch (...) {
            // An exception must not pass through Qt's event loop, so it is kept until `open` has
            // returned.
            failure = std::current_exception();
        }
        if (dialog && dialog->isVisible())
            dialog->QDialog::done(QDialog::Rejected);
    });
    // `open` blocks, so the timer fires from the dialog's own event loop.
    watch.start(0);

    open();
    if (failure)
        std::rethrow_exception(failure);
    return appeared;
}
