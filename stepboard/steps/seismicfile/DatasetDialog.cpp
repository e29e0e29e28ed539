/*
 * Supplies the common parts of the dialogs for SEG-Y datasets and keeps them in agreement with an
 * SbSeismicFile and its index. The Ui functions lay out forms and name their widgets; the dialog's
 * methods find the widgets again by those names, so a name must change in both places at once.
 * Indexed keys pass through m_keyNames into the key lists, and the key chosen in a list decides
 * what limits its level shows. Handlers can run because code changed a widget, so flags such as
 * m_listsDetached and m_refreshing tell those changes from the user's.
 */
#include "steps/seismicfile/DatasetDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <cmath>

namespace {

using enum TraceHeaderKey;

// Pairs a key with its label. AddKeyName searches the table, so a key without an entry here cannot
// appear in the sort lists, even when the index holds it.
struct KeyName
{
    TraceHeaderKey Key;
    const char* Name;
};

// How the key lists name the keys that they can offer.
constexpr KeyName SortKeyNames[] = {
    {None, "None"},
    {FieldFile, "Field file"},
    {Channel, "Channel"},
    {Cmp, "CMP"},
    {CmpLine, "CMP line"},
    {CmpLocation, "CMP location"},
    {SourceLine, "Source line"},
    {SourceLocation, "Source location"},
    {ReceiverLine, "Receiver line"},
    {ReceiverLocation, "Receiver location"},
    {Offset, "Offset"},
    {Azimuth, "Azimuth"},
    {TraceNumber, "Trace index"},
    {TraceType, "Trace type"},
    {SourceComponent, "Source comp"},
    {ReceiverComponent, "Receiver comp"},
    {Attribute, "Attribute"},
    {StackPanel, "Const. Stack Panel"},
    {SliceNumber, "Slice Number"},
    {UserDefined1, "User Defined 1"},
    {UserDefined2, "User Defined 2"},
    {UserDefined3, "User Defined 3"},
    {UserDefined4, "User Defined 4"},
    {UserDefined5, "User Defined 5"},
    {UserDefined6, "User Defined 6"},
    {UserDefined7, "User Defined 7"},
    {UserDefined8, "User Defined 8"},
    {UserDefined9, "User Defined 9"},
    {UserDefined10, "User Defined 10"},
    {UserDefined11, "User Defined 11"},
    {UserDefined12, "User Defined 12"},
    {VspComponent, "VSP comp"},
    {AvaComponent, "AVA comp"},
    {GatherIndex, "Gather index"},
};

// The cast is to a reference, so it throws std::bad_cast if the controls are not a DatasetDialog.
// Forms whose handlers come through here can therefore be used in such dialogs only.
DatasetDialog& Dialog(Ui::Controls& controls) { return dynamic_cast<DatasetDialog&>(controls); }

// Turns one end of a header range into text. An infinite or NaN value gives an empty string, which
// also keeps it out of the integer conversion below, where it would be undefined.
QString ShownValue(double value, HeaderRangeRow::Shown as)
{
    using enum HeaderRangeRow::Shown;
    if (!std::isfinite(value))
        return {};
    switch (as) {
    // Cuts toward zero and does not round: 12.9 shows as 12 and -3.7 as -3.
    case Whole: return QString::number(static_cast<qint64>(std::trunc(value)));
    // Six significant digits, so 1234567 shows as 1.23457e+06.
    case General: return QString::number(value, 'g', 6);
    case Fixed: return QString::number(value, 'f', 2);
    // Leaves the switch for the empty string at the end.
    case Never: break;
    }
    return {};
}

} // namespace

