// A job in a temporary project whose Seismic/Field folder holds field files.
#pragma once

#include "support/core/Files.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "support/flow/ProbeStep.h"
#include "support/flow/TestJob.h"

#include <QDir>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

struct FieldJob : TestJob
{
    Probe Probes{*this};

    QString Path(const QString& name) const { return Project.Path("Seismic/Field/" + name); }
    void Write(const QString& name, const QByteArray& bytes) const { WriteFileBytes(Path(name), bytes); }

    /// The records that the flow's last step hands on.
    JobOutput Collect(int threads = 1)
    {
        Flow.Then(Probe::Code);
        return Run(threads);
    }
    /// The same, for a job that runs until `stop` ends it.
    JobOutput Collect(const JobStop& stop, int threads = 1)
    {
        Flow.Then(Probe::Code);
        return Run(stop, threads);
    }
};

inline const Settings FieldFolder{{"Directory", "$$PROJECT$$/Field"}};

inline Settings FieldFiles(const QString& fileName, const Settings& more = {})
{
    Settings settings{{"Directory", "$$PROJECT$$/Field"}, {"FileName", fileName}};
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

/// Two auxiliary and four seismic channels of 50 samples at 2 ms; receiver 1 lies 300 m east and 400 m
/// north of the source.
inline SegdFile SercelShot(int number)
{
    SegdFile file;
    file.Kind = SegdFile::Layout::Sercel;
    file.FileNumber = number;
    file.RecordLengthMs = 100;
    file.ChannelSets = {{.Type = 9, .Channels = 2, .Extensions = 7},
                        {.Type = 1, .Channels = 4, .Extensions = 7}};
    file.SourceEasting = 1000;
    file.SourceNorthing = 2000;
    file.Receiver = [](int index) { return std::pair(1300.0 + 10 * (index - 2), 2400.0); };
    file.ConversionFactor = 2;
    file.Samples = [number](int index) {
        std::vector<float> samples(50);
        for (int sample = 0; sample < 50; ++sample)
            samples[sample] = 0.125F * static_cast<float>(sample * (index + 1)) + static_cast<float>(number);
        return samples;
    };
    return file;
}

inline Seg2File Seg2Shot(int number, int traces = 3)
{
    Seg2File file;
    for (int channel = 1; channel <= traces; ++channel) {
        Seg2Trace trace{.Format = 2, .Samples = std::vector<double>(40, 100.0 * number + channel)};
        trace.Strings = QStringList{QString("CHANNEL_NUMBER %1").arg(channel), "SAMPLE_INTERVAL 0.001",
                                    QString("RECEIVER_LOCATION %1").arg(10 * channel), "SOURCE_LOCATION 5"};
        file.Traces.push_back(trace);
    }
    return file;
}
