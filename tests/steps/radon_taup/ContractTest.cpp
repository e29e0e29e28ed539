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

void LinkOriginalOffsets(TestJob& job)
{
    SaveDataset(job.Project, "offsets.sgy", job.InputData);
    job.Flow.Link<SbSeismicFile>({{"FileName", "offsets.sgy"}});
}

} // namespace

STEP_CONTRACT(RegisterRadonTaupSteps, {.Code = 644, .Parameters = {{"MinLiveTraces", 2}}},
              {.Code = 647, .Input = RayParameters, .Complete = LinkOriginalOffsets});
