// A user who gives prepared answers, in force while the object lives. When the answers have run out,
// boxes are declined and choosers cancelled.
#pragma once

#include "base/Prompts.h"
#include "support/core/Printers.h"

#include <QList>

class ScriptedPrompts : public Prompts
{
public:
    QList<Answer> Answers; ///< For boxes that have more than one button.
    QStringList Paths;     ///< For choosers. One that takes several files takes them all.
    QList<QColor> Colors;

    std::vector<PromptBox> Shown;
    std::vector<FileRequest> Requests;
    std::vector<std::pair<QString, CopyTarget>> CopyOffers;

    /// For HasSubstr: the texts of all boxes so far.
    std::string ShownText() const
    {
        QStringList texts;
        for (const PromptBox& box : Shown)
            texts << box.Title << box.Text << box.InformativeText;
        return texts.join('\n').toStdString();
    }

    Answer Show(QObject* parent, const PromptBox& box) override
    {
        Shown.push_back(box);
        return box.Buttons.size() > 1 && !Answers.isEmpty() ? Answers.takeFirst()
                                                            : Prompts::Show(parent, box);
    }

    QString ChooseFileToOpen(QObject*, const FileRequest& request) override { return NextPath(request); }
    QString ChooseFileToSave(QObject*, const FileRequest& request) override { return NextPath(request); }
    QString ChooseFolder(QObject*, const FileRequest& request) override { return NextPath(request); }

    QStringList ChooseFilesToOpen(QObject*, const FileRequest& request) override
    {
        Requests.push_back(request);
        return std::exchange(Paths, {});
    }

    std::optional<QColor> ChooseColor(QObject*, const QColor&) override
    {
        return Colors.isEmpty() ? std::nullopt : std::optional(Colors.takeFirst());
    }

    void OfferFileCopy(const QString& folder, CopyTarget target) override
    {
        CopyOffers.emplace_back(folder, target);
    }

private:
    QString NextPath(const FileRequest& request)
    {
        Requests.push_back(request);
        return Paths.isEmpty() ? QString() : Paths.takeFirst();
    }

    PromptsInForce m_inForce{*this};
};
