// Lets the user pick one of the colour scale files of a folder, and previews the one last clicked.
#pragma once

#include "widgets/form/FormDialog.h"

class ColorScaleViewer : public FormDialog
{
public:
    explicit ColorScaleViewer(const QString& folder, QWidget* parent = nullptr);

    /// Runs a viewer. Gives the path that was selected, or nothing.
    static QString Choose(const QString& folder, QWidget* parent);

    /// The path of the entry last clicked; empty before any click.
    const QString& GetFileName() const { return m_fileName; }

private:
    void on_listWidget_clicked(const QModelIndex& index);
    void PaintPreview();

    QString m_folder;
    QString m_fileName;
};
