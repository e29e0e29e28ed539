#include "RoadLine.h"

#include "ExampleTools.h"
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "support/flow/TestData.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace road {

namespace {

const QString ProjectName = "Road";

// The spread: shot n at station 2n + Half into the Half stations on either side; stations 25 m apart along
// a line that runs east. CMPs are numbered by the sum of their source's and their receiver's station.
struct Spread
{
    int Shots = 50;
    int Half = 24;
    double SampleInterval = 4, LastTime = 2000; // ms

    int Channels() const { return 2 * Half; }
    int Stations() const { return 2 * Shots + 2 * Half; }
    int Samples() const { return static_cast<int>(LastTime / SampleInterval); }
    int FirstCmp() const { return 2 * (2 + Half) - Half; }
    int LastCmp() const { return 2 * (2 * Shots + Half) + Half; }
    int SourceStation(int shot) const { return 2 * shot + Half; }
    int ReceiverStation(int shot, int channel) const
    {
        return SourceStation(shot) + channel - (channel <= Half ? Half + 1 : Half);
    }
    /// The traces that a CMP gathers, by how many there are.
    int FoldAt(int cmp) const
    {
        int fold = 0;
        for (int shot = 1; shot <= Shots; ++shot) {
            const int receiver = cmp - SourceStation(shot);
            fold += receiver != SourceStation(shot) && std::abs(receiver - SourceStation(shot)) <= Half;
        }
        return fold;
    }
};

// The example's line; the benchmark's is larger.
const Spread Example;

constexpr int AuxiliaryChannels = 2;
constexpr double Spacing = 25;
constexpr double FirstEasting = 500000, Northing = 6000000;

// Below the datum one velocity, in which the traveltimes are exact.
constexpr double Velocity = 2000; // m/s
constexpr double Datum = 100;     // m
constexpr double NoiseRms = 0.1;

constexpr double FirstFlat = 400, SecondFlat = 800;
const double Dip = 12 * std::numbers::pi / 180;
constexpr double DipTimeAtZero = 1000; // ms, vertical, at station 0
constexpr int DiffractorCmp = 150;
constexpr double DiffractorTime = 1100; // ms

double Easting(double station) { return FirstEasting + Spacing * station; }
// Metres along the line from station 0.
double Along(double station) { return Spacing * station; }
double CmpAlong(double cmp) { return Spacing * cmp / 2; }

double Elevation(int station)
{
    const double metres = 140 + 25 * std::sin(2 * std::numbers::pi * station / 70) +
                          8 * std::sin(2 * std::numbers::pi * station / 19 + 1);
    return std::round(metres * 10) / 10; // as the SPS files hold it
}

double WeatheringWave(int station)
{
    return 6 * std::sin(2 * std::numbers::pi * station / 13 + 0.5) +
           3 * std::sin(2 * std::numbers::pi * station / 5.3 + 2);
}

/// The weathering's delay at a station beyond what the replacement velocity gives, ms; a mean of 0 over
/// the example's stations.
double Weathering(int station)
{
    static const double mean = [] {
        double sum = 0;
        for (int each = 1; each <= Example.Stations(); ++each)
            sum += WeatheringWave(each);
        return sum / Example.Stations();
    }();
    return WeatheringWave(station) - mean;
}

/// How much later a wave leaves or reaches the surface at the station than it would at the datum, ms.
double Delay(int station) { return (Elevation(station) - Datum) * 1000 / Velocity + Weathering(station); }

/// Two-way vertical time of the dipping reflector below a point of the line, ms.
double DipTime(double along) { return DipTimeAtZero + 2000 * std::tan(Dip) / Velocity * along; }

struct Event
{
    double Amplitude;
    std::function<double(int source, int receiver)> Time; ///< At the datum, ms.
};

std::vector<Event> Events()
{
    const auto offsetTime = [](int source, int receiver) {
        return 1000 * (Along(receiver) - Along(source)) / Velocity;
    };
    const auto flat = [offsetTime](double time) {
        return [time, offsetTime](int source, int receiver) {
            return std::hypot(time, offsetTime(source, receiver));
        };
    };
    return {
        {2, [](int source, int receiver) { return 20 + 1000 * std::abs(Along(receiver - source)) / 2400; }},
        {1, flat(FirstFlat)},
        {-0.8, flat(SecondFlat)},
        {0.9,
         [offsetTime](int source, int receiver) {
             const double zeroOffset = DipTime(CmpAlong(source + receiver)) * std::cos(Dip);
             return std::hypot(zeroOffset, offsetTime(source, receiver) * std::cos(Dip));
         }},
        {1,
         [](int source, int receiver) {
             const double apex = CmpAlong(DiffractorCmp);
             const auto leg = [apex](int station) {
                 return std::hypot(DiffractorTime / 2, 1000 * (Along(station) - apex) / Velocity);
             };
             return leg(source) + leg(receiver);
         }},
    };
}

std::vector<float> TraceSamples(const Spread& spread, int shot, int channel)
{
    constexpr double Reach = 100; // ms each side of an arrival that its wavelet is drawn
    const int source = spread.SourceStation(shot), receiver = spread.ReceiverStation(shot, channel);
    const double delay = Delay(source) + Delay(receiver);
    std::vector<float> samples(spread.Samples());
    for (int index = 0; index < spread.Samples(); ++index)
        samples[index] = static_cast<float>(NoiseRms * Noise(shot, channel, index * spread.SampleInterval));
    for (const Event& event : Events()) {
        const double arrival = event.Time(source, receiver) + delay;
        const int first = std::max(0, int(std::ceil((arrival - Reach) / spread.SampleInterval)));
        const int last =
            std::min(spread.Samples() - 1, int(std::floor((arrival + Reach) / spread.SampleInterval)));
        for (int index = first; index <= last; ++index)
            samples[index] +=
                static_cast<float>(event.Amplitude * Ricker(index * spread.SampleInterval - arrival));
    }
    return samples;
}

SegdFile FieldFile(const Spread& spread, int shot)
{
    SegdFile file;
    file.Kind = SegdFile::Layout::Sercel;
    file.FileNumber = shot;
    file.ScanCode = static_cast<int>(16 * spread.SampleInterval);
    file.RecordLengthMs = static_cast<int>(spread.LastTime);
    file.ChannelSets = {{.Type = 9, .Channels = AuxiliaryChannels, .Extensions = 7},
                        {.Type = 1, .Channels = spread.Channels(), .Extensions = 7}};
    file.SourceEasting = Easting(spread.SourceStation(shot));
    file.SourceNorthing = Northing;
    file.SourceElevation = static_cast<float>(Elevation(spread.SourceStation(shot)));
    file.Receiver = [&spread, shot](int index) {
        const int channel = std::max(1, index - AuxiliaryChannels + 1);
        return std::pair(Easting(spread.ReceiverStation(shot, channel)), Northing);
    };
    file.ConversionFactor = 1;
    file.Samples = [&spread, shot](int index) {
        if (index < AuxiliaryChannels)
            return std::vector<float>(spread.Samples());
        return TraceSamples(spread, shot, index - AuxiliaryChannels + 1);
    };
    return file;
}

// SPS 2.1 point and relation records, in the standard's columns.
QByteArray SpsPoint(char letter, int point, int station)
{
    return QString::asprintf("%c%16d%8d%1d%2s%4d%4.1f%4d%2d%4.1f%9.1f%10.1f%6.1f%3d%6d\n", letter, 1, point,
                             1, "", 0, 0.0, 0, 0, 0.0, Easting(station), Northing, Elevation(station), 1,
                             120000)
        .toLatin1();
}

QByteArray SpsRelation(int record, int source, int fromChannel, int toChannel, int fromReceiver,
                       int toReceiver)
{
    return QString::asprintf("X%6d%4d%1d%1s%16d%8d%1d%4d%4d%1d%16d%8d%8d%1d\n", 1, record, 1, "", 1, source,
                             1, fromChannel, toChannel, 1, 1, fromReceiver, toReceiver, 1)
        .toLatin1();
}

void WriteSps(const Spread& spread, const QString& folder)
{
    const QByteArray head = "H00 SPS format version num.     SPS V2.1\n";
    QByteArray sources = head, receivers = head, relations = head;
    for (int shot = 1; shot <= spread.Shots; ++shot) {
        const int source = spread.SourceStation(shot), half = spread.Half;
        sources += SpsPoint('S', source, source);
        relations += SpsRelation(shot, source, 1, half, source - half, source - 1);
        relations += SpsRelation(shot, source, half + 1, spread.Channels(), source + 1, source + half);
    }
    for (int station = 1; station <= spread.Stations(); ++station)
        receivers += SpsPoint('R', station, station);
    WriteText(folder + "/line.s", sources);
    WriteText(folder + "/line.r", receivers);
    WriteText(folder + "/line.x", relations);
}

// One function at each end of the line: the velocity below the datum.
QByteArray VelocityCard(const Spread& spread)
{
    QByteArray functions;
    for (const int cmp : {spread.FirstCmp(), spread.LastCmp()})
        functions += NumberLines({{1, double(cmp), 2, FirstEasting + CmpAlong(cmp), 0},
                                  {0, Velocity},
                                  {spread.LastTime, Velocity}});
    return CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") + NumberLines({{2}}) + functions;
}

// Above a line from 0 ms at zero offset to 350 ms at the far offset, after moveout.
QByteArray MuteCard(const Spread& spread)
{
    return CardHead("4 KAJ 3.0 Early Mute File", "CMP") +
           NumberLines({{1}, {1, 1, 2}, {0, 0}, {350, spread.Half * Spacing}});
}

/// The time of the trace's largest value of the polarity within the window, between samples by the parabola
/// through the three around it, and that value.
std::pair<double, double> PeakIn(const SeismicTrace& trace, double from, double to, double polarity)
{
    const std::span<const double> samples = trace.Samples();
    const int first = std::max(0, int(std::ceil(from / Example.SampleInterval)));
    const int last = std::min(int(samples.size()) - 1, int(std::floor(to / Example.SampleInterval)));
    int peak = first;
    for (int index = first; index <= last; ++index)
        peak = polarity * samples[index] > polarity * samples[peak] ? index : peak;
    double between = 0;
    if (peak > first && peak < last) {
        const double before = samples[peak - 1], at = samples[peak], after = samples[peak + 1];
        if (const double curvature = before - 2 * at + after; curvature != 0)
            between = std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
    }
    return {(peak + between) * Example.SampleInterval, polarity * samples[peak]};
}

double NoiseOf(const SeismicTrace& trace, double from, double to)
{
    std::vector<double> quiet;
    for (int index = int(from / Example.SampleInterval); index < int(to / Example.SampleInterval); ++index)
        quiet.push_back(trace.Samples()[index]);
    return Rms(quiet);
}

struct FlatFigures
{
    int Cmps = 0, Misplaced = 0;
    double WorstError = 0, MeanError = 0, MeanLag = 0, WorstSignalToNoise = INFINITY;
};

// Each flat reflector's peak within 24 ms of its time on every CMP of six traces or more.
FlatFigures CheckFlat(const SeismicRecord& stack, double tolerance, bool tell)
{
    constexpr double Window = 24;
    FlatFigures figures;
    double sum = 0, lags = 0;
    for (const SeismicTrace& trace : stack) {
        const int cmp = int(trace.Header.CmpLocation);
        if (Example.FoldAt(cmp) < 9)
            continue;
        ++figures.Cmps;
        const double noise = NoiseOf(trace, 200, 340);
        for (const auto& [time, polarity] : {std::pair{FirstFlat, 1.0}, {SecondFlat, -1.0}}) {
            const auto [peak, value] = PeakIn(trace, time - Window, time + Window, polarity);
            const double error = std::abs(peak - time);
            sum += error;
            lags += peak - time;
            figures.WorstError = std::max(figures.WorstError, error);
            figures.WorstSignalToNoise = std::min(figures.WorstSignalToNoise, value / noise);
            if (error > tolerance || value < 3 * noise) {
                ++figures.Misplaced;
                if (tell)
                    std::printf("CMP %d: the reflector at %.0f ms stands %g ms from it, at %.1f times the "
                                "noise\n",
                                cmp, time, error, value / noise);
            }
        }
    }
    figures.MeanError = figures.Cmps == 0 ? 0 : sum / (2 * figures.Cmps);
    figures.MeanLag = figures.Cmps == 0 ? 0 : lags / (2 * figures.Cmps);
    return figures;
}

// Where the migrated dipping reflector lies on CMPs whose image has its whole aperture, away from the
// diffractor: within one trace and 8 ms of the plane.
bool CheckDip(const SeismicRecord& image)
{
    constexpr double Window = 20, Tolerance = 8;
    int checked = 0, misplaced = 0;
    double worst = 0;
    for (const SeismicTrace& trace : image) {
        const int cmp = int(trace.Header.CmpLocation);
        if (cmp < Example.FirstCmp() + 40 || cmp > Example.LastCmp() - 80)
            continue;
        ++checked;
        const double along = CmpAlong(cmp), time = DipTime(along);
        const double peak = PeakIn(trace, time - Window, time + Window, 1).first;
        double error = INFINITY;
        for (const int step : {-1, 0, 1})
            error = std::min(error, std::abs(peak - DipTime(along + step * Spacing / 2)));
        worst = std::max(worst, error);
        if (error > Tolerance) {
            ++misplaced;
            std::printf("CMP %d: the dipping reflector stands %g ms from its migrated time %.0f ms\n", cmp,
                        error, time);
        }
    }
    std::printf("The migrated section shows the dipping reflector on %d CMPs; %d of them are misplaced. The "
                "worst lies %g ms from the plane, one trace either way.\n",
                checked, misplaced, worst);
    return checked >= 60 && misplaced == 0;
}

// The traces near the diffractor whose peak within 20 ms of its time passes half the largest.
bool CheckDiffractor(const SeismicRecord& image)
{
    constexpr double Window = 20;
    std::vector<std::pair<int, double>> peaks;
    double largest = 0;
    for (const SeismicTrace& trace : image) {
        const int cmp = int(trace.Header.CmpLocation);
        if (std::abs(cmp - DiffractorCmp) > 40)
            continue;
        const double value = PeakIn(trace, DiffractorTime - Window, DiffractorTime + Window, 1).second;
        peaks.emplace_back(cmp, value);
        largest = std::max(largest, value);
    }
    int from = DiffractorCmp, to = DiffractorCmp;
    for (const auto& [cmp, value] : peaks) {
        if (value > largest / 2) {
            from = std::min(from, cmp);
            to = std::max(to, cmp);
        }
    }
    // CMP numbers run two to a trace.
    const int spread = std::max(DiffractorCmp - from, to - DiffractorCmp) / 2;
    std::printf("The diffractor's energy above half its peak spreads over CMPs %d to %d, %d traces from its "
                "place at CMP %d.\n",
                from, to, spread, DiffractorCmp);
    return !peaks.empty() && spread <= 2;
}

void Make(const QString& root, const Spread& spread)
{
    const std::unique_ptr<KajProject> project = MakeExampleProject(root, ProjectName);
    const QString field = project->GetSeismicDirectory() + "/Field";
    Require(QDir().mkpath(field), "cannot make " + field);
    for (int shot = 1; shot <= spread.Shots; ++shot)
        WriteFileBytes(field + QString::asprintf("/shot-%03d.sgd", shot), FieldFile(spread, shot).Bytes());
    WriteSps(spread, project->GetSurveyDirectory());
    WriteText(project->GetAuxiliaryDirectory() + "/velocity.txt", VelocityCard(spread));
    WriteText(project->GetAuxiliaryDirectory() + "/mute.txt", MuteCard(spread));
}

} // namespace

