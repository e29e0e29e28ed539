// The end of the job of the stack-power statics step: the optimisation, the stacks and the cards.
#include "numerics/CheckedConversion.h"
#include "steps/statics/SbStackPowerOptimizationStatics.h"
#include "steps/statics/StationCards.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

using numerics::truncate_to;

namespace {

// A fixed seed makes the generator repeat its sequence from one job to the next, so the statics do
// not depend on chance.
constexpr unsigned VisitSeed = 1814;

// Meant for the two station kinds only: anything but Source, Midpoint included, gives Source.
TermKind OtherStation(TermKind kind)
{
    return kind == TermKind::Source ? TermKind::Receiver : TermKind::Source;
}

float SquareSum(std::span<const float> values)
{
    float sum = 0;
    for (const float value : values)
        sum += value * value;
    return sum;
}

} // namespace

float SbStackPowerOptimizationStatics::TotalStatic(int trace) const
{
    // The midpoint term of the trace takes no part in its shift.
    const SurfaceConsistentModel::TraceTerms& terms = m_model->TermsOfTrace(trace);
    return terms[TermKind::Source]->TermValue + terms[TermKind::Receiver]->TermValue;
}

std::vector<float>& SbStackPowerOptimizationStatics::PilotOf(int trace)
{
    // Indexing the map would add an empty pilot for an unknown key, so BuildPilots has to fill the
    // map before this is used.
    return m_pilots[m_model->TermsOfTrace(trace)[TermKind::Midpoint]->Key];
}

// Starts from the stored window each time, so repeated updates do not pile up interpolation
// errors. The copy is made before the check: for an illegal shift, result holds the unshifted
// window and false is returned. The result needs room for m_length samples.
bool SbStackPowerOptimizationStatics::ShiftedWindow(int trace, double shift, std::span<float> result)
{
    // The trace number is widened before the product, which could overflow an int in a large job.
    const auto window = std::span(m_windows).subspan(static_cast<std::size_t>(trace) * m_length, m_length);
    std::ranges::copy(window, result.begin());
    return m_shifter.IsLegal(shift) && m_shifter.Shift(result, shift);
}

// Each CMP's pilot is the sum of its windows.
void SbStackPowerOptimizationStatics::BuildPilots()
{
    // The windows go in unshifted here. From then on Update keeps the pilots in step with the
    // statics, and they are not summed anew.
    for (const auto& [key, term] : m_model->Terms(TermKind::Midpoint)) {
        std::vector<float>& pilot = m_pilots[key];
        pilot.assign(m_length, 0);
        for (const int trace : term.TraceRefs) {
            const float* window = m_windows.data() + static_cast<std::size_t>(trace) * m_length;
            for (int k = 0; k < m_length; ++k)
                pilot[k] += window[k];
        }
    }
}

// The power is the sum of the squares of all pilot samples over all CMPs, so it grows as the
// windows within a CMP come to agree.
float SbStackPowerOptimizationStatics::StackPower() const
{
    float power = 0;
    for (const auto& [key, pilot] : m_pilots)
        power += SquareSum(pilot);
    return power;
}

// The windows of the term, each at its total static, against the pilots of their CMPs without them; the
// windows lie end to end, with room for the largest lag between them, so that one correlation serves all.
std::optional<float> SbStackPowerOptimizationStatics::LagOf(const SurfaceConsistentTerm& term)
{
    // Each window is followed by 2 * m_reach zeros, so at any lag searched it cannot overlap its
    // neighbour's. With 500 samples and a reach of 12 the stride is 524, and the window at i = 3
    // starts at sample 1572.
    const int stride = m_length + 2 * m_reach;
    const std::size_t panelLength = static_cast<std::size_t>(stride) * term.TraceCount();
    m_tracePanel.assign(panelLength, 0);
    m_pilotPanel.assign(panelLength, 0);
    for (int i = 0; i < term.TraceCount(); ++i) {
        const int trace = term.TraceRefs[i];
        const std::span<float> window =
            std::span(m_tracePanel).subspan(static_cast<std::size_t>(i) * stride, m_length);
        // The window is taken at the trace's present static, the one at which Update last put it
        // into the pilot. Subtracting it below therefore removes the trace's own share, which
        // would otherwise match itself and pull the lag towards zero.
        ShiftedWindow(trace, TotalStatic(trace) / SampleInterval(), window);
        const std::vector<float>& pilot = PilotOf(trace);
        for (int k = 0; k < m_length; ++k)
            m_pilotPanel[static_cast<std::size_t>(i) * stride + k] = pilot[k] - window[k];
    }
    const numerics::CorrelationPeak peak = numerics::xcor_peak_lag(
        m_pilotPanel, m_tracePanel, m_reach, m_reach, true, numerics::CorrelationInput::Samples, m_buffers);
    // The lag is turned from samples to ms, the unit of the terms and of MaximumStatic.
    return peak.Lag * SampleInterval();
}

