// The smallest and the largest of some values, and the round numbers around them for a plot axis.
#pragma once

struct ValueRange
{
    double Minimum = 999999999.0;
    double Maximum = -999999999.0;

    /// False for the numbers that stand for "no value" in any card: -9999, -99999999 and nine nines.
    static bool IsValue(double number);

    bool IsEmpty() const { return Minimum > Maximum; }
    double Width() const { return Maximum - Minimum; }
    bool Contains(double value) const { return Minimum <= value && value <= Maximum; }
    /// What is no value stays out of the range.
    void Widen(double value);

    /// Both ends moved outwards to multiples of the largest power of ten within the span: 120 to 3370
    /// gives 0 to 4000. The result always has a width.
    ValueRange RoundedOut() const;
    /// From 0 to the maximum, rounded in the same way; 0 to 1 without a positive maximum.
    ValueRange RoundedFromZero() const;
    /// The same for values of either sign. With both signs, as far below 0 as above.
    ValueRange RoundedAboutZero() const;
    /// Like that, but with both signs the ends are the first multiples of ten beyond the values.
    ValueRange TensAboutZero() const;

    bool operator==(const ValueRange&) const = default;
};