void Make(const QString& root) { Make(root, Example); }

void MakeLarge(const QString& root)
{
    Make(root, {.Shots = 200, .Half = 240, .SampleInterval = 2, .LastTime = 4000});
}

void Pictures(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    const QString seismic = project->GetSeismicDirectory() + '/',
                  images = project->GetImagesDirectory() + '/';
    const int shot = Example.Shots / 2;
    const std::vector<std::pair<QImage, QString>> pictures{
        {Picture(ReadTraces(seismic + "raw.sgy", shot), 16, TraceHeaderKey::Channel), "road-raw-shot.png"},
        {Picture(ReadTraces(seismic + "datum.sgy", shot), 16, TraceHeaderKey::Channel),
         "road-datum-shot.png"},
        {Picture(ReadTraces(seismic + "stack-datum.sgy"), 24, TraceHeaderKey::CmpLocation),
         "road-stack-datum.png"},
        {Picture(ReadTraces(seismic + "stack.sgy"), 24, TraceHeaderKey::CmpLocation), "road-stack.png"},
        {Picture(ReadTraces(seismic + "migrated.sgy"), 24, TraceHeaderKey::CmpLocation),
         "road-migrated.png"}};
    for (const auto& [image, name] : pictures)
        Require(image.save(images + name), "cannot write " + images + name);
    const QImage road = SideBySide({pictures[0].first, pictures[1].first, pictures[4].first});
    Require(road.save(images + "road.png"), "cannot write " + images + "road.png");
    std::printf("The pictures of the land line are in %s; its reports are in %s\n", qPrintable(images),
                qPrintable(project->GetReportDirectory()));
}

bool Check(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    const QString seismic = project->GetSeismicDirectory() + '/';
    constexpr double Tolerance = 4;
    const FlatFigures before = CheckFlat(ReadTraces(seismic + "stack-datum.sgy"), Tolerance, false);
    const FlatFigures after = CheckFlat(ReadTraces(seismic + "stack.sgy"), Tolerance, true);
    std::printf(
        "Before residual statics the flat reflectors stand %.1f ms from their times on average (%+.1f ms "
        "with sign) and %g ms at worst; after them %.1f ms (%+.1f ms) and %g ms, on %d CMPs, at %.1f "
        "times the noise or more.\n",
        before.MeanError, before.MeanLag, before.WorstError, after.MeanError, after.MeanLag, after.WorstError,
        after.Cmps, after.WorstSignalToNoise);
    const bool flat = after.Cmps >= 170 && after.Misplaced == 0 && before.WorstError >= after.WorstError + 2;
    if (before.WorstError < after.WorstError + 2)
        std::printf("The stack before residual statics is no worse than after them.\n");

    const SeismicRecord image = ReadTraces(seismic + "migrated.sgy");
    const bool dip = CheckDip(image);
    const bool diffractor = CheckDiffractor(image);
    return flat && dip && diffractor;
}

} // namespace road
