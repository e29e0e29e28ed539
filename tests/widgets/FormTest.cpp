/*
 * Tests forms that are described as nested values, bound to variables and shown by FormDialog.
 * Settings holds the variables, the form functions describe the controls for them, and Opened
 * shows the dialog so that a Driver can type and click. Values travel from the variables to the
 * controls on opening and back on Ok, after the checks have passed. Most tests therefore compare
 * the variables before and after, and a HookedDialog records the order in which slots, storing and
 * hooks run.
 */
#include "support/core/Pictures.h"
#include "support/core/ScriptedPrompts.h"
#include "support/widgets/Driver.h"
#include "widgets/form/FormDialog.h"

#include <QApplication>
#include <QSlider>
#include <QTest>

#include <gmock/gmock.h>

using namespace Ui;
using testing::ElementsAre;

namespace {

enum class Phase { Zero = 101, Minimum = 102 };

// The defaults are chosen to strain the controls: Frequency has more digits than are shown, Passes
// lies outside its range of 1 to 10, and Logarithmic matches neither of its two entries. The lists
// hold one element per window.
struct Settings
{
    bool ApplyCut = true;
    float Frequency = 9.123456F;
    double Scale = 0.004;
    int Taper = 16;
    int Passes = 250;
    int Logarithmic = 7;
    int Key = 10;
    Phase PhaseType = Phase::Zero;
    bool UseCard = true;
    bool UseField = false;
    bool UseConstant = false;
    bool Report = false;
    QString FileName = "old.txt";

    int Windows = 2;
    float Overlap = 50;
    std::vector<float> Starts = {0.004F, 1000};
    std::vector<float> Lengths = {500.004F, 200};
    std::vector<bool> Moveout = {false, true};
    std::vector<int> Keys = {40, 41};

    // Members are compared exactly, so a value that was rounded by being shown would make the
    // comparison fail.
    bool operator==(const Settings&) const = default;
};

// The controls keep references to the members of s, so the settings must outlive the form and any
// dialog made from it.
Form FilterForm(Settings& s)
{
    return Group{
        "Filter",
        Check("ApplyCut", "Apply filter", s.ApplyCut),
        Column{Number("Frequency", "Corner frequency (Hz)", s.Frequency).Tip("Half power"),
               Number("Scale", "Scale", s.Scale)
                   .Decimals(2)
                   .Require([](double scale) { return scale <= 1; }, "The scale must not exceed one.")
                   .DisabledBy("UseConstant")}
            .EnabledBy("ApplyCut"),
        Number("Taper", "Taper (samples)", s.Taper).ShownBy(Is("Phase", Phase::Zero)),
        Spin("Passes", "Passes", s.Passes).Range(1, 10),
        Combo("Logarithmic", "Logarithm", s.Logarithmic, {"No", "Yes"}),
        Combo("Key", "Header", s.Key, HeaderKeys())};
}

Form WindowForm(Settings& s)
{
    // The span holds the cells of the row above, with the row number at 0, the start at 1 and the
    // length at 2. The overlap is read from the control, so an edit not yet stored already counts.
    const auto nextStart = [](std::span<const double> above, const Controls& controls) {
        return above[1] + above[2] - controls.Value("Overlap");
    };
    // A cell is named by table, row and column, counted from zero with the row numbers as column
    // 0: Table_1_2 is the length of the second window. Columns without NewRows copy the row above
    // into a new row, while Header starts at 42.
    return Group{"Windows", Spin("Windows", "Number of operators", s.Windows).Range(1, 10),
                 Number("Overlap", "Overlap (ms)", s.Overlap).Decimals(1),
                 Table{"Table", RowNumbers("Window"),
                       NumberColumn("Start time (ms)", s.Starts).Decimals(2).NewRows(nextStart),
                       NumberColumn("Window length (ms)", s.Lengths).Decimals(2),
                       CheckColumn("Moveout", s.Moveout),
                       ComboColumn("Header", s.Keys, HeaderKeys()).NewRows(42)}
                     .CountedBy("Windows")};
}

Form WholeForm(Settings& s)
{
    return Column{
        Row{FilterForm(s),
            Column{RadioGroup{"Phase", s.PhaseType, Radio("Zero", "Zero-phase", Phase::Zero),
                              Row{Radio("Minimum", "Minimum-phase", Phase::Minimum).Otherwise()}}
                       .Named("Phase"),
                   Group{"Velocity", FlagRadio("UseCard", "From a card", s.UseCard),
                         FlagRadio("UseField", "From a field", s.UseField),
                         FlagRadio("UseConstant", "Constant", s.UseConstant)}}},
        WindowForm(s),
        Group{"Report", Row{Text("FileName", "File name", s.FileName).ReadOnly(),
                            BrowseToSave("Browse", "File Browse...", "FileName", {.Caption = "Select"})}}
            .Checkable("Report", s.Report)};
}

struct Opened
{
    // The dialog is shown, not executed, so the constructor returns and the test goes on while the
    // dialog is open.
    explicit Opened(const Form& form) : Dialog({.Name = "TestUi", .Title = "Test"}, form) { Dialog.show(); }

