#include "steps/amplitude/GainDecomposition.h"

#include "base/VokConsole.h"

#include <cmath>

namespace {

constexpr int MostIterations = 30;

void SayApart(VokConsole& console, const QString& text)
{
    console.Message("\n");
    console.Message(text);
    console.Message("\n");
}

} // namespace

void GainDecomposition::AddTrace(const TraceHeaderValues& header, const ByTermKind<TermKey>& keys,
                                 float amplitude)
{
    for (SurfaceConsistentTerm* term : m_model.AddTrace(header, keys))
        term->ValueSum += amplitude;
    m_amplitudeSum += amplitude;
}

void GainDecomposition::SolveTerms(const ByTermKind<bool>& solved, float tolerance, VokConsole& console)
{
    PrepareTermData();
    for (int iteration = 1;; ++iteration) {
        const float change = SolverIteration(solved);
        console.Message(QString("RMS error for iteration %1 : %2 ms").arg(iteration).arg(change));

        const bool hasConverged = change < tolerance;
        const bool isLast = iteration > MostIterations;
        if (hasConverged)
            SayApart(
                console,
                QString("RMS error at iteration %1 is less than tolerance level.  Terminating calculations.")
                    .arg(iteration));
        if (isLast)
            SayApart(console, "Number of iterations exceeds maximum (30).  Terminating calculations.");
        if (hasConverged || isLast)
            return;
    }
}

// From here on a term's ValueSum is the sum of the amounts by which its traces lie below the mean of all.
void GainDecomposition::PrepareTermData()
{
    const double mean = m_amplitudeSum / m_model.TraceCount();
    for (const TermKind kind : TermKinds) {
        for (auto& [key, term] : m_model.Terms(kind))
            term.ValueSum = static_cast<float>(term.TraceCount() * mean - term.ValueSum);
    }
}

// Gives the RMS change over the kinds of term that can be written, solved for or not.
float GainDecomposition::SolverIteration(const ByTermKind<bool>& solved)
{
    using enum TermKind;
    float squaredChange = 0;
    size_t termCount = 0;
    for (const TermKind kind : {Offset, Midpoint, Source, Receiver}) {
        const float change = solved[kind] ? UpdateTerms(kind) : 0;
        if (kind != Midpoint) {
            squaredChange += change;
            termCount += m_model.Terms(kind).size();
        }
    }
    return std::sqrt(squaredChange / static_cast<float>(termCount));
}

// Each term takes the mean of what the other kinds leave of its traces, damped by one trace more in the
// count. Gives the sum of the squared changes.
float GainDecomposition::UpdateTerms(TermKind kind)
{
    float squaredChange = 0;
    for (auto& [key, term] : m_model.Terms(kind)) {
        float explained = 0;
        m_model.ForEachLinkedTerm(term,
                                  [&](const SurfaceConsistentTerm& other) { explained += other.TermValue; });
        const float value = (term.ValueSum - explained) / static_cast<float>(term.TraceCount() + 1);
        squaredChange += (value - term.TermValue) * (value - term.TermValue);
        term.TermValue = value;
    }
    return squaredChange;
}
