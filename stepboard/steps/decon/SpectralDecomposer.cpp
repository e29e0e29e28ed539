/*
 * Collects log spectra per term and in total, then solves for the residual spectrum of each term.
 * AddTrace gathers raw sums, and Decompose turns them into mean residuals and sweeps over the
 * kinds of term until ReasonsToStop gives a reason. Within a sweep each term is solved from the
 * latest spectra of the terms it shares traces with. The surface-consistent model owns the terms
 * and their links to traces.
 */
#include "steps/decon/SpectralDecomposer.h"

#include "base/VokConsole.h"
#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace {

// An empty sum grows to the spectrum's length with zeros, so the first addition acts as a copy. A
// later spectrum of another length would cut or extend the sum, hence the need for equal lengths.
template <class Sum>
void AddTo(std::vector<Sum>& sum, std::span<const float> spectrum)
{
    sum.resize(spectrum.size());
    std::ranges::transform(sum, spectrum, sum.begin(), std::plus());
}

// With equal weights, over those terms in the square around `centre` that exist.
std::vector<float> MeanAround(const SurfaceConsistentModel::TermMap& terms, TermKey centre, int radius)
{
    // The addition is done in double, so it cannot overflow an integer key.
    const auto moved = [centre](double bins) {
        return TermKey{numerics::truncate_to(centre.Line + bins),
                       numerics::truncate_to(centre.Location + bins)};
    };
    const TermKey first = moved(-radius), last = moved(radius);

    std::vector<float> mean;
    float count = 0;
    for (auto entry = terms.lower_bound(first); entry != terms.end() && entry->first <= last;) {
        const TermKey key = entry->first;
        if (key.Location < first.Location) {
            entry = terms.lower_bound({key.Line, first.Location});
        } else if (key.Location > last.Location) {
            entry = terms.upper_bound({key.Line, INT_MAX});
        } else {
            AddTo(mean, entry++->second.TermSpectrum);
            ++count;
        }
    }
    // The count is at least 1 whenever there are values to divide, since `mean` stays empty until
    // a term is added.
    for (float& value : mean)
        value /= count;
    return mean;
}

// With a difference of 0.01, a fall from 0.500 to 0.495 ends the sweeps as converged, and a rise
// to 0.520 ends them as diverging. A NaN RMS fails both comparisons, so the cap ends the loop.
QStringList ReasonsToStop(int sweep, float rms, float previousRms, float rmsDifference)
{
    constexpr int mostSweeps = 30;
    QStringList reasons;
    if (std::abs(previousRms - rms) < std::abs(rmsDifference))
        reasons << QString("Change in RMS error at iteration %1 is less than terminiation value.").arg(sweep);
    else if (rms > previousRms)
        reasons << QString("RMS error at iteration %1 is greater than previous iteration value.").arg(sweep);
    // Tested after the sweep has run, so this first holds at sweep 31.
    if (sweep > mostSweeps)
        reasons << QString("Number of iterations exceeds maximum (%1).").arg(mostSweeps);
    return reasons;
}

} // namespace

void SpectralDecomposer::AddTrace(const TraceHeaderValues& header, const ByTermKind<TermKey>& keys,
                                  std::span<const float> logSpectrum)
{
    for (SurfaceConsistentTerm* term : m_model.AddTrace(header, keys))
        AddTo(term->SpectrumSum, logSpectrum);
    AddTo(m_sumOfAll, logSpectrum);
}

// Reads m_sumOfAll, which Decompose leaves alone, so the result is the same before and after it.
// Empty if no trace was added.
std::vector<float> SpectralDecomposer::MeanSpectrum() const
{
    std::vector<float> mean;
    for (const double sum : m_sumOfAll)
        mean.push_back(static_cast<float>(sum / m_model.TraceCount()));
    return mean;
}

