/*
 * Writes gathers held in memory to an indexed SEG-Y file, reads such a file back record by record,
 * and overwrites single samples of it with a NaN. Saving goes in a fixed order: write, close,
 * index, then patch, because the patch works on the raw bytes of the finished file. The checked
 * steps throw std::runtime_error, and those on SegyData add the text gathered by the console.
 */
#include "support/flow/DatasetFiles.h"

#include "support/core/RecordingConsole.h"
#include "voklib/segy/SegyData.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace {

void Require(bool succeeded, const QString& path, const RecordingConsole& console)
{
    if (!succeeded)
        throw std::runtime_error("dataset " + path.toStdString() + " failed:\n" + console.Text());
}

} // namespace

QString SaveDataset(const TemporaryProject& project, const QString& name, TestData data)
{
    // Done before the description goes to the writer, since the index is later rebuilt from the
    // file's own header keys.
    for (const TraceHeaderKey key : data.Description.SortKeys.Keys())
        data.Description.HeaderKeys.AddKey(key);
    SegyFormat format;
    format.SetDefaults(true);

    RecordingConsole console;
    QString path = project->MakeSeismicPathAbsolute(name);
    SegyData file(&console, path, OpenMode::Write, format, data.Description);
    Require(file.IsValid(), path, console);
    // The writer holds no sample that is not a number: such samples go in after it, as a foreign writer's.
    std::vector<std::pair<qint64, int>> notNumbers;
    // Runs on across records without a reset, so it matches the trace position that
    // WriteNotANumber turns into a byte offset.
    qint64 fileTrace = 0;
    for (SeismicRecord& record : data.Records) {
        for (const SeismicTrace& trace : record) {
            const auto found =
                std::ranges::find_if(trace.Samples(), [](double sample) { return std::isnan(sample); });
            if (found != trace.Samples().end())
                notNumbers.emplace_back(fileTrace, static_cast<int>(found - trace.Samples().begin()));
            ++fileTrace;
        }
        Require(file.WriteRecord(record), path, console);
    }
    // A failed close skips the rebuild.
    Require(file.Close() && file.RebuildIndex(file.HeaderKeys), path, console);
    for (const auto& [trace, sample] : notNumbers)
        WriteNotANumber(project, name, trace, sample);
    return path;
}

TestData ReadDataset(const TemporaryProject& project, const QString& name)
{
    RecordingConsole console;
    const QString path = project->MakeSeismicPathAbsolute(name);
    SegyData file(&console, path, IndexMode::FullRead);
    Require(file.IsValid(), path, console);

    TestData data{.Description = file.Description()};
    SeismicRecord record(&file);
    for (int number = 1; number <= file.NumberOfRecords(); ++number) {
        Require(file.ReadRecordAt(record, number), path, console);
        data.Records.emplace_back().CopyFrom(record);
    }
    return data;
}

void WriteNotANumber(const TemporaryProject& project, const QString& name, qint64 fileTrace, int sample)
{
    const QString path = project->MakeSeismicPathAbsolute(name);
    const std::filesystem::path filePath = path.toStdString();
    // Taken before the file is opened, since the write below would change it.
    const std::filesystem::file_time_type changed = std::filesystem::last_write_time(filePath);
    QFile file(path);
    const auto require = [&](bool succeeded, const char* what) {
        if (!succeeded)
            throw std::runtime_error(path.toStdString() + ": " + what);
    };
    require(file.open(QIODevice::ReadWrite), "cannot be opened");
    // The binary header's sample count (bytes 3221-3222) and format code (3225-3226), in either order.
    require(file.seek(3220), "has no binary header");
    const QByteArray words = file.read(6);
    require(words.size() == 6, "has no binary header");
    // Code 5 means IEEE floats, and the byte order in which it reads as 5 is the file's: bytes 00
    // 05 give 5 big-endian but 1280 little-endian.
    const bool bigEndian = qFromBigEndian<qint16>(words.constData() + 4) == 5;
    require(bigEndian || qFromLittleEndian<qint16>(words.constData() + 4) == 5, "is not in IEEE floats");
    const qint16 samples =
        bigEndian ? qFromBigEndian<qint16>(words.constData()) : qFromLittleEndian<qint16>(words.constData());
    require(sample >= 0 && sample < samples, "has no such sample");
    char notANumber[4];
    const quint32 bits = 0x7FC0'0000;
    if (bigEndian)
        qToBigEndian(bits, notANumber);
    else
        qToLittleEndian(bits, notANumber);
    // Skips the 3600 bytes of file headers, the whole traces before this one and its own 240-byte
    // header. With 8 samples a trace, trace 2 and sample 3 give 3600 + 2 * 272 + 240 + 12 = 4396.
    require(file.seek(3600 + fileTrace * (240 + 4 * qint64{samples}) + 240 + 4 * qint64{sample}),
            "has no such trace");
    require(file.write(notANumber, 4) == 4, "cannot be written");
    file.close();
    // Comes after the close, which flushes buffered bytes and would renew the time again.
    std::filesystem::last_write_time(filePath, changed);
}
