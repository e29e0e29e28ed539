// The record stage of the first-break autopicker: the picks of a record are checked against local straight
// lines of pick time against offset, and those far from their line are searched again near the line,
// replaced by it, or dropped. Offsets and picks are signed, so that a split spread is one line through its
// smallest offset. A pick of 0 is none.
#pragma once

#include <optional>
#include <span>
#include <vector>

struct BreakLineSettings
{
    float SampleInterval = 0; ///< Ms.
    int FirstWindow = 0;      ///< Traces.
    double FirstFactor = 2.25;
    bool Corrects = true; ///< False makes only the predictions, from one fit at the first window.
};

/// Of the traces up to the one of smallest offset, when that lies inside the record and is not 0: -1.
std::vector<float> SpreadSigns(std::span<const float> offsets);

/// For each trace, the time at its offset of the least-squares line through the picks of a window of
/// `window` traces about it, widened below and then above until it holds three picks at different
/// offsets. None where no line fits.
std::vector<std::optional<double>> LocalLineFit(std::span<const float> offsets, std::span<const float> picks,
                                                int window);

class BreakLine
{
public:
    static constexpr int ShortestWindow = 5;
    static constexpr double LaterFactor = 2.25;
    static constexpr int MostPasses = 100;

    /// `attributes` holds a row of each trace's attribute. `offsets` and `picks` are unsigned; on return
    /// the picks are the corrected ones, signed.
    void Correct(std::span<float> offsets, std::span<float> picks,
                 std::span<const std::vector<float>> attributes, const BreakLineSettings& settings);

    /// Of the last fit, signed; none where no line fits.
    const std::vector<std::optional<double>>& Predictions() const { return m_predictions; }

private:
    std::vector<std::optional<double>> m_predictions;
};
