// bench_data ROOT
// bench_data ROOT scale
// bench_data ROOT appends
// bench_data ROOT version13 INDEX OUTPUT
//
// Lays out an installation folder with the project "Bench" for scripts/bench: a line of shots in IBM
// floats with their index, the same shots as Sercel field files, a small file of the same kind, two sets of
// short one-trace records without an index, two (or, if asked, three) sets of still shorter traces for the
// memory that each trace costs, two tapes of shots with the datasets that they are appended to (indexed by
// field file and channel, and where they lie by bin), and the flows that the script times. What exists
// already and has the right size is kept. With "appends", only the tapes, their datasets and their flows;
// with "scale", only the sets of scripts/bench-scale and their flows. With "version13", the index INDEX is
// written to OUTPUT as version 13 held it, for a version of the program that reads no later one: without the
// flags that say whether its rows are in order and whether their order follows them, that order and the
// starts of its records.
#include "project/KajProject.h"
#include "project/ProjectOpening.h"
#include "steps/catalogue/Catalogue.h"
#include "support/core/Files.h"
#include "support/core/RecordingConsole.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "support/flow/FlowBuilder.h"
#include "support/flow/IndexVersions.h"
#include "voklib/segy/SegyData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace {

using Key = TraceHeaderKey;

constexpr const char* ProjectName = "Bench";
constexpr float SampleInterval = 2;       // ms
constexpr double GroupInterval = 25;      // m
constexpr double StackingVelocity = 2500; // m/s

void Require(bool succeeded, const QString& what, const RecordingConsole& console = {})
{
    if (!succeeded)
        throw std::runtime_error(what.toStdString() + " failed\n" + console.Text());
}

std::unique_ptr<KajProject> MakeProject(const QString& root)
{
    for (const char* folder : {"ProjectFiles", "Projects", "SegyFormats", "ColorScaleFormats"})
        QDir(root).mkpath(folder);
    for (const QString folder : {"SegyFormats", "ColorScaleFormats"}) {
        for (const QFileInfo& file : QDir(SourcePath("resources/" + folder)).entryInfoList(QDir::Files))
            WriteFileBytes(root + '/' + folder + '/' + file.fileName(), ReadFileBytes(file.filePath()));
    }
    const QString projectFile = ProjectFileIn(root, ProjectName);
    if (!QFileInfo::exists(projectFile)) {
        KajProject draft;
        draft.SetProgramFolder(root);
        draft.Name = ProjectName;
        draft.RootDirectory = root + "/Projects";
        draft.SurveyDimension = SurveyType::TwoD;
        draft.HasFlowDirectory = draft.HasSeismicDirectory = draft.HasSurveyDirectory = true;
        draft.HasAuxiliaryDirectory = draft.HasImageDirectory = draft.HasReportDirectory = true;
        const FileResult created = draft.CreateProject();
        Require(static_cast<bool>(created), "creating the project: " + created.Reason);
    }
    auto project = OpenProjectFile(projectFile, root, *VokConsole::Silent());
    Require(project != nullptr, "opening the project");
    return project;
}

/// A fast generator of noise, the same on every run.
class Noise
{
public:
    float Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return static_cast<float>(m_state >> 40) / static_cast<float>(1 << 24) - 0.5F;
    }

private:
    std::uint64_t m_state = 0x9E3779B97F4A7C15ULL;
};

/// A 25 Hz Ricker wavelet, sampled around its peak.
std::vector<double> Wavelet()
{
    constexpr int HalfLength = 30;
    std::vector<double> wavelet;
    for (int index = -HalfLength; index <= HalfLength; ++index) {
        const double argument = std::numbers::pi * 25 * index * SampleInterval / 1000;
        wavelet.push_back((1 - 2 * argument * argument) * std::exp(-argument * argument));
    }
    return wavelet;
}

/// A 2-D line shot end-on at every station: source n at station n, receivers n + 1 to n + channels.
struct Line
{
    int Shots = 0;
    int Channels = 0;
    int Samples = 0;

