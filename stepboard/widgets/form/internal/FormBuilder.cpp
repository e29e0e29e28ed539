/*
 * Walks the tree of a form's elements, makes their widgets and registers values, actions and rules
 * with the live form. Add handles one part: it selects the radio set, then either blends the
 * part's children into the layout around it or makes one widget, and decorates the result.
 * Containers recurse through Fill, which gives each a grid layout and a cursor of its own. The
 * cursor's flow decides where the next widget goes, and m_radios decides which set a radio button
 * joins.
 */
#include "widgets/form/internal/FormBuilder.h"

#include "widgets/form/internal/Editors.h"
#include "widgets/form/internal/LiveForm.h"
#include "widgets/form/internal/RadioSet.h"
#include "widgets/form/internal/TableField.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

namespace Ui {
namespace {

using Kind = Element::Kind;
using Widgets = std::vector<QWidget*>;

constexpr int SpaceAboveButtons = 6;

/// Puts widgets into a layout, each after the one before.
class Cursor
{
public:
    enum class Flow { Down, Across, Rows };

    // The grid installs itself as the container's layout and belongs to it from then on, so the
    // container must not have a layout yet.
    Cursor(QWidget& container, Flow flow) : Direction(flow), m_layout(*new QGridLayout(&container))
    {
        m_layout.setAlignment(Qt::AlignTop);
    }

    void Place(QLabel* label, QWidget& widget, int span)
    {
        if (Direction == Flow::Down)
            PlaceBelow(label, widget);
        else
            PlaceBeside(label, widget, span);
        // Down and Rows end the row after each widget; Across stays in it until someone calls
        // NewRow.
        if (Direction != Flow::Across)
            NewRow();
    }

    void NewRow()
    {
        ++m_row;
        m_column = 0;
    }

    Flow Direction;

private:
    void PlaceBelow(QLabel* label, QWidget& widget)
    {
        if (!label) {
            m_layout.addWidget(&widget, m_row, 0, 1, 2);
            return;
        }
        m_layout.addWidget(label, m_row, 0);
        m_layout.addWidget(&widget, m_row, 1);
        // Spare width goes to the labels, which lines up the fields of all groups, unless a field wants it.
        m_fieldsGrow = m_fieldsGrow || widget.sizePolicy().expandingDirections().testFlag(Qt::Horizontal);
        m_layout.setColumnStretch(0, !m_fieldsGrow);
        m_layout.setColumnStretch(1, m_fieldsGrow);
    }

    void PlaceBeside(QLabel* label, QWidget& widget, int span)
    {
        if (label) {
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_layout.addWidget(label, m_row, m_column++);
        }
        m_layout.addWidget(&widget, m_row, m_column, 1, span);
        // The label takes one cell and the span counts the widget alone: from column 0, a labelled
        // widget of span 2 has its label in column 0, fills columns 1 and 2, and the next part
        // starts at 3.
        m_column += span;
    }

    QGridLayout& m_layout;
    int m_row = 0;
    int m_column = 0;
    bool m_fieldsGrow = false;
};

using Flow = Cursor::Flow;

/// As wide as its contents, so that it scrolls only up and down.
class ScrollArea : public QScrollArea
{
public:
    QSize minimumSizeHint() const override
    {
        // Room for the vertical bar is counted even while it is hidden. MakeScroll turns the
        // horizontal bar off, so contents that the bar narrowed could not be reached. The area
        // must have its widget before this is asked.
        const int frame = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
        return {widget()->minimumSizeHint().width() + frame, QScrollArea::minimumSizeHint().height()};
    }
};

class Builder
{
public:
    explicit Builder(LiveForm& live) : m_live(live), m_radios(new RadioSet(&live.Host())) {}

