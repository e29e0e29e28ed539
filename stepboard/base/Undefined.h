// The values that stand for "not assigned" in cards, survey records and parameters.
#pragma once

inline constexpr int UndefinedInt = -9999;
inline constexpr float UndefinedFloat = -9999.0F;
inline constexpr double UndefinedDouble = -99999999.0;

constexpr bool IsDefinedInt(int value) { return value != UndefinedInt; }
constexpr bool IsDefinedFloat(float value) { return value != UndefinedFloat; }
constexpr bool IsDefinedDouble(double value) { return value != UndefinedDouble; }

/// Both bounds belong to the range.
constexpr bool IsWithin(double value, double lower, double upper) { return lower <= value && value <= upper; }
