/*
 * Hands RegisterRadonTaupSteps to STEP_CONTRACT with the particulars of four step codes: a
 * parameter, a function that edits or replaces the input data, or one that links a further file to
 * the job.
 */
#include "WaveEqSurvey.h"
#include "steps/radon_taup/RadonTaupSteps.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/contract/StepContract.h"
#include "support/flow/DatasetFiles.h"

namespace {

/// Ray parameters that rise across each record, as a forward transform leaves them.
void RayParameters(TestData& data)
{
    data.Change([](SeismicTrace& trace) { trace.Header.RayParameter = 5.0F * trace.Header.Channel; });
}

/// Gathers of several rising offsets, as the radial transform needs.
void OffsetGathers(TestData& data)
{
    data = MakeGathers(
        {.Records = 4, .Traces = 12, .Samples = 250, .SampleInterval = 4, .OffsetInterval = 50},
        [](const TraceHeaderValues& header, double time) {
            // Time is in ms, so dividing the offset by 0.2 gives a slow straight arrival: each 50
            // m adds 250 ms.
            return Ricker(time - 200 - header.Offset / 0.2) + 0.1 * Noise(header.Cmp, header.Channel, time);
        });
}

void LinkOriginalOffsets(TestJob& job)
{
    // The data is saved before the link that names the same file.
    SaveDataset(job.Project, "offsets.sgy", job.InputData);
    job.Flow.Link<SbSeismicFile>({{"FileName", "offsets.sgy"}});
}

} // namespace

STEP_CONTRACT(RegisterRadonTaupSteps, {.Code = 644, .Parameters = {{"MinLiveTraces", 2}}},
              {.Code = 638,
               .Input = [](TestData& data) { data = ShotGathers(3); },
               .Complete = LinkWaterModel},
              {.Code = 645, .Input = OffsetGathers},
              {.Code = 647, .Input = RayParameters, .Complete = LinkOriginalOffsets});
