// A small marine line for the wave-equation demultiple: shot gathers along northing, a velocity field of
// water velocity and the sea-bottom picks of each record.
#pragma once

#include "steps/auxiliary/CardSteps.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "voklib/cards/FirstBreakTimes.h"

#include <array>
#include <functional>

/// Lays the trace of a shot along northing: its source, 5 m deep, and its receiver `offset` before it,
/// receivers numbered every `spacing` metres; the gathers sorted by source and offset.
inline void PlaceAlongNorthing(TraceHeaderValues& header, double sourceNorthing, double offset,
                               double spacing)
{
    header.SourceLine = header.ReceiverLine = 1;
    header.SourceLocation = static_cast<float>(header.FieldFile);
    header.SourceNorthing = sourceNorthing;
    header.ReceiverNorthing = sourceNorthing - offset;
    header.ReceiverLocation = static_cast<float>(header.ReceiverNorthing / spacing);
    header.Offset = static_cast<float>(offset);
    header.SourceElevation = -5;
}

inline void SortByShotAndOffset(TestData& shots)
{
    using enum TraceHeaderKey;
    shots.Description.SortKeys = {SourceLine, SourceLocation, Offset, None, RecordFlag::OnSecondary};
    shots.UpdateDescription();
}

/// Records of 24 receivers 25 m apart before their source, sources at 600 m and on every 100 m, 5 m deep;
/// a sea-bottom reflection of 100 m of water.
inline TestData ShotGathers(int records = 2)
{
    TestData shots = MakeGathers({.Records = records, .Traces = 24, .Samples = 250, .SampleInterval = 4},
                                 [](const TraceHeaderValues& header, double time) {
                                     const double offset = 25.0 * header.Channel;
                                     return Ricker(time - 1000 * std::hypot(offset, 190.0) / 1500, 20);
                                 });
    shots.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        PlaceAlongNorthing(header, 500 + 100.0 * header.FieldFile, 25.0 * header.Channel, 25);
    });
    SortByShotAndOffset(shots);
    return shots;
}

/// A velocity field of one record: `traces` traces 12.5 m apart from northing 0, `depths` depths of 5 m,
/// and the velocity at each depth.
inline TestData FieldAlongNorthing(int traces, int depths, double (*velocityAt)(double depth))
{
    TestData field =
        MakeGathers({.Traces = traces, .Samples = depths, .SampleInterval = 5},
                    [velocityAt](const TraceHeaderValues&, double depth) { return velocityAt(depth); });
    for (int k = 0; SeismicTrace & trace : field.Records[0]) {
        trace.Header.CmpLocation = trace.Header.Cmp = static_cast<float>(k + 1);
        trace.Header.CmpNorthing = 12.5 * k++;
    }
    using enum TraceHeaderKey;
    field.Description.SortKeys = {CmpLine, CmpLocation, Offset, None, RecordFlag::OnPrimary};
    field.Description.Kind = DatasetKind::VelocityField;
    field.Description.CmpInterval = 12.5F;
    field.UpdateDescription();
    return field;
}

/// 100 traces 12.5 m apart, 200 depths of 5 m, all at 1500 m/s.
inline TestData WaterField()
{
    return FieldAlongNorthing(100, 200, [](double) { return 1500.0; });
}

inline void LinkField(TestJob& job, const TestData& field)
{
    SaveDataset(job.Project, "field.sgy", field);
    job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}}).Named("Velocity-field File");
}

/// The picks of every trace, in milliseconds.
inline void LinkPicks(TestJob& job, const std::function<double(const TraceHeaderValues&)>& time)
{
    const QString path = job.Project.Path("Auxiliary/seabottom.txt");
    FirstBreakTimes card(&job.Console, path);
    card.ChangeSortKeys(job.InputData.Description.SortKeys);
    std::vector<SeismicPick> picks;
    for (const SeismicRecord& record : job.InputData.Records)
        for (const SeismicTrace& trace : record)
            picks.emplace_back(trace, card.SortKeys(), card.CardType()).Time = time(trace.Header);
    card.AddPicks(picks);
    card.Write();
    job.Flow.Link<SbFirstBreakTimes>({{"FileName", path}}).Named("Seabottom Picking");
}

