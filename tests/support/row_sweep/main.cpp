// row_sweep [--jobs N] [--seconds S] [--only CODE,...] [--known FILE] [--write-findings FILE] [--keep]
//           [--write-only] RUN_FLOW ROOT WORK
//
// Runs every numeric row of every step of the catalogue at 0, -1, a huge value and the limits of its range,
// and every pair of rows that bound one another crossed, each in a job of its own: `run_flow` in a
// process of its own, in a copy of the example projects of ROOT (as scripts/example lays them out) made in
// WORK of hard links, so that nothing that a job writes reaches ROOT or another job. A step is fed by the
// first example flow that holds it, else by a flow of its own that reads one of the examples' datasets
// and writes what the step gives (or shows it the records, for a display), with the cards that it needs,
// whichever completes at the step's defaults. Each run must end within
// the bound, stay within the memory of one record and the program beside it, end by its exit and not by a
// signal, print no "Error" where it completes, and, where it fails, name a row that it was given. What
// fails is a finding, unless the list of known findings (FILE) names it; the program exits 1 on any
// finding that the list does not name, and says which of the list's findings no longer fail. With
// --write-only it runs nothing, and writes into WORK the flows and files that the runs would take.
#include "base/RecordBudget.h"
#include "engine/ParameterTable.h"
#include "engine/SbProcessingStep.h"
#include "steps/catalogue/Catalogue.h"
#include "support/cards/CardFiles.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "support/sweep/SweepRuns.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/segy/SegyData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

/// Rows of a step as a flow gives them: each row's name and its text.
using Rows = std::vector<std::pair<QString, QString>>;

/// Linked to a step by its file's name: a dataset of the project (code 1317) or a card (its code).
using FileLinks = std::vector<std::pair<int, QString>>;

using sweep::ErrorLine;
using sweep::LastLines;
using sweep::Outcome;
using sweep::ProjectFile;

// Steps that no example flow holds and that no dataset of the examples can feed, and why.
const std::map<int, QString> Unfed{
    {1312, "it waits for the shot files that a recorder writes into a folder, until it is stopped"},
    {1323, "it takes the shots that an acquisition server announces"},
    {1326, "it reads a tape drive"},
    {1603, "it computes nothing: a job with it is refused"},
};

// What a step needs beside its defaults to run on the examples' data, given in every run but where the
// run gives the row itself.
const std::map<int, Rows> Feeds{
    // The sweep's zone file is in the card family's own format; the step reads another by default.
    {216, {{"FormatType", "0"}}},
    // The receivers of the Road's SPS file, for the receiver spread of the shots that StepInputs shows it.
    {417, {{"UseSPS", "true"}, {"File1", "line.r"}}},
    // The last time of the traces that the Road's frequency slices were made from, which it takes no default
    // for.
    {422, {{"MaxTime", "1996"}}},
    // The shots are correlated already: a pilot of 1 s from each record's first trace.
    {520, {{"PilotLength", "1000"}}},
    // The header key that holds the Road's first-break picks.
    {720, {{"FirstArrivalsHeaderValue", "40"}}},
    // The bins of the Road's CMP binning along its line, where the survey's description gives a line from
    // 0, 0 that puts every conversion point in one bin.
    {1006,
     {{"ItsSurveyDimension", "2"},
      {"X1", "499993.75"},
      {"Y1", "6000000"},
      {"X2", "530000"},
      {"Y2", "6000000"},
      {"InlineDimension", "12.5"},
      {"FirstCrossline", "0"}}},
    // The trace analysis report writes a report of its own.
    {1214, {{"FileName", "sweep.txt"}}},
    // The SEG-2 shot of its source, the frequency slices of the Road.
    {1314, {{"Directory", "$$PROJECT$$/Seg2"}, {"FileName", "shot-1.dat"}}},
    {1307, {{"FileName", "frequency-slices.sgy"}}},
    // The largest offset of the examples' lines and the residual shift there, and the offset bin of their
    // CMPs, which these take no default for.
    {2017, {{"MaxOffset", "3000"}, {"MaxShift", "20"}}},
    {2310, {{"OffsetBin", "100"}}},
    {1213, {{"FileName", "sweep.txt"}}},
    // The sampling that its flag brings in, which has no default.
    {2020, {{"SpecifiedSampling", "4"}}},
    // A report and one window, each a row of a table that has no rows at the defaults.
    {521,
     {{"FileName", "sweep.txt"},
      {"SignalWindowStart1", "100"},
      {"SignalWindowEnd1", "1000"},
      {"SignalOffsetStart1", "0"},
      {"SignalOffsetEnd1", "5000"},
      {"NoiseWindowStart1", "1000"},
      {"NoiseWindowEnd1", "1500"},
      {"NoiseOffsetStart1", "0"},
      {"NoiseOffsetEnd1", "5000"},
      {"SNRatioMinimum1", "0"},
      {"OutputHeader1", "40"}}},
    {525,
     {{"FileName", "sweep.txt"},
      {"SignalWindowStart1", "100"},
      {"SignalWindowEnd1", "1000"},
      {"SignalOffsetStart1", "0"},
      {"SignalOffsetEnd1", "5000"},
      {"MinDomFrequency1", "0"},
      {"MaxDomFrequency1", "125"},
      {"OutputHeader1", "40"}}},
    {526,
     {{"FileName", "sweep.txt"},
      {"SignalWindowStart1", "100"},
      {"SignalWindowEnd1", "1000"},
      {"SignalOffsetStart1", "0"},
      {"SignalOffsetEnd1", "5000"},
      {"MinFrequency1", "0"},
      {"MaxFrequency1", "125"},
      {"MinOutputHeader1", "40"},
      {"MaxOutputHeader1", "41"}}},
    // Its default pilot is record 1 of a linked dataset, which a flow must switch on.
    {1330, {{"PilotLength", "1000"}, {"UseAuxiliaryPilot", "true"}}},
    // The last depth of the marine line's traveltime tables, and the last time of the pre-stack line whose
    // slices it migrates, which it takes no default for.
    {914, {{"LastDepth", "495"}}},
    {916, {{"MaxTime", "996"}}},
    {2013, {{"NumberOfWindows", "1"}, {"OffsetStart1", "0"}, {"OffsetStop1", "5000"}, {"Velocity1", "2000"}}},
};

// The first four records of a dataset: four of the Example's shots, or of the Road's after their geometry,
// so that a value that makes a step slow makes a run slow only four times.
const Rows FourShots{{"LimitPrimary", "true"}, {"MinPrimary", "1"}, {"MaxPrimary", "4"}};

/// What a step takes linked beside its input, as an example flow links it: a card of the project (by the code
/// of its card step) or one of its datasets (code 1317), each to the port of that name.
struct Link
{
    QString Port;
    int Code = 1317;
    QString File;
    Rows Sort{}; ///< The rows that read a dataset, as a Seismic File's in the flow.
};

// The cards and datasets of the examples that a step's ports take, in the order of its ports.
const std::map<int, std::vector<Link>> Links{
    // The shots whose offsets the tau-p gathers are brought back to.
    {647, {{"Seismic File", 1317, "shots-processed.sgy", FourShots}}},
    // Each compares, or correlates, the shots with themselves.
    {505, {{"Seismic File", 1317, "shots-processed.sgy", FourShots}}},
    {632, {{"Seismic File", 1317, "shots-processed.sgy"}}},
    {1217, {{"Seismic Pilot File", 1317, "shots-processed.sgy"}}},
    {1330, {{"Seismic Pilot File", 1317, "shots-processed.sgy"}}},
    {912, {{"Velocity Function", 319, "velocity.txt"}}},
    {1213, {{"Early Mute Function", 203, "mute.txt"}}},
    {2020, {{"Velocity Function", 319, "velocity.txt"}}},
    // The card that it writes.
    {2009, {{"Velocity Function", 319, "swept.txt"}}},
    {2311, {{"Residual spectra", 1317, "term-spectra.sgy"}}},
    // The velocity field of the sweep's marine line.
    {638, {{"Velocity-field File", 1317, "sweep-marine-field.sgy"}}},
    // The traveltime tables of the marine line's receivers; for the depth migration, those of its sources,
    // and those of its receivers served by CMP.
    {911, {{"Traveltime Table", 1317, "sweep-marine-receivers.sgy"}}},
    {914,
     {{"Source travel time table",
       1317,
       "sweep-marine-sources.sgy",
       {{"PrimarySortKey", "6"},
        {"SecondarySortKey", "7"},
        {"TertiarySortKey", "10"},
        {"RecordKey", "1"},
        {"OverrideSort", "true"}}},
      {"Receiver travel time table",
       1317,
       "sweep-marine-receivers.sgy",
       {{"PrimarySortKey", "4"},
        {"SecondarySortKey", "5"},
        {"TertiarySortKey", "9"},
        {"RecordKey", "1"},
        {"OverrideSort", "true"}}}}},
};

/// A dataset of the examples that a flow of a step's own reads, with the rows that read it, and the step that
/// makes the step's input from it, where one does; the cards linked to the step, of the project or laid by
/// the run with the files.
struct OwnInput
{
    QString Project, File;
    Rows Sort{};
    int Before = 0;
    FileLinks Links{};
    std::vector<ProjectFile> Files{};
};

