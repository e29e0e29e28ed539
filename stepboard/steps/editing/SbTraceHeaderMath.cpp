#include "steps/editing/SbTraceHeaderMath.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"

#include <QRegularExpression>

#include <cmath>

const StepInfo SbTraceHeaderMath::Info{
    .Code = 516,
    .Title = "Trace Header Math",
    .Help = "EditingSteps.html#TraceHeaderMath",
    .Summary = "Sets a trace header to an arithmetic expression over header values and constants.",
    .MultiThread = true,
};

const QStringList SbTraceHeaderMath::Operators{" + ", " - ", " * ", " / ", " ! ", " % "};
const QStringList SbTraceHeaderMath::Functions{
    " Reciprocal ",     " Square ",        " SquareRoot ",    " AbsoluteValue ", " IntegerPart ",
    " FractionalPart ", " ChangeSign ",    " SignOf ",        " NaturalLog ",    " Log10 ",
    " InverseSine ",    " InverseCosine ", " InverseTangent "};

namespace {

const QString LeftParenthesis = " ( ";
const QString RightParenthesis = " ) ";

QChar Symbol(const QString& token)
{
    const QString word = token.trimmed();
    return word.isEmpty() ? QChar() : word.front();
}

int Precedence(const QString& token)
{
    switch (Symbol(token).toLatin1()) {
    case '!': return 4;
    case '%':
    case '*':
    case '/': return 3;
    case '+':
    case '-': return 2;
    default: return 0;
    }
}

bool IsNumber(const QString& token)
{
    bool isNumber = false;
    token.toDouble(&isNumber);
    return isNumber;
}

bool IsHeaderName(const QString& token) { return TraceHeaderShortNames().contains(token); }

// " ! " and " % " have no arithmetic.
double ApplyOperator(const QString& token, double left, double right)
{
    switch (Symbol(token).toLatin1()) {
    case '*': return left * right;
    case '+': return left + right;
    case '-': return left - right;
    case '/': return left / right;
    default: return 0;
    }
}

double ApplyFunction(const QString& token, double x)
{
    const QString word = token.trimmed();
    const auto integerPart = [](double value) { return double(numerics::truncate_to(value)); };
    if (word == "Reciprocal")
        return 1 / x;
    if (word == "Square")
        return x * x;
    if (word == "SquareRoot")
        return std::sqrt(x);
    if (word == "AbsoluteValue")
        return std::abs(x);
    if (word == "IntegerPart")
        return integerPart(x);
    if (word == "FractionalPart")
        return x - integerPart(x);
    if (word == "ChangeSign")
        return x * -1;
    if (word == "SignOf")
        return x >= 0 ? 1 : -1;
    if (word == "NaturalLog")
        return std::log(x);
    if (word == "Log10")
        return std::log10(x);
    if (word == "InverseSine")
        return std::asin(x);
    if (word == "InverseCosine")
        return std::acos(x);
    if (word == "InverseTangent")
        return std::atan(x);
    return 0;
}

} // namespace

void SbTraceHeaderMath::Describe(ParameterTable& table)
{
    table.Add("TraceHeaderToModify", TraceHeaderToModify, "header key that receives the result");
    table.Add("UpdateIndex", UpdateIndex, "add the key to the dataset's header keys");
    table.AddRows("Argument%1", Arguments, "the tokens of the expression, in infix order")
        .Matching([](const QString& name) {
            static const QRegularExpression digit("\\d");
            return name.split(digit).contains("Argument");
        });
}

// Operators wait on a stack for those of lower precedence; a function or " ( " on top holds them there.
std::optional<QStringList> SbTraceHeaderMath::Compile(const std::vector<QString>& tokens)
{
    QStringList stack, output;
    for (const QString& token : tokens) {
        if (IsNumber(token) || IsHeaderName(token)) {
            output << token;
        } else if (Functions.contains(token) || token == LeftParenthesis) {
            stack << token;
        } else if (Operators.contains(token)) {
            const bool rightAssociative = Symbol(token) == '!';
            while (!stack.isEmpty() && Operators.contains(stack.last())) {
                const int here = Precedence(token), top = Precedence(stack.last());
                if (rightAssociative ? here >= top : here > top)
                    break;
                output << stack.takeLast();
            }
            stack << token;
        } else if (token == RightParenthesis) {
            while (true) {
                if (stack.isEmpty())
                    return std::nullopt;
                const QString top = stack.takeLast();
                if (top == LeftParenthesis)
                    break;
                output << top;
            }
        }
    }
    while (!stack.isEmpty()) {
        const QString top = stack.takeLast();
        if (top == LeftParenthesis || top == RightParenthesis)
            return std::nullopt;
        output << top;
    }
    return output;
}

// An operator or a function that finds too few values makes the whole result 0.
double SbTraceHeaderMath::Evaluate(const QStringList& postfix, const TraceHeaderValues& header)
{
    const QStringList names = TraceHeaderShortNames();
    std::vector<double> stack;
    for (const QString& token : postfix) {
        if (Operators.contains(token)) {
            if (stack.size() < 2)
                return 0;
            const double right = stack.back();
            stack.pop_back();
            stack.back() = ApplyOperator(token, stack.back(), right);
        } else if (Functions.contains(token)) {
            if (stack.empty())
                return 0;
            stack.back() = ApplyFunction(token, stack.back());
        } else if (const auto key = names.indexOf(token); key >= 0) {
            stack.push_back(header.Value(TraceHeaderKey{key}));
        } else {
            stack.push_back(token.toDouble());
        }
    }
    return stack.size() == 1 ? stack.front() : 0;
}

bool SbTraceHeaderMath::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_postfix = Compile(Arguments).value_or(QStringList());
    return true;
}

void SbTraceHeaderMath::RegisterOutputHeaders()
{
    if (UpdateIndex && TraceHeaderToModify != TraceHeaderKey::None)
        Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderToModify);
}

bool SbTraceHeaderMath::ProcessRecord()
{
    for (SeismicTrace& trace : Output())
        trace.Header.SetValue(TraceHeaderToModify, Evaluate(m_postfix, trace.Header));
    return true;
}
