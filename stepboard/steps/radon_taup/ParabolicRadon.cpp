/*
 * Turns a gather of traces into model traces, one for each parabolic moveout, and back again. The
 * constructor fixes the padded length, the band of FFT bins, the moveouts and the weights, and
 * both directions read these without changing them. Forward sums the gather along each parabola,
 * moves the sums to frequency, solves one Hermitian Toeplitz system per bin and returns to time.
 * Inverse multiplies the model's spectra by the same phases and adds them up for each trace. Work
 * is handed out in ranges through a sharing function, and a false return from it ends the
 * transform.
 */
#include "steps/radon_taup/ParabolicRadon.h"

#include "numerics/CheckedConversion.h"
#include "numerics/LinearSolvers.h"
#include "numerics/Pfa.h"
#include "steps/kit/PanelExtension.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

using numerics::complex;
using numerics::dcomplex;

namespace {

constexpr int LagrangeRows = 10001;
constexpr float LagrangeStep = 0.0001F;
using LagrangeTable = std::vector<std::array<float, 8>>;

/// Row r: the coefficients on the nodes -3 .. 4 for the fraction r / 10000.
const LagrangeTable& Lagrange()
{
    // Built on the first call; the language makes concurrent first calls wait for one build, which
    // matters when the sums are shared among threads.
    static const LagrangeTable table = [] {
        // Each is the product of a node's distances to the other seven: node -3 gives -1 * -2 *
        // ... * -7 = -5040, and node 0 gives 3 * 2 * 1 * -1 * -2 * -3 * -4 = 144.
        constexpr std::array<float, 8> denominators{-5040, 720, -240, 144, -144, 240, -720, 5040};
        LagrangeTable rows(LagrangeRows);
        for (int r = 0; r < LagrangeRows; ++r) {
            const float t = static_cast<float>(r) * LagrangeStep;
            for (int j = 0; j < 8; ++j) {
                float numerator = 1;
                for (int node = -3; node <= 4; ++node)
                    if (node != j - 3)
                        numerator *= t - static_cast<float>(node);
                rows[r][j] = numerator / denominators[j];
            }
        }
        return rows;
    }();
    return table;
}

/// Samples before and after the record that the moveouts reach at the reference offset and the model rings
/// past, each at most ParabolicRadon::MostReach times the record's length. A model trace reaches the record
/// at the far offsets from as far before or after it as its moveout, also where that is longer than the
/// record: cut shorter, the model of a short record lacks what a longer record's holds there.
struct Extension
{
    int Lead = 0, Trail = 0;

    explicit Extension(const RadonDesign& design)
    {
        // The model rings for about a period of the band's lowest passed frequency past what the moveouts
        // reach: cut there, the model of a record lacks what that of a longer one holds past its ends.
        const double band = std::max(design.LowCut, design.LowPass);
        // A 5 Hz band edge at 4 ms gives 1000 / 5 / 4 = 50 samples; a band that starts at 0 has no
        // period and adds none.
        const double ringing = band > 0 ? std::ceil(1000 / band / design.SampleInterval) : 0;
        const auto reach = [&](float moveout) {
            const double samples =
                std::ceil(std::max(double(moveout), 0.0) / design.SampleInterval) + ringing;
            // Compared as doubles before the cast, so a huge moveout or a very low frequency is
            // capped instead of overflowing the int.
            return static_cast<int>(std::min(samples, double{ParabolicRadon::MostReach} * design.Samples));
        };
        // A positive moveout puts model time ahead of data time, so it needs room before the
        // record, and a negative one needs room after it. The side that no moveout reaches still
        // gets the ringing. With 100 ms at 4 ms and 50 samples of ringing, reach gives 25 + 50 =
        // 75.
        Lead = std::max(reach(design.MinMoveout), reach(design.MaxMoveout));
        Trail = std::max(reach(-design.MinMoveout), reach(-design.MaxMoveout));
    }
    int Extended(int samples) const { return Lead + samples + Trail; }
};

} // namespace

int ParabolicRadon::TransformLength(const RadonDesign& design)
{
    const int extended = Extension(design).Extended(design.Samples);
    return ExtendedLength(extended, extended / 5, TransformParity::Even);
}

