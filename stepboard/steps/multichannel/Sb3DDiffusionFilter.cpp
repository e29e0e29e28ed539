/*
 * Runs the diffusion as a pipeline of inlines, one to a record. ProcessRecord turns a record into
 * a zero-padded panel ahead of its turn, then waits and adds it to the Volume that the step's
 * copies share. An arrival lets the inlines behind it climb one level each through Raise, sends
 * out the one that has reached the last level and drops panels that no neighbour will read again.
 * The record that ends a volume raises and outputs the rest, then empties it. InitializeJob must
 * come first, as it sets the panel size, the padding and the shared pointer.
 */
#include "steps/multichannel/Sb3DDiffusionFilter.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/FrequencySlices.h"
#include "steps/kit/TraceAxis.h"
#include "steps/multichannel/TukeyDiffusion.h"
#include "voklib/containers/DipScan.h"
#include "voklib/containers/Shifts.h"

#include <algorithm>
#include <cmath>

using enum TraceHeaderKey;

const StepInfo Sb3DDiffusionFilter::Info{
    .Code = 641,
    .Title = "3D Anisotropic Diffusion",
    .Help = "FilteringSteps.html#ThreeDimensionalDifussionFilter",
    .Summary = "Smooths a stacked volume along its dips by Tukey-weighted diffusion between inlines and "
               "crosslines.",
    .MultiThread = true,
    .Details =
        "<p>Each trace runs zeros beyond its first and last samples for as far as the dip search and the "
        "iterations can carry a sample, as a volume padded by hand with zero samples would. Beyond the "
        "volume's first and last lines a missing neighbour adds nothing to the diffusion, and beyond its "
        "first and last locations it is a zero that stays one, where the zero lines and locations of a "
        "volume padded by hand would diffuse in turn: near the sides, most at the corners, the two "
        "differ. On a cube of 7 lines by 24 locations of 500 ms at 4 ms, with 25 Hz Ricker events flat at 8 "
        "and 40 ms and 10 ms before its end and one dipping 4 ms a line and a location from 300 ms, the "
        "output lies at the defaults up to 0.087 of the padded output's largest magnitude from what the same "
        "cube padded by hand with two zero lines and locations at each side gives on the four corner traces, "
        "0.070 on the other traces of the outermost lines and locations, 0.015 on the next ones in, 0.002 on "
        "those two in and 0.0003 further in; the same within 0.002 at 2 ms, and with the dipping event at 330 "
        "ms but for the corner traces, 0.073 there, a figure that follows the event's time.</p>\n"
        "<p>Sigma is a share of the largest amplitude that the job has met: the input's largest as its "
        "index recorded it, raised to 1.4 times a line's largest where a line holds more. A stronger "
        "volume earlier in the job thus diffuses a weaker one after it more than the weaker one alone.</p>",
    .SpansPanel = true,
};

void Sb3DDiffusionFilter::Describe(ParameterTable& table)
{
    table.Add("MaximumDip", MaximumDip, "largest dip searched, ms a trace")
        .AtLeast(0)
        .Needs("within the traces");
    table.Add("CorrWindowLength", CorrWindowLength, "correlation window of the dip search, ms")
        .As(ParameterType::Float)
        .AtLeast(0)
        .Needs("half of it within the traces");
    table
        .Add(
            "ThresholdCoherency", ThresholdCoherency,
            "coherency, percent, at or below which a dip is rejected; 0 rejects only dips of no coherency, 100 "
            "every dip")
        .Between(0, 100);
    table.Add("UseQuadratic", UseQuadratic, "refine the correlation peak and interpolate shifted samples");
    table.Add("Sigma", Sigma, "Tukey threshold, percent of the data's largest magnitude")
        .As(ParameterType::Float)
        .AtLeast(0);
    table.Add("Lambda", Lambda, "share of the diffused energy added back at each iteration, percent")
        .As(ParameterType::Float)
        .Between(0, 100);
    // Each iteration holds one more inline in hand and delays the output by one more record.
    table.Add("TukeyIterations", TukeyIterations, "number of diffusion iterations").Count().Between(0, 100);
    table.Add("OutputDipField", OutputDipField, "output a dip field instead of the filtered data");
    table.Add("OutputInlineDips", OutputInlineDips, "with OutputDipField: the in-line dips");
    table.Add("OutputXlineDips", OutputXlineDips, "with OutputDipField: the crossline dips");
}

