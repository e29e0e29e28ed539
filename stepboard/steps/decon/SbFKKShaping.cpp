#include "steps/decon/SbFKKShaping.h"

#include "numerics/CheckedConversion.h"
#include "numerics/Complex.h"
#include "numerics/PfaLengths.h"
#include "project/KajProject.h"
#include "steps/kit/FrequencySlices.h"
#include "voklib/containers/Fft.h"

using numerics::pfa_valid_length_even, numerics::round_to, numerics::truncate_to;

const StepInfo SbFKKShaping::Info{
    .Code = 2314,
    .Title = "FKK Domain Spectral Shaping",
    .Help = "WaveletShapingSteps.html#FKKDomainSpectralShaping",
    .Summary = "Applies, removes or replaces an integrating filter on frequency slices.",
    .MultiThread = true,
    .SurveyReads = "MidpointDimension CrosslineDimension InlineDimension",
};

void SbFKKShaping::Describe(ParameterTable& table)
{
    table.Add("ReplaceMode", ReplaceMode, "remove the filter, and apply it at the pre-migration frequency");
    table.Add("ApplyPreMigMode", ApplyPreMigMode, "apply the filter at the pre-migration frequency");
    table.Add("ApplyMode", ApplyMode, "apply the filter at the slice's frequency");
    table.Add("RemoveMode", RemoveMode, "remove the filter at the slice's frequency");
    table.Add("StartFrequency", StartFrequency, "frequency below which the filter is flat, Hz")
        .Above(0)
        .AtMost(10)
        .Needs("at least half the frequency step of the slices");
    table.Add("Velocity", Velocity, "migration velocity, distance units a second")
        .Above(0)
        .AtMost(10000)
        .CheckedIf(UsesVelocity());
    table.Add("PhaseShift", PhaseShift, "turn the phase by 90 degrees");
    table.Add("SpecifyTraceSpacing", SpecifyTraceSpacing, "use TraceSpacing, not the survey's");
    table.Add("SpecifyLineSpacing", SpecifyLineSpacing, "use LineSpacing, not the survey's");
    table.Add("TraceSpacing", TraceSpacing, "distance between CMP locations")
        .Above(0)
        .CheckedIf(SpecifyTraceSpacing)
        .Needs("above 0 where it stands in for a spacing that the input or the survey lacks");
    table.Add("LineSpacing", LineSpacing, "distance between CMP lines")
        .Above(0)
        .CheckedIf(SpecifyLineSpacing);
}

bool SbFKKShaping::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using enum TraceHeaderKey;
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

bool SbFKKShaping::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (QString problem; !FrequencySliceLayout::Read(InputData(), problem))
        return Fail(problem);
    const int locations = CmpStationCount(InputData(), TraceHeaderKey::CmpLocation);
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
    const float step = InputData().FrequencyIncrement;
    if (!IsPositive("the frequency step of the slices", step))
        return false;
    m_highestFrequency = round_to(InputData().LastFrequency() / step);
    m_flatUpTo = truncate_to(StartFrequency / step + 0.5);
    return m_flatUpTo >= 1 ||
           Refuse(
               QString("StartFrequency must be at least half the frequency step of the slices, %1 Hz, not %2")
                   .arg(step / 2)
                   .arg(StartFrequency));
}

bool SbFKKShaping::SetUpLine(int locations)
{
    if (!IsCopy())
        Console()->Message("\n 2D FK Shaping \n");
    const auto spacing = SpecifyTraceSpacing ? TraceSpacing : static_cast<float>(Survey().MidpointDimension);
    if (!(spacing > 0))
        return Fail("The input group interval is bad. " + StandInFault(SpecifyTraceSpacing, "TraceSpacing",
                                                                       "SpecifyTraceSpacing",
                                                                       {"MidpointDimension"}));

    BuildWavenumberGrid({pfa_valid_length_even(locations), spacing}, {});
    return true;
}

bool SbFKKShaping::SetUpGrid(int locations)
{
    if (!IsCopy())
        Console()->Message("\n 3D FKK Shaping \n");
    const SurveyRecord survey = Survey();
    const auto traceSpacing =
        SpecifyTraceSpacing ? TraceSpacing : static_cast<float>(survey.CrosslineDimension);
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

    BuildWavenumberGrid({pfa_valid_length_even(locations), traceSpacing},
                        {pfa_valid_length_even(lines), lineSpacing});
    return true;
}

// Times are two-way, so a wavenumber of k cycles a distance unit has the frequency k v / 2.
void SbFKKShaping::BuildWavenumberGrid(Axis locations, Axis lines)
{
    const auto squared = [this](Axis axis, int bin) {
        const double wavenumber = std::min(bin, axis.Length - bin) / (double{axis.Spacing} * axis.Length);
        const double frequency = wavenumber * Velocity / 2 / InputData().FrequencyIncrement;
        return static_cast<float>(frequency * frequency);
    };
    m_plane.resize(lines.Length, locations.Length);
    m_squaredWavenumbers.resize(lines.Length, locations.Length);
    for (int row = 0; row < lines.Length; ++row) {
        for (int column = 0; column < locations.Length; ++column)
            m_squaredWavenumbers[row][column] = squared(locations, column) + squared(lines, row);
    }
}

bool SbFKKShaping::ProcessRecord()
{
    const int slice = Input()[0].Header.SliceNumber;
    const int frequencyIndex =
        round_to(slice - 1.0 + InputData().FirstFrequency() / InputData().FrequencyIncrement);
    if (frequencyIndex < 0 || frequencyIndex > m_highestFrequency)
        return Refuse(QString("slice %1 lies outside the frequencies of the dataset").arg(slice));
    if (Input().TraceCount() > m_plane.rows)
        return Refuse(QString("slice %1 has more traces than the dataset has CMP lines").arg(slice));

    m_plane.fill({});
    for (int row = 0; const SeismicTrace& trace : Input())
        ReadSlice(trace, m_plane.rowSpan(row++));

    const int dimension = m_plane.rows > 1 ? kaj::BothDimensions : kaj::AlongRows;
    kaj::fft2(m_plane, -1, dimension);
    Shape(frequencyIndex);
    kaj::fft2(m_plane, 1, dimension);

    for (int row = 0; SeismicTrace & trace : Output())
        WriteSlice(m_plane.rowSpan(row++), trace);
    return true;
}

void SbFKKShaping::Shape(int frequencyIndex)
{
    for (const float* squaredWavenumber = m_squaredWavenumbers.begin(); numerics::complex & value : m_plane) {
        value *= Weight(frequencyIndex, *squaredWavenumber++);
        if (PhaseShift)
            value = {-value.imag(), value.real()};
    }
}

float SbFKKShaping::Weight(int frequencyIndex, float squaredWavenumber) const
{
    if (ApplyMode)
        return FilterAt(frequencyIndex);
    if (RemoveMode)
        return 1 / FilterAt(frequencyIndex);

    const auto migrated = static_cast<float>(frequencyIndex);
    const int preMigration = truncate_to(std::sqrt(squaredWavenumber + migrated * migrated) + 0.5F);
    if (ApplyPreMigMode)
        return FilterAt(preMigration);
    return ReplaceMode ? FilterAt(preMigration) / FilterAt(frequencyIndex) : 0;
}

// Above the dataset's frequencies it stays at its last value.
float SbFKKShaping::FilterAt(int frequencyIndex) const
{
    const int index = std::min(frequencyIndex, m_highestFrequency);
    return index <= m_flatUpTo ? 1 : static_cast<float>(m_flatUpTo) / static_cast<float>(index);
}
