// Takes the text that an export writes as its text header, typed or loaded from a file. The limits of a
// text header are the export's business.
#pragma once

#include "widgets/form/FormDialog.h"

class KajProject;

class EbcdicViewer : public FormDialog
{
public:
    explicit EbcdicViewer(const KajProject* project, QWidget* parent = nullptr);

    /// Plain text with line feeds. It is meant only if the dialog was accepted.
    QString GetTextHeader() const;

    void on_LoadText_clicked();

private:
    const KajProject* m_project;
};
