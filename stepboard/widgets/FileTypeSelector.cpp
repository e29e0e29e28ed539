#include "widgets/FileTypeSelector.h"

namespace Ui {
Form FileTypeSelectorUi()
{
    return RadioGroup{"File type",
                      Initially(0),
                      Radio("SourceRecord", "SPS source record", 309),
                      Radio("ReceiverRecord", "SPS receiver record", 302),
                      Radio("RelationRecord", "SPS relation record", 210),
                      Radio("UkooaRecord", "UKOOA P1/90", 320)}
        .Named("groupBox");
}
} // namespace Ui

FileTypeSelector::FileTypeSelector(QWidget* parent)
    : FormDialog({.Name = "FileTypeSelectorUi", .Title = "File type selection"}, Ui::FileTypeSelectorUi(),
                 parent)
{}
