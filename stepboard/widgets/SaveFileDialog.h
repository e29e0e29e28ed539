// Asks what to do with the unsaved changes to a file. Rejected means cancel.
#pragma once

#include "widgets/form/FormDialog.h"

class SaveFileDialog : public FormDialog
{
public:
    enum class Way { Save = 0, SaveAs = 1 };

    explicit SaveFileDialog(const QString& fileName, QWidget* parent = nullptr);

    Way Choice = Way::Save;

    void onSave();
    void onSaveAs();
};