    DatasetDescription Shape() const
    {
        DatasetDescription shape{
            .TracesPerRecord = Channels,
            .SamplesPerTrace = Samples,
            .SampleInterval = SampleInterval,
            .SortKeys = {Key::FieldFile, Key::Channel, Key::None, Key::None, RecordFlag::OnPrimary}};
        for (const Key key :
             {Key::FieldFile, Key::Channel, Key::Cmp, Key::CmpLine, Key::CmpLocation, Key::Offset,
              Key::SourceLine, Key::SourceLocation, Key::ReceiverLine, Key::ReceiverLocation})
            shape.HeaderKeys.AddKey(key);
        return shape;
    }

    void FillShot(SeismicRecord& shot, int number, Noise& noise, const std::vector<double>& wavelet) const
    {
        constexpr double reflectorTimes[] = {400, 900, 1500, 2200, 3000}; // ms at zero offset
        for (int channel = 1; SeismicTrace & trace : shot) {
            TraceHeaderValues& header = trace.Header;
            header = {};
            header.FieldFile = number;
            header.Channel = channel;
            header.SourceLine = header.ReceiverLine = 1;
            header.SourceLocation = static_cast<float>(number);
            header.ReceiverLocation = static_cast<float>(number + channel);
            header.SourceEasting = header.SourceLocation * GroupInterval;
            header.ReceiverEasting = header.ReceiverLocation * GroupInterval;
            header.CmpEasting = (header.SourceEasting + header.ReceiverEasting) / 2;
            header.Cmp = header.CmpLocation = header.SourceLocation + header.ReceiverLocation;
            header.CmpLine = 1;
            header.Offset = static_cast<float>(header.ReceiverEasting - header.SourceEasting);

            std::span<double> samples = trace.Samples();
            std::ranges::generate(samples, [&] { return 0.05 * noise.Next(); });
            for (const double zeroOffsetTime : reflectorTimes) {
                const double time = std::hypot(zeroOffsetTime, 1000 * header.Offset / StackingVelocity);
                const int peak = static_cast<int>(std::lround(time / SampleInterval));
                const int half = static_cast<int>(wavelet.size() / 2);
                for (int index = 0; index < std::ssize(wavelet); ++index) {
                    const int at = peak - half + index;
                    if (at >= 0 && at < Samples)
                        samples[at] += wavelet[index];
                }
            }
            ++channel;
        }
    }
};

SegyFormat IbmFormat()
{
    SegyFormat format;
    format.SetDefaults(true);
    format.SampleFormatWord.Override = true;
    format.SampleFormatWord.OverrideValue = SampleFormat::IbmFloat;
    return format;
}

bool HasSize(const QString& path, qint64 bytes) { return QFileInfo(path).size() == bytes; }

void WriteLine(const QString& path, const Line& line)
{
    const qint64 size = 3600 + qint64(line.Shots) * line.Channels * (240 + 4 * line.Samples);
    if (HasSize(path, size) && SegyIndex::Exists(path))
        return;
    std::printf("making %s\n", qPrintable(path));
    std::fflush(stdout);
    RecordingConsole console;
    SegyData data(&console, path, OpenMode::Write, IbmFormat(), line.Shape());
    Require(data.IsValid(), path, console);
    SeismicRecord shot(&data);
    Noise noise;
    const std::vector<double> wavelet = Wavelet();
    for (int number = 1; number <= line.Shots; ++number) {
        line.FillShot(shot, number, noise, wavelet);
        Require(data.WriteRecord(shot), path, console);
    }
    Require(data.Close() && data.RebuildIndex(data.HeaderKeys), path, console);
    Require(HasSize(path, size), path + " has an unexpected size");
}

