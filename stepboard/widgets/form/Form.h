// A dialog's form, written as one nested expression over controls that are bound to values:
//
//     Column{Group{"Low-cut filtering",
//                  Check("ApplyLowCut", "Apply low-cut filter", step.ApplyLowCut),
//                  Number("LowCutFrequency", "Corner frequency (Hz)", step.LowCutFrequency)
//                      .EnabledBy("ApplyLowCut")},
//            RadioGroup{"Phase", step.PhaseType,
//                       Radio("ZeroPhase", "Zero-phase", Phase::Zero),
//                       Radio("MinimumPhase", "Minimum-phase", Phase::Minimum)}}
//
// A Form only describes; FormDialog shows it. Nothing is stored before Ok, and then only what was
// changed: an untouched control leaves its value exact, however it had to be rounded to be shown.
//
// A control takes its object name, its text (an empty label is left out) and its binding. Options give
// a changed copy; a control's own options (Decimals) come before those that all share (EnabledBy).
//
// A number or spin box bound to a member that a step's parameter holds takes its kind of number, its range
// and its reading of typed text from the parameter (see Rows.h), and shows each value with the digits that
// it needs: it declares no range or decimals of its own. Those options are for the dialog's own values.
#pragma once

#include "base/Prompts.h"
#include "widgets/form/Binding.h"
#include "widgets/form/Callbacks.h"
#include "widgets/form/Controls.h"
#include "widgets/form/Words.h"

#include <QStringList>

#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace Ui {

struct Element;

class [[nodiscard]] Form
{
public:
    /// Nothing: for a part that only some dialogs have, as in `predictive ? Number(...) : Form()`.
    Form();
    /// Parts made in a loop. They take their places as if they had been written out here.
    Form(const std::vector<Form>& parts);
    Form(const Form& other);
    Form& operator=(const Form& other);
    ~Form();

    Form Named(Words name) const;
    /// The object name of the control's label, which is otherwise the control's name and "Tx".
    Form LabelNamed(Words name) const;
    Form Tip(Words toolTip) const;

    /// Rules cover a control with its label, or all that a layout holds. Of several, all must agree.
    Form EnabledBy(const Condition& condition) const;
    Form DisabledBy(const Condition& condition) const;
    Form ShownBy(const Condition& condition) const;
    Form HiddenBy(const Condition& condition) const;

    /// How the part starts. Without a rule on it, it is then the dialog's to change.
    Form Disabled() const;
    Form Hidden() const;
    Form ReadOnly() const;

    /// The number of cells that the part takes in a row of a grid.
    Form Span(int columns) const;
    /// The least width, in pixels.
    Form Width(int pixels) const;

    /// After each change of the value, by the user or by SetValue; not while the dialog opens.
    Form OnChange(const Action& action) const;
    /// After each click on a button, a check box, a radio button or a checkable group.
    Form OnClick(const Action& action) const;
    /// When the user leaves a line edit or a spin box, or presses Enter in it.
    Form OnEditingFinished(const Action& action) const;

    /// Unless the condition holds, Ok shows the text, stores nothing and leaves the dialog open.
    Form Require(const Condition& condition, Words text, Words title = {}) const;

    const Element& Description() const { return *m_element; }

protected:
    explicit Form(Element element);
    /// This form's description, no longer shared with its copies.
    Element& Edit();

private:
    std::shared_ptr<Element> m_element;
};

// ---- Layouts ----------------------------------------------------------------------------------------

/// One under the other, with the labels in a column of their own. A Column in a Column (and a Row in a
/// Row) only gathers parts for a common rule: they stay in line with their neighbours.
struct Column : Form
{
    Column(std::initializer_list<Form> parts);
};

/// Side by side.
struct Row : Form
{
    Row(std::initializer_list<Form> parts);
    /// For parts that are put together first.
    explicit Row(std::vector<Form> parts);
};

/// Rows whose cells line up. A control with a label takes two cells.
struct Grid : Form
{
    Grid(std::initializer_list<Form> rows);
};

/// A Column in a titled frame.
struct Group : Form
{
    template <class... Parts>
    Group(Words title, const Parts&... parts) : Group(title, Column{parts...})
    {}
    Group(Words title, const Column& parts);

    /// With a check box in the title that enables the contents.
    Form Checkable(Words name, const NumberBinding& on) const;
};

/// A page of Tabs.
struct Tab : Form
{
    template <class... Parts>
    Tab(Words title, const Parts&... parts) : Tab(title, Column{parts...})
    {}
    Tab(Words title, const Column& parts);
};

struct Tabs : Form
{
    Tabs(std::initializer_list<Form> tabs);
};

/// A Column with a scroll bar.
struct Scroll : Form
{
    Scroll(std::initializer_list<Form> parts);
};

/// The dialog's own row of buttons, where it is not Ok, Cancel and Help.
struct Buttons : Form
{
    Buttons(std::initializer_list<Form> buttons);
};

/// An empty cell.
Form Gap();
/// An empty cell that takes up the spare width of its row.
Form Stretch();

// ---- Controls ---------------------------------------------------------------------------------------

Form Label(Words text);
/// A centred label, as over a column of a grid.
Form Heading(Words text);
Form Check(Words name, Words text, const NumberBinding& on = {});
Form Text(Words name, Words label, const TextBinding& text = {});

/// A line edit for a number. It shows an integer as such and a real with six significant digits, or one
/// bound to a parameter with all the digits that it needs. What the user types is read as a flow reads it:
/// Ok refuses text that is no number, and for an integer a fraction, saying which field holds it; an
/// emptied field reads as 0.
struct Number : Form
{
    Number(Words name, Words label, const NumberBinding& value = {});