    FormDialog Dialog;
    Driver User{Dialog};
};

} // namespace

TEST(Form, ShowsRoundedValuesAndOkKeepsTheExactOnes)
{
    // The second set is inconsistent: an unknown phase, two flags of one choice set at once, and
    // more starts than windows.
    Settings odd;
    odd.PhaseType = Phase{5};
    odd.UseField = true;
    odd.Starts.push_back(3000);
    for (const Settings& before : {Settings(), odd}) {
        Settings settings = before;
        const Opened form(WholeForm(settings));
        EXPECT_EQ(form.User.Text("Frequency"), "9.12346");
        EXPECT_EQ(form.User.Text("Scale"), "0.00");
        EXPECT_EQ(form.User.Text("Passes"), "10");
        EXPECT_EQ(form.User.Text("Logarithmic"), "");
        EXPECT_EQ(form.User.Text("Key"), "Offset");
        EXPECT_EQ(form.User.Text("Table_0_2"), "500.00");
        EXPECT_EQ(form.User.IsChecked("Minimum"), before.PhaseType != Phase::Zero);
        EXPECT_EQ(form.User.Find("FrequencyTx").toolTip(), "Half power");
        // The text is 0.00 at two decimals, but the control still answers with the exact value as
        // long as nobody edits it.
        EXPECT_EQ(form.Dialog.Value("Scale"), 0.004);
        form.User.Click("Ok");
        EXPECT_EQ(form.Dialog.result(), QDialog::Accepted);
        // Ok without an edit must change nothing, not even values that the controls cannot show,
        // such as 250 passes or phase 5.
        EXPECT_EQ(settings, before);
    }
}

TEST(Form, OkStoresEditsAndCancelNone)
{
    for (const QString button : {"Ok", "Cancel"}) {
        ScriptedPrompts prompts;
        prompts.Paths = QStringList{"new.txt"};
        Settings settings;
        settings.UseField = true;
        Settings expected = settings;
        Opened form(WholeForm(settings));
        SavePicture(form.Dialog, "Form");

        form.User.Type("Frequency", "");
        // This is the text already shown, yet typing it counts as an edit, so Ok stores 0 in place
        // of 0.004.
        form.User.Type("Scale", "0.00");
        form.User.Type("Taper", "12.0");
        form.User.Choose("Logarithmic", "Yes");
        // This hides Taper, and UseConstant below disables Scale. Both were edited before, and Ok
        // stores them all the same.
        form.User.Click("Minimum");
        form.User.Click("UseConstant");
        form.User.Click("Report");
        form.User.Click("Browse");
        // One path was scripted, so the second click finds none left, and the name from the first
        // must stay.
        form.User.Click("Browse");
        form.User.Type("Table_1_1", "900");
        // The second row goes and its typed start with it, so Ok cuts each list to one element.
        form.User.Type("Windows", "1");
        form.User.Click(button);

        if (button == "Ok") {
            // Members not named here have their defaults, so UseField returns to false although it
            // began as true.
            expected = {.Frequency = 0, // emptied, as a flow's empty number reads
                        .Scale = 0,
                        .Taper = 12,
                        .Logarithmic = 1,
                        .PhaseType = Phase::Minimum,
                        .UseCard = false,
                        .UseConstant = true,
                        .Report = true,
                        .FileName = "new.txt",
                        .Windows = 1,
                        .Starts = {0.004F},
                        .Lengths = {500.004F},
                        .Moveout = {false},
                        .Keys = {40}};
        }
        EXPECT_EQ(settings, expected) << button;
        EXPECT_FALSE(form.Dialog.isVisible());
    }
}

