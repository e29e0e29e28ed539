// Lets the user gather files from anywhere and copy them into one folder of a project. A file of the
// same name there is replaced only by a whole copy, and files that could not be copied are named.
#pragma once

#include "base/Prompts.h"
#include "widgets/form/FormDialog.h"

class QFileSystemModel;

class FileCopyDialog : public FormDialog
{
public:
    FileCopyDialog(const QString& targetFolder, CopyTarget target, QWidget* parent = nullptr);

    void on_AddToProject_clicked();
    void on_Delete_clicked();
    void on_Copy_clicked();

private:
    void SetUpTree();
    void on_DirectoryView_clicked(const QModelIndex& index);
    void ListFiles(const QString& folder);
    void Warn(const QString& title, const QString& text);

    QString m_targetFolder;
    QString m_sourceFolder; ///< The one whose files are listed.
    QFileSystemModel* m_folders;
};
