// The editor of the first-break and the VSP first-arrival picks: one record of the card at a time, as a sheet
// and as a plot, with lists that step through the records and a regrouping by other sort keys. The two
// differ only in the data of a PickEditorKind.
#include "steps/auxiliary/CardEditor.h"
#include "steps/auxiliary/CardSteps.h"
#include "tools/columns/ColumnAnalyzers.h"
#include "voklib/cards/AuxiliaryModel.h"
#include "widgets/Spreadsheet.h"
#include "widgets/plot/FirstBreakScene.h"
#include "widgets/plot/VspFirstArrivalScene.h"

#include <QComboBox>
#include <QGraphicsView>
#include <QSignalBlocker>

namespace {

// One entry of the sort key lists. Its position in PickEditorKind::SortKeys is also its index in
// the combo boxes, so the same list serves to show a key and to read it back.
struct SortKeyChoice
{
    const char* Text;
    TraceHeaderKey Key;
};

// Everything in which the two editors differ. The editor keeps a reference to its kind, so a kind
// must outlive every editor opened with it.
struct PickEditorKind
{
    const char* FormName;
    const char* Title;
    const char* FileGroupTitle;
    const char* TableTab;
    const char* ViewTab;
    // Index of the tab that is in front when the window opens: 0 for the table, 1 for the viewer.
    int FrontTab;
    QSize MinimumSize;
    QSize MaximumSize;
    std::vector<SortKeyChoice> SortKeys;
    /// Of the card's model.
    std::vector<int> ShownColumns;
    // A plain function pointer, filled from the MakeScene template below, lets the editor create
    // its scene without knowing the scene's class.
    std::unique_ptr<AuxiliaryScene> (*MakeScene)(VokConsole* console, const KajCardData& card,
                                                 const SeismicDisplaySettings& settings);
    /// Whether the file's columns can be defined here; without, Analyze does nothing.
    bool Analyzes;
    bool HasHelp;
};

template <class Scene>
std::unique_ptr<AuxiliaryScene> MakeScene(VokConsole* console, const KajCardData& card,
                                          const SeismicDisplaySettings& settings)
{
    return std::make_unique<Scene>(console, card, settings);
}

// Lists the columns in more, then the unbroken run from first to ReceiverDepth inclusive, then
// time and offset. The loop counts through the CardColumn values, so a column inserted into that
// run shows up in both editors.
std::vector<int> ColumnsFrom(int first, std::initializer_list<int> more)
{
    std::vector<int> columns(more);
    for (int column = first; column <= CardColumn::ReceiverDepth; ++column)
        columns.push_back(column);
    columns.insert(columns.end(), {CardColumn::Time, CardColumn::Offset});
    return columns;
}

// Equal minimum and maximum sizes fix this window at 888 by 690.
const PickEditorKind FirstBreakEditor{
    .FormName = "SbFirstBreakTimesUi",
    .Title = "First Arrival Times",
    .FileGroupTitle = "First arrival times file",
    .TableTab = "First break times",
    .ViewTab = "First break viewer",
    .FrontTab = 0,
    .MinimumSize = {888, 690},
    .MaximumSize = {888, 690},
    .SortKeys = {{"None", TraceHeaderKey::None},
                 {"Field File", TraceHeaderKey::FieldFile},
                 {"Source line", TraceHeaderKey::SourceLine},
                 {"Source location", TraceHeaderKey::SourceLocation},
                 {"Receiver line", TraceHeaderKey::ReceiverLine},
                 {"Receiver location", TraceHeaderKey::ReceiverLocation},
                 {"Midpoint line", TraceHeaderKey::CmpLine},
                 {"Midopint location", TraceHeaderKey::CmpLocation},
                 {"Offset", TraceHeaderKey::Offset},
                 {"Pick time (ms)", TraceHeaderKey::PickTime}},
    .ShownColumns = ColumnsFrom(CardColumn::SourceLine, {CardColumn::FieldFile}),
    .MakeScene = MakeScene<FirstBreakScene>,
    .Analyzes = true,
    .HasHelp = false,
};

// This window opens on the plot and can be resized between its two limits. The card's field file
// column is not shown, and neither field file nor midpoint keys are offered for sorting.
const PickEditorKind VspFirstArrivalEditor{
    .FormName = "SbVspFirstArrivalTimesUi",
    .Title = "VSP First Arrival Times",
    .FileGroupTitle = "First arrival time file",
    .TableTab = "VSP first arrival times",
    .ViewTab = "VSP first arrival viewer",
    .FrontTab = 1,
    .MinimumSize = {901, 688},
    .MaximumSize = {1200, 800},
    .SortKeys = {{"None", TraceHeaderKey::None},
                 {"Source line", TraceHeaderKey::SourceLine},
                 {"Source location", TraceHeaderKey::SourceLocation},
                 {"Receiver line", TraceHeaderKey::ReceiverLine},
                 {"Receiver location", TraceHeaderKey::ReceiverLocation},
                 {"Measured depth", TraceHeaderKey::VspMeasuredDepth},
                 {"Offset", TraceHeaderKey::Offset},
                 {"Pick time (ms)", TraceHeaderKey::PickTime}},
    .ShownColumns = ColumnsFrom(CardColumn::SourceLine, {}),
    .MakeScene = MakeScene<VspFirstArrivalScene>,
    .Analyzes = false,
    .HasHelp = true,
};

// The order must match the values of RecordFlag, because the index in this list is converted
// directly to a flag and back.
const QStringList RecordCreationNames = {"Change in primary",    "Change in secondary", "Change in tertiary",
                                         "Change in quaternary", "Each trace",          "Last trace"};

constexpr QSize ViewerSize{761, 517};

/// A sort key's list, and the row that steps through the functions by that key.
struct SortLevel
{
    // Object name of the combo box in which this level's sort key is chosen. All the names in this
    // struct except Label are used to find or name widgets, so they must be unique in the form.
    const char* Selection;
    const char* Label;
    const char* LabelName;
    const char* Previous;
    const char* List;
    const char* Next;
};

// Ordered from primary to quaternary. Code throughout the editor uses the index as the level, and
// FillSelectionLists pairs it with the same position in DataSortKeys::Keys().
constexpr std::array<SortLevel, 4> Levels = {{
    {"PrimarySelection", "Primary sort key", "RecordSelectionText_2", "PreviousPrimary", "ArbitraryPrimary",
     "NextPrimary"},
    {"SecondarySelection", "Seconday sort key", "RecordSelectionText_3", "PreviousSecondary",
     "ArbitrarySecondary", "NextSecondary"},
    {"TertiarySelection", "Tertiary sort key", "RecordSelectionText_4", "PreviousTertiary",
     "ArbitraryTertiary", "NextTertiary"},
    {"QuaternarySelection", "Quaternary sort key", "RecordSelectionText_5", "PreviousQuaternary",
     "ArbitraryQuaternary", "NextQuaternary"},
}};

} // namespace

