// The parts that the settings dialogs of the display steps share, and the dialog that stores what the
// form cannot: the range fields, the tab name, the map file notice and the scale type's expansion.
#pragma once

#include "steps/display/SbDisplayStep.h"
#include "steps/kit/StepDialog.h"

#include <QIcon>
#include <QSize>

class QDialog;

namespace DisplayPanels {

/// Shown in place of a map file whose folder does not exist; Ok then keeps the stored name.
inline constexpr const char* UnmountedNotice =
    "Directory containing output file is not mounted! Reassign output file";

/// The colour wheel of the button that creates a colour scale.
QIcon ColorWheelIcon();
/// The tips of a map's colour scale and display tab.
inline constexpr const char* SelectScaleTip = "Select color scale bar to be used in the attribute display.";
inline constexpr const char* AddTabTip =
    "Check to display the map into the tab with unique name. If unchecked "
    "the map will be displayed in a new tab.";
inline constexpr const char* TabNameTip = "Define the unique tab name to plot the map.";

/// A read-only field of the colour scale's file name and "Select", which opens the colour-scale viewer
/// and writes the choice into the step at once; with `wheel`, the button that creates a colour scale.
Ui::Form ColorScale(SbDisplayStep& step, bool wheel = true, Ui::Words selectTip = {});
/// "Add display to a tab " and its name.
Ui::Form DisplayTab(SbDisplayStep& step, Ui::Words addTip = {}, Ui::Words nameTip = {});
/// The map file's field and its chooser, which writes into the step at once.
Ui::Form MapFile(SbDisplayStep& step);
/// The range of one axis: typed in, or taken from SPS files through the file-type selector and the SPS
/// range dialog. `axis` is "Horizontal" or "Vertical".
Ui::Form AxisRange(SbDisplayStep& step, const QString& axis, bool& manually, bool& fromFile,
                   const QString& minimumLabel, const QString& maximumLabel);
/// The four ways to scale the map, with the pixel sizes.
Ui::Form ScaleType(SbDisplayStep& step, int choices = 4);
/// OK, Help and Cancel, in that order; with `tips`, OK and Cancel say what they do.
Ui::Form OkHelpCancel(bool tips = false);

/// A window's object name, sizes and faces.
struct Look
{
    const char* Name;
    QSize Initial;
    QSize Least;
    QSize Most;
    /// The controls in the small dialog face; otherwise they keep the window's.
    bool SmallControls = true;
};
/// Gives the window its sizes and Helvetica, and the controls on it their face.
void Shape(QDialog& dialog, const Look& look);

/// A header-key combo box whose index is the key code.
Ui::Form HeaderCombo(const char* name, const char* label, int& key, const SbDisplayStep& step);

} // namespace DisplayPanels

/// A map uses its background image once it is switched on, loaded and placed. Ok alone clears the use only
/// where the user changed the image or its switch, so that a flow keeps an image that cannot be read here.
class BackgroundImageUse
{
public:
    BackgroundImageUse(const DisplaySettings& map, bool loaded, bool configured)
        : m_shown{map.LoadBackgroundImage, loaded, configured, map.ImageFileName}
    {}

    void Store(DisplaySettings& map, bool loaded, bool configured) const
    {
        const bool ready = map.LoadBackgroundImage && loaded && configured;
        if (ready || Shown{map.LoadBackgroundImage, loaded, configured, map.ImageFileName} != m_shown)
            map.UseBackgroundImage = ready;
    }

private:
    struct Shown
    {
        bool Load, Loaded, Configured;
        QString FileName;
        bool operator==(const Shown&) const = default;
    };
    const Shown m_shown;
};

class DisplayStepDialog : public StepDialog
{
public:
    /// Which of the shared parts with fields of their own the form has.
    struct Parts
    {
        bool MapFile = false;
        bool Ranges = false;
        /// An emptied range field stores 0, as a flow reads an empty number, not the unset value.
        bool EmptyRangeIsZero = false;
    };

    DisplayStepDialog(SbDisplayStep& step, const Ui::Form& form, Parts parts);

protected:
    void AfterStoring() override;

    SbDisplayStep& m_step;
    const Parts m_parts;

private:
    /// The range fields as they were shown: one that the user left keeps its exact value.
    QStringList m_shownRanges;
    const int m_scaleTypeShown;
};
