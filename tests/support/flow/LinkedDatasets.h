// Second datasets that a step reads, written into the job's project and linked to the last step of its flow.
#pragma once

#include "steps/seismicfile/SbSeismicFile.h"
#include "support/core/Files.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/DelayedShots.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/flow/TestJob.h"

/// A stack of line 1, CMP locations 1 to 7 25 m apart, 100 samples of 4 ms.
inline TestData StackLine()
{
    TestData stack = MakeGathers(
        {.Records = 1, .Traces = 7, .Samples = 100, .SampleInterval = 4},
        [](const TraceHeaderValues& header, double time) { return Ricker(time - 200) * header.Channel; });
    using enum TraceHeaderKey;
    stack.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    stack.Description.CmpInterval = 25;
    return stack.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.CmpLine = 1;
        header.Cmp = header.CmpLocation = static_cast<float>(header.Channel);
        header.CmpEasting = 1000 + 25 * header.CmpLocation;
        header.SourceEasting = header.ReceiverEasting = header.CmpEasting;
    });
}

/// Create Velocity Field's settings for a field of 2000 m/s in time at each CMP of the geometry linked to
/// it, one layer from the surface, unsmoothed.
inline const Settings FieldOverLinkedGeometry{
    {"UseAuxiliaryGeometry", true},  {"UseManualGeometry", false},  {"OutputVelocityinDepth", false},
    {"LateralSmoothingOperator", 0}, {"DepthSmoothingOperator", 0}, {"UseCakelayeredModel", true},
    {"UseVelocitypicks", false},     {"NbrOfCakeLayers", 1},        {"CakeDepthSample1", 0},
    {"CakeVelocity1", 2000.0}};

/// The input itself, as the second dataset.
inline void LinkTwin(TestJob& job)
{
    SaveDataset(job.Project, "twin.sgy", job.InputData);
    job.Flow.Link<SbSeismicFile>({{"FileName", "twin.sgy"}});
}

/// Records of one noisy trace each, as pilots, sampled as the job's input is and recorded from where its
/// first trace starts: the same pilots at the same trace times at any delay.
inline void LinkPilots(TestJob& job)
{
    const float interval = job.InputData.Description.SampleInterval;
    TestData pilots =
        SyntheticSurvey{
            .Shots = 40, .Channels = 1, .SampleInterval = interval > 0 ? interval : 4, .NoiseRms = 0.05}
            .ShotGathers();
    if (!job.InputData.Records.empty() && !job.InputData.Records[0].IsEmpty())
        pilots = RecordedFrom(std::move(pilots), job.InputData.Records[0][0].Header.StartTime);
    SaveDataset(job.Project, "pilots.sgy", pilots);
    job.Flow.Link<SbSeismicFile>({{"FileName", "pilots.sgy"}});
}

/// A text header of one card, in the project's Seismic folder, for the step that puts it into the SEG-Y
/// header.
inline void WriteTextHeader(TestJob& job)
{
    WriteFileBytes(job.Project.Path("Seismic/header.txt"), "C 1 A TEXT HEADER\n");
}
