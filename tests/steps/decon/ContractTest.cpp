/*
 * Puts the steps that RegisterDeconSteps registers through the shared step contract. Four codes
 * get entries of their own, with the parameters, the input or the further flow steps that their
 * jobs are to run with. The helpers above the contract build those additions on the job or data
 * handed to them, and a global environment first moves the process to the home folder.
 */
#include "DeconTestData.h"
#include "steps/decon/DeconSteps.h"
#include "steps/decon/SbSCDecomposition.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/contract/StepContract.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/SurfaceConsistentSpectra.h"
#include "support/flow/SyntheticSurvey.h"

#include <QDir>

namespace {

// The surface-consistent deconvolution leaves its log files in the working directory.
class InHomeFolder : public testing::Environment
{
    void SetUp() override { QDir::setCurrent(QDir::homePath()); }
};
// Initialised before main, so the environment is registered before the tests run; GoogleTest then
// owns and deletes it.
const auto* const inHomeFolder = testing::AddGlobalTestEnvironment(new InHomeFolder);

// The file name has to agree with the product listed for code 2310.
void WriteSpectraFile(TestJob& job) { job.Flow.Then<SbSeismicFile>({{"FileName", "spectra.sgy"}}); }

void LinkSpectraFile(TestJob& job)
{
    // Built on the first call and kept, so later calls link the same spectra without computing
    // them again.
    static const TestData spectra = SurfaceConsistentSpectra(SyntheticSurvey{.NoiseRms = 0.05}.ShotGathers());
    LinkSpectra(job, spectra);
}

// A signature for each trace of the standard input, at its place: the same survey, with other noise.
void LinkSignatures(TestJob& job)
{
    SaveDataset(job.Project, "signatures.sgy",
                SyntheticSurvey{.Shots = 5, .Channels = 6, .NoiseRms = 0.2}.CmpGathers());
    job.Flow.Link<SbSeismicFile>({{"FileName", "signatures.sgy"}});
}

void MakeSlices(TestData& data)
{
    // Replaces whatever data came in. The value depends on the location alone, so all ten slices
    // are alike.
    data = FrequencySlices(1, [](int, int location) { return Noise(1, 1, location); });
}

} // namespace

STEP_CONTRACT(RegisterDeconSteps,
              {.Code = 2307,
               .Parameters = {{"SignatureType", 2}, {"UseAuxiliarySignature", true}},
               .Complete = LinkSignatures},
              {.Code = 2310,
               .Parameters = {{"OffsetBin", 100}, {"ApplyLMO", true}},
               .Complete = WriteSpectraFile,
               .Products = {"Seismic/spectra.sgy"},
               .DialogAsksAtDefaults = "an offset bin size above 0 where the bin is specified"},
              {.Code = 2311, .Complete = LinkSpectraFile},
              {.Code = 2314,
               .Parameters = {{"SpecifyTraceSpacing", true}, {"TraceSpacing", 25}},
               .Input = MakeSlices});
