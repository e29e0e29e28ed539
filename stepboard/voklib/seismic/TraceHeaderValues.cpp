/*
 * Reads and writes the header field that a key names at run time. KeyInfo gives a variant of
 * member pointers, and std::visit turns the one it holds into typed access, with double as the
 * common form. Value and SetValue screen the key before they hand it to Field and SetField, which
 * take it as it is.
 */
#include "voklib/seismic/TraceHeaderValues.h"

#include "numerics/CheckedConversion.h"

#include <cmath>
#include <type_traits>

namespace {

template <typename Member>
constexpr bool IsField = !std::is_same_v<Member, std::monostate>;

bool IsReachable(TraceHeaderKey key) { return key != TraceHeaderKey::None && !IsOriginalStationKey(key); }

template <typename Type>
void Store(Type& field, double value)
{
    if constexpr (std::is_integral_v<Type>)
        field = numerics::truncate_to<Type>(value);
    else
        field = static_cast<Type>(value);
}

} // namespace

double TraceHeaderValues::Value(TraceHeaderKey key) const { return IsReachable(key) ? Field(key) : 0; }

void TraceHeaderValues::SetValue(TraceHeaderKey key, double value)
{
    if (IsCmpLocationKey(key))
        Cmp = CmpLocation = value;
    else if (IsReachable(key))
        SetField(key, value);
}

void TraceHeaderValues::SetNearest(TraceHeaderKey key, double value)
{
    // Rounded here because Store truncates: 2.9996 goes into an int field as 3, where SetValue
    // would leave 2. IsKnownKey is tested before KeyInfo is asked.
    const bool isInteger = IsKnownKey(key) && (KeyInfo(key).Holds<int>() || KeyInfo(key).Holds<qint64>());
    SetValue(key, isInteger ? std::round(value) : value);
}

double TraceHeaderValues::Field(TraceHeaderKey key) const
{
    const auto get = [this]<typename Member>(Member member) {
        if constexpr (IsField<Member>)
            return static_cast<double>(this->*member);
        else
            return 0.0;
    };
    return std::visit(get, KeyInfo(key).Field);
}

void TraceHeaderValues::SetField(TraceHeaderKey key, double value)
{
    const auto set = [this, value]<typename Member>(Member member) {
        if constexpr (IsField<Member>)
            Store(this->*member, value);
    };
    std::visit(set, KeyInfo(key).Field);
}
