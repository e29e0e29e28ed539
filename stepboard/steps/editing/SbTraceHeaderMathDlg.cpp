/*
 * Lets the user press together the infix token list that SbTraceHeaderMath::Compile later reads.
 * The buttons and the header combo end in AddDigit or AddToken, which change m_tokens and redraw
 * the text. m_tokens is a copy of the step's Arguments, and the dialog writes it back only in
 * AfterStoring. No syntax is checked here, so an unfinished expression can be stored.
 */
#include "steps/editing/SbTraceHeaderMath.h"
#include "steps/kit/StepDialog.h"

// A calculator on which the user builds the expression token by token. Digits typed one after the other
// make one number.
class SbTraceHeaderMathDlg : public StepDialog
{
public:
    explicit SbTraceHeaderMathDlg(SbTraceHeaderMath& step);

    void AddDigit(QChar digit);
    void AddToken(const QString& token);
    void on_ClearLastStep_clicked();
    // The combo's index is used directly as an index into the short names, so HeaderKeys() must
    // list the headers in that same order.
    void on_TraceHeaderValue_currentIndexChanged(int index) { AddToken(TraceHeaderShortNames().at(index)); }

private:
    void AfterStoring() override { m_step.Arguments = {m_tokens.begin(), m_tokens.end()}; }
    // Joined without a separator because the operator words bring their own blanks: "Offset", " +
    // ", "1" shows as Offset + 1.
    void ShowExpression() { SetText("OperationText", m_tokens.join(QString())); }

    SbTraceHeaderMath& m_step;
    QStringList m_tokens;
    // When not empty, it equals the last entry of m_tokens; AddDigit relies on this when it
    // replaces that entry.
    QString m_number; ///< Being typed.
};

namespace Ui {

Form SbTraceHeaderMathUi(SbTraceHeaderMath& step)
{
    // The cast to a reference throws std::bad_cast if the controls belong to another dialog, so
    // this form works only inside SbTraceHeaderMathDlg.
    const auto dialog = [](Controls& controls) -> SbTraceHeaderMathDlg& {
        return dynamic_cast<SbTraceHeaderMathDlg&>(controls);
    };
    // The handlers run after this function has returned, so they copy what they use; captured
    // references would dangle.
    const auto digit = [&](Words name, char character) {
        return Button(name, QString(character)).OnClick([=](Controls& controls) {
            dialog(controls).AddDigit(QChar(character));
        });
    };
    // The caption and the token may differ: "X" adds " * ". The word, blanks included, must be one
    // that Compile knows.
    const auto token = [&](Words name, Words text, const QString& word) {
        return Button(name, text).OnClick([=](Controls& controls) { dialog(controls).AddToken(word); });
    };
    const auto icon = [&](Words name, Words path, const QString& word) {
        return Button(name, "").Icon(path).OnClick(
            [=](Controls& controls) { dialog(controls).AddToken(word); });
    };
    // Shown, as they always were, but without a use.
    const auto idle = [](Words name, Words text) { return Button(name, text); };

    return Column{
        Text("OperationText", "",
             Initially(QStringList(step.Arguments.begin(), step.Arguments.end()).join(QString())))
            .ReadOnly(),
        Grid{
            Row{digit("Seven", '7'), digit("Eight", '8'), digit("Nine", '9'), token("Division", "/", " / "),
                icon("SquareRoot", ":/Resources/squareroot.png", " SquareRoot "), idle("Sine", "sin"),
                token("InverseSine", "asin", " InverseSine ")},
            Row{digit("Four", '4'), digit("Five", '5'), digit("Six", '6'),
                token("Multiplication", "X", " * "),
                icon("SquaredValue", ":/Resources/poweroftwo.png", " Square "), idle("Cosine", "cos"),
                token("InverseCosine", "acos", " InverseCosine ")},
            Row{digit("One", '1'), digit("Two", '2'), digit("Three", '3'), token("Subtraction", "-", " - "),
                icon("ReciprocalValue", ":/Resources/reciprocal.png", " Reciprocal "), idle("Tangent", "tan"),
                token("InverseTangent", "atan", " InverseTangent ")},
            Row{digit("Zero", '0'), digit("DecimalPoint", '.'), token("ChangeSign", "+/-", " ChangeSign "),
                token("Addition", "+", " + "), token("AbsoluteValue", "abs", " AbsoluteValue "),
                token("NaturalLog", "ln", " NaturalLog "), token("LogBaseTen", "log 10", " Log10 ")},
            Row{token("LeftParenthesis", "(", " ( "), token("RightParenthesis", ")", " ) "),
                token("piValue", "pi", "3.14159"), token("EqualTo", "=", " = "),
                token("SignOf", "sign", " SignOf "), token("IntegerPart", "integer part", " IntegerPart "),
                token("FractionalPart", "fractional part", " FractionalPart ")},
            Row{idle("Modulus", "mod"), idle("Remainder", "rem"), idle("Negation", "!"),
                idle("Question", "?"),
                ToolButton("ClearLastStep", "Undo last", ":/Resources/arrow_left.png")
                    .OnClick(&SbTraceHeaderMathDlg::on_ClearLastStep_clicked)},
        },
        Combo("TraceHeaderValue", "Value of", Initially(0), HeaderKeys()).OnChange([=](Controls& controls) {
            dialog(controls).on_TraceHeaderValue_currentIndexChanged(controls.Value<int>("TraceHeaderValue"));
        }),
        Combo("TraceHeaderToModify", "Trace header value to modify", step.TraceHeaderToModify, HeaderKeys()),
        Check("AddToIndex", "Add to index", step.UpdateIndex),
    };
}

} // namespace Ui

SbTraceHeaderMathDlg::SbTraceHeaderMathDlg(SbTraceHeaderMath& step)
    : StepDialog(step, Ui::SbTraceHeaderMathUi(step)), m_step(step),
      m_tokens(step.Arguments.begin(), step.Arguments.end())
{}

// The number in hand replaces the token that its earlier digits made.
void SbTraceHeaderMathDlg::AddDigit(QChar digit)
{
    m_number += digit;
    // Typing 1 then 2 first appends "1"; then m_number is "12", "1" is removed and "12" appended.
    // A first digit removes nothing, since the last token is then not part of this number.
    if (m_number.size() > 1 && !m_tokens.isEmpty())
        m_tokens.removeLast();
    m_tokens << m_number;
    ShowExpression();
}

void SbTraceHeaderMathDlg::AddToken(const QString& token)
{
    // Without this, 1, +, 2 would make the number "12" and remove the " + " as if it were its
    // earlier digits.
    m_number.clear();
    m_tokens << token;
    ShowExpression();
}

void SbTraceHeaderMathDlg::on_ClearLastStep_clicked()
{
    // removeLast must not be called on an empty list.
    if (m_tokens.isEmpty())
        return;
    // Takes back a whole token: a typed 12 goes in one step, not digit by digit.
    m_tokens.removeLast();
    // A number kept here would make the next digit remove the token before the one just undone.
    m_number.clear();
    ShowExpression();
}

void SbTraceHeaderMath::EditParameters() { SbTraceHeaderMathDlg(*this).exec(); }
