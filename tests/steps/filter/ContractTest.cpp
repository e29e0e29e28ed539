#include "steps/filter/FilterSteps.h"
#include "steps/filter/SbCrossCorrelation.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/contract/StepContract.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/SyntheticSurvey.h"

namespace {

void LinkPilots(TestJob& job)
{
    SaveDataset(job.Project, "pilots.sgy",
                SyntheticSurvey{.Shots = 40, .Channels = 1, .NoiseRms = 0.05}.ShotGathers());
    job.Flow.Link<SbSeismicFile>({{"FileName", "pilots.sgy"}});
}

} // namespace

STEP_CONTRACT(RegisterFilterSteps, {.Code = 631, .Complete = LinkPilots},
              {.Code = 2315,
               .DialogJoinsValues = "Ok refuses a maximum frequency below five frequency increments"},
              {.Code = 632,
               .Parameters = {{"AuxiliaryInputType", SbCrossCorrelation::Pilots::PerRecord}},
               .Complete = LinkPilots});