// Shows one function of the card at a time. The card's CurrentFunction is the shared state: the
// lists, the arrows and the sort all end by changing it or the grouping, then refill the lists,
// the table and the plot in that order. FillFunctionLists comes first because it brings
// CurrentFunction into range for the other two. Only the primary and secondary levels have working
// lists and arrows. Edits in the sheet redraw the plot alone, through ShowChanges.
class PickTimesEditor : public CardEditor
{
public:
    PickTimesEditor(CardStep& step, const PickEditorKind& kind);

    void on_NextPrimary_clicked() { StepPrimary(1); }
    void on_PreviousPrimary_clicked() { StepPrimary(-1); }
    void on_NextSecondary_clicked() { StepFunction(1); }
    void on_PreviousSecondary_clicked() { StepFunction(-1); }
    void on_ArbitraryPrimary(int entry);
    void on_ArbitrarySecondary(int entry);
    void on_Sort_clicked();
    void on_Analyze_clicked();
    void on_Copy_clicked() { Sheet().Copy(SheetController::CopyShape::Block); }
    void on_Paste_clicked() { Sheet().Paste(); }
    void on_AddSheet_clicked() { Sheet().AddRows(); }
    void on_InsertRow_clicked() { Sheet().InsertRow(); }
    void on_DeleteRow_clicked() { Sheet().DeleteRows(); }
    void on_ClearAll_clicked() { Sheet().ClearCells(); }
    void on_FillColumn_clicked() { Sheet().FillColumn(Step().GetFileTitle()); }
    void on_Calculator_clicked();

private:
    void ShowCard() override;
    void ShowChanges() override { ShowViewer(); }

