#include "steps/editing/SbTraceHeaderCalculation.h"

#include "engine/ParameterTable.h"

#include <cmath>
#include <numbers>

const StepInfo SbTraceHeaderCalculation::Info{
    .Code = 523,
    .Title = "Trace Header Calculation",
    .Help = "EditingSteps.html#TraceHeaderCalculation",
    .Summary = "Recomputes offsets, azimuths and midpoints from the source and receiver coordinates.",
    .MultiThread = true,
};

void SbTraceHeaderCalculation::Describe(ParameterTable& table)
{
    table.Add("CalculateOffset", CalculateOffset, "the source-receiver distance");
    table.Add("CalculateAzimuth", CalculateAzimuth,
              "from source to receiver, degrees clockwise from north, in (-180, 180]");
    table.Add("CalculateMidpoint", CalculateMidpoint,
              "the CMP coordinates, halfway between source and receiver");
}

void SbTraceHeaderCalculation::RegisterOutputHeaders()
{
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    if (CalculateOffset)
        keys.DeclareAddedKey(TraceHeaderKey::Offset);
    if (CalculateAzimuth)
        keys.DeclareAddedKey(TraceHeaderKey::Azimuth);
    if (CalculateMidpoint) {
        keys.DeclareAddedKey(TraceHeaderKey::CmpEasting);
        keys.DeclareAddedKey(TraceHeaderKey::CmpNorthing);
    }
}

bool SbTraceHeaderCalculation::ProcessRecord()
{
    for (SeismicTrace& trace : Output()) {
        TraceHeaderValues& header = trace.Header;
        const double east = header.ReceiverEasting - header.SourceEasting;
        const double north = header.ReceiverNorthing - header.SourceNorthing;
        if (CalculateOffset)
            header.Offset = std::sqrt(east * east + north * north);
        if (CalculateAzimuth) {
            const double azimuth = std::atan2(north, east) * 180 / std::numbers::pi * -1 + 90;
            header.Azimuth = azimuth > 180 ? azimuth - 360 : azimuth;
        }
        if (CalculateMidpoint) {
            header.CmpEasting = (header.ReceiverEasting + header.SourceEasting) * 0.5;
            header.CmpNorthing = (header.ReceiverNorthing + header.SourceNorthing) * 0.5;
        }
    }
    return true;
}
