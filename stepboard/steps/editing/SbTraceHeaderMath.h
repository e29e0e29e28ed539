// Sets one header field of every trace to an arithmetic expression over header fields of the same trace
// and constants. The expression is a list of tokens in infix order, which the job compiles once into
// postfix order and evaluates for each trace on a stack of doubles.
//
// Operators and functions are their word between two blanks (" * ", " SquareRoot "), parentheses " ( "
// and " ) ". A function applies to all that follows it up to the end of its group: " SquareRoot ",
// "Offset", " + ", "1" is the root of Offset + 1.
#pragma once

#include "engine/SbProcessingStep.h"

class SbTraceHeaderMath : public SbProcessingStep
{
public:
    static const StepInfo Info;

    /// The operators of two operands, and the functions, in the order of their buttons.
    static const QStringList Operators;
    static const QStringList Functions;

    TraceHeaderKey TraceHeaderToModify = TraceHeaderKey::None;
    bool UpdateIndex = false;
    std::vector<QString> Arguments;

    SbTraceHeaderMath() : SbProcessingStep(Info) {}

    /// Empty, with the fault in `fault`, when a token is of no kind, the parentheses do not pair, an
    /// operator or a function finds no value to work on, or the expression leaves no value or more than
    /// one. A " = " is dropped.
    static std::optional<QStringList> Compile(const std::vector<QString>& tokens, QString* fault = nullptr);
    /// The single value that the postfix expression leaves; 0 when it leaves another number of values.
    static double Evaluate(const QStringList& postfix, const TraceHeaderValues& header);

    QString JobStartObjection(const std::vector<SbProcessingStep*>& segment) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    void RegisterOutputHeaders() override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;

    QStringList m_postfix;
};
