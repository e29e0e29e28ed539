/*
 * Groups a record's traces into receiver stations and turns each station's two horizontal traces
 * towards the source-receiver azimuth. GatherStations sorts trace indices by component and fixes
 * one angle a station; Rotate uses both to write two output traces and to add to the record's
 * sums, from which Report prints one line. InitializeJob has to size the work buffers before the
 * first record, because Rotate fills them by index.
 */
#include "steps/multicomponent/SbMcHorizontalRotations.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const StepInfo SbMcHorizontalRotations::Info{
    .Code = 1009,
    .Title = "Horizontal Component Rotations",
    .Help = "MulticomponentSteps.html#HorizontalComponentRotations",
    .Summary = "Rotates the inline and crossline components of each receiver station into radial and "
               "transverse components along the source-receiver azimuth.",
};

void SbMcHorizontalRotations::Describe(ParameterTable& table)
{
    table
        .Add("NumberOfComponents", NumberOfComponents,
             "0 three components a station (vertical, inline, crossline), 1 the two horizontal ones")
        .OneOf({Layout::ThreeComponents, Layout::TwoHorizontal});
    table.Add("IsFixedOrientation", IsFixedOrientation,
              "one inline orientation for every station, rather than one from a header");
    table.Add("InlineOrientation", InlineOrientation, "azimuth of the inline component, degrees");
    table.Add("XlineOrientation", XlineOrientation,
              "azimuth of the crossline component, degrees; kept, it has no effect on the rotation");
    table.Add("OrientationHeader", OrientationHeader, "header key that holds the inline component's azimuth");
    table.Add("ItsOrientationUnits", ItsOrientationUnits, "units of that header: 0 degrees, 1 radians")
        .OneOf({AngleUnits::Degrees, AngleUnits::Radians});
    table.Add("VerticalLabel", VerticalLabel, "receiver component of a vertical trace");
    table.Add("InlineLabel", InlineLabel, "receiver component of an inline trace");
    table.Add("CrosslineLabel", CrosslineLabel, "receiver component of a crossline trace");
    table.Add("RadialLabel", RadialLabel, "receiver component given to the radial trace");
    table.Add("TransverseLabel", TransverseLabel, "receiver component given to the transverse trace");
}

bool SbMcHorizontalRotations::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // All four buffers get the same length here, once a job. Rotate loops over the length of
    // m_inline and writes the radial and transverse samples by index, so a shorter buffer would be
    // overrun.
    for (std::vector<float>* work : {&m_inline, &m_crossline, &m_radial, &m_transverse})
        work->assign(SamplesPerTrace(), 0.0F);
    return true;
}