    void FillSelectionLists();
    /// Lists the functions, and shows the current one in the lists.
    void FillFunctionLists();
    void ShowTable();
    void ShowViewer();
    // Makes a function current and redraws everything that depends on it. An index outside the
    // card is ignored, so callers can step past either end without testing.
    void ShowFunction(int function);
    /// To the next or the previous primary key; by one function where there are no groups of them.
    void StepPrimary(int step);
    void StepFunction(int step);
    RecordFlag Flag() const { return Card()->SortKeys().Flag; }
    QComboBox& List(int level) const
    {
        // Levels run from 0 for primary to 3 for quaternary; an index outside that range reads
        // past the array.
        return Widget<QComboBox>(Levels[static_cast<std::size_t>(level)].List);
    }

    // Refers to one of the constant kinds above and is not a copy.
    const PickEditorKind& m_kind;
    // Null until a card is first shown; ShowViewer draws nothing before then.
    std::unique_ptr<SeismicDisplaySettings> m_settings;
    // Owned here, while the view merely points to it, since QGraphicsView does not take ownership
    // of its scene.
    std::unique_ptr<AuxiliaryScene> m_scene;
    /// The first function of each entry of the primary list.
    std::vector<int> m_primaryStarts;
};

namespace Ui {
namespace {

using Editor = PickTimesEditor;

QStringList TextsOf(const std::vector<SortKeyChoice>& choices)
{
    QStringList texts;
    for (const SortKeyChoice& choice : choices)
        texts << choice.Text;
    return texts;
}

// Builds the row of an arrow, a list and an arrow for one level. The names come from Levels, so
// that FillFunctionLists can hide and show the three widgets together.
Form Navigator(int level)
{
    const SortLevel& names = Levels[static_cast<std::size_t>(level)];
    const auto arrow = [&](const char* name, const char* icon, Action action) {
        Form button = ToolButton(name, "", icon);
        // Only the first two levels respond to clicks. For the others the action passed in is the
        // secondary one, and it is dropped here.
        return level < 2 ? button.OnClick(action) : button;
    };
    return Row{
        arrow(names.Previous, ":/Resources/previous.png",
              level == 0 ? &Editor::on_PreviousPrimary_clicked : &Editor::on_PreviousSecondary_clicked),
        Custom<QComboBox>(names.List).Width(101),
        arrow(names.Next, ":/Resources/next.png",
              level == 0 ? &Editor::on_NextPrimary_clicked : &Editor::on_NextSecondary_clicked)};
}

Form Tools()
{
    return Grid{
        Row{ToolButton("Sort", "Sort times using current sort keys", ":/Resources/arrow_refresh.png")
                .OnClick(&Editor::on_Sort_clicked),
            ToolButton("Calculator", "Spreadsheet calculator", ":/Resources/calculator.png")
                .OnClick(&Editor::on_Calculator_clicked),
            ToolButton("Copy", "Copy selected cells", ":/Resources/copy.png", "Ctrl+C")
                .OnClick(&Editor::on_Copy_clicked)},
        Row{ToolButton("AddSheet", "Add rows to spreadsheet", ":/Resources/page_add.png")
                .OnClick(&Editor::on_AddSheet_clicked),
            ToolButton("FillColumn", "Fill column", ":/Resources/fill.png")
                .OnClick(&Editor::on_FillColumn_clicked),
            ToolButton("Paste", "Paste into selected cells", ":/Resources/paste.png", "Ctrl+V")
                .OnClick(&Editor::on_Paste_clicked)},
        Row{ToolButton("InsertRow", "Insert rows in spreadshee", ":/Resources/table_row_insert.png")
                .OnClick(&Editor::on_InsertRow_clicked),
            ToolButton("DeleteRow", "Delete rows from spreadsheet", ":/Resources/table_row_delete.png")
                .OnClick(&Editor::on_DeleteRow_clicked),
            ToolButton("ExtraOne", "", "").Disabled()},
        Row{ToolButton("LineTool", "Estimate linear velocity", ":/Resources/line.png").Disabled(),
            ToolButton("ClearAll", "Clear values in current spreadsheet", ":/Resources/clear_all.png")
                .OnClick(&Editor::on_ClearAll_clicked),
            ToolButton("ExtraTwo", "", "").Disabled()}};
}

Form SortKeys(const PickEditorKind& kind)
{
    const QStringList names = TextsOf(kind.SortKeys);
    std::vector<Form> rows;
    for (const SortLevel& level : Levels)
        rows.push_back(Combo(level.Selection, level.Label, Initially(0), names).LabelNamed(level.LabelName));
    // This list is read by position as a RecordFlag, unlike the four above it, whose positions
    // refer to the kind's sort keys.
    rows.push_back(Combo("RecordCreation", "Create record at", Initially(0), RecordCreationNames)
                       .LabelNamed("RecordSelectionText_6"));
    return Column{rows};
}

Form PickTimesUi(const PickEditorKind& kind)
{
    // The plot keeps its size; the view scrolls where the window is smaller.
    const auto makeView = [] {
        auto* const view = new QGraphicsView;
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return view;
    };
    // The button is present in both editors, so the layout is the same, but it is disabled where
    // the kind has no help.
    const Form help = Button("Help", "Help");
    return Column{FileGroup(kind.FileGroupTitle, "File name").Named("groupBox_2"),
                  Tabs{Tab(kind.TableTab, Custom<Spreadsheet>("Table")).Named("Picks"),
                       Tab(kind.ViewTab, Custom("View", "", makeView)).Named("View1")}
                      .Named("tabWidget"),
                  Row{SortKeys(kind), Column{Navigator(0), Navigator(1), Navigator(2), Navigator(3)}, Tools(),
                      Stretch()},
                  Buttons{SaveButton("Save changes"), kind.HasHelp ? help : help.Disabled(),
                          Button("Analyze", "Analyze format").OnClick(&Editor::on_Analyze_clicked),
                          Button("Close", "Close")}};
}

} // namespace
} // namespace Ui

