/*
 * Builds the keypad dialog and applies its formula to a sheet. A key with a symbol ends in
 * PressKey, and the field combo appends a field; both change m_formula and then redraw the
 * read-only text from it, so the formula and not the text box is the state. CheckValues turns down
 * a malformed formula, and AfterStoring evaluates a good one row by row and hands the edits to the
 * model together. The combos' entries stand for positions in m_fields, not for column numbers.
 */
#include "widgets/CellMathCalculator.h"

#include "voklib/cards/KajTableModel.h"
#include "widgets/ApplyButtons.h"

#include <QToolButton>

#include <cmath>

namespace {

constexpr QSize KeySize(44, 38);
constexpr QSize KeyIconSize(22, 22);

// Only a last "Not used" goes, so the titles that remain keep their positions in m_fields.
QStringList OfferedTitles(const std::vector<SheetField>& fields)
{
    QStringList titles;
    for (const SheetField& field : fields)
        titles << field.Title;
    if (titles.endsWith("Not used"))
        titles.removeLast();
    return titles;
}

} // namespace

namespace Ui {
namespace {

Form Key(const Button& button, const QString& symbol)
{
    // The lambda holds its own copy of the symbol, as it runs long after this call. The cast to a
    // reference throws if the form is put into a dialog of another class.
    return button.Tool().OnClick(
        [symbol](Controls& dialog) { dynamic_cast<CellMathCalculator&>(dialog).PressKey(symbol); });
}

Form Key(Words name, Words text, const QString& symbol) { return Key(Button(name, text), symbol); }
Form Key(Words name, const QString& symbol) { return Key(name, symbol, symbol); }
Form IconKey(Words name, Words icon, const QString& symbol)
{
    return Key(Button(name, "").Icon(icon), symbol);
}
Form DeadKey(Words name, Words text = "") { return Button(name, text).Tool(); }

Form Keypad(const QStringList& titles)
{
    // "None" in front shifts the entries by one: entry 1 is m_fields[0], which
    // on_SpreadsheetFieldValue allows for.
    const Form field = Combo("SpreadsheetFieldValue", "", Initially(0), QStringList{"None"} + titles)
                           .OnChange(&CellMathCalculator::on_SpreadsheetFieldValue);
    return Grid{Row{Key("One", "1"), Key("Two", "2"), Key("Three", "3"), Key("Addition", "+"),
                    IconKey("ReciprocalValue", ":/Resources/reciprocal.png", "Reciprocal"),
                    Key("LeftParenthesis", "("), DeadKey("LogBaseTen", "log").Tip("base 10 log"),
                    Key("FractionalPart", "fractional part", "FractionalPart")},
                Row{Key("Four", "4"), Key("Five", "5"), Key("Six", "6"), Key("Subtraction", "-"),
                    IconKey("SquaredValue", ":/Resources/poweroftwo.png", "Square"),
                    Key("RightParenthesis", ")"), DeadKey("NaturalLog", "ln").Tip("natural log"),
                    Key("IntegerPart", "integer part", "IntegerPart")},
                Row{Key("Seven", "7"), Key("Eight", "8"), Key("Nine", "9"), Key("Multiplication", "X", "*"),
                    IconKey("SquareRoot", ":/Resources/squareroot.png", "SquareRoot"), Key("Pi", "pi"),
                    DeadKey("Exponential", "exp"), DeadKey("Modulus", "modulus of")},
                Row{Key("DecimalPoint", "."), Key("Zero", "0"), Key("ChangeSign", "+/-", "ChangeSign"),
                    Key("Division", "/"), Key("EqualTo", "="), Key("SignOf", "Sign", "SignOf"),
                    DeadKey("Pi_3"), DeadKey("Remainder", "remainder of")},
                Row{Label("Value of").Named("label_2").Span(2), field.Span(3),
                    Key("AbsoluteValue", "Abs", "AbsoluteValue"), DeadKey("Pi_5"), DeadKey("IntegerPart_4")}};
}

} // namespace

Form CellMathCalculatorUi(const QStringList& titles)
{
    return Column{Combo("SpreadsheetFieldToModify", "Spreadsheet field to modify", Initially(0), titles)
                      .LabelNamed("label"),
                  Keypad(titles),
                  Row{Text("OperationText", "").ReadOnly(),
                      Button("ClearLastStep", "")
                          .Tool()
                          .Icon(":/Resources/arrow_left.png")
                          .Tip("Undo last")
                          .OnClick(&CellMathCalculator::on_ClearLastStep_clicked)},
                  ApplyButtons("Close")};
}

} // namespace Ui