// What a flow would refuse for the field's type keeps the dialog open, names the field and the text, and
// stores nothing; what it reads reaches the value as the flow reads it.
TEST(Form, TypedTextIsReadAsAFlowReadsItOrRefused)
{
    struct Case
    {
        const char* Field;
        const char* Text;
        std::optional<double> Stored; ///< None where Ok refuses the text.
        const char* Label = "";
    };
    // The texts cover spaces, exponents and signs that are taken, then fractions, commas,
    // hexadecimal and overflow that are refused. 2147483648 is one more than an int holds, and
    // 3.4e38 lies just below the largest float, about 3.403e38. Table_1_1 is reported as row 2,
    // since the message counts from one.
    const Case cases[] = {
        {"Taper", " 5.0 ", 5},
        {"Taper", "1E1", 10},
        {"Taper", "-7", -7},
        {"Frequency", "12.3456789", 12.3456789F},
        {"Frequency", "-0.000123", -0.000123F},
        {"Taper", "12.7", {}, "\"Taper (samples)\" holds \"12.7\", which is not a whole number."},
        {"Taper", "2147483648", {}, "\"2147483648\", which lies beyond the whole numbers"},
        {"Taper", "nan", {}, "\"nan\", which is not a finite number"},
        {"Frequency", "sixty", {}, "\"Corner frequency (Hz)\" holds \"sixty\", which is not a number."},
        {"Frequency", "5,5", {}, "\"5,5\", which is not a number"},
        {"Frequency", "0x10", {}, "\"0x10\", which is not a number"},
        {"Table_1_1", "1e999", {}, "Row 2 of \"Start time (ms)\" holds \"1e999\", which lies beyond"},
        // A float holds no real beyond single precision, so that Ok stores no other number in its place.
        {"Frequency", "1e39", {}, "\"1e39\", which lies beyond the reals of single precision"},
        {"Frequency", "-1e39", {}, "\"-1e39\", which lies beyond the reals of single precision"},
        {"Frequency", "3.4e38", 3.4e38F},
        {"Table_1_1", "1e39", {}, "Row 2 of \"Start time (ms)\" holds \"1e39\", which lies beyond the reals"},
    };
    for (const Case& test : cases) {
        ScriptedPrompts prompts;
        Settings settings;
        const Settings before = settings;
        Opened form(WholeForm(settings));
        form.User.Type(test.Field, test.Text);
        form.User.Click("Ok");
        // The dialog closes exactly when the text was taken, so its visibility tells the two
        // outcomes apart.
        EXPECT_EQ(form.Dialog.isVisible(), !test.Stored) << test.Text;
        if (!test.Stored) {
            EXPECT_EQ(settings, before) << test.Text;
            EXPECT_THAT(prompts.ShownText(), testing::HasSubstr(test.Label)) << test.Text;
        } else if (QString(test.Field) == "Taper") {
            EXPECT_EQ(settings.Taper, *test.Stored) << test.Text;
        } else {
            // The expected number was widened from a float to a double, which loses nothing, so
            // the cast gives back the same float.
            EXPECT_EQ(settings.Frequency, static_cast<float>(*test.Stored)) << test.Text;
        }
    }
}

