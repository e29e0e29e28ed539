#include "LandSurvey.h"

#include "ExampleTools.h"
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "support/flow/TestData.h"
#include "voklib/cards/StaticCard.h"
#include "voklib/cards/SurveyColumnLayout.h"
#include "voklib/geometry/SpsFormat.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

namespace land {

namespace {

const QString ProjectName = "Land";

// Every position is in metres east and north of this point.
constexpr double East = 700000, North = 4000000;

// Receiver lines run east, 100 m apart, with a station every 50 m; every shot records all of them. Source
// lines run north across them, 300 m apart, with a shot every 50 m, half way between two stations of the
// receiver lines and 25 m off the nearest of them.
constexpr int ReceiverLines = 4, Stations = 24, SourceLines = 4, ShotsPerLine = 6;
constexpr int Shots = SourceLines * ShotsPerLine, Channels = ReceiverLines * Stations;
constexpr int AuxiliaryChannels = 2;
constexpr double StationInterval = 50, ReceiverLineInterval = 100;
constexpr double FirstSourceLine = 125, SourceLineInterval = 300, FirstShot = 25, ShotInterval = 50;

constexpr double SampleInterval = 2, LastTime = 1400; // ms
constexpr int Samples = static_cast<int>(LastTime / SampleInterval);
constexpr double Velocity = 2000; // m/s, below the datum
constexpr double Datum = 100;     // m
constexpr double NoiseRms = 0.02;
/// The weathering's delay about which it changes from station to station, ms. The datum flow takes it off
/// every trace at each end, as a bulk shift.
constexpr double NominalWeathering = 12.5;

// The bin grid, whose first corner lies half a bin before the first midpoints: lines of 25 m northwards
// and locations of 25 m eastwards, each numbered from 1. Every midpoint falls on a bin's centre.
constexpr double GridEast = 50, GridNorth = 0, InlineBin = 25, CrosslineBin = 25;
constexpr int Lines = 12, Locations = 42;

// The events below the datum: flat reflectors at two zero-offset times, a plane that dips eastwards, a
// point diffractor; above them the refracted first arrival and the ground roll.
constexpr double FirstFlat = 400, SecondFlat = 700; // ms
constexpr double FirstAmplitude = 1, SecondAmplitude = -0.8, DipAmplitude = 0.9, DiffractorAmplitude = 1;
const double Dip = 6 * std::numbers::pi / 180;
constexpr double DipDepthAtZero = 900; // m, below the point east 0
constexpr double DiffractorEast = 587.5, DiffractorNorth = 137.5, DiffractorDepth = 550;
constexpr double RefractorIntercept = 20, RefractorVelocity = 2400, RefractedAmplitude = 2;  // ms, m/s
constexpr double GroundRollVelocity = 600, GroundRollAmplitude = 3, GroundRollFrequency = 6; // m/s, Hz

const OrthogonalSurvey Survey{.East = East,
                              .North = North,
                              .ReceiverLines = ReceiverLines,
                              .Stations = Stations,
                              .SourceLines = SourceLines,
                              .ShotsPerLine = ShotsPerLine,
                              .AuxiliaryChannels = AuxiliaryChannels,
                              .StationInterval = StationInterval,
                              .ReceiverLineInterval = ReceiverLineInterval,
                              .FirstSourceLine = FirstSourceLine,
                              .SourceLineInterval = SourceLineInterval,
                              .FirstShot = FirstShot,
                              .ShotInterval = ShotInterval,
                              .SampleInterval = SampleInterval,
                              .LastTime = LastTime,
                              .GridEast = GridEast,
                              .GridNorth = GridNorth,
                              .InlineBin = InlineBin,
                              .CrosslineBin = CrosslineBin,
                              .Velocity = Velocity,
                              .Dip = Dip,
                              .DipDepthAtZero = DipDepthAtZero,
                              .DiffractorEast = DiffractorEast,
                              .DiffractorNorth = DiffractorNorth,
                              .DiffractorDepth = DiffractorDepth};

// Depths below the datum.
using Point = SurveyPoint;
using Bin = GridBin;

/// The ground rises north-eastwards from 105 m to about 160 m, with a swell; to the decimetre, as the SPS
/// files hold it.
double Elevation(const Point& at)
{
    const double metres =
        105 + 0.03 * at.X + 0.04 * at.Y + 3 * std::sin(2 * std::numbers::pi * at.X / 390 + at.Y / 150);
    return std::round(metres * 10) / 10;
}

/// The weathering's delay at a point of the surface beyond what the replacement velocity gives: 5 to 20 ms,
/// changing from station to station in waves shorter than the spread. Residual statics cannot tell a delay
/// that grows steadily across the survey from a dip of the reflectors, so the model has none to speak of.
double Weathering(const Point& at)
{
    const double wave = 0.6 * std::sin(2 * std::numbers::pi * (at.X / 130 + at.Y / 170) + 0.5) +
                        0.4 * std::sin(2 * std::numbers::pi * (at.X / 70 - at.Y / 110) + 2);
    return NominalWeathering + 7.5 * wave;
}

/// What the datum statics take off a wave at the point, ms: the time from the surface down to the datum.
double ElevationDelay(const Point& at) { return (Elevation(at) - Datum) * 1000 / Velocity; }

/// How much later a wave leaves or reaches the surface at the point than it would at the datum, ms.
double Delay(const Point& at) { return ElevationDelay(at) + Weathering(at); }

const Bin DiffractorBin = Survey.DiffractorBin();

const std::map<Bin, int>& Fold()
{
    static const std::map<Bin, int> fold = Survey.FoldOfBins();
    return fold;
}

/// The first arrival on the field trace, ms: refracted below the weathering, delayed at both ends.
double FirstArrival(const Point& s, const Point& r)
{
    return RefractorIntercept + 1000 * Distance(s, r) / RefractorVelocity + Delay(s) + Delay(r);
}

const double DiffractorMigratedTime = Survey.DiffractorMigratedTime();

struct Event
{
    double Amplitude;
    double Frequency; ///< Of the Ricker wavelet's peak, Hz.
    std::function<double(const Point& source, const Point& receiver)> Time; ///< On the field trace, ms.
};

std::vector<Event> Events()
{
    const auto delayed = [](double (OrthogonalSurvey::*time)(const Point&, const Point&) const) {
        return [time](const Point& s, const Point& r) { return (Survey.*time)(s, r) + Delay(s) + Delay(r); };
    };
    return {{RefractedAmplitude, 25, FirstArrival},
            {GroundRollAmplitude, GroundRollFrequency,
             [](const Point& s, const Point& r) {
                 return 1000 * Distance(s, r) / GroundRollVelocity + Delay(s) + Delay(r);
             }},
            {FirstAmplitude, 25,
             [](const Point& s, const Point& r) {
                 return Survey.FlatTime(FirstFlat, s, r) + Delay(s) + Delay(r);
             }},
            {SecondAmplitude, 25,
             [](const Point& s, const Point& r) {
                 return Survey.FlatTime(SecondFlat, s, r) + Delay(s) + Delay(r);
             }},
            {DipAmplitude, 25, delayed(&OrthogonalSurvey::DipTime)},
            {DiffractorAmplitude, 25, delayed(&OrthogonalSurvey::DiffractorTime)}};
}

std::vector<float> TraceSamples(int shot, int channel)
{
    const Point s = Survey.SourceOf(shot), r = Survey.ReceiverOf(channel);
    std::vector<float> samples(Samples);
    for (int index = 0; index < Samples; ++index)
        samples[index] = static_cast<float>(NoiseRms * Noise(shot, channel, index * SampleInterval));
    for (const Event& event : Events()) {
        // How far each side of an arrival its wavelet is drawn: 100 ms for one of 25 Hz.
        const double reach = 2500 / event.Frequency;
        const double arrival = event.Time(s, r);
        const int first = std::max(0, int(std::ceil((arrival - reach) / SampleInterval)));
        const int last = std::min(Samples - 1, int(std::floor((arrival + reach) / SampleInterval)));
        for (int index = first; index <= last; ++index)
            samples[index] += static_cast<float>(event.Amplitude *
                                                 Ricker(index * SampleInterval - arrival, event.Frequency));
    }
    return samples;
}

SegdFile FieldFile(int shot)
{
    return Survey.FieldFile(shot, static_cast<float>(Elevation(Survey.SourceOf(shot))),
                            [shot](int channel) { return TraceSamples(shot, channel); });
}

// Line and point numbers as the survey numbers them on the ground: receiver lines 101 to 104 with stations
// 1001 to 1024, source lines 201 to 204 with points 2001 to 2006.
int ReceiverLineNumber(int line) { return 100 + line; }
int StationNumber(int station) { return 1000 + station; }
int SourceLineNumber(int line) { return 200 + line; }
int SourcePointNumber(int point) { return 2000 + point; }

// The columns of SPS revision 2.1, which its format description gives the reader.
SurveyColumnLayout Sps21Columns(bool relations)
{
    SurveyColumnLayout layout;
    std::vector<std::pair<const char*, std::pair<int, int>>> columns;
    if (relations) {
        layout.SetSpsRelationDefaults();
        columns = {
            {"Record number", {8, 15}},  {"Record increment", {16, 16}}, {"Instrument code", {17, 17}},
            {"Source line", {18, 27}},   {"Source location", {28, 37}},  {"Source index", {38, 38}},
            {"From channel", {39, 43}},  {"To channel", {44, 48}},       {"Channel increment", {49, 49}},
            {"Receiver line", {50, 59}}, {"From receiver", {60, 69}},    {"To receiver", {70, 79}},
            {"Receiver index", {80, 80}}};
    } else {
        layout.SetSpsPointDefaults();
        columns = {{"Line name", {2, 11}},      {"Point number", {12, 21}}, {"Point index", {24, 24}},
                   {"Point code", {25, 26}},    {"Static time", {27, 30}},  {"Point depth", {31, 34}},
                   {"Seismic datum", {35, 38}}, {"Uphole time", {39, 40}},  {"Water depth", {41, 46}}};
    }
    for (const auto& [name, span] : columns) {
        SurveyColumnLayout::Field& field = *layout.Find(name);
        field.StartColumn = span.first;
        field.EndColumn = span.second;
        field.Load = true;
    }
    return layout;
}

// A point record of SPS 2.1: line and point in ten columns each, with two decimals, as recorders write them.
QByteArray SpsPoint(char letter, int line, int point, const Point& at)
{
    return QString::asprintf("%c%10.2f%10.2f%2s%1d%2s%4d%4.1f%4d%2d%6.1f%9.1f%10.1f%6.1f%3d%6d\n", letter,
                             double(line), double(point), "", 1, letter == 'S' ? "E1" : "G1", 0, 0.0, 0, 0,
                             0.0, East + at.X, North + at.Y, Elevation(at), 2, 120000)
        .toLatin1();
}

QByteArray SpsRelation(int record, int sourceLine, int sourcePoint, int receiverLine)
{
    const int fromChannel = (receiverLine - 1) * Stations + 1;
    return QString::asprintf("X%6d%8d%1d%1s%10.2f%10.2f%1d%5d%5d%1d%10.2f%10.2f%10.2f%1d\n", 1, record, 1,
                             "1", double(SourceLineNumber(sourceLine)),
                             double(SourcePointNumber(sourcePoint)), 1, fromChannel,
                             fromChannel + Stations - 1, 1, double(ReceiverLineNumber(receiverLine)),
                             double(StationNumber(1)), double(StationNumber(Stations)), 1)
        .toLatin1();
}

void WriteSps(const QString& folder)
{
    const QByteArray head = "H00 SPS format version num.     SPS V2.1\n"
                            "H26 Land 3-D survey, four receiver lines of 24 stations, four source lines\n";
    QByteArray sources = head, receivers = head, relations = head;
    for (int shot = 1; shot <= Shots; ++shot) {
        const int line = Survey.SourceLineOf(shot), point = Survey.SourcePointOf(shot);
        sources +=
            SpsPoint('S', SourceLineNumber(line), SourcePointNumber(point), Survey.Source(line, point));
        for (int receiverLine = 1; receiverLine <= ReceiverLines; ++receiverLine)
            relations += SpsRelation(shot, line, point, receiverLine);
    }
    for (int line = 1; line <= ReceiverLines; ++line)
        for (int station = 1; station <= Stations; ++station)
            receivers += SpsPoint('R', ReceiverLineNumber(line), StationNumber(station),
                                  Survey.Receiver(line, station));
    const std::tuple<const char*, SurveyFileKind, const QByteArray*> files[]{
        {"land.s", SurveyFileKind::Sources, &sources},
        {"land.r", SurveyFileKind::Receivers, &receivers},
        {"land.x", SurveyFileKind::Relations, &relations}};
    for (const auto& [name, kind, text] : files) {
        const QString path = folder + '/' + name;
        WriteText(path, *text);
        SpsFormat format(path, kind);
        const bool relation = kind == SurveyFileKind::Relations;
        Require(relation ? format.WriteRelationFormat(Sps21Columns(true))
                         : format.WritePointFormat(Sps21Columns(false)),
                "cannot write the format description of " + path);
        // The writer names the description by its whole path; the one a crew hands over names it alone.
        const QString description = path + ".fmt";
        WriteText(description, ReadFileBytes(description).replace((folder + '/').toUtf8(), ""));
    }
}

// The survey description as a batch user writes it: a 3-D survey and its bin grid, corner 1 the south-west
// corner of bin (line 1, location 1), locations running east towards corner 2, lines north towards corner 3.
QByteArray SurveyDescription()
{
    const double x1 = East + GridEast, y1 = North + GridNorth;
    const double x2 = x1 + Locations * InlineBin, y3 = y1 + Lines * CrosslineBin;
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SurveyDescription>\n";
    const std::pair<const char*, QString> parameters[]{{"SurveyIsDefined", "true"},
                                                       {"SurveyDimension", "3D"},
                                                       {"SurveyOrientationMethod", "ThreeCorners"},
                                                       {"BinDefinition", "BinCorner"},
                                                       {"CoordinateOrientation", "RightHanded"},
                                                       {"OriginEasting", QString::number(x1, 'f', 2)},
                                                       {"OriginNorthing", QString::number(y1, 'f', 2)},
                                                       {"CornerTwoEasting", QString::number(x2, 'f', 2)},
                                                       {"CornerTwoNorthing", QString::number(y1, 'f', 2)},
                                                       {"CornerThreeEasting", QString::number(x1, 'f', 2)},
                                                       {"CornerThreeNorthing", QString::number(y3, 'f', 2)},
                                                       {"CornerFourEasting", QString::number(x2, 'f', 2)},
                                                       {"CornerFourNorthing", QString::number(y3, 'f', 2)},
                                                       {"InlineAzimuth", "90"},
                                                       {"InlineRange", QString::number(x2 - x1)},
                                                       {"CrosslineAzimuth", "0"},
                                                       {"CrosslineRange", QString::number(y3 - y1)},
                                                       {"InlineBinSize", QString::number(InlineBin)},
                                                       {"FirstInline", "1"},
                                                       {"InlineIncrement", "1"},
                                                       {"CrosslineBinSize", QString::number(CrosslineBin)},
                                                       {"FirstCrossline", "1"},
                                                       {"CrosslineIncrement", "1"},
                                                       {"InlineSine", "-1"},
                                                       {"InlineCosine", "0"}};
    for (const auto& [name, value] : parameters)
        text += QString("    <Parameter Name=\"%1\" Value=\"%2\"/>\n").arg(name, value).toUtf8();
    return text + "</SurveyDescription>\n";
}

// The stack's early mute, after the moveout is corrected, on the bins' keys: one line for every bin, from
// 150 ms at zero offset to 300 ms at the far offset. Above it the moveout leaves the refracted first
// arrival near its intercept on the near traces, and stretched over the first tens of ms on the far ones;
// below it lies the first reflector's wavelet at every offset.
QByteArray MuteCard()
{
    return CardHead("4 KAJ 3.0 Early Mute File", "CMP") +
           NumberLines({{1}, {1, 1, 2}, {150, 0}, {300, 1300}});
}

// Every binned trace against the model: its source's and receiver's line and station, their coordinates
// and elevations as the seismic file holds them (coordinates, midpoint and offset in whole metres,
// elevations to the decimetre), its offset, its midpoint and its bin.
bool CheckGeometry(const SeismicRecord& binned)
{
    constexpr double LargestCoordinateError = 0.5, LargestElevationError = 0.05, LargestOffsetError = 1;
    const double LargestMidpointError = std::hypot(0.5, 0.5) + 1e-6;
    int traces = 0, misnamed = 0, misplaced = 0, misbinned = 0, unknown = 0;
    double worstCoordinate = 0, worstElevation = 0, worstOffset = 0, worstMidpoint = 0;
    for (const SeismicTrace& trace : binned) {
        const TraceHeaderValues& header = trace.Header;
        const int shot = header.FieldFile, channel = header.Channel;
        if (shot < 1 || shot > Shots || channel < 1 || channel > Channels) {
            ++unknown;
            continue;
        }
        ++traces;
        const Point s = Survey.SourceOf(shot), r = Survey.ReceiverOf(channel);
        misnamed += header.SourceLine != SourceLineNumber(Survey.SourceLineOf(shot)) ||
                    header.SourceLocation != SourcePointNumber(Survey.SourcePointOf(shot)) ||
                    header.ReceiverLine != ReceiverLineNumber(Survey.LineOfChannel(channel)) ||
                    header.ReceiverLocation != StationNumber(Survey.StationOfChannel(channel));
        const double coordinate = std::max({std::abs(header.SourceEasting - (East + s.X)),
                                            std::abs(header.SourceNorthing - (North + s.Y)),
                                            std::abs(header.ReceiverEasting - (East + r.X)),
                                            std::abs(header.ReceiverNorthing - (North + r.Y))});
        const double elevation = std::max(std::abs(header.SourceElevation - Elevation(s)),
                                          std::abs(header.ReceiverElevation - Elevation(r)));
        const double offset = std::abs(header.Offset - Distance(s, r));
        const Point m = Survey.Midpoint(shot, channel);
        const double midpoint =
            std::hypot(header.CmpEasting - (East + m.X), header.CmpNorthing - (North + m.Y));
        worstMidpoint = std::max(worstMidpoint, midpoint);
        misplaced += midpoint > LargestMidpointError;
        worstCoordinate = std::max(worstCoordinate, coordinate);
        worstElevation = std::max(worstElevation, elevation);
        worstOffset = std::max(worstOffset, offset);
        misplaced += coordinate > LargestCoordinateError || elevation > LargestElevationError ||
                     offset > LargestOffsetError;
        misbinned += BinOfTrace(trace) != Survey.BinOf(Survey.Midpoint(shot, channel));
    }
    return Verdict(
        traces == Shots * Channels && misnamed == 0 && misplaced == 0 && misbinned == 0 && unknown == 0,
        QString::asprintf("of the %d traces of the %d shots, %d have another source or receiver "
                          "line or station than the model's, %d lie off their coordinates, "
                          "elevations, offset or midpoint (the worst by %.2f m, %.2f m, %.2f m and "
                          "%.2f m), %d lie outside their midpoint's bin; %d are not of the survey",
                          traces, Shots, misnamed, misplaced, worstCoordinate, worstElevation, worstOffset,
                          worstMidpoint, misbinned, unknown));
}

// The stack has a trace for each bin that midpoints fall into and for no other, each with its fold.
bool CheckFold(const SeismicRecord& stack)
{
    const BinCount count = CountBins(stack, Fold());
    return Verdict(count.Missing == 0 && count.Twice == 0 && count.WrongFold == 0 &&
                       count.Found == Fold().size(),
                   QString::asprintf("the stack has %zu bins (the model's %zu), at most %d traces in one; "
                                     "%d of the model's bins are missing, %d stand twice, %d have another "
                                     "fold than the model's",
                                     count.Found, Fold().size(), count.LargestFold, count.Missing,
                                     count.Twice, count.WrongFold));
}

/// The stations of the survey's sources or receivers: their line and point numbers and where they stand.
std::vector<std::tuple<int, int, Point>> StationsOf(bool sources)
{
    std::vector<std::tuple<int, int, Point>> stations;
    if (sources) {
        for (int shot = 1; shot <= Shots; ++shot)
            stations.emplace_back(SourceLineNumber(Survey.SourceLineOf(shot)),
                                  SourcePointNumber(Survey.SourcePointOf(shot)), Survey.SourceOf(shot));
    } else {
        for (int line = 1; line <= ReceiverLines; ++line)
            for (int station = 1; station <= Stations; ++station)
                stations.emplace_back(ReceiverLineNumber(line), StationNumber(station),
                                      Survey.Receiver(line, station));
    }
    return stations;
}

std::unique_ptr<StaticCard> LoadStatics(const QString& path, bool sources)
{
    std::unique_ptr<StaticCard> card;
    if (sources)
        card = std::make_unique<SourceStaticCard>(VokConsole::Silent(), path);
    else
        card = std::make_unique<ReceiverStaticCard>(VokConsole::Silent(), path);
    Require(card->Load(), "cannot read " + path);
    return card;
}

// The datum static of every station brings it down to the flat datum: minus the time from its elevation to
// the datum at the replacement velocity, to the hundredth of a millisecond that the card keeps.
bool CheckDatumStatics(const QString& auxiliary)
{
    constexpr double Tolerance = 0.006; // ms
    bool holds = true;
    for (const bool sources : {true, false}) {
        const std::unique_ptr<StaticCard> card =
            LoadStatics(auxiliary + (sources ? "datum-sources.txt" : "datum-receivers.txt"), sources);
        int wrong = 0;
        double worst = 0;
        const auto stations = StationsOf(sources);
        for (const auto& [line, point, at] : stations) {
            const double error = std::abs(card->StaticForKeys(line, point) + ElevationDelay(at));
            worst = std::max(worst, error);
            wrong += error > Tolerance;
        }
        holds &= Verdict(wrong == 0,
                         QString::asprintf("%d of the %zu %s datum statics differ from the model's by more "
                                           "than %g ms; the worst by %.3f ms",
                                           wrong, stations.size(), sources ? "source" : "receiver", Tolerance,
                                           worst));
    }
    return holds;
}

// Each pick against the first arrival that the model puts on the field trace. A picker picks the onset, a
// little before the wavelet's peak: the picks' median lead is taken off, and a pick on the sample grid may
// lie half a sample further.
bool CheckBreaks(const SeismicRecord& shots)
{
    constexpr double Tolerance = 3; // ms
    const double allowed = Tolerance + SampleInterval / 2;
    std::vector<double> errors, offsets;
    for (const SeismicTrace& trace : shots) {
        const int shot = trace.Header.FieldFile, channel = trace.Header.Channel;
        if (trace.Header.IsDead() || shot < 1 || shot > Shots || channel < 1 || channel > Channels)
            continue;
        const Point s = Survey.SourceOf(shot), r = Survey.ReceiverOf(channel);
        errors.push_back(trace.Header.UserDefined1 - FirstArrival(s, r));
        offsets.push_back(Distance(s, r));
    }
    std::vector<double> sorted = errors;
    std::ranges::sort(sorted);
    const double lead = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    int wrong = 0;
    double worst = 0, worstOffset = 0;
    std::vector<double> sizes;
    for (size_t index = 0; index < errors.size(); ++index) {
        const double error = std::abs(errors[index] - lead);
        sizes.push_back(error);
        wrong += error > allowed;
        if (error > worst)
            std::tie(worst, worstOffset) = std::pair(error, offsets[index]);
    }
    std::ranges::sort(sizes);
    const double percentile = sizes.empty() ? 0 : sizes[sizes.size() * 95 / 100];
    return Verdict(errors.size() == size_t(Shots * Channels) && wrong == 0,
                   QString::asprintf("%d of %zu first-break picks lie more than %g ms from the first "
                                     "arrival, after the picks' median lead of %.1f ms; 95 %% lie within "
                                     "%.1f ms, the worst %.1f ms off, at %.0f m",
                                     wrong, errors.size(), allowed, -lead, percentile, worst, worstOffset));
}

// The residual statics against the weathering delays, which they must remove: after the mean of each is
// taken off, they correlate with minus the delays, and differ from them by little.
bool CheckResidualStatics(const QString& auxiliary)
{
    bool holds = true;
    for (const bool sources : {true, false}) {
        const std::unique_ptr<StaticCard> card =
            LoadStatics(auxiliary + (sources ? "residual-sources.txt" : "residual-receivers.txt"), sources);
        std::vector<double> solved, model;
        for (const auto& [line, point, at] : StationsOf(sources)) {
            solved.push_back(card->StaticForKeys(line, point));
            model.push_back(-Weathering(at));
        }
        const auto [correlation, rms] = AgreementAboutMeans(solved, model);
        const double solvedMean = Mean(solved);
        const double least = 0.97, largest = 1;
        holds &= Verdict(correlation >= least && rms <= largest,
                         QString::asprintf("the %zu %s residual statics correlate %.3f with the weathering "
                                           "delays (at least %.2f), with an RMS error of %.2f ms (at most "
                                           "%.1f ms) about their mean of %+.2f ms",
                                           solved.size(), sources ? "source" : "receiver", correlation, least,
                                           rms, largest, solvedMean));
    }
    return holds;
}

/// Bins that enough traces reach for their stack to stand well above the noise.
bool IsWellCovered(const Bin& bin)
{
    const auto found = Fold().find(bin);
    return found != Fold().end() && found->second >= 4;
}

// What residual statics cannot tell from the reflectors' times: the weathering's mean delay at the sources
// and at the receivers, which stays on every trace once the statics' own means are 0, less the nominal
// delay at each end that the datum flow's bulk shift takes off.
double MeanWeathering()
{
    double sum = 0;
    for (const bool sources : {true, false}) {
        std::vector<double> delays;
        for (const auto& [line, point, at] : StationsOf(sources))
            delays.push_back(Weathering(at) - NominalWeathering);
        sum += Mean(delays);
    }
    return sum;
}

// The flat reflectors and the dipping one at their times, on the well covered bins away from the
// diffraction, later by the weathering's mean delay: within 3 ms each in the stack and 4 in the migrated
// cube, and on average within 0.5 ms and 1 ms.
bool CheckTimes(const SeismicRecord& section, const char* name, bool migrated)
{
    constexpr double Window = 20;
    // The migration's operator reaches further than the stack's few traces, and moves the peaks a little.
    const double Tolerance = migrated ? 4 : 3, LargestMeanLag = migrated ? 1 : 0.5;
    const double shift = MeanWeathering();
    int bins = 0, misplaced = 0;
    double worst = 0;
    std::vector<double> lags;
    for (const SeismicTrace& trace : section) {
        const Bin bin = BinOfTrace(trace);
        const Point m = Survey.CentreOf(bin);
        const double diffraction = migrated ? DiffractorMigratedTime : Survey.DiffractionZeroOffsetTime(m);
        if (!IsWellCovered(bin))
            continue;
        ++bins;
        std::vector<std::pair<double, double>> events;
        for (const auto& [time, polarity] : {std::pair{FirstFlat, 1.0}, {SecondFlat, -1.0}})
            if (migrated ? bin != DiffractorBin : std::abs(diffraction - time) > 60)
                events.emplace_back(time, polarity);
        if (const double dip = migrated ? Survey.DipMigratedTime(m) : Survey.DipZeroOffsetTime(m);
            std::abs(dip - diffraction) > 100 && dip + shift + Window < LastTime)
            events.emplace_back(dip, 1);
        for (const auto& [time, polarity] : events) {
            const double at = time + shift;
            const double peak = PeakIn(trace, SampleInterval, at - Window, at + Window, polarity).first;
            lags.push_back(peak - at);
            worst = std::max(worst, std::abs(peak - at));
            misplaced += std::abs(peak - at) > Tolerance;
        }
    }
    return Verdict(
        bins >= 100 && misplaced == 0 && std::abs(Mean(lags)) <= LargestMeanLag,
        QString::asprintf("the %s reflectors stand %+.2f ms from their times on average (at most "
                          "%g) and %.2f ms at worst (at most %g), %d of %zu misplaced, on %d bins, "
                          "their times being the model's and the weathering's mean delay beyond "
                          "its nominal one, %+.2f ms",
                          name, Mean(lags), LargestMeanLag, worst, Tolerance, misplaced, lags.size(), bins,
                          shift));
}

// Nothing where the model has no event: on every bin, 50 ms or more from each reflector's time and from
// the diffraction's, later by the weathering's mean delay, the section's largest sample against the mean
// peak of the first flat reflector on the well covered bins. Below the first reflector the bins within 6
// locations of the diffractor's are left out on every line: there the moveout of the stack spreads the
// diffraction's far traces, and the migration's aperture of 12 lines leaves its tails. The migration's
// operator, summed over so few lines, also leaves a precursor of each flat reflector 50 to 60 ms above it
// of about a third of its peak.
bool CheckStrayEnergy(const SeismicRecord& section, const char* name, bool migrated)
{
    constexpr double Clearance = 50;
    constexpr int DiffractorReach = 6;
    const double LargestStray = migrated ? 0.4 : 0.2;
    const double shift = MeanWeathering();
    double reference = 0;
    int references = 0;
    for (const SeismicTrace& trace : section)
        if (IsWellCovered(BinOfTrace(trace))) {
            const double at = FirstFlat + shift;
            reference += PeakIn(trace, SampleInterval, at - 20, at + 20, 1).second;
            ++references;
        }
    reference /= std::max(references, 1);
    double stray = 0, strayTime = 0;
    Bin strayBin;
    for (const SeismicTrace& trace : section) {
        const Bin bin = BinOfTrace(trace);
        const Point m = Survey.CentreOf(bin);
        const double events[] = {FirstFlat, SecondFlat,
                                 migrated ? Survey.DipMigratedTime(m) : Survey.DipZeroOffsetTime(m),
                                 migrated ? DiffractorMigratedTime : Survey.DiffractionZeroOffsetTime(m)};
        const double unchecked = std::abs(bin.Location - DiffractorBin.Location) <= DiffractorReach
                                     ? FirstFlat - Clearance
                                     : LastTime;
        const std::span<const double> samples = trace.Samples();
        for (int index = 0; index < std::ssize(samples); ++index) {
            const double time = index * SampleInterval - shift;
            if (time >= unchecked || std::ranges::any_of(events, [time](double event) {
                    return std::abs(time - event) < Clearance;
                }))
                continue;
            if (std::abs(samples[index]) > stray)
                std::tie(stray, strayBin, strayTime) =
                    std::tuple(std::abs(samples[index]), bin, time + shift);
        }
    }
    return Verdict(references > 0 && stray <= LargestStray * reference,
                   QString::asprintf("away from the model's events the %s cube reaches %.2f of the first "
                                     "flat reflector's mean peak (at most %.2f), on line %d, location %d "
                                     "at %.0f ms",
                                     name, references > 0 ? stray / reference : 0.0, LargestStray,
                                     strayBin.Line, strayBin.Location, strayTime));
}

// The diffractor of the migrated cube: the bins whose peak near its time passes half the largest lie
// around its own, and the strongest is its own.
bool CheckDiffractor(const SeismicRecord& image)
{
    constexpr double Window = 20;
    const double at = DiffractorMigratedTime + MeanWeathering();
    const std::map<Bin, double> peaks = Survey.PeaksAboutDiffractor(image, SampleInterval, at, Window);
    double largest = 0;
    Bin strongest;
    for (const auto& [bin, value] : peaks)
        if (value > largest)
            std::tie(largest, strongest) = std::tuple(value, bin);
    int lineReach = 0, locationReach = 0;
    for (const auto& [bin, value] : peaks)
        if (value > largest / 2) {
            lineReach = std::max(lineReach, std::abs(bin.Line - DiffractorBin.Line));
            locationReach = std::max(locationReach, std::abs(bin.Location - DiffractorBin.Location));
        }
    constexpr int LargestReach = 2;
    return Verdict(strongest == DiffractorBin && lineReach <= LargestReach && locationReach <= LargestReach,
                   QString::asprintf("the migrated diffractor peaks on line %d, location %d (its bin is line "
                                     "%d, location %d); its energy above half the peak reaches %d lines and "
                                     "%d locations from its bin (at most %d)",
                                     strongest.Line, strongest.Location, DiffractorBin.Line,
                                     DiffractorBin.Location, lineReach, locationReach, LargestReach));
}

} // namespace

void Make(const QString& root)
{
    const std::unique_ptr<KajProject> project = MakeExampleProject(root, ProjectName, SurveyType::ThreeD);
    Survey.WriteFieldFiles(*project, FieldFile);
    WriteSps(project->GetSurveyDirectory());
    WriteText(project->GetSurveyDirectory() + "/Survey.xml", SurveyDescription());
    WriteText(project->GetAuxiliaryDirectory() + "/mute.txt", MuteCard());
}

void Pictures(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    Survey.SaveSectionPictures(*project, 2, "land");
    std::printf("The pictures of the 3-D land survey are in %s/\n",
                qPrintable(project->GetImagesDirectory()));
}

bool Check(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    const QString seismic = project->GetSeismicDirectory() + '/',
                  auxiliary = project->GetAuxiliaryDirectory() + '/';
    std::printf("The 3-D land survey, against its model:\n");
    bool holds = CheckGeometry(ReadTraces(seismic + "binned.sgy"));
    holds &= CheckDatumStatics(auxiliary);
    holds &= CheckBreaks(ReadTraces(seismic + "picked.sgy"));
    holds &= CheckResidualStatics(auxiliary);
    const SeismicRecord stack = ReadTraces(seismic + "stack.sgy");
    holds &= CheckFold(stack);
    holds &= CheckTimes(stack, "stacked", false);
    holds &= CheckStrayEnergy(stack, "stacked", false);
    const SeismicRecord image = ReadTraces(seismic + "migrated.sgy");
    holds &= CheckTimes(image, "migrated", true);
    holds &= CheckStrayEnergy(image, "migrated", true);
    holds &= CheckDiffractor(image);
    return holds;
}

} // namespace land
