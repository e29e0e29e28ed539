// The F-K spectrum of a record for the F-K filters: one row of time samples for each trace position,
// padded, transformed along both axes, masked one wavenumber at a time and transformed back. An AGC
// may be applied on the way in and removed on the way out.
#pragma once

#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

#include <span>

class SeismicRecord;

class FkPanel
{
public:
    /// `agcSamples` 0 for no AGC.
    FkPanel(const SeismicRecord& input, int timeLength, int wavenumbers, int agcSamples);

    int Wavenumbers() const { return m_panel.rows(); }
    /// Frequencies that a mask covers: from zero to below Nyquist.
    int MaskLength() const { return m_panel.columns() / 2; }

    /// Multiplies the positive frequencies of a wavenumber column by the mask, and the negative
    /// frequencies of the opposite wavenumber, their mirror in the spectrum of real traces, alike.
    void ApplyMask(int column, std::span<const float> mask);
    /// The filtered traces into `output`, which has the input's traces.
    void Store(SeismicRecord& output);

private:
    numerics::WorkArray<numerics::complex, 2> m_panel;
    numerics::WorkArray<float, 2> m_gains;
    bool m_agc = false;
};

/// 1 outside first .. last and 0 inside, with raised-cosine ramps of `taper` samples centred on the two
/// ends, or 1 minus that with `pass`.
void BuildFrequencyMask(int first, int last, int taper, bool pass, std::span<float> mask);
