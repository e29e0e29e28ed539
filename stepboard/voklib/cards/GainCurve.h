// The card of gain functions: (time, gain in dB) picks at a CMP line and location, which a lookup turns into
// an amplitude factor for every sample of a trace. The gain is in a row's Static.
#pragma once

#include "voklib/cards/KajCardData.h"

class SeismicTrace;

class GainCurve : public KajCardData
{
public:
    GainCurve(VokConsole* console, QString fileName,
              CardColumnLayout layout = CardColumnLayout().SetGainDefaults());

    // Each of these overwrites all its factors, which lie `interval` milliseconds apart from `start` on (the
    // card's times are times on the trace's axis). They are linear in amplitude between the picks, and all 1
    // for a card without functions.

    /// Interpolated along the line for data of dimension 2, else between the nearest functions. The file has
    /// no coordinates, so distances are counted in lines and locations.
    void GainAtPoint(double line, double location, int dimension, float interval, std::span<double> factors,
                     float start = 0) const;
    /// At the trace's CMP line and location, from its delay on.
    void GainAtTrace(const SeismicTrace& trace, int dimension, float interval,
                     std::span<double> factors) const;
    void AverageCurve(float interval, std::span<double> factors) const;

    /// A pick that is not there is no failure.
    bool DeletePick(const SeismicPick& pick) override;

private:
    QPointF MapPosition(const SeismicPick& row) const override { return {row.Key2, row.Key1}; }
    /// Adds `weight` times the function's factors.
    void BuildCurve(int function, float interval, double weight, std::span<double> factors,
                    float start = 0) const;
};
