/*
 * Puts questions to the user through Qt's modal dialogs. The public methods check the thread
 * first, because Qt widgets may be used only in the GUI thread; elsewhere Show falls back to the
 * base class, the choosers return nothing, and the other two do nothing. The maps translate
 * between the Prompts types and those of QMessageBox.
 */
#include "widgets/DesktopPrompts.h"

#include "widgets/FileCopyDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>

#include <map>

namespace {

// Read in both directions: to add the buttons, and to turn the pressed one back into an Answer. An
// Answer without an entry makes at() throw.
const std::map<Answer, QMessageBox::StandardButton> Buttons = {
    {Answer::Ok, QMessageBox::Ok},         {Answer::Cancel, QMessageBox::Cancel},
    {Answer::Yes, QMessageBox::Yes},       {Answer::No, QMessageBox::No},
    {Answer::Save, QMessageBox::Save},     {Answer::Discard, QMessageBox::Discard},
    {Answer::Retry, QMessageBox::Retry},   {Answer::Abort, QMessageBox::Abort},
    {Answer::Ignore, QMessageBox::Ignore}, {Answer::Help, QMessageBox::Help},
};

const std::map<PromptBox::Kind, QMessageBox::Icon> Icons = {
    {PromptBox::Kind::Plain, QMessageBox::NoIcon},
    {PromptBox::Kind::Information, QMessageBox::Information},
    {PromptBox::Kind::Warning, QMessageBox::Warning},
    {PromptBox::Kind::Critical, QMessageBox::Critical},
    {PromptBox::Kind::Question, QMessageBox::Question},
};

bool InGuiThread() { return QThread::currentThread() == qApp->thread(); }

// A null parent, or one that is no widget, gives a dialog without a parent.
QWidget* Window(QObject* parent) { return qobject_cast<QWidget*>(parent); }

} // namespace

Answer DesktopPrompts::Show(QObject* parent, const PromptBox& box)
{
    if (!InGuiThread())
        return Prompts::Show(parent, box);

    QMessageBox dialog(Icons.at(box.Icon), box.Title, box.Text, QMessageBox::NoButton, Window(parent));
    dialog.setInformativeText(box.InformativeText);
    for (const Answer answer : box.Buttons)
        dialog.addButton(Buttons.at(answer));
    // The default takes effect only if it is among the buttons added above.
    if (box.Default)
        dialog.setDefaultButton(Buttons.at(*box.Default));

    const int pressed = dialog.exec();
    for (const auto& [answer, button] : Buttons) {
        if (button == pressed)
            return answer;
    }
    // Reached when the result matches no entry in the map.
    return Prompts::Show(parent, box);
}

QString DesktopPrompts::ChooseFileToOpen(QObject* parent, const FileRequest& request)
{
    if (!InGuiThread())
        return {};
    // Cancelling also gives an empty string, so a caller cannot tell it from a call in another
    // thread.
    return QFileDialog::getOpenFileName(Window(parent), request.Caption, request.Start, request.Filter);
}

QStringList DesktopPrompts::ChooseFilesToOpen(QObject* parent, const FileRequest& request)
{
    if (!InGuiThread())
        return {};
    return QFileDialog::getOpenFileNames(Window(parent), request.Caption, request.Start, request.Filter);
}

QString DesktopPrompts::ChooseFileToSave(QObject* parent, const FileRequest& request)
{
    if (!InGuiThread())
        return {};
    // Qt's flag switches the question off, hence the negation.
    const auto options =
        QFileDialog::Options().setFlag(QFileDialog::DontConfirmOverwrite, !request.ConfirmsOverwrite);
    return QFileDialog::getSaveFileName(Window(parent), request.Caption, request.Start, request.Filter,
                                        nullptr, options);
}

QString DesktopPrompts::ChooseFolder(QObject* parent, const FileRequest& request)
{
    if (!InGuiThread())
        return {};
    return QFileDialog::getExistingDirectory(Window(parent), request.Caption, request.Start);
}

std::optional<QColor> DesktopPrompts::ChooseColor(QObject* parent, const QColor& initial)
{
    // An invalid colour stands for both a cancelled dialog and a call from another thread.
    const QColor color = InGuiThread() ? QColorDialog::getColor(initial, Window(parent)) : QColor();
    return color.isValid() ? std::optional(color) : std::nullopt;
}

void DesktopPrompts::OfferFileCopy(const QString& folder, CopyTarget target)
{
    if (InGuiThread())
        FileCopyDialog(folder, target).exec();
}

void DesktopPrompts::SetBusy(bool busy)
{
    if (!InGuiThread())
        return;
    // Qt keeps override cursors on a stack, so each SetBusy(true) needs its own SetBusy(false):
    // after two calls with true and one with false, the wait cursor still shows.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
