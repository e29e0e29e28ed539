/*
 * Smooths a record by solving one tridiagonal system for each line of samples, first across the
 * traces and then along them. DampedSmooth is the solver for both directions and also tapers the
 * window's weights. InitializeJob checks the window and builds those weights once; ProcessRecord
 * afterwards just reads them through WindowWeight, where they set how strongly neighbouring
 * samples are coupled. Records are worked on in a local panel, so the weights are the state that
 * they share.
 */
#include "steps/multichannel/Sb2DDampedLeastSquares.h"

#include "numerics/LinearSolvers.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <vector>

const StepInfo Sb2DDampedLeastSquares::Info{
    .Code = 636,
    .Title = "2D Damped Least Squares Filter",
    .Help = "FilteringSteps.html#TwoDimensionalDampedLeastSquaresFilter",
    .Summary = "Smooths each record across its traces and along them by damped least squares.",
    .MultiThread = true,
    .Details = "<p>The smoothing ends with the record: its first and last traces and samples are smoothed "
               "towards their neighbours inside it, not towards zero traces and samples beyond it, and the "
               "first sample of a trace stays as it is. The smoothing reaches about the square root of its "
               "damping in traces or samples, so that an XOperator or ZOperator of hundreds carries the "
               "record's edges some tens of traces or samples in.</p>\n"
               "<p>The window of OnWindow is counted in traces from the record's first trace and in samples "
               "from the trace's first sample.</p>",
    .SpansPanel = true,
};

// Replaces the values by the solution of a system in which each one balances its own input against
// its neighbours. edges[m] couples m with m + 1, so count - 1 of them are needed, and an edge of 0
// separates the two sides. Values 0 and 3 with edge 1 and damping 1 become 1 and 2: the sum is
// kept while the difference shrinks.
void DampedSmooth(std::span<double> values, std::span<const double> edges, double damping, double before,
                  double edgeBefore)
{
    const std::size_t count = values.size();
    if (count == 0)
        return;
    std::vector<double> diagonal(count);
    std::vector<double> offDiagonal(count > 1 ? count - 1 : 0);
    for (std::size_t m = 0; m < count; ++m) {
        const double left = m == 0 ? edgeBefore : edges[m - 1];
        // The last value has no neighbour after it, so nothing pulls it towards zero.
        const double right = m + 1 < count ? edges[m] : 0;
        // With damping and edges of at least 0 the diagonal exceeds the sizes of its row's other
        // entries by at least 1, which lets the elimination run without exchanging rows.
        diagonal[m] = 1 + damping * (left + right);
        if (m + 1 < count)
            offDiagonal[m] = -damping * edges[m];
    }
    // The value before the line is known, so its term moves to the right-hand side: a single value
    // 0 with before 10, edgeBefore 1 and damping 1 gives 10 / 2 = 5.
    values[0] += damping * edgeBefore * before;
    numerics::tridiagonal_solve_d(diagonal, offDiagonal, values);
}

void Sb2DDampedLeastSquares::Describe(ParameterTable& table)
{
    // A negative damping makes the systems indefinite, and their elimination may divide by zero; beyond a
    // million a sample's own value is lost in the sums, and the line is as smooth as it can be.
    table.Add("XOperator", XOperator, "damping of the smoothing across the traces").Between(0, 1e6);
    table.Add("ZOperator", ZOperator, "damping of the smoothing along the traces").Between(0, 1e6);
    table.Add("ApplySpatially", ApplySpatially, "smooth across the traces");
    table.Add("ApplyTemporally", ApplyTemporally, "smooth along the traces");
    table.Add("OnWindow", OnWindow, "smooth only inside the window");
    table.Add("WindowSmoothing", WindowSmoothing, "taper length of the window's edges; 0 for none")
        .AtLeast(0);
    table.Add("FirstTrace", FirstTrace, "first trace index of the window, from 0").Count();
    table.Add("LastTrace", LastTrace, "the window ends before this trace index; 0 for the last trace")
        .Count();
    table.Add("FirstDepth", FirstDepth, "first sample index of the window, from 0").Count();
    table.Add("LastDepth", LastDepth, "the window ends before this sample index; 0 for the last sample")
        .Count();
}

bool Sb2DDampedLeastSquares::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // A count of at least 1 keeps the weights' array from having no traces.
    m_traces = std::max(1, TracesPerRecord());
    if (OnWindow) {
        // LastTrace and LastDepth of 0, or beyond the record, end the window with it.
        const auto end = [](int last, int size) { return last <= 0 || last >= size ? size : last; };
        // The comparison uses the limits as they will be applied: in a record of 48 traces,
        // FirstTrace 10 with LastTrace 0 gives 10 to 47, while 10 with 10 holds nothing and is
        // refused.
        if (std::max(0, FirstTrace) >= end(LastTrace, m_traces))
            return Refuse(QString("the window holds no trace: FirstTrace %1 must lie below LastTrace %2, or "
                                  "below the %3 traces of a record where LastTrace is 0")
                              .arg(FirstTrace)
                              .arg(LastTrace)
                              .arg(m_traces));
        if (std::max(0, FirstDepth) >= end(LastDepth, SamplesPerTrace()))
            return Refuse(QString("the window holds no sample: FirstDepth %1 must lie below LastDepth %2, or "
                                  "below the %3 samples of a trace where LastDepth is 0")
                              .arg(FirstDepth)
                              .arg(LastDepth)
                              .arg(SamplesPerTrace()));
        for (const auto& [name, first] : {std::pair{"FirstTrace", FirstTrace}, {"FirstDepth", FirstDepth}}) {
            if (first < 0)
                WarnOnce(QString("%1: %2 %3 is taken as 0.").arg(GetName(), name).arg(first));
        }
        // Built before any record is processed, since ProcessRecord relies on the weights being
        // there whenever OnWindow is set.
        BuildWindowWeights();
    }
    return true;
}

