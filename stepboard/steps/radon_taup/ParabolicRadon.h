// The least-squares parabolic Radon transform of the demultiple steps. Model trace p holds at intercept
// time tau what appears at tau + q_p x² on the trace at offset x, q_p in samples per squared offset unit.
// The forward transform is the adjoint in time, with tabulated 8-point Lagrange interpolation, and per
// frequency the damped normal equations, Hermitian Toeplitz on the uniform moveout grid. The inverse
// models the offsets from the model. Only the band's positive frequencies take part, so both give half the
// band-limited amplitude.
//
// The work runs on the record's time axis extended with zeros: before it by the largest moveout at the
// reference offset, after it by the largest negative one, so that the model holds the whole stack of an
// event near either end, as it would for the same event in a longer record; the transform length adds a
// fifth again, so that what the model spreads beyond the extension does not come back into the record.
#pragma once

#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

#include <functional>
#include <map>
#include <span>
#include <vector>

struct RadonDesign
{
    float SampleInterval = 4; ///< Milliseconds.
    int Samples = 0;
    float ReferenceOffset = 1; ///< Where the moveouts are measured, above 0.
    float MinMoveout = 0;      ///< Milliseconds at the reference offset.
    float MaxMoveout = 0;
    int Moveouts = 2;
    float LowCut = 0, LowPass = 0, HighPass = 0, HighCut = 0; ///< Hz, within the Nyquist frequency.
    float PreWhitening = 0;                                   ///< A fraction of the zero lag.

    bool operator==(const RadonDesign&) const = default;
};

/// The traces of a gather as the transforms take them: rows of `RowLength` samples, the record's samples
/// from `Lead` on and zeros about them.
struct RadonGather
{
    numerics::MatrixView<float> Rows;
    std::span<const float> Offsets;
    std::span<const char> Live;
};

/// Runs `work(first, end)` over pieces that cover [0, count), false where the work was given up before
/// all had run. The result must not depend on the cut.
using RadonSharing = std::function<bool(int count, const std::function<void(int first, int end)>& work)>;

/// Runs every piece here, in one.
bool RunHere(int count, const std::function<void(int first, int end)>& work);

class ParabolicRadon
{
public:
    /// The most that the transform extends a record before and after it, in lengths of the record.
    static constexpr int MostReach = 2;

    explicit ParabolicRadon(const RadonDesign& design);

    const RadonDesign& Design() const { return m_design; }
    std::span<const float> Moveouts() const { return m_moveouts; }
    /// The extended axis and one zero sample more.
    int RowLength() const { return m_extended + 1; }
    /// Where the record's first sample lies in a row.
    int Lead() const { return m_lead; }
    int FftLength() const { return m_fftLength; }

    /// The transform length of a design, 0 where its record is too long for one.
    static int TransformLength(const RadonDesign& design);

    /// Data rows to model rows (`Moveouts` of them, `RowLength` long). The moveouts' and traces' work is
    /// shared by `share`; false where it gave the work up, or where `givesUp`, asked within the solve of
    /// each frequency's system, said yes.
    bool Forward(const RadonGather& gather, numerics::MatrixView<float> model,
                 const RadonSharing& share = RunHere, const std::function<bool()>& givesUp = {}) const;
    /// Model rows to the rows of the live traces; the others become 0.
    bool Inverse(numerics::MatrixView<const float> model, const RadonGather& gather,
                 const RadonSharing& share = RunHere) const;

    /// Weights of bins `binSpacing` Hz apart, from bin `first` on: 0 to the low cut, cosine flanks, 1
    /// between, 0 from the high cut.
    static std::vector<float> TrapezoidWeights(float lowCut, float lowPass, float highPass, float highCut,
                                               float binSpacing, int first, int last);

private:
    /// The squared offset whose operator each whole offset unit uses: that of its first trace.
    using OperatorOffsets = std::map<long long, float>;

    float OperatorOffset(OperatorOffsets& offsets, float offset) const;
    /// The squared offset of each trace's operator, 0 for a dead one.
    std::vector<float> SquaredOffsets(const RadonGather& gather) const;
    /// L(p, k) = e^(iω_k q_p x²), moveouts by band bins, for the moveouts from `firstMoveout`.
    void BuildOperator(float squaredOffset, numerics::MatrixView<numerics::complex> phases,
                       int firstMoveout = 0) const;
    void AdjointSum(const RadonGather& gather, int moveout, std::span<float> sum) const;
    void Spectrum(std::span<const float> row, std::span<numerics::complex> buffer) const;
    void BandToRow(std::span<const numerics::complex> band, std::span<numerics::complex> buffer,
                   std::span<float> row) const;

    RadonDesign m_design;
    int m_lead = 0;
    int m_extended = 0; ///< The samples of the extended axis.
    int m_fftLength = 0;
    int m_firstBin = 0;
    int m_bins = 0;
    float m_binStep = 0; ///< Radians per sample.
    std::vector<float> m_moveouts;
    std::vector<float> m_weights; ///< Of the band's bins.
};
