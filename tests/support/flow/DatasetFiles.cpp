#include "support/flow/DatasetFiles.h"

#include "support/core/RecordingConsole.h"
#include "voklib/segy/SegyData.h"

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
    for (const TraceHeaderKey key : data.Description.SortKeys.Keys())
        data.Description.HeaderKeys.AddKey(key);
    SegyFormat format;
    format.SetDefaults(true);

    RecordingConsole console;
    QString path = project->MakeSeismicPathAbsolute(name);
    SegyData file(&console, path, OpenMode::Write, format, data.Description);
    Require(file.IsValid(), path, console);
    for (SeismicRecord& record : data.Records)
        Require(file.WriteRecord(record), path, console);
    Require(file.Close() && file.RebuildIndex(file.HeaderKeys), path, console);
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