TEST(Form, RulesFollowTheControlsAndCombine)
{
    Settings settings;
    settings.ApplyCut = false;
    const Opened form(WholeForm(settings));
    const auto enabled = [&] {
        return std::vector{form.User.IsEnabled("Frequency"), form.User.IsEnabled("FrequencyTx"),
                           form.User.IsEnabled("Scale")};
    };
    // Every rule must hold for a control to be enabled, and it holds for FrequencyTx as for the
    // field beside it.
    EXPECT_THAT(enabled(), ElementsAre(false, false, false));
    form.User.Click("ApplyCut");
    EXPECT_THAT(enabled(), ElementsAre(true, true, true));
    form.User.Click("UseConstant");
    EXPECT_THAT(enabled(), ElementsAre(true, true, false));

    EXPECT_TRUE(form.User.IsShown("Taper"));
    form.User.Click("Minimum");
    EXPECT_FALSE(form.User.IsShown("TaperTx"));
    // The two sets of buttons are independent: choosing a phase must not release the choice of
    // velocity.
    EXPECT_TRUE(form.User.IsChecked("UseConstant"));
}

TEST(Form, ARefusalStoresNothingAndStaysOpen)
{
    const ScriptedPrompts prompts;
    Settings settings;
    const Opened form(WholeForm(settings));
    // A sound edit beside a refused one: the check comes before any storing, so Frequency keeps
    // its old value too.
    form.User.Type("Frequency", "12");
    form.User.Type("Scale", "1.01");
    form.User.Click("Ok");
    EXPECT_THAT(prompts.ShownText(), testing::HasSubstr("Test\nThe scale must not exceed one."));
    EXPECT_TRUE(form.Dialog.isVisible());
    EXPECT_EQ(settings, Settings());

    // The limit itself is allowed. The 12 typed before the refusal is still in its field and is
    // stored now.
    form.User.Type("Scale", "1");
    form.User.Click("Ok");
    EXPECT_EQ(settings.Frequency, 12);
}

TEST(Form, AddedRowsFollowTheRowAbove)
{
    Settings settings;
    const Opened form(WindowForm(settings));
    form.User.Type("Overlap", "100");
    form.User.Type("Table_1_2", "300");
    // Rows lost by shrinking do not come back with old contents; the fourth is made anew from the
    // third. The third starts at 1000 + 300 - 100 = 1200 and the fourth at 1200 + 300 - 100 =
    // 1400.
    form.User.Type("Windows", "10");
    form.User.Type("Windows", "3");
    form.User.Type("Windows", "4");
    // The new row took over the tick from the row above, so this click clears it.
    form.User.Click("Table_3_3");
    form.User.Click("Ok");
    EXPECT_EQ(settings.Windows, 4);
    EXPECT_THAT(settings.Starts, ElementsAre(0.004F, 1000, 1200, 1400));
    EXPECT_THAT(settings.Lengths, ElementsAre(500.004F, 300, 300, 300));
    EXPECT_THAT(settings.Moveout, ElementsAre(false, true, true, false));
    EXPECT_THAT(settings.Keys, ElementsAre(40, 41, 42, 42));
}

