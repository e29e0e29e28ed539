// A number as a user writes one, in a flow or in a dialog's field, read one way for both.
#pragma once

#include <QString>

struct NumberText
{
    double Value = 0; ///< 0 where the text is empty or refused.
    /// Why the text is no number of its kind, as "is not a whole number"; empty when it is one.
    QString Problem;
    /// Whether no one would have written the text for a number, so that a job refuses it.
    bool Refused = false;
    bool Empty = false;
};

/// What a number must fit: an int, a float or a double.
enum class NumberKind { Whole, Single, Double };

/// A decimal number, with a sign and an exponent or without and blanks around it, that fits `kind`: a
/// whole number has no fraction and fits an int, a single one lies within a float's range.
NumberText ReadNumberText(const QString& text, NumberKind kind);
/// The problem of a real beyond a float's range, as a refusal gives it.
QString SingleRangeProblem();

/// A whole number or a double.
inline NumberText ReadNumberText(const QString& text, bool whole)
{
    return ReadNumberText(text, whole ? NumberKind::Whole : NumberKind::Double);
}