    /// Gives the widgets that the part has put into the layout.
    Widgets Add(const Form& part, Cursor& cursor)
    {
        const Element& element = part.Description();
        const bool ownRadios = element.ChoosesCode || element.Is == Kind::Group || element.Is == Kind::Tabs;
        // The former set returns when this part is done, so radio buttons after a group join the
        // same set as those before it. This also undoes what AddPages assigns to m_radios.
        const QScopedValueRollback radios(m_radios, ownRadios ? new RadioSet(&m_live.Host()) : m_radios);
        if (element.ChoosesCode)
            m_live.AddField(element, m_radios->MakeCodeField(element.Value));

        const Widgets widgets =
            Blends(element, cursor) ? AddInLine(element, cursor) : AddWidget(element, cursor);
        Decorate(element, widgets);
        return widgets;
    }

private:
    /// Whether the element's parts go straight into the layout around it.
    static bool Blends(const Element& element, const Cursor& cursor)
    {
        if (element.Is == Kind::Sequence)
            return true;
        const Kind sameWay = cursor.Direction == Flow::Down ? Kind::Column : Kind::Row;
        // A column in a downward flow, or a row in the other flows, needs no widget of its own. A
        // name, a span or a width does need one to carry it, so such a part becomes a panel.
        return element.Is == sameWay && element.Name.isEmpty() && element.Span == 1 && element.Width == 0;
    }

    Widgets AddInLine(const Element& element, Cursor& cursor)
    {
        if (element.Is != Kind::Row || cursor.Direction != Flow::Rows)
            return AddParts(element, cursor);
        // Within a grid, the row's parts must share one line, so the cursor runs across for their
        // sake and the line is ended by hand. Three unlabelled parts of span 1 take columns 0, 1
        // and 2, and the next part starts at column 0 below.
        const QScopedValueRollback across(cursor.Direction, Flow::Across);
        const Widgets widgets = AddParts(element, cursor);
        cursor.NewRow();
        return widgets;
    }

    Widgets AddParts(const Element& element, Cursor& cursor)
    {
        Widgets all;
        for (const Form& part : element.Parts)
            std::ranges::copy(Add(part, cursor), std::back_inserter(all));
        return all;
    }

    Widgets AddWidget(const Element& described, Cursor& cursor)
    {
        const Element element = m_live.FollowingRow(described);
        // A container makes its contents here, so the fields inside a checkable group are
        // registered before the group's own.
        Editor editor = Make(element);
        // A custom part's Create has to give a widget, as it is used from here on without a test.
        QWidget& widget = *editor.Widget;
        widget.setObjectName(element.Name);
        if (element.Width > 0)
            widget.setMinimumWidth(element.Width);
        if (editor.Value)
            m_live.AddField(element, std::move(editor.Value));
        m_live.AddClickActions(element, widget);
        m_live.AddEditingActions(element, widget);

        QLabel* label = nullptr;
        if (!element.Label.isEmpty()) {
            label = new QLabel(element.Label);
            // Without a name of its own, the label of "Rate" is called "RateTx".
            label->setObjectName(element.LabelName.isEmpty() ? element.Name + "Tx" : element.LabelName);
        }
        cursor.Place(label, widget, element.Span);
        // The label is handed back too, so that disabling, hiding and the rules apply to both.
        return label ? Widgets{label, &widget} : Widgets{&widget};
    }

    void Decorate(const Element& element, const Widgets& widgets)
    {
        // Inner parts are decorated before the part around them. A tool tip of their own therefore
        // stays, and an outer part can disable or hide them but not undo that.
        for (QWidget* const widget : widgets) {
            if (widget->toolTip().isEmpty())
                widget->setToolTip(element.ToolTip);
            if (element.IsDisabled)
                widget->setEnabled(false);
            if (element.IsHidden)
                widget->hide();
            if (element.IsReadOnly)
                widget->setProperty("readOnly", true);
        }
        m_live.AddRules(element, widgets);
    }

