// Which functions of a card make up the value at a trace, and with what weights.
#pragma once

#include "voklib/cards/CardFunctionEntry.h"

#include <array>
#include <span>

struct FunctionWeight
{
    int Function = 0; ///< The place in the card's function index.
    double Weight = 0;
};

/// A few weights that sum to 1; none when the card has no functions.
class FunctionWeights
{
public:
    static constexpr int Capacity = 5;

    FunctionWeights() = default;
    /// One function alone.
    explicit FunctionWeights(int function) { Add(function, 1); }

    void Add(int function, double weight) { m_weights.at(m_count++) = {function, weight}; }

    const FunctionWeight* begin() const { return m_weights.data(); }
    const FunctionWeight* end() const { return m_weights.data() + m_count; }
    bool empty() const { return m_count == 0; }

    /// The weighted sum of `valueOf(function)`, which is not asked for a function of weight 0.
    double Blend(auto valueOf) const
    {
        double sum = 0;
        for (const auto& [function, weight] : *this)
            sum += weight > 0 ? weight * valueOf(function) : 0;
        return sum;
    }

private:
    std::array<FunctionWeight, Capacity> m_weights;
    int m_count = 0;
};

/// The two functions around a line and location, weighted linearly by location (key 2); beyond the ends,
/// the first or the last alone. Where two neighbours on different lines do not enclose the location, the
/// one on the given line is taken, else the earlier.
FunctionWeights BracketingWeights(std::span<const CardFunctionEntry> index, double key1, double key2);