bool Sb3DDiffusionFilter::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    if (IsCopy() ||
        (keys.Primary == CmpLine && keys.Secondary == CmpLocation && keys.Flag == RecordFlag::OnPrimary))
        return true;
    message =
        "3D Diffusion step requires that the\nsort keys of the input data file must be set to:\n\n  Primary "
        "sort key - CMP Line\n  Secondary sort key - CMP Location\n  Create record at - Change in primary";
    return false;
}

// Rounded up so that the search covers the whole of MaximumDip: 8 ms gives 2 lags at 4 ms sampling
// and 3 lags at 3 ms.
int Sb3DDiffusionFilter::MaximumLag(float sampleInterval) const
{
    return numerics::truncate_to(std::ceil(MaximumDip / sampleInterval));
}

// Rounded to the nearest sample: 150 ms at 4 ms sampling is 18.75 samples to a side, taken as 19.
int Sb3DDiffusionFilter::HalfWindow(float sampleInterval) const
{
    return numerics::round_to(CorrWindowLength * 0.5 / sampleInterval);
}

// An empty string accepts the dataset. Both reaches are compared in samples, after rounding, with
// the same functions that InitializeJob uses.
QString Sb3DDiffusionFilter::InputObjection(const DatasetDescription& input) const
{
    const float interval = input.SampleInterval;
    if (MaximumLag(interval) <= input.SamplesPerTrace && HalfWindow(interval) <= input.SamplesPerTrace)
        return {};
    return QString("MaximumDip (%1 ms a trace) or half of CorrWindowLength (%2 ms) reaches past the traces, "
                   "which are %3 ms long")
        .arg(MaximumDip)
        .arg(CorrWindowLength)
        .arg(interval * static_cast<float>(input.SamplesPerTrace));
}

bool Sb3DDiffusionFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (QString message; !CheckInputSortKeys(InputData().SortKeys, message)) {
        Console()->Error(message, true);
        return FailJob();
    }
    const float interval = SampleInterval();
    // Level 0 is the CMP line and level 1 the CMP location, which holds only because the sort keys
    // were checked above.
    const SortLevelExtent lines = SortLevelExtent::Of(InputData(), 0);
    const SortLevelExtent crosslines = SortLevelExtent::Of(InputData(), 1);
    m_lines = lines.Count();
    m_crosslines = std::max(crosslines.Count(), TracesPerRecord());
    m_crosslineFirst = crosslines.First;
    m_crosslineIncrement = crosslines.Increment;
    // A dip field needs a single pass: Raise then stores the dips as level 1, and the usual output
    // path sends them out.
    m_iterations = OutputDipField ? 1 : TukeyIterations;
    m_maximumLag = MaximumLag(interval);
    m_halfWindow = HalfWindow(interval);
    // Dips are held in samples a trace. For a dip field, a rejected dip becomes -10 once Raise
    // multiplies by the sample interval; for filtering it is 0, so the neighbour is compared
    // without a shift.
    m_rejected = OutputDipField ? -10 / interval : 0.0F;
    // Zeros before and after the traces for as far as the work can carry a sample: each iteration draws
    // on its neighbours as far as the dip shifts them, and a dip is measured over the correlation window
    // and the lags round it. A trace's length of zeros on each side is the most that is taken.
    const long long reach = (m_iterations + 1LL) * (m_maximumLag + 1LL) + m_halfWindow + 1LL;
    // With 5 iterations, 2 lags and a half window of 19, the reach is 6 * 3 + 19 + 1 = 38 samples.
    // The sum is 64-bit and is capped before it is narrowed to int.
    m_timePad = static_cast<int>(std::min<long long>(reach, SamplesPerTrace()));

    m_volume = &Shared<Volume>();
    // The magnitude is shared, so only the original step sets it; a copy doing so could undo what
    // arriving lines have raised. It must be above 0 because Raise divides by it.
    if (!IsCopy()) {
        const float recorded = InputData().MaximumAbsoluteAmplitude;
        m_volume->LargestMagnitude = recorded > 0 ? recorded : 1.0F;
    }
    SetOutputRule(OutputRule::Shaped);
    // An empty record may be the one that ends a volume, so it has to reach ProcessRecord for the
    // held inlines to be flushed.
    ProcessEmptyRecords();
    return true;
}