// A second call would divide the already normalised sums by the trace counts again.
void SpectralDecomposer::Decompose(const Settings& settings, VokConsole& console)
{
    if (std::ranges::count(settings.Solves, true) == 0)
        return;
    NormaliseTerms();

    QStringList reasons;
    // Far above ordinary RMS values, so that the first sweep does not count as converged or
    // rising.
    float previousRms = 1e8F;
    for (int sweep = 1; reasons.isEmpty(); ++sweep) {
        console.Message(QString("Begin Gauss-Seidel (v2) iteration %1\n").arg(sweep));
        const float rms = GaussSeidelIteration(settings);
        console.Message(QString("RMS error for iteration %1 : %2\n").arg(sweep).arg(rms));
        reasons = ReasonsToStop(sweep, rms, previousRms, settings.RmsDifference);
        previousRms = rms;
    }
    for (const QString& reason : reasons) {
        console.Message("\n");
        console.Message(reason + "  Terminating spectral decomposition calculations.");
        console.Message("\n");
    }
}

// Each SpectrumSum becomes the mean of the term's traces less the mean of all.
void SpectralDecomposer::NormaliseTerms()
{
    const std::vector<float> mean = MeanSpectrum();
    for (const TermKind kind : TermKinds) {
        for (auto& [key, term] : m_model.Terms(kind)) {
            const auto count = static_cast<float>(term.TraceCount());
            // A sum of 12 over 4 traces, with an overall mean of 2.5, becomes 3 - 2.5 = 0.5.
            std::ranges::transform(term.SpectrumSum, mean, term.SpectrumSum.begin(),
                                   [count](float sum, float overall) { return sum / count - overall; });
            // Kinds that are not solved keep these zeros and so take nothing from the others in
            // SolveTerm.
            term.TermSpectrum.assign(mean.size(), 0);
        }
    }
}

// Gives the RMS, over the terms, of the length of their change.
float SpectralDecomposer::GaussSeidelIteration(const Settings& settings)
{
    using enum TermKind;
    double squaredChange = 0;
    int termCount = 0;
    // The order matters: in the first sweep the offset terms, if solved, take their whole mean
    // residual, and later kinds share what is left.
    for (const TermKind kind : {Offset, Midpoint, Source, Receiver}) {
        if (!settings.Solves[kind])
            continue;
        for (auto& [key, term] : m_model.Terms(kind)) {
            squaredChange += SolveTerm(term);
            ++termCount;
        }
        // Done before the sources and receivers are solved, so that they can take up what the
        // smoothing removes from the midpoints.
        if (kind == Midpoint && settings.SmoothingRadius > 0)
            SmoothMidpointSpectra(settings.SmoothingRadius);
    }
    return static_cast<float>(std::sqrt(squaredChange / termCount));
}

// The term takes what the other kinds leave unexplained on its traces. Gives its squared change.
double SpectralDecomposer::SolveTerm(SurfaceConsistentTerm& term)
{
    std::ranges::fill(m_linkedSum, 0.0F);
    m_model.ForEachLinkedTerm(
        term, [this](const SurfaceConsistentTerm& linked) { AddTo(m_linkedSum, linked.TermSpectrum); });

    double squaredChange = 0;
    for (size_t bin = 0; bin < m_linkedSum.size(); ++bin) {
        // With a mean residual of 0.5, 4 traces and a linked sum of 0.8, the term becomes 0.5 -
        // 0.2 = 0.3.
        const float solved = term.SpectrumSum[bin] - m_linkedSum[bin] / static_cast<float>(term.TraceCount());
        const double change = solved - std::exchange(term.TermSpectrum[bin], solved);
        squaredChange += change * change;
    }
    return squaredChange;
}

void SpectralDecomposer::SmoothMidpointSpectra(int radius)
{
    SurfaceConsistentModel::TermMap& midpoints = m_model.Terms(TermKind::Midpoint);
    // All means are taken before any spectrum is replaced; otherwise later midpoints would average
    // neighbours that are already smoothed.
    std::vector<std::vector<float>> smoothed;
    for (const auto& [key, term] : midpoints)
        smoothed.push_back(MeanAround(midpoints, key, radius));
    for (auto spectrum = smoothed.begin(); auto& [key, term] : midpoints)
        term.TermSpectrum = std::move(*spectrum++);
}
