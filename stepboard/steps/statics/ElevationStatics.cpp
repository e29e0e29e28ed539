/*
 * Converts the elevations and depths in a trace header into source and receiver time shifts, packs
 * each shift into a station record, and books the shifts in the trace's headers. The two static
 * functions only read the header and the model. The station builders and RecordDatumStatics
 * compute no statics of their own, so a caller must compute them first and pass the same values to
 * both for records and headers to agree.
 */
#include "steps/statics/ElevationStatics.h"

#include "numerics/CheckedConversion.h"

namespace {

// Distance over velocity gives seconds, so this factor yields milliseconds; RecordDatumStatics
// uses it again to go from milliseconds to microseconds.
constexpr double MillisecondsPerSecond = 1000;

} // namespace

double SourceElevationStatic(const TraceHeaderValues& header, const DatumModel& model)
{
    const double elevation = header.SourceElevation;
    // With elevation 150, datum 100 and velocity 2000, an uphole time of 10 gives 10 - 25 = -15
    // ms. The other branch, with a shot depth of 20, gives -(150 - 20 - 100) / 2000 * 1000 = -15
    // ms as well.
    if (model.UsesUpholes)
        return header.UpholeTime - (elevation - model.Datum) / model.Velocity * MillisecondsPerSecond;
    return -(elevation - header.ShotDepth - model.Datum) / model.Velocity * MillisecondsPerSecond;
}

double ReceiverElevationStatic(const TraceHeaderValues& header, const DatumModel& model)
{
    const double elevation = header.ReceiverElevation;
    return -(elevation - header.ReceiverDepth - model.Datum) / model.Velocity * MillisecondsPerSecond;
}

StationStatic SourceStation(const TraceHeaderValues& header, const DatumModel& model, double sourceStatic)
{
    // The whole location serves as both the location and the bin index, while LocationValue keeps
    // the fraction: 101.5 is stored as 101 and 101.5.
    const int location = numerics::truncate_to(header.SourceLocation);
    return {.TraceNumber = header.TraceNumber,
            .Line = header.SourceLine,
            .Location = location,
            .BinIndex = location,
            .LineValue = static_cast<double>(header.SourceLine),
            .LocationValue = header.SourceLocation,
            .Easting = header.SourceEasting,
            .Northing = header.SourceNorthing,
            .Elevation = header.SourceElevation,
            .DatumElevation = model.Datum,
            .ReplacementVelocity = model.Velocity,
            .Depth = header.ShotDepth,
            .Static = sourceStatic};
}

StationStatic ReceiverStation(const TraceHeaderValues& header, const DatumModel& model, double receiverStatic)
{
    const int location = numerics::truncate_to(header.ReceiverLocation);
    return {.TraceNumber = header.TraceNumber,
            .Line = header.ReceiverLine,
            .Location = location,
            .BinIndex = location,
            .LineValue = static_cast<double>(header.ReceiverLine),
            .LocationValue = header.ReceiverLocation,
            .Easting = header.ReceiverEasting,
            .Northing = header.ReceiverNorthing,
            .Elevation = header.ReceiverElevation,
            .DatumElevation = model.Datum,
            .ReplacementVelocity = model.Velocity,
            .Depth = header.ReceiverDepth,
            .Static = receiverStatic};
}

void RecordDatumStatics(TraceHeaderValues& header, double datum, double sourceStatic, double receiverStatic,
                        bool setsStationHeaders)
{
    const double total = sourceStatic + receiverStatic;
    // The datum headers are overwritten, but the static headers below are added to, so a second
    // call for the same trace would count its statics twice.
    header.ReceiverDatum = header.SourceDatum = header.CmpDatum = datum;
    if (setsStationHeaders) {
        header.ReceiverStatic = static_cast<float>(header.ReceiverStatic + receiverStatic);
        header.SourceStatic = static_cast<float>(header.SourceStatic + sourceStatic);
    }
    header.StaticTime = static_cast<float>(header.StaticTime + total);
    // Replaced, not accumulated: statics of -15 and -10 ms give -25000 here, whatever the header
    // held before.
    header.UserDefined11 = static_cast<float>(total * MillisecondsPerSecond);
}