/// A dataset that a step of the catalogue makes, once before the runs, for a port or an input that takes
/// what no example makes: its file, and the step's own flow from the project's dataset, read with the rows
/// `Sort`; or, for a step that makes its own data, the step alone with the datasets linked to it. The step
/// is given its feed and `StepRows`, and the files are laid into the project's copy.
struct Made
{
    QString File, Project;
    int Code;
    QString Input;
    Rows Sort;
    Rows StepRows{};
    FileLinks Links{};
    std::vector<ProjectFile> Files{};
};

/// A flow of its own for a step that no example flow holds and that reads no dataset of the examples
/// through its input: a step that makes its own data or reads its own files, or a card, which a step that
/// reads it carries. The files that they read are laid into the run's copy of the project.
struct Source
{
    QString Project;
    /// The dataset before the step (or the step that reads the card) and its rows; none for a step that
    /// makes its own data.
    QString Input;
    Rows InputRows;
    /// Else the example flow of the project to which the links are added.
    QString Flow;
    /// For a card, the step that reads it, with the rows that make it read it.
    int Reader = 0;
    Rows ReaderRows;
    /// Linked to the step, or to the step that reads the card, in this order.
    FileLinks Links{};
    std::vector<ProjectFile> Files{};
};

// The files of the sources, as the family's tests write them, on the examples' CMPs, field files, offsets
// and times.
QByteArray CmpFunction(const QByteArray& header, std::initializer_list<std::initializer_list<double>> picks)
{
    return CardHead(header, "CMP") + NumberLines({{1}, {1, 60, static_cast<double>(picks.size())}}) +
           NumberLines(picks);
}
QByteArray TailMutes() { return CmpFunction("5 KAJ 3.0 Tail Mute File", {{25, 1200}, {1200, 1500}}); }
QByteArray SurgicalMutes()
{
    return CmpFunction("6 KAJ 3.0 Surgical Mute File", {{100, 400}, {600, 800}, {1100, 400}});
}
QByteArray FkMutes() { return CmpFunction("9 KAJ 3.0 FK Mute File", {{0, 0}, {60, 0.02}, {60, 0.04}}); }
QByteArray LinearVelocities()
{
    return CmpFunction("13 KAJ 3.0 Linear Velocity File",
                       {{0, 0, 2000}, {600, 400, 2500}, {1200, 800, 3000}});
}
QByteArray Gains()
{
    return "20 KAJ 3.0 Gains File\n" + NumberLines({{1}, {1, 60, 3}, {0, -6.5}, {900, 20}, {1600, 26}});
}
QByteArray CmpStatics()
{
    return "2 KAJ 3.0 CMP Statics File\n" +
           NumberLines({{1}, {1, 3}, {3, -12.25, 500, 20}, {80, 4, 525, 20}, {168, 9, 550, 20}});
}
QByteArray FieldFileStatics()
{
    return "10 KAJ 3.0 Field File Statics File\n" + NumberLines({{1}, {1, 2}, {1, -12.25}, {4, 4}});
}
QByteArray TraceStatics()
{
    return "18 KAJ 3.0 Trace Statics File\n" + NumberLines({{3}, {1, -12.346}, {100, 0.5}, {192, 3}});
}
QByteArray HorizonPicks()
{
    return "8 KAJ 3.0 Horizon Picks File\n1\n1         1         Top\n          1         60                  "
           "500.00\n";
}
QByteArray LinePoints()
{
    return "22 KAJ 3.0 Line Definition File\n" +
           NumberLines({{3}, {0, 0, 1, 0}, {1400, 0, 2, 1}, {2800, 0, 3, 2}});
}
QByteArray Windows()
{
    return CardHead("24 KAJ 3.0 Window Definition File") + "1\nRectangle     4     1         1\n" +
           NumberLines({{100, 120}, {600, 1400}, {1100, 1400}, {700, 120}});
}
QByteArray ExclusionZones()
{
    return "32 KAJ 3.0 Exclusion Zone File\n" + NumberLines({{2},
                                                             {1, 3, 1, 0, 20},
                                                             {1000, 2000},
                                                             {1400, 2300},
                                                             {1900, 2100},
                                                             {2, 1, 0, 0, 100},
                                                             {1500, 2800}});
}
QByteArray Seg2Shot()
{
    Seg2File file;
    for (int channel = 1; channel <= 12; ++channel) {
        Seg2Trace trace{.Format = 4, .Samples = std::vector<double>(250, 0.0)};
        for (std::size_t sample = 0; sample < trace.Samples.size(); ++sample)
            trace.Samples[sample] = std::sin(0.3 * static_cast<double>(sample + channel));
        trace.Strings = QStringList{QString("CHANNEL_NUMBER %1").arg(channel), "SAMPLE_INTERVAL 0.002",
                                    QString("RECEIVER_LOCATION %1").arg(10 * channel), "SOURCE_LOCATION 5"};
        file.Traces.push_back(trace);
    }
    return file.Bytes();
}

/// A console that keeps nothing, for the files that the sweep writes through the system's own writers.
class QuietConsole : public VokConsole
{
public:
    void Message(const QString&, const QColor&) override {}
    void Error(const QString& text, bool) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void Warning(const QString&, bool) override {}
    void Debug(const QString&) override {}
    void LowLevel(const QString&) override {}
    void InitProgress(const QString&, int, bool) override {}
    bool UpdateProgress(int) override { return true; }
    void ClearProgress() override {}
};

/// A dataset of these records, its index beside it, written as a project's dataset is.
void WriteDataset(const QString& path, DatasetDescription description, std::vector<SeismicRecord>& records)
{
    QuietConsole console;
    description.Records = static_cast<int>(records.size());
    description.TracesPerRecord = records.empty() ? 0 : records[0].TraceCount();
    description.TotalTraces = description.Records * description.TracesPerRecord;
    for (const TraceHeaderKey key : description.SortKeys.Keys())
        description.HeaderKeys.AddKey(key);
    bool first = true;
    for (int number = 1; SeismicRecord & record : records) {
        record.RecordNumber = number++;
        for (const SeismicTrace& trace : record)
            for (int code = 1; code < TraceHeaderKeyCount; ++code) {
                const auto key = static_cast<TraceHeaderKey>(code);
                const HeaderRange value{trace.Header.Field(key), trace.Header.Field(key)};
                if (first)
                    description.Ranges[key] = value;
                description.Ranges[key].Include(value);
                first = false;
            }
    }
    SegyFormat format;
    format.SetDefaults(true);
    SegyData file(&console, path, OpenMode::Write, format, description);
    for (SeismicRecord& record : records)
        file.WriteRecord(record);
    file.Close();
    file.RebuildIndex(file.HeaderKeys);
}

/// The files that the sweep wrote into `folder`, each to be laid into a project: the cards (text) among
/// its auxiliary files, the datasets and their indexes among its seismic ones.
std::vector<ProjectFile> LaidFiles(const QString& folder)
{
    std::vector<ProjectFile> files;
    for (const QFileInfo& made : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(made.filePath());
        file.open(QIODevice::ReadOnly);
        files.push_back(
            {(made.suffix() == "txt" ? "Auxiliary/" : "Seismic/") + made.fileName(), file.readAll()});
    }
    return files;
}

