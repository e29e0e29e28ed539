#include "voklib/segy/SegyIndexFile.h"

#include "base/FileWriting.h"
#include "base/JobCommit.h"
#include "voklib/devices/DiskDevice.h"
#include "voklib/segy/TraceProgress.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>

namespace {

constexpr qint32 IndexFileType = 1005;
constexpr qint32 BackupFileType = 1006;
constexpr int FirstVersionWithFormatVersion = 2;
constexpr int FirstVersionWithReserves = 5;
constexpr int OldestVersionWithRows = 10;
constexpr int FirstVersionWithDataStamp = 13;
constexpr int CellSize = index_cells::Size;

/// Gives `transfer` the rows' values block after block, with room for their cells, until it gives false.
template <typename Transfer>
bool TransferBlocks(const IndexRows& rows, TraceProgress& progress, Transfer transfer)
{
    std::vector<char> cells;
    return rows.ForEachBlock([&](int first, std::span<const double> block) {
        cells.resize(block.size() * CellSize);
        if (!transfer(block, cells.data(), static_cast<int>(cells.size())))
            return false;
        progress.Reach(first + static_cast<int>(block.size() / rows.ColumnCount()));
        return true;
    });
}

bool ReportDamage(VokConsole* console, const QString& path)
{
    return console->Fail(
        "the segy index file is cut short or damaged, and must be rebuilt: " + Printable(path), true);
}

/// Reads the type word and the version. `kind` names the file in messages.
bool ReadSignature(VokConsole* console, QDataStream& stream, qint32 expectedType, const char* kind,
                   int& version)
{
    qint32 type = 0;
    stream >> type >> version;
    if (type != expectedType)
        return console->Fail(QString(" file type error - \nthis does not appear to be a %1 file.").arg(kind),
                             true);
    if (version > IndexProperties::CurrentVersion) {
        return console->Fail(
            QString(
                " file version error - \nthis software release does not support version %1 of the %2 file.")
                .arg(version)
                .arg(kind),
            true);
    }
    return true;
}

} // namespace

bool SegyIndexFile::ReadHeader(VokConsole* console, const QString& path)
{
    QFile file(path);
    QDataStream stream(&file);
    return ReadFileHeader(console, file, stream);
}

std::optional<int> SegyIndexFile::SignatureVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream stream(&file);
    qint32 type = 0, version = 0;
    stream >> type >> version;
    return stream.status() == QDataStream::Ok && type == IndexFileType ? std::optional<int>(version)
                                                                       : std::nullopt;
}

std::optional<QString> SegyIndexFile::RowDamage(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString("it cannot be opened");
    const int traceCount = Properties.Description.TotalTraces;
    const qint64 rowsEnd = m_rowsStart + qint64{traceCount} * Keys.ColumnCount() * CellSize;
    if (file.size() != rowsEnd) {
        return QString("it holds %1 bytes, and the rows of its %2 traces end at byte %3")
            .arg(file.size())
            .arg(traceCount)
            .arg(rowsEnd);
    }
    std::array<char, CellSize> cell{};
    double value = 0;
    for (const qint64 position : {m_rowsStart, rowsEnd - CellSize}) {
        if (position >= m_rowsStart && position < rowsEnd &&
            (!file.seek(position) || file.read(cell.data(), CellSize) != CellSize ||
             !index_cells::Decode(cell.data(), value)))
            return QString("its rows are damaged");
    }
    return std::nullopt;
}

bool SegyIndexFile::Read(VokConsole* console, const QString& path, IndexMode mode)
{
    const auto file = std::make_shared<QFile>(path);
    QDataStream stream(file.get());
    if (!ReadFileHeader(console, *file, stream) || Version < OldestVersionWithRows)
        return false;
    for (qint32& value : ReservedBlock)
        stream >> value;

    const bool startsWithPosition = Keys.ColumnOf(TraceHeaderKey::None) == 0;
    if (!startsWithPosition || !Properties.IsSound(Format.TraceHeaderSize) || !RowsFillTheRest(stream))
        return ReportDamage(console, path);
    return mode == IndexMode::HeaderOnly || CheckRows(console, file) || ReportDamage(console, path);
}

bool SegyIndexFile::CheckRows(VokConsole* console, std::shared_ptr<const QFile> file)
{
    const int traceCount = Properties.Description.TotalTraces;
    TraceProgress progress(console, QString("Reading SEGY index file\n   %1").arg(DatasetName), traceCount);
    IndexRows rows(std::move(file), m_rowsStart, Keys.ColumnCount(), traceCount);
    if (!rows.ForEachBlock([&](int first, std::span<const double> block) {
            progress.Reach(first + static_cast<int>(block.size()) / rows.ColumnCount());
            return true;
        }))
        return false;
    Rows = std::move(rows);
    return true;
}

