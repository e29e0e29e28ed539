// Splits one amplitude for each trace into the shares of its source, receiver, midpoint and offset, by damped
// Gauss-Seidel sweeps. A term's solution is what must be added to its traces to bring them to the mean.
#pragma once

#include "steps/kit/SurfaceConsistentModel.h"

class VokConsole;

class GainDecomposition
{
public:
    void AddTrace(const TraceHeaderValues& header, const ByTermKind<TermKey>& keys, float amplitude);

    /// Once, after at least one trace. Sweeps until the RMS change falls below the tolerance, and reports
    /// each sweep. The solution is then in each term's TermValue; it is 0 for the kinds that are not solved
    /// for.
    void SolveTerms(const ByTermKind<bool>& solved, float tolerance, VokConsole& console);

    const SurfaceConsistentModel& Model() const { return m_model; }

private:
    void PrepareTermData();
    float SolverIteration(const ByTermKind<bool>& solved);
    float UpdateTerms(TermKind kind);

    SurfaceConsistentModel m_model;
    double m_amplitudeSum = 0;
};
