/*
 * Holds the state that datasets of different formats share: file names, sample counts, byte
 * swapping, header keys and the last status. The sample count of the open file is kept apart from
 * the dataset's SamplesPerTrace. CheckFileSamples or SetSamplesPerTrace has to note it before the
 * swap functions can do anything, since they go by the file's count. Fail and TakeDeviceFailure
 * record a status and return false, so that a caller can return their result directly.
 */
#include "voklib/seismic/SeismicData.h"

#include "numerics/ByteOrder.h"
#include "voklib/seismic/UniqueId.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// For counts that differ: equal ones would be reported as less.
QString SampleCountWarning(int count, const QString& fileName, int datasetCount)
{
    const QString subject =
        fileName.isEmpty() ? QString("current number of samples (%1)").arg(count)
                           : QString("number of samples (%1) in file %2").arg(count).arg(Printable(fileName));
    const char* verdict =
        count > datasetCount
            ? " is more than the number of samples for the dataset (%3)."
            : " is less than the number of samples for the dataset (%3). Traces will be padded with zeros.";
    // The verdict is filled in before it is joined to the subject, so a percent sign in the file
    // name cannot be taken for its marker.
    return subject + QString(verdict).arg(datasetCount);
}

} // namespace

SeismicData::SeismicData(std::unique_ptr<VokDevice> device)
    : m_device(std::move(device)), m_console(m_device ? m_device->Console() : VokConsole::Silent())
{}

SeismicData::SeismicData(const DatasetDescription& description, VokConsole* console)
    : DatasetDescription(description), m_console(console ? console : VokConsole::Silent())
{}

// The device, the validity, the position, the unique id and the file's sample count start afresh.
SeismicData::SeismicData(const SeismicData& other) : SeismicData(other.Description(), other.m_console)
{
    // Asks the function, not the member, so that the name passes from copy to copy after the
    // dataset with the device.
    m_copiedSourceFileName = other.SourceFileName();
}

QString SeismicData::DataFileName() const
{
    return m_device && !m_device->Path().isEmpty() ? QFileInfo(m_device->Path()).absoluteFilePath()
                                                   : QString();
}

QString SeismicData::ShownFileName() const
{
    return m_device && !m_device->ShownPath().isEmpty() ? QFileInfo(m_device->ShownPath()).absoluteFilePath()
                                                        : QString();
}

// With a device, the copied name is not used, even if the device has no path to show.
QString SeismicData::SourceFileName() const { return m_device ? ShownFileName() : m_copiedSourceFileName; }

QString SeismicData::ValidFileName() const
{
    const bool isSound = TotalTraces >= 0 && Records >= 0 && SamplesPerTrace >= 0 && TracesPerRecord >= 0 &&
                         BytesPerSample >= 0 && SampleFormatCode >= SampleFormat::Unknown &&
                         SampleInterval >= 0;
    return isSound && m_device ? m_device->FileName() : QString();
}

void SeismicData::AssignUniqueId() { m_uniqueId = NextUniqueId(); }

void SeismicData::SetSamplesPerTrace(int count) { SamplesPerTrace = m_samplesInFile = count; }

void SeismicData::CheckFileSamples(int count, const QString& fileName)
{
    m_samplesInFile = count;
    // Adopting the count comes before the comparison, so a count just adopted gives no warning.
    // For a dataset of 1000 samples, a file with 800 gets the warning alone and one with 1200 the
    // truncation message too.
    if (SamplesPerTrace == 0 || PerFileSampleCount)
        SamplesPerTrace = count;
    if (count != SamplesPerTrace)
        m_console->Warning(SampleCountWarning(count, fileName, SamplesPerTrace), true);
    if (count > SamplesPerTrace)
        m_console->Message("  !!!  TRACE SAMPLES WILL BE TRUNCATED  !!!", Qt::red);
}

void SeismicData::SwapSamples16(std::span<char> samples) const
{
    if (SwapBytes)
        numerics::byteswap_array16(samples.data(),
                                   std::min<qint64>(m_samplesInFile, std::ssize(samples) / 2));
}

void SeismicData::SwapSamples32(std::span<char> samples) const
{
    if (SwapBytes)
        numerics::byteswap_array32(samples.data(),
                                   std::min<qint64>(m_samplesInFile, std::ssize(samples) / 4));
}

bool SeismicData::IsSortKey(DataSortKeys keys, TraceHeaderKey key)
{
    return std::ranges::count(keys.Keys(), key) > 0;
}

void SeismicData::CopyHeaderKeys(const TraceHeaderKeyMap& other)
{
    HeaderKeys = other;
    HeaderKeys.Merge(other);
}

bool SeismicData::Fail(DeviceStatus status, const QString& text) const
{
    // Set before the message goes out. The member is mutable and atomic, so const readers on
    // several threads can set it, and the last one to do so prevails.
    m_status = status;
    return m_console->Fail(text, true);
}

bool SeismicData::TakeDeviceFailure() const
{
    // Needs a device. It sends no message of its own.
    m_status = m_device->Status();
    return false;
}
