// The end of the job of the surface-consistent residual statics step: the solution and the cards.
#include "numerics/CheckedConversion.h"
#include "steps/statics/SbSCResidualStatics.h"
#include "steps/statics/StationCards.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

using numerics::truncate_to;

namespace {

constexpr int MostSweeps = 30;

} // namespace

// The term's lag sum less, for each of its traces, the values of the trace's other terms.
double SbSCResidualStatics::ResidualOf(TermKind kind, const SurfaceConsistentTerm& term) const
{
    // Only terms of the other kinds are subtracted, so the result does not depend on the order in
    // which the terms of one kind are updated.
    double residual = term.ValueSum;
    for (const int trace : term.TraceRefs) {
        const SurfaceConsistentModel::TraceTerms& terms = m_model->TermsOfTrace(trace);
        for (const TermKind other : TermKinds) {
            if (other == kind)
                continue;
            // An offset term is a coefficient of x squared, not a time: at x = 2, a value of 3
            // takes 12 from the residual. The other kinds count with their value as it is.
            const double x = m_traceX[trace];
            residual -= terms[other]->TermValue * (other == TermKind::Offset ? x * x : 1.0);
        }
    }
    return residual;
}

// One pass over the terms of a kind, each set from its residual while the other kinds stand still.
// The new values are stored at once, so the kinds updated later in the same iteration work from
// them.
void SbSCResidualStatics::UpdateTerms(TermKind kind, bool smooths, float radius, double* squaredChanges)
{
    for (auto& [key, term] : m_model->Terms(kind)) {
        const double residual = ResidualOf(kind, term);
        const int count = term.TraceCount();
        double value = 0;
        if (kind == TermKind::Midpoint) {
            // The extra 1 in the divisor pulls terms with few traces towards zero: a residual of
            // 10 over 4 traces gives 2, not 2.5. Midpoints below the minimum fold get 0.
            value = count >= MinimumFold ? residual / (count + 1) : 0;
        } else if (kind == TermKind::Offset) {
            // All traces of a class are taken to lie at the class number times the class width.
            // Four traces with a residual of 34 at an edge of 2 give 34 / (4 * 4 + 1) = 2. Class 0
            // has no edge to divide by and gets 0.
            const double edge = static_cast<double>(key.Location) * m_classWidth;
            value = edge * edge > 0 ? residual / (count * edge * edge + 1) : 0;
        } else {
            // Only source and receiver terms feed the convergence measure. The change is taken
            // before smoothing, against the value that the last iteration left, smoothed or not.
            value = residual / (count + 1);
            *squaredChanges += (value - term.TermValue) * (value - term.TermValue);
        }
        term.TermValue = static_cast<float>(value);
    }
    if (smooths)
        Smooth(kind, radius);
}

// Each term becomes the mean of the terms within the radius: cells of the grid, or offset classes.
void SbSCResidualStatics::Smooth(TermKind kind, float radius)
{
    SurfaceConsistentModel::TermMap& terms = m_model->Terms(kind);
    const bool isOffset = kind == TermKind::Offset;
    // A reach beyond the terms' own extent takes no more of them, however large the radius.
    int firstLine = INT_MAX, lastLine = INT_MIN, firstLocation = INT_MAX, lastLocation = INT_MIN;
    for (const auto& [key, term] : terms) {
        firstLine = std::min(firstLine, key.Line), lastLine = std::max(lastLine, key.Line);
        firstLocation = std::min(firstLocation, key.Location),
        lastLocation = std::max(lastLocation, key.Location);
    }
    // Gives the reach in whole cells to each side: a radius of 60 at a spacing of 25 gives 2, a
    // window of up to 5 cells. The extent is computed in double because the difference of two ints
    // can overflow, and held at 0 or more because an empty map leaves last below first, which
    // std::clamp does not allow. Without a positive spacing the reach is 0.
    const auto cellsIn = [radius](double spacing, int first, int last) {
        const double extent = std::max(static_cast<double>(last) - first, 0.0);
        return spacing > 0 ? truncate_to(std::clamp(radius / spacing, 0.0, extent)) : 0;
    };
    const int lineReach = isOffset ? 0 : cellsIn(m_lineSpacing, firstLine, lastLine);
    const int locationReach = isOffset ? cellsIn(m_classWidth, firstLocation, lastLocation)
                                       : cellsIn(m_locationSpacing, firstLocation, lastLocation);
    // The means are kept apart until all are computed; written straight into the map, they would
    // enter the means of the terms after them.
    std::vector<float> smoothed;
    smoothed.reserve(terms.size());
    for (const auto& [key, term] : terms) {
        double sum = 0;
        int count = 0;
        for (int line = key.Line - lineReach; line <= key.Line + lineReach; ++line) {
            for (int location = key.Location - locationReach; location <= key.Location + locationReach;
                 ++location) {
                // Keys without a term are skipped and do not count in the mean. The term itself is
                // always found, so count is at least 1.
                const auto found = terms.find({line, location});
                if (found != terms.end())
                    sum += found->second.TermValue, ++count;
            }
        }
        smoothed.push_back(static_cast<float>(sum / count));
    }
    // Relies on the map being walked in the same order as above, with no term added or removed in
    // between.
    auto value = smoothed.begin();
    for (auto& [key, term] : terms)
        term.TermValue = *value++;
}