// The term's static moves, and each of its traces moves in its pilot.
void SbStackPowerOptimizationStatics::Update(TermKind kind, SurfaceConsistentTerm& term, float update)
{
    // The old value is kept for the whole loop and the term is changed only after it, because the
    // old shift of each trace is needed to take its window out of the pilot.
    const float before = term.TermValue;
    for (const int trace : term.TraceRefs) {
        const float other = m_model->TermsOfTrace(trace)[OtherStation(kind)]->TermValue;
        // Statics are in ms and shifts in samples. At 2 ms, with 4 ms on the other station, 2 ms
        // before and an update of -3 ms, the shift goes from 3 samples to 1.5.
        const double oldShift = (other + before) / SampleInterval();
        const double newShift = (other + before + update) / SampleInterval();
        std::vector<float>& pilot = PilotOf(trace);
        if (!ShiftedWindow(trace, oldShift, m_shifted)) {
            Console()->Message(TraceShifter::IllegalStatic);
            continue;
        }
        // The old window is taken out and the new one put in, so only the pilots of this term's
        // CMPs change and no sum is rebuilt. Both steps share m_shifted, so the subtraction must
        // be done before the second shift overwrites it.
        for (int k = 0; k < m_length; ++k)
            pilot[k] -= m_shifted[k];
        if (!ShiftedWindow(trace, newShift, m_shifted)) {
            Console()->Message(TraceShifter::IllegalStatic);
            continue;
        }
        for (int k = 0; k < m_length; ++k)
            pilot[k] += m_shifted[k];
    }
    term.TermValue = before + update;
}

void SbStackPowerOptimizationStatics::Iterate(TermKind kind)
{
    // Pointers are shuffled, as the map itself keeps its terms in key order.
    std::vector<SurfaceConsistentTerm*> terms;
    for (auto& [key, term] : m_model->Terms(kind))
        terms.push_back(&term);
    // The generator is made anew in each call, so a kind is visited in the same order in each
    // iteration, while sources and receivers get different seeds.
    std::mt19937 order(VisitSeed + static_cast<unsigned>(kind));
    std::shuffle(terms.begin(), terms.end(), order);
    for (SurfaceConsistentTerm* term : terms) {
        // Each update changes the pilots at once, so later terms in the pass are matched against
        // the improved stacks. This is why the order of the visits affects the result.
        const std::optional<float> update = LagOf(*term);
        // A larger update is left out, not cut down to the limit. The limit holds for one update
        // and not for the total: three updates of 20 ms pass a limit of 24 and leave the term at
        // 60 ms.
        if (update && std::abs(*update) <= MaximumStatic)
            Update(kind, *term, *update);
    }
}

void SbStackPowerOptimizationStatics::EndOfData()
{
    if (!WritesProducts())
        return;
    Console()->Message("Building pilot stack.");
    BuildPilots();
    // The power before any update is the base for the first percentage.
    float power = StackPower();
    Console()->Message(QString("Initial stack power : %1").arg(power, 0, 'f', 0));

    QString ending;
    // The loop ends once a message has been set, so at least one pass over sources and then
    // receivers is made.
    for (int iteration = 0; ending.isEmpty();) {
        Console()->Message(QString("Estimating source statics.  Iteration %1").arg(iteration + 1));
        Iterate(TermKind::Source);
        Console()->Message(QString("Estimating receiver statics.  Iteration %1").arg(iteration + 1));
        Iterate(TermKind::Receiver);
        if (++iteration == MaximumIterations)
            ending = QString("\nTerminating statics calculation.  Reached maximum number of iterations %1")
                         .arg(MaximumIterations);
        const float previous = power;
        power = StackPower();
        const float increase = power - previous;
        const float percent = increase / previous * 100;
        // With a limit of 3, growth from 200 to 210 is 5 percent and goes on, while 200 to 204 is
        // 2 percent and stops. A loss of power stops it too for any limit of zero or more, and the
        // statics of that last pass are kept. When both endings apply, this message replaces the
        // one about the iterations.
        if (TerminationPercentage > percent)
            ending = QString("\nTerminating statics calculation.  Percent increase in stack power less that "
                             "termination level %1")
                         .arg(TerminationPercentage);
        Console()->Message(
            QString("Stack power after %1 iteration : %2.  Absolute stack power increase : %3. "
                    "Percent stack power increase : %4%")
                .arg(iteration)
                .arg(power, 0, 'f', 0)
                .arg(increase, 0, 'f', 0)
                .arg(percent, 0, 'f', 1));
    }
    Console()->Message(ending);
    // The two cards are prepared in turn, and the receiver card is not tried if the source card
    // fails. The stacks are written only when both are ready.
    Console()->Message("Writing source and receiver statics.");
    // The cards are saved at the job's end; one that cannot be written fails the job here, before the
    // stacks or any other output is put in place.
    m_cardsReady =
        PrepareStationStatics(*this, m_sourceCard,
                              TermStatics(m_stations[TermKind::Source], *m_model, TermKind::Source)) &&
        PrepareStationStatics(*this, m_receiverCard,
                              TermStatics(m_stations[TermKind::Receiver], *m_model, TermKind::Receiver));
    if (m_cardsReady && PilotStackType != Stacks::None)
        WriteStacks();
}