PickTimesEditor::PickTimesEditor(CardStep& step, const PickEditorKind& kind)
    : CardEditor(step,
                 {.Name = kind.FormName,
                  .Title = kind.Title,
                  .BrowseCaption = "Select First break time picks file",
                  .EditingControls = {"Save"}},
                 Ui::PickTimesUi(kind)),
      m_kind(kind)
{
    setMinimumSize(kind.MinimumSize);
    setMaximumSize(kind.MaximumSize);
    setToolTip("Clear current spreadsheet values");
    // The front tab is a property of the kind, not of the card, so it is set once here and stays
    // as the user leaves it when another card is shown.
    SetValue("tabWidget", kind.FrontTab);
    // Connected here rather than in the form because both need the entry number.
    // currentIndexChanged also fires when code changes the index, which is why the methods that
    // fill these lists block their signals.
    for (int level = 0; level < 2; ++level) {
        connect(&List(level), qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, level](int entry) {
                    level == 0 ? on_ArbitraryPrimary(entry) : on_ArbitrarySecondary(entry);
                });
    }
}

void PickTimesEditor::ShowCard()
{
    // The old plot and list entries go before the card is tested, so a missing card leaves the
    // editor empty instead of showing the previous one.
    m_scene.reset();
    Widget<QGraphicsView>("View").setScene(nullptr);
    for (int level = 0; level < 4; ++level) {
        // Emptying a list changes its index to -1, and that would otherwise call the handlers in
        // the middle of the reset.
        const QSignalBlocker quiet(List(level));
        List(level).clear();
    }
    if (!Card())
        return;
    // This has to come first: it creates the display settings that ShowViewer needs and brings the
    // current function into range for ShowTable.
    FillSelectionLists();
    ShowTable();
    ShowViewer();
}

void PickTimesEditor::FillSelectionLists()
{
    const DataSortKeys& keys = Card()->SortKeys();
    for (std::size_t level = 0; level < Levels.size(); ++level) {
        // A key that this kind does not offer is shown as the first entry, None.
        const auto choice = std::ranges::find(m_kind.SortKeys, keys.Keys()[level], &SortKeyChoice::Key);
        SetValue(Levels[level].Selection,
                 choice == m_kind.SortKeys.end() ? 0 : static_cast<int>(choice - m_kind.SortKeys.begin()));
    }
    const int flag = static_cast<int>(keys.Flag);
    // A flag past the last name leaves the list without a selection, which on_Sort_clicked reads
    // back as Undefined.
    Widget<QComboBox>("RecordCreation").setCurrentIndex(flag < RecordCreationNames.size() ? flag : -1);
    m_settings = std::make_unique<SeismicDisplaySettings>(Step().Project());
    FillFunctionLists();
}

