#include "steps/kit/SelfWrittenStore.h"

#include "engine/SbProcessingStep.h"
#include "engine/SegmentRun.h"

namespace {

// A file further down would give its dataset to another step's record, and nobody would write to it.
bool FeedsDatasetStep(const SbProcessingStep& step)
{
    const SegmentRun& segment = *step.RunningSegment();
    for (size_t position = 0; position < segment.Steps.size(); ++position) {
        const std::optional<size_t> source = segment.Sources[position];
        if (source && segment.Steps[*source] == &step && segment.Steps[position]->GetStateFlag())
            return true;
    }
    return false;
}

} // namespace

SelfWrittenStore::SelfWrittenStore(const SbProcessingStep& step) : SeismicData(step.InputData())
{
    SelfWriting = FeedsDatasetStep(step);
}

bool SelfWrittenStore::ReadRecordAt(SeismicRecord& record, int number)
{
    if (!CheckRecordNumber(number))
        return false;
    record.CopyFrom(m_records[number - 1]);
    record.RecordNumber = number;
    return true;
}

bool SelfWrittenStore::WriteRecordAt(SeismicRecord& record, int number)
{
    if (number > NumberOfRecords()) {
        m_records.push_back(record);
        return true;
    }
    if (!CheckRecordNumber(number))
        return false;
    m_records[number - 1] = record;
    return true;
}

bool SelfWrittenStore::CheckRecordNumber(int number) const
{
    return (number >= 1 && number <= NumberOfRecords()) ||
           Fail(DeviceStatus::BadRequest, QString("no record %1 has been stored.").arg(number));
}
