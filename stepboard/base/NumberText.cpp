/*
 * Turns user text into a double or a phrase naming the problem: the trimmed text is checked for
 * form, converted, then held against the limits of the requested kind, and the first check that
 * fails picks the wording.
 */
#include "base/NumberText.h"

#include <QRegularExpression>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// In any letter case, with a sign and an exponent or without.
bool IsDecimal(const QString& text)
{
    static const QRegularExpression decimal(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)");
    return decimal.match(text).hasMatch();
}

NumberText Refused(const QString& problem) { return {0, problem, true}; }

} // namespace

QString SingleRangeProblem()
{
    return QString("lies beyond the reals of single precision, from %1 to %2")
        .arg(-FLT_MAX, 0, 'g', 10)
        .arg(FLT_MAX, 0, 'g', 10);
}

NumberText ReadNumberText(const QString& text, NumberKind kind)
{
    const QString trimmed = text.trimmed();
    // Blank input carries a problem but is marked Empty, not Refused, so a caller can tell it from
    // bad text.
    if (trimmed.isEmpty())
        return {0, "is not a number", false, true};
    // Without its sign, "-INF" matches too; IsDecimal would refuse it with the vaguer "is not a
    // number".
    const QString flag = trimmed.toLower().remove(QRegularExpression("^[+-]"));
    if (flag == "nan" || flag == "inf" || flag == "infinity")
        return Refused("is not a finite number");
    if (!IsDecimal(trimmed))
        return Refused("is not a number");
    const double number = trimmed.toDouble();
    if (kind == NumberKind::Double) {
        // Well-formed text can still overflow: "1e999" passes IsDecimal but converts to infinity.
        if (!std::isfinite(number))
            return Refused(QString("lies beyond the largest number, %1").arg(DBL_MAX, 0, 'g', 10));
        return {number};
    }
    if (kind == NumberKind::Single) {
        if (!std::isfinite(number) || std::abs(number) > FLT_MAX)
            return Refused(SingleRangeProblem());
        return {number};
    }
    if (!std::isfinite(number) || number < INT_MIN || number > INT_MAX)
        return Refused(QString("lies beyond the whole numbers from %1 to %2").arg(INT_MIN).arg(INT_MAX));
    // The value counts, not the spelling: "1e3" and "2.0" pass, "2.5" does not.
    if (number != std::trunc(number))
        return Refused("is not a whole number");
    return {number};
}