void PickTimesEditor::FillFunctionLists()
{
    const std::vector<CardFunctionEntry>& functions = Card()->GetFunctionIndex();
    KajCardData& card = *Card();
    // After a regrouping there may be fewer functions than before: with five left, 7 becomes 4.
    // The inner max keeps the upper bound at 0 for an empty card, as std::clamp requires a bound
    // not below the lower one.
    card.CurrentFunction = std::clamp(card.CurrentFunction, 0, std::max(card.FunctionCount() - 1, 0));
    const int flag = static_cast<int>(Flag());
    // A flag of 1 shows the primary and secondary rows and hides the other two. Flags beyond the
    // quaternary level leave the rows as they were.
    if (flag <= static_cast<int>(RecordFlag::OnQuaternary)) {
        for (int level = 0; level < std::ssize(Levels); ++level) {
            const SortLevel& names = Levels[static_cast<std::size_t>(level)];
            for (const char* name : {names.Previous, names.List, names.Next})
                Widget(name).setVisible(level <= flag);
        }
    }

    // Each primary entry stands for its first function, and the secondary list for those that share its key.
    m_primaryStarts.clear();
    QStringList primaries;
    QStringList secondaries;
    int primaryEntry = -1;
    int secondaryEntry = -1;
    const auto label = [](double key) { return QString::number(key, 'g', 6); };
    // For any other flag both lists stay empty and m_primaryStarts has no entries, so choosing
    // from the lists has no effect and only the arrows move.
    if (flag == 0 || flag == 1) {
        float listed = -9999;
        for (int function = 0; function < std::ssize(functions); ++function) {
            const float key = static_cast<float>(functions[function].Key1);
            // With flag 0 each function has its own entry, even if keys repeat. With flag 1 a new
            // entry starts where the key changes: first keys 10, 10, 20, 20, 20 give two entries
            // starting at functions 0 and 2. Equal keys must be adjacent to share an entry. The
            // test for an empty list makes the first function start one whatever its key.
            if (flag == 0 || m_primaryStarts.empty() || key != listed) {
                m_primaryStarts.push_back(function);
                primaries << label(functions[function].Key1);
                listed = key;
            }
            // Ends up as the last entry that starts at or before the current function: with starts
            // 0 and 2, function 3 belongs to entry 1.
            if (function <= card.CurrentFunction)
                primaryEntry = static_cast<int>(m_primaryStarts.size()) - 1;
        }
    }
    if (flag == 1 && primaryEntry >= 0) {
        const int first = m_primaryStarts[static_cast<std::size_t>(primaryEntry)];
        // A group runs up to the start of the next one, and the last group runs to the end of the
        // card.
        const int end = primaryEntry + 1 < std::ssize(m_primaryStarts)
                            ? m_primaryStarts[static_cast<std::size_t>(primaryEntry) + 1]
                            : static_cast<int>(functions.size());
        for (int function = first; function < end; ++function)
            secondaries << label(functions[function].Key2);
        // The position within the group, so function 3 in a group starting at 2 selects entry 1.
        // on_ArbitrarySecondary does the reverse.
        secondaryEntry = card.CurrentFunction - first;
    }

    for (const auto& [level, texts, entry] :
         {std::tuple(0, primaries, primaryEntry), std::tuple(1, secondaries, secondaryEntry)}) {
        // Without the blocker, adding texts and setting the index would call ShowFunction, which
        // calls this method again while it is still filling the lists.
        const QSignalBlocker quiet(List(level));
        List(level).clear();
        List(level).addItems(texts);
        List(level).setCurrentIndex(entry);
    }
}

void PickTimesEditor::ShowTable()
{
    // A card without picks gets an empty sheet instead of a model.
    if (Card()->GetPicks().empty()) {
        Sheet().SetModel(nullptr);
        return;
    }
    constexpr int columnWidth = 108;
    // The model follows CurrentFunction, which must be set and in range by now.
    Sheet().SetModel(Card()->ShowCurrentFunction());
    Sheet().View().ShowOnlyColumns(m_kind.ShownColumns, columnWidth);
}

void PickTimesEditor::ShowViewer()
{
    QGraphicsView& view = Widget<QGraphicsView>("View");
    // The view lets go of the scene before the scene is destroyed.
    view.setScene(nullptr);
    m_scene.reset();
    if (!Card() || !m_settings)
        return;
    // The size has to be in the settings before the scene is made from them.
    m_settings->PlotWidth = ViewerSize.width();
    m_settings->PlotHeight = ViewerSize.height();
    m_scene = m_kind.MakeScene(Step().Console(), *Card(), *m_settings);
    view.setScene(m_scene.get());
    // Where the window is smaller than the plot, the view starts at the plot's top left corner.
    view.centerOn(m_scene->sceneRect().topLeft());
}

