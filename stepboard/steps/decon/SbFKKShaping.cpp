/*
 * Shapes each frequency slice in the wavenumber domain. Setting up the job checks the layout,
 * turns the start frequency into steps of the slices, and tabulates for each point of a
 * zero-padded plane the squared frequency that its wavenumber stands for. Each record is then
 * copied into that plane, transformed, multiplied point by point by a real weight, optionally
 * turned in phase, and transformed back. The filter, the table and the slice's own frequency must
 * share one unit, the frequency step, because they are added and compared directly.
 */
#include "steps/decon/SbFKKShaping.h"

#include "numerics/Complex.h"
#include "project/KajProject.h"
#include "steps/kit/FrequencySlices.h"
#include "steps/kit/PanelExtension.h"
#include "voklib/containers/Fft.h"

namespace {

// The plane is extended with zero locations, and in 3-D with zero lines, by a quarter of the slice's own,
// so that what the shaping spreads beyond one side of the grid dies away rather than coming round at the
// other.
int ExtendedAcross(int count) { return ExtendedLength(count, (count + 3) / 4, TransformParity::Even); }

} // namespace

// The figures quoted in Details depend on the quarter padding of ExtendedAcross, on the filter's
// form and on the parameter defaults, so a change to one of these calls for measuring them again.
const StepInfo SbFKKShaping::Info{
    .Code = 2314,
    .Title = "FKK Domain Spectral Shaping",
    .Help = "WaveletShapingSteps.html#FKKDomainSpectralShaping",
    .Summary = "Applies, removes or replaces an integrating filter on frequency slices.",
    .MultiThread = true,
    .Details =
        "<p>The filter is 1 up to StartFrequency and StartFrequency / f above it, at the slice's own "
        "frequency or at the pre-migration one, whichever frequencies the slices hold: the same line "
        "sliced over a longer window is shaped alike.</p>\n"
        "<p>Across the grid each slice is extended with zeros by a quarter of its locations, and in 3-D of "
        "its lines, so that what the shaping spreads beyond the grid's sides does not come back at the "
        "other side. Along time the slices hold the window that Frequency Slices transformed, with the "
        "zeros by which it extended it, 250 ms at the least: the filter's response to an event near the "
        "window's ends runs into those zeros. "
        "On a line of 8 CMPs 12.5 m apart sliced over a window of 500 ms at 4 ms, a 25 Hz Ricker event 20 ms "
        "from either end of the window comes out within 0.0001 of its peak of what the line recorded from "
        "-1000 ms, with zeros before 0 ms, gives at the defaults, 0.004 with PhaseShift and 0.0005 in "
        "ApplyMode and in ApplyPreMigMode, with a TransformExpansion of 1, 1.5 or 2 (Frequency Slices, the "
        "slices read by slice number, the shaping, the slices read by CMP line, Frequency Slices To Time "
        "Traces to 496 ms), each within as much of itself at 2 ms, for wavelets of 20 and 30 Hz and with the "
        "event near the window's start 10 % later.</p>",
    .SurveyReads = "MidpointDimension CrosslineDimension InlineDimension",
    .SpansPanel = true,
};

