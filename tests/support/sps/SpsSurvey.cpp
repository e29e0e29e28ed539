/*
 * Types survey files in fixed columns (SPS points and relations, a line definition, P1/90
 * navigation) and links the card steps that name them to a test job. SpsLine computes station and
 * shot positions from one straight line, and its point files, relations and synthetic traces share
 * the same numbering, so that cards and data agree. LinkNavigation works the other way round: it
 * takes its numbers from the job's input, which must be in place before the call.
 */
#include "support/sps/SpsSurvey.h"

#include "steps/auxiliary/CardSteps.h"
#include "steps/auxiliary/SbUkooaP190.h"
#include "steps/auxiliary/SurveyCardSteps.h"
#include "support/cards/CardFiles.h"
#include "support/cards/CardLinks.h"

#include <cmath>
#include <numbers>

QByteArray SpsPoints(char letter, const std::vector<SpsPointLine>& points)
{
    QByteArray file = "H00 SPS format version num.     SPS V2.1\n";
    // The widths add up to 80 columns, but printf widths are only minimums: a depth of 100.0 needs
    // five characters in a field of four and would push all later fields one column to the right.
    for (const SpsPointLine& point : points)
        file += QString::asprintf("%c%16d%8d%1d%2s%4d%4.1f%4d%2d%4.1f%9.1f%10.1f%6.1f%3d%6d\n", letter,
                                  point.Line, point.Point, point.Index, "", point.Static, point.Depth,
                                  point.Datum, point.Uphole, 0.0, point.Easting, point.Northing,
                                  point.Elevation, 1, 120000)
                    .toLatin1();
    return file;
}

QByteArray SpsRelations(const std::vector<SpsRelationLine>& relations)
{
    QByteArray file = "H00 SPS format version num.     SPS V2.1\n";
    // Also 80 columns. The indices and the channel increment have one column each, so they must
    // stay between 0 and 9.
    for (const SpsRelationLine& relation : relations)
        file += QString::asprintf("X%6d%4d%1d%1s%16d%8d%1d%4d%4d%1d%16d%8d%8d%1d\n", 1, relation.Record, 1,
                                  "", relation.SourceLine, relation.SourceLocation, relation.SourceIndex,
                                  relation.FromChannel, relation.ToChannel, relation.ChannelIncrement,
                                  relation.ReceiverLine, relation.FromReceiver, relation.ToReceiver,
                                  relation.ReceiverIndex)
                    .toLatin1();
    return file;
}

void LinkSps(TestJob& job, const QByteArray& sources, const QByteArray& receivers,
             const QByteArray& relations)
{
    // The files stand in the same order as the step types: sources, receivers, observer.
    LinkSurveyFiles<SbSourceSPS, SbReceiverSPS, SbObserverSPS>(
        job, {{{"line.s", sources}, {"line.r", receivers}, {"line.x", relations}}});
}

namespace {

/// To the decimetre, as the files hold it.
QPointF Along(QPointF start, double azimuth, double distance, double east)
{
    // Azimuth runs clockwise from north, so the line's direction is (sin, cos) and `east` is
    // measured at right angles, to the right of it. At 30 degrees, 25 m along the line is 12.5 m
    // east and 21.65 m north, rounded to 21.7.
    const double radians = azimuth * std::numbers::pi / 180;
    const QPointF point = start + QPointF(distance * std::sin(radians) + east * std::cos(radians),
                                          distance * std::cos(radians) - east * std::sin(radians));
    return {std::round(point.x() * 10) / 10, std::round(point.y() * 10) / 10};
}

/// Shots as they come from the field, without offsets or CMP coordinates.
TestData FieldShots(const GatherShape& shape, const Signal& signal)
{
    // With these fields cleared, a test cannot find the offset or the CMP easting already in the
    // traces.
    return MakeGathers(shape, signal).Change([](SeismicTrace& trace) {
        trace.Header.Offset = trace.Header.CmpEasting = 0;
    });
}

} // namespace

QPointF SpsLine::ReceiverAt(int station) const
{
    // The station number itself is the index, modulo the size: with {0, 5, -5}, station 1 moves by
    // 5, station 2 by -5 and station 3 by 0. Scatter must not be empty, as its size is the
    // divisor.
    const double scatter = Scatter[static_cast<std::size_t>(station) % Scatter.size()];
    return Along(Start, Azimuth, 25.0 * (station - 1), 0) + QPointF(scatter, 0);
}

// Shot 2 lies at 62.5 m, between stations 3 (50 m) and 4 (75 m), so each shot is 12.5 m past the
// station of its first channel.
QPointF SpsLine::SourceAt(int shot) const { return Along(Start, Azimuth, 12.5 + 50.0 * (shot - 1), 0); }