void PickTimesEditor::ShowFunction(int function)
{
    if (!Card() || function < 0 || function >= Card()->FunctionCount())
        return;
    // Typing is finished while the sheet still shows the old function, so that an open cell does
    // not end up in the new one.
    Sheet().View().FinishTyping();
    Card()->CurrentFunction = function;
    FillFunctionLists();
    ShowTable();
    ShowViewer();
}

void PickTimesEditor::on_ArbitraryPrimary(int entry)
{
    // An entry of -1 means that nothing is selected and is ignored.
    if (entry >= 0 && entry < std::ssize(m_primaryStarts))
        ShowFunction(m_primaryStarts[static_cast<std::size_t>(entry)]);
}

void PickTimesEditor::on_ArbitrarySecondary(int entry)
{
    const int primary = List(0).currentIndex();
    // The entry counts from the start of the selected primary group. With starts 0 and 2, primary
    // entry 1 and secondary entry 1 give function 3.
    if (entry >= 0 && primary >= 0 && primary < std::ssize(m_primaryStarts))
        ShowFunction(m_primaryStarts[static_cast<std::size_t>(primary)] + entry);
}

void PickTimesEditor::StepPrimary(int step)
{
    // Groups exist only with the flag OnSecondary. Otherwise a primary step is the same as a step
    // to the neighbouring function.
    if (!Card() || Flag() != RecordFlag::OnSecondary) {
        StepFunction(step);
        return;
    }
    // Goes to the first function of the neighbouring group, wherever in its group the current one
    // is: with starts 0 and 2, a step back from function 3 leads to 0, not to 1.
    const int entry = List(0).currentIndex() + step;
    if (entry >= 0 && entry < std::ssize(m_primaryStarts))
        ShowFunction(m_primaryStarts[static_cast<std::size_t>(entry)]);
}

void PickTimesEditor::StepFunction(int step)
{
    // This may cross into the neighbouring group; FillFunctionLists then moves the primary list
    // along with it.
    if (Card())
        ShowFunction(Card()->CurrentFunction + step);
}

void PickTimesEditor::on_Sort_clicked()
{
    if (!Card())
        return;
    DataSortKeys keys;
    // Pointers in the same order as Levels, so that one index pairs each combo box with the key it
    // sets.
    std::array<TraceHeaderKey*, 4> levels = {&keys.Primary, &keys.Secondary, &keys.Tertiary,
                                             &keys.Quaternary};
    for (std::size_t level = 0; level < Levels.size(); ++level) {
        const int choice = Value<int>(Levels[level].Selection);
        *levels[level] = m_kind.SortKeys.at(static_cast<std::size_t>(choice)).Key;
    }
    const int flag = Widget<QComboBox>("RecordCreation").currentIndex();
    keys.Flag = flag < 0 ? RecordFlag::Undefined : RecordFlag{flag};
    // Unchanged keys leave the card alone, so it is not marked as modified for nothing.
    if (keys == Card()->SortKeys())
        return;
    Sheet().View().FinishTyping();
    // The card is regrouped before the lists are refilled, as these are built from its function
    // index. CurrentFunction may now be out of range, and FillFunctionLists corrects that before
    // the table and the plot use it.
    Card()->ChangeSortKeys(keys);
    Sheet().MarkModified();
    FillFunctionLists();
    ShowTable();
    ShowViewer();
}

void PickTimesEditor::on_Analyze_clicked()
{
    // The button exists in both editors, so the kind is tested here.
    if (!m_kind.Analyzes)
        return;
    RunAnalyzer([this] { return FirstBreakAnalyzer(this, Step().Project(), Step().GetFileName()).exec(); });
}

void PickTimesEditor::on_Calculator_clicked()
{
    if (!Card())
        return;
    // Only time and offset are offered for calculation, under the headings the card gives them.
    const QStringList names = Card()->GetColumnNames();
    Sheet().Calculate({{names.value(CardColumn::Time), CardColumn::Time},
                       {names.value(CardColumn::Offset), CardColumn::Offset}});
}

// Both steps open the same class. The kinds are constants of this file, so the reference the
// editor keeps stays valid.
void SbFirstBreakTimes::EditParameters() { RunEditor<PickTimesEditor>(FirstBreakEditor); }
void SbVspFirstArrivalTimes::EditParameters() { RunEditor<PickTimesEditor>(VspFirstArrivalEditor); }
