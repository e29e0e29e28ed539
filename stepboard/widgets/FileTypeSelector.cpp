/*
 * The radio buttons carry the codes of FileTypeSelector::Type as their values, so FileType() gets
 * the chosen code straight from the group, which it finds by the name "groupBox".
 */
#include "widgets/FileTypeSelector.h"

namespace Ui {
Form FileTypeSelectorUi()
{
    // None of the four codes is 0, so the initial 0 matches no button.
    return RadioGroup{"File type",
                      Initially(0),
                      Radio("SourceRecord", "SPS source record", FileTypeSelector::SourceRecords),
                      Radio("ReceiverRecord", "SPS receiver record", FileTypeSelector::ReceiverRecords),
                      Radio("RelationRecord", "SPS relation record", FileTypeSelector::RelationRecords),
                      Radio("UkooaRecord", "UKOOA P1/90", FileTypeSelector::UkooaRecords)}
        .Named("groupBox");
}
} // namespace Ui

FileTypeSelector::FileTypeSelector(QWidget* parent)
    : FormDialog({.Name = "FileTypeSelectorUi", .Title = "File type selection"}, Ui::FileTypeSelectorUi(),
                 parent)
{}