namespace Ui {

// The figures start empty and are read-only; ShowDatasetFigures fills them by the names given
// here. The caller's dimension form is placed beside them.
Form DatasetProperties(const Form& dimension)
{
    const auto figure = [](Words name, Words label) {
        return Text(name, label, Initially(QString())).ReadOnly().Width(91);
    };
    return Group{"General dataset properties", Row{Grid{Row{figure("NumberOfRecords", "Number of records"),
                                                            figure("SamplesPerTrace", "Samples per trace")},
                                                        Row{figure("TracesPerRecord", "Traces per record"),
                                                            figure("SampleInterval", "Sample interval")},
                                                        Row{figure("NumberOfTraces", "Number of traces"),
                                                            figure("SampleFormat", "Sample format")}},
                                                   dimension}}
        .Named("DatasetPropertiesGroup");
}

// Shows what is known of the dataset, and blanks the figures when data is null. The number of
// records and the traces per record depend on how traces are gathered, so they stay blank until
// there is an index.
void ShowDatasetFigures(Controls& controls, const SegyData* data, bool indexed)
{
    const auto whole = [data](auto value) { return data ? QString::number(value) : QString(); };
    const bool counted = data && indexed;
    controls.SetText("NumberOfRecords", counted ? QString::number(data->NumberOfRecords()) : QString());
    controls.SetText("TracesPerRecord", counted ? QString::number(data->TracesPerRecord) : QString());
    controls.SetText("SampleInterval", data ? QString::number(data->SampleInterval, 'f', 4) : QString());
    // The argument is evaluated before the lambda runs, so the null test is needed here as well;
    // the 0 it yields is then shown as an empty string, not as a number.
    controls.SetText("SamplesPerTrace", whole(data ? data->SamplesPerTrace : 0));
    controls.SetText("NumberOfTraces", whole(data ? data->TotalTraces : 0));
    if (!data)
        controls.SetText("SampleFormat", {});
    else if (data->SampleFormatCode == SampleFormat::IeeeFloat)
        controls.SetText("SampleFormat", "IEEE Float");
    else if (data->SampleFormatCode == SampleFormat::IbmFloat)
        controls.SetText("SampleFormat", "IBM Float");
}

// Builds one row for each of the step's sort levels. The widget names are the level's name plus a
// suffix such as Key or Minimum, which is how the dialog's methods reach them. The key lists start
// empty and are filled by RefillKeyLists.
Form SortAndSelection(SbSeismicFile& step, const Form& presets)
{
    std::vector<Form> rows{Row{Gap(), Gap(), Heading("Range limit").Named("RangeLimitTitle"),
                               Heading("Min").Named("MinimumTitle"), Heading("Max").Named("MaximumTitle"),
                               Heading("Interval").Named("IntervalTitle"),
                               Heading("Group").Named("GroupTitle")}};
    for (int index = 0; SortLevel & level : step.Levels) {
        const QString name = SortLevelNames[index];
        // The index is captured by value, because the loop's counter moves on while the handler
        // has to keep its own level.
        const auto onKey = [index](Controls& controls) { Dialog(controls).OnKeyChanged(index); };
        const auto onLimit = [index](Controls& controls) { Dialog(controls).OnLimitToggled(index); };
        rows.push_back(
            Row{Combo(name + "Key", name + " sort key", Initially(0), Items()).Width(141).OnChange(onKey),
                Check("Limit" + name, "", level.Limited).OnChange(onLimit),
                Number(name + "Minimum", "", level.Minimum).Width(61),
                Number(name + "Maximum", "", level.Maximum).Width(61),
                Number(name + "Interval", "", level.Interval).Width(51),
                Number(name + "Group", "", level.GroupSize).Width(51)});
        ++index;
    }
    const auto onRule = [](Controls& controls) { Dialog(controls).OnRecordRuleChanged(); };
    const auto onReset = [](Controls& controls) { Dialog(controls).OnResetSort(); };
    // The order of the record rules is part of their meaning: ShownRecordRule casts the list's
    // index to RecordFlag, and UpdateGroupFields treats 0 to 3 as levels, 4 as each trace and 5 as
    // the last trace. A new entry in between would shift them.
    return Group{"Input sort and selection options",
                 Row{presets, Button("ResetSort", "Reset to internal order").OnClick(onReset), Stretch()},
                 Grid{Form(rows)},
                 Row{Combo("RecordCreation", "Create record at", Initially(0),
                           Items{"Change in primary", "Change in secondary", "Change in tertiary",
                                 "Change in quaternary", "Each trace", "Last trace"})
                         .Width(172)
                         .OnChange(onRule),
                     Stretch(), Label("Regather groups into supergathers").Named("SuperGatherTx"),
                     Check("SuperGather", "", step.CreateSupergathers)}}
        .Named("InputSelectionGroup");
}

// Makes a check box for each key that an index can hold. The boxes start off, and ShowKeyMap sets
// them from the step.
Form IndexBoxes(std::span<const IndexBox> boxes)
{
    std::vector<Form> checks;
    for (const IndexBox& box : boxes) {
        const Form check = Check(box.Name, box.Text, Initially(false));
        // Captures the element of the span by reference, so the array behind the span has to
        // outlive the form.
        const auto toggled = [&box](Controls& controls) { Dialog(controls).OnIndexBoxToggled(box); };
        checks.push_back(box.Does == IndexBox::Handler::None ? check : check.OnChange(toggled));
    }
    return Scroll{Form(checks)}.Named("IndexingScroll");
}

// Starts hidden; the dialog that uses the page has to show it.
Form IndexingPage(Words title, const Form& boxes)
{
    return Column{Group{title, boxes}.Named("IndexingGroup")}.Named("IndexingPage").Hidden();
}

Form HeaderRangePage(Words titles, std::span<const HeaderRangeRow> rows)
{
    return Column{Group{"Trace header ranges", Label(titles).Named("RangeTitle"),
                        Scroll{HeaderRangeRows(rows)}.Named("RangeScroll")}
                      .Named("RangeGroup")}
        .Named("HeaderRangePage")
        .Hidden();
}

// Each row has a label and two read-only fields, named by the row's Field with _Min and _Max
// added. FillHeaderRanges writes to the same names, and leaves the fields of a row marked Never
// empty.
Form HeaderRangeRows(std::span<const HeaderRangeRow> rows)
{
    std::vector<Form> cells;
    const auto field = [](const QString& name) {
        return Text(name, "", Initially(QString())).ReadOnly().Width(121);
    };
    for (const HeaderRangeRow& row : rows)
        cells.push_back(Row{Label(row.Text).Named(row.LabelName), field(row.Field + QString("_Min")),
                            field(row.Field + QString("_Max"))});
    return Grid{Form(cells)};
}

} // namespace Ui

