// A small VSP survey: point and observer files in the default columns, the card steps that name them,
// and the records that they describe.
#pragma once

#include "support/cards/VspCards.h"
#include "support/flow/TestJob.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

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

/// Flat layers of 1800, 2400, 3000 and 3600 m/s below 0, 400, 800 and 1200 m, and the rays through them.
struct LayeredEarth
{
    struct Piece
    {
        double Thickness, Velocity;
    };

    /// The layers' pieces from one depth down to another.
    static std::vector<Piece> Between(double top, double bottom)
    {
        constexpr double Tops[] = {0, 400, 800, 1200, 1e9};
        constexpr double Velocities[] = {1800, 2400, 3000, 3600};
        std::vector<Piece> pieces;
        for (int layer = 0; layer < 4; ++layer) {
            const double from = std::max(top, Tops[layer]), to = std::min(bottom, Tops[layer + 1]);
            if (to > from)
                pieces.push_back({to - from, Velocities[layer]});
        }
        return pieces;
    }
    static double Across(const std::vector<Piece>& pieces, double slowness)
    {
        double distance = 0;
        for (const Piece& piece : pieces) {
            const double sine = slowness * piece.Velocity;
            distance += piece.Thickness * sine / std::sqrt(1 - sine * sine);
        }
        return distance;
    }
    /// The horizontal slowness, s/m, of the ray that crosses `distance` m over the pieces, by Snell's law.
    static double Slowness(const std::vector<Piece>& pieces, double distance)
    {
        double low = 0, high = 1 / std::ranges::max(pieces, {}, &Piece::Velocity).Velocity;
        for (int step = 0; step < 200; ++step)
            (Across(pieces, (low + high) / 2) < distance ? low : high) = (low + high) / 2;
        return (low + high) / 2;
    }
    /// Seconds along the ray of that slowness.
    static double Time(const std::vector<Piece>& pieces, double slowness)
    {
        double time = 0;
        for (const Piece& piece : pieces)
            time +=
                piece.Thickness / (piece.Velocity * std::sqrt(1 - std::pow(slowness * piece.Velocity, 2)));
        return time;
    }
    static double VerticalTime(double depth) { return Time(Between(0, depth), 0); }
};