/// The shots of the line as Sercel field files of 32-bit floats, one a file.
void WriteFieldFiles(const QString& folder, const Line& line)
{
    QDir(folder).mkpath(".");
    SeismicRecord shot(line.Channels, line.Samples, SampleInterval);
    Noise noise;
    const std::vector<double> wavelet = Wavelet();
    for (int number = 1; number <= line.Shots; ++number) {
        line.FillShot(shot, number, noise, wavelet);
        SegdFile file;
        file.Kind = SegdFile::Layout::Sercel;
        file.FileNumber = number;
        file.ScanCode = static_cast<int>(SampleInterval * 16);
        file.RecordLengthMs = static_cast<int>(line.Samples * SampleInterval);
        file.SamplesPerTrace = line.Samples;
        file.ChannelSets = {{.Type = 1, .Channels = line.Channels, .Extensions = 7}};
        file.SourceEasting = shot[0].Header.SourceEasting;
        file.Receiver = [&shot](int index) { return std::pair(shot[index].Header.ReceiverEasting, 0.0); };
        file.Samples = [&shot](int index) {
            const std::span<const double> samples = shot[index].Samples();
            return std::vector<float>(samples.begin(), samples.end());
        };
        const QString path = folder + QString("/shot%1.sgd").arg(number, 4, 10, QChar('0'));
        const qint64 size = 32 * (3 + 1 + 32) + qint64(line.Channels) * (244 + 4 * line.Samples);
        if (!HasSize(path, size))
            WriteFileBytes(path, file.Bytes());
    }
}

/// Traces of `samples` IBM floats of noise, each its own field file, whose headers `describe` fills from
/// the trace's number, from 1. It gets no index: the job makes it.
template <typename Describe>
void WriteSingleTraces(const QString& path, int traces, int samples, Describe describe)
{
    const qint64 size = 3600 + qint64(traces) * (240 + 4 * samples);
    if (HasSize(path, size))
        return;
    std::printf("making %s\n", qPrintable(path));
    std::fflush(stdout);
    SegyIndex::RemoveFiles(path);
    DatasetDescription shape{
        .TracesPerRecord = 1,
        .SamplesPerTrace = samples,
        .SampleInterval = SampleInterval,
        .SortKeys = {Key::FieldFile, Key::None, Key::None, Key::None, RecordFlag::OnPrimary}};
    RecordingConsole console;
    SegyData data(&console, path, OpenMode::Write, IbmFormat(), shape);
    Require(data.IsValid(), path, console);
    SeismicRecord record(&data);
    Noise noise;
    for (int number = 1; number <= traces; ++number) {
        SeismicTrace& trace = record[0];
        trace.Header = {.FieldFile = number, .Channel = 1};
        describe(number, trace.Header);
        std::ranges::generate(trace.Samples(), [&] { return noise.Next(); });
        Require(data.WriteRecord(record), path, console);
    }
    Require(data.Close(), path, console);
    Require(HasSize(path, size), path + " has an unexpected size");
}

/// Short traces with CMP numbers in a scrambled order, so that reading by CMP reads all over the file.
void WriteShortTraces(const QString& path, int traces)
{
    // 7919 is prime and does not divide any of the counts, so this is a permutation of 1 to traces.
    WriteSingleTraces(path, traces, 10, [traces](int number, TraceHeaderValues& header) {
        header.Cmp = static_cast<double>((qint64(number) * 7919) % traces + 1);
        header.Offset = (number % 480) * 25;
    });
}

/// Traces of 4 samples on a 3-D grid of CMP lines of 1000 locations, with CMP numbers in a scrambled order
/// and 48 offsets: the data on which a job's memory for each further trace shows, since the samples and the
/// headers of a record are next to nothing.
void WriteMarginTraces(const QString& path, int traces)
{
    const int cmps = std::max(1, traces / 48);
    WriteSingleTraces(path, traces, 4, [cmps](int number, TraceHeaderValues& header) {
        const qint64 cmp = (qint64(number) * 7919) % cmps;
        header.Cmp = static_cast<double>(cmp + 1);
        header.CmpLine = static_cast<double>(cmp / 1000 + 1);
        header.CmpLocation = static_cast<double>(cmp % 1000 + 1);
        header.Offset = (number % 48) * 25;
    });
}