// The base class gets the form first, so the FileName widget can be looked up here; the form must
// contain one. The saved name is what reject puts back.
DatasetDialog::DatasetDialog(SbSeismicFile& step, const Ui::Form& form, QString savedFileName)
    : StepDialog(step, form), m_step(step), m_savedFileName(std::move(savedFileName))
{
    ClearKeyNames();
    QWidget& fileName = Widget("FileName");
    QFont bold = fileName.font();
    bold.setBold(true);
    fileName.setFont(bold);
}

// TakeChosenFile writes a chosen path into the step at once, so cancelling has to restore the name
// that the dialog was given.
void DatasetDialog::reject()
{
    m_step.FileName = m_savedFileName;
    StepDialog::reject();
}

// None is put back straight away, as the lists need an entry to fall back on: RefillKeyLists reads
// it with at(0), which throws if it is absent.
void DatasetDialog::ClearKeyNames()
{
    m_keyNames.clear();
    AddKeyName(None);
}

// A key that SortKeyNames lacks is passed over silently. Adding the same key twice does no harm,
// since the second write puts the same name under the same code.
void DatasetDialog::AddKeyName(TraceHeaderKey key)
{
    const auto* const found = std::ranges::find(SortKeyNames, key, &KeyName::Key);
    if (found != std::end(SortKeyNames))
        m_keyNames[KeyCode(key)] = found->Name;
}

// An empty list has the index -1 and counts as None. The key comes from the item's data, not its
// position, because the positions depend on which keys are on offer.
TraceHeaderKey DatasetDialog::ListedKey(int level) const
{
    const auto& list = Widget<QComboBox>(Field(level, "Key"));
    return list.currentIndex() < 0 ? None : TraceHeaderKey{list.currentData().toInt()};
}

// A key that is not on offer selects code 0, the None entry. The list must have been filled
// before: in an empty one findData gives -1, and nothing is selected.
void DatasetDialog::SelectKey(int level, TraceHeaderKey key)
{
    auto& list = Widget<QComboBox>(Field(level, "Key"));
    const int code = m_keyNames.contains(KeyCode(key)) ? KeyCode(key) : 0;
    list.setCurrentIndex(list.findData(code));
}

// Offers the names in m_keyNames, or None alone without a dataset. Clearing loses the selection
// and the first item added becomes current, so the wanted key has to be selected again afterwards
// with SelectKey.
void DatasetDialog::RefillKeyLists()
{
    for (int level = 0; level < SortLevelCount; ++level) {
        auto& list = Widget<QComboBox>(Field(level, "Key"));
        list.clear();
        if (!Dataset()) {
            list.addItem(m_keyNames.at(0), 0);
            continue;
        }
        for (const auto& [code, name] : m_keyNames)
            list.addItem(name, code);
    }
}