// The base is built before the members, so OfferedTitles reads `fields` before it is moved into
// m_fields.
CellMathCalculator::CellMathCalculator(KajTableModel& model, std::vector<SheetField> fields, QWidget* parent)
    : FormDialog({.Name = "CellMathCalculatorUi",
                  .Title = "Cell Math Calculator",
                  .Help = "cellmathcalculator.html"},
                 Ui::CellMathCalculatorUi(OfferedTitles(fields)), parent),
      m_model(model), m_fields(std::move(fields))
{
    // The bold font is set before sizeHint is asked, as wider text needs a wider key. expandedTo
    // takes the larger of each dimension, so a hint of 90 by 30 becomes 90 by 38.
    for (QToolButton* const key : findChildren<QToolButton*>()) {
        QFont bold = key->font();
        bold.setBold(true);
        key->setFont(bold);
        key->setIconSize(KeyIconSize);
        key->setMinimumSize(key->sizeHint().expandedTo(KeySize));
        key->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}

std::vector<SheetField> CellMathCalculator::InColumnOrder(const QStringList& titles)
{
    std::vector<SheetField> fields;
    for (int column = 0; column < titles.size(); ++column)
        fields.push_back({titles[column], column});
    return fields;
}

// `symbol` must not be empty. Digits go one at a time, since only the first character is passed
// on.
void CellMathCalculator::PressKey(const QString& symbol)
{
    if (symbol.front().isDigit() || symbol == ".")
        m_formula.AppendDigit(symbol.front());
    else
        m_formula.AppendSymbol(symbol);
    ShowFormula();
}

void CellMathCalculator::on_ClearLastStep_clicked()
{
    m_formula.RemoveLast();
    ShowFormula();
}

void CellMathCalculator::on_SpreadsheetFieldValue()
{
    // "None" adds nothing: it is the way back from which the same field can be picked again.
    if (const int entry = Value<int>("SpreadsheetFieldValue"); entry > 0)
        m_formula.AppendField(m_fields[entry - 1]);
    ShowFormula();
}

// An empty formula passes; AfterStoring then finds no postfix and changes nothing.
bool CellMathCalculator::CheckValues()
{
    return m_formula.IsEmpty() || m_formula.ToPostfix() ||
           Refuse("The formula is incomplete or malformed.  No cell has been changed.");
}

void CellMathCalculator::AfterStoring()
{
    const std::optional<CellFormula::Postfix> postfix = m_formula.ToPostfix();
    // ToPostfix gives nothing for the empty formula that CheckValues lets by, and without offered
    // fields there is no entry to index m_fields with.
    if (!postfix || OfferedTitles(m_fields).isEmpty())
        return;

    // This combo has no "None", so its entry indexes m_fields as it is.
    const int target = m_fields[Value<int>("SpreadsheetFieldToModify")].Column;
    std::vector<KajTableModel::CellEdit> edits;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        // The text for editing has all the digits of a value; the one for display is rounded.
        const double result = CellFormula::Evaluate(
            *postfix, [&](int column) { return m_model.index(row, column).data(Qt::EditRole).toDouble(); });
        // Text that is no number reads as 0, so its Reciprocal is infinite; SquareRoot of -4 is
        // NaN. Neither makes an edit.
        if (std::isfinite(result))
            edits.push_back({row, target, result});
    }
    m_model.SetCells(edits);
}

void CellMathCalculator::ShowFormula() { SetText("OperationText", m_formula.Text()); }
