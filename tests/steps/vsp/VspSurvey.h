// A small VSP survey: point and observer files in the default columns, the card steps that name them,
// and the records that they describe.
#pragma once

#include "support/flow/TestJob.h"

#include <QByteArray>

#include <functional>
#include <optional>

/// A surface ("S") or downhole ("R") point.
struct VspPointLine
{
    int Line;
    int Point;
    double Easting;
    double Northing;
    double Elevation;
    double Depth;
    double Uphole = 0;
};
QByteArray VspPoints(char letter, std::initializer_list<VspPointLine> points);

struct VspRelationLine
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
    int ReceiverIncrement;
};
QByteArray VspRelations(std::initializer_list<VspRelationLine> relations);

/// Writes the three files into the project's Survey folder and links their card steps to the last step.
void LinkVspGeometry(TestJob& job, const QByteArray& surface, const QByteArray& downhole,
                     const QByteArray& relations);

/// Source 1/101 at (1000, 2000); receivers 7/1 to 7/8 at (1300, 2400), 100 m apart from 100 m down.
/// Field files 1 to 10 record receivers 1 to 8 on channels 1 to 8.
void LinkStandardVspGeometry(TestJob& job);

/// Records of a source each (line 1, location = field file), whose trace k (from 1) lies `depthStep` times k
/// down the well, sorted on source line, location and VSP measured depth. 2 ms.
TestData VspRecords(int records, int traces, float depthStep = 100, int samples = 200);

/// Writes a first-arrival card with a pick at each trace of the job's input that `time` gives one for, in
/// milliseconds, and links it to the last step.
void LinkFirstArrivals(TestJob& job, const std::function<std::optional<double>(const SeismicTrace&)>& time);
