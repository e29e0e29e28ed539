/*
 * Answers as an absent user would until other prompts are installed. Information, Warning,
 * Critical and Question build a box and pass it to the virtual Show, so a subclass that overrides
 * Show receives them too. Prompt() picks the installed object or the unattended one, and
 * PromptsInForce swaps the pointer.
 */
#include "base/Prompts.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<Prompts*> installed = nullptr;

} // namespace

Answer Prompts::Show(QObject*, const PromptBox& box)
{
    // The order ranks the answers, not the box: Yes and No give No, while Save, No and Cancel give
    // Cancel.
    for (const Answer harmless : {Answer::Cancel, Answer::No, Answer::Abort}) {
        if (std::ranges::count(box.Buttons, harmless) > 0)
            return harmless;
    }
    return Answer::Ok;
}

QString Prompts::ChooseFileToOpen(QObject*, const FileRequest&) { return {}; }
QStringList Prompts::ChooseFilesToOpen(QObject*, const FileRequest&) { return {}; }
QString Prompts::ChooseFileToSave(QObject*, const FileRequest&) { return {}; }
QString Prompts::ChooseFolder(QObject*, const FileRequest&) { return {}; }
std::optional<QColor> Prompts::ChooseColor(QObject*, const QColor&) { return {}; }
void Prompts::OfferFileCopy(const QString&, CopyTarget) {}
void Prompts::SetBusy(bool) {}

void Prompts::Information(QObject* parent, const QString& title, const QString& text)
{
    Show(parent, {.Icon = PromptBox::Kind::Information, .Title = title, .Text = text});
}

void Prompts::Warning(QObject* parent, const QString& title, const QString& text)
{
    Show(parent, {.Icon = PromptBox::Kind::Warning, .Title = title, .Text = text});
}

void Prompts::Critical(QObject* parent, const QString& title, const QString& text)
{
    Show(parent, {.Icon = PromptBox::Kind::Critical, .Title = title, .Text = text});
}

Answer Prompts::Question(QObject* parent, const QString& title, const QString& text,
                         std::vector<Answer> buttons)
{
    return Show(
        parent,
        {.Icon = PromptBox::Kind::Question, .Title = title, .Text = text, .Buttons = std::move(buttons)});
}

Prompts& Prompt()
{
    static Prompts unattended;
    Prompts* const prompts = installed;
    return prompts ? *prompts : unattended;
}

// The guard keeps only pointers, so prompts must outlive it, and nested guards must end in reverse
// order to restore the right ones.
PromptsInForce::PromptsInForce(Prompts& prompts) : m_previous(installed.exchange(&prompts)) {}

PromptsInForce::~PromptsInForce() { installed = m_previous; }