// The indicator of the window, smoothed across the traces and then along them unless it is the whole
// panel.
void Sb2DDampedLeastSquares::BuildWindowWeights()
{
    const int samples = SamplesPerTrace();
    // The same rule as in InitializeJob; the two must agree, or a window accepted there could come
    // out empty here.
    const auto end = [](int last, int size) { return last <= 0 || last >= size ? size : last; };
    const int firstTrace = std::max(0, FirstTrace);
    const int endTrace = end(LastTrace, m_traces);
    const int firstSample = std::max(0, FirstDepth);
    const int endSample = end(LastDepth, samples);

    // Just the inside is set to 1 below, so the outside relies on a new array holding zeros.
    m_weights = numerics::WorkArray<double, 2>(samples, m_traces);
    for (int trace = firstTrace; trace < endTrace; ++trace)
        for (int sample = firstSample; sample < endSample; ++sample)
            m_weights[trace][sample] = 1;
    // Smoothing a panel of ones would give ones again, so a window over everything is finished
    // here.
    if (firstTrace == 0 && endTrace == m_traces && firstSample == 0 && endSample == samples)
        return;

    // The smoothing reaches about the square root of its damping, so this makes it half the taper
    // length to either side of an edge: 10 gives a damping of 25 and a reach of 5. With 0 the
    // edges stay sharp.
    const double damping = static_cast<double>(WindowSmoothing * WindowSmoothing / 4);
    const std::vector<double> traceEdges(std::max(0, m_traces - 1), 1.0);
    std::vector<double> line(m_traces);
    for (int sample = 0; sample < samples; ++sample) {
        for (int trace = 0; trace < m_traces; ++trace)
            line[trace] = m_weights[trace][sample];
        DampedSmooth(line, traceEdges, damping);
        for (int trace = 0; trace < m_traces; ++trace)
            m_weights[trace][sample] = line[trace];
    }
    const std::vector<double> sampleEdges(std::max(0, samples - 1), 1.0);
    for (int trace = 0; trace < m_traces; ++trace)
        DampedSmooth(m_weights[trace], sampleEdges, damping);
}

// A record may bring more traces than the weights were built for; those beyond get 0 and so are
// left unsmoothed instead of being read out of range. Without OnWindow no weights are built, and
// the constant 1 couples everything fully.
double Sb2DDampedLeastSquares::WindowWeight(int trace, int sample) const
{
    if (!OnWindow)
        return 1;
    return trace < m_traces && sample < SamplesPerTrace() ? m_weights[trace][sample] : 0;
}

bool Sb2DDampedLeastSquares::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const int traces = Input().TraceCount();
    const int samples = SamplesPerTrace();
    numerics::WorkArray<double, 2> panel(samples, traces);
    for (int trace = 0; trace < traces; ++trace)
        Input()[trace].GetSamplesDouble(panel[trace]);

    // A single trace has no neighbour to be smoothed with, and the test also keeps traces - 1 from
    // wrapping round for an empty record.
    if (ApplySpatially && traces > 1) {
        std::vector<double> line(traces);
        std::vector<double> edges(traces - 1);
        for (int sample = 0; sample < samples; ++sample) {
            for (int trace = 0; trace < traces; ++trace) {
                line[trace] = panel[trace][sample];
                // The edge between two traces takes the weight of the later one, as the edges
                // along a trace take that of the later sample.
                if (trace + 1 < traces)
                    edges[trace] = WindowWeight(trace + 1, sample);
            }
            DampedSmooth(line, edges, XOperator);
            for (int trace = 0; trace < traces; ++trace)
                panel[trace][sample] = line[trace];
        }
    }
    // Along a trace its first sample stays as it is, and holds the second.
    if (ApplyTemporally && samples > 1) {
        // The unknowns start at the second sample, so there are samples - 1 of them and samples -
        // 2 edges. With 5 samples, the edges take the weights of samples 2, 3 and 4, and that of
        // sample 1 goes in as edgeBefore. The guard above keeps the size from going below 0.
        std::vector<double> edges(samples - 2);
        for (int trace = 0; trace < traces; ++trace) {
            for (int sample = 1; sample + 1 < samples; ++sample)
                edges[sample - 1] = WindowWeight(trace, sample + 1);
            const std::span<double> values = panel[trace];
            // The subspan leaves out the first sample, which goes in as the held value instead; it
            // pulls the second towards it without changing itself. These are the values already
            // smoothed across the traces, if that was asked for.
            DampedSmooth(values.subspan(1), edges, ZOperator, values[0], WindowWeight(trace, 1));
        }
    }
    for (int trace = 0; trace < traces; ++trace)
        Output()[trace].SetSamplesDouble(panel[trace]);
    return true;
}
