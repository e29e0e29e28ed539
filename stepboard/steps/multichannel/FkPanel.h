// The F-K spectrum of a record for the F-K filters: one row of time samples for each trace position,
// extended with zeros, transformed along both axes, masked one wavenumber at a time and transformed
// back. An AGC may be applied on the way in and removed on the way out.
#pragma once

#include "engine/ParameterTable.h"
#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

#include <QString>

#include <span>

class SeismicRecord;

/// The zeros by which the F-K filters extend each axis of a record before the transform: a quarter of its
/// length. A mask spreads what it keeps a little beyond the record's sides; there it dies away in the zeros
/// rather than coming round to the other side.
int FkExtension(int count);

/// The time axis of a job of the F-K filters, and its AGC.
struct FkTimeAxis
{
    int Length = 0;          ///< Samples, with the extension and the padding of the transform.
    float FrequencyStep = 0; ///< Hz
    int AgcSamples = 0;      ///< 0 without AGC.
    /// The transform's length over that of the traces alone, whose frequency samples a ramp counts.
    double RampScale = 1;

    /// The problem that refuses the job, or an empty text. The interval and the AGC's length in ms.
    static QString Shape(int samples, float interval, bool agc, float agcLength, FkTimeAxis& axis);
    /// A ramp of `taperLength` frequency samples of the traces' own transform, in those of this axis: it
    /// keeps its width in Hz however far the traces are extended.
    int Ramp(int taperLength) const;
};

/// A worker's panel is kept from one record to the next, so that a record of the same shape takes no new
/// memory: its pages are the last record's, not ones that the system must find and clear again.
class FkPanel
{
public:
    /// The transform of a record; `agcSamples` 0 for no AGC.
    void Load(const SeismicRecord& input, int timeLength, int wavenumbers, int agcSamples);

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

/// The parameters that both F-K filters end with: the taper of the mask and the AGC.
template <class Taper>
void DescribeTaperAndAgc(ParameterTable& table, Taper& taper, bool& agc, float& agcLength)
{
    table.Add("TaperType", taper, "0 Hanning, 1 Blackman, 2 Hamming, 3 none; the ramps are raised cosines")
        .OneOf({Taper::Hanning, Taper::Blackman, Taper::Hamming, Taper::None});
    table.Add("DoAGC", agc, "apply an AGC before the filter and remove it afterwards");
    table.Add("AgcLength", agcLength, "AGC operator length, ms")
        .Needs("at least two sample intervals of the input, where DoAGC is on");
}

/// What the F-K filters' pages say of a short AGC: its first window leaves out the trace's first sample.
inline constexpr const char* FkShortAgcParagraph =
    "<p>With DoAGC, the first half-window of a trace takes the gain of its first whole window, whose "
    "running sums leave out the trace's first sample: an AgcLength of two or three samples scales its "
    "first sample by the inverse of the samples after it alone. A first sample much larger than the "
    "second thus comes out of the AGC many times as large as the others, without bound as the second "
    "nears 0, and the filter spreads it over the first samples of the traces about it before the AGC is "
    "removed, otherwise on a record of another width or length. An AgcLength of tens of samples or more "
    "is not affected.</p>";
