/*
 * Puts steps 1305, 1306, 1307, 1308, 413, 421 and 422 through the shared step contract. Each entry
 * names a step by its code and gives the parameters it runs with; where needed it also gives a
 * function that reshapes the test data into the kind of dataset the step works on. The shaping
 * functions edit headers and description together, because the steps are given both and the two
 * must agree.
 */
#include "numerics/PfaLengths.h"
#include "steps/frequencydata/FrequencyDataSteps.h"
#include "support/contract/StepContract.h"
#include "support/flow/DatasetFiles.h"

namespace {

constexpr const char* ChangesTheStep = "the dialog works on the step, and fills in the format name";

/// Records of traces at 10, 20, 30 ... Hz, as a decomposition gives them.
void AsDecomposition(TestData& data)
{
    // Channels 1, 2 and 3 get 10, 20 and 30 Hz, which matches the increment of 10 set below;
    // change one and the other must follow.
    data.Change([](SeismicTrace& trace) { trace.Header.Attribute = 10.0F * trace.Header.Channel; });
    data.Description.Kind = DatasetKind::TimeFrequency;
    data.Description.FrequencyIncrement = 10;
}

/// Each record as one CMP line.
void AsLines(TestData& data)
{
    data.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
}

/// Each record as one CMP line of slices, a slice for each trace.
void AsSlices(TestData& data)
{
    data.Change([](SeismicTrace& trace) { trace.Header.SliceNumber = trace.Header.Channel; });
    data.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::SliceNumber, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    data.Description.Kind = DatasetKind::Slices;
}

/// Each record as frequency slices from 0 Hz on, in steps of the bins of a transform of about 256 points.
void AsFrequencySlices(TestData& data)
{
    // Must come first: it sets the slice numbers and sort keys that are kept, and also a Kind that
    // is replaced below.
    AsSlices(data);
    DatasetDescription& slices = data.Description;
    const float spacing =
        1000 / slices.SampleInterval / static_cast<float>(numerics::pfa_valid_length_even(256));
    slices.Kind = DatasetKind::FrequencySlices;
    slices.SliceSpacing = slices.FrequencyIncrement = spacing;
    // The range counts intervals, not slices: 12 traces reach from 0 to 11 spacings.
    slices.SetFrequencyRange(0, spacing * static_cast<float>(slices.TracesPerRecord - 1));
    slices.TraceKey = TraceHeaderKey::CmpLocation;
    // Two samples go to each location, so a trace of 200 samples has 100 locations, numbered 1 to
    // 100.
    slices.TraceKeyCount = slices.SamplesPerTrace / 2;
    slices.TraceKeyFirst = 1;
    slices.TraceKeyLast = static_cast<float>(slices.TraceKeyCount);
}

} // namespace

// The file names in Products follow from the inputs: line.sgy and the first decomposed frequency,
// 10 Hz, give "line - 10 Hz cube.segy".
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
               .BeginsFlow = [](TestJob&) {}},
              {.Code = 1306,
               .Parameters = {{"FileName", "line.sgy"}},
               .Input = AsDecomposition,
               .Products = {"Seismic/line - 10 Hz cube.segy"},
               .DialogChangesValues = ChangesTheStep},
              {.Code = 1307,
               .Parameters = {{"FileName", "in.sgy"}},
               .Complete =
                   [](TestJob& job) {
                       // The step under test reads in.sgy, saved by BeginsFlow; this second 1307
                       // writes what it read to out.sgy, the product looked for.
                       job.Flow.Then(1307, {{"FileName", "out.sgy"}});
                   },
               .BeginsFlow = [](TestJob& job) { SaveDataset(job.Project, "in.sgy", job.InputData); },
               .Products = {"Seismic/out.sgy"},
               .DialogChangesValues = ChangesTheStep},
              {.Code = 1308,
               .Parameters = {{"FileName", "map.sgy"}},
               .Input = AsDecomposition,
               .Products = {"Seismic/map.sgy"},
               .DialogChangesValues = ChangesTheStep},
              {.Code = 413, .Input = AsLines}, {.Code = 421, .Input = AsSlices},
              {.Code = 422,
               .Parameters = {{"MaxTime", 100}},
               .Input = AsFrequencySlices,
               .DialogAsksAtDefaults = "the output's maximum time, where no auxiliary file gives it"});
