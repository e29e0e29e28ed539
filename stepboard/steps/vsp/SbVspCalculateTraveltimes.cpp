#include "steps/vsp/SbVspCalculateTraveltimes.h"

#include <cmath>

const StepInfo SbVspCalculateTraveltimes::Info{
    .Code = 2202,
    .Title = "Calculate VSP Traveltimes",
    .Help = "VSPSteps.html#CalculateVSPTraveltimes",
    .Summary = "Computes vertical times and interval velocities from the first-arrival pick of each trace.",
    .SurveyReads = "KellyBushing GroundElevation SeismicReferenceDatum MeanSeaLevel",
    .SurveyWrites = "KellyBushing GroundElevation SeismicReferenceDatum MeanSeaLevel",
};

namespace {

constexpr float MillisecondsPerSecond = 1000;

} // namespace

SbVspCalculateTraveltimes::SbVspCalculateTraveltimes() : SbProcessingStep(Info)
{
    FirstArrivalPort.InUse = true;
}

void SbVspCalculateTraveltimes::Describe(ParameterTable& table)
{
    table.Add("IsMarineVsp", IsMarineVsp, "marine VSP: the time through the fluid is added");
    table
        .Add("WeatheringVelocity", WeatheringVelocity,
             "velocity of the weathering layer, depth units per second")
        .Above(0);
    table
        .Add("ReplacementVelocity", ReplacementVelocity,
             "replacement velocity below the weathering, depth units per second")
        .Above(0);
    table.Add("WeatheringDepth", WeatheringDepth, "thickness of the weathering below the source elevation");
    table.Add("FluidVelocity", FluidVelocity, "velocity of the fluid of a marine VSP, depth units per second")
        .Above(0)
        .CheckedIf(IsMarineVsp);
    table.Add("GroundElevation", GroundElevation, "elevation of the ground at the well");
    table.Add("KellyBushing", KellyBushing, "elevation of the kelly bushing, from which depths are measured");
    table.Add("SeismicReferenceDatum", SeismicReferenceDatum, "elevation of the seismic reference datum");
    table.Add("MeanSeaLevel", MeanSeaLevel, "mean sea level; kept for the project, not used");
    table.AddPort(FirstArrivalPort);
}

void SbVspCalculateTraveltimes::GetParameters(StepParameterList& parameters) const
{
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* cardStep : GetAuxiliarySteps()) {
        if (cardStep->GetTypeCode() == FirstArrivalPort.Code)
            parameters.push_back({"FirstArrivals", cardStep->GetFileName(), ParameterType::String});
    }
}

bool SbVspCalculateTraveltimes::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!m_picks.Load(*this, FirstArrivalPort))
        return false;
    return m_picks || Refuse("the step needs the VSP first arrival picks of a linked card");
}

void SbVspCalculateTraveltimes::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {VspTrueDepth, VspOneWayTime, VspOneWayTimeGround, VspOneWayTimeDatum, VspTwoWayTimeGround,
          VspTwoWayTimeDatum, VspAverageVelocity, VspIntervalVelocity, VspRmsVelocity})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// Single precision throughout. Depths grow downwards from the kelly bushing, elevations upwards.
void SbVspCalculateTraveltimes::SetTimes(TraceHeaderValues& header, float pickTime, Running& running) const
{
    const float measuredDepth = header.VspMeasuredDepth;
    const float receiverElevation = KellyBushing - measuredDepth;
    const float belowGround = GroundElevation - receiverElevation;
    const float belowDatum = SeismicReferenceDatum - receiverElevation;

    // A receiver at ground level lies along the surface: level with the source, or at it.
    const float offset = header.Offset;
    const float slant = belowGround != 0 ? std::cos(std::atan(offset / belowGround))
                        : offset == 0    ? 1.0F
                                         : 0.0F;

    const float shotDepth = header.ShotDepth;
    const float throughFluid =
        IsMarineVsp
            ? ((KellyBushing - shotDepth) / FluidVelocity + shotDepth / FluidVelocity) * MillisecondsPerSecond
            : 0;
    const float fromGround = throughFluid + slant * pickTime;
    const float datumCorrection = (header.SourceElevation - WeatheringDepth - SeismicReferenceDatum) /
                                      ReplacementVelocity * MillisecondsPerSecond +
                                  WeatheringDepth / WeatheringVelocity * MillisecondsPerSecond;
    const float fromDatum = fromGround - datumCorrection;

    // Two picks at one datum time leave the interval velocity as it was; it then weighs nothing.
    const float intervalTime = fromDatum - running.DatumTime;
    if (intervalTime != 0)
        running.IntervalVelocity =
            (belowDatum - running.DepthBelowDatum) / intervalTime * MillisecondsPerSecond;
    running.TimeSum += intervalTime;
    running.WeightedSquares += running.IntervalVelocity * running.IntervalVelocity * intervalTime;
    // Picks out of depth order can make the sum negative; that has no root.
    const float rms = running.TimeSum != 0
                          ? std::sqrt(std::max(running.WeightedSquares / running.TimeSum, 0.0F))
                          : running.IntervalVelocity;

    header.TraceType = LiveTraceType;
    header.VspTrueDepth = measuredDepth;
    header.VspOneWayTime = pickTime;
    header.VspOneWayTimeGround = fromGround;
    header.VspTwoWayTimeGround = 2 * fromGround;
    header.VspOneWayTimeDatum = fromDatum;
    header.VspTwoWayTimeDatum = 2 * fromDatum;
    header.VspAverageVelocity = fromDatum != 0 ? belowDatum / fromDatum * MillisecondsPerSecond : 0;
    header.VspIntervalVelocity = running.IntervalVelocity;
    header.VspRmsVelocity = rms;

    running.DatumTime = fromDatum;
    running.DepthBelowDatum = belowDatum;
}

bool SbVspCalculateTraveltimes::ProcessRecord()
{
    Running running;
    for (SeismicTrace& trace : Output()) {
        if (const std::optional<float> pickTime = m_picks->PickTimeAtTrace(trace))
            SetTimes(trace.Header, *pickTime, running);
        else
            trace.Header.TraceType = -1;
    }
    Output().RemoveTracesIf([](const SeismicTrace& trace) { return trace.Header.TraceType == -1; });
    return true;
}
