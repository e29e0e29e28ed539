// The least-squares parabolic Radon transform of the demultiple steps. Model trace p holds at intercept
// time tau what appears at tau + q_p x² on the trace at offset x, q_p in samples per squared offset unit.
// The forward transform is the adjoint in time, with tabulated 8-point Lagrange interpolation, and per
// frequency the damped normal equations, Hermitian Toeplitz on the uniform moveout grid. The inverse
// models the offsets from the model. Only the band's positive frequencies take part, so both give half the
// band-limited amplitude.
#pragma once

#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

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

/// The traces of a gather as the transforms take them: rows of `Samples` + 1 samples, the last 0.
struct RadonGather
{
    numerics::MatrixView<float> Rows;
    std::span<const float> Offsets;
    std::span<const char> Live;
};

class ParabolicRadon
{
public:
    explicit ParabolicRadon(const RadonDesign& design);

    const RadonDesign& Design() const { return m_design; }
    std::span<const float> Moveouts() const { return m_moveouts; }
    int RowLength() const { return m_design.Samples + 1; }

    /// Data rows to model rows (`Moveouts` of them, `RowLength` long).
    void Forward(const RadonGather& gather, numerics::MatrixView<float> model) const;
    /// Model rows to the rows of the live traces; the others become 0.
    void Inverse(numerics::MatrixView<const float> model, const RadonGather& gather) const;

    /// Weights of bins `binSpacing` Hz apart, from bin `first` on: 0 to the low cut, cosine flanks, 1
    /// between, 0 from the high cut.
    static std::vector<float> TrapezoidWeights(float lowCut, float lowPass, float highPass, float highCut,
                                               float binSpacing, int first, int last);

private:
    /// The squared offset whose operator each whole offset unit uses: that of its first trace.
    using OperatorOffsets = std::map<long long, float>;

    float OperatorOffset(OperatorOffsets& offsets, float offset) const;
    /// L(p, k) = e^(iω_k q_p x²), moveouts by band bins.
    void BuildOperator(float squaredOffset, numerics::MatrixView<numerics::complex> phases) const;
    void AdjointSum(const RadonGather& gather, int moveout, std::span<float> sum) const;
    void Spectrum(std::span<const float> row, std::span<numerics::complex> buffer) const;
    void BandToRow(std::span<const numerics::complex> band, std::span<numerics::complex> buffer,
                   std::span<float> row) const;

    RadonDesign m_design;
    int m_fftLength = 0;
    int m_firstBin = 0;
    int m_bins = 0;
    float m_binStep = 0; ///< Radians per sample.
    std::vector<float> m_moveouts;
    std::vector<float> m_weights; ///< Of the band's bins.
};
