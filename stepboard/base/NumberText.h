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

/// A decimal number, with a sign and an exponent or without and blanks around it; for a `whole` number
/// one that has no fraction and fits an int.
NumberText ReadNumberText(const QString& text, bool whole);