/// Shots of `channels` traces of 4 samples from field file `firstShot` on, in a recorder's order, with the
/// 3-D keys of their bins: the traces of an append, and of the datasets that it lands on.
/// In IBM floats, or with `ieee` in IEEE floats, as an import writes them, so that an import's tape appends
/// to the file itself.
void WriteShots(const QString& path, int firstShot, int shots, int channels, bool ieee = false)
{
    const qint64 size = 3600 + qint64(shots) * channels * (240 + 4 * 4);
    if (HasSize(path, size))
        return;
    std::printf("making %s\n", qPrintable(path));
    std::fflush(stdout);
    SegyIndex::RemoveFiles(path);
    const DatasetDescription shape{
        .TracesPerRecord = channels,
        .SamplesPerTrace = 4,
        .SampleInterval = SampleInterval,
        .SortKeys = {Key::FieldFile, Key::Channel, Key::None, Key::None, RecordFlag::OnPrimary}};
    RecordingConsole console;
    SegyFormat format;
    format.SetDefaults(true);
    SegyData data(&console, path, OpenMode::Write, ieee ? format : IbmFormat(), shape);
    Require(data.IsValid(), path, console);
    SeismicRecord shot(channels, 4, SampleInterval);
    Noise noise;
    for (int number = firstShot; number < firstShot + shots; ++number) {
        for (int channel = 1; channel <= channels; ++channel) {
            SeismicTrace& trace = shot[channel - 1];
            const int bin = (number * 7 + channel) % 50'000;
            trace.Header = {.FieldFile = number,
                            .Channel = channel,
                            .CmpLine = static_cast<double>(bin / 1000 + 1),
                            .CmpLocation = static_cast<double>(bin % 1000 + 1),
                            .Offset = static_cast<float>((channel % 50) * 25)};
            std::ranges::generate(trace.Samples(), [&] { return noise.Next(); });
        }
        Require(data.WriteRecord(shot), path, console);
    }
    Require(data.Close(), path, console);
    Require(HasSize(path, size), path + " has an unexpected size");
}

void SaveFlow(const KajProject& project, const QString& name, const FlowBuilder& flow)
{
    WriteFileBytes(project.GetJobDirectory() + '/' + name, flow.Xml());
}

FlowBuilder NewFlow()
{
    FlowBuilder flow;
    flow.Registry = BuiltInSteps();
    return flow;
}

constexpr int SegyImport = 1316, SeismicFile = 1317, SegdImport = 1321, AutoGainControl = 106, BwFilter = 607,
              ApplyNmo = 2002, StackCmp = 1701;

Settings SortedBy(Key primary, Key secondary, RecordFlag flag)
{
    return {{"PrimarySortKey", primary},
            {"SecondarySortKey", secondary},
            {"RecordKey", flag},
            {"OverrideSort", true}};
}

Settings WithFile(Settings settings, const QString& file)
{
    settings.push_back({"FileName", file});
    return settings;
}

/// The jobs whose memory at the margin the script measures, on the set `set`: an import that indexes it, a
/// copy, a read sorted by CMP through a gain, a read sorted by line, location and offset, and an append.
void WriteMarginFlows(const KajProject& project, const QString& set)
{
    const Settings indexKeys{{"IndexCmpNumber", true},
                             {"IndexCmpLineNumber", true},
                             {"IndexCmpLocationNumber", true},
                             {"IndexOffset", true}};
    const QString input = set + ".sgy";
    SaveFlow(
        project, set + "-import.xml",
        NewFlow()
            .Then(SegyImport, WithFile(SortedBy(Key::FieldFile, Key::Channel, RecordFlag::OnPrimary), input))
            .Set(SegyImport, indexKeys)
            .Then(SeismicFile, {{"FileName", set + "-copy.sgy"}}));
    SaveFlow(project, set + "-copy.xml",
             NewFlow()
                 .Then(SeismicFile, {{"FileName", input}})
                 .Then(SeismicFile, {{"FileName", set + "-copy.sgy"}}));
    SaveFlow(project, set + "-sorted.xml",
             NewFlow()
                 .Then(SeismicFile, WithFile(SortedBy(Key::Cmp, Key::None, RecordFlag::OnPrimary), input))
                 .Then(AutoGainControl)
                 .Then(SeismicFile, {{"FileName", set + "-sorted.sgy"}}));
    Settings byLine = SortedBy(Key::CmpLine, Key::CmpLocation, RecordFlag::OnSecondary);
    byLine.push_back({"TertiarySortKey", Key::Offset});
    SaveFlow(project, set + "-sort3d.xml",
             NewFlow()
                 .Then(SeismicFile, WithFile(byLine, input))
                 .Then(SeismicFile, {{"FileName", set + "-sort3d.sgy"}}));
    SaveFlow(project, set + "-append.xml",
             NewFlow()
                 .Then(SeismicFile, {{"FileName", input}})
                 .Then(SeismicFile, {{"FileName", set + "-appended.sgy"}, {"AppendOutput", true}}));
}