TEST(Form, TheTabKeyVisitsCellsWhereTheTableStands)
{
    Settings settings;
    Opened form(WindowForm(settings));
    form.User.Type("Windows", "1");
    // Keyboard focus goes to the active window, so the dialog is made active before a field can
    // take it.
    QApplication::setActiveWindow(&form.Dialog);
    form.User.Find("Overlap").setFocus();
    // The tab order enters the table after Overlap, skips the row number in column 0, and leaves
    // for the button after the last cell.
    for (const char* next : {"Table_0_1", "Table_0_2", "Table_0_3", "Table_0_4", "Ok"}) {
        QTest::keyClick(form.Dialog.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(form.Dialog.focusWidget()->objectName(), next);
    }
}

// The rows that a count asks for beyond the lists show new rows, but Ok alone writes none of them.
TEST(Form, ACountBeyondItsListsOrItsRangeDoesNoHarm)
{
    // The rows shown follow the count but stay between 0 and the 10 that Range allows, so a huge
    // count does not build a huge table. Ok still leaves the stored count as it was.
    for (const auto& [count, rows] : {std::pair{-3, 0}, {3, 3}, {2'000'000'000, 10}}) {
        Settings settings;
        settings.Windows = count;
        const Settings before = settings;
        const Opened form(WindowForm(settings));
        EXPECT_EQ(form.Dialog.Value<int>("Table"), rows);
        form.User.Click("Ok");
        EXPECT_EQ(settings, before) << count;
    }
}

TEST(Form, AnEditedRowBeyondTheListsIsWrittenWithTheRowsBeforeIt)
{
    Settings settings;
    settings.Windows = 5;
    const Opened form(WindowForm(settings));
    // The row at index 3 is edited while the lists hold two elements. The lists grow to four,
    // since the rows up to the edit must exist, but the untouched fifth row is not written.
    form.User.Type("Table_3_2", "75");
    form.User.Click("Ok");
    EXPECT_THAT(settings.Lengths, ElementsAre(500.004F, 200, 200, 75));
    EXPECT_EQ(std::ssize(settings.Starts), 4);
    EXPECT_EQ(std::ssize(settings.Keys), 4);
    EXPECT_EQ(settings.Keys[3], 42);
}

TEST(Form, ButtonsCanCountATableOverRowsOfAStruct)
{
    struct Layer
    {
        int Depth = 0;
        float Velocity = 0;
    };
    std::vector<Layer> layers = {{10, 1500}};
    int count = 1;
    const auto add = [](Controls& controls) { controls.SetValue("Layers", controls.Value("Layers") + 1); };
    // The columns reach into one vector of structs through member pointers. The empty Form takes
    // up column 1, so Velocity is column 2. The number of rows lives in count, with no control of
    // its own, and the button changes it through the name of the table.
    const Opened form(Column{Table{"Layers", NumberColumn("Depth", {layers, &Layer::Depth}), Form(),
                                   NumberColumn("Velocity", {layers, &Layer::Velocity})}
                                 .CountedIn(count),
                             Button("Add", "Add").OnClick(add)});
    form.User.Click("Add");
    form.User.Type("Layers_1_0", "20");
    form.User.Click("Ok");
    EXPECT_EQ(count, 2);
    // The new layer copied the velocity 1500 from the row above, and its depth was then typed
    // over.
    EXPECT_THAT(layers, ElementsAre(testing::FieldsAre(10, 1500), testing::FieldsAre(20, 1500)));
}

namespace {

// Each stage leaves a word in Events, so that a test can compare the order in which a changed
// control, the storing and the last hook ran.
class HookedDialog : public FormDialog
{
public:
    // Describe runs before Events is constructed. It may keep a reference to the dialog for later,
    // but nothing that runs while the base is being built may touch Events.
    HookedDialog() : FormDialog({}, Describe(*this)) {}

    void on_Port_toggled() { Events << "changed " + TextOf("Gain"); }

    QStringList Events;

private:
    static Form Describe(HookedDialog& dialog)
    {
        // The binding has no variable behind it: it reads as true and records the moment at which
        // Ok writes it.
        const NumberBinding port{[] { return true; }, [&dialog](bool) { dialog.Events << "stored"; }};
        std::vector<Form> rows;
        for (const QString number : {"1", "2"})
            rows.push_back(Row{Check("Use" + number, number),
                               Row{Number("Start" + number, "")}.EnabledBy("Use" + number)});
        // The grid takes a header row followed by a list of rows, which lets the loop above
        // produce them.
        return Tabs{Tab{"Main", Check("Port", "Port", port).OnChange(&HookedDialog::on_Port_toggled),
                        Number("Gain", "Gain", Initially(3)).Range(0, 9), Custom<QSlider>("Slider")},
                    Tab{"Windows", Grid{Row{Label("Window"), Label("Start")}, rows}}};
    }

    // When the box is off, the result is what Refuse returns, which shows the message and keeps
    // the dialog from closing.
    bool CheckValues() override { return IsOn("Use2") || Refuse("Use the second window."); }
    void AfterStoring() override { Events << "after"; }
};

} // namespace

TEST(FormDialog, RunsSlotsAndHooksInOrder)
{
    const ScriptedPrompts prompts;
    HookedDialog dialog;
    EXPECT_TRUE(InModalDialog([&] { dialog.exec(); },
                              [](const Driver& user) {
                                  // The letter does not get through: the slot, run by the click on
                                  // Port, reads 4.
                                  user.Type("Gain", "x4");
                                  user.Click("Port");
                                  // This Ok is refused because Use2 is still off. It adds the one
                                  // message and must not store anything; the second Ok stores and
                                  // then calls AfterStoring.
                                  user.Click("Ok");
                                  user.Click("Use2");
                                  EXPECT_FALSE(user.IsEnabled("Start1"));
                                  EXPECT_TRUE(user.IsEnabled("Start2"));
                                  user.Click("Ok");
                              }));
    EXPECT_EQ(prompts.Shown.size(), 1U);
    EXPECT_THAT(dialog.Events, ElementsAre("changed 4", "stored", "after"));
}

// A control bound to a member that a parameter holds takes the parameter's range and reading, and shows
// every value that it takes; one of the dialog's own keeps what it declares.
TEST(Form, AControlOfAParameterFollowsItsRow)
{
    int count = 99999;
    double gain = 987.654321;
    double own = 12.5;
    Ui::RowRules rows;
    // Rules are looked up by the address of the bound variable, so it must be the very one the
    // control uses. The variable own has no entry and keeps its two decimals.
    rows.ByMember[&count] = {.Whole = true, .Least = 1, .Most = 1 << 24};
    rows.ByMember[&gain] = {.Least = 0};
    const Form form = Column{Spin("Count", "Count", count).Range(1, 10), Spin("Gain", "Gain", gain),
                             Number("Own", "Own", own).Decimals(2)};
    FormDialog dialog({.Name = "RowsUi", .Title = "Rows"}, form, nullptr, rows);
    dialog.show();
    const Driver user{dialog};
    EXPECT_EQ(user.Text("Count"), "99999");
    EXPECT_EQ(user.Text("Gain"), "987.654321");
    EXPECT_EQ(user.Text("Own"), "12.50");
    // Count declares a range of 1 to 10 although the rule already gives 1 to 16777216. The rule
    // wins, as the 99999 above shows, and the control is listed here.
    EXPECT_THAT(dialog.OwnLimits(), ElementsAre("Count"));

    struct Typed
    {
        const char* Name;
        const char* Text;
        const char* Refusal; ///< Empty where Ok takes it.
    };
    for (const Typed& typed :
         {Typed{"Count", "987.654321", "\"Count\" holds \"987.654321\", which is not a whole number."},
          {"Count", "abc", "\"Count\" holds \"abc\", which is not a number."},
          {"Count", "0", "\"Count\" holds \"0\", which is not from 1 to 16777216."},
          {"Count", "2E2", ""},
          {"Gain", ".5", ""},
          {"Gain", "5.", ""}}) {
        SCOPED_TRACE(std::string(typed.Name) + " typed as " + typed.Text);
        ScriptedPrompts prompts;
        // Reload puts back the stored values, so that text refused in one case cannot be the first
        // refusal of the next.
        dialog.Reload();
        user.Type(typed.Name, typed.Text);
        if (*typed.Refusal) {
            EXPECT_EQ(user.Text(typed.Name), typed.Text) << "text that Ok refuses stays as it was typed";
        }
        EXPECT_EQ(dialog.FirstRefusal().value_or(Ui::Refusal{}).Text, typed.Refusal);
    }
    dialog.Reload();
    user.Type("Count", "2E2");
    user.Type("Gain", "5.");
    // Ok takes both typed texts, 2E2 as 200 and a number ending in its point as 5, while own was
    // not edited and stays exact.
    user.Click("Ok");
    EXPECT_EQ(count, 200);
    EXPECT_EQ(gain, 5);
    EXPECT_EQ(own, 12.5);
}
