// What the readers of field records share: one file a record, the file that the device holds first and,
// before each later record, the one the device gives next. Over a device that has no file yet the reader
// is valid but undescribed until WaitForFirstFile. A read of the file's bytes that comes short is a cut file.
#pragma once

#include "voklib/seismic/SeismicData.h"

#include <QStringList>

class FieldData : public SeismicData
{
public:
    int NumberOfRecords() const override { return Records; }
    bool ReadRecordAt(SeismicRecord&, int) override { return true; }

    /// Over a device without a file yet: waits for it and reads its headers; it becomes record 1. True at
    /// once when the headers have been read.
    bool WaitForFirstFile();
    /// Whether the headers of a file have been read.
    bool IsDescribed() const { return m_described; }
    /// Whether the last false result came from a stop request rather than a fault: nothing was read, and
    /// Status is Success.
    bool WasStopped() const { return m_stopped; }
    /// The file whose headers are in hand.
    QString FilePath() const { return m_device ? m_device->Path() : QString(); }

protected:
    explicit FieldData(std::unique_ptr<VokDevice> device) : SeismicData(std::move(device)) {}

    /// Reads the headers of the device's file. A record of the traces and samples that they declare is then
    /// held to the budget of one record.
    virtual bool DescribeFile() = 0;

    /// The end of each reader's constructor: reads the headers of the device's file, if it has one.
    void Start();
    /// At the start of a record: the file whose headers are in hand, unless it has been read as a record
    /// already; then the next one.
    bool TakeFile();
    /// At the end of a record.
    void RecordTaken();
    int RecordsRead() const { return m_recordsRead; }

    /// Reads `count` bytes into `bytes`, or fails naming the file.
    bool ReadExactly(qint64 count, QByteArray& bytes, const QString& what);
    /// "<what> in file: <path>".
    bool Refuse(const QString& what, DeviceStatus status = DeviceStatus::WrongKind);
    /// Once a reader.
    void WarnOnce(const QString& text);

private:
    bool Described();
    bool Stopped();

    bool m_described = false;
    bool m_recordTaken = false; ///< The headers in hand have been read as a record.
    bool m_stopped = false;
    int m_recordsRead = 0;
    QStringList m_warned;
};