int Sb3DDiffusionFilter::PaddedSamples() const { return SamplesPerTrace() + 2 * m_timePad; }

// Row of a trace in a panel. With first location 100 and increment 2, location 106 falls in row 3.
// Locations outside the range go to the first or last row, so the result is always a usable index.
int Sb3DDiffusionFilter::CrosslinePosition(const TraceHeaderValues& header) const
{
    const double position = std::round((header.Value(CmpLocation) - m_crosslineFirst) / m_crosslineIncrement);
    return std::clamp(numerics::truncate_to(position), 0, m_crosslines - 1);
}

// The record's traces as the level-0 panel of an inline, with its in-line dips, which need nothing of
// the other inlines and so are measured before the record's turn.
std::shared_ptr<Sb3DDiffusionFilter::Inline> Sb3DDiffusionFilter::ReadInline(float& largest) const
{
    auto held = std::make_shared<Inline>();
    // Rows start as zeros, so a location without a trace stays a zero row. If two traces fall on
    // one row, the later one overwrites the earlier.
    Panel panel(m_crosslines, PaddedSamples(), 0.0F);
    for (const SeismicTrace& trace : Input()) {
        held->Headers.push_back(trace.Header);
        trace.GetSamples(
            panel.rowSpan(CrosslinePosition(trace.Header)).subspan(m_timePad, SamplesPerTrace()));
    }
    largest = 0;
    for (float& sample : panel) {
        // Neither comparison holds for NaN, so NaN becomes 0 here before it can spread through
        // correlation and interpolation.
        if (UseQuadratic && !(sample > 0 || sample < 0))
            sample = 0;
        largest = std::max(largest, std::abs(sample));
    }
    held->InlineDips = DipScan(panel, kaj::shift(panel, -1, 0, 0.0F));
    // The panel is moved away here, so the dips have to be measured before this.
    held->Levels.emplace(0, std::move(panel));
    return held;
}

void Sb3DDiffusionFilter::AddInline(std::shared_ptr<Inline> held, float largest)
{
    if (largest > m_volume->LargestMagnitude)
        m_volume->LargestMagnitude = 1.4F * largest;
    m_volume->Inlines[++m_volume->Count] = std::move(held);
}

Sb3DDiffusionFilter::Panel Sb3DDiffusionFilter::DipScan(const Panel& panel, const Panel& neighbour) const
{
    Panel dips;
    kaj::diffusion3(panel, neighbour, m_maximumLag, m_halfWindow, ThresholdCoherency * 0.01F, m_rejected,
                    true, UseQuadratic, dips);
    return dips;
}

// psi(scale * neighbour, shifted along sign * dips, - current).
Sb3DDiffusionFilter::Panel Sb3DDiffusionFilter::Flux(const Panel& neighbour, const Panel& dips, float sign,
                                                     const Panel& current, float scale) const
{
    // Dips point from a panel to its next neighbour, so the neighbour on the other side is aligned
    // with the opposite shift. The caller's dips are copied, as they serve again at later levels.
    Panel shifts = dips;
    if (sign < 0) {
        for (float& shift : shifts)
            shift = -shift;
    }
    Panel aligned;
    kaj::diffusion2(neighbour, shifts, UseQuadratic, aligned);
    // The two panels are walked in step and must have the same shape. The scale brings a neighbour
    // still in data units to the units of `current`, which Raise has already normalised.
    auto* value = aligned.begin();
    for (const float sample : current)
        *value = scale * *value - sample, ++value;
    // The difference is a share of the largest magnitude, so a Sigma of 50 becomes a plain
    // threshold of 0.5.
    return TukeyFlux(aligned, static_cast<float>(Sigma) * 0.01F);
}