bool SegyIndexFile::LeaveRowsIn(const QString& path)
{
    SegyIndexFile written;
    auto file = std::make_shared<QFile>(path);
    if (!written.ReadHeader(VokConsole::Silent(), path) || written.Keys.ColumnCount() != Rows.ColumnCount() ||
        written.Properties.Description.TotalTraces != Rows.RowCount() || written.BuiltFrom != BuiltFrom ||
        written.RowDamage(path) || !file->open(QIODevice::ReadOnly))
        return false;
    Rows = IndexRows(std::move(file), written.m_rowsStart, Rows.ColumnCount(), Rows.RowCount());
    return true;
}

bool SegyIndexFile::ReadFileHeader(VokConsole* console, QFile& file, QDataStream& stream)
{
    if (!file.open(QIODevice::ReadOnly))
        return console->Fail("error opening index file.", true);
    if (!ReadSignature(console, stream, IndexFileType, "segy index", Version))
        return false;

    stream >> DatasetName;
    if (Version >= FirstVersionWithReserves) {
        for (qint32& value : ReservedValues)
            stream >> value;
    }
    BuiltFrom.reset();
    if (Version >= FirstVersionWithDataStamp) {
        FileStamp stamp;
        stream >> stamp.Size >> stamp.ModifiedNs;
        if (stamp.Size >= 0)
            BuiltFrom = stamp;
    }
    ReadFormat(stream);
    Properties.Read(stream, Version);
    Keys = TraceHeaderKeyMap(stream);
    m_rowsStart = file.pos() + qint64{sizeof(ReservedBlock)};
    return stream.status() == QDataStream::Ok || ReportDamage(console, file.fileName());
}

bool SegyIndexFile::Describes(const FileStamp& data) const
{
    if (Version >= FirstVersionWithDataStamp)
        return BuiltFrom == data;
    const DatasetDescription& stored = Properties.Description;
    const qint64 headers = data.Size - qint64{stored.TotalTraces} * stored.TraceLength -
                           Format.TextHeaderSize - Format.BinaryHeaderSize;
    if (headers < 0 || stored.TraceLength <= 0)
        return false;
    const qint64 extended = Format.TextHeaderSize > 0 ? headers % Format.TextHeaderSize : headers;
    return Properties.EndsInPartialTrace ? extended < stored.TraceLength : extended == 0;
}

bool SegyIndexFile::Restamp(const QString& path, const FileStamp& before, const FileStamp& after)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QDataStream stream(&file);
    qint32 type = 0, version = 0;
    QString name;
    stream >> type >> version >> name;
    std::array<qint32, 3> reserved{};
    for (qint32& value : reserved)
        stream >> value;
    const qint64 position = file.pos();
    FileStamp stored;
    stream >> stored.Size >> stored.ModifiedNs;
    if (stream.status() != QDataStream::Ok || type != IndexFileType || version < FirstVersionWithDataStamp ||
        !(stored == before) || !file.seek(position))
        return false;
    stream << after.Size << after.ModifiedNs;
    return stream.status() == QDataStream::Ok && file.flush();
}

void SegyIndexFile::ReadFormat(QDataStream& stream)
{
    qint32 formatVersion = 1;
    if (Version >= FirstVersionWithFormatVersion)
        stream >> formatVersion;
    Format.SetDefaults(true);
    Format.SetValid(Format.ReadStream(stream, formatVersion));
}

bool SegyIndexFile::RowsFillTheRest(const QDataStream& stream) const
{
    const qint64 rest = stream.device()->size() - stream.device()->pos();
    const qint64 cellCount = qint64{Properties.Description.TotalTraces} * Keys.ColumnCount();
    return stream.status() == QDataStream::Ok && rest % CellSize == 0 && rest / CellSize == cellCount;
}