/// The jobs of scripts/bench-scale on the set `set`: an import that indexes it by field file and channel
/// (one trace a field file), a read by those keys of one range of 50 field files, a copy in the index's
/// order, and a read in another order (CMP line, location and offset).
void WriteScaleFlows(const KajProject& project, const QString& set)
{
    const QString input = set + ".sgy";
    SaveFlow(
        project, set + "-import.xml",
        NewFlow()
            .Then(SegyImport, WithFile(SortedBy(Key::FieldFile, Key::Channel, RecordFlag::OnPrimary), input))
            .Set(SegyImport,
                 {{"IndexCmpLineNumber", true}, {"IndexCmpLocationNumber", true}, {"IndexOffset", true}})
            .Then(SeismicFile, {{"FileName", set + "-copy.sgy"}}));
    SaveFlow(
        project, set + "-bin.xml",
        NewFlow()
            .Then(SeismicFile,
                  {{"FileName", input}, {"LimitPrimary", true}, {"MinPrimary", 1000}, {"MaxPrimary", 1049}})
            .Then(SeismicFile, {{"FileName", set + "-bin.sgy"}}));
    SaveFlow(project, set + "-copy.xml",
             NewFlow()
                 .Then(SeismicFile, {{"FileName", input}})
                 .Then(SeismicFile, {{"FileName", set + "-copy.sgy"}}));
    Settings byLine = SortedBy(Key::CmpLine, Key::CmpLocation, RecordFlag::OnSecondary);
    byLine.push_back({"TertiarySortKey", Key::Offset});
    SaveFlow(project, set + "-reorder.xml",
             NewFlow()
                 .Then(SeismicFile, WithFile(byLine, input))
                 .Then(SeismicFile, {{"FileName", set + "-reorder.sgy"}}));
}

/// The jobs of scripts/bench-scale on the set `set` of traces in a recorder's order, whose bins (CMP line and
/// location) come all over the file: an import that indexes it by bin and offset, records by bin, and copies
/// it in that order, and a read by those keys of one bin.
void WriteRecorderFlows(const KajProject& project, const QString& set)
{
    const QString input = set + ".sgy";
    Settings byBin = SortedBy(Key::CmpLine, Key::CmpLocation, RecordFlag::OnSecondary);
    byBin.push_back({"TertiarySortKey", Key::Offset});
    SaveFlow(project, set + "-import.xml",
             NewFlow()
                 .Then(SegyImport, WithFile(byBin, input))
                 .Set(SegyImport,
                      {{"IndexCmpLineNumber", true}, {"IndexCmpLocationNumber", true}, {"IndexOffset", true}})
                 .Then(SeismicFile, {{"FileName", set + "-import.sgy"}}));
    SaveFlow(project, set + "-bin.xml",
             NewFlow()
                 .Then(SeismicFile, {{"FileName", input},
                                     {"LimitPrimary", true},
                                     {"MinPrimary", 2},
                                     {"MaxPrimary", 2},
                                     {"LimitSecondary", true},
                                     {"MinSecondary", 500},
                                     {"MaxSecondary", 500}})
                 .Then(SeismicFile, {{"FileName", set + "-bin.sgy"}}));
}