// Gives one weight for each bin from lo to hi, or an empty vector when hi is below lo. The calls
// to set run in order and a later one may overwrite an earlier one, so the falling ramp decides
// bin i3; bins below i1 keep their initial 0.
std::vector<float> ParabolicRadon::TrapezoidWeights(float f1, float f2, float f3, float f4, float df, int lo,
                                                    int hi)
{
    std::vector<float> out(std::max(hi - lo + 1, 0), 0.0F);
    const auto bin = [df](float f) { return numerics::truncate_to(f / df); };
    const int i1 = bin(f1), i2 = bin(f2), i3 = bin(f3), i4 = bin(f4);
    const auto set = [&](int first, int last, auto value) {
        for (int i = std::max(first, lo); i <= std::min(last, hi); ++i)
            out[i - lo] = value(i);
    };
    constexpr float pi = 3.1415925F;
    const auto frequency = [df](int i) { return static_cast<float>(i) * df; };
    // With f1 = 5, f2 = 10 and 1 Hz bins, bin 5 gets 0, bin 7 about 0.35 and bin 10 gets 1. Equal
    // corners would divide by zero, so they make a sharp edge instead.
    if (f2 != f1)
        set(i1, i2, [&](int i) { return 0.5F * (1 + std::cos((f2 - frequency(i)) * pi / (f2 - f1))); });
    else
        set(i1, i1, [](int) { return 1.0F; });
    set(i2 + 1, i3 - 1, [](int) { return 1.0F; });
    if (f4 != f3)
        set(i3, i4, [&](int i) { return 0.5F * (1 + std::cos((frequency(i) - f3) * pi / (f4 - f3))); });
    else
        set(i3, i3, [](int) { return 1.0F; });
    set(i4 + 1, hi, [](int) { return 0.0F; });
    return out;
}

ParabolicRadon::ParabolicRadon(const RadonDesign& design) : m_design(design)
{
    const float seconds = design.SampleInterval / 1000;
    const Extension extension(design);
    m_lead = extension.Lead;
    m_extended = extension.Extended(design.Samples);
    m_fftLength = TransformLength(design);
    if (m_fftLength == 0)
        throw std::length_error("a record too long for the Radon transform");
    const int half = m_fftLength / 2;
    constexpr float pi = 3.1415925F, twoPi = 6.283185F;
    m_binStep = pi / static_cast<float>(half);
    // Bin 0 is left out, and the last bin stops short of the one at half the sampling rate. With
    // 1000 points at 4 ms, 5 Hz falls at about bin 20.
    m_firstBin = std::max(numerics::truncate_to(twoPi * seconds * design.LowCut / m_binStep), 1);
    const int lastBin =
        std::min(numerics::truncate_to(twoPi * seconds * design.HighCut / m_binStep), half - 1);
    m_bins = std::max(lastBin - m_firstBin + 1, 0);

    // Converts a moveout in milliseconds at the reference offset into samples per squared offset:
    // 100 ms at offset 1000 and 4 ms is 0.000025, which times 1000² gives back 25 samples.
    const float unit = design.ReferenceOffset * design.ReferenceOffset * design.SampleInterval;
    const float first = design.MinMoveout / unit, last = design.MaxMoveout / unit;
    // The even spacing is what makes each frequency's matrix Toeplitz in Forward. The division by
    // Moveouts - 1 needs at least two moveouts.
    for (int p = 0; p < design.Moveouts; ++p)
        m_moveouts.push_back(first + static_cast<float>(p) * (last - first) /
                                         static_cast<float>(design.Moveouts - 1));
    const float binSpacing = 1 / (static_cast<float>(m_fftLength) * seconds);
    const std::vector<float> weights = TrapezoidWeights(design.LowCut, design.LowPass, design.HighPass,
                                                        design.HighCut, binSpacing, 0, half - 1);
    m_weights.assign(weights.begin() + m_firstBin, weights.begin() + m_firstBin + m_bins);
}

float ParabolicRadon::OperatorOffset(OperatorOffsets& offsets, float offset) const
{
    const auto unit = static_cast<long long>(std::trunc(double(m_design.ReferenceOffset) + offset));
    return offsets.try_emplace(unit, offset * offset).first->second;
}

// Fills one row for each moveout from firstMoveout on with e^(iω q x²) over the bins of the band.
// Each bin follows from the one before by a multiplication in double precision, which limits the
// rounding that builds up along a row.
void ParabolicRadon::BuildOperator(float squaredOffset, numerics::MatrixView<complex> phases,
                                   int firstMoveout) const
{
    const double firstFrequency = static_cast<float>(m_firstBin) * m_binStep;
    for (int p = 0; p < phases.rows(); ++p) {
        const double shift = m_moveouts[firstMoveout + p] * squaredOffset;
        dcomplex phase = std::polar(1.0, firstFrequency * shift);
        const dcomplex step = std::polar(1.0, double(m_binStep) * shift);
        const std::span<complex> row = phases[p];
        for (int k = 0; k < m_bins; ++k) {
            row[k] = complex(phase);
            phase *= step;
        }
    }
}

