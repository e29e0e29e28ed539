// The real message boxes and choosers, which a program with a GUI puts in force.
#pragma once

#include "base/Prompts.h"

/// Only the GUI thread can ask. Any other gets the answers of a user who is not there, so a job never
/// hangs on a box.
class DesktopPrompts : public Prompts
{
public:
    Answer Show(QObject* parent, const PromptBox& box) override;

    QString ChooseFileToOpen(QObject* parent, const FileRequest& request) override;
    QStringList ChooseFilesToOpen(QObject* parent, const FileRequest& request) override;
    QString ChooseFileToSave(QObject* parent, const FileRequest& request) override;
    QString ChooseFolder(QObject* parent, const FileRequest& request) override;
    std::optional<QColor> ChooseColor(QObject* parent, const QColor& initial) override;

    void OfferFileCopy(const QString& folder, CopyTarget target) override;
    void SetBusy(bool busy) override;
};
