// What the datum statics steps share: the elevation statics of a trace, the station records they collect,
// and the headers they set. Elevations are in the unit of the survey, velocities in that unit a second,
// statics in milliseconds; a negative static makes the trace earlier.
#pragma once

#include "voklib/cards/StationStatic.h"
#include "voklib/seismic/TraceHeaderValues.h"

struct DatumModel
{
    double Datum = 0;    ///< Elevation of the flat datum.
    double Velocity = 0; ///< Replacement velocity; above 0.
    bool UsesUpholes = false;
};

/// From the source down its hole to the datum, or with upholes from the surface and up the hole.
double SourceElevationStatic(const TraceHeaderValues& header, const DatumModel& model);
/// From the receiver, at its depth, to the datum.
double ReceiverElevationStatic(const TraceHeaderValues& header, const DatumModel& model);

/// The station of the trace's source, placed by its header line and location.
StationStatic SourceStation(const TraceHeaderValues& header, const DatumModel& model, double sourceStatic);
StationStatic ReceiverStation(const TraceHeaderValues& header, const DatumModel& model,
                              double receiverStatic);

/// The datum elevations, and the statics added to the static headers; key 50 gets the total in
/// microseconds. A 3-D survey leaves the source and receiver static headers alone.
void RecordDatumStatics(TraceHeaderValues& header, double datum, double sourceStatic, double receiverStatic,
                        bool setsStationHeaders = true);