// A marine line for the Wave Equation Demultiple, the datuming and the depth migration: six shots 25 m
// apart along northing, each of 48 receivers 12.5 m apart behind it from 25 m on, over 250 m of water at
// 1500 m/s, with the sea-bottom reflection, its first multiple and a deeper primary, indexed by their
// stations and places as the ray tracing reads them; the velocity field of the line, 160 traces 12.5 m
// apart from northing 0 (CMP location 1) and 100 depths of 5 m; and the sea-bottom picks of every trace.
std::vector<ProjectFile> MarineLine()
{
    const QTemporaryDir folder;
    const auto ricker = [](double time) {
        const double a = std::pow(std::numbers::pi * 25 * time, 2);
        return (1 - 2 * a) * std::exp(-a);
    };
    const auto offsetOf = [](int channel) { return 25 + 12.5 * channel; };
    const auto seaBottom = [](double offset) { return std::hypot(offset, 500.0) / 1500; };
    std::vector<SeismicRecord> shots;
    for (int shot = 0; shot < 6; ++shot) {
        SeismicRecord& record = shots.emplace_back(48, 300, 4.0F);
        for (int channel = 0; channel < 48; ++channel) {
            TraceHeaderValues& header = record[channel].Header;
            const double offset = offsetOf(channel);
            header.TraceType = LiveTraceType;
            header.FieldFile = shot + 1;
            header.Channel = channel + 1;
            header.TraceNumber = shot * 48 + channel + 1;
            header.SourceLine = header.ReceiverLine = 1;
            header.SourceLocation = static_cast<float>(shot + 1);
            header.SourceNorthing = 1000 + 25.0 * shot;
            header.ReceiverNorthing = header.SourceNorthing - offset;
            header.ReceiverLocation = static_cast<float>(header.ReceiverNorthing / 12.5);
            header.CmpLine = 1;
            header.CmpNorthing = (header.SourceNorthing + header.ReceiverNorthing) / 2;
            header.Cmp = header.CmpLocation = static_cast<float>(header.CmpNorthing / 6.25 + 1);
            header.Offset = static_cast<float>(offset);
            header.SampleInterval = 4;
            std::vector<float> samples(300);
            for (int m = 0; m < 300; ++m) {
                const double time = 0.004 * m;
                samples[m] =
                    static_cast<float>(0.5 * ricker(time - seaBottom(offset)) -
                                       0.25 * ricker(time - std::hypot(offset, 1000.0) / 1500) +
                                       0.4 * ricker(time - std::sqrt(0.25 + offset * offset / 2.56e6)));
            }
            record[channel].SetSamples(samples);
        }
    }
    using enum TraceHeaderKey;
    DatasetDescription line{.Kind = DatasetKind::Seismic,
                            .Dimension = 2,
                            .GeometryAssigned = true,
                            .SamplesPerTrace = 300,
                            .SampleInterval = 4,
                            .SortKeys = {SourceLine, SourceLocation, Offset, None, RecordFlag::OnSecondary},
                            .GroupInterval = 12.5F,
                            .CmpInterval = 6.25F};
    for (const TraceHeaderKey key : {ReceiverLine, ReceiverLocation, SourceEasting, SourceNorthing,
                                     ReceiverEasting, ReceiverNorthing, CmpLine, CmpLocation})
        line.HeaderKeys.AddKey(key);
    WriteDataset(folder.filePath("sweep-marine.sgy"), line, shots);

    // A trace at every CMP of the line, numbered and placed as the line's are, as the tables traced in it
    // are matched to the data by place.
    std::vector<SeismicRecord> field(1, SeismicRecord(320, 100, 5.0F));
    for (int trace = 0; trace < 320; ++trace) {
        TraceHeaderValues& header = field[0][trace].Header;
        header.TraceType = LiveTraceType;
        header.CmpLine = 1;
        header.Cmp = header.CmpLocation = static_cast<float>(trace + 1);
        header.CmpNorthing = 6.25 * trace;
        header.SampleInterval = 5;
        std::vector<float> velocities(100);
        for (int depth = 0; depth < 100; ++depth)
            velocities[depth] = depth * 5 < 250 ? 1500.0F : 1800.0F;
        field[0][trace].SetSamples(velocities);
    }
    WriteDataset(folder.filePath("sweep-marine-field.sgy"),
                 {.Kind = DatasetKind::VelocityField,
                  .Dimension = 2,
                  .SamplesPerTrace = 100,
                  .SampleInterval = 5,
                  .SortKeys = {CmpLine, CmpLocation, Offset, None, RecordFlag::OnPrimary},
                  .CmpInterval = 6.25F},
                 field);

    QuietConsole console;
    FirstBreakTimes card(&console, folder.filePath("sweep-seabottom.txt"));
    card.ChangeSortKeys({SourceLine, SourceLocation, Offset, None, RecordFlag::OnSecondary});
    std::vector<SeismicPick> picks;
    for (const SeismicRecord& record : shots)
        for (const SeismicTrace& trace : record)
            picks.emplace_back(trace, card.SortKeys(), card.CardType()).Time =
                1000 * seaBottom(trace.Header.Offset);
    card.AddPicks(picks);
    card.Write();

    return LaidFiles(folder.path());
}

// A pre-stack line for the pre-stack phase-shift migration, along the Road's survey: 40 CMP gathers
// 12.5 m apart, the Road's CMP spacing, each of every offset from 0 to 750 m every 50 m, with flat
// reflectors at 400 and 800 ms in 2000 m/s, by CMP and offset.
std::vector<ProjectFile> PreStackLine()
{
    const QTemporaryDir folder;
    const auto ricker = [](double time) {
        const double a = std::pow(std::numbers::pi * 25 * time, 2);
        return (1 - 2 * a) * std::exp(-a);
    };
    std::vector<SeismicRecord> gathers;
    for (int cmp = 1; cmp <= 40; ++cmp) {
        SeismicRecord& record = gathers.emplace_back(16, 250, 4.0F);
        for (int trace = 0; trace < 16; ++trace) {
            TraceHeaderValues& header = record[trace].Header;
            const double offset = 50.0 * trace, midpoint = 500000 + 12.5 * (cmp - 1);
            header.TraceType = LiveTraceType;
            header.TraceNumber = (cmp - 1) * 16 + trace + 1;
            header.CmpLine = header.SourceLine = header.ReceiverLine = 1;
            header.Cmp = header.CmpLocation = static_cast<float>(cmp);
            header.CmpEasting = midpoint;
            header.SourceEasting = midpoint - offset / 2;
            header.ReceiverEasting = midpoint + offset / 2;
            header.CmpNorthing = header.SourceNorthing = header.ReceiverNorthing = 6000000;
            header.Offset = static_cast<float>(offset);
            header.SampleInterval = 4;
            std::vector<float> samples(250);
            for (int m = 0; m < 250; ++m) {
                const double time = 0.004 * m, slowness = offset / 2000;
                samples[m] = static_cast<float>(ricker(time - std::hypot(0.4, slowness)) +
                                                0.5 * ricker(time - std::hypot(0.8, slowness)));
            }
            record[trace].SetSamples(samples);
        }
    }
    using enum TraceHeaderKey;
    WriteDataset(folder.filePath("sweep-prestack.sgy"),
                 {.Kind = DatasetKind::Seismic,
                  .Dimension = 2,
                  .GeometryAssigned = true,
                  .SamplesPerTrace = 250,
                  .SampleInterval = 4,
                  .SortKeys = {Cmp, Offset, None, None, RecordFlag::OnPrimary},
                  .CmpInterval = 12.5F,
                  .CmpNumberIncrement = 1},
                 gathers);
    return LaidFiles(folder.path());
}

// The cards are read by the steps that the examples use them with, on four of the Example's shots.
Source CardSource(int code, int reader, Rows rows, const char* file, const QByteArray& text)
{
    return {.Project = "Example",
            .Input = "shots-processed.sgy",
            .InputRows = FourShots,
            .Reader = reader,
            .ReaderRows = std::move(rows),
            .Links = {{code, file}},
            .Files = {{QString("Auxiliary/") + file, text}}};
}

// The CMP gathers of the Example's shots, with its velocity card.
const Source CmpGathers{.Project = "Example",
                        .Input = "shots-processed.sgy",
                        .InputRows = {{"PrimarySortKey", "4"},
                                      {"SecondarySortKey", "5"},
                                      {"TertiarySortKey", "10"},
                                      {"RecordKey", "1"},
                                      {"OverrideSort", "true"}},
                        .Links = {{319, "velocity.txt"}}};

const std::map<int, Source> Sources{
    // The steps that need a card that no example makes, with the card that the sweep lays for the card
    // itself.
    {603, CardSource(218, 603, {{"UseFKMute", "true"}}, "fk-mute.txt", FkMutes())},
    {1010, CardSource(208, 1010, {}, "line.txt", LinePoints())},
    {1102, CardSource(313, 1102, {{"UseMuteFile", "true"}}, "surgical.txt", SurgicalMutes())},
    {201, CardSource(201, 1802, {{"UseCmpStatic", "true"}}, "cmp-statics.txt", CmpStatics())},
    {206, CardSource(206, 104, {{"UseGainFunction", "true"}}, "gains.txt", Gains())},
    {207, CardSource(207, 623, {{"UseFileHorizons", "true"}}, "horizons.txt", HorizonPicks())},
    {208, CardSource(208, 1010, {}, "line.txt", LinePoints())},
    {216, CardSource(216, 521,
                     {{"UseExclusionZones", "true"},
                      {"FileName", "sweep.txt"},
                      {"SignalWindowStart1", "100"},
                      {"SignalWindowEnd1", "600"},
                      {"SignalOffsetStart1", "0"},
                      {"SignalOffsetEnd1", "1200"},
                      {"NoiseWindowStart1", "1000"},
                      {"NoiseWindowEnd1", "1500"},
                      {"NoiseOffsetStart1", "0"},
                      {"NoiseOffsetEnd1", "1200"},
                      {"SNRatioMinimum1", "1"},
                      {"OutputHeader1", "40"}},
                     "zones.txt", ExclusionZones())},
    {218, CardSource(218, 603, {{"UseFKMute", "true"}}, "fk-mute.txt", FkMutes())},
    {221,
     CardSource(221, 1802, {{"UseFieldFileStatic", "true"}}, "field-file-statics.txt", FieldFileStatics())},
    {224, CardSource(224, 2001, {{"UsingLinearVelocityCard", "true"}}, "linear.txt", LinearVelocities())},
    {313, CardSource(313, 1102, {{"UseMuteFile", "true"}}, "surgical.txt", SurgicalMutes())},
    {314, CardSource(314, 1103, {{"UseMuteFile", "true"}}, "tail.txt", TailMutes())},
    {318, CardSource(318, 1802, {{"UseTraceStatic", "true"}}, "trace-statics.txt", TraceStatics())},
    {322, CardSource(322, 522, {{"ImportWindow", "true"}}, "windows.txt", Windows())},
    // The flex bins of the cube's binning.
    {222,
     {.Project = "Cube",
      .Flow = "2-geometry.xml",
      .Reader = 702,
      .ReaderRows = {{"FlexTraces", "true"}, {"FlexFile", "true"}},
      .Links = {{222, "flex.txt"}}}},
    // What makes its own traces: alone, with an output.
    {1305, {.Project = "Example"}},
    {1104, {.Project = "Example"}},
    {1307, {.Project = "Road"}},
    {1314, {.Project = "Example", .Files = {{"Seismic/Seg2/shot-1.dat", Seg2Shot()}}}},
    {1008, CmpGathers},
    {2008, CmpGathers},
    {2016, CmpGathers},
    // The rays through the marine line's velocity field, from the positions of its receivers: the tables
    // are of a 2-D line, whose positions lie at one spacing along it.
    {910,
     {.Project = "Example",
      .Links = {{1317, "sweep-marine-field.sgy"}, {1317, "sweep-marine.sgy"}},
      .Files = MarineLine()}},
};