/// The jobs of the append measurement: imports that index the tape and the datasets that it lands on by
/// field file and channel, with the 3-D keys, and the appends of the tape onto copies of those.
void WriteAppendFlows(const KajProject& project)
{
    const Settings keys{
        {"IndexCmpLineNumber", true}, {"IndexCmpLocationNumber", true}, {"IndexOffset", true}};
    for (const QString set : {"append-tape", "append-1x", "append-10x"}) {
        SaveFlow(project, set + "-import.xml",
                 NewFlow()
                     .Then(SegyImport, WithFile(SortedBy(Key::FieldFile, Key::Channel, RecordFlag::OnPrimary),
                                                set + ".sgy"))
                     .Set(SegyImport, keys)
                     .Then(SeismicFile, {{"FileName", set + "-indexed.sgy"}}));
    }
    for (const QString set : {"append-1x", "append-10x"}) {
        SaveFlow(project, set + "-append.xml",
                 NewFlow()
                     .Then(SeismicFile, {{"FileName", "append-tape-indexed.sgy"}})
                     .Then(SeismicFile, {{"FileName", set + "-grown.sgy"}, {"AppendOutput", true}}));
    }
    // The same datasets indexed where they lie by bin and offset, records by bin, so that the index holds
    // their order after its rows, and a tape whose bins meet theirs.
    Settings byBin = SortedBy(Key::CmpLine, Key::CmpLocation, RecordFlag::OnSecondary);
    byBin.push_back({"TertiarySortKey", Key::Offset});
    SaveFlow(project, "append-bintape-import.xml",
             NewFlow()
                 .Then(SegyImport, WithFile(SortedBy(Key::FieldFile, Key::Channel, RecordFlag::OnPrimary),
                                            "append-bintape.sgy"))
                 .Set(SegyImport, keys)
                 .Then(SeismicFile, {{"FileName", "append-bintape-indexed.sgy"}}));
    for (const QString set : {"append-bins-1x", "append-bins-10x"}) {
        SaveFlow(project, set + "-import.xml",
                 NewFlow().Then(SegyImport, WithFile(byBin, set + ".sgy")).Set(SegyImport, keys));
        SaveFlow(project, set + "-append.xml",
                 NewFlow()
                     .Then(SeismicFile, {{"FileName", "append-bintape-indexed.sgy"}})
                     .Then(SeismicFile, {{"FileName", set + "-grown.sgy"}, {"AppendOutput", true}}));
    }
}