void SbMcHorizontalRotations::RegisterOutputHeaders()
{
    // These are the keys Rotate fills: the radial trace carries its amplitude sum in UserDefined6,
    // the transverse trace its own in UserDefined7 and the ratio of the two in UserDefined8.
    for (const TraceHeaderKey key :
         {TraceHeaderKey::UserDefined6, TraceHeaderKey::UserDefined7, TraceHeaderKey::UserDefined8})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

SbMcHorizontalRotations::Component SbMcHorizontalRotations::ClassOf(const SeismicTrace& trace) const
{
    const int component = trace.HeaderValueInt(TraceHeaderKey::ReceiverComponent);
    // The labels are tested in this order, so if two are set alike the earlier one wins: with
    // VerticalLabel and InlineLabel both 7, a trace of component 7 counts as vertical.
    if (component == VerticalLabel)
        return Component::Vertical;
    if (component == InlineLabel)
        return Component::Inline;
    if (component == CrosslineLabel)
        return Component::Crossline;
    return Component::Other;
}

// The angle is the inline azimuth less the source-receiver azimuth, in radians. An inline azimuth
// of 90 degrees and a source-receiver azimuth of 30 give 60 degrees, about 1.047. It is not
// wrapped to one turn, which sine and cosine do not need.
float SbMcHorizontalRotations::AngleOf(const SeismicTrace& trace) const
{
    constexpr double radiansPerDegree = std::numbers::pi / 180;
    double orientation =
        IsFixedOrientation ? InlineOrientation * radiansPerDegree : trace.HeaderValue(OrientationHeader);
    // A fixed orientation is already converted above, and a header in radians is taken as it
    // stands; converting either here would scale it twice or wrongly.
    if (!IsFixedOrientation && ItsOrientationUnits == AngleUnits::Degrees)
        orientation *= radiansPerDegree;
    const double azimuth = trace.HeaderValue(TraceHeaderKey::Azimuth) * radiansPerDegree;
    return static_cast<float>(orientation - azimuth);
}

// A station takes its angle from its first trace. Its traces are ordered by component, and one that
// arrives later goes before those of its own component.
std::map<SbMcHorizontalRotations::StationKey, SbMcHorizontalRotations::Station>
SbMcHorizontalRotations::GatherStations() const
{
    std::map<StationKey, Station> stations;
    for (int index = 0; index < Input().TraceCount(); ++index) {
        const SeismicTrace& trace = Input()[index];
        // The field file is part of the key, so traces of one receiver from different field files
        // in a record are not mixed. The location is truncated, so 12.2 and 12.7 on one line share
        // a station.
        const StationKey key{trace.HeaderValueInt(TraceHeaderKey::ReceiverLine),
                             numerics::truncate_to<int>(trace.HeaderValue(TraceHeaderKey::ReceiverLocation)),
                             trace.HeaderValueInt(TraceHeaderKey::FieldFile)};
        auto [found, isNew] = stations.try_emplace(key);
        if (isNew)
            found->second.Angle = AngleOf(trace);
        auto& traces = found->second.Traces;
        const Component component = ClassOf(trace);
        // The list stays sorted as it grows. With a vertical and a crossline trace present, an
        // inline one stops at the crossline and goes in before it. Rotate relies on this order to
        // find the horizontal traces by position.
        const auto place =
            std::ranges::find_if(traces, [&](const auto& entry) { return entry.first >= component; });
        traces.insert(place, {component, index});
    }
    return stations;
}

bool SbMcHorizontalRotations::ProcessRecord()
{
    // The sums start at zero for each record, so the reported ratios cover that record alone.
    Sums sums;
    for (const auto& [key, station] : GatherStations())
        Rotate(station, sums);
    Report(sums);
    return true;
}

// A station without exactly the expected number of traces passes unrotated and adds nothing to the sums.
void SbMcHorizontalRotations::Rotate(const Station& station, Sums& sums)
{
    const int expected = NumberOfComponents == Layout::ThreeComponents ? 3 : 2;
    if (std::ssize(station.Traces) != expected)
        return;
    // Sorted by component, vertical, inline and crossline stand at 0, 1 and 2, so the horizontal
    // pair starts at 1; without a vertical trace it starts at 0.
    const int firstHorizontal = expected - 2;
    const int inlineIndex = station.Traces[firstHorizontal].second;
    const int crosslineIndex = station.Traces[firstHorizontal + 1].second;

    const float cosine = std::cos(station.Angle);
    const float sine = std::sin(station.Angle);
    Input()[inlineIndex].GetSamples(m_inline);
    Input()[crosslineIndex].GetSamples(m_crossline);
    float inlineSum = 0, crosslineSum = 0, radialSum = 0, transverseSum = 0;
    for (std::size_t sample = 0; sample < m_inline.size(); ++sample) {
        // This takes the crossline azimuth as the inline azimuth plus 90 degrees. For an inline
        // azimuth of 0 and a source-receiver azimuth of 90 the angle is -90 degrees, cosine 0 and
        // sine -1: the radial sample is the crossline one, and the transverse is the inline one
        // with its sign reversed.
        m_radial[sample] = cosine * m_inline[sample] - sine * m_crossline[sample];
        m_transverse[sample] = sine * m_inline[sample] + cosine * m_crossline[sample];
        inlineSum += std::abs(m_inline[sample]);
        crosslineSum += std::abs(m_crossline[sample]);
        radialSum += std::abs(m_radial[sample]);
        transverseSum += std::abs(m_transverse[sample]);
    }
    // The station's own sums are kept apart from the record's because the radial and transverse
    // ones also go into the trace headers below.
    sums.Inline += inlineSum;
    sums.Crossline += crosslineSum;
    sums.Radial += radialSum;
    sums.Transverse += transverseSum;

    // The radial trace takes the inline trace's position in the record and the transverse trace
    // the crossline's. The header is copied first, so that the new component label and sums
    // replace the copied values rather than being overwritten by them.
    SeismicTrace& radial = Output()[inlineIndex];
    radial.CopyHeader(Input()[inlineIndex], true);
    radial.SetHeaderValueInt(TraceHeaderKey::ReceiverComponent, RadialLabel);
    radial.SetHeaderValueFloat(TraceHeaderKey::UserDefined6, radialSum);
    radial.SetSamples(m_radial);

    SeismicTrace& transverse = Output()[crosslineIndex];
    transverse.CopyHeader(Input()[crosslineIndex], true);
    transverse.SetHeaderValueInt(TraceHeaderKey::ReceiverComponent, TransverseLabel);
    transverse.SetHeaderValueFloat(TraceHeaderKey::UserDefined7, transverseSum);
    // Above 1, the station has more amplitude along the source-receiver azimuth than across it. A
    // transverse sum of zero makes this inf or nan.
    transverse.SetHeaderValueFloat(TraceHeaderKey::UserDefined8, radialSum / transverseSum);
    transverse.SetSamples(m_transverse);
}

// The "power" of the line is a sum of absolute amplitudes. A zero sum prints as inf or nan.
void SbMcHorizontalRotations::Report(const Sums& sums)
{
    const SeismicTrace& first = *Input().FirstTrace();
    const auto inputRatio = static_cast<float>(sums.Inline / sums.Crossline);
    const auto outputRatio = static_cast<float>(sums.Radial / sums.Transverse);
    // Above 1, the rotation has moved amplitude towards the radial component: an input ratio of 2
    // and an output ratio of 6 give a gain of 3.
    const float gain = outputRatio / inputRatio;
    Console()->Message(
        QString("Source Line %1\tSource Location %2 : Input power ratio %3 - Output power ration %4 - "
                "Power ratio gain %5\n")
            .arg(first.HeaderValueInt(TraceHeaderKey::SourceLine))
            .arg(numerics::truncate_to<int>(first.HeaderValue(TraceHeaderKey::SourceLocation)))
            .arg(inputRatio, 0, 'g', 6)
            .arg(outputRatio, 0, 'g', 6)
            .arg(gain, 0, 'g', 6));
}