struct Template
{
    QString Project, Flow, Text;
    bool Example = false;
    std::vector<ProjectFile> Files{}; ///< Laid into the run's copy of the project before the job.
};

/// One job: the step's rows given these values in its template.
struct Run
{
    int Code = 0;
    QString Title;
    const Template* Flow = nullptr;
    Rows Values;
    QString What() const
    {
        QStringList parts;
        for (const auto& [name, value] : Values)
            parts << name + " " + value;
        return parts.isEmpty() ? QString("its defaults") : parts.join(", ");
    }
};

QString TypeName(ParameterType type)
{
    switch (type) {
    case ParameterType::Integer: return "Integer";
    case ParameterType::Float: return "Float";
    case ParameterType::Double: return "Double";
    case ParameterType::Boolean: return "Boolean";
    case ParameterType::String: break;
    }
    return "String";
}

QString Text(double value, ParameterType type)
{
    if (type == ParameterType::Integer)
        return QString::number(static_cast<qint64>(std::clamp(value, -2147483648.0, 2147483647.0)));
    return QString::number(value, 'g', 9);
}

/// The type that a flow gives a value of a row that the step's table does not name as it stands (a numbered
/// row, a row of the step that reads a card).
ParameterType TypeOf(const QString& value)
{
    static const QRegularExpression integer("^-?\\d+$"), real("^-?[\\d.]+(e[-+]?\\d+)?$");
    return value == "true" || value == "false" ? ParameterType::Boolean
           : integer.match(value).hasMatch()   ? ParameterType::Integer
           : real.match(value).hasMatch()      ? ParameterType::Float
                                               : ParameterType::String;
}

/// A row as a flow gives it, in a parameter of this kind: StepParameter, FormatParameter or DisplayParameter.
QString ParameterLine(const QString& kind, const QString& name, ParameterType type, const QString& value)
{
    return QString("    <%1 Name=\"%2\" Type=\"%3\" Value=\"%4\"/>\n")
        .arg(kind, name, TypeName(type), value.toHtmlEscaped());
}

QString TitleOf(int code) { return BuiltInSteps().Make(code)->GetInfo().Title; }

/// An element of a flow as the sweep writes it: a step, of the flow's chain or linked to a step (a dataset as
/// a partner or a pilot); a card linked to a step; or a display of what a step gives.
struct Element
{
    enum Kind { Step, Card, Display };
    Kind Is = Step;
    QString Name;
    int Code = 0, Unique = 0, X = 100, Y = 50;
    bool Dataset = false; ///< A step drawn as a dataset.
    bool Linked = false;  ///< A step linked to another, outside the chain.
    int Index = 0;        ///< A step's place in the flow.
    QString From, To;     ///< The places that a step links from and to; a display's step, a card's.
    QString Branch;       ///< Where a step's output also goes, down a branch of the flow.
    QString File;         ///< A step's or a card's file.
    Rows Parameters{};    ///< A step's rows beside its file, typed as their texts read.
};

QString Xml(const Element& element)
{
    const QString head = QString(R"(Name="%1" ID="%2" UniqueID="%3")")
                             .arg(element.Name.toHtmlEscaped())
                             .arg(element.Code)
                             .arg(element.Unique);
    const QString place = QString(R"(X_Coordinate="%1" Y_Coordinate="%2")").arg(element.X).arg(element.Y);
    switch (element.Is) {
    case Element::Card:
        return QString("  <Auxiliary %1>\n    <AuxiliaryNode %2/>\n    <AuxiliaryLink ToIndex=\"%3\"/>\n"
                       "%4  </Auxiliary>\n")
            .arg(head, place, element.To,
                 ParameterLine("FormatParameter", "FileName", ParameterType::String, element.File));
    case Element::Display:
        return QString("  <DisplayType %1>\n    <DisplayNode %2/>\n    <DisplayLink FromIndex=\"%3\"/>\n"
                       "  </DisplayType>\n")
            .arg(head, place, element.From);
    case Element::Step: break;
    }
    QString rows;
    if (!element.File.isEmpty())
        rows += ParameterLine("StepParameter", "FileName", ParameterType::String, element.File);
    for (const auto& [name, value] : element.Parameters)
        rows += ParameterLine("StepParameter", name, TypeOf(value), value);
    const QString branch = element.Branch.isEmpty()
                               ? QString()
                               : QString("    <ProcessLink ToIndex=\"%1\"/>\n").arg(element.Branch);
    return QString("  <ProcessingStep %1%2>\n    <ProcessNode %3 ProcessState=\"%4\" ProcessIndex=\"%5\"/>\n"
                   "    <ProcessLink FromIndex=\"%6\" ToIndex=\"%7\"/>\n%8%9  </ProcessingStep>\n")
        .arg(head, element.Dataset ? QString(R"( IconType="1")") : QString(), place,
             element.Linked ? QString("Auxiliary") : QString("Primary"), QString::number(element.Index),
             element.From, element.To, branch, rows);
}

/// A flow of these elements.
QString Flow(const QString& elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StepBoard Version=\"4.0.1010\">\n" + elements +
           "</StepBoard>\n";
}

// Flows of the sweep's own, each with its project, for the steps that the examples' data feed only through
// a file that a segment before them makes. Bin Fold Limit: four of the Cube's shots binned on the survey's
// grid into a flex locations file, then read a bin to a record. The binning writes a copy too, whose branch
// ends the first segment, so that the binned dataset's link begins the second.
QString BinFoldLimitFlow()
{
    // A Seismic File at (x, y) in the drawing, as the flow's `index`-th step, from `from` to `to`.
    const auto seismicFile = [](int unique, int x, int y, int index, const char* from, const char* to,
                                const char* file, bool dataset = true, Rows rows = {}) {
        return Xml({.Name = "Seismic File",
                    .Code = 1317,
                    .Unique = unique,
                    .X = x,
                    .Y = y,
                    .Dataset = dataset,
                    .Index = index,
                    .From = from,
                    .To = to,
                    .File = file,
                    .Parameters = std::move(rows)});
    };
    const auto flexLocations = [](int unique, int y, const char* to) {
        return Xml({.Is = Element::Card,
                    .Name = "Flex Locations",
                    .Code = 222,
                    .Unique = unique,
                    .X = 250,
                    .Y = y,
                    .To = to,
                    .File = "sweep.flex"});
    };
    const Rows binning{{"ItsSurveyDimension", "3"},
                       {"X1", "600143.75"},
                       {"Y1", "4999950.0"},
                       {"X2", "601043.75"},
                       {"Y2", "4999950.0"},
                       {"X3", "600143.75"},
                       {"Y3", "5000325.0"},
                       {"InlineDimension", "12.5"},
                       {"CrosslineDimension", "25.0"},
                       {"FirstInline", "1"},
                       {"FirstCrossline", "1"},
                       {"CoordinateDefinition", "1"},
                       {"OutputAsciiBinningFile", "false"},
                       {"FlexFile", "true"},
                       {"InlineFlexPcent", "50.0"},
                       {"CrosslineFlexPcent", "50.0"}};
    const Rows byBin{{"PrimarySortKey", "4"},
                     {"SecondarySortKey", "5"},
                     {"TertiarySortKey", "10"},
                     {"RecordKey", "1"},
                     {"OverrideSort", "true"}};
    return Flow(seismicFile(1, 100, 50, 0, "HeadNode", "1", "binned.sgy", true, FourShots) +
                Xml({.Name = "CMP Binning",
                     .Code = 702,
                     .Unique = 2,
                     .Y = 100,
                     .Index = 1,
                     .From = "0",
                     .To = "2",
                     .Branch = "3",
                     .Parameters = binning}) +
                flexLocations(3, 100, "1") + seismicFile(4, 100, 150, 2, "1", "4", "flexed.sgy") +
                seismicFile(5, 250, 150, 3, "1", "TailNode", "flexed-copy.sgy") +
                seismicFile(6, 100, 200, 4, "HeadNode", "5", "flexed.sgy", false, byBin) +
                Xml({.Name = "Bin Fold Limit",
                     .Code = 722,
                     .Unique = 7,
                     .Y = 250,
                     .Index = 5,
                     .From = "4",
                     .To = "6"}) +
                flexLocations(8, 250, "5") + seismicFile(9, 100, 300, 6, "5", "TailNode", "swept.sgy"));
}

const std::vector<std::pair<QString, QString>> OwnFlows{{"Cube", BinFoldLimitFlow()}};

/// The flow's text with the first step of `code` given `values`, each in place of what the flow gave it.
QString Given(const QString& flow, int code, const Rows& values,
              const std::map<QString, ParameterType>& types)
{
    static const QStringList kinds{"ProcessingStep", "Auxiliary", "DisplayType"};
    static const QStringList parameters{"StepParameter", "FormatParameter", "DisplayParameter"};
    const QRegularExpression start(QString("<(%1)\\b[^>]*\\bID=\"%2\"").arg(kinds.join('|')).arg(code));
    const QRegularExpressionMatch found = start.match(flow);
    if (!found.hasMatch())
        return {};
    const QString kind = found.captured(1);
    const QString parameter = parameters[kinds.indexOf(kind)];
    const qsizetype end = flow.indexOf("</" + kind + ">", found.capturedStart());
    if (end < 0)
        return {};
    QString element = flow.mid(found.capturedStart(), end - found.capturedStart());
    QString added;
    for (const auto& [name, value] : values) {
        element.remove(QRegularExpression(QString("[ \\t]*<%1\\s+Name=\"%2\"[^>]*/>[^\\n]*\\n?")
                                              .arg(parameter, QRegularExpression::escape(name))));
        added += ParameterLine(parameter, name, types.at(name), value);
    }
    return flow.left(found.capturedStart()) + element + added + flow.mid(end);
}