// Relies on the list's entries standing in the order of the RecordFlag values; with nothing
// selected the rule is Undefined.
RecordFlag DatasetDialog::ShownRecordRule() const
{
    const int index = Widget<QComboBox>("RecordCreation").currentIndex();
    return index < 0 ? RecordFlag::Undefined : RecordFlag{index};
}

// Sets the index boxes from the step's keys and collects names for those sortable keys that are
// indexed. The lists themselves do not change until RefillKeyLists runs, so that call has to come
// after this one.
void DatasetDialog::ShowKeyMap(std::span<const IndexBox> boxes, std::span<const TraceHeaderKey> sortable)
{
    // Stays true while the boxes are set from code, and goes back to its earlier value on return.
    const QScopedValueRollback filling(m_filling, true);
    ClearKeyNames();
    for (const IndexBox& box : boxes) {
        if (box.Shown)
            SetValue(box.Name, m_step.IndexKeys.Contains(box.Key));
    }
    for (const TraceHeaderKey key : sortable) {
        if (m_step.IndexKeys.Contains(key))
            AddKeyName(key);
    }
}

// Changes the step's key map at once, but neither the names on offer nor the index on disk.
void DatasetDialog::ApplyIndexBox(const IndexBox& box)
{
    if (IsOn(box.Name))
        m_step.IndexKeys.AddKey(box.Key);
    else
        m_step.IndexKeys.RemoveKey(box.Key);
}

// Enables the controls in two stages: a dataset is enough for its properties and for building an
// index, while sorting, selection and the header views need the index too.
void DatasetDialog::EnableByIndex()
{
    const SegyData* const data = Dataset();
    const bool indexed = HasIndex();
    Widget("SegyIndexGroup").setEnabled(data);
    Widget("DatasetPropertiesGroup").setEnabled(data);
    Widget("InputSelectionGroup").setEnabled(data && indexed);
    if (data)
        SetText("RebuildIndex", indexed ? "Rebuild SEGY Index" : "Build SEGY Index");
    // A limit that cannot be used without an index is still the step's: the box keeps it, disabled.
    for (int level = 0; level < SortLevelCount; ++level) {
        // With an index and Limited set, the three limit fields open; if either is missing they
        // close. The Group field is left to UpdateGroupFields, as it also depends on the record
        // rule.
        const bool limited = indexed && m_step.Levels[level].Limited;
        SetValue("Limit" + LevelName(level), m_step.Levels[level].Limited);
        for (const char* what : {"Minimum", "Maximum", "Interval"})
            Widget(Field(level, what)).setEnabled(limited);
    }
    Widget("ViewTraceHeaders").setEnabled(indexed);
    Widget("TraceHeaderRanges").setEnabled(indexed);
}

// Carries a newly listed key into the step and shows the limits that go with it. While the lists
// are detached it does nothing, which also stops it from being entered again by changes made
// further down.
void DatasetDialog::TakeListedKey(int level)
{
    if (m_listsDetached)
        return;
    const QScopedValueRollback detached(m_listsDetached, true);
    // A refresh by the program is not a choice of the user, so it must not mark the sort order as
    // overridden.
    if (!m_refreshing)
        m_step.OverrideSort = true;
    ShowLevelOfKey(level);
    Widget("ResetSort").setEnabled(true);
    m_step.Levels[level].Key = ListedKey(level);
}

// The group sizes that count are those of the levels down to the one whose change starts a record.
void DatasetDialog::UpdateGroupFields()
{
    // With nothing selected this is -1, which the test below lets through for the first level
    // alone.
    const int rule = Widget<QComboBox>("RecordCreation").currentIndex();
    for (int level = 0; level < SortLevelCount; ++level) {
        // For "Change in tertiary", rule 2, levels 0, 1 and 2 pass and level 3 does not, since 2
        // >= 3 fails. For rules 4 and 5, each trace and last trace, no level passes.
        const bool reachesLevel = level == 0 ? rule != 4 && rule != 5 : rule >= level && rule <= 3;
        const bool enabled = HasIndex() && IsOn("Limit" + LevelName(level)) && reachesLevel;
        Widget(Field(level, "Group")).setEnabled(enabled);
        // A size that does not count is shown as 1, a group of one value, so that a former entry
        // does not seem to be in force.
        if (!enabled)
            SetValue(Field(level, "Group"), 1);
    }
}

