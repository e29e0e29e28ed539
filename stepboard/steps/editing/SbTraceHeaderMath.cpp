#include "steps/editing/SbTraceHeaderMath.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"

#include <QRegularExpression>

#include <cmath>

namespace {

/// The tokens, and a flow's lines for one expression, with the header names from their table.
const char* HelpDetails()
{
    static const QByteArray text = [] {
        QStringList names = TraceHeaderShortNames();
        names.removeFirst(); // None
        for (QString& name : names)
            name = "<code>" + name + "</code>";
        return QString(
                   "<p>The expression is a list of tokens in infix order, one to each <code>Argument</code>, numbered "
                   "from 1. A token is one of these, written exactly so, blanks included:</p>"
                   "<ul><li>an operator, its sign with one blank on each side: <code>\" + \"</code>, "
                   "<code>\" - \"</code>, <code>\" * \"</code>, <code>\" / \"</code> (<code>\" ! \"</code> and "
                   "<code>\" % \"</code> give 0);</li>"
                   "<li>a function, its name with one blank on each side, which applies to all that follows it up to "
                   "the end of its group: <code>\" Reciprocal \"</code>, <code>\" Square \"</code>, "
                   "<code>\" SquareRoot \"</code>, <code>\" AbsoluteValue \"</code>, <code>\" IntegerPart \"</code>, "
                   "<code>\" FractionalPart \"</code>, <code>\" ChangeSign \"</code>, <code>\" SignOf \"</code>, "
                   "<code>\" NaturalLog \"</code>, <code>\" Log10 \"</code>, <code>\" InverseSine \"</code>, "
                   "<code>\" InverseCosine \"</code>, <code>\" InverseTangent \"</code>;</li>"
                   "<li>a parenthesis, <code>\" ( \"</code> or <code>\" ) \"</code>;</li>"
                   "<li>a header's value, its name as the dialog's list gives it, blanks and case as they stand: %1;</li>"
                   "<li>a number, such as <code>2</code> or <code>0.5</code>;</li>"
                   "<li><code>\" = \"</code>, which the calculator's = button adds, and which is passed over.</li></ul>"
                   "<p>A token of no other kind, parentheses that do not pair, or an expression that leaves no value "
                   "or more than one (two numbers side by side, an operator without its values) fail the job at its "
                   "start, naming the token. Twice the offset, plus 1, into the first user-defined header:</p>"
                   "<pre>"
                   "&lt;StepParameter Name=\"TraceHeaderToModify\" Type=\"Integer\" Value=\"40\"/&gt;\n"
                   "&lt;StepParameter Name=\"UpdateIndex\" Type=\"Boolean\" Value=\"false\"/&gt;\n"
                   "&lt;StepParameter Name=\"Argument1\" Type=\"String\" Value=\"Offset\"/&gt;\n"
                   "&lt;StepParameter Name=\"Argument2\" Type=\"String\" Value=\" * \"/&gt;\n"
                   "&lt;StepParameter Name=\"Argument3\" Type=\"String\" Value=\"2\"/&gt;\n"
                   "&lt;StepParameter Name=\"Argument4\" Type=\"String\" Value=\" + \"/&gt;\n"
                   "&lt;StepParameter Name=\"Argument5\" Type=\"String\" Value=\"1\"/&gt;"
                   "</pre>")
            .arg(names.join(", "))
            .toUtf8();
    }();
    return text.constData();
}

} // namespace

const StepInfo SbTraceHeaderMath::Info{
    .Code = 516,
    .Title = "Trace Header Math",
    .Help = "EditingSteps.html#TraceHeaderMath",
    .Summary = "Sets a trace header to an arithmetic expression over header values and constants.",
    .MultiThread = true,
    .Details = HelpDetails(),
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

namespace {

const QString PassedOver = " = ";

QString TokenKinds()
{
    return "an operator is its sign with one blank on each side (\" * \"), a function its name so "
           "(\" SquareRoot \"), a parenthesis \" ( \" or \" ) \", a header value its name as the dialog "
           "lists it (Offset, CMP line), and a number its digits";
}

/// The values that a postfix expression leaves, or the first operator or function that finds too few.
std::optional<QString> CheckValueCount(const QStringList& postfix)
{
    qsizetype values = 0;
    for (const QString& token : postfix) {
        const qsizetype needs = SbTraceHeaderMath::Operators.contains(token)   ? 2
                                : SbTraceHeaderMath::Functions.contains(token) ? 1
                                                                               : 0;
        if (values < needs)
            return QString("\"%1\" finds no value to work on").arg(token);
        values += needs == 0 ? 1 : 1 - needs;
    }
    if (values == 0)
        return QString("the expression leaves no value");
    if (values > 1)
        return QString("the expression leaves %1 values, not one: an operator is missing between them")
            .arg(values);
    return std::nullopt;
}

} // namespace

// Operators wait on a stack for those of lower precedence; a function or " ( " on top holds them there.
std::optional<QStringList> SbTraceHeaderMath::Compile(const std::vector<QString>& tokens, QString* fault)
{
    const auto fails = [&](const QString& text) -> std::optional<QStringList> {
        if (fault)
            *fault = text;
        return std::nullopt;
    };
    QStringList stack, output;
    std::vector<int> openedAt; ///< The token numbers of the open parentheses.
    for (int number = 1; const QString& token : tokens) {
        if (IsNumber(token) || IsHeaderName(token)) {
            output << token;
        } else if (Functions.contains(token) || token == LeftParenthesis) {
            if (token == LeftParenthesis)
                openedAt.push_back(number);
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
                    return fails(QString("Argument%1 is a \" ) \" that no \" ( \" opens").arg(number));
                const QString top = stack.takeLast();
                if (top == LeftParenthesis)
                    break;
                output << top;
            }
            openedAt.pop_back();
        } else if (token != PassedOver) {
            return fails(QString("Argument%1, \"%2\", is no token: %3").arg(number).arg(token, TokenKinds()));
        }
        ++number;
    }
    if (!openedAt.empty())
        return fails(QString("the \" ( \" of Argument%1 is not closed by a \" ) \"").arg(openedAt.back()));
    while (!stack.isEmpty())
        output << stack.takeLast();
    if (const std::optional<QString> count = CheckValueCount(output))
        return fails(*count);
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

namespace {

// Without tokens and without a header to set, there is nothing to do.
bool DoesNothing(const SbTraceHeaderMath& step)
{
    return step.Arguments.empty() && step.TraceHeaderToModify == TraceHeaderKey::None;
}

// Why the tokens do not compile; empty when they do.
QString CompileFault(const std::vector<QString>& tokens)
{
    QString fault;
    if (SbTraceHeaderMath::Compile(tokens, &fault))
        return {};
    QString expression;
    for (const QString& token : tokens)
        expression += token;
    return QString("the expression \"%1\" does not compile: %2").arg(expression, fault);
}

} // namespace

// The expression is judged with the rest of the flow, before any segment runs.
QString SbTraceHeaderMath::JobStartObjection(const std::vector<SbProcessingStep*>& segment) const
{
    if (QString objection = SbProcessingStep::JobStartObjection(segment); !objection.isEmpty())
        return objection;
    return DoesNothing(*this) ? QString() : CompileFault(Arguments);
}

bool SbTraceHeaderMath::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_postfix.clear();
    if (DoesNothing(*this))
        return true;
    if (const QString fault = CompileFault(Arguments); !fault.isEmpty())
        return Refuse(fault);
    m_postfix = *Compile(Arguments);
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
        trace.Header.SetNearest(TraceHeaderToModify, Evaluate(m_postfix, trace.Header));
    return true;
}