/// The jobs of the growth measurement: an import that appends what scripts/bench-append puts into
/// grow-next.sgy (a shot, or a tape of shots) to a copy of each dataset of the append measurement, then of
/// the sets by bin a copy and a read of one bin, sorted by line, location and offset, of the grown dataset
/// and of the same data indexed whole by one import.
void WriteGrowthFlows(const KajProject& project)
{
    const Settings keys{
        {"IndexCmpLineNumber", true}, {"IndexCmpLocationNumber", true}, {"IndexOffset", true}};
    for (const QString set : {"append-1x", "append-10x", "append-bins-1x", "append-bins-10x"}) {
        SaveFlow(project, set + "-grow.xml",
                 NewFlow()
                     .Then(SegyImport, WithFile(SortedBy(Key::FieldFile, Key::Channel, RecordFlag::OnPrimary),
                                                "grow-next.sgy"))
                     .Set(SegyImport, keys)
                     .Then(SeismicFile, {{"FileName", set + "-grown.sgy"}, {"AppendOutput", true}}));
    }
    Settings byBin = SortedBy(Key::CmpLine, Key::CmpLocation, RecordFlag::OnSecondary);
    byBin.push_back({"TertiarySortKey", Key::Offset});
    // A bin that 71 of the shots appended one by one and as tapes reach.
    const Settings oneBinLimits = {{"LimitPrimary", true},   {"MinPrimary", 37},  {"MaxPrimary", 37},
                                   {"LimitSecondary", true}, {"MinSecondary", 1}, {"MaxSecondary", 1}};
    // The supergather of the 3 x 3 bins about line 37, location 2.
    const Settings supergatherLimits = {
        {"LimitPrimary", true},  {"MinPrimary", 37},        {"MaxPrimary", 37},
        {"PrimaryGroupSize", 3}, {"LimitSecondary", true},  {"MinSecondary", 2},
        {"MaxSecondary", 2},     {"SecondaryGroupSize", 3}, {"CreateSupergathers", true}};
    // The same bin of the surveys indexed by field file, which the read sorts by bin, and its supergather.
    for (const QString survey : {"append-1x-grown", "append-10x-grown"}) {
        for (const auto& [job, limits] :
             {std::pair{"bin", oneBinLimits}, {"supergather", supergatherLimits}}) {
            Settings read = WithFile(byBin, survey + ".sgy");
            read.insert(read.end(), limits.begin(), limits.end());
            SaveFlow(project, survey + "-" + job + ".xml",
                     NewFlow()
                         .Then(SeismicFile, read)
                         .Then(SeismicFile, {{"FileName", survey + "-" + job + ".sgy"}}));
        }
    }
    for (const QString set : {"append-bins-1x", "append-bins-10x"}) {
        SaveFlow(project, set + "-whole-import.xml",
                 NewFlow().Then(SegyImport, WithFile(byBin, set + "-whole.sgy")).Set(SegyImport, keys));
        for (const QString& survey : {set + "-grown", set + "-whole"}) {
            SaveFlow(project, survey + "-copy.xml",
                     NewFlow()
                         .Then(SeismicFile, {{"FileName", survey + ".sgy"}})
                         .Then(SeismicFile, {{"FileName", survey + "-copy.sgy"}}));
            Settings oneBin = WithFile(byBin, survey + ".sgy");
            oneBin.insert(oneBin.end(), oneBinLimits.begin(), oneBinLimits.end());
            SaveFlow(
                project, survey + "-bin.xml",
                NewFlow().Then(SeismicFile, oneBin).Then(SeismicFile, {{"FileName", survey + "-bin.sgy"}}));
        }
    }
}

void WriteFlows(const KajProject& project)
{
    SaveFlow(project, "import.xml",
             NewFlow()
                 .Then(SegyImport, {{"FileName", "shots.sgy"}})
                 .Then(SeismicFile, {{"FileName", "imported.sgy"}}));
    SaveFlow(project, "filter.xml",
             NewFlow()
                 .Then(SegyImport, {{"FileName", "shots.sgy"}})
                 .Then(AutoGainControl)
                 .Then(BwFilter)
                 .Then(SeismicFile, {{"FileName", "filtered.sgy"}}));
    SaveFlow(
        project, "stack.xml",
        NewFlow()
            .Then(SeismicFile, WithFile(SortedBy(Key::Cmp, Key::Offset, RecordFlag::OnPrimary), "shots.sgy"))
            .Then(ApplyNmo, {{"ConstantMoveoutVelocity", StackingVelocity}})
            .Then(StackCmp)
            .Then(SeismicFile, {{"FileName", "stack.sgy"}}));
    SaveFlow(project, "small.xml",
             NewFlow()
                 .Then(SegyImport, {{"FileName", "small.sgy"}})
                 .Then(SeismicFile, {{"FileName", "small-copy.sgy"}}));
    SaveFlow(project, "segd.xml",
             NewFlow()
                 .Then(SegdImport, {{"Directory", "$$PROJECT$$/Field"}, {"FileName", "shot0001.sgd"}})
                 .Then(SeismicFile, {{"FileName", "segd-imported.sgy"}}));
    for (const QString set : {"short-250k", "short-1m"}) {
        SaveFlow(project, set + ".xml",
                 NewFlow()
                     .Then(SegyImport,
                           WithFile(SortedBy(Key::Cmp, Key::None, RecordFlag::OnEachTrace), set + ".sgy"))
                     .Set(SegyImport, {{"IndexCmpNumber", true}, {"IndexOffset", true}})
                     .Then(SeismicFile, {{"FileName", set + "-copy.sgy"}}));
    }
}