// The limits given here are repeated in the dialog's CheckValues, and the two have to be changed
// together.
void SbFKKShaping::Describe(ParameterTable& table)
{
    table.Add("ReplaceMode", ReplaceMode, "remove the filter, and apply it at the pre-migration frequency");
    table.Add("ApplyPreMigMode", ApplyPreMigMode, "apply the filter at the pre-migration frequency");
    table.Add("ApplyMode", ApplyMode, "apply the filter at the slice's frequency");
    table.Add("RemoveMode", RemoveMode, "remove the filter at the slice's frequency");
    // A start frequency above 0 keeps the filter above 0 everywhere, which the divisions by it in
    // Weight rely on.
    table.Add("StartFrequency", StartFrequency, "frequency below which the filter is flat, Hz")
        .Above(0)
        .AtMost(10);
    table.Add("Velocity", Velocity, "migration velocity, distance units a second")
        .Above(0)
        .AtMost(10000)
        .CheckedIf(UsesVelocity(), "with ReplaceMode or ApplyPreMigMode on and ApplyMode and RemoveMode off");
    table.Add("PhaseShift", PhaseShift, "turn the phase by 90 degrees");
    table.Add("SpecifyTraceSpacing", SpecifyTraceSpacing, "use TraceSpacing, not the survey's");
    table.Add("SpecifyLineSpacing", SpecifyLineSpacing, "use LineSpacing, not the survey's");
    // The default of 0 is acceptable while the survey's spacing is used. SetUpLine and SetUpGrid
    // test whichever spacing is finally taken.
    table.Add("TraceSpacing", TraceSpacing, "distance between CMP locations")
        .Above(0)
        .CheckedIf(SpecifyTraceSpacing, "with SpecifyTraceSpacing on")
        .Needs("above 0 where it stands in for a spacing that the input or the survey lacks");
    table.Add("LineSpacing", LineSpacing, "distance between CMP lines")
        .Above(0)
        .CheckedIf(SpecifyLineSpacing, "with SpecifyLineSpacing on");
}

// ProcessRecord treats a record as one slice and gives its traces rows of the plane in the order
// they come, so the sort must split records by slice and order the traces by CMP line.
bool SbFKKShaping::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using enum TraceHeaderKey;
    // The second arrangement leaves the primary key free, with the slice and the line one place
    // further down.
    if (IsCopy() ||
        (keys.Primary == SliceNumber && keys.Secondary == CmpLine && keys.Flag == RecordFlag::OnPrimary) ||
        (keys.Secondary == SliceNumber && keys.Tertiary == CmpLine && keys.Flag == RecordFlag::OnSecondary))
        return true;
    message = "FKK Shaping step requires that the\nsort keys of the input data file must be set to:"
              "\n\n  Primary sort key - Slice Number\n  Secondary sort key - CMP Line"
              "\n  Create record at - Change in primary"
              "\n      or\n  Secondary sort key - Slice Number\n  Tertiary sort key - CMP Line"
              "\n  Create record at - Change in secondary";
    return false;
}

// The order matters: the layout and the sample count are checked first, then the frequency step,
// and only then is the wavenumber table built, which divides by that step.
bool SbFKKShaping::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (QString problem; !FrequencySliceLayout::Read(InputData(), problem))
        return Fail(problem);
    const int locations = CmpStationCount(InputData(), TraceHeaderKey::CmpLocation);
    // A trace holds a real and an imaginary sample for each location, so 8 locations need 16
    // samples.
    if (SamplesPerTrace() / 2 != locations) {
        return Fail(QString("\n Expected %1 cmp locations per trace, but %2 complex samples read \n")
                        .arg(locations)
                        .arg(SamplesPerTrace() / 2));
    }
    if (!BuildFilterCurve())
        return false;

    switch (Project()->SurveyDimension) {
    case SurveyType::TwoD: return SetUpLine(locations);
    case SurveyType::ThreeD: return SetUpGrid(locations);
    default: return Refuse("the survey is neither 2D nor 3D");
    }
}

bool SbFKKShaping::BuildFilterCurve()
{
    // Frequencies are divided by this step here, in the wavenumber table and for each record, so a
    // step of 0 has to stop the job now.
    const float step = InputData().FrequencyIncrement;
    if (!IsPositive("the frequency step of the slices", step))
        return false;
    // The start frequency as it is, not on the slices' grid: rounded to the grid, the filter's level above
    // it would follow the length of the window that was sliced.
    m_highestFrequency = InputData().LastFrequency() / step;
    // With a start of 5 Hz and a step of 2 Hz this is 2.5, and the filter at 20 Hz, step 10, is
    // 2.5 / 10 = 0.25. Rounded to 2 or 3 it would give 0.2 or 0.3 there.
    m_flatUpTo = StartFrequency / step;
    return true;
}