/// The flow's text with `links` linked to the first step of `code`, each a step of the flow's own after the
/// others.
QString Linked(const QString& flow, int code, const std::vector<Link>& links)
{
    const QRegularExpression start(QString("<(ProcessingStep|DisplayType)\\b[^>]*\\bID=\"%1\"").arg(code));
    const QRegularExpressionMatch found = start.match(flow);
    const qsizetype end = flow.lastIndexOf("</StepBoard>");
    if (links.empty() || !found.hasMatch() || end < 0)
        return flow;
    static const QRegularExpression index(R"re(\bProcessIndex="(\d+)")re"),
        unique(R"re(\bUniqueID="(\d+)")re");
    const QString stepIndex = index.match(flow, found.capturedStart()).captured(1);
    int nextIndex = 0, nextUnique = 0;
    for (auto [pattern, next] : {std::pair{&index, &nextIndex}, std::pair{&unique, &nextUnique}})
        for (QRegularExpressionMatchIterator each = pattern->globalMatch(flow); each.hasNext();)
            *next = std::max(*next, each.next().captured(1).toInt() + 1);
    QString added;
    for (const Link& link : links) {
        if (link.Code == 1317)
            added += Xml({.Name = link.Port,
                          .Code = 1317,
                          .Unique = nextUnique++,
                          .X = 250,
                          .Y = 100,
                          .Dataset = true,
                          .Linked = true,
                          .Index = nextIndex++,
                          .From = "HeadNode",
                          .To = stepIndex,
                          .File = link.File,
                          .Parameters = link.Sort});
        else
            added += Xml({.Is = Element::Card,
                          .Name = link.Port,
                          .Code = link.Code,
                          .Unique = nextUnique++,
                          .X = 250,
                          .Y = 100,
                          .To = stepIndex,
                          .File = link.File});
    }
    return flow.left(end) + added + flow.mid(end);
}

/// A flow of the step alone between a dataset of a project, read with the rows `reading`, and an output of
/// its own, with these cards linked to it; after the step that makes its input, where `before` names one. A
/// display step is shown the records that the input reads.
QString OwnFlow(const KajStep& step, const QString& input, const Rows& reading, const FileLinks& cards = {},
                int before = 0)
{
    const int code = step.GetInfo().Code;
    const bool display = step.IsDisplayStep();
    QString flow = Xml({.Name = "Seismic File",
                        .Code = 1317,
                        .Unique = 1,
                        .Dataset = true,
                        .From = "HeadNode",
                        .To = "1",
                        .File = input,
                        .Parameters = reading});
    std::vector<int> chain;
    if (before != 0)
        chain.push_back(before);
    if (!display)
        chain.push_back(code);
    int index = 1, unique = 2;
    for (const int each : chain) {
        flow += Xml({.Name = TitleOf(each),
                     .Code = each,
                     .Unique = unique++,
                     .Y = 50 + 50 * index,
                     .Index = index,
                     .From = QString::number(index - 1),
                     .To = QString::number(index + 1)});
        ++index;
    }
    if (display)
        flow += Xml({.Is = Element::Display,
                     .Name = TitleOf(code),
                     .Code = code,
                     .Unique = unique++,
                     .X = 250,
                     .From = "0"});
    // The cards go to the step, or to the output's place where a display hangs on the input.
    const int stepIndex = display ? 1 : index - 1;
    const int output = unique++;
    for (const auto& [card, file] : cards) {
        flow += Xml({.Is = Element::Card,
                     .Name = TitleOf(card),
                     .Code = card,
                     .Unique = unique,
                     .X = 250,
                     .Y = 25 * unique,
                     .To = QString::number(stepIndex),
                     .File = file});
        ++unique;
    }
    return Flow(flow + Xml({.Name = "Seismic File",
                            .Code = 1317,
                            .Unique = output,
                            .Y = 50 + 50 * index,
                            .Dataset = true,
                            .Index = index,
                            .From = QString::number(index - 1),
                            .To = "TailNode",
                            .File = "swept.sgy"}));
}

/// The flow of a source: the example flow that it names, or its input, the step (or the one that reads
/// the card) and its output; with the reader's rows, and what is linked to the reader.
QString SourceFlow(int code, const Source& source, const QString& example)
{
    const int reader = source.Reader != 0 ? source.Reader : code;
    QString flow;
    int index = 0;
    const auto step = [&](int id, const QString& from, const QString& to, bool linked, const QString& file,
                          const Rows& rows = {}) {
        flow += Xml({.Name = TitleOf(id),
                     .Code = id,
                     .Unique = 100 + index,
                     .Y = 50 * (index + 1),
                     .Linked = linked,
                     .Index = index,
                     .From = from,
                     .To = to,
                     .File = file,
                     .Parameters = rows});
        ++index;
    };
    int worker = 0;
    if (example.isEmpty()) {
        const auto next = [&] { return QString::number(index + 1); };
        if (!source.Input.isEmpty())
            step(1317, "HeadNode", next(), false, source.Input, source.InputRows);
        worker = index;
        step(reader, index == 0 ? QString("HeadNode") : QString::number(index - 1), next(), false, {});
        step(1317, QString::number(index - 1), "TailNode", false, "swept.sgy");
    } else {
        // The reader's place in the example, and the links after the example's own steps.
        static const QRegularExpression indices(R"re(ProcessIndex="(\d+)")re");
        for (QRegularExpressionMatchIterator found = indices.globalMatch(example); found.hasNext();)
            index = std::max(index, found.next().captured(1).toInt() + 1);
        const QRegularExpression start(
            QString("<(ProcessingStep|Auxiliary)\\b[^>]*\\bID=\"%1\"").arg(reader));
        const QRegularExpressionMatch found = start.match(example);
        if (!found.hasMatch())
            return {};
        worker = indices.match(example, found.capturedStart()).captured(1).toInt();
    }
    QString links;
    std::swap(flow, links);
    for (const auto& [id, file] : source.Links) {
        if (id == 1317) {
            step(id, "HeadNode", QString::number(worker), true, file);
            continue;
        }
        flow += Xml({.Is = Element::Card,
                     .Name = TitleOf(id),
                     .Code = id,
                     .Unique = 100 + index,
                     .X = 250,
                     .Y = 50 * (index + 1),
                     .To = QString::number(worker),
                     .File = file});
        ++index;
    }
    std::swap(flow, links);
    flow = example.isEmpty() ? Flow(flow) : example;
    flow.insert(flow.lastIndexOf("</StepBoard>"), links);
    // The reader's rows, in place of what the flow gives it.
    std::map<QString, ParameterType> types;
    const std::unique_ptr<KajStep> made = BuiltInSteps().Make(reader);
    const ParameterTable table = made->Parameters();
    for (const ParameterTable::Entry& entry : table.Entries())
        types[entry.Name()] = entry.Type();
    for (const auto& [name, value] : source.ReaderRows)
        types.try_emplace(name, TypeOf(value));
    return source.ReaderRows.empty() ? flow : Given(flow, reader, source.ReaderRows, types);
}

class Sweep
{
public:
    QString RunFlow, Root, Work;
    int Jobs = 1;
    double Seconds = 60;
    std::set<int> Only;
    bool Keep = false;
    bool WriteOnly = false;

    /// The example flows and the datasets that feed the steps that none holds.
    void FindTemplates()
    {
        // The 2-D projects first, whose flows feed the steps that take 2-D data alone, then the 3-D ones:
        // the cube, then the land survey, whose steps the others hold already.
        QStringList projects = QDir(Root + "/Projects").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::ranges::stable_partition(projects, [](const QString& project) { return project != "Cube"; });
        std::ranges::stable_partition(projects, [](const QString& project) { return project != "Land"; });
        for (const QString& project : projects) {
            const QString jobs = Root + "/Projects/" + project + "/Flows/Jobs";
            for (const QString& name : QDir(jobs).entryList({"*.xml"}, QDir::Files, QDir::Name)) {
                QFile file(jobs + "/" + name);
                if (file.open(QIODevice::ReadOnly))
                    m_examples.push_back({project, name, QString::fromUtf8(file.readAll()), true});
            }
        }
        for (const auto& [project, text] : OwnFlows)
            m_examples.push_back({project, "", text, false});
    }

