#include "steps/kit/SelfWrittenStore.h"

SelfWrittenStore::SelfWrittenStore(const SeismicData& shape) : SeismicData(shape) { SelfWriting = true; }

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
