#include "voklib/cards/ValueRange.h"

#include "base/Undefined.h"

#include <algorithm>
#include <cmath>

bool ValueRange::IsValue(double number)
{
    constexpr double nineNines = 999999999.0;
    const bool isNines = std::abs(number) == nineNines || std::abs(number) == static_cast<float>(nineNines);
    return std::isfinite(number) && number != UndefinedInt && number != UndefinedDouble && !isNines;
}

void ValueRange::Widen(double value)
{
    if (!IsValue(value))
        return;
    *this =
        IsEmpty() ? ValueRange{value, value} : ValueRange{std::min(Minimum, value), std::max(Maximum, value)};
}

ValueRange ValueRange::RoundedOut() const
{
    constexpr ValueRange unit{0, 1};
    if (IsEmpty())
        return unit;

    const double margin = Minimum < Maximum ? 0 : std::max(1.0, std::abs(Minimum) / 10);
    const double low = Minimum - margin;
    const double high = Maximum + margin;
    const double step = std::pow(10.0, std::floor(std::log10(high - low)));
    const ValueRange rounded{std::floor(low / step) * step, std::ceil(high / step) * step};
    return std::isfinite(rounded.Maximum - rounded.Minimum) ? rounded : unit;
}

ValueRange ValueRange::RoundedFromZero() const
{
    return ValueRange{0, Maximum > 0 ? Maximum : 1}.RoundedOut();
}

ValueRange ValueRange::RoundedAboutZero() const
{
    if (Minimum >= 0)
        return RoundedFromZero();
    const double reach = ValueRange{0, std::max(-Minimum, Maximum)}.RoundedFromZero().Maximum;
    return {-reach, Maximum < 0 ? 0 : reach};
}

ValueRange ValueRange::TensAboutZero() const
{
    constexpr double step = 10;
    if (Minimum >= 0 || Maximum < 0)
        return RoundedAboutZero();
    const double reach = step * std::trunc(std::max(-Minimum, Maximum) / step + 1);
    return {-reach, reach};
}