// Done in one pass before the work is shared, so the traces are met in the same order however it
// is split. A dead trace keeps 0 and takes no place among the shared offsets.
std::vector<float> ParabolicRadon::SquaredOffsets(const RadonGather& gather) const
{
    OperatorOffsets offsets;
    std::vector<float> squared(gather.Rows.rows(), 0.0F);
    for (int i = 0; i < gather.Rows.rows(); ++i)
        if (gather.Live[i])
            squared[i] = OperatorOffset(offsets, gather.Offsets[i]);
    return squared;
}

// sum(τ) = Σ_i d_i(τ + q x_i²), each tap of the stencil running along the trace.
void ParabolicRadon::AdjointSum(const RadonGather& gather, int moveout, std::span<float> sum) const
{
    const int samples = m_extended;
    const LagrangeTable& table = Lagrange();
    std::fill(sum.begin(), sum.end(), 0.0F);
    for (int i = 0; i < gather.Rows.rows(); ++i) {
        if (!gather.Live[i])
            continue;
        const float shift = m_moveouts[moveout] * gather.Offsets[i] * gather.Offsets[i];
        // Rounds down so that the fraction is never negative: -2.3 gives -3 and 0.7. A whole
        // negative shift such as -2 gives -3 and a fraction of 1, which is why the table has a row
        // for 1 as well as for 0.
        const float whole = shift >= 0 ? std::trunc(shift) : std::trunc(shift - 1);
        // Also drops a shift that is not a number, and keeps the cast to int below in range.
        if (!(std::abs(whole) < static_cast<float>(samples)))
            continue;
        const int f = static_cast<int>(whole);
        const int row = std::min(numerics::truncate_to((shift - whole) * 10000), LagrangeRows - 1);
        const std::span<const float> data = gather.Rows[i];
        // Each tap over the times at which it falls on the row: a time whose stencil reaches past the row's
        // ends keeps the taps that fall on it.
        for (int j = 0; j < 8; ++j) {
            const int tap = f - 3 + j;
            // Keeps t + tap inside the row: with 100 samples, a tap of 25 runs t from 0 to 74 and
            // a tap of -5 from 5 to 99.
            const int first = std::max(0, -tap);
            const int end = std::min(samples, samples - tap);
            const float c = table[row][j];
            for (int t = first; t < end; ++t)
                sum[t] += c * data[t + tap];
        }
    }
}

// The sign used here, its opposite in BandToRow and the positive phase in BuildOperator belong
// together: under it a delay of s samples is a factor e^(iωs). The buffer past m_extended stays
// zero as padding.
void ParabolicRadon::Spectrum(std::span<const float> row, std::span<complex> buffer) const
{
    std::fill(buffer.begin(), buffer.end(), complex());
    for (int t = 0; t < m_extended; ++t)
        buffer[t] = row[t];
    numerics::pfa_complex(1, buffer);
}

void ParabolicRadon::BandToRow(std::span<const complex> band, std::span<complex> buffer,
                               std::span<float> row) const
{
    std::fill(buffer.begin(), buffer.end(), complex());
    std::copy(band.begin(), band.end(), buffer.begin() + m_firstBin);
    numerics::pfa_complex(-1, buffer);
    const float scale = 1 / static_cast<float>(m_fftLength);
    for (int t = 0; t < m_extended; ++t)
        row[t] = buffer[t].real() * scale;
    // Writes one sample past the m_extended transformed ones, so a row passed here must hold at
    // least m_extended + 1.
    row[m_extended] = 0;
}

bool RunHere(int count, const std::function<void(int first, int end)>& work)
{
    work(0, count);
    return true;
}

