// The Wigner-Ville distribution and its relatives. For each output sample t the lag products
// conj(z[t + k]) z[t - k] of the analytic trace z of the processing window are summed for every lag k that
// stays inside the window, and transformed over the lag. Lags step by two samples, so the N rows of an
// N-point transform stand for 0, df, ... up to Nyquist with df = 1 / (2 N dt).
#pragma once

#include "numerics/Complex.h"
#include "numerics/WorkArray.h"
#include "steps/kit/LinkedCard.h"
#include "steps/spectral/DecompositionStep.h"
#include "voklib/cards/HorizonCard.h"

#include <map>

/// lags[k] += weight[k] conj(z[t + k]) z[t - k] where 0 <= t - k and t + k <= last; no weights are ones.
void AddLagProducts(std::span<const numerics::complex> analytic, int t, int last,
                    std::span<const float> weights, std::span<numerics::complex> lags);

class LagDistributionStep : public DecompositionStep
{
public:
    QString InputObjection(const DatasetDescription& input) const override;

protected:
    using DecompositionStep::DecompositionStep;

    /// The transform length and the spacing of its rows.
    void ChooseTransform();
    /// The analytic trace of the window with `Margin()` zero samples before and after it, over a transform
    /// of its own, so that neither end of the window sees the other through the Hilbert transform; the
    /// window's sample t stands at `Margin() + t`.
    void ReadAnalyticWindow(numerics::WorkArray<numerics::complex>& analytic) const;
    int Margin() const { return m_margin; }
    /// The last sample of the analytic trace.
    int LastAnalyticSample() const { return m_analyticLength - 1; }
    /// Row r of the distribution at one output sample, from the transformed lag sums.
    static numerics::complex RowValue(std::span<const numerics::complex> transformed, int row)
    {
        const int length = std::ssize(transformed);
        return transformed[(length - row) % length];
    }
    /// Resamples the rows of the distribution at the output frequencies, and adds the traces.
    void AddResampledTraces(numerics::MatrixView<const float> rows);

    int TransformLength() const { return m_transformLength; }

private:
    int m_transformLength = 0;
    float m_rowSpacing = 0; ///< Hz
    int m_margin = 0;
    int m_analyticLength = 0;
};

/// The Wigner-Ville distribution, over the processing window or around a horizon.
class SbWigner : public LagDistributionStep
{
public:
    static const StepInfo Info;

    AuxiliaryPort HorizonPort = AuxiliaryPort::Card("Seismic Horizon", 207);
    /// With the horizon, the time above it and the time below it.
    float OutputStartTime = 0;
    float OutputEndTime = 4000;

    SbWigner() : LagDistributionStep(Info) { ProcessingEndTime = 4000; }

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    int GivenSamples(const DatasetDescription& input, int windowSamples) const override;
    void Describe(ParameterTable& table) override;
    bool LoadHorizon();
    /// The first output sample, counted from the window's start; none where the horizon has no pick.
    std::optional<int> FirstOutputSample() const;

    LinkedCard<HorizonCard> m_horizonCard;
    std::map<std::pair<int, int>, float> m_horizon; ///< Time by CMP line (3-D only) and CMP.
    int m_outputLength = 0;
};

/// The pseudo Wigner-Ville distribution: the lag products are weighted by a Gaussian lag window.
class SbWindowedWigner : public LagDistributionStep
{
public:
    static const StepInfo Info;

    float WindowLength = 200; ///< The lag window's full length, ms.

    SbWindowedWigner() : LagDistributionStep(Info) {}

    QString InputObjection(const DatasetDescription& input) const override;
    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

    /// The weights of the lags of a window of `lagCount` lags, falling from 1 to about exp(-5).
    static std::vector<float> LagWindow(int lagCount, int windowLength);

private:
    void Describe(ParameterTable& table) override;
    /// The lags that the window weighs at the interval.
    int HalfLength(float sampleInterval) const;

    std::vector<float> m_weights;
};

/// A distribution of Cohen's class: the Wigner-Ville plane smoothed by a Gaussian kernel in its
/// two-dimensional Fourier domain.
class SbCohensClass : public LagDistributionStep
{
public:
    static const StepInfo Info;

    float KernelHeight = 35; ///< Along the transformed frequency axis, ms.
    float KernelWidth = 65;  ///< Along the transformed time axis, Hz.

    SbCohensClass() : LagDistributionStep(Info) {}

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void EditParameters() override;

private:
    void Describe(ParameterTable& table) override;
    void Smooth(numerics::WorkArray<numerics::complex, 2>& plane) const;

    std::vector<float> m_timeTaper, m_frequencyTaper;
    int m_timeRows = 0; ///< Of the plane: the window's samples and the zeros that its smoothing reaches.
};
