/*
 * Turns form expressions into a tree of Element descriptions; no widget is made while the tree is
 * put together. A layout or control fills an Element with its kind and contents, and its Form
 * holds that through a shared pointer, so copies of a form are cheap. An option works on such a
 * copy and detaches the copy's Element before it writes, which leaves the form it was called on as
 * it was. Rules, callbacks and requirements add up in lists, while plain settings replace the
 * earlier value.
 */
#include "widgets/form/Form.h"

#include "voklib/seismic/TraceHeaderKey.h"
#include "widgets/form/internal/Element.h"

#include <QWidget>

namespace Ui {
namespace {

using Kind = Element::Kind;

/// Opens Form's protected side to the functions below.
struct Draft : Form
{
    explicit Draft(Element element) : Form(std::move(element)) {}
    using Form::Edit;
};

// Takes the part by value and returns the same type, so that Decimals on a Number gives a Number
// again and more of its own options can follow.
template <class Part, class Change>
Part Changed(Part part, Change change)
{
    // The using-declaration makes Edit public in Draft, yet the pointer's type is still that of a
    // Form member, so it applies to any part and no Draft object is needed. Writing to the Element
    // without Edit would change every form that shares it.
    change((part.*&Draft::Edit)());
    return part;
}

// Member and Value are deduced separately, so the value only has to be assignable to the member.
template <class Part, class Member, class Value>
Part With(const Part& part, Member Element::*member, const Value& value)
{
    return Changed(part, [&](Element& element) { element.*member = value; });
}

// Appends, so a second EnabledBy or OnClick joins the first instead of replacing it.
template <class Part, class Entry>
Part Adding(const Part& part, std::vector<Entry> Element::*list, const Entry& entry)
{
    return Changed(part, [&](Element& element) { (element.*list).push_back(entry); });
}

Button Browse(Words name, Words text, const QString& field, const FileRequest& request,
              QString (Prompts::*choose)(QObject*, const FileRequest&))
{
    // Captures copies, because the click comes after the arguments are gone. The field's name is
    // first looked up when a path has been chosen, so a misspelt one does not show when the dialog
    // opens.
    const Action browse = [=](Controls& controls) {
        const QString path = (Prompt().*choose)(&controls.Host(), request);
        // An empty path leaves the field alone, which is how cancelling changes nothing.
        if (!path.isEmpty())
            controls.SetText(field, path);
    };
    return Adding(Button(name, text), &Element::OnClick, browse);
}

} // namespace

// An empty form is a Sequence without parts rather than a null pointer, so Description can
// dereference m_element without a test.
Form::Form() : Form(std::vector<Form>()) {}
Form::Form(const std::vector<Form>& parts) : Form(Element{.Is = Kind::Sequence, .Parts = parts}) {}
Form::Form(Element element) : m_element(std::make_shared<Element>(std::move(element))) {}
// Declaring the copy operations leaves Form without a move, so a form that is moved from still
// holds its Element.
Form::Form(const Form& other) = default;
Form& Form::operator=(const Form& other) = default;
Form::~Form() = default;

// Copies one level only: the parts are Forms themselves and go on sharing their Elements, so an
// option on a large layout does not copy the whole tree. The reference is to the current Element,
// and a later Edit puts another in its place.
Element& Form::Edit()
{
    m_element = std::make_shared<Element>(*m_element);
    return *m_element;
}

Form Form::Named(Words name) const { return With(*this, &Element::Name, QString(name)); }
Form Form::LabelNamed(Words name) const { return With(*this, &Element::LabelName, QString(name)); }
Form Form::Tip(Words toolTip) const { return With(*this, &Element::ToolTip, QString(toolTip)); }
Form Form::EnabledBy(const Condition& condition) const
{
    return Adding(*this, &Element::EnabledBy, condition);
}
// Stored as a negated entry in the same list as EnabledBy. With EnabledBy("A") and
// DisabledBy("B"), the part is enabled only while A is on and B is off.
Form Form::DisabledBy(const Condition& condition) const { return EnabledBy(Not(condition)); }
Form Form::ShownBy(const Condition& condition) const { return Adding(*this, &Element::ShownBy, condition); }
Form Form::HiddenBy(const Condition& condition) const { return ShownBy(Not(condition)); }
Form Form::Disabled() const { return With(*this, &Element::IsDisabled, true); }
Form Form::Hidden() const { return With(*this, &Element::IsHidden, true); }
Form Form::ReadOnly() const { return With(*this, &Element::IsReadOnly, true); }
Form Form::Span(int columns) const { return With(*this, &Element::Span, columns); }
Form Form::Width(int pixels) const { return With(*this, &Element::Width, pixels); }
Form Form::OnChange(const Action& action) const { return Adding(*this, &Element::OnChange, action); }
Form Form::OnClick(const Action& action) const { return Adding(*this, &Element::OnClick, action); }
Form Form::OnEditingFinished(const Action& action) const
{
    return Adding(*this, &Element::OnEditingFinished, action);
}

Form Form::Require(const Condition& condition, Words text, Words title) const
{
    return Adding(*this, &Element::Requirements, Requirement{condition, {text, title}});
}

// The list slices each part to a plain Form. Nothing is lost, because whatever a Number or a Group
// sets lives in the Element and the derived types add no data of their own; keep it so when adding
// a type.
Column::Column(std::initializer_list<Form> parts) : Form(Element{.Is = Kind::Column, .Parts = parts}) {}
Row::Row(std::initializer_list<Form> parts) : Form(Element{.Is = Kind::Row, .Parts = parts}) {}
Row::Row(std::vector<Form> parts) : Form(Element{.Is = Kind::Row, .Parts = std::move(parts)}) {}
Grid::Grid(std::initializer_list<Form> rows) : Form(Element{.Is = Kind::Grid, .Parts = rows}) {}
Tabs::Tabs(std::initializer_list<Form> tabs) : Form(Element{.Is = Kind::Tabs, .Parts = tabs}) {}
Scroll::Scroll(std::initializer_list<Form> parts) : Form(Element{.Is = Kind::Scroll, .Parts = parts}) {}
Buttons::Buttons(std::initializer_list<Form> buttons) : Form(Element{.Is = Kind::Buttons, .Parts = buttons})
{}
Tab::Tab(Words title, const Column& parts) : Form(Element{.Is = Kind::Tab, .Text = title, .Parts = {parts}})
{}

// The contents are always one part, a Column, even when the parts were listed singly.
Group::Group(Words title, const Column& parts)
    : Form(Element{.Is = Kind::Group, .Text = title, .Parts = {parts}})
{}

// A plain Group has neither a name nor a value. Here it gets both, so that IsOn and SetValue can
// reach its check box by name.
Form Group::Checkable(Words name, const NumberBinding& on) const
{
    return With(With(Named(name), &Element::IsCheckable, true), &Element::Value, on);
}

Form Gap() { return Draft({.Is = Kind::Gap}); }
Form Stretch() { return Draft({.Is = Kind::Stretch}); }
Form Label(Words text) { return Draft({.Is = Kind::Label, .Text = text}); }

Form Heading(Words text) { return Draft({.Is = Kind::Heading, .Text = text}); }

Form Check(Words name, Words text, const NumberBinding& on)
{
    return Draft({.Is = Kind::Check, .Name = name, .Text = text, .Value = on});
}

Form Text(Words name, Words label, const TextBinding& text)
{
    return Draft({.Is = Kind::Text, .Name = name, .Label = label, .TextValue = text});
}

Number::Number(Words name, Words label, const NumberBinding& value)
    : Form(Element{.Is = Kind::Number, .Name = name, .Label = label, .Value = value})
{}

Number Number::Decimals(int count) const { return With(*this, &Element::Decimals, count); }
Number Number::Digits(int significant) const { return With(*this, &Element::Digits, significant); }

Number Number::Range(double minimum, double maximum) const
{
    return With(*this, &Element::Range, Limits{minimum, maximum});
}

// The default binding, Initially(0), holds an int, so a spin box without a binding counts as
// whole.
Spin::Spin(Words name, Words label, const NumberBinding& value)
    : Form(Element{.Is = Kind::Spin, .Name = name, .Label = label, .Value = value})
{}

Spin Spin::Range(double minimum, double maximum) const
{
    return With(*this, &Element::Range, Limits{minimum, maximum});
}

Spin Spin::Step(double step) const { return With(*this, &Element::Step, step); }
Spin Spin::Decimals(int count) const { return With(*this, &Element::Decimals, count); }

Items::Items(const QStringList& texts)
{
    // The size before the insertion is the new entry's position: the first text gets code 0, the
    // second 1.
    for (const QString& text : texts)
        List.emplace_back(text, List.size());
}

Items HeaderKeys() { return TraceHeaderShortNames(); }

Form Combo(Words name, Words label, const NumberBinding& code, const Items& items)
{
    return Draft({.Is = Kind::Combo, .Name = name, .Label = label, .Value = code, .Choices = items});
}

// The binding sits on the layout and not on the buttons, which carry only their codes. ChoosesCode
// marks the value as a code to be matched against them.
Radios::Radios(const NumberBinding& code, const Column& parts)
    : Form(Element{.Is = Kind::Column, .Parts = {parts}, .Value = code, .ChoosesCode = true})
{}

// ChoosesCode also tells this value from that of a checkable Group, which has the same kind but
// binds a flag.
RadioGroup::RadioGroup(Words title, const NumberBinding& code, const Column& parts)
    : Form(Element{.Is = Kind::Group, .Text = title, .Parts = {parts}, .Value = code, .ChoosesCode = true})
{}

Radio::Radio(Words name, Words text, Code code)
    : Form(Element{.Is = Kind::Radio, .Name = name, .Text = text, .RadioCode = code.Number})
{}

Form Radio::Otherwise() const { return With(*this, &Element::IsFallback, true); }

// Shares its kind with Radio, but has a binding of its own in Value and no RadioCode.
Form FlagRadio(Words name, Words text, const NumberBinding& on)
{
    return Draft({.Is = Kind::Radio, .Name = name, .Text = text, .Value = on});
}

Button::Button(Words name, Words text) : Form(Element{.Is = Kind::Button, .Name = name, .Text = text}) {}

Button Button::Checkable(const NumberBinding& on) const
{
    return With(With(*this, &Element::IsCheckable, true), &Element::Value, on);
}

Button Button::Icon(Words path) const { return With(*this, &Element::IconPath, QString(path)); }
Button Button::Shortcut(Words keys) const { return With(*this, &Element::Shortcut, QString(keys)); }
Button Button::Default() const { return With(*this, &Element::IsDefault, true); }
Button Button::Tool() const { return With(*this, &Element::IsTool, true); }

Form ToolButton(Words name, Words toolTip, Words iconPath, Words shortcut)
{
    // Tip has to come last: it returns a plain Form, which has no Icon or Shortcut.
    return Button(name, "...").Tool().Icon(iconPath).Shortcut(shortcut).Tip(toolTip);
}

Button BrowseToOpen(Words name, Words text, Words field, const FileRequest& request)
{
    return Browse(name, text, field, request, &Prompts::ChooseFileToOpen);
}

Button BrowseToSave(Words name, Words text, Words field, const FileRequest& request)
{
    return Browse(name, text, field, request, &Prompts::ChooseFileToSave);
}

Button BrowseForFolder(Words name, Words text, Words field, const FileRequest& request)
{
    return Browse(name, text, field, request, &Prompts::ChooseFolder);
}

// Keeps the function and not a widget, so a description that is never shown creates nothing.
Form Custom(Words name, Words label, const std::function<QWidget*()>& create)
{
    return Draft({.Is = Kind::Custom, .Name = name, .Label = label, .Create = create});
}

// Adds the list to a copy, so the same control can serve several columns.
TableColumn::TableColumn(const Form& control, const ListBinding& values)
    : Form(With(control, &Element::List, values))
{}

TableColumn TableColumn::Decimals(int count) const { return With(*this, &Element::Decimals, count); }
TableColumn TableColumn::NewRows(const NewRowValue& value) const
{
    return With(*this, &Element::NewRow, value);
}

TableColumn TableColumn::NewRows(Code value) const
{
    // A constant is a function that ignores the row above and the controls.
    return NewRows([value](std::span<const double>, const Controls&) { return value.Number; });
}

TableColumn TableColumn::FirstRow(Code value) const
{
    // The optional tells a given 0 from no first value at all.
    return With(*this, &Element::FirstRow, std::optional<double>(value.Number));
}

// The empty ListBinding has no Size, Resize or At, and calling an empty std::function throws, so
// code that walks the columns must test for this.
TableColumn RowNumbers(Words heading) { return {Number("", heading).ReadOnly(), {}}; }
TableColumn NumberColumn(Words heading, const ListBinding& values) { return {Number("", heading), values}; }

TableColumn CheckColumn(Words heading, const ListBinding& values)
{
    // Check would put its words beside the box; a column needs them as the label, which becomes
    // the heading.
    return {Draft({.Is = Kind::Check, .Label = heading}), values};
}

TableColumn ComboColumn(Words heading, const ListBinding& codes, const Items& items)
{
    // The combo box itself is left unbound, since its codes come from the list, row by row.
    return {Combo("", heading, {}, items), codes};
}

// The columns are one level down, as the parts of the single Row held here.
Table::Table(Words name, const Row& columns)
    : Form(Element{.Is = Kind::Table, .Name = name, .Parts = {columns}})
{}
// Keeps only the spin box's name, whereas CountedIn binds the count itself as the table's value.
Form Table::CountedBy(Words spinBox) const { return With(*this, &Element::CountName, QString(spinBox)); }
Form Table::CountedIn(const NumberBinding& count) const { return With(*this, &Element::Value, count); }

} // namespace Ui
