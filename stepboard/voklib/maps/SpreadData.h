// The map of the receiver spread: for each receiver, the shots that it has recorded. Its file has the
// frame of a point map, with the receivers, in a record layout of their own, as the second kind.
#pragma once

#include "voklib/maps/StationMapData.h"

#include <vector>

struct SpreadShot
{
    int FieldFile = 0;
    int SourceLine = 0;
    int SourceLocation = 0;
    double SourceEasting = 0;
    double SourceNorthing = 0;
    double SourceElevation = 0;
    double Attribute = 0;
    bool Accepted = false;

    bool operator==(const SpreadShot&) const = default;
};

struct SpreadReceiverRecord
{
    bool Active = false; ///< Whether a trace has reached the receiver.
    int Line = 0;
    int Location = 0;
    double Easting = 0;
    double Northing = 0;
    double Elevation = 0;
    std::vector<SpreadShot> Shots; ///< The newest last.

    bool operator==(const SpreadReceiverRecord&) const = default;
};

class SpreadData : public StationMapData
{
public:
    std::vector<SpreadReceiverRecord> Receivers;
    /// The receivers that the survey's point files gave; not in the file.
    int StationCount = 0;

    SpreadData(VokConsole* console, const QString& fileName) : StationMapData(console, fileName) {}

private:
    void ReadOrWriteBody(MapStream& stream) override;
    void ClearRecords() override { Receivers = {}; }
};