// Inline `number` from `level` to the next. Its neighbours are held at `level`; one beyond the volume's
// ends is missing and adds nothing.
void Sb3DDiffusionFilter::Raise(int number, int level, bool estimatesInlineDips, float largest)
{
    Inline& held = *m_volume->Inlines.at(number);
    const auto neighbour = [&](int other) -> Inline* {
        const auto found = m_volume->Inlines.find(other);
        return found == m_volume->Inlines.end() || !found->second->Levels.contains(level)
                   ? nullptr
                   : found->second.get();
    };
    Inline* const previous = neighbour(number - 1);
    Inline* const next = neighbour(number + 1);
    const float scale = 1 / largest;

    // Work is done on a normalised copy. Stored levels stay in data units, so they remain
    // comparable when a stronger line raises the magnitude between two passes.
    Panel current = held.Levels.at(level);
    for (float& sample : current)
        sample *= scale;
    const Panel up = kaj::shift(current, -1, 0, 0.0F);
    if (estimatesInlineDips || held.InlineDips.empty())
        held.InlineDips = DipScan(current, up);
    // Crossline dips are measured once, at level 0, and reused at the higher levels. The inline
    // after this one reads them too, for its flux towards this inline.
    if (level == 0 && next && held.CrosslineDips.empty())
        held.CrosslineDips = DipScan(held.Levels.at(0), next->Levels.at(0));
    // With no next inline there is nothing to correlate with, so the whole panel is marked as
    // rejected.
    if (held.CrosslineDips.empty() && !next)
        held.CrosslineDips = Panel(m_crosslines, PaddedSamples(), m_rejected);

    Panel result;
    if (OutputDipField) {
        result = OutputInlineDips ? held.InlineDips : held.CrosslineDips;
        for (float& dip : result)
            dip *= SampleInterval();
    } else {
        Panel sum = Flux(up, held.InlineDips, 1, current, 1);
        const Panel down = kaj::shift(current, 1, 0, 0.0F);
        const Panel west = Flux(down, held.InlineDips, -1, current, 1);
        std::transform(sum.begin(), sum.end(), west.begin(), sum.begin(), std::plus<>());
        // The dips between two inlines are stored with the earlier one, so this flux takes the
        // previous inline's dips with the sign reversed.
        if (previous) {
            const Panel south = Flux(previous->Levels.at(level), previous->CrosslineDips, -1, current, scale);
            std::transform(sum.begin(), sum.end(), south.begin(), sum.begin(), std::plus<>());
        }
        if (next) {
            const Panel north = Flux(next->Levels.at(level), held.CrosslineDips, 1, current, scale);
            std::transform(sum.begin(), sum.end(), north.begin(), sum.begin(), std::plus<>());
        }
        // The quarter shares Lambda among the four neighbours: 50 percent gives a step of 0.125
        // for each flux. It stays a quarter where a neighbour is missing.
        const float step = static_cast<float>(Lambda) * 0.01F * 0.25F;
        result = std::move(current);
        for (float* value = result.begin(); const float flux : sum)
            *value = (*value + flux * step) * largest, ++value;
    }
    held.Levels[level + 1] = std::move(result);
}

void Sb3DDiffusionFilter::OutputInline(const Inline& held, const Panel& panel)
{
    for (const TraceHeaderValues& header : held.Headers) {
        SeismicTrace& trace = Output().AddTrace();
        trace.CopyHeaderFrom(header);
        trace.SetSampleCount(SamplesPerTrace());
        // The same position function that placed the trace finds its row again, and the subspan
        // cuts off the zero padding.
        trace.SetSamples(panel.rowSpan(CrosslinePosition(header)).subspan(m_timePad, SamplesPerTrace()));
    }
}

// A level of an inline is wanted until both neighbours have passed it.
void Sb3DDiffusionFilter::DropUnneeded(int newest)
{
    // Inline n at level k is last read when inline n + k + 2 arrives and its next neighbour is
    // raised, so it is kept through the arrival of n + k + 1. The final level is exempt, since it
    // is still to be output.
    for (auto& [number, held] : m_volume->Inlines) {
        std::erase_if(held->Levels, [&](const auto& entry) {
            return entry.first < m_iterations && number + entry.first + 1 < newest;
        });
    }
}

