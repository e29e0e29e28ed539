// The dialog in which a colour scale file is made: a colour is chosen on the wheel or in the red, green
// and blue boxes, and a click on the bar places it on the scale.
#pragma once

#include "project/ColorPick.h"
#include "widgets/form/FormDialog.h"

#include <vector>

class ColorBar;

class ColorScaleEditor : public FormDialog
{
public:
    /// Open and Save start in `folder`.
    ColorScaleEditor(QWidget* parent, const QString& folder, std::vector<ColorPick> picks = {});

    void SetCurrentColor(const QColor& color);

    void onOpen();
    /// False when there is nothing to save, the chooser was cancelled or the file could not be written.
    bool onSave();
    void onSaveAndApply();
    void onDelete();
    void onClearAll();

private:
    /// `setLevel` puts the value of the box into the current colour.
    void ConnectLevelBox(const char* name, void (QColor::*setLevel)(int));
    /// Undefined while the field is empty.
    float FieldValue(const char* name) const;
    bool WriteScale(const QString& path, const std::vector<ColorPick>& picks);

    QString m_folder;
    QColor m_currentColor = Qt::white;
    ColorBar* m_bar;
};
