// SPS point and relation files typed in the columns of the SPS standard, the card steps that name them,
// and a straight 2-D line shot along them.
#pragma once

#include "support/flow/TestJob.h"

#include <QByteArray>
#include <QPointF>

#include <functional>
#include <vector>

struct SpsPointLine
{
    int Line;
    int Point;
    double Easting;
    double Northing;
    double Elevation = 0;
    int Static = 0; ///< ms
    double Depth = 0;
    int Datum = 0;
    int Uphole = 0; ///< ms
    int Index = 1;
};
/// With an "H" header line first.
QByteArray SpsPoints(char letter, const std::vector<SpsPointLine>& points);

struct SpsRelationLine
{
    int Record;
    int SourceLine;
    int SourceLocation;
    int FromChannel;
    int ToChannel;
    int ChannelIncrement;
    int ReceiverLine;
    int FromReceiver;
    int ToReceiver;
    int SourceIndex = 1;
    int ReceiverIndex = 1;
};
QByteArray SpsRelations(const std::vector<SpsRelationLine>& relations);

/// Writes the three files into the project's Survey folder and links their card steps to the last step.
void LinkSps(TestJob& job, const QByteArray& sources, const QByteArray& receivers,
             const QByteArray& relations);

/// A straight line: receivers 10/1 to 10/`stations`, 25 m apart from `start` along `azimuth` (degrees
/// clockwise from north); shots 20/1, 20/2 ... every 50 m, the first halfway between receivers 1 and 2.
/// Shot n is field file n and records channels 1 to `channels` on receivers 2n - 1 onwards.
struct SpsLine
{
    QPointF Start{500000, 6000000};
    double Azimuth = 30;
    int Shots = 10;
    int Channels = 48;
    /// Metres east of the straight line, for each station in turn: cycled.
    std::vector<double> Scatter = {0};
    /// A receiver station and a shot left out of the point files, which the relations still name; 0 for
    /// none.
    int MissingReceiver = 0;
    int MissingShot = 0;
    /// A shot whose relation is left out; 0 for none.
    int MissingRelation = 0;

    int Stations() const { return 2 * Shots + Channels; }
    QPointF ReceiverAt(int station) const;
    QPointF SourceAt(int shot) const;
    void Link(TestJob& job) const;
    /// The shots as records of `Channels` traces.
    TestData Records(int samples = 20) const;
    /// The receiver station of a channel of a shot.
    int ReceiverOf(int shot, int channel) const { return 2 * shot - 1 + channel - 1; }
    /// The shots as records of `Channels` traces of `shape`'s sampling, each sample from its trace's shot,
    /// receiver station and time in milliseconds.
    TestData Recorded(const GatherShape& shape,
                      const std::function<double(int shot, int receiver, double time)>& signal) const;
};

/// A line definition card through the points, linked to the last step.
void LinkLineDefinition(TestJob& job, const std::vector<QPointF>& points);

struct P190Receiver
{
    int Group;
    double Easting;
    double Northing;
    double Depth = 7.5;
};
/// A source record and its receiver records, three groups a line, in the columns of the P1/90 standard.
QByteArray P190Shot(int line, int point, double easting, double northing, double depth,
                    const std::vector<P190Receiver>& receivers);
/// Navigation for every trace of the job's input, and the card step that names it.
void LinkNavigation(TestJob& job);
