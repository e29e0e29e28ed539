// Asks where and how a plot is to be saved as an image. It only collects the choices.
#pragma once

#include "widgets/form/FormDialog.h"

class ImageDialog : public FormDialog
{
public:
    /// The file chooser starts in `directory`.
    explicit ImageDialog(const QString& directory, QWidget* parent = nullptr);

    /// Empty when none was chosen.
    QString FileName() const { return TextOf("FileName"); }
    /// "BMP", "JPEG", "TIFF" or "PNG".
    QString ImageFormat() const { return TextOf("Format"); }
    /// 1 to 100; for PNG 0.01 to 1.
    float Quality() const;

    void on_FileBrowse_clicked();

private:
    QString m_directory;
};
