// Second datasets that a step reads, written into the job's project and linked to the last step of its flow.
#pragma once

#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/SyntheticSurvey.h"
#include "support/flow/TestJob.h"

/// The input itself, as the second dataset.
inline void LinkTwin(TestJob& job)
{
    SaveDataset(job.Project, "twin.sgy", job.InputData);
    job.Flow.Link<SbSeismicFile>({{"FileName", "twin.sgy"}});
}

/// Records of one noisy trace each, as pilots, sampled as the job's input is.
inline void LinkPilots(TestJob& job)
{
    const float interval = job.InputData.Description.SampleInterval;
    SaveDataset(
        job.Project, "pilots.sgy",
        SyntheticSurvey{
            .Shots = 40, .Channels = 1, .SampleInterval = interval > 0 ? interval : 4, .NoiseRms = 0.05}
            .ShotGathers());
    job.Flow.Link<SbSeismicFile>({{"FileName", "pilots.sgy"}});
}