bool SegyIndexFile::ReadTraceSortList(VokConsole* console, QDataStream& stream)
{
    const int traceCount = Properties.Description.TotalTraces;
    TraceProgress progress(console, QString("Reading SEGY index file\n   %1").arg(DatasetName), traceCount);
    TraceHeadersList rows(Keys.ColumnCount(), traceCount);
    const std::span<double> values = rows.Values();
    std::vector<char> cells;
    for (std::size_t done = 0; done < values.size();) {
        const std::size_t count = std::min<std::size_t>(index_cells::PerBlock, values.size() - done);
        cells.resize(count * CellSize);
        if (stream.readRawData(cells.data(), static_cast<int>(cells.size())) != std::ssize(cells))
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!index_cells::Decode(cells.data() + i * CellSize, values[done + i]))
                return false;
        }
        done += count;
        progress.Reach(static_cast<int>(done / rows.ColumnCount()));
    }
    Rows = std::move(rows);
    return true;
}

void SegyIndexFile::WriteTraceSortList(VokConsole* console, QDataStream& stream) const
{
    TraceProgress progress(console, QString("Writing SEGY index for %1").arg(DatasetName), Rows.RowCount());
    TransferBlocks(Rows, progress, [&](std::span<const double> values, char* cells, int size) {
        for (std::size_t i = 0; i < values.size(); ++i)
            index_cells::Encode(values[i], cells + i * CellSize);
        return stream.writeRawData(cells, size) == size;
    });
}

bool SegyIndexFile::Write(VokConsole* console, const QString& path, const QString& shownPath) const
{
    // Its rows are read back from the file by its name.
    const JobCommit::AtOnce atOnce;
    bool opened = false;
    const FileResult result = ReplaceFile(path, [&](QIODevice& file) {
        opened = true;
        return WriteSections(console, dynamic_cast<QFileDevice&>(file));
    });
    if (result)
        return true;
    if (!opened)
        return console->Fail("error creating index file (could not open). - QFileDevice Error code " +
                                 QString::number(QFile::OpenError),
                             true);
    return console->Fail("error writing index file: " + Printable(shownPath.isEmpty() ? path : shownPath) +
                             " - " + result.Reason,
                         true);
}

bool SegyIndexFile::WriteSections(VokConsole* console, QFileDevice& file) const
{
    QDataStream stream(&file);
    errno = 0;
    const auto finish = [&](const char* failure) {
        if (stream.status() == QDataStream::Ok && file.flush())
            return true;
        const int reason = errno;
        console->Message(failure + FileErrorText(file, reason));
        return false;
    };
    if (!WriteHeader(stream, finish))
        return false;
    WriteTraceSortList(console, stream);
    return finish("error writing index file trace sort list.");
}

bool SegyIndexFile::WriteHeader(QDataStream& stream, const std::function<bool(const char*)>& finish) const
{
    stream << IndexFileType << IndexProperties::CurrentVersion << DatasetName;
    for (const qint32 value : ReservedValues)
        stream << value;
    const FileStamp stamp = BuiltFrom.value_or(FileStamp{.Size = -1});
    stream << stamp.Size << stamp.ModifiedNs;
    Format.WriteStream(stream);
    if (!finish("error writing index file format parameters."))
        return false;

    Properties.Write(stream);
    if (!finish("error writing index file dataset properties."))
        return false;

    Keys.Write(stream);
    for (const qint32 value : ReservedBlock)
        stream << value;
    return finish("error writing index file trace header map.");
}

QByteArray SegyIndexFile::HeaderBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    static_cast<void>(WriteHeader(stream, [](const char*) { return true; }));
    return bytes;
}

bool SegyIndexFile::ReadBackup(VokConsole* console, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return console->Fail("error opening .indxbak file: " + Printable(path), true);

    QDataStream stream(&file);
    int version = 0;
    if (!ReadSignature(console, stream, BackupFileType, ".indxbak", version))
        return false;
    QString storedPath;
    stream >> storedPath;
    if (stream.status() == QDataStream::Ok && storedPath != path)
        return console->Fail(
            " file name error - \nthis internal dataset name for this .indxbak file is: " + storedPath, true);

    Properties.Read(stream, version);
    if (Properties.IsSound(Format.TraceHeaderSize) && RowsFillTheRest(stream) &&
        ReadTraceSortList(console, stream))
        return true;
    return console->Fail(
        "the .indxbak file is damaged, or was made for other header keys: " + Printable(path), true);
}

bool SegyIndexFile::WriteBackup(VokConsole* console, const QString& path) const
{
    const JobCommit::AtOnce atOnce;
    const FileResult result = ReplaceFile(path, [&](QIODevice& file) {
        QDataStream stream(&file);
        stream << BackupFileType << IndexProperties::CurrentVersion << path;
        Properties.Write(stream);
        WriteTraceSortList(console, stream);
        return stream.status() == QDataStream::Ok;
    });
    return result || console->Fail("error creating index backup file: " + Printable(path), true);
}
