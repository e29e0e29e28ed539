// What the dialogs of the Seismic File and SEG-Y import steps share. Both keep the step's file open while
// they run, offer as sort keys the header keys that its index holds, and show the dataset's figures and
// the ranges of its header values. They edit the step in place: most choices change it at once, Ok
// writes the order and its limits, and Cancel puts back only the file name.
#pragma once

#include "steps/kit/StepDialog.h"
#include "steps/seismicfile/SbSeismicFile.h"

#include <map>
#include <span>

/// One row of the trace header ranges: a label and the two fields "<Field>_Min" and "<Field>_Max".
struct HeaderRangeRow
{
    enum class Shown { Whole, General, Fixed, Never };

    const char* LabelName;
    const char* Text;
    const char* Field;
    TraceHeaderKey Key;
    Shown As;
};

/// One of the check boxes that say which header keys the index keeps.
struct IndexBox
{
    /// What a change of the box does: nothing, change the key map, or that and refill the key lists.
    enum class Handler { None, KeyOnly, Refills };

    const char* Name;
    const char* Text;
    TraceHeaderKey Key;
    Handler Does;
    /// Whether FillKeyLists sets the box from the key map. Boxes without a handler may still be set.
    bool Shown = true;
};

namespace Ui {

/// The six figures of the dataset in "DatasetPropertiesGroup", beside `dimension`.
Form DatasetProperties(const Form& dimension);
/// Fills those figures from `data`, or empties them without one. The record counts need an index.
void ShowDatasetFigures(Controls& controls, const SegyData* data, bool indexed);
/// The presets (if any), the four sort levels, the record rule and the supergather option.
Form SortAndSelection(SbSeismicFile& step, const Form& presets);
Form IndexBoxes(std::span<const IndexBox> boxes);
Form HeaderRangeRows(std::span<const HeaderRangeRow> rows);
/// The hidden side page "IndexingPage": the group "IndexingGroup" of `boxes`, the boxes as laid out.
Form IndexingPage(Words title, const Form& boxes);
/// The hidden side page "HeaderRangePage": the rows scroll beneath the column titles `titles`.
Form HeaderRangePage(Words titles, std::span<const HeaderRangeRow> rows);

} // namespace Ui

class DatasetDialog : public StepDialog
{
public:
    // The handlers that the shared parts of the forms call.
    virtual void OnKeyChanged(int level) = 0;
    virtual void OnLimitToggled(int level) = 0;
    virtual void OnRecordRuleChanged() = 0;
    virtual void OnResetSort() = 0;
    virtual void OnIndexBoxToggled(const IndexBox& box) = 0;

    /// Cancel, and closing the window: the step's file name as it was.
    void reject() override;

protected:
    DatasetDialog(SbSeismicFile& step, const Ui::Form& form, QString savedFileName);

    /// A level's field that the user cannot edit shows what the file or the level's rule gives; Ok keeps the
    /// step's own value there.
    bool CheckValues() override;

    SegyData* Dataset() const { return m_step.Dataset(); }
    bool HasIndex() const { return m_step.IndexExists(); }
    static QString LevelName(int level) { return SortLevelNames[level]; }
    static QString Field(int level, const char* what) { return LevelName(level) + what; }

    /// Empties KeyNames but for "None".
    void ClearKeyNames();
    void AddKeyName(TraceHeaderKey key);
    /// The code of a key list's current entry; 0 for "None" or no entry.
    TraceHeaderKey ListedKey(int level) const;
    /// A key that KeyNames lacks is shown as "None".
    void SelectKey(int level, TraceHeaderKey key);
    /// With a dataset, every name of KeyNames; without one, "None" alone.
    void RefillKeyLists();
    /// The record rule that RecordCreation shows; Undefined when it shows none.
    RecordFlag ShownRecordRule() const;

    /// Sets the boxes from the key map, and names the sortable keys that it holds. A box that changes runs
    /// its handler, while Filling is set.
    void ShowKeyMap(std::span<const IndexBox> boxes, std::span<const TraceHeaderKey> sortable);
    /// What a box's handler does first: the map follows the box.
    void ApplyIndexBox(const IndexBox& box);

    /// The groups, the limits and the index buttons, enabled as far as the dataset and its index allow,
    /// and the index button named for what it will do.
    void EnableByIndex();
    /// What a key list's handler does: the level shows and takes the listed key, and the sort is the
    /// user's from then on, unless the dialog is refreshing.
    void TakeListedKey(int level);

    void UpdateGroupFields();
    /// What a key list's handler shows of its level: the step's limits, the data's range, or nothing.
    void ShowLevelOfKey(int level);
    /// What a limit box's handler does: the range starts again from the data, or from the step.
    void RestartLimit(int level);
    void EmptyLevelFields(int level);
    /// Minimum and maximum, and "1" for interval and group.
    void ShowRange(int level, double minimum, double maximum);
    void ShowStepLevel(int level);
    /// The open dataset's range of a key.
    HeaderRange RangeOf(TraceHeaderKey key) const;
    void FillHeaderRanges(std::span<const HeaderRangeRow> rows);
    void ShowFigures();

    /// After a panel was shown or hidden: the window as wide as what it shows.
    void FitWindow();
    /// Asks before an index is replaced.
    bool AgreesToRebuild();
    /// Makes a chosen file the step's. A file with an index is read through it; one without is closed,
    /// with a warning when it exists, as one that can only be written. False when the index does not read.
    bool TakeChosenFile(const QString& path);
    enum class Rebuilt { Declined, Failed, Done };
    /// Asks, then indexes the dataset afresh in the order that the lists show. A dataset without an
    /// index keeps the dimension that the step gives it.
    Rebuilt RebuildIndex();
    /// The sort keys and the record rule that the lists show, written to the step.
    void StoreListedOrder();

    SbSeismicFile& m_step;
    const QString m_savedFileName;
    bool m_refreshing = false;
    bool m_filling = false;
    bool m_listsDetached = false; ///< The key lists and the record rule are changed in code; no handler runs.
    std::map<int, QString> m_keyNames;
};
