// Everything that stops to ask the user: message boxes and choosers. The program installs the real
// ones and a test installs a script, so that code at any level can ask and every dialog can be tested.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

enum class Answer { Ok, Cancel, Yes, No, Save, Discard, Retry, Abort, Ignore, Help };

struct PromptBox
{
    enum class Kind { Plain, Information, Warning, Critical, Question };

    Kind Icon = Kind::Plain;
    QString Title;
    QString Text;
    QString InformativeText;
    std::vector<Answer> Buttons = {Answer::Ok};
    std::optional<Answer> Default;
};

struct FileRequest
{
    QString Caption;
    QString Start; ///< The folder, or the file, that the chooser opens on.
    QString Filter;
    bool ConfirmsOverwrite = true; ///< Whether a chooser for saving asks before it gives an existing file.
};

/// The project folders that files can be copied into.
enum class CopyTarget { Survey = 0, Seismic = 1 };

/// Used as it is, this class is a user who is not there: boxes are declined and choosers cancelled.
/// `parent` is the asking window, or null.
class Prompts
{
public:
    virtual ~Prompts() = default;

    virtual Answer Show(QObject* parent, const PromptBox& box);

    /// A cancelled chooser gives nothing.
    virtual QString ChooseFileToOpen(QObject* parent, const FileRequest& request);
    virtual QStringList ChooseFilesToOpen(QObject* parent, const FileRequest& request);
    virtual QString ChooseFileToSave(QObject* parent, const FileRequest& request);
    virtual QString ChooseFolder(QObject* parent, const FileRequest& request);
    virtual std::optional<QColor> ChooseColor(QObject* parent, const QColor& initial);

    /// Lets the user copy files into `folder`, and returns when that is done.
    virtual void OfferFileCopy(const QString& folder, CopyTarget target);

    /// Shows or removes the wait cursor. May be called from any thread; see BusyCursor.
    virtual void SetBusy(bool busy);

    void Information(QObject* parent, const QString& title, const QString& text);
    void Warning(QObject* parent, const QString& title, const QString& text);
    void Critical(QObject* parent, const QString& title, const QString& text);
    Answer Question(QObject* parent, const QString& title, const QString& text,
                    std::vector<Answer> buttons = {Answer::Yes, Answer::No});
};

/// The prompts in force.
Prompts& Prompt();

/// Puts prompts in force for its lifetime.
class PromptsInForce
{
public:
    explicit PromptsInForce(Prompts& prompts);
    ~PromptsInForce();
    Q_DISABLE_COPY_MOVE(PromptsInForce)

private:
    Prompts* m_previous;
};

/// Shows the wait cursor for its lifetime, if it lives in the GUI thread.
class BusyCursor
{
public:
    BusyCursor() { Prompt().SetBusy(true); }
    ~BusyCursor() { Prompt().SetBusy(false); }
    Q_DISABLE_COPY_MOVE(BusyCursor)
};
