// Splits the log amplitude spectra of many traces into their mean and one residual spectrum for each source,
// receiver, midpoint and offset class, by Gauss-Seidel iteration.
#pragma once

#include "steps/kit/SurfaceConsistentModel.h"

#include <span>

class VokConsole;

class SpectralDecomposer
{
public:
    struct Settings
    {
        ByTermKind<bool> Solves; ///< The terms of the other kinds stay zero.
        float RmsDifference = 0; ///< The sweeps end when their RMS change differs by less than this.
        int SmoothingRadius = 0; ///< Of the midpoint terms, in bins.
    };

    /// All spectra have the same length.
    void AddTrace(const TraceHeaderValues& header, const ByTermKind<TermKey>& keys,
                  std::span<const float> logSpectrum);

    /// Once, after the last trace. Leaves each term's solution in its TermSpectrum.
    void Decompose(const Settings& settings, VokConsole& console);

    const SurfaceConsistentModel& Model() const { return m_model; }
    std::vector<float> MeanSpectrum() const;

private:
    void NormaliseTerms();
    float GaussSeidelIteration(const Settings& settings);
    double SolveTerm(SurfaceConsistentTerm& term);
    void SmoothMidpointSpectra(int radius);

    SurfaceConsistentModel m_model;
    std::vector<double> m_sumOfAll;
    std::vector<float> m_linkedSum;
};
