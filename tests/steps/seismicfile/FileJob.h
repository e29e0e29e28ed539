// A job on the files of a temporary project, with probe steps at hand.
#pragma once

#include "steps/seismicfile/SbSegyExport.h"
#include "steps/seismicfile/SbSegyFieldFiles.h"
#include "steps/seismicfile/SbSegyFieldFilesExport.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/ProbeStep.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

struct FileJob : TestJob
{
    static constexpr int Samples = 50;
    static constexpr int FileHeaderBytes = 3600;
    static constexpr int TraceBytes = 240 + 4 * Samples;

    Probe Probes{*this};

    /// Every sample of a trace is 100 times its field file plus its channel.
    static TestData Gathers(int records, int traces)
    {
        TestData data = MakeGathers(
            {.Records = records, .Traces = traces, .Samples = Samples},
            [](const TraceHeaderValues& header, double) { return 100 * header.FieldFile + header.Channel; });
        data.Description.SampleFormatCode = SampleFormat::IeeeFloat;
        return data;
    }

    QString Path(const QString& name) const { return Project.Path("Seismic/" + name); }
    bool Exists(const QString& name) const { return QFile::exists(Path(name)); }
    QByteArray Bytes(const QString& name) const { return ReadFileBytes(Path(name)); }
    void Save(const QString& name, const TestData& data) const { SaveDataset(Project, name, data); }
    TestData Load(const QString& name) const { return ReadDataset(Project, name); }

    /// Every file of the Seismic folder with its contents.
    QMap<QString, QByteArray> Snapshot() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(Path("")).entryList(QDir::Files))
            files[name] = Bytes(name);
        return files;
    }

    /// Begins a flow that reads a seismic file.
    FlowBuilder& Read(const QString& name, Settings settings = {})
    {
        settings.emplace_back("FileName", name);
        return NewFlow().Then<SbSeismicFile>(settings);
    }

    /// The records that the flow's last step hands on, also if that is a file step.
    JobOutput Collect(int threads = 1)
    {
        Flow.Then(Probe::Code);
        return Run(threads);
    }
};

inline std::vector<int> TraceCounts(const TestData& data)
{
    std::vector<int> counts;
    for (const SeismicRecord& record : data.Records)
        counts.push_back(record.TraceCount());
    return counts;
}

/// The first sample of every trace, record after record.
inline std::vector<double> FirstSamples(const TestData& data)
{
    std::vector<double> values;
    for (const SeismicRecord& record : data.Records) {
        for (const SeismicTrace& trace : record)
            values.push_back(trace.Samples().front());
    }
    return values;
}