// Solves for the model whose parabolas fit the gather in the least-squares sense, with a raised
// diagonal. The model is written only in the last step, so giving up earlier leaves it unchanged.
bool ParabolicRadon::Forward(const RadonGather& gather, numerics::MatrixView<float> model,
                             const RadonSharing& share, const std::function<bool()>& givesUp) const
{
    const int moveouts = static_cast<int>(m_moveouts.size());
    numerics::WorkArray<complex, 2> rightSides(m_bins, moveouts);
    if (!share(moveouts, [&](int first, int end) {
            std::vector<complex> buffer(m_fftLength);
            std::vector<float> sum(m_extended);
            for (int p = first; p < end; ++p) {
                AdjointSum(gather, p, sum);
                Spectrum(sum, buffer);
                // Only the right side is weighted; the systems are linear, so each bin's solution
                // scales by the same weight.
                for (int k = 0; k < m_bins; ++k)
                    rightSides[p][k] = buffer[m_firstBin + k] * m_weights[k];
            }
        }))
        return false;

    // The first rows of LᴴL: Σ_i e^(iω(q_p - q_0)x_i²), from each trace's operator, in the traces' order.
    numerics::WorkArray<complex, 2> firstRows(m_bins, moveouts);
    const std::vector<float> squared = SquaredOffsets(gather);
    if (!share(moveouts, [&](int first, int end) {
            numerics::WorkArray<complex, 2> zeroLag(m_bins, 1);
            numerics::WorkArray<complex, 2> phases(m_bins, end - first);
            for (int i = 0; i < gather.Rows.rows(); ++i) {
                if (!gather.Live[i])
                    continue;
                BuildOperator(squared[i], zeroLag, 0);
                BuildOperator(squared[i], phases, first);
                const std::span<const complex> zero = zeroLag[0];
                for (int p = first; p < end; ++p) {
                    const std::span<const complex> phase = phases[p - first];
                    const std::span<complex> lag = firstRows[p];
                    for (int k = 0; k < m_bins; ++k)
                        lag[k] += numerics::product(phase[k], std::conj(zero[k]));
                }
            }
        }))
        return false;
    // Every live trace adds 1 to this lag, so 48 of them with a pre-whitening of 0.01 give 48.48.
    // A positive pre-whitening keeps the system solvable when there are fewer live traces than
    // moveouts.
    for (complex& zeroLag : firstRows[0])
        zeroLag *= 1 + m_design.PreWhitening;

    // Each frequency's system on its own, over a block of them copied out.
    numerics::WorkArray<complex, 2> solution(m_bins, moveouts);
    if (!share(m_bins, [&](int first, int end) {
            const int width = end - first;
            numerics::WorkArray<complex, 2> rows(width, moveouts), sides(width, moveouts), x(width, moveouts);
            for (int p = 0; p < moveouts; ++p) {
                std::copy_n(firstRows[p].begin() + first, width, rows[p].begin());
                std::copy_n(rightSides[p].begin() + first, width, sides[p].begin());
            }
            // This return ends only the block; the test of givesUp after the sharing is what stops
            // Forward, so givesUp must go on answering true once it has.
            if (!numerics::toeplitz_hermitian_columns(rows, sides, x, givesUp))
                return;
            for (int p = 0; p < moveouts; ++p)
                std::copy_n(x[p].begin(), width, solution[p].begin() + first);
        }))
        return false;
    if (givesUp && givesUp())
        return false;
    return share(moveouts, [&](int first, int end) {
        std::vector<complex> buffer(m_fftLength);
        for (int p = first; p < end; ++p)
            BandToRow(solution[p], buffer, model[p]);
    });
}

// Overwrites every row of the gather with what the model predicts at that trace's offset. Only the
// bins of the band are read, so model content outside it is dropped.
bool ParabolicRadon::Inverse(numerics::MatrixView<const float> model, const RadonGather& gather,
                             const RadonSharing& share) const
{
    const int moveouts = static_cast<int>(m_moveouts.size());
    numerics::WorkArray<complex, 2> spectra(m_bins, moveouts);
    if (!share(moveouts, [&](int first, int end) {
            std::vector<complex> buffer(m_fftLength);
            for (int p = first; p < end; ++p) {
                Spectrum(model[p], buffer);
                std::copy_n(buffer.begin() + m_firstBin, m_bins, spectra[p].begin());
            }
        }))
        return false;
    const std::vector<float> squared = SquaredOffsets(gather);
    return share(gather.Rows.rows(), [&](int first, int end) {
        std::vector<complex> buffer(m_fftLength);
        numerics::WorkArray<complex, 2> phases(m_bins, moveouts);
        std::vector<complex> modelled(m_bins);
        for (int i = first; i < end; ++i) {
            const std::span<float> row = gather.Rows[i];
            if (!gather.Live[i]) {
                // A dead trace is cleared, as its squared offset was never worked out.
                std::fill(row.begin(), row.end(), 0.0F);
                continue;
            }
            BuildOperator(squared[i], phases);
            std::fill(modelled.begin(), modelled.end(), complex());
            for (int p = 0; p < moveouts; ++p) {
                const std::span<const complex> phase = phases[p];
                const std::span<const complex> values = spectra[p];
                for (int k = 0; k < m_bins; ++k)
                    modelled[k] += numerics::product(phase[k], values[k]);
            }
            BandToRow(modelled, buffer, row);
        }
    });
}
