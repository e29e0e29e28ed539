/*
 * Collects calculator keys as tokens, puts them into postfix order and computes a value from that.
 * The Append methods check no syntax; ToPostfix feeds the tokens to a Conversion, which refuses
 * the formula at the first one out of turn. Evaluate has no checks of its own, and one Postfix can
 * serve many rows, since a field token carries only a column that the callback looks up at each
 * call.
 */
#include "widgets/CellFormula.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using Token = CellFormula::Token;
using Kind = Token::Kind;

constexpr int SumPrecedence = 2;
constexpr int ProductPrecedence = 3;

Token Operator(int precedence, double (*combine)(double, double))
{
    return {.Is = Kind::Operator, .Precedence = precedence, .Combine = combine};
}

Token Function(double (*apply)(double)) { return {.Is = Kind::Function, .Apply = apply}; }

// An entry without text gets its name, between spaces, from AppendSymbol; "pi" keeps its digits
// because Take and Evaluate parse them. SignOf gives 1 for 0 and hands NaN through.
const std::map<QString, Token> Symbols = {
    {"+", Operator(SumPrecedence, [](double left, double right) { return left + right; })},
    {"-", Operator(SumPrecedence, [](double left, double right) { return left - right; })},
    {"*", Operator(ProductPrecedence, [](double left, double right) { return left * right; })},
    {"/", Operator(ProductPrecedence, [](double left, double right) { return left / right; })},
    {"(", {Kind::Open}},
    {")", {Kind::Close}},
    {"=", {Kind::Equals}},
    {"pi", {Kind::Number, "3.14159"}},
    {"Reciprocal", Function([](double value) { return 1 / value; })},
    {"Square", Function([](double value) { return value * value; })},
    {"SquareRoot", Function([](double value) { return std::sqrt(value); })},
    {"AbsoluteValue", Function([](double value) { return std::abs(value); })},
    {"IntegerPart", Function([](double value) { return std::trunc(value); })},
    {"FractionalPart", Function([](double value) { return value - std::trunc(value); })},
    {"ChangeSign", Function([](double value) { return 0 - value; })},
    {"SignOf", Function([](double value) { return value >= 0  ? 1.0
                                                  : value < 0 ? -1.0
                                                              : value; })},
};

// Needed because AppendDigit takes points without counting them: "1.2.3" or a lone "." fails here.
bool IsNumber(const QString& text)
{
    bool isNumber = false;
    text.toDouble(&isNumber);
    return isNumber;
}

/// The conversion with a stack of pending operators. It checks that operands and operators take turns.
class Conversion
{
public:
    bool Take(const Token& token)
    {
        switch (token.Is) {
        case Kind::Number: return IsNumber(token.Text) && TakeOperand(token);
        case Kind::Field: return TakeOperand(token);
        case Kind::Operator: return TakeOperator(token);
        // A function leaves m_wantsOperand alone, so it may stand before or after its operand.
        case Kind::Function: m_pending.push_back(token); return true;
        case Kind::Open: m_pending.push_back(token); return m_wantsOperand;
        case Kind::Close: return CloseGroup();
        case Kind::Equals: return true;
        }
        return false;
    }

    std::optional<CellFormula::Postfix> Finish()
    {
        EmitUpToGroup();
        return m_wantsOperand || !m_pending.empty() ? std::nullopt : std::optional(m_output);
    }

private:
    bool TakeOperand(const Token& token)
    {
        m_output.push_back(token);
        return std::exchange(m_wantsOperand, false);
    }

    bool TakeOperator(const Token& token)
    {
        if (m_wantsOperand) {
            // A sign may open a group or follow a function, and gets 0 as its left side: - 2 * 3
            // becomes 0 2 3 * -, which is -6. 2 * - 3 is refused.
            if (token.Precedence != SumPrecedence || TopIs(Kind::Operator))
                return false;
            m_output.push_back({Kind::Number, "0"});
        }
        // With >=, equal precedence groups from the left: 8 - 3 - 2 gives 3, not 7. A function on
        // top stops the loop, which is why it later takes the rest of its group.
        while (TopIs(Kind::Operator) && m_pending.back().Precedence >= token.Precedence)
            Emit();
        m_pending.push_back(token);
        m_wantsOperand = true;
        return true;
    }

    bool CloseGroup()
    {
        EmitUpToGroup();
        if (m_wantsOperand || m_pending.empty())
            return false;
        m_pending.pop_back();
        // With the "(" gone, a function right below it applies to this group alone: SquareRoot ( 4
        // ) + 5 is 7, while SquareRoot 4 + 5 is 3.
        if (TopIs(Kind::Function))
            Emit();
        return true;
    }

    void EmitUpToGroup()
    {
        while (!m_pending.empty() && !TopIs(Kind::Open))
            Emit();
    }

    void Emit()
    {
        m_output.push_back(m_pending.back());
        m_pending.pop_back();
    }

    bool TopIs(Kind kind) const { return !m_pending.empty() && m_pending.back().Is == kind; }

    std::vector<Token> m_pending;
    CellFormula::Postfix m_output;
    bool m_wantsOperand = true;
};

} // namespace

void CellFormula::AppendDigit(QChar digit)
{
    if (!m_typingNumber)
        Append({Kind::Number});
    m_tokens.back().Text += digit;
    m_typingNumber = true;
}

void CellFormula::AppendSymbol(const QString& symbol)
{
    Token token = Symbols.at(symbol);
    if (token.Text.isEmpty())
        token.Text = ' ' + symbol + ' ';
    Append(token);
}

void CellFormula::AppendField(const SheetField& field) { Append({Kind::Field, field.Title, field.Column}); }

void CellFormula::RemoveLast()
{
    if (!m_tokens.empty())
        m_tokens.pop_back();
    // Without this, a digit typed next would join the text of whatever token is now last, or reach
    // into an empty list.
    m_typingNumber = false;
}

QString CellFormula::Text() const
{
    QString text;
    for (const Token& token : m_tokens)
        text += token.Text;
    return text;
}

std::optional<CellFormula::Postfix> CellFormula::ToPostfix() const
{
    Conversion conversion;
    if (!std::ranges::all_of(m_tokens, [&](const Token& token) { return conversion.Take(token); }))
        return std::nullopt;
    return conversion.Finish();
}

// `postfix` must come from ToPostfix, which ensures two values for each operator, one for each
// function and a single one at the end. For 8 3 - the right side, 3, is popped first and 8 is
// replaced by 5.
double CellFormula::Evaluate(const Postfix& postfix, const std::function<double(int column)>& cell)
{
    std::vector<double> values;
    for (const Token& token : postfix) {
        if (token.Is == Kind::Operator) {
            const double right = values.back();
            values.pop_back();
            values.back() = token.Combine(values.back(), right);
        } else if (token.Is == Kind::Function) {
            values.back() = token.Apply(values.back());
        } else {
            values.push_back(token.Is == Kind::Field ? cell(token.Column) : token.Text.toDouble());
        }
    }
    return values.back();
}

void CellFormula::Append(Token token)
{
    m_tokens.push_back(std::move(token));
    m_typingNumber = false;
}