// Runs one sweep over the enabled kinds and returns whether another should follow. The order
// matters: structure and moveout are updated first, so source and receiver terms explain what
// those leave over.
bool SbSCResidualStatics::SolveIteration(int iteration, float& previousRms)
{
    double squaredChanges = 0;
    if (ComputeStructure != 0)
        UpdateTerms(TermKind::Midpoint, SmoothStructureTerm, Structure_RadiusOfSmoothing, &squaredChanges);
    if (ComputeResidualMoveout != 0)
        UpdateTerms(TermKind::Offset, SmoothRNMOTerm, RNMO_RadiusOfSmoothing, &squaredChanges);
    if (ComputeSource != 0)
        UpdateTerms(TermKind::Source, SmoothSourceTerm, Source_RadiusOfSmoothing, &squaredChanges);
    if (ComputeReceiver != 0)
        UpdateTerms(TermKind::Receiver, SmoothReceiverTerm, Receiver_RadiusOfSmoothing, &squaredChanges);

    // Without terms there is nothing to change.
    const auto stations = m_model->Terms(TermKind::Source).size() + m_model->Terms(TermKind::Receiver).size();
    const auto rms =
        static_cast<float>(stations == 0 ? 0 : std::sqrt(squaredChanges / static_cast<double>(stations)));
    m_rmsChanges.push_back(rms);
    Console()->Message(QString("RMS error for iteration %1 : %2 ms").arg(iteration).arg(rms, 0, 'g', 6));
    bool goesOn = true;
    // Stops when the RMS change has dropped by less than RmsDifference: from 2.0 to 1.95 with a
    // limit of 0.1 ends the sweeps. With a limit of zero or more, a rise ends them too.
    if (RmsDifference > previousRms - rms) {
        Console()->Message("\n");
        Console()->Message(QString("Change in RMS error at iteration %1 is less than terminiation value.  "
                                   "Terminating statics calculation.")
                               .arg(iteration));
        Console()->Message("\n");
        goesOn = false;
    }
    if (iteration > MostSweeps) {
        Console()->Message("\n");
        Console()->Message("Number of iterations exceeds maximum (30).  Terminating statics calculation.");
        Console()->Message("\n");
        goesOn = false;
    }
    previousRms = rms;
    return goesOn;
}

// The statics are solved once the records are through, and a card that cannot be written fails the job
// here, before any output of it is put in place.
void SbSCResidualStatics::EndOfData()
{
    if (!WritesProducts())
        return;
    m_rmsChanges.clear();
    // Starts so high that the first iteration, which has no predecessor to compare with, passes
    // the test on the RMS difference.
    float previousRms = 100000000.0F;
    for (int iteration = 1; SolveIteration(iteration, previousRms); ++iteration) {
    }
    Console()->Message("Writing source and receiver statics.");
    // The receiver card is prepared only if the source card was, and the flag is set only when
    // both succeed.
    m_cardsReady =
        PrepareStationStatics(*this, m_sourceCard,
                              TermStatics(m_stations[TermKind::Source], *m_model, TermKind::Source)) &&
        PrepareStationStatics(*this, m_receiverCard,
                              TermStatics(m_stations[TermKind::Receiver], *m_model, TermKind::Receiver));
}

void SbSCResidualStatics::FinalizeJob()
{
    // The exchange comes first so that the flag is cleared whatever WritesProducts says; a second
    // call then saves nothing.
    if (!std::exchange(m_cardsReady, false) || !WritesProducts())
        return;
    if (m_sourceCard.Save(*this))
        m_receiverCard.Save(*this);
}
