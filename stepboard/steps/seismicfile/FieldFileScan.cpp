#include "steps/seismicfile/FieldFileScan.h"

#include "base/Once.h"
#include "voklib/segy/SegyData.h"

#include <QDir>

namespace {

/// The format takes the code of the file's text header, so that like files that follow it are read
/// without a warning. What a file that opens holds is said as the job reads it, once; one that does not
/// open is opened again to say why.
DatasetDescription DescriptionOf(VokConsole* console, const QString& path, SegyFormat& format)
{
    SegyData file(VokConsole::Silent(), path, OpenMode::Read, format);
    if (!file.IsValid()) {
        [[maybe_unused]] const SegyData refused(console, path, OpenMode::Read, format);
    }
    file.DescribeTextHeader();
    format.TextHeaderCode = file.Format().TextHeaderCode;
    return file.IsValid() ? file.Description() : DatasetDescription();
}

} // namespace

FieldFileScan::FieldFileScan(VokConsole* console, const QString& folder, const SegyFormat& format)
{
    const Once samples, interval, sampleFormat;
    const auto warnIf = [console](bool differs, const Once& once, const char* text) {
        if (differs && once.First())
            console->Warning(text, true);
    };

    SegyFormat layout = format;
    TextHeaderCode = format.TextHeaderCode;
    const QDir directory(folder);
    for (const QString& name :
         directory.entryList({"*.sgy", "*.segy", "*.seg", "*.sy"}, QDir::Files, QDir::Name)) {
        const QString path = directory.absoluteFilePath(name);
        const DatasetDescription file = DescriptionOf(console, path, layout);
        if (Files.empty()) {
            FirstFile = file;
            TextHeaderCode = layout.TextHeaderCode;
            RecordLength = static_cast<float>(file.SamplesPerTrace - 1) * file.SampleInterval;
        }
        Files.push_back({path, file.TotalTraces});

        warnIf(file.SamplesPerTrace != FirstFile.SamplesPerTrace, samples, "Samples per trace is variable.");
        warnIf(file.SampleInterval != FirstFile.SampleInterval, interval, "Sample interval is variable.");
        warnIf(file.SampleFormatCode != FirstFile.SampleFormatCode, sampleFormat,
               "Sample format is variable.");
        TracesPerRecord = std::max(TracesPerRecord, file.TotalTraces);
        SamplesPerTrace = std::max(SamplesPerTrace, file.SamplesPerTrace);
    }
}

qint64 FieldFileScan::TotalTraces() const
{
    qint64 total = 0;
    for (const File& file : Files)
        total += file.TraceCount;
    return total;
}