bool SbFKKShaping::SetUpLine(int locations)
{
    if (!IsCopy())
        Console()->Message("\n 2D FK Shaping \n");
    const auto spacing = SpecifyTraceSpacing ? TraceSpacing : static_cast<float>(Survey().MidpointDimension);
    // Written as a negation so that a spacing that is not a number fails along with zero and
    // negative ones.
    if (!(spacing > 0))
        return Fail("The input group interval is bad. " + StandInFault(SpecifyTraceSpacing, "TraceSpacing",
                                                                       "SpecifyTraceSpacing",
                                                                       {"MidpointDimension"}));

    // The padding is rounded up: 8 locations ask for 2 more, 9 for 3. A length of 0 means that no
    // transform length was found.
    const int extended = ExtendedAcross(locations);
    if (extended == 0)
        return Refuse("the slices have too many CMP locations for the transform");
    // The empty second axis has a length of 1, so its only bin is 0 and it adds nothing to the
    // squared wavenumbers.
    BuildWavenumberGrid({extended, spacing}, {});
    // With one line allowed, ProcessRecord refuses a record of two or more traces.
    m_lines = 1;
    return true;
}

// Follows SetUpLine with a second axis: both spacings and both padded lengths must be usable
// before the plane is laid out.
bool SbFKKShaping::SetUpGrid(int locations)
{
    if (!IsCopy())
        Console()->Message("\n 3D FKK Shaping \n");
    const SurveyRecord survey = Survey();
    const auto traceSpacing =
        SpecifyTraceSpacing ? TraceSpacing : static_cast<float>(survey.CrosslineDimension);
    // The two spacings are chosen separately, so one may be typed in while the other comes from
    // the survey.
    const auto lineSpacing = SpecifyLineSpacing ? LineSpacing : static_cast<float>(survey.InlineDimension);
    const int lines = CmpStationCount(InputData(), TraceHeaderKey::CmpLine);
    if (!(traceSpacing > 0))
        return Fail(
            "The input group interval is bad - Specify the trace spacing manually. " +
            StandInFault(SpecifyTraceSpacing, "TraceSpacing", "SpecifyTraceSpacing", {"CrosslineDimension"}));
    if (!(lineSpacing > 0))
        return Fail(
            "The input line spacing is bad - Specify the trace spacing manually. " +
            StandInFault(SpecifyLineSpacing, "LineSpacing", "SpecifyLineSpacing", {"InlineDimension"}));
    if (TracesPerRecord() != lines) {
        return Fail(QString("\n Expected %1 cmp lines, but %2 complex samples read \n")
                        .arg(lines)
                        .arg(TracesPerRecord()));
    }

    // Lines are padded by their own count, not by that of the locations, and even a single line
    // gets a row of zeros.
    const int extendedLocations = ExtendedAcross(locations), extendedLines = ExtendedAcross(lines);
    if (extendedLocations == 0 || extendedLines == 0)
        return Refuse("the slices have too many CMP locations or lines for the transform");
    BuildWavenumberGrid({extendedLocations, traceSpacing}, {extendedLines, lineSpacing});
    m_lines = lines;
    return true;
}

// Times are two-way, so a wavenumber of k cycles a distance unit has the frequency k v / 2.
void SbFKKShaping::BuildWavenumberGrid(Axis locations, Axis lines)
{
    // Gives the square of a bin's frequency in steps. For a length of 10 at a spacing of 12.5, bin
    // 1 is 1 / 125 = 0.008 cycles a unit. At a velocity of 3000 that is 12 Hz, or 6 steps of 2 Hz,
    // and the result is 36.
    const auto squared = [this](Axis axis, int bin) {
        // Bins past the middle stand for negative wavenumbers, so they are folded back: bin 9 of
        // 10 has the same size as bin 1.
        const double wavenumber = std::min(bin, axis.Length - bin) / (double{axis.Spacing} * axis.Length);
        const double frequency = wavenumber * Velocity / 2 / InputData().FrequencyIncrement;
        return static_cast<float>(frequency * frequency);
    };
    // Both arrays need the same shape, since Shape walks them side by side.
    m_plane.resize(lines.Length, locations.Length);
    m_squaredWavenumbers.resize(lines.Length, locations.Length);
    for (int row = 0; row < lines.Length; ++row) {
        // The squares of the two directions add up to the square of the whole wavenumber, so no
        // root is needed until Weight has added the slice's frequency.
        for (int column = 0; column < locations.Length; ++column)
            m_squaredWavenumbers[row][column] = squared(locations, column) + squared(lines, row);
    }
}

