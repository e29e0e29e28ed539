/*
 * Prints a small VSP survey as text in fixed columns and makes synthetic records to go with it.
 * Points and relations become files held in memory, which LinkVspGeometry passes on together with
 * the three card step types. VspRecords works apart from these: it fills the trace headers itself
 * and needs no linked cards.
 */
#include "support/sps/VspSurvey.h"

#include "steps/auxiliary/CardSteps.h"
#include "steps/auxiliary/SurveyCardSteps.h"
#include "support/cards/CardLinks.h"

QByteArray VspPoints(char letter, std::initializer_list<VspPointLine> points)
{
    QByteArray file;
    for (const VspPointLine& point : points)
        file +=
            QString::asprintf("%c%16d%8d%21s%9.1f%10.1f%6.1f%6.1f%6.1f\n", letter, point.Line, point.Point,
                              "", point.Easting, point.Northing, point.Elevation, point.Depth, point.Uphole)
                .toLatin1();
    return file;
}

// Blanks hold the places of the fields left out: columns 2 to 7, 12 to 13 and 38. The channel
// increment has the single column 47, so a value above 9 would shift the receiver fields.
QByteArray VspRelations(std::initializer_list<VspRelationLine> relations)
{
    QByteArray file;
    for (const VspRelationLine& relation : relations)
        file += QString::asprintf("X%6s%4d%2s%16d%8d %4d%4d%1d%16d%8d%8d%1d\n", "", relation.Record, "",
                                  relation.SourceLine, relation.SourceLocation, relation.FromChannel,
                                  relation.ToChannel, relation.ChannelIncrement, relation.ReceiverLine,
                                  relation.FromReceiver, relation.ToReceiver, relation.ReceiverIncrement)
                    .toLatin1();
    return file;
}

void LinkVspGeometry(TestJob& job, const QByteArray& surface, const QByteArray& downhole,
                     const QByteArray& relations)
{
    LinkSurveyFiles<SbVspSurface, SbVspDownhole, SbVspObserver>(
        job, {{{"surface.txt", surface}, {"downhole.txt", downhole}, {"observer.txt", relations}}});
}

void LinkStandardVspGeometry(TestJob& job)
{
    QByteArray relations;
    for (int record = 1; record <= 10; ++record)
        relations += VspRelations({{record, 1, 101, 1, 8, 1, 7, 1, 8, 1}});
    // The well stands 300 m east and 400 m north of the source, so the horizontal offset is 500 m
    // for all eight receivers.
    LinkVspGeometry(job, VspPoints('S', {{1, 101, 1000, 2000, 50, 0, 3}}),
                    VspPoints('R', {{7, 1, 1300, 2400, 50, 100},
                                    {7, 2, 1300, 2400, 50, 200},
                                    {7, 3, 1300, 2400, 50, 300},
                                    {7, 4, 1300, 2400, 50, 400},
                                    {7, 5, 1300, 2400, 50, 500},
                                    {7, 6, 1300, 2400, 50, 600},
                                    {7, 7, 1300, 2400, 50, 700},
                                    {7, 8, 1300, 2400, 50, 800}}),
                    relations);
}

TestData VspRecords(int records, int traces, float depthStep, int samples)
{
    TestData data =
        MakeGathers({.Records = records, .Traces = traces, .Samples = samples}, [](auto&, double) {
            return 0.0;
        }).Change([depthStep](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            header.SourceLine = header.ReceiverLine = 1;
            header.SourceLocation = static_cast<float>(header.FieldFile);
            header.ReceiverLocation = static_cast<float>(header.Channel);
            // With a step of 100, channel 3 lies at 300 m. Measured and true depth are equal, as
            // in a vertical well.
            header.VspMeasuredDepth = header.VspTrueDepth = header.ReceiverDepth =
                depthStep * static_cast<float>(header.Channel);
            header.Offset = 0;
        });
    // Location grows with the field file and depth with the channel, so traces in record and
    // channel order satisfy these keys while depthStep is positive.
    data.Description.SortKeys = {TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation,
                                 TraceHeaderKey::VspMeasuredDepth, TraceHeaderKey::None,
                                 RecordFlag::OnSecondary};
    data.UpdateDescription();
    return data;
}
