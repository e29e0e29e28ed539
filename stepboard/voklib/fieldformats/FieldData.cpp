/*
 * Steps a reader of field records from file to file. A derived constructor ends with Start, which
 * reads the first headers if the device has a file; each record then runs TakeFile, the reading
 * itself and RecordTaken. The flags m_described and m_recordTaken decide whether TakeFile keeps
 * the file in hand or waits for the next, and m_stopped tells a requested stop from a fault.
 */
#include "voklib/fieldformats/FieldData.h"

#include "base/RecordBudget.h"

// Not to be called from the FieldData constructor: DescribeFile is pure virtual there and can run
// only once the derived part exists.
void FieldData::Start()
{
    if (!m_device)
        return;
    Records = m_device->FileCount();
    if (m_device->Kind() == DeviceKind::RealTime && !m_device->HasDataArrived()) {
        Records = 1;
        m_valid = true;
        return;
    }
    if (!m_device->IsOpen() || !Described())
        return;
    m_currentRecord = m_currentTrace = 1;
    TotalTraces = TracesPerRecord * Records;
    m_valid = true;
}

bool FieldData::Described()
{
    if (!DescribeFile())
        return false;
    // The headers size every record of the dataset before a sample has been read.
    if (const QString beyond =
            RecordBeyondBudget(TracesPerRecord, SamplesPerTrace,
                               QString("the %1 traces and %2 samples that the headers declare")
                                   .arg(TracesPerRecord)
                                   .arg(SamplesPerTrace));
        !beyond.isEmpty())
        return Refuse(beyond);
    CurrentFilePath = FilePath();
    m_described = true;
    m_recordTaken = false;
    return true;
}

bool FieldData::Stopped()
{
    // The stop request is tested first, so it wins over a device failure that came at the same
    // time.
    m_stopped = AbortRequested && AbortRequested();
    if (m_stopped) {
        m_status = DeviceStatus::Success;
        return false;
    }
    if (m_device->Status() != DeviceStatus::Success)
        return TakeDeviceFailure();
    return Fail(DeviceStatus::ReadFailed, "there is no further field file after " + Printable(FilePath()));
}

bool FieldData::WaitForFirstFile()
{
    m_stopped = false;
    if (m_described)
        return true;
    if (!m_device)
        return false;
    if (!m_device->HasDataArrived() && !m_device->WaitForNextFile(AbortRequested))
        return Stopped();
    if (!Described())
        return false;
    m_currentRecord = m_currentTrace = 1;
    return true;
}

bool FieldData::TakeFile()
{
    m_stopped = false;
    if (!m_described)
        return WaitForFirstFile();
    // Until RecordTaken is called, the same file is handed out again.
    if (!m_recordTaken)
        return true;
    // After a stop, the file in hand is the last record; none that waits behind it is begun.
    if (AbortRequested && AbortRequested())
        return Stopped();
    if (!m_device->WaitForNextFile(AbortRequested))
        return Stopped();
    return Described();
}

void FieldData::RecordTaken()
{
    m_recordTaken = true;
    ++m_recordsRead;
    m_currentRecord = m_recordsRead + 1;
}

bool FieldData::Refuse(const QString& what, DeviceStatus status)
{
    return Fail(status, QString("%1 in file: %2").arg(what, Printable(FilePath())));
}

void FieldData::WarnOnce(const QString& text)
{
    if (m_warned.contains(text))
        return;
    m_warned << text;
    Console()->Warning(text, true);
}

bool FieldData::ReadExactly(qint64 count, QByteArray& bytes, const QString& what)
{
    const qint64 at = m_device->Position();
    const QString place = QString("%1 (%2 bytes from byte %3)").arg(what).arg(count).arg(at + 1);
    // Checked before the buffer is sized, so a wild count from a damaged header allocates nothing.
    if (count < 0 || count > m_device->Size() - at)
        return Refuse(place + " run past the end");
    bytes.resize(count);
    if (count == 0)
        return true;
    // A false Read with status Success is a short read; it falls through to the BytesRead check,
    // which names the place.
    if (!m_device->Read(std::span(bytes.data(), bytes.size())) && m_device->Status() != DeviceStatus::Success)
        return TakeDeviceFailure();
    if (m_device->BytesRead() != count)
        return Refuse(place + " are cut short");
    return true;
}
