// The formula of the cell calculator, key by key, and its value for a row of a sheet.
//
// Products bind tighter than sums. A function directly before "(" takes that group. Any other takes all
// the rest of its own group, with the operand before it if there is one: 3 ChangeSign + 1 is -4.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

/// A column of a sheet that a formula can read or write.
struct SheetField
{
    QString Title;
    int Column = 0;
};

class CellFormula
{
public:
    struct Token
    {
        enum class Kind { Number, Field, Operator, Function, Open, Close, Equals };

        Kind Is;
        QString Text;
        int Column = 0;                              ///< Of a field.
        int Precedence = 0;                          ///< Of an operator.
        double (*Combine)(double, double) = nullptr; ///< Of an operator.
        double (*Apply)(double) = nullptr;           ///< Of a function.
    };
    using Postfix = std::vector<Token>;

    /// A digit or the decimal point, which goes on with the number being typed.
    void AppendDigit(QChar digit);
    /// An operator, a parenthesis, "=" or "pi", or the name of a function, such as "SquareRoot".
    void AppendSymbol(const QString& symbol);
    void AppendField(const SheetField& field);
    /// Takes back the last token, a whole number included.
    void RemoveLast();

    QString Text() const;
    bool IsEmpty() const { return m_tokens.empty(); }

    /// Nothing when the formula is empty or malformed. A leading + or - acts on 0.
    std::optional<Postfix> ToPostfix() const;
    /// The result need not be finite.
    static double Evaluate(const Postfix& postfix, const std::function<double(int column)>& cell);

private:
    void Append(Token token);

    std::vector<Token> m_tokens;
    bool m_typingNumber = false;
};
