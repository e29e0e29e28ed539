// Asks what kind of records some geometry files hold.
#pragma once

#include "widgets/form/FormDialog.h"

class FileTypeSelector : public FormDialog
{
public:
    enum Type { SourceRecords = 309, ReceiverRecords = 302, RelationRecords = 210, UkooaRecords = 320 };

    explicit FileTypeSelector(QWidget* parent = nullptr);

    /// The type code of the card step that reads such files; 0 when nothing was chosen.
    int FileType() const { return Value<int>("groupBox"); }
};