void SpsLine::Link(TestJob& job) const
{
    std::vector<SpsPointLine> sources, receivers;
    std::vector<SpsRelationLine> relations;
    for (int shot = 1; shot <= Shots; ++shot) {
        const QPointF source = SourceAt(shot);
        // Elevation and static change with the shot number, and receivers get negative statics, so
        // values taken from the wrong point show up.
        if (shot != MissingShot)
            sources.push_back({20, shot, source.x(), source.y(), 100.0 + shot, shot, 2.5, 90, 7});
        // The first receiver must match ReceiverOf for channel 1: shot 3 starts at station 5.
        if (shot != MissingRelation)
            relations.push_back({shot, 20, shot, 1, Channels, 1, 10, 2 * shot - 1, 0});
    }
    // Ten shots of 48 channels reach station 66, and Stations() gives 68, so the relations stay
    // within the stations typed here.
    for (int station = 1; station <= Stations(); ++station) {
        const QPointF receiver = ReceiverAt(station);
        if (station != MissingReceiver)
            receivers.push_back(
                {10, station, receiver.x(), receiver.y(), 100 + 0.5 * station, -station, 0, 80});
    }
    LinkSps(job, SpsPoints('S', sources), SpsPoints('R', receivers), SpsRelations(relations));
}

TestData SpsLine::Records(int samples) const
{
    return FieldShots({.Records = Shots, .Traces = Channels, .Samples = samples},
                      [](const TraceHeaderValues& header, double time) {
                          // Shot 3, channel 12 at time 8 gives 3000 + 12 + 8 = 3020.
                          return header.FieldFile * 1000 + header.Channel + time;
                      });
}

TestData SpsLine::Recorded(const GatherShape& shape,
                           const std::function<double(int shot, int receiver, double time)>& signal) const
{
    // The line's own shots and channels replace those of the caller's shape; its other settings
    // stay.
    GatherShape shots = shape;
    shots.Records = Shots;
    shots.Traces = Channels;
    return FieldShots(shots, [&](const TraceHeaderValues& header, double time) {
        return signal(header.FieldFile, ReceiverOf(header.FieldFile, header.Channel), time);
    });
}

void LinkLineDefinition(TestJob& job, const std::vector<QPointF>& points)
{
    // The first number line holds the count of the point lines that follow, each with its
    // position, a number from 1 and one from 0.
    QByteArray lines =
        "22 KAJ 3.0 Line Definition File\n" + NumberLines({{static_cast<double>(points.size())}});
    for (std::size_t i = 0; i < points.size(); ++i)
        lines +=
            NumberLines({{points[i].x(), points[i].y(), static_cast<double>(i + 1), static_cast<double>(i)}});
    LinkCardFile<SbLineDefinition>(job, "Auxiliary/line.txt", lines);
}

QByteArray P190Shot(int line, int point, double easting, double northing, double depth,
                    const std::vector<P190Receiver>& receivers)
{
    QByteArray text =
        QString::asprintf("S%12d%6s%6d%21s%9.1f%9.1f%6.1f\n", line, "", point, "", easting, northing, depth)
            .toLatin1();
    // Seven receivers make lines of three, three and one; without receivers only the source line
    // is written. A full line has 1 + 3 x 26 = 79 columns.
    for (std::size_t i = 0; i < receivers.size(); i += 3) {
        text += 'R';
        for (std::size_t k = i; k < std::min(i + 3, receivers.size()); ++k)
            text += QString::asprintf("%4d%9.1f%9.1f%4.1f", receivers[k].Group, receivers[k].Easting,
                                      receivers[k].Northing, receivers[k].Depth)
                        .toLatin1();
        text += '\n';
    }
    return text;
}

void LinkNavigation(TestJob& job)
{
    QByteArray text;
    int shot = 0;
    for (const SeismicRecord& record : job.InputData.Records) {
        // An empty record has no first trace to take the source from, and it does not advance the
        // shot count either.
        if (record.IsEmpty())
            continue;
        const TraceHeaderValues& first = record[0].Header;
        std::vector<P190Receiver> receivers;
        // Receivers lie due east of the source, 10 m per channel: channel 3 of the second shot is
        // at 500030, 6000050.
        for (const SeismicTrace& trace : record)
            receivers.push_back(
                {trace.Header.Channel, 500000.0 + 10 * trace.Header.Channel, 6000000.0 + 50 * shot});
        text += P190Shot(first.SourceLine, static_cast<int>(first.SourceLocation), 500000,
                         6000000.0 + 50 * shot, 6, receivers);
        ++shot;
    }
    LinkCardFile<SbUkooaP190>(job, "Survey/line.p190", text);
}
