/*
 * Runs five kinds of step, which read or write SEG-Y files, through the shared step contract, with
 * one entry for each code. An entry holds the settings to try, the files that the job produces and
 * what opening the dialog may change. Entries that read get their input file from BeginsFlow, and
 * Complete gives them an output step, so that their products are the files of that second step.
 */
#include "steps/seismicfile/SeismicFileSteps.h"
#include "support/contract/StepContract.h"
#include "support/flow/DatasetFiles.h"

#include <QFile>

namespace {

// The dialogs work on the step itself: Cancel puts back only the file name.
constexpr const char* FillsInTheFormat =
    "opening the dialog fills in the format name, the dimension and sort keys";
constexpr const char* FillsInTheFormatName =
    "opening the dialog turns an empty format name into the standard format file's";

// Puts the job's input on the disk as in.sgy and takes away the index that saving made, for the
// steps that must read a SEG-Y file without one.
void SaveUnindexed(TestJob& job)
{
    SaveDataset(job.Project, "in.sgy", job.InputData);
    QFile::remove(job.Project.Path("Seismic/in.indx"));
}

} // namespace

STEP_CONTRACT(RegisterSeismicFileSteps,
              {.Code = 1315,
               .Parameters = {{"FileName", "out.sgy"}},
               .Products = {"Seismic/out.sgy", "Seismic/out.indx"},
               .DialogChangesValues = FillsInTheFormat},
              {.Code = 1316,
               .Parameters = {{"FileName", "in.sgy"}, {"PrimarySortKey", TraceHeaderKey::FieldFile}},
               .Complete =
                   [](TestJob& job) {
                       // The step under test only reads, so both products come from this output
                       // step.
                       job.Flow.Then(1317, {{"FileName", "out.sgy"}});
                   },
               .BeginsFlow = SaveUnindexed,
               .Products = {"Seismic/out.sgy", "Seismic/out.indx"},
               .DialogChangesValues = "it takes the survey's dimension, and an empty format name becomes the "
                                      "standard format file's; Cancel restores only the file name"},
              {.Code = 1317,
               .Parameters = {{"FileName", "in.sgy"},
                              {"OverrideSort", true},
                              {"PrimarySortKey", TraceHeaderKey::FieldFile},
                              {"LimitPrimary", true},
                              {"MaxPrimary", 4},
                              {"CreateSupergathers", true}},
               .Complete =
                   [](TestJob& job) {
                       // Here 1317 is the reader: in.sgy keeps its index, and the export writes
                       // the product.
                       job.Flow.Then(1315, {{"FileName", "out.sgy"}});
                   },
               .BeginsFlow = [](TestJob& job) { SaveDataset(job.Project, "in.sgy", job.InputData); },
               .Products = {"Seismic/out.sgy"}},
              {.Code = 1322,
               .Parameters = {{"Directory", "$$PROJECT$$"}},
               .Complete =
                   [](TestJob& job) {
                       // The whole path puts the output in the project's root, outside the Seismic
                       // folder where in.sgy lies; hence the product has no folder in its name.
                       job.Flow.Then(1315, {{"FileName", job.Project.Path("out.sgy")}});
                   },
               .BeginsFlow = SaveUnindexed,
               .Products = {"out.sgy"},
               .DialogChangesValues = FillsInTheFormatName,
               .DialogSets = {"FormatName"}},
              {.Code = 1325,
               .Parameters = {{"Directory", "$$PROJECT$$"},
                              {"UseReceiversForName", false},
                              {"UseFieldFilesForName", true}},
               .Products = {"Seismic/FieldData_1.sgy"},
               .DialogChangesValues = FillsInTheFormatName,
               .DialogSets = {"FormatName"}});