// The sum of each station's windows at their total statics.
SeismicRecord SbStackPowerOptimizationStatics::StationStack(TermKind kind, int fieldFile,
                                                            const DatasetDescription& description)
{
    const SurfaceConsistentModel::TermMap& terms = m_model->Terms(kind);
    // One trace for each term, in the order of the map.
    SeismicRecord record(static_cast<int>(terms.size()), m_length, description.SampleInterval);
    const TermHeaders& place = HeadersOf(kind);
    int channel = 0;
    std::vector<float> sum(m_length);
    for (const auto& [key, term] : terms) {
        SeismicTrace& trace = record[channel];
        trace.Header.FieldFile = fieldFile;
        trace.Header.Channel = channel++;
        // Line and location lose their fraction, towards zero: 1204.7 is written as 1204.
        trace.Header.SetValue(place.Line, std::trunc(term.Line));
        trace.Header.SetValue(place.Location, std::trunc(term.Location));
        // The pilots already hold the windows at their final statics, so a midpoint stack needs no
        // new sum.
        if (kind == TermKind::Midpoint) {
            trace.SetSamples(m_pilots.at(key));
            continue;
        }
        // The same buffer serves each station, so it is cleared first. The sum is not divided by
        // the fold.
        std::ranges::fill(sum, 0.0F);
        for (const int each : term.TraceRefs) {
            ShiftedWindow(each, TotalStatic(each) / SampleInterval(), m_shifted);
            for (int k = 0; k < m_length; ++k)
                sum[k] += m_shifted[k];
        }
        trace.SetSamples(sum);
    }
    return record;
}

bool SbStackPowerOptimizationStatics::WriteStacks()
{
    using enum Stacks;
    const DatasetDescription& description = *Output().Dataset;
    const Stacks type = PilotStackType;
    // The order is midpoint, source, receiver, and each kind keeps its own field file number, 1, 2
    // or 3, whichever others are asked for. MidpointAndReceiver thus gives records 1 and 3.
    std::vector<SeismicRecord> records;
    if (type == Midpoint || type == MidpointAndSource || type == MidpointAndReceiver || type == All) {
        Console()->Message("Outputting midpoint stack.");
        records.push_back(StationStack(TermKind::Midpoint, 1, description));
    }
    if (type == Source || type == SourceAndReceiver || type == MidpointAndSource || type == All) {
        Console()->Message("Outputting source stack.");
        records.push_back(StationStack(TermKind::Source, 2, description));
    }
    if (type == Receiver || type == SourceAndReceiver || type == MidpointAndReceiver || type == All) {
        Console()->Message("Outputting receiver stack.");
        records.push_back(StationStack(TermKind::Receiver, 3, description));
    }
    return m_stacks.Replace(*this, description, records);
}

void SbStackPowerOptimizationStatics::FinalizeJob()
{
    // The flag is cleared as it is read, so the cards are written once for each solution. It is
    // the last condition, so a copy or a job that writes no products leaves it untouched.
    if (IsCopy() || !WritesProducts() || !std::exchange(m_cardsReady, false))
        return;
    // The receiver card is saved only after the source card has been saved.
    if (m_sourceCard.Save(*this))
        m_receiverCard.Save(*this);
}
