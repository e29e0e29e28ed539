// Moves traces in time by a static. The shifter tapers both ends of a trace over ten samples (a Hann
// window, the end samples becoming 0) and then delays it by a shift in samples, fractional or whole. A
// shift as long as the trace, or one that is no number, is an illegal static: the trace keeps its place.
//
//     m_shifter.Prepare(SamplesPerTrace(), mode);                // InitializeJob
//     if (!m_shifter.Shift(trace, shift))                        // ProcessRecord
//         Console()->Message(TraceShifter::IllegalStatic);
#pragma once

#include "numerics/Phase.h"
#include "voklib/seismic/SeismicTrace.h"

#include <span>
#include <vector>

class TraceShifter
{
public:
    static constexpr const char* IllegalStatic = "**** WARNING ****  Illegal static for trace.  Static is "
                                                 "larger than the number of samples in the trace.";
    /// Samples over which each end of a tapered trace rises from 0.
    static constexpr int TaperSamples = 10;

    enum class Ends { Tapered, AsTheyAre };

    /// For traces of `samples` samples.
    void Prepare(int samples, numerics::ShiftMode mode, Ends ends = Ends::Tapered);

    /// Delays the trace by `shift` samples; false for an illegal static, which leaves it tapered but in
    /// place. In whole samples a shift below 1 moves nothing and any other is rounded.
    bool Shift(SeismicTrace& trace, double shift);
    bool Shift(std::span<float> samples, double shift);

    /// Whether the shift is one that Shift applies.
    bool IsLegal(double shift) const { return std::abs(shift) < static_cast<double>(m_weights.size()); }

private:
    numerics::ShiftMode m_mode = numerics::ShiftMode::Fractional;
    Ends m_ends = Ends::Tapered;
    std::vector<double> m_weights; ///< Of the taper, by sample.
    std::vector<float> m_samples, m_shifted;
};
