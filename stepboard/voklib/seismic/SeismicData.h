// A dataset: its description, and the operations through which steps read and write it. This class does
// no input or output of its own, so a step that changes the description passes on a plain copy of it.
// Records and traces count from 1. After a false result the console and Status say why.
#pragma once

#include "voklib/devices/VokDevice.h"
#include "voklib/seismic/DatasetDescription.h"
#include "voklib/seismic/SeismicRecord.h"
#include "voklib/seismic/VokData.h"

#include <atomic>
#include <memory>
#include <span>

class SeismicData : public VokData, public DatasetDescription
{
public:
    // These belong to one dataset in one job; a copy does not take them.
    bool SwapBytes = false; ///< The open file's byte order is not the host's.
    bool WriteDeadTraces = true;
    bool SelfWriting = false; ///< The step keeps its results in the output dataset and rewrites them there.
    AbortTest AbortRequested; ///< For readers that wait for data; may be empty.

    explicit SeismicData(std::unique_ptr<VokDevice> device = nullptr);
    explicit SeismicData(const DatasetDescription& description, VokConsole* console = nullptr);
    /// The other's description and console, and the file its records come from, without a device.
    SeismicData(const SeismicData& other);
    SeismicData& operator=(const SeismicData&) = delete;

    DatasetDescription& Description() { return *this; }
    const DatasetDescription& Description() const { return *this; }

    /// True once a dataset of some format has opened or created its file.
    bool IsValid() const { return m_valid; }
    DeviceStatus Status() const { return m_status; }
    /// Never null.
    VokConsole* Console() const { return m_console; }
    /// Null for a mere description.
    VokDevice* Device() const { return m_device.get(); }

    /// The full path of the device's file; empty without a device.
    QString DataFileName() const;
    /// The full path by which messages name the file: that of the output that a temporary file becomes.
    QString ShownFileName() const;
    /// The file's name without its folder; empty without a device, or when a count or size is negative.
    QString ValidFileName() const;
    /// The full path of the file that the records come from, as messages name it: the device's, or for a
    /// copy that of the dataset copied, through any number of steps. Empty for a description made from
    /// nothing. Reports and maps that are named after the data take their names from it.
    QString SourceFileName() const;
    /// Whether the device is fed while the job runs, and whether its first file has come.
    bool IsRealTime() const { return m_device && m_device->Kind() == DeviceKind::RealTime; }
    bool HasRealTimeData() const { return m_device && m_device->HasDataArrived(); }

    int UniqueId() const { return m_uniqueId; }
    void AssignUniqueId();

    int CurrentRecord() const { return m_currentRecord; }
    int CurrentTrace() const { return m_currentTrace; }

    /// The samples a trace has in the file now open, which need not be the dataset's.
    int SamplesInFile() const { return m_samplesInFile; }
    void SetSamplesPerTrace(int count);
    /// Notes a file's sample count. The dataset adopts it if it has none yet, or takes each file's;
    /// otherwise a difference gets a warning.
    void CheckFileSamples(int count, const QString& fileName = {});

    /// With SwapBytes, reverse the bytes of each of the file's samples of one trace.
    void SwapSamples16(std::span<char> samples) const;
    void SwapSamples32(std::span<char> samples) const;

    static bool IsSortKey(DataSortKeys keys, TraceHeaderKey key);

    /// The dataset's keys become the other map's, with its declarations carried out.
    void CopyHeaderKeys(const TraceHeaderKeyMap& other);
    void ApplyHeaderKeyChanges(const TraceHeaderKeyMap& other) { HeaderKeys.Merge(other); }
    bool HasSameHeaderKeys(const TraceHeaderKeyMap& other) const { return HeaderKeys.Matches(other); }

    /// The records that a job reads: Records, or those that the range limits have selected.
    virtual int NumberOfRecords() const { return Records; }
    /// Selects records, and forms supergathers, by RangeLimits and CreateSupergathers.
    virtual bool ApplyRangeLimits() { return true; }

    /// Re-sorts the dataset by any keys that its index carries.
    virtual bool SetSortKeys(DataSortKeys) { return true; }
    virtual bool SortRecords(SortOrder) { return true; }
    /// Loads the traces' sort values for these keys, and leaves their order alone.
    virtual void UpdateSortKeys(DataSortKeys) {}
    /// Names the keys without sorting, for an index that is yet to be built.
    virtual void CopySortKeys(DataSortKeys) {}

    virtual bool ComputeCmpCoordinates() { return true; }
    virtual bool UpdateIndexGeometry() { return true; }
    virtual bool BackupIndex() { return true; }
    virtual bool RestoreIndex() { return true; }

    virtual bool SeekRecord(int /*record*/) { return true; }
    virtual bool SeekRecordTrace(int /*record*/, int /*trace*/) { return true; }
    virtual bool SeekTrace(int /*traceOfFile*/) { return true; }

    /// The way in which a job's workers read: several may call it at once, each with its own record.
    virtual bool ReadRecordAt(SeismicRecord&, int /*record*/) { return true; }
    /// Reads the current record.
    virtual bool ReadRecord(SeismicRecord&) { return true; }
    /// Reads the next file of a list as the given record.
    virtual bool ReadNextRecord(SeismicRecord&, int /*record*/) { return true; }
    virtual bool ReadTrace(SeismicTrace&) { return true; }
    virtual bool ReadTraceOfRecord(SeismicTrace&, int /*trace*/) { return true; }
    virtual bool ReadTraceAt(SeismicTrace&, int /*record*/, int /*trace*/) { return true; }

    // Writing gives each trace the number, type and byte position that it has in the file.
    virtual bool WriteRecord(SeismicRecord&) { return true; }
    virtual bool WriteRecordAt(SeismicRecord&, int /*record*/) { return true; }
    virtual bool WriteTraceAt(SeismicTrace&, int /*trace*/) { return true; }

protected:
    /// Both leave a status and give false.
    bool Fail(DeviceStatus status, const QString& text) const;
    bool TakeDeviceFailure() const;

    std::unique_ptr<VokDevice> m_device;
    bool m_valid = false;
    mutable std::atomic<DeviceStatus> m_status = DeviceStatus::Success;
    int m_currentRecord = 0;
    int m_currentTrace = 0;

private:
    VokConsole* m_console;
    QString m_copiedSourceFileName;
    int m_uniqueId = 0;
    int m_samplesInFile = 0;
};
