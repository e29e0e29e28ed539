// A small marine line for the wave-equation demultiple: shot gathers along northing, a velocity field of
// water velocity and the sea-bottom picks of each record.
#pragma once

#include "steps/auxiliary/CardSteps.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "voklib/cards/FirstBreakTimes.h"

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
        header.SourceLine = header.ReceiverLine = 1;
        header.SourceLocation = static_cast<float>(header.FieldFile);
        header.SourceNorthing = 500 + 100.0 * header.FieldFile;
        header.ReceiverNorthing = header.SourceNorthing - 25.0 * header.Channel;
        header.ReceiverLocation = static_cast<float>(header.ReceiverNorthing / 25);
        header.Offset = 25.0F * static_cast<float>(header.Channel);
        header.SourceElevation = -5;
    });
    using enum TraceHeaderKey;
    shots.Description.SortKeys = {SourceLine, SourceLocation, Offset, None, RecordFlag::OnSecondary};
    shots.UpdateDescription();
    return shots;
}

/// 100 traces 12.5 m apart, 200 depths of 5 m, all at 1500 m/s.
inline TestData WaterField()
{
    TestData field = MakeGathers({.Traces = 100, .Samples = 200, .SampleInterval = 5},
                                 [](const TraceHeaderValues&, double) { return 1500.0; });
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

inline void LinkField(TestJob& job, const TestData& field)
{
    SaveDataset(job.Project, "field.sgy", field);
    job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}}).Named("Velocity-field File");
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