    /// The datasets that steps make for the ports of others, each in WORK/made/PROJECT, from which every
    /// run of the project links them.
    void Make()
    {
        std::deque<Template> flows;
        std::vector<Run> runs;
        for (const Made& made : MadeDatasets) {
            // Only for the steps that are swept, linked to it or reading it.
            const auto swept = [&](int code) { return Only.empty() || Only.contains(code); };
            const bool wanted =
                std::ranges::any_of(Links,
                                    [&](const auto& links) {
                                        return swept(links.first) &&
                                               std::ranges::any_of(links.second, [&](const Link& link) {
                                                   return link.File == made.File;
                                               });
                                    }) ||
                std::ranges::any_of(StepInputs, [&](const auto& input) {
                    return swept(input.first) && input.second.File == made.File;
                });
            if (!wanted)
                continue;
            flows.push_back({made.Project, "", MadeFlow(made), false, made.Files});
            runs.push_back({made.Code, TitleOf(made.Code), &flows.back(), {}});
        }
        RunAll(runs, [this](const Run& run, const Outcome& outcome) {
            const Made& made = *std::ranges::find_if(MadeDatasets, [&](const Made& each) {
                return run.Flow->Text.contains('"' + each.File + '"');
            });
            const QString to = Work + "/made/" + made.Project;
            const QDir seismic(outcome.Folder + "/Projects/" + made.Project + "/Seismic");
            bool done = outcome.Ended && outcome.Exit == 0 && QDir().mkpath(to);
            for (const QString& entry :
                 seismic.entryList({QFileInfo(made.File).completeBaseName() + ".*"}, QDir::Files))
                done = done && QFile::copy(seismic.filePath(entry), to + "/" + entry);
            if (!done)
                std::printf("not made: %s by %s: %s\n", qPrintable(made.File), qPrintable(run.Title),
                            qPrintable(ErrorLine(outcome.Console)));
        });
    }

    /// The flow that makes the dataset: the step alone on the project's dataset, writing the file.
    QString MadeFlow(const Made& made)
    {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(made.Code);
        Rows feeds;
        if (const auto found = Feeds.find(made.Code); found != Feeds.end())
            feeds = found->second;
        feeds.insert(feeds.end(), made.StepRows.begin(), made.StepRows.end());
        const ParameterTable table = step->Parameters();
        for (const auto& [name, value] : feeds)
            for (const ParameterTable::Entry& entry : table.Entries())
                if (entry.Name() == name)
                    m_types[made.Code][name] = entry.Type();
        const QString flow =
            made.Input.isEmpty()
                ? SourceFlow(made.Code, {.Project = made.Project, .Links = made.Links}, QString())
                : OwnFlow(*step, made.Input, made.Sort, made.Links);
        return Given(flow, made.Code, feeds, m_types[made.Code])
            .replace("\"swept.sgy\"", "\"" + made.File + "\"");
    }

    /// Each step's runs, once its defaults have completed in a template.
    void Plan()
    {
        Candidates();
        Feed();
    }

    /// Writes, for each step, each candidate's flow and the files that it lays, and the flow of each of the
    /// step's runs in it, into WORK/CODE/CANDIDATE; and the flows of the made datasets into WORK/made. Runs
    /// nothing.
    bool WriteFlows()
    {
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
                   file.write(bytes) == bytes.size();
        };
        bool done = true;
        for (const Made& made : MadeDatasets) {
            done = write(Work + "/made/" + made.File + ".xml", MadeFlow(made).toUtf8()) && done;
            for (const ProjectFile& file : made.Files)
                done = write(Work + "/made/" + made.File + ".files/" + file.Path, file.Bytes) && done;
        }
        Candidates();
        for (const auto& [code, candidates] : m_candidates) {
            const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
            const std::vector<Rows> runs = Values(*step);
            for (std::size_t each = 0; each < candidates.size(); ++each) {
                const Template& flow = *candidates[each];
                const QString folder = QString("%1/%2/%3").arg(Work).arg(code).arg(each);
                done = write(folder + "/template.txt",
                             (flow.Project + "\n" + flow.Flow + "\n" + (flow.Example ? "example\n" : "own\n"))
                                 .toUtf8()) &&
                       write(folder + "/flow.xml", flow.Text.toUtf8()) && done;
                for (const ProjectFile& file : flow.Files)
                    done = write(folder + "/files/" + file.Path, file.Bytes) && done;
                for (std::size_t run = 0; run < runs.size(); ++run)
                    done = write(QString("%1/runs/%2.xml").arg(folder).arg(run),
                                 Given(flow.Text, code, runs[run], m_types[code]).toUtf8()) &&
                           done;
            }
        }
        return done;
    }

private:
    /// Each step's templates, in the order in which they are tried.
    void Candidates()
    {
        for (const int code : BuiltInSteps().Codes()) {
            if (!Only.empty() && !Only.contains(code))
                continue;
            const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
            if (NumericRows(*step).empty())
                continue;
            m_titles[code] = step->GetInfo().Title;
            if (Unfed.contains(code))
                continue;
            Rows feeds;
            if (const auto found = Feeds.find(code); found != Feeds.end()) {
                feeds = found->second;
                const ParameterTable table = step->Parameters();
                for (const auto& [name, value] : feeds)
                    for (const ParameterTable::Entry& entry : table.Entries())
                        for (int row = 0; row < (entry.IsRows() ? 100 : 1); ++row)
                            if ((entry.IsRows() ? table.RowName(entry.Name(), row) : entry.Name()) == name)
                                m_types[code][name] = entry.Type();
            }
            const std::vector<Link> links = Links.contains(code) ? Links.at(code) : std::vector<Link>{};
            const auto fed = [&](const QString& text) {
                return Linked(Given(text, code, feeds, m_types[code]), code, links);
            };
            for (const Template& flow : m_examples)
                if (!Given(flow.Text, code, {}, {}).isEmpty()) {
                    m_own.push_back({flow.Project, flow.Flow, fed(flow.Text), true});
                    m_candidates[code].push_back(&m_own.back());
                }
            // A step whose data or cards the examples hold but no flow of theirs gives it, first.
            if (const auto found = StepInputs.find(code); found != StepInputs.end()) {
                const OwnInput& input = found->second;
                m_own.push_back({input.Project, "",
                                 fed(OwnFlow(*step, input.File, input.Sort, input.Links, input.Before)),
                                 false, input.Files});
                m_candidates[code].push_back(&m_own.back());
            }
            if (const auto source = Sources.find(code); source != Sources.end()) {
                const auto example = std::ranges::find_if(m_examples, [&](const Template& flow) {
                    return flow.Project == source->second.Project && flow.Flow == source->second.Flow;
                });
                const bool found = source->second.Flow.isEmpty() || example != m_examples.end();
                const QString text =
                    found ? SourceFlow(code, source->second,
                                       source->second.Flow.isEmpty() ? QString() : example->Text)
                          : QString();
                if (!text.isEmpty()) {
                    m_own.push_back({source->second.Project, "", fed(text), false, source->second.Files});
                    m_candidates[code].push_back(&m_own.back());
                }
            }
            const RequiredLinks takes = step->GetInfo().Links;
            if ((step->IsProcessingStep() &&
                 (takes == RequiredLinks::InputAndOutput || takes == RequiredLinks::Input)) ||
                step->IsDisplayStep()) {
                for (const OwnInput& input : OwnInputs) {
                    m_own.push_back({input.Project, "", fed(OwnFlow(*step, input.File, input.Sort)), false});
                    m_candidates[code].push_back(&m_own.back());
                }
            }
        }
    }

    /// The candidates in turn, all steps at once: a step's first candidate that completes feeds it.
    void Feed()
    {
        std::map<int, std::size_t> tried;
        while (true) {
            std::vector<Run> runs;
            for (const auto& [code, candidates] : m_candidates)
                if (!m_fed.contains(code) && tried[code] < candidates.size())
                    runs.push_back({code, m_titles[code], candidates[tried[code]++], {}});
            if (runs.empty())
                break;
            RunAll(runs, [this](const Run& run, const Outcome& outcome) {
                if (outcome.Ended && outcome.Exit == 0 && !outcome.TimedOut)
                    m_fed[run.Code] = run.Flow;
                else
                    m_whyUnfed[run.Code] = ErrorLine(outcome.Console);
            });
        }
        for (const auto& [code, title] : m_titles) {
            if (Unfed.contains(code))
                std::printf("not fed: %d %s: %s\n", code, qPrintable(title), qPrintable(Unfed.at(code)));
            else if (!m_fed.contains(code))
                Finding({code, title, nullptr, {}},
                        m_candidates[code].empty()
                            ? QString("no example flow holds it and it takes no dataset")
                            : "no flow completes at its defaults: " + m_whyUnfed[code]);
        }
        for (const auto& [code, flow] : m_fed) {
            const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
            for (Rows values : Values(*step))
                m_runs.push_back({code, m_titles[code], flow, std::move(values)});
        }
    }

public:
    void RunAll()
    {
        std::printf("%zu steps fed, %zu runs\n", m_fed.size(), m_runs.size());
        std::fflush(stdout);
        RunAll(m_runs, [this](const Run& run, const Outcome& outcome) { Judge(run, outcome); });
    }

    void ReadKnown(const QString& path)
    {
        for (const QStringList& fields : sweep::ReadKnownList(path, 3))
            m_known.push_back({fields[0].toInt(), fields[1], fields[2], fields.value(3), false});
    }

    /// Writes the findings in the list's form, with the problem in place of the item.
    void WriteFindings(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return;
        QTextStream out(&file);
        for (const auto& [run, problem] : m_findings) {
            QStringList rows, values;
            for (const auto& [name, value] : run.Values) {
                rows << name;
                values << value;
            }
            out << run.Code << '\t' << (rows.isEmpty() ? "*" : rows.join(',')) << '\t'
                << (values.isEmpty() ? "*" : values.join(',')) << '\t' << problem.left(200) << '\n';
        }
    }

    int Report()
    {
        int unknown = 0;
        for (const auto& [run, problem] : m_findings) {
            Known* const known = KnownFor(run);
            if (known)
                known->Seen = true;
            std::printf("%s %d %s, %s (%s): %s\n", known ? "known" : "FINDING", run.Code,
                        qPrintable(run.Title), qPrintable(run.What()),
                        run.Flow ? qPrintable(run.Flow->Project + " " + run.Flow->Flow) : "",
                        qPrintable(problem + (known ? " [" + known->Item + "]" : QString())));
            unknown += known ? 0 : 1;
        }
        for (const Known& known : m_known)
            if (!known.Seen && (Only.empty() || Only.contains(known.Code)))
                std::printf("no longer fails: %d %s %s [%s]\n", known.Code, qPrintable(known.Rows),
                            qPrintable(known.Value), qPrintable(known.Item));
        std::printf("%zu runs, %zu findings, %d not in the list of known findings\n", m_runs.size(),
                    m_findings.size(), unknown);
        return unknown == 0 ? 0 : 1;
    }

