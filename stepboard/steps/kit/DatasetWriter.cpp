#include "steps/kit/DatasetWriter.h"

#include "base/FileWriting.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

bool MayWrite(VokConsole* console, const QString& path, const FilesInUse& inUse)
{
    if (path.isEmpty())
        return console->Fail("the output file has no name.  Correct and resubmit.", true);
    if (path == SegyIndex::IndexPath(path) || path == SegyIndex::BackupPath(path))
        return console->Fail(
            QString("output file %1 is named like an index.  Correct and resubmit.").arg(path), true);

    const QString clash = inUse.FindClash(path);
    return clash.isEmpty() ||
           console->Fail(
               QString("output file %1, or its index, is also that of %2, which this segment uses.  "
                       "Correct and resubmit.")
                   .arg(path, clash),
               true);
}

bool IsProtected(const QString& path)
{
    return QFileInfo::exists(path) && !QFile(path).open(QIODevice::Append);
}

} // namespace

DatasetWriter::DatasetWriter(std::unique_ptr<SegyData> dataset, const OutputFile& file)
    : m_dataset(std::move(dataset)), m_writesIndex(file.WritesIndex)
{
    m_dataset->WriteDeadTraces = !file.DropsDeadTraces;
}

std::unique_ptr<DatasetWriter> DatasetWriter::Create(VokConsole* console, const OutputFile& file,
                                                     const DatasetDescription& shape, const FilesInUse& inUse)
{
    if (!MayWrite(console, file.Path, inUse))
        return nullptr;
    // If not, the dataset says why below, and touches nothing.
    const bool willBeEmptied = SegyData::CanHold(file.Format, shape) && !IsProtected(file.Path);
    if (willBeEmptied && !RemoveIndex(console, file.Path))
        return nullptr;

    DatasetDescription described = shape;
    described.HeaderKeys = file.IndexKeys;
    described.HeaderKeys.Merge(shape.HeaderKeys);
    auto dataset = std::make_unique<SegyData>(
        console, file.Path, file.IsReadBack ? OpenMode::Rewrite : OpenMode::Write, file.Format, described);
    return std::unique_ptr<DatasetWriter>(dataset->IsValid() ? new DatasetWriter(std::move(dataset), file)
                                                             : nullptr);
}

std::unique_ptr<DatasetWriter> DatasetWriter::Append(VokConsole* console, const OutputFile& file,
                                                     const DatasetDescription& incoming,
                                                     const FilesInUse& inUse)
{
    if (!MayWrite(console, file.Path, inUse))
        return nullptr;
    auto dataset = std::make_unique<SegyData>(console, file.Path, SegyData::Appending(), incoming);
    if (!dataset->IsValid()) {
        console->Error("cannot append to file: " + Printable(file.Path));
        return nullptr;
    }
    dataset->ApplyHeaderKeyChanges(file.IndexKeys);
    std::unique_ptr<DatasetWriter> writer(new DatasetWriter(std::move(dataset), file));
    writer->m_sizeBeforeAppending = writer->Dataset().Layout().DataEnd();
    return writer;
}

bool DatasetWriter::RemoveIndex(VokConsole* console, const QString& path)
{
    return (SegyIndex::RemoveFiles(path) && SegyIndex::RemoveFiles(ResolvedPath(path))) ||
           console->Fail("cannot delete the index of file: " + Printable(path), true);
}

bool DatasetWriter::Write(SeismicRecord& record, EncodedRecord& buffer,
                          const std::function<bool()>& waitForTurn)
{
    m_dataset->EncodeRecord(record, buffer);
    return waitForTurn() && m_dataset->AppendRecord(buffer);
}

void DatasetWriter::WriteBehind(SeismicRecord& record, const TurnRunner& runInTurn,
                                std::function<bool()> hasFailed, std::function<void()> fail)
{
    std::shared_ptr<EncodedRecord> buffer;
    {
        const std::scoped_lock lock(m_spareMutex);
        if (!m_spareBuffers.empty()) {
            buffer = std::move(m_spareBuffers.back());
            m_spareBuffers.pop_back();
        }
    }
    if (!buffer)
        buffer = std::make_shared<EncodedRecord>();
    m_dataset->EncodeRecord(record, *buffer);
    std::ranges::fill(buffer->Traces, nullptr);

    runInTurn([this, buffer = std::move(buffer), hasFailed = std::move(hasFailed), fail = std::move(fail)] {
        try {
            if (!hasFailed() && !m_dataset->AppendRecord(*buffer))
                fail();
            const std::scoped_lock lock(m_spareMutex);
            m_spareBuffers.push_back(buffer);
        } catch (...) {
            // Like a worker that runs out of memory in a step, which is all that can throw here.
            m_dataset->Console()->Message(
                QString("\tThe program encountered a problem while attempting to allocate memory (%1)")
                    .arg(Printable(m_dataset->DataFileName())),
                Qt::red);
            fail();
        }
    });
}

bool DatasetWriter::Close()
{
    const bool closed = m_dataset->Close();
    m_writeFailed = !closed || m_dataset->Status() == DeviceStatus::WriteFailed;
    return !m_writeFailed;
}

bool DatasetWriter::Commit(const std::function<void(DatasetDescription&)>& amend)
{
    const QString path = m_dataset->DataFileName();
    const auto index = [&] {
        if (!m_writesIndex)
            return RemoveIndex(m_dataset->Console(), path);
        if (!m_dataset->RebuildIndex(m_dataset->HeaderKeys))
            return false;
        if (!amend)
            return true;
        amend(*m_dataset);
        return m_dataset->WriteIndex();
    };
    if (!Close() || !index()) {
        Abandon();
        return false;
    }
    // It holds the rows of the traces that were there before.
    if (IsAppending())
        QFile::remove(SegyIndex::BackupPath(path));
    m_ended = true;
    return true;
}

void DatasetWriter::Abandon()
{
    if (std::exchange(m_ended, true))
        return;
    if (m_dataset->Device()->IsOpen())
        Close();
    const QString path = m_dataset->DataFileName();
    if (IsAppending() && !QFile::resize(path, *m_sizeBeforeAppending))
        m_dataset->Console()->Error("cannot remove the appended traces from file: " + Printable(path), true);
}
