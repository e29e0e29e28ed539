// The output dataset of a step that keeps its results there, and reads and rewrites them by record number:
//
//     SetOutputDataset(std::make_shared<SelfWrittenStore>(InputData()));  // InitializeJob
//     Output().Dataset->WriteRecordAt(Output(), number);                  // ProcessRecord
//
// A file step that follows directly puts its own dataset into the step's output record in place of this one,
// and writes nothing itself. Without one the records are kept here, in memory. For one worker.
#pragma once

#include "voklib/seismic/SeismicData.h"

#include <vector>

class SelfWrittenStore : public SeismicData
{
public:
    explicit SelfWrittenStore(const SeismicData& shape);

    int NumberOfRecords() const override { return static_cast<int>(m_records.size()); }
    bool ReadRecordAt(SeismicRecord& record, int number) override;
    /// Past the last record, appends.
    bool WriteRecordAt(SeismicRecord& record, int number) override;

private:
    bool CheckRecordNumber(int number) const;

    std::vector<SeismicRecord> m_records;
};