// Chooses what a level's fields show. Without a key or an index they are blank; with the limit on
// they take the step's stored values; with it off they show the full range of the key in the
// dataset.
void DatasetDialog::ShowLevelOfKey(int level)
{
    const TraceHeaderKey key = ListedKey(level);
    const bool offered = key != None && HasIndex();
    if (!offered) {
        EmptyLevelFields(level);
    } else if (!Dataset()) {
        // The upper levels keep what they show.
        if (level == SortLevelCount - 1 || TextOf(Field(level, "Minimum")).isEmpty()) {
            SetText(Field(level, "Minimum"), "0.0");
            SetText(Field(level, "Maximum"), "0.0");
            SetText(Field(level, "Interval"), "1");
            SetText(Field(level, "Group"), "1");
        }
    } else if (IsOn("Limit" + LevelName(level))) {
        // Limits that the user has set are kept here, even when the key has just changed;
        // RestartLimit is what replaces them with the key's range.
        ShowStepLevel(level);
    } else {
        const HeaderRange range = RangeOf(key);
        ShowRange(level, range.Minimum, range.Maximum);
    }
    // Without a key or an index there is nothing to limit, so the box is disabled along with the
    // blank fields.
    Widget("Limit" + LevelName(level)).setEnabled(offered);
}

// Whether the box was turned on or off.
void DatasetDialog::RestartLimit(int level)
{
    const bool on = IsOn("Limit" + LevelName(level));
    for (const char* what : {"Minimum", "Maximum", "Interval"})
        Widget(Field(level, what)).setEnabled(on);
    // Comes before the test for None, so that the Group field follows the box even on a level
    // without a key.
    UpdateGroupFields();
    const TraceHeaderKey key = ListedKey(level);
    if (key == None)
        return;
    const SortLevel& values = m_step.Levels[level];
    // Without a dataset there is no range to look up, and the step's own minimum and maximum stand
    // in.
    const HeaderRange range = Dataset() ? RangeOf(key) : HeaderRange{values.Minimum, values.Maximum};
    // Also sets the interval and the group size back to 1, so turning the box either way starts
    // the limit afresh.
    ShowRange(level, range.Minimum, range.Maximum);
}

// Writes the step's stored value back into each disabled field, which may be blank or show a
// dataset's range instead. It refuses nothing: the result is true in every case.
bool DatasetDialog::CheckValues()
{
    for (int level = 0; level < SortLevelCount; ++level) {
        const SortLevel& values = m_step.Levels[level];
        const std::pair<const char*, double> fields[] = {{"Minimum", values.Minimum},
                                                         {"Maximum", values.Maximum},
                                                         {"Interval", values.Interval},
                                                         {"Group", values.GroupSize}};
        for (const auto& [what, stored] : fields) {
            const auto* const field = findChild<QLineEdit*>(Field(level, what));
            // isEnabledTo also sees a field as disabled when a group around it is, up to but not
            // including the dialog itself. A field that the form lacks gives a null pointer and is
            // skipped.
            if (field && !field->isEnabledTo(this))
                SetValue(Field(level, what), stored);
        }
    }
    return true;
}

// Blank text, not zero, because ShowLevelOfKey takes an empty Minimum as the sign that a level
// shows nothing yet.
void DatasetDialog::EmptyLevelFields(int level)
{
    for (const char* what : {"Minimum", "Maximum", "Interval", "Group"})
        SetText(Field(level, what), {});
}

// Meant for a whole range, so nothing is skipped or grouped: both the interval and the group size
// become 1. ShowStepLevel is the counterpart for stored values.
void DatasetDialog::ShowRange(int level, double minimum, double maximum)
{
    SetValue(Field(level, "Minimum"), minimum);
    SetValue(Field(level, "Maximum"), maximum);
    SetValue(Field(level, "Interval"), 1);
    SetValue(Field(level, "Group"), 1);
}

void DatasetDialog::ShowStepLevel(int level)
{
    const SortLevel& values = m_step.Levels[level];
    SetValue(Field(level, "Minimum"), values.Minimum);
    SetValue(Field(level, "Maximum"), values.Maximum);
    SetValue(Field(level, "Interval"), values.Interval);
    SetValue(Field(level, "Group"), values.GroupSize);
}

