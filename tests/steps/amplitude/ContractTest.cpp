/*
 * Runs the shared step contract over the steps that RegisterAmplitudeSteps registers, with
 * settings for the codes that get an entry here. An entry switches on optional parameters; its
 * Complete hook links the files those need, Products names the cards to be written, and Input
 * reshapes the test data.
 */
#include "AmplitudeTestData.h"
#include "steps/amplitude/AmplitudeSteps.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/contract/StepContract.h"
#include "support/flow/DatasetFiles.h"

namespace {

// The gain traces are a copy of the job's own input, so they match the gathers they are applied
// to. The dataset is saved before the link that names it.
void LinkGains(TestJob& job)
{
    SaveDataset(job.Project, "gains.sgy", job.InputData);
    job.Flow.Link<SbSeismicFile>({{"FileName", "gains.sgy"}});
    LinkCard<SbGainFunction>(job, "curves.txt",
                             "20 KAJ 3.0 Gains File\n" +
                                 NumberLines({{2}, {1, 1, 2}, {0, 0}, {900, 6}, {1, 20, 1}, {0, 12}}));
}

// Cuts a record to at most two traces and marks the first as component 1; a record must hold at
// least one trace.
void MakePairs(TestData& data)
{
    for (SeismicRecord& record : data.Records) {
        record.Resize(std::min(record.TraceCount(), 2));
        record[0].Header.AvaComponent = 1;
    }
}

} // namespace

STEP_CONTRACT(RegisterAmplitudeSteps,
              {.Code = 102, .Parameters = {{"UseFileVelocity", true}}, .Complete = LinkVelocityFile},
              {.Code = 104,
               .Parameters = {{"UseGainSeismic", true},
                              {"UseGainFunction", true},
                              {"ApplyDBPerSecondGain", true},
                              {"DBPerSecond", 3},
                              {"RemoveGain", true}},
               .Complete = LinkGains},
              {.Code = 111, .Parameters = {{"DoInverse", true}, {"UseNormalization", true}}},
              {.Code = 112,
               .Parameters = {{"OutputOffset", true}, {"ApplyLMO", true}},
               .Complete = LinkAllOutputs,
               .Products = {"Auxiliary/sources.txt", "Auxiliary/receivers.txt", "Auxiliary/offsets.txt"}},
              {.Code = 114, .Parameters = {{"Method", 3}, {"TraceHeader", TraceHeaderKey::Offset}}},
              {.Code = 115,
               .Parameters = {{"NumberOfWindows", 2}, {"Window2Start", 1000}, {"Window2Length", 900}}},
              {.Code = 117,
               .Parameters = {{"OffsetBinSize", 100}},
               .Complete = LinkOffsetOutput,
               .Products = {"Auxiliary/offsets.txt"}},
              {.Code = 118, .Parameters = {{"AttributeType", 3}}, .Input = MakePairs});