bool SbFKKShaping::ProcessRecord()
{
    const int slice = Input()[0].Header.SliceNumber;
    const double step = InputData().FrequencyIncrement;
    // Slice numbers count from 1 at the first frequency. With a first frequency of 4 Hz and a step
    // of 2 Hz, slice 3 lies at 2 + 2 = 4 steps, which is 8 Hz.
    const auto frequency = static_cast<float>(slice - 1.0 + InputData().FirstFrequency() / step);
    // Half a step of slack lets rounding pass at either end, while a slice a whole step outside is
    // refused.
    if (frequency < -0.5F || frequency > m_highestFrequency + 0.5F)
        return Refuse(QString("slice %1 lies outside the frequencies of the dataset").arg(slice));
    // This must come before the copy below, which takes a new row of the plane for each trace.
    if (Input().TraceCount() > m_lines)
        return Refuse(QString("slice %1 has more traces than the dataset has CMP lines").arg(slice));

    // The plane still holds the previous record's result. Clearing it restores the zeros in the
    // padding and in the rows that a record with fewer traces leaves unfilled.
    m_plane.fill({});
    for (int row = 0; const SeismicTrace& trace : Input())
        ReadSlice(trace, m_plane.rowSpan(row++));

    // A plane of one row has nothing to transform across the lines.
    const int dimension = m_plane.rows > 1 ? kaj::BothDimensions : kaj::AlongRows;
    kaj::fft2(m_plane, -1, dimension);
    Shape(frequency);
    kaj::fft2(m_plane, 1, dimension);

    // Rows beyond the output's traces hold only what spread into the padding, and are dropped.
    for (int row = 0; SeismicTrace & trace : Output())
        WriteSlice(m_plane.rowSpan(row++), trace);
    return true;
}

void SbFKKShaping::Shape(float frequency)
{
    // The pointer into the table advances once for each point of the plane, so both must be stored
    // in the same order.
    for (const float* squaredWavenumber = m_squaredWavenumbers.begin(); numerics::complex & value : m_plane) {
        value *= Weight(frequency, *squaredWavenumber++);
        // Multiplies by i, a turn of 90 degrees: 3 + 4i becomes -4 + 3i.
        if (PhaseShift)
            value = {-value.imag(), value.real()};
    }
}

float SbFKKShaping::Weight(float frequency, float squaredWavenumber) const
{
    // The order of these tests decides which mode counts when several are on. Apply and Remove
    // return before the wavenumber is used, which is why they need no velocity, and UsesVelocity
    // has to agree with this.
    if (ApplyMode)
        return FilterAt(frequency);
    if (RemoveMode)
        return 1 / FilterAt(frequency);

    // Migration lowers a dipping event's frequency, and this recovers the one before it: a slice
    // at 8 steps with a squared wavenumber of 36 gives the root of 100, 10 steps.
    const float preMigration = std::sqrt(squaredWavenumber + frequency * frequency);
    if (ApplyPreMigMode)
        return FilterAt(preMigration);
    // With the filter flat up to 2.5 steps, that point gets 0.25 / 0.3125 = 0.8. At wavenumber 0
    // both frequencies agree and the weight is 1.
    return ReplaceMode ? FilterAt(preMigration) / FilterAt(frequency) : 0;
}

// Above the dataset's frequencies it stays at its last value.
float SbFKKShaping::FilterAt(float frequency) const
{
    // Pre-migration frequencies can lie far above the slices' own. With the last frequency at 50
    // steps and the flat part ending at 2.5, the filter never falls below 0.05.
    const float at = std::min(frequency, m_highestFrequency);
    // The division is reached only above the flat part, so a slice at zero frequency gives 1 and
    // does not divide by 0.
    return at <= m_flatUpTo ? 1 : m_flatUpTo / at;
}
