#include "steps/frequencydata/FrequencyDataSteps.h"
#include "support/contract/StepContract.h"
#include "support/flow/DatasetFiles.h"

namespace {

constexpr const char* ChangesTheStep = "the dialog works on the step, and fills in the format name";

/// Records of traces at 10, 20, 30 ... Hz, as a decomposition gives them.
void AsDecomposition(TestData& data)
{
    data.Change([](SeismicTrace& trace) { trace.Header.Attribute = 10.0F * trace.Header.Channel; });
    data.Description.Kind = DatasetKind::TimeFrequency;
    data.Description.FrequencyIncrement = 10;
}

} // namespace

STEP_CONTRACT(RegisterFrequencyDataSteps,
              {.Code = 1305,
               .Parameters = {{"NumberOfModelRecords", 3},
                              {"TracesPerModelRecord", 12},
                              {"ModelTraceLength", 200},
                              {"StartChannel1", 2},
                              {"StopChannel1", 10},
                              {"StartTime1", 40},
                              {"StopTime1", 120.5},
                              {"EventAmplitude1", 2}},
               .BeginsFlow = [](TestJob&) {},
               .DialogChangesValues = "the dialog gives each event that has no row the default one"},
              {.Code = 1306,
               .Parameters = {{"FileName", "line.sgy"}},
               .Input = AsDecomposition,
               .Products = {"Seismic/line - 10 Hz cube.segy"},
               .DialogChangesValues = ChangesTheStep},
              {.Code = 1307,
               .Parameters = {{"FileName", "in.sgy"}},
               .Complete =
                   [](TestJob& job) {
                       job.Flow.Then(1307, {{"FileName", "out.sgy"}});
                   },
               .BeginsFlow = [](TestJob& job) { SaveDataset(job.Project, "in.sgy", job.InputData); },
               .Products = {"Seismic/out.sgy"},
               .DialogChangesValues = ChangesTheStep},
              {.Code = 1308,
               .Parameters = {{"FileName", "map.sgy"}},
               .Input = AsDecomposition,
               .Products = {"Seismic/map.sgy"},
               .DialogChangesValues = ChangesTheStep});