bool Sb3DDiffusionFilter::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    Output().Clear();
    if (Input().TraceCount() > m_crosslines)
        return Fail(
            "A record contains too many traces. A preceding process may be incompatible with 3D Diffusion "
            "step \n");
    float recordLargest = 0;
    std::shared_ptr<Inline> arrived = Input().IsEmpty() ? nullptr : ReadInline(recordLargest);
    // Work above this line touches only this record and can overlap with other copies. Everything
    // below reads or changes the shared volume and depends on the record order.
    if (!WaitForTurn())
        return false;
    const int number = CurrentRecordNumber();
    // With 7 lines to a volume, records 7 and 14 end one. The second test catches a dataset whose
    // last volume is cut short.
    const bool volumeEnds =
        (number - 1) % m_lines == m_lines - 1 || (InputData().Records > 0 && number >= InputData().Records);
    Volume& volume = *m_volume;

    if (arrived) {
        AddInline(std::move(arrived), recordLargest);
        const int newest = volume.Count;
        // Read after AddInline, which may just have raised it.
        const float largest = volume.LargestMagnitude > 0 ? volume.LargestMagnitude : 1.0F;
        // Levels must go up in this order, because each raise needs the next inline at the level
        // that the previous raise gave it. With 5 iterations and inline 8 arriving, inlines 7, 6,
        // 5, 4 and 3 reach levels 1, 2, 3, 4 and 5, and inline 3 goes out. With only 3 inlines so
        // far, 2 and 1 reach levels 1 and 2.
        for (int level = 0, levels = std::min(m_iterations, newest - 1); level < levels; ++level)
            Raise(newest - 1 - level, level, false, largest);
        if (newest > m_iterations) {
            Inline& done = *volume.Inlines.at(newest - m_iterations);
            OutputInline(done, done.Levels.at(m_iterations));
            // The inline just output stays for one more arrival, because the next one to finish
            // still reads its panel and crossline dips.
            volume.Inlines.erase(newest - m_iterations - 1);
        }
        DropUnneeded(newest);
    }

    if (volumeEnds) {
        // The inlines still held rise to the last level as if the volume went on without data; the last one's
        // in-line dips are measured again at each level it reaches.
        const float largest = volume.LargestMagnitude > 0 ? volume.LargestMagnitude : 1.0F;
        const int last = volume.Count;
        // Level is the outer loop so that both neighbours already stand at a level before an
        // inline leaves it. Inlines that passed the level earlier are skipped by the test on level
        // + 1.
        for (int level = 0; level < m_iterations; ++level) {
            // The inlines in hand rise together at the end: a stop is felt between the levels.
            if (GivesUpRecord())
                return false;
            for (int inlineNumber = last; inlineNumber >= 1; --inlineNumber) {
                const auto found = volume.Inlines.find(inlineNumber);
                if (found == volume.Inlines.end())
                    continue;
                Inline& held = *found->second;
                if (held.Levels.contains(level) && !held.Levels.contains(level + 1))
                    Raise(inlineNumber, level, inlineNumber == last, largest);
            }
        }
        // Earlier inlines went out as they finished. With 8 inlines and 5 iterations, 4 to 8 are
        // left; with only 3 inlines, none has gone out yet and the maximum starts the loop at 1.
        const int firstHeld = std::max(1, last - m_iterations + 1);
        for (int inlineNumber = firstHeld; inlineNumber <= last; ++inlineNumber) {
            const auto found = volume.Inlines.find(inlineNumber);
            if (found != volume.Inlines.end() && inlineNumber > last - m_iterations)
                OutputInline(*found->second, found->second->Levels.at(m_iterations));
        }
        // Numbering restarts at 1 and the old inlines are released, while the magnitude carries
        // over to the next volume.
        volume = Volume{.LargestMagnitude = volume.LargestMagnitude};
    }
    return true;
}
