// The surface-consistent spectra of a dataset, as the decomposition writes them, and their link to the
// deconvolution that reads them.
#pragma once

#include "steps/decon/SbSCDecomposition.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

/// `window` adds to the decomposition's settings, its design window among them.
inline TestData SurfaceConsistentSpectra(TestData data, const Settings& window = {})
{
    Settings settings{{"OffsetBin", 100}};
    settings.insert(settings.end(), window.begin(), window.end());
    TestJob job;
    job.Input(std::move(data))
        .Then<SbSCDecomposition>(settings)
        .Then<SbSeismicFile>({{"FileName", "spectra.sgy"}});
    RequireCompleted(job.Run());
    return ReadDataset(job.Project, "spectra.sgy");
}

/// Writes the spectra into the job's project and links them to the last step of its flow.
inline void LinkSpectra(TestJob& job, const TestData& spectra)
{
    SaveDataset(job.Project, "spectra.sgy", spectra);
    job.Flow.Link<SbSeismicFile>({{"FileName", "spectra.sgy"}});
}