    Editor Make(const Element& element)
    {
        switch (element.Is) {
        case Kind::Column: return {MakePanel(element, Flow::Down)};
        case Kind::Row: return {MakePanel(element, Flow::Across)};
        case Kind::Grid: return {MakePanel(element, Flow::Rows)};
        case Kind::Group: return MakeGroup(element);
        case Kind::Tabs: return MakeTabs(element);
        case Kind::Scroll: return {MakeScroll(element)};
        case Kind::Buttons: return {MakeButtons(element)};
        case Kind::Radio: return m_radios->AddRadio(element);
        case Kind::Table: return MakeTable(element);
        default: return MakeEditor(element);
        }
    }

    template <class Container>
    Container* Fill(Container* container, const Element& element, Flow flow = Flow::Down)
    {
        Cursor cursor(*container, flow);
        AddParts(element, cursor);
        return container;
    }

    QWidget* MakePanel(const Element& element, Flow flow)
    {
        QWidget* const panel = Fill(new QWidget, element, flow);
        // Without margins, a nested panel lines up with its neighbours. The layout exists only
        // because Fill has just made it.
        panel->layout()->setContentsMargins({});
        return panel;
    }

    Editor MakeGroup(const Element& element)
    {
        QGroupBox* const group = Fill(new QGroupBox(element.Text), element);
        if (!element.IsCheckable)
            return {group};
        group->setCheckable(true);
        return {group, MakeSwitch(*group, element.Value)};
    }

    Editor MakeTabs(const Element& element)
    {
        auto* const tabs = new QTabWidget;
        AddPages(element, *tabs);
        auto field = std::make_unique<NumberField>(
            NumberBinding(), [tabs] { return tabs->currentIndex(); },
            [tabs](double index) { tabs->setCurrentIndex(numerics::truncate_to(index)); });
        // Connected after the pages are in, because adding the first page already changes the
        // current index and would count as an edit.
        QObject::connect(tabs, &QTabWidget::currentChanged, field.get(), &NumberField::NoteEdit);
        return {tabs, std::move(field)};
    }

    void AddPages(const Element& element, QTabWidget& tabs)
    {
        for (const Form& part : element.Parts) {
            const Element& tab = part.Description();
            // A sequence among the tabs is flattened: a tab A followed by a sequence of B and C
            // gives three pages in that order.
            if (tab.Is == Kind::Sequence) {
                AddPages(tab, tabs);
                continue;
            }
            // Each page starts a new set, so choosing a radio button on one page leaves those on
            // another alone.
            m_radios = new RadioSet(&m_live.Host());
            QWidget* const page = Fill(new QWidget, tab);
            page->setObjectName(tab.Name);
            tabs.addTab(page, tab.Text);
            // Pages do not pass through Add, so their tool tip, state and rules are applied here.
            Decorate(tab, {page});
        }
    }

    QWidget* MakeScroll(const Element& element)
    {
        auto* const area = new ScrollArea;
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidgetResizable(true);
        // The contents are laid out before the area receives them, as QScrollArea requires of a
        // widget with a layout.
        area->setWidget(Fill(new QWidget, element));
        return area;
    }

    QWidget* MakeButtons(const Element& element)
    {
        // A stretch on either side takes the spare width equally and keeps the buttons in the
        // middle.
        const Row centred{Stretch(), element.Parts, Stretch()};
        QWidget* const row = MakePanel(centred.Description(), Flow::Across);
        row->layout()->setContentsMargins(0, SpaceAboveButtons, 0, 0);
        // The fixed height leaves any spare height to the form above.
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return row;
    }

    Editor MakeTable(const Element& element)
    {
        auto* const view = new QTableWidget;
        return {view, std::make_unique<TableField>(element, *view, m_live)};
    }

    LiveForm& m_live;
    RadioSet* m_radios; ///< The set that a radio button joins at this point of the form.
};

} // namespace

void BuildForm(const Form& form, LiveForm& live)
{
    Cursor cursor(live.Host(), Flow::Down);
    // The builder is a temporary that ends with this line, so no callback made while building may
    // keep a reference to it or to a cursor.
    Builder(live).Add(form, cursor);
}

} // namespace Ui