/// An index of version 14 or 15 written as version 13, for a build of that version to read.
void WriteAsVersion13(const QString& index, const QString& output)
{
    const std::optional<QByteArray> bytes = IndexAsVersion13(index, ReadFileBytes(index));
    if (!bytes)
        throw std::runtime_error("not an index of version 14 or 15: " + index.toStdString());
    WriteFileBytes(output, *bytes);
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const bool scale = argc == 3 && std::strcmp(argv[2], "scale") == 0;
    const bool appends = argc == 3 && std::strcmp(argv[2], "appends") == 0;
    const bool version13 = argc == 5 && std::strcmp(argv[2], "version13") == 0;
    if (argc != 2 && !scale && !appends && !version13) {
        std::fputs("Usage: bench_data ROOT [scale | appends | version13 INDEX OUTPUT]\n", stderr);
        return EXIT_FAILURE;
    }
    if (version13) {
        try {
            WriteAsVersion13(QFile::decodeName(argv[3]), QFile::decodeName(argv[4]));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench_data: %s\n", error.what());
            return EXIT_FAILURE;
        }
        return EXIT_SUCCESS;
    }
    try {
        const QString root = QDir(QFile::decodeName(argv[1])).absolutePath();
        const std::unique_ptr<KajProject> project = MakeProject(root);
        const QString seismic = project->GetSeismicDirectory() + '/';
        if (scale) {
            for (const auto& [set, traces] :
                 {std::pair{"scale-250k", 250'000}, std::pair{"scale-2m", 2'000'000}}) {
                WriteMarginTraces(seismic + set + ".sgy", traces);
                WriteScaleFlows(*project, set);
            }
            // The same traces, as a recorder's order leaves their bins.
            for (const auto& [set, traces] :
                 {std::pair{"recorder-250k", 250'000}, std::pair{"recorder-2m", 2'000'000}}) {
                WriteMarginTraces(seismic + set + ".sgy", traces);
                WriteRecorderFlows(*project, set);
            }
            std::printf("%s\n", qPrintable(seismic));
            return EXIT_SUCCESS;
        }
        // A tape of 100,000 traces, and datasets of one and of ten times as many before it.
        WriteShots(seismic + "append-1x.sgy", 1, 200, 500);
        WriteShots(seismic + "append-10x.sgy", 1, 2000, 500);
        WriteShots(seismic + "append-tape.sgy", 3001, 200, 500);
        WriteShots(seismic + "append-bins-1x.sgy", 1, 200, 500, true);
        WriteShots(seismic + "append-bins-10x.sgy", 1, 2000, 500, true);
        WriteShots(seismic + "append-bintape.sgy", 51, 200, 500);
        // The shots that the growth measurement appends one by one and as tapes.
        WriteShots(seismic + "grow-shots.sgy", 5001, 900, 500);
        WriteAppendFlows(*project);
        WriteGrowthFlows(*project);
        if (appends) {
            std::printf("%s\n", qPrintable(seismic));
            return EXIT_SUCCESS;
        }
        WriteLine(seismic + "shots.sgy", {.Shots = 256, .Channels = 480, .Samples = 2000});
        WriteFieldFiles(seismic + "Field", {.Shots = 256, .Channels = 480, .Samples = 2000});
        WriteLine(seismic + "small.sgy", {.Shots = 1, .Channels = 120, .Samples = 2000});
        WriteShortTraces(seismic + "short-250k.sgy", 250'000);
        WriteShortTraces(seismic + "short-1m.sgy", 1'000'000);
        WriteMarginTraces(seismic + "margin-500k.sgy", 500'000);
        WriteMarginTraces(seismic + "margin-2m.sgy", 2'000'000);
        // The survey of 20 million traces, 5.2 GB, only where it is asked for.
        if (qEnvironmentVariableIntValue("BENCH_MARGIN_20M") == 1)
            WriteMarginTraces(seismic + "margin-20m.sgy", 20'000'000);
        WriteFlows(*project);
        for (const QString set : {"margin-500k", "margin-2m", "margin-20m"})
            WriteMarginFlows(*project, set);
        std::printf("%s\n", qPrintable(seismic));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_data: %s\n", error.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
