// Datasets of residual moveout functions, and the file step that reads them for the application.
#pragma once

#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

/// Reads "functions.sgy" with a record for each CMP.
inline const Settings FunctionsReader{{"FileName", "functions.sgy"},
                                      {"PrimarySortKey", TraceHeaderKey::CmpLine},
                                      {"SecondarySortKey", TraceHeaderKey::CmpLocation},
                                      {"RecordKey", RecordFlag::OnSecondary},
                                      {"OverrideSort", true}};

/// One live function trace for each gather that has traces, constant in time.
inline TestData Functions(const TestData& gathers, float coefficient, float referenceOffset)
{
    TestData functions = gathers;
    std::erase_if(functions.Records, [](const SeismicRecord& record) { return record.IsEmpty(); });
    for (SeismicRecord& record : functions.Records) {
        record.Resize(1);
        record[0].Header.TraceType = LiveTraceType;
        record[0].Header.UserDefined4 = referenceOffset;
        std::ranges::fill(record[0].Samples(), coefficient);
    }
    using enum TraceHeaderKey;
    functions.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    functions.UpdateDescription();
    return functions;
}

/// Writes the functions of the job's input and links them to the last step.
inline void LinkFunctions(TestJob& job, float coefficient = 5, float referenceOffset = 0)
{
    SaveDataset(job.Project, "functions.sgy", Functions(job.InputData, coefficient, referenceOffset));
    job.Flow.Link<SbSeismicFile>(FunctionsReader);
}
