#include "WellVsp.h"

#include "ExampleTools.h"
#include "base/VokConsole.h"
#include "support/flow/TestData.h"
#include "voklib/cards/FirstBreakTimes.h"
#include "voklib/cards/VspFirstArrivalTimes.h"
#include "voklib/geometry/VspObserverCard.h"
#include "voklib/geometry/VspPointCard.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

namespace well {
namespace {

const QString ProjectName = "Well";

constexpr double Velocity = 2000; // m/s, from the surface down
constexpr double SourceOffset = 50;
constexpr double WellEasting = 500000, WellNorthing = 6000000;
constexpr int Levels = 40;
constexpr double FirstDepth = 125, DepthStep = 25; // m
constexpr double SampleInterval = 1;               // ms
constexpr int Samples = 2001;
/// Where Apply VSP Traveltimes flattens the downgoing wave.
constexpr double FlatTime = 100; // ms

struct Reflector
{
    double Depth; // m
    double Coefficient;
    double TwoWayTime() const { return 2000 * Depth / Velocity; }
};

const std::vector<Reflector> Reflectors = {{1200, 0.3}, {1500, -0.25}, {1800, 0.2}};

double DepthOf(int channel) { return FirstDepth + DepthStep * (channel - 1); }

/// The straight ray from the source to the receiver at the depth, ms.
double DirectTime(double depth) { return std::hypot(depth, SourceOffset) * 1000 / Velocity; }

/// Down to the reflector and up to the receiver: the ray from the source's image below the reflector.
double UpgoingTime(const Reflector& reflector, double depth)
{
    return std::hypot(2 * reflector.Depth - depth, SourceOffset) * 1000 / Velocity;
}

/// Minimum phase: it starts at its peak at 0 ms, and holds its energy in its first 20 ms.
double Wavelet(double time)
{
    constexpr double Frequency = 35, Decay = 8; // Hz, ms
    return time < 0 ? 0 : std::exp(-time / Decay) * std::cos(2 * std::numbers::pi * Frequency * time / 1000);
}

double Upgoing(double depth, double time)
{
    double sum = 0;
    for (const Reflector& reflector : Reflectors)
        sum += reflector.Coefficient * Wavelet(time - UpgoingTime(reflector, depth));
    return sum;
}

double Recorded(double depth, double time)
{
    return Wavelet(time - DirectTime(depth)) + Upgoing(depth, time);
}

// Unindexed, as the recorder writes it: field file 1, a channel for each level.
void WriteRecord(const QString& path)
{
    TestData record = MakeGathers({.Traces = Levels, .Samples = Samples, .SampleInterval = SampleInterval},
                                  [](const TraceHeaderValues& header, double time) {
                                      return Recorded(DepthOf(header.Channel), time);
                                  })
                          .Change([](SeismicTrace& trace) {
                              TraceHeaderValues& header = trace.Header;
                              header.Offset = header.CmpLine = header.CmpLocation = header.Cmp = 0;
                              header.CmpEasting = header.CmpNorthing = 0;
                          });
    SegyFormat format;
    format.SetDefaults(true);
    SegyData file(VokConsole::Silent(), path, OpenMode::Write, format, record.Description);
    Require(file.IsValid(), "cannot write " + path);
    for (SeismicRecord& gather : record.Records)
        Require(file.WriteRecord(gather), "cannot write " + path);
    Require(file.Close(), "cannot write " + path);
}

template <class Card, class Record>
void Save(Card& card, std::vector<Record> records)
{
    card.RecordModel()->SetRecords(std::move(records));
    Require(card.Write(), "cannot write " + card.FileName());
}

// The source 1/101 west of the well; the receivers 7/1 to 7/40 down it; field file 1 records them all.
void WritePoints(const QString& folder)
{
    VspPointCard surface(VokConsole::Silent(), SurveyFileKind::Sources, folder + "/well.s",
                         SurveyColumnLayout().SetVspPointDefaults());
    Save(surface,
         std::vector<VspPointRecord>{{"S", 1, 101, WellEasting - SourceOffset, WellNorthing, 0, 0, 0}});

    VspPointCard downhole(VokConsole::Silent(), SurveyFileKind::Receivers, folder + "/well.r",
                          SurveyColumnLayout().SetVspPointDefaults());
    std::vector<VspPointRecord> receivers;
    for (int level = 1; level <= Levels; ++level)
        receivers.push_back({"R", 7, level, WellEasting, WellNorthing, 0, DepthOf(level), 0});
    Save(downhole, std::move(receivers));

    VspObserverCard observer(VokConsole::Silent(), folder + "/well.x",
                             SurveyColumnLayout().SetVspRelationDefaults());
    Save(observer, std::vector<VspRelationRecord>{{"X", 1, 1, 101, 1, Levels, 1, 7, 1, Levels, 1}});
}

double Correlation(std::span<const double> a, const std::vector<double>& b)
{
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t index = 0; index < b.size() && index < a.size(); ++index) {
        ab += a[index] * b[index];
        aa += a[index] * a[index];
        bb += b[index] * b[index];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

/// The model's wave, sampled as the traces are.
std::vector<double> Sampled(const std::function<double(double)>& wave)
{
    std::vector<double> samples(Samples);
    for (int index = 0; index < Samples; ++index)
        samples[index] = wave(index * SampleInterval);
    return samples;
}

bool CheckArrivals(const QString& path)
{
    VspFirstArrivalTimes card(VokConsole::Silent(), path);
    Require(card.Load(), "cannot read " + path);
    double worst = 0;
    for (const SeismicPick& pick : card.GetPicks())
        worst = std::max(worst, std::abs(pick.Time - DirectTime(pick.VspDepth)));
    const int count = static_cast<int>(card.GetPicks().size());
    return Verdict(
        count == Levels && worst <= 1,
        QString("%1 first arrivals for %2 levels; the worst lies %3 ms from the direct wave's time")
            .arg(count)
            .arg(Levels)
            .arg(worst, 0, 'f', 2));
}

/// The least correlation of a trace with the model's wave at its depth.
double LeastCorrelation(const SeismicRecord& traces, const std::function<double(double, double)>& model)
{
    double least = 1;
    for (const SeismicTrace& trace : traces) {
        const double depth = trace.Header.VspMeasuredDepth;
        least = std::min(
            least, Correlation(trace.Samples(), Sampled([&](double time) { return model(depth, time); })));
    }
    return least;
}

/// The first-arrival picks by depth.
std::map<double, double> PicksOf(const QString& path)
{
    VspFirstArrivalTimes card(VokConsole::Silent(), path);
    Require(card.Load(), "cannot read " + path);
    std::map<double, double> picks;
    for (const SeismicPick& pick : card.GetPicks())
        picks[pick.VspDepth] = pick.Time;
    return picks;
}

// The downgoing wave stands where its pick puts it: a pick that is early by a fraction of a millisecond
// flattens it that much late.
bool CheckSeparation(const QString& seismic, const std::map<double, double>& picks)
{
    const SeismicRecord downgoing = ReadTraces(seismic + "downgoing.sgy");
    const SeismicRecord upgoing = ReadTraces(seismic + "upgoing.sgy");
    const double down = LeastCorrelation(downgoing, [&](double depth, double time) {
        const auto pick = picks.find(depth);
        return pick == picks.end() ? 0 : Wavelet(time - FlatTime - (DirectTime(depth) - pick->second));
    });
    const double up = LeastCorrelation(upgoing, Upgoing);
    return Verdict(
               downgoing.TraceCount() == Levels && down >= 0.99,
               QString("the downgoing wave, flattened at %1 ms: %2 traces, each correlates with the model's "
                       "by at least %3")
                   .arg(FlatTime)
                   .arg(downgoing.TraceCount())
                   .arg(down, 0, 'f', 4)) &
           Verdict(
               upgoing.TraceCount() == Levels && up >= 0.9,
               QString("the upgoing wave at its recorded times: %1 traces, each correlates with the model's "
                       "reflections by at least %2")
                   .arg(upgoing.TraceCount())
                   .arg(up, 0, 'f', 4));
}

/// Each reflector's peak on the trace within 1 ms of its two-way time.
bool CheckReflectors(const SeismicTrace& trace, double interval, const QString& what, double tolerance)
{
    double worst = 0;
    for (const Reflector& reflector : Reflectors) {
        const double time = reflector.TwoWayTime();
        const auto [peak, value] =
            PeakIn(trace, interval, time - 20, time + 20, reflector.Coefficient < 0 ? -1 : 1);
        worst = std::max(worst, std::abs(peak - time));
    }
    return Verdict(worst <= tolerance,
                   QString("%1 shows the reflectors at 1200, 1500 and 1800 ms; the worst lies %2 "
                           "ms from its two-way time")
                       .arg(what)
                       .arg(worst, 0, 'f', 2));
}

/// The mirror rule: the reflector's point of reflection for the level, from the well.
double ReflectionPoint(const Reflector& reflector, double depth)
{
    return SourceOffset * (reflector.Depth - depth) / (2 * reflector.Depth - depth);
}

// The bins run from the well out; each reflector is brightest in a bin among its levels' points of
// reflection, and at its two-way time there.
bool CheckCmpBins(const SeismicRecord& record)
{
    std::vector<const SeismicTrace*> bins;
    for (const SeismicTrace& trace : record)
        bins.push_back(&trace);
    std::ranges::sort(bins, {}, [](const SeismicTrace* bin) { return bin->Header.Offset; });
    const double binSize = bins.size() > 1 ? bins[1]->Header.Offset - bins[0]->Header.Offset : 0;
    bool placed = bins.size() > 1 && bins[0]->Header.Offset == 0;
    double worst = 0;
    for (const Reflector& reflector : Reflectors) {
        const double interval = record[0].Header.SampleInterval;
        const auto atImage = static_cast<std::size_t>(std::lround(reflector.TwoWayTime() / interval));
        const SeismicTrace* brightest = bins.front();
        for (const SeismicTrace* bin : bins)
            if (std::abs(bin->Samples()[atImage]) > std::abs(brightest->Samples()[atImage]))
                brightest = bin;
        const double nearest = ReflectionPoint(reflector, DepthOf(Levels));
        const double farthest = ReflectionPoint(reflector, DepthOf(1));
        const double edge = brightest->Header.Offset;
        placed &= edge + binSize >= nearest - binSize && edge <= farthest + binSize;
        const double time = reflector.TwoWayTime();
        const auto [peak, value] =
            PeakIn(*brightest, interval, time - 20, time + 20, reflector.Coefficient < 0 ? -1 : 1);
        worst = std::max(worst, std::abs(peak - time));
    }
    return Verdict(placed && worst <= 2,
                   QString("the VSP CMP transform: %1 bins of %2 m from the well, each reflector brightest "
                           "within a bin of its points of reflection and the worst %3 ms from its two-way "
                           "time")
                       .arg(bins.size())
                       .arg(binSize)
                       .arg(worst, 0, 'f', 2));
}

} // namespace

void Make(const QString& root)
{
    const std::unique_ptr<KajProject> project = MakeExampleProject(root, ProjectName);
    WriteRecord(project->GetSeismicDirectory() + "/raw.sgy");
    WritePoints(project->GetSurveyDirectory());
}

void Arrivals(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    const QString breaksPath = project->GetAuxiliaryDirectory() + "/breaks.txt";
    FirstBreakTimes breaks(VokConsole::Silent(), breaksPath);
    Require(breaks.Load(), "cannot read " + breaksPath);
    std::map<std::pair<double, double>, double> times; // by source and receiver location
    for (const SeismicPick& pick : breaks.GetPicks())
        times[{pick.SourceLocation, pick.ReceiverLocation}] = pick.Time;

    const QString path = project->GetAuxiliaryDirectory() + "/arrivals.txt";
    VspFirstArrivalTimes card(VokConsole::Silent(), path);
    card.ChangeSortKeys({TraceHeaderKey::SourceLine, TraceHeaderKey::SourceLocation,
                         TraceHeaderKey::VspMeasuredDepth, TraceHeaderKey::None, RecordFlag::OnSecondary});
    std::vector<SeismicPick> picks;
    for (const SeismicTrace& trace : ReadTraces(project->GetSeismicDirectory() + "/geometry.sgy")) {
        const auto time = times.find({trace.Header.SourceLocation, trace.Header.ReceiverLocation});
        if (time == times.end())
            continue;
        SeismicPick& pick = picks.emplace_back(trace, card.SortKeys(), card.CardType());
        pick.Time = time->second;
        pick.VspDepth = trace.Header.VspMeasuredDepth;
        pick.Offset = trace.Header.Offset;
        pick.Valid = true;
    }
    card.AddPicks(std::move(picks));
    Require(card.Write(), "cannot write " + path);
    std::printf("The first-break picks are in the VSP first-arrival card %s\n", qPrintable(path));
}

void Pictures(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    const QString seismic = project->GetSeismicDirectory() + '/';
    const QImage recorded =
        Picture(ReadTraces(seismic + "geometry.sgy"), 16, TraceHeaderKey::ReceiverLocation);
    const QImage upgoing = Picture(ReadTraces(seismic + "upgoing.sgy"), 16, TraceHeaderKey::ReceiverLocation);
    const QImage corridor = Picture(ReadTraces(seismic + "corridor.sgy"), 16, TraceHeaderKey::CmpLocation);
    const QString images = project->GetImagesDirectory() + '/';
    for (const auto& [image, name] : {std::pair{recorded, "recorded.png"},
                                      {upgoing, "upgoing.png"},
                                      {corridor, "corridor.png"},
                                      {SideBySide({recorded, upgoing, corridor}), "well.png"}})
        Require(image.save(images + name), "cannot write " + images + name);
    std::printf("The pictures are in %s\n", qPrintable(images));
}

/// Every trace of each dataset says its own length in bytes 115-116 of its header, as the binary header
/// gives it, for programs that read traces by their own headers. Read from the files' bytes alone.
bool CheckSampleCounts(const QString& seismic, const QStringList& names)
{
    bool holds = true;
    for (const QString& name : names) {
        QFile file(seismic + name);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        constexpr int dataStart = 3600, headerSize = 240, sampleSize = 4;
        // The sample format code, 5 for IEEE floats, tells the byte order.
        const bool bigEndian = bytes.size() > dataStart && bytes[3224] == 0;
        const auto word = [&](int at) {
            const auto first = static_cast<quint8>(bytes[at]), second = static_cast<quint8>(bytes[at + 1]);
            return static_cast<qint16>(bigEndian ? first << 8 | second : second << 8 | first);
        };
        const int samples = bytes.size() > dataStart ? word(3220) : 0;
        const int traceLength = headerSize + sampleSize * samples;
        int traces = 0, wrong = 0;
        for (int at = dataStart; samples > 0 && at + traceLength <= bytes.size(); at += traceLength, ++traces)
            wrong += word(at + 114) != samples;
        holds &=
            Verdict(traces > 0 && wrong == 0,
                    QString("%1: %2 traces of %3 samples, %4 of which say another count in bytes 115-116")
                        .arg(name)
                        .arg(traces)
                        .arg(samples)
                        .arg(wrong));
    }
    return holds;
}

bool Check(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    const QString seismic = project->GetSeismicDirectory() + '/';
    std::printf("Well:\n");
    bool holds = CheckArrivals(project->GetAuxiliaryDirectory() + "/arrivals.txt");
    holds &= CheckSeparation(seismic, PicksOf(project->GetAuxiliaryDirectory() + "/arrivals.txt"));
    const SeismicRecord corridor = ReadTraces(seismic + "corridor.sgy");
    holds &= CheckReflectors(corridor[0], SampleInterval, "the corridor stack", 1);
    const SeismicRecord cmp = ReadTraces(seismic + "cmp.sgy");
    holds &= CheckCmpBins(cmp);
    holds &= CheckSampleCounts(seismic, {"downgoing.sgy", "upgoing.sgy", "corridor.sgy", "cmp.sgy"});
    return holds;
}

} // namespace well
