/*
 * One function both loads and saves the receivers, the stream's direction deciding which, so the
 * order of its calls is the layout of the file: counts, shared settings, then each receiver
 * followed by its own shots.
 */
#include "voklib/maps/SpreadData.h"

#include "voklib/maps/MapStream.h"

namespace {

// The third integer is the count of shots, so this is the size of a receiver that has none.
constexpr int ReceiverBytes = MapStream::FlagBytes + 3 * MapStream::IntegerBytes + 3 * MapStream::RealBytes;
constexpr int ShotBytes = 3 * MapStream::IntegerBytes + 4 * MapStream::RealBytes + MapStream::FlagBytes;

} // namespace

void SpreadData::ReadOrWriteBody(MapStream& stream)
{
    int recordTotal = static_cast<int>(Receivers.size());
    int sourceCount = 0;
    stream.Fields(recordTotal, sourceCount);
    if (sourceCount != 0)
        stream.MarkUnsound();
    stream.Count(Receivers, ReceiverBytes);
    // Count has sized Receivers by now, so on loading too this is the number of records to come.
    ReadOrWriteSettings(stream, Receivers.size());

    stream.Records(Receivers, [&](SpreadReceiverRecord& receiver) {
        stream.Fields(receiver.Active, receiver.Line, receiver.Location, receiver.Easting, receiver.Northing,
                      receiver.Elevation);
        stream.Count(receiver.Shots, ShotBytes);
        for (SpreadShot& shot : receiver.Shots) {
            stream.Fields(shot.FieldFile, shot.SourceLine, shot.SourceLocation, shot.SourceEasting,
                          shot.SourceNorthing, shot.SourceElevation, shot.Attribute, shot.Accepted);
        }
    });
}