// As the dataset keeps them: a key held in single precision shows its rounded range.
HeaderRange DatasetDialog::RangeOf(TraceHeaderKey key) const
{
    // Without a dataset, or for None or an unknown key, the result is a default range; the test
    // also guards the lookups by key that follow.
    if (!Dataset() || key == None || !IsKnownKey(key))
        return {};
    HeaderRange range = Dataset()->Ranges[key].OrZero();
    // Single precision holds whole numbers exactly up to 16777216, so an end of 16777217 comes out
    // as 16777216, as the key itself would hold it.
    if (KeyInfo(key).Holds<float>())
        range = {static_cast<float>(range.Minimum), static_cast<float>(range.Maximum)};
    return range;
}

// Without a dataset the fields keep what they show. The rows must be those that HeaderRangeRows
// laid out, since the field names are formed from them again.
void DatasetDialog::FillHeaderRanges(std::span<const HeaderRangeRow> rows)
{
    if (!Dataset())
        return;
    for (const HeaderRangeRow& row : rows) {
        if (row.As == HeaderRangeRow::Shown::Never)
            continue;
        const HeaderRange range = RangeOf(row.Key);
        SetText(row.Field + QString("_Min"), ShownValue(range.Minimum, row.As));
        SetText(row.Field + QString("_Max"), ShownValue(range.Maximum, row.As));
    }
}

void DatasetDialog::ShowFigures() { Ui::ShowDatasetFigures(*this, Dataset(), HasIndex()); }

// Copies the keys and the record rule from the lists into the step. RebuildIndex calls it before
// building, so that the index follows the order on screen.
void DatasetDialog::StoreListedOrder()
{
    for (int level = 0; level < SortLevelCount; ++level)
        m_step.Levels[level].Key = ListedKey(level);
    m_step.RecordKey = ShownRecordRule();
}

// Makes the path the step's file and reads its headers if both the file and its index exist.
// Otherwise the dataset is closed, with a warning if the file is there without an index. False
// means that reading failed; a file without an index still counts as taken.
bool DatasetDialog::TakeChosenFile(const QString& path)
{
    // Set first, because the calls below ask the step about its current file.
    m_step.FileName = path;
    SetText("FileName", m_step.GetAbsoluteFileName());
    bool read = true;
    if (m_step.SegyFileExists() && m_step.IndexExists()) {
        read = m_step.ReadFile(IndexMode::HeaderOnly);
    } else {
        if (m_step.SegyFileExists())
            m_step.Console()->Warning(
                "index file does not exist for the selected dataset.\n\nThe selected file can only be used for "
                "output.",
                true);
        m_step.CloseFile();
    }
    // The order chosen by hand belonged to the file before, so it no longer overrides.
    m_step.OverrideSort = false;
    return read;
}

// Asks first if an index would be replaced, then builds from the listed order and reads the result
// back. Declined leaves the step untouched, whereas a failed build comes after the listed order
// has been stored.
DatasetDialog::Rebuilt DatasetDialog::RebuildIndex()
{
    if (HasIndex() && !AgreesToRebuild())
        return Rebuilt::Declined;
    if (!Dataset())
        return Rebuilt::Failed;
    StoreListedOrder();
    // A dataset that has an index keeps the dimension that the index gave it.
    if (!Dataset()->IsIndexed())
        Dataset()->Dimension = m_step.Dimension;
    // The headers are read only after a successful build, so that the step works from the new
    // index and not from the former one.
    if (!m_step.BuildIndexFile() || !m_step.ReadFile(IndexMode::HeaderOnly))
        return Rebuilt::Failed;
    m_step.OverrideSort = false;
    return Rebuilt::Done;
}

// Anything but Yes counts as a refusal, so the index on disk is kept unless the user plainly
// agrees.
bool DatasetDialog::AgreesToRebuild()
{
    const PromptBox question{
        .Icon = PromptBox::Kind::Warning,
        .Title = "Index File Warning",
        .Text =
            "Warning: rebuilding the index file will delete \nthe existing index file on disk, and a new index "
            "\nfile will be created using the currently selected \nindexing and sorting parameters. \n\nDo "
            "you want to continue?",
        .Buttons = {Answer::Yes, Answer::No}};
    return Prompt().Show(this, question) == Answer::Yes;
}

// Fits the window to the panels now visible, so it belongs after they have been shown or hidden.
// The pending layout requests of all objects are delivered first; otherwise adjustSize would work
// from sizes that still include the hidden parts.
void DatasetDialog::FitWindow()
{
    // The panels' layouts learn of what was hidden only from their posted requests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    adjustSize();
}