    Number Decimals(int count) const;
    Number Digits(int significant) const;
    /// Gives the field a validator. That guides typing; it is Require that refuses a value.
    Number Range(double minimum, double maximum) const;
};

/// A spin box, from 0 to 99 unless told otherwise or bound to a parameter, whose range it then takes. For a
/// real it has two decimals, or all that a parameter's value needs. Typed text is read as a number field
/// reads it, and Ok refuses text that is no number of its kind or lies outside its range.
struct Spin : Form
{
    Spin(Words name, Words label, const NumberBinding& value = Initially(0));

    Spin Range(double minimum, double maximum) const;
    Spin Step(double step) const;
    Spin Decimals(int count) const;
};

/// The entries of a combo box: {"No", "Yes"} have their positions as codes, {{"Linear", 101}, ...} their own.
struct Items
{
    struct Item
    {
        Item(const char* text) : Text(text) {}
        Item(const QString& text, Code code) : Text(text), Value(code.Number) {}

        QString Text;
        std::optional<double> Value;
    };

    Items(std::initializer_list<Item> items = {}) : List(items) {}
    Items(std::vector<Item> items) : List(std::move(items)) {}
    Items(const QStringList& texts);

    std::vector<Item> List;
};

/// The short names of all trace-header keys, with the keys as codes.
Items HeaderKeys();

/// A code that is not in the list shows as a blank, and is kept until the user chooses.
Form Combo(Words name, Words label, const NumberBinding& code, const Items& items);

/// A Column whose Radio buttons, at any depth and among any other parts, choose one code.
struct Radios : Form
{
    template <class... Parts>
    Radios(const NumberBinding& code, const Parts&... parts) : Radios(code, Column{parts...})
    {}
    Radios(const NumberBinding& code, const Column& parts);
};

/// Radios in a titled frame.
struct RadioGroup : Form
{
    template <class... Parts>
    RadioGroup(Words title, const NumberBinding& code, const Parts&... parts)
        : RadioGroup(title, code, Column{parts...})
    {}
    RadioGroup(Words title, const NumberBinding& code, const Column& parts);
};

struct Radio : Form
{
    Radio(Words name, Words text, Code code);

    /// The button that is on when no button has the stored code.
    Form Otherwise() const;
};

/// A radio button with a flag of its own. It excludes the others of its Group, Tab or Radios.
Form FlagRadio(Words name, Words text, const NumberBinding& on = {});

/// A push button. Those named "Ok", "Cancel" and "Help" do what they say, and "Close" cancels.
struct Button : Form
{
    Button(Words name, Words text);

    Button Checkable(const NumberBinding& on = {}) const;
    /// A path such as ":/Resources/up.png".
    Button Icon(Words path) const;
    /// Such as "Ctrl+C".
    Button Shortcut(Words keys) const;
    /// The button that the Enter key presses, in a dialog that has none named "Ok".
    Button Default() const;
    /// As a small tool button.
    Button Tool() const;
};

/// A tool button that shows only its icon.
Form ToolButton(Words name, Words toolTip, Words iconPath, Words shortcut = {});

/// Buttons that open a chooser and put the path into the Text named `field`. Cancelling changes nothing.
Button BrowseToOpen(Words name, Words text, Words field, const FileRequest& request);
Button BrowseToSave(Words name, Words text, Words field, const FileRequest& request);
Button BrowseForFolder(Words name, Words text, Words field, const FileRequest& request);

/// Any other widget. The dialog owns it, and reaches it through Controls::Widget.
Form Custom(Words name, Words label, const std::function<QWidget*()>& create);

template <class Kind>
Form Custom(Words name, Words label = {})
{
    return Custom(name, label, [] { return new Kind; });
}

// ---- Tables -----------------------------------------------------------------------------------------

/// `above` holds the row above, by column; it is all 0 for the first row.
using NewRowValue = std::function<double(std::span<const double> above, const Controls& controls)>;

/// Of the options that all parts share, a column takes only Tip and ReadOnly.
struct TableColumn : Form
{
    TableColumn Decimals(int count) const;
    /// What an added row starts with, where that is not the value above it.
    TableColumn NewRows(const NewRowValue& value) const;
    TableColumn NewRows(Code value) const;
    /// What a row added to a table of none starts with, where that is not what NewRows gives.
    TableColumn FirstRow(Code value) const;

    /// Each cell is a `control`, whose label is the heading.
    TableColumn(const Form& control, const ListBinding& values);
};

/// The rows' numbers, from 1.
TableColumn RowNumbers(Words heading);
TableColumn NumberColumn(Words heading, const ListBinding& values);
TableColumn CheckColumn(Words heading, const ListBinding& values);
TableColumn ComboColumn(Words heading, const ListBinding& codes, const Items& items);

/// Rows over parallel lists, with the editors always open. Its value is its number of rows: that of the
/// longest list, unless it is counted. Cells are named like "Table_0_1", by row and column.
struct Table : Form
{
    static constexpr int MostRows = 1000;

    template <class... Columns>
    Table(Words name, const Columns&... columns) : Table(name, Row{columns...})
    {}
    Table(Words name, const Row& columns);

    /// The rows follow a spin box.
    Form CountedBy(Words spinBox) const;
    /// The number of rows has a member but no control; buttons change it through SetValue.
    Form CountedIn(const NumberBinding& count) const;
};

} // namespace Ui