/// The picks of every trace: the sea bottom's two-way time below the source.
inline void LinkSeaBottom(TestJob& job)
{
    const QString path = job.Project.Path("Auxiliary/seabottom.txt");
    FirstBreakTimes card(&job.Console, path);
    card.ChangeSortKeys(job.InputData.Description.SortKeys);
    std::vector<SeismicPick> picks;
    for (const SeismicRecord& record : job.InputData.Records)
        for (const SeismicTrace& trace : record)
            picks.emplace_back(trace, card.SortKeys(), card.CardType()).Time = 1000 * 2 * 100 / 1500.0;
    card.AddPicks(picks);
    card.Write();
    job.Flow.Link<SbFirstBreakTimes>({{"FileName", path}}).Named("Seabottom Picking");
}

inline void LinkWaterModel(TestJob& job)
{
    LinkField(job, WaterField());
    LinkSeaBottom(job);
}

/// A marine line of shots 25 m apart along northing, each with receivers 12.5 m apart behind it from 25 m
/// on, over 250 m of water at 1500 m/s and sediments at 1800 m/s. Each event is a Ricker wavelet of 25 Hz
/// at its analytic time: the sea-bottom reflection and the first water-bottom multiple from their image
/// sources, two deeper primaries as hyperbolas, and their peg-legs, one round trip through the water
/// later by Fermat's principle, on the receiver's side and the source's alike.
struct MarineLine
{
    static constexpr double Water = 1500, Depth = 250;
    static constexpr double Near = 25, Spacing = 12.5;

    enum Event { SeaBottom, Multiple, Upper, UpperPegLeg, Lower, LowerPegLeg, Events };
    static constexpr std::array<double, Events> Amplitudes{0.5, -0.25, 0.4, -0.4, 0.3, -0.3};
    static constexpr std::array<bool, Events> Primaries{true, false, true, false, true, false};

    /// Seconds, at an offset in metres.
    static double Time(Event event, double offset)
    {
        const auto upper = [](double x) { return std::sqrt(0.25 + x * x / (1600.0 * 1600.0)); };
        const auto lower = [](double x) { return std::sqrt(1.1 * 1.1 + x * x / (1800.0 * 1800.0)); };
        // The primary to a point of the surface, then down through the water and up to the receiver.
        const auto pegLeg = [offset](const auto& primary) {
            double least = 1e9;
            for (double y = -100; y <= offset + 100; y += 0.05)
                least = std::min(least, primary(std::abs(y)) + std::hypot(offset - y, 2 * Depth) / Water);
            return least;
        };
        switch (event) {
        case SeaBottom: return std::hypot(offset, 2 * Depth) / Water;
        case Multiple: return std::hypot(offset, 4 * Depth) / Water;
        case Upper: return upper(offset);
        case UpperPegLeg: return pegLeg(upper);
        case Lower: return lower(offset);
        case LowerPegLeg: return pegLeg(lower);
        case Events: break;
        }
        return 0;
    }

    static double OffsetOf(const TraceHeaderValues& header) { return Near + Spacing * (header.Channel - 1); }

    /// Milliseconds.
    std::vector<std::array<double, Events>> Times;

    TestData Shots(int shots, int channels)
    {
        Times.resize(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c)
            for (int e = 0; e < Events; ++e)
                Times[c][e] = 1000 * Time(static_cast<Event>(e), Near + Spacing * c);
        TestData data =
            MakeGathers({.Records = shots, .Traces = channels, .Samples = 400, .SampleInterval = 4},
                        [this](const TraceHeaderValues& header, double time) {
                            double sum = 0;
                            for (int e = 0; e < Events; ++e)
                                sum += Amplitudes[e] * Ricker(time - Times[header.Channel - 1][e]);
                            return sum;
                        });
        data.Change([](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            PlaceAlongNorthing(header, 975 + 25.0 * header.FieldFile, OffsetOf(header), Spacing);
        });
        SortByShotAndOffset(data);
        return data;
    }

    /// 160 traces 12.5 m apart from northing 0, 120 depths of 5 m.
    static TestData Field()
    {
        return FieldAlongNorthing(160, 120, [](double depth) { return depth < Depth ? Water : 1800.0; });
    }

    /// The sea-bottom reflection of each trace.
    static void LinkSeaBottomPicks(TestJob& job)
    {
        LinkPicks(job,
                  [](const TraceHeaderValues& header) { return 1000 * Time(SeaBottom, OffsetOf(header)); });
    }
};