private:
    // A dataset of each kind that the examples make: shots, a stack, frequency slices.
    const std::vector<OwnInput> OwnInputs{
        {"Example", "shots-processed.sgy", FourShots},
        {"Road", "stack.sgy"},
        {"Road", "frequency-slices.sgy"},
    };

    // The Road's line, from the west end of its CMP binning eastward, as a line definition of two points.
    static constexpr const char* RoadLine = "22 KAJ 3.0 Line Definition File\n"
                                            "2\n"
                                            "499993.75 6000000   1         0\n"
                                            "530000    6000000   2         1\n";
    // A gamma of 2 at every CMP.
    static inline const QByteArray Gammas =
        CardHead("15 KAJ 3.0 Gamma File", "CMP") + NumberLines({{1}, {1, 1, 1, 100, 50}, {0, 2}});

    // Navigation of the four shots of RoadShots in UKOOA P1/90: each source at its place in the Road's SPS
    // file, numbered as its traces' source location, 6 m deep, and its 48 groups 25 m apart in a split
    // spread, as the Road's relations give them.
    static QByteArray RoadNavigation()
    {
        QByteArray text;
        for (int shot = 0; shot < 4; ++shot) {
            const double easting = 500650 + 50 * shot;
            text += QString::asprintf("S%12d%6s%6d%21s%9.1f%9.1f%6.1f\n", 1, "", 26 + 2 * shot, "", easting,
                                      6000000.0, 6.0)
                        .toLatin1();
            for (int group = 1; group <= 48; group += 3) {
                text += 'R';
                for (int channel = group; channel < group + 3; ++channel) {
                    const double offset = channel <= 24 ? 25.0 * (channel - 25) : 25.0 * (channel - 24);
                    text += QString::asprintf("%4d%9.1f%9.1f%4.1f", channel, easting + offset, 6000000.0, 0.0)
                                .toLatin1();
                }
                text += '\n';
            }
        }
        return text;
    }

    // Four of the Road's shots after their geometry, with their stations, coordinates and CMPs, and these
    // cards linked to the step.
    static OwnInput RoadShots(FileLinks cards = {}, std::vector<ProjectFile> files = {})
    {
        return {.Project = "Road",
                .File = "geometry.sgy",
                .Sort = FourShots,
                .Links = std::move(cards),
                .Files = std::move(files)};
    }

    // The steps that the examples' data feed, but no flow of theirs and none of the inputs above: what they
    // read, and the cards linked to them, of the project or written by the run. The displays are shown the
    // shots whose stations and coordinates they map.
    const std::map<int, OwnInput> StepInputs{
        // The Cube's stack by line and location, a record for each line, within the range of its grid, by
        // which the step knows the grid.
        {531,
         {"Cube",
          "stack.sgy",
          {{"PrimarySortKey", "4"},
           {"SecondarySortKey", "5"},
           {"RecordKey", "0"},
           {"OverrideSort", "true"},
           {"LimitPrimary", "true"},
           {"MinPrimary", "1"},
           {"MaxPrimary", "15"},
           {"LimitSecondary", "true"},
           {"MinSecondary", "1"},
           {"MaxSecondary", "72"}}}},
        // The Cube's velocity field, of which it writes a card.
        {2009, {"Cube", "velocity-cube.sgy"}},
        // The gathers of a forward transform of four of the Example's shots, whose offsets are the shots'.
        {647, {"Example", "shots-processed.sgy", FourShots, 644}},
        {411, RoadShots()},
        {412, RoadShots()},
        {414, RoadShots()},
        {415, RoadShots()},
        {416, RoadShots()},
        {417, RoadShots()},
        {418, RoadShots()},
        {419, RoadShots()},
        // A record of each CMP line, by slice number within it.
        {422,
         {"Road",
          "frequency-slices.sgy",
          {{"PrimarySortKey", "4"},
           {"SecondarySortKey", "39"},
           {"RecordKey", "0"},
           {"OverrideSort", "true"}}}},
        {423, RoadShots()},
        {424, RoadShots()},
        {425, RoadShots()},
        {426, RoadShots()},
        {705, RoadShots({{208, "sweep-line.txt"}}, {{"Auxiliary/sweep-line.txt", RoadLine}})},
        {716, RoadShots({{320, "sweep-line.p190"}}, {{"Survey/sweep-line.p190", RoadNavigation()}})},
        {717, RoadShots({{302, "line.r"}})},
        {718, RoadShots({{309, "line.s"}})},
        // The Road's shots with their first-break picks, in a record for each receiver.
        {720,
         {"Road",
          "picked.sgy",
          {{"PrimarySortKey", "9"},
           {"SecondarySortKey", "1"},
           {"RecordKey", "0"},
           {"OverrideSort", "true"}}}},
        {1006, RoadShots({{212, "sweep-gamma.txt"}}, {{"Auxiliary/sweep-gamma.txt", Gammas}})},
        {1012, RoadShots({{208, "sweep-line.txt"}}, {{"Auxiliary/sweep-line.txt", RoadLine}})},
        // The sweep's marine line, with its velocity field and sea-bottom picks.
        {638,
         {.Project = "Example",
          .File = "sweep-marine.sgy",
          .Links = {{204, "sweep-seabottom.txt"}},
          .Files = MarineLine()}},
        // Its shots, each with its receivers in their order along the line, which the datuming takes.
        {911,
         {.Project = "Example",
          .File = "sweep-marine.sgy",
          .Sort = {{"PrimarySortKey", "7"},
                   {"SecondarySortKey", "9"},
                   {"RecordKey", "0"},
                   {"OverrideSort", "true"}},
          .Files = MarineLine()}},
        {914, {.Project = "Example", .File = "sweep-marine.sgy", .Files = MarineLine()}},
        // The frequency slices of the sweep's pre-stack line, a record at each slice number.
        {916,
         {"Road",
          "sweep-slices.sgy",
          {{"PrimarySortKey", "39"},
           {"SecondarySortKey", "3"},
           {"RecordKey", "0"},
           {"OverrideSort", "true"}}}},
    };

    // The datasets that steps of the catalogue make before the runs.
    const std::vector<Made> MadeDatasets{
        // The term spectra of four of the Example's shots, the residual spectra of the decon's port.
        {"term-spectra.sgy", "Example", 2310, "shots-processed.sgy", FourShots},
        // The traveltime tables of the marine line's sources and of its receivers, traced through its
        // velocity field.
        {.File = "sweep-marine-sources.sgy",
         .Project = "Example",
         .Code = 910,
         .StepRows = {{"RayTraceSources", "true"}},
         .Links = {{1317, "sweep-marine-field.sgy"}, {1317, "sweep-marine.sgy"}},
         .Files = MarineLine()},
        {.File = "sweep-marine-receivers.sgy",
         .Project = "Example",
         .Code = 910,
         .Links = {{1317, "sweep-marine-field.sgy"}, {1317, "sweep-marine.sgy"}},
         .Files = MarineLine()},
        // The frequency slices of the pre-stack line, by CMP and offset, a trace for each frequency, on its
        // grid of offsets.
        {.File = "sweep-slices.sgy",
         .Project = "Road",
         .Code = 427,
         .Input = "sweep-prestack.sgy",
         .StepRows = {{"UseDisplayMode", "false"},
                      {"UseTraceBinning", "true"},
                      {"BinningValueIncrement", "50"}},
         .Files = PreStackLine()},
    };

    struct Known
    {
        int Code;
        QString Rows, Value, Item;
        bool Seen;
    };

    static std::vector<const ParameterTable::Entry*> NumericRows(const KajStep& step,
                                                                 const ParameterTable& table)
    {
        std::vector<const ParameterTable::Entry*> rows;
        for (const ParameterTable::Entry& entry : table.Entries()) {
            const ParameterType type = entry.Type();
            if ((type == ParameterType::Integer || type == ParameterType::Float ||
                 type == ParameterType::Double) &&
                !entry.IsChoice() && !entry.IsKey() && entry.Codes().empty() && entry.Member())
                rows.push_back(&entry);
        }
        (void)step;
        return rows;
    }
    static std::vector<QString> NumericRows(const KajStep& step)
    {
        const ParameterTable table = const_cast<KajStep&>(step).Parameters();
        std::vector<QString> names;
        for (const ParameterTable::Entry* entry : NumericRows(step, table))
            names.push_back(entry->Name());
        return names;
    }

    /// The values of each run of a step: each row alone, then each pair of rows that bound one another,
    /// crossed; and the same again for the rows that a flag, off at the defaults, brings under their ranges,
    /// with the flag on.
    std::vector<Rows> Values(KajStep& step)
    {
        const int code = step.GetInfo().Code;
        std::map<QString, ParameterType>& types = m_types[code];
        std::vector<Rows> runs;
        const auto sweep = [&](const ParameterTable& table, const ParameterTable::Entry& entry,
                               const Rows& given) {
            const QString name = table.RowName(entry.Name(), 0);
            types[name] = entry.Type();
            const auto with = [&](Rows values) {
                values.insert(values.begin(), given.begin(), given.end());
                runs.push_back(std::move(values));
            };
            std::vector<double> values{0, -1, 1e9};
            for (const double limit : {entry.Least(), entry.Most()})
                if (std::isfinite(limit))
                    values.push_back(limit);
            std::set<QString> texts;
            for (const double value : values)
                if (texts.insert(Text(value, entry.Type())).second)
                    with({{name, Text(value, entry.Type())}});
            for (const ParameterTable::Entry::Bound& bound : entry.Bounds()) {
                const QString other = table.RowName(bound.Other, 0);
                const auto found =
                    std::ranges::find(table.Entries(), bound.Other, &ParameterTable::Entry::Name);
                if (found == table.Entries().end())
                    continue;
                types[other] = found->Type();
                const double own = table.ValueOf(entry.Name()).toDouble();
                const double theirs = table.ValueOf(bound.Other).toDouble();
                // Swapped where they differ; else one beyond the other.
                double mine = theirs, yours = own;
                if (own == theirs) {
                    mine = bound.FromAbove ? own + 1 : own - 1;
                    yours = own;
                }
                if ((bound.FromAbove && mine <= yours) || (!bound.FromAbove && mine >= yours))
                    std::swap(mine, yours);
                with({{name, Text(mine, entry.Type())}, {other, Text(yours, found->Type())}});
            }
        };
        const ParameterTable table = step.Parameters();
        for (const ParameterTable::Entry* entry : NumericRows(step, table))
            sweep(table, *entry, {});
        for (const ParameterTable::Entry& flag : table.Entries()) {
            if (flag.Type() != ParameterType::Boolean || flag.IsRows() || !flag.Member() ||
                flag.Values().value(0).toBool())
                continue;
            const std::unique_ptr<KajStep> flagged = BuiltInSteps().Make(code);
            flagged->SetParameters({{flag.Name(), true, ParameterType::Boolean}});
            const ParameterTable on = flagged->Parameters();
            const std::vector<const ParameterTable::Entry*> rows = NumericRows(*flagged, on);
            for (const ParameterTable::Entry* entry : rows) {
                const auto before =
                    std::ranges::find(table.Entries(), entry->Name(), &ParameterTable::Entry::Name);
                if (before == table.Entries().end() || before->IsChecked() || !entry->IsChecked())
                    continue;
                types[flag.Name()] = ParameterType::Boolean;
                sweep(on, *entry, {{flag.Name(), "true"}});
            }
        }
        return runs;
    }

    void Judge(const Run& run, const Outcome& outcome)
    {
        if (outcome.TimedOut) {
            Finding(run, QString("did not end within %1 s%2")
                             .arg(Seconds)
                             .arg(outcome.StopEnded ? "" : ", nor within 5 s of a stop"));
            return;
        }
        if (outcome.Signal != 0) {
            Finding(run, QString("killed by signal %1 at %2 MB: %3")
                             .arg(outcome.Signal)
                             .arg(outcome.PeakBytes >> 20)
                             .arg(LastLines(outcome.Console, 2)));
            return;
        }
        if (outcome.PeakBytes > RecordBudgetBytes + sweep::ProgramBytes) {
            Finding(run, QString("took %1 MB").arg(outcome.PeakBytes >> 20));
            return;
        }
        static const QRegularExpression error("\\bError\\b");
        if (outcome.Exit == 0) {
            if (const QRegularExpressionMatch found = error.match(outcome.Console); found.hasMatch()) {
                const qsizetype start = outcome.Console.lastIndexOf('\n', found.capturedStart()) + 1;
                const qsizetype end = outcome.Console.indexOf('\n', found.capturedStart());
                Finding(run, "printed \"Error\" in a job that completed: " +
                                 outcome.Console.mid(start, end < 0 ? -1 : end - start).trimmed());
            }
            return;
        }
        if (outcome.Exit != 1) {
            Finding(run, QString("ended %1: %2").arg(outcome.Exit).arg(LastLines(outcome.Console, 2)));
            return;
        }
        const bool named = std::ranges::any_of(run.Values, [&](const auto& value) {
            return outcome.Console.contains(
                QRegularExpression("\\b" + QRegularExpression::escape(value.first) + "\\b"));
        });
        if (!named)
            Finding(run, "failed naming no row that it was given: " + ErrorLine(outcome.Console));
    }

    void Finding(const Run& run, const QString& problem) { m_findings.push_back({run, problem}); }

    Known* KnownFor(const Run& run)
    {
        QStringList rows;
        QStringList values;
        for (const auto& [name, value] : run.Values) {
            rows << name;
            values << value;
        }
        for (Known& known : m_known) {
            if (known.Code != run.Code)
                continue;
            if (known.Rows != "*" && known.Rows != rows.join(','))
                continue;
            if (known.Value != "*" && known.Value != values.join(','))
                continue;
            return &known;
        }
        return nullptr;
    }

    /// Runs each in its own copy of the projects, `Jobs` at a time, and hands each outcome to `judge`.
    template <class Judge>
    void RunAll(const std::vector<Run>& runs, Judge judge)
    {
        m_runner.Work = Work;
        m_runner.Jobs = Jobs;
        m_runner.Seconds = Seconds;
        m_runner.Keep = Keep;
        m_runner.RunAll(
            runs.size(), [&](std::size_t index, const QString& folder) { return Start(runs[index], folder); },
            [&](std::size_t index, const Outcome& outcome) { judge(runs[index], outcome); });
    }

    /// The run's projects, flow and process; 0 where they cannot be made.
    pid_t Start(const Run& run, const QString& folder)
    {
        const QString project = folder + "/Projects/" + run.Flow->Project;
        if (!sweep::CopyRoot(Root, folder, run.Flow->Project))
            return 0;
        std::map<QString, ParameterType>& types = m_types[run.Code];
        const QString text = Given(run.Flow->Text, run.Code, run.Values, types);
        const QString flow = project + "/Flows/Jobs/swept.xml";
        QFile file(flow);
        if (text.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(text.toUtf8());
        file.close();
        if (!sweep::LayFiles(run.Flow->Files, project) || !sweep::CopyAppended(text, project))
            return 0;
        // What steps made for the ports of others, as the project's own datasets.
        const QDir made(Work + "/made/" + run.Flow->Project);
        for (const QString& entry : made.entryList(QDir::Files))
            if (::link(QFile::encodeName(made.filePath(entry)).constData(),
                       QFile::encodeName(project + "/Seismic/" + entry).constData()) != 0)
                return 0;
        return sweep::StartRunFlow(RunFlow, folder, run.Flow->Project, flow);
    }

    std::deque<Template> m_examples, m_own;
    std::map<int, QString> m_titles;
    std::map<int, std::vector<const Template*>> m_candidates;
    std::map<int, const Template*> m_fed;
    std::map<int, QString> m_whyUnfed;
    std::map<int, std::map<QString, ParameterType>> m_types;
    std::vector<Run> m_runs;
    std::vector<std::pair<Run, QString>> m_findings;
    std::vector<Known> m_known;
    sweep::Runner m_runner;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Sweep sweep;
    sweep.Jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    QString known, findings;
    QStringList arguments = application.arguments().mid(1);
    while (!arguments.isEmpty() && arguments.first().startsWith("--")) {
        const QString option = arguments.takeFirst();
        if (option == "--keep" || option == "--write-only") {
            (option == "--keep" ? sweep.Keep : sweep.WriteOnly) = true;
            continue;
        }
        if (arguments.isEmpty())
            break;
        const QString value = arguments.takeFirst();
        if (option == "--jobs")
            sweep.Jobs = std::max(1, value.toInt());
        else if (option == "--seconds")
            sweep.Seconds = value.toDouble();
        else if (option == "--known")
            known = value;
        else if (option == "--write-findings")
            findings = value;
        else if (option == "--only")
            for (const QString& code : value.split(','))
                sweep.Only.insert(code.toInt());
    }
    if (arguments.size() != 3) {
        std::fputs("Usage: row_sweep [--jobs N] [--seconds S] [--only CODE,...] [--known FILE] "
                   "[--write-findings FILE] [--keep] [--write-only] RUN_FLOW ROOT WORK\n",
                   stderr);
        return 2;
    }
    sweep.RunFlow = QFileInfo(arguments[0]).absoluteFilePath();
    sweep.Root = QFileInfo(arguments[1]).absoluteFilePath();
    sweep.Work = QFileInfo(arguments[2]).absoluteFilePath();
    QDir(sweep.Work).removeRecursively();
    QDir().mkpath(sweep.Work);
    if (!known.isEmpty())
        sweep.ReadKnown(known);
    sweep.FindTemplates();
    if (sweep.WriteOnly)
        return sweep.WriteFlows() ? 0 : 1;
    sweep.Make();
    sweep.Plan();
    sweep.RunAll();
    if (!findings.isEmpty())
        sweep.WriteFindings(findings);
    return sweep.Report();
}
