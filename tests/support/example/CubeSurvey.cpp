#include "CubeSurvey.h"

#include "ExampleTools.h"
#include "project/SurveyRecord.h"
#include "support/core/Files.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "support/flow/TestData.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

namespace cube {

namespace {

const QString ProjectName = "Cube";

// Every position is in metres east and north of this point, and down from the surface.
constexpr double East = 600000, North = 5000000, Elevation = 100;

// Receiver lines run east, 50 m apart, with a station every 25 m; every shot records all of them. Source
// lines run north across them, 300 m apart, with a shot every 50 m.
constexpr int ReceiverLines = 6, Stations = 48, SourceLines = 3, ShotsPerLine = 10;
constexpr int Shots = SourceLines * ShotsPerLine, Channels = ReceiverLines * Stations;
constexpr int AuxiliaryChannels = 2;
constexpr double StationInterval = 25, ReceiverLineInterval = 50;
constexpr double FirstSourceLine = 300, SourceLineInterval = 300, FirstShot = -75, ShotInterval = 50;

constexpr double SampleInterval = 4, LastTime = 1200; // ms
constexpr int Samples = static_cast<int>(LastTime / SampleInterval);
constexpr double Velocity = 2000; // m/s
constexpr double NoiseRms = 0.02;

// The bin grid, whose first corner lies half a bin before the first midpoints: lines of 25 m northwards
// and locations of 12.5 m eastwards, each numbered from 1. Every midpoint falls on a bin's centre.
constexpr double GridEast = 143.75, GridNorth = -50, InlineBin = 12.5, CrosslineBin = 25;
constexpr int Lines = 15, Locations = 72;

// The events: flat reflectors at two zero-offset times, a plane that dips eastwards, a point diffractor.
constexpr double FirstFlat = 400, SecondFlat = 700; // ms
constexpr double FirstAmplitude = 1, SecondAmplitude = -0.8, DipAmplitude = 0.9, DiffractorAmplitude = 1;
const double Dip = 6 * std::numbers::pi / 180;
constexpr double DipDepthAtZero = 900; // m, below the point east 0
constexpr double DiffractorEast = 600, DiffractorNorth = 137.5, DiffractorDepth = 550;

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

// Depths below the surface.
using Point = SurveyPoint;
using Bin = GridBin;

const Bin DiffractorBin = Survey.DiffractorBin();

const std::map<Bin, int>& Fold()
{
    static const std::map<Bin, int> fold = Survey.FoldOfBins();
    return fold;
}

int LargestFold()
{
    int largest = 0;
    for (const auto& [bin, fold] : Fold())
        largest = std::max(largest, fold);
    return largest;
}

const double DiffractorMigratedTime = Survey.DiffractorMigratedTime();

struct Event
{
    double Amplitude;
    std::function<double(const Point& source, const Point& receiver)> Time; ///< ms
};

std::vector<Event> Events()
{
    return {
        {FirstAmplitude, [](const Point& s, const Point& r) { return Survey.FlatTime(FirstFlat, s, r); }},
        {SecondAmplitude, [](const Point& s, const Point& r) { return Survey.FlatTime(SecondFlat, s, r); }},
        {DipAmplitude, [](const Point& s, const Point& r) { return Survey.DipTime(s, r); }},
        {DiffractorAmplitude, [](const Point& s, const Point& r) { return Survey.DiffractorTime(s, r); }}};
}

std::vector<float> TraceSamples(int shot, int channel)
{
    constexpr double Reach = 100; // ms each side of an arrival that its wavelet is drawn
    const Point s = Survey.SourceOf(shot), r = Survey.ReceiverOf(channel);
    std::vector<float> samples(Samples);
    for (int index = 0; index < Samples; ++index)
        samples[index] = static_cast<float>(NoiseRms * Noise(shot, channel, index * SampleInterval));
    for (const Event& event : Events()) {
        const double arrival = event.Time(s, r);
        const int first = std::max(0, int(std::ceil((arrival - Reach) / SampleInterval)));
        const int last = std::min(Samples - 1, int(std::floor((arrival + Reach) / SampleInterval)));
        for (int index = first; index <= last; ++index)
            samples[index] += static_cast<float>(event.Amplitude * Ricker(index * SampleInterval - arrival));
    }
    return samples;
}

SegdFile FieldFile(int shot)
{
    return Survey.FieldFile(shot, static_cast<float>(Elevation),
                            [shot](int channel) { return TraceSamples(shot, channel); });
}

// Point and relation records in the columns of SPS revision 0, which are read without a format description;
// the header line names revision 2.1, as many files do whose columns are the older ones.
QByteArray SpsPoint(char letter, int line, int point, const Point& at)
{
    return QString::asprintf("%c%16d%8d%1d%2s%4d%4.1f%4d%2d%4.1f%9.1f%10.1f%6.1f%3d%6d\n", letter, line,
                             point, 1, "", 0, 0.0, 0, 0, 0.0, East + at.X, North + at.Y, Elevation, 1, 120000)
        .toLatin1();
}

QByteArray SpsRelation(int record, int sourceLine, int sourcePoint, int receiverLine)
{
    const int fromChannel = (receiverLine - 1) * Stations + 1;
    return QString::asprintf("X%6d%4d%1d%1s%16d%8d%1d%4d%4d%1d%16d%8d%8d%1d\n", 1, record, 1, "", sourceLine,
                             sourcePoint, 1, fromChannel, fromChannel + Stations - 1, 1, receiverLine, 1,
                             Stations, 1)
        .toLatin1();
}

void WriteSps(const QString& folder)
{
    const QByteArray head = "H00 SPS format version num.     SPS V2.1\n";
    QByteArray sources = head, receivers = head, relations = head;
    for (int shot = 1; shot <= Shots; ++shot) {
        const int line = Survey.SourceLineOf(shot), point = Survey.SourcePointOf(shot);
        sources += SpsPoint('S', line, point, Survey.Source(line, point));
        for (int receiverLine = 1; receiverLine <= ReceiverLines; ++receiverLine)
            relations += SpsRelation(shot, line, point, receiverLine);
    }
    for (int line = 1; line <= ReceiverLines; ++line)
        for (int station = 1; station <= Stations; ++station)
            receivers += SpsPoint('R', line, station, Survey.Receiver(line, station));
    WriteText(folder + "/cube.s", sources);
    WriteText(folder + "/cube.r", receivers);
    WriteText(folder + "/cube.x", relations);
}

// The bin grid as the binning step's dialog writes it into the survey, for the steps that read the grid
// from there: the fold of 3-D data takes its corners and bin sizes, the 3-D migration its bin sizes.
void DescribeSurvey(KajProject& project)
{
    const double x1 = East + GridEast, y1 = North + GridNorth;
    const double x2 = x1 + Locations * InlineBin, y3 = y1 + Lines * CrosslineBin;
    project.ChangeSurvey([&](SurveyRecord& survey) {
        survey.SurveyIsDefined = true;
        survey.SurveyDimension = SurveyType::ThreeD;
        survey.SurveyOrientationMethod = LayoutMethod::ThreeCorners;
        survey.BinDefinition = BinReference::Corner;
        survey.FirstInline = 1;
        survey.InlineIncrement = 1;
        survey.FirstCrossline = 1;
        survey.CrosslineIncrement = 1;
        survey.InlineBinSize = InlineBin;
        survey.CrosslineBinSize = CrosslineBin;
        survey.OriginEasting = x1;
        survey.OriginNorthing = y1;
        survey.CornerTwoEasting = x2;
        survey.CornerTwoNorthing = y1;
        survey.CornerThreeEasting = x1;
        survey.CornerThreeNorthing = y3;
        survey.CornerFourEasting = x2;
        survey.CornerFourNorthing = y3;
        // Locations run east, lines north.
        survey.InlineSine = -1;
        survey.InlineCosine = 0;
        survey.InlineAzimuth = 90;
        survey.CrosslineAzimuth = 0;
        survey.InlineRange = x2 - x1;
        survey.CrosslineRange = y3 - y1;
        survey.CoordinateOrientation = true;
    });
    Require(project.SaveSurvey());
}

// Every trace of the binned data at the line and location of its midpoint, with its midpoint and offset as
// the seismic file's words of whole metres hold them: each coordinate rounded, the offset cut to the metre.
bool CheckBinning(const SeismicRecord& binned)
{
    const double LargestMidpointError = std::hypot(0.5, 0.5) + 1e-6, LargestOffsetError = 1;
    int traces = 0, misbinned = 0, misplaced = 0, unknown = 0;
    double worstMidpoint = 0, worstOffset = 0;
    for (const SeismicTrace& trace : binned) {
        const int shot = int(trace.Header.FieldFile), channel = int(trace.Header.Channel);
        if (shot < 1 || shot > Shots || channel < 1 || channel > Channels) {
            ++unknown;
            continue;
        }
        ++traces;
        const Point m = Survey.Midpoint(shot, channel);
        const Bin bin = Survey.BinOf(m);
        if (BinOfTrace(trace) != bin || trace.Header.Cmp != trace.Header.CmpLocation)
            ++misbinned;
        const double midpoint =
            std::hypot(trace.Header.CmpEasting - (East + m.X), trace.Header.CmpNorthing - (North + m.Y));
        const double offset =
            std::abs(trace.Header.Offset - Distance(Survey.SourceOf(shot), Survey.ReceiverOf(channel)));
        worstMidpoint = std::max(worstMidpoint, midpoint);
        worstOffset = std::max(worstOffset, offset);
        misplaced += midpoint > LargestMidpointError || offset > LargestOffsetError;
    }
    return Verdict(traces == Shots * Channels && misbinned == 0 && misplaced == 0 && unknown == 0,
                   QString::asprintf("%d of the %d binned traces have the line and location of their "
                                     "midpoint's bin (the location also in CMP); %d lie off their midpoint "
                                     "or offset by more than the file's whole metres allow, the worst by "
                                     "%.2f m and %.2f m; %d are not of the survey",
                                     traces - misbinned, Shots * Channels, misplaced, worstMidpoint,
                                     worstOffset, unknown));
}

// The stack has a trace for each bin that midpoints fall into and for no other, each with its fold, and all
// of one offset, 0, so that other programs read it as a cube.
bool CheckBins(const SeismicRecord& stack)
{
    const BinCount count = CountBins(stack, Fold());
    const auto offsets =
        std::ranges::count_if(stack, [](const SeismicTrace& trace) { return trace.Header.Offset != 0; });
    return Verdict(count.Missing == 0 && count.Twice == 0 && count.WrongFold == 0 && offsets == 0 &&
                       count.Found == Fold().size(),
                   QString::asprintf("the stack has %zu bins on %d lines of %d locations (the model's %zu); "
                                     "%d of its bins are missing, %d come twice and %d have another fold "
                                     "than the model's (at most %d); %d have an offset other than 0",
                                     count.Found, Lines, Locations, Fold().size(), count.Missing, count.Twice,
                                     count.WrongFold, LargestFold(), int(offsets)));
}

// The binning's coverage file lists each bin that midpoints fall in once, at the first midpoint that fell in
// it, with its fold; every midpoint of this survey sits on its bin's centre.
bool CheckCoverage(const QString& path)
{
    QFile file(path);
    Require(file.open(QIODevice::ReadOnly | QIODevice::Text), "cannot read " + path);
    const QStringList rows = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts).mid(2);
    std::map<Bin, int> listed;
    int wrong = 0;
    for (const QString& row : rows) {
        const QStringList cells = row.simplified().split(' ');
        if (cells.size() != 5) {
            ++wrong;
            continue;
        }
        const Bin bin{cells[0].toInt(), cells[1].toInt()};
        const Point centre = Survey.CentreOf(bin);
        const auto fold = Fold().find(bin);
        wrong += listed[bin]++ > 0 || fold == Fold().end() || cells[4].toInt() != fold->second ||
                 std::abs(cells[2].toDouble() - (East + centre.X)) > 0.001 ||
                 std::abs(cells[3].toDouble() - (North + centre.Y)) > 0.001;
    }
    return Verdict(wrong == 0 && listed.size() == Fold().size(),
                   QString::asprintf("the coverage file lists %zu bins (the model's %zu), %d of its rows "
                                     "with another place or fold than the model's bin",
                                     listed.size(), Fold().size(), wrong));
}

/// The bins whose fold is at least half the largest, where the stack is measured.
bool IsWellCovered(const Bin& bin)
{
    const auto fold = Fold().find(bin);
    return fold != Fold().end() && fold->second * 2 >= LargestFold();
}

struct TimeFigures
{
    int Bins = 0;
    int Misplaced = 0;
    double WorstError = 0;
    double MeanLag = 0;
};

// The reflectors of the stack at their zero-offset times: the two flat ones everywhere, the dipping one
// away from the diffraction.
TimeFigures StackTimes(const SeismicRecord& stack, double tolerance)
{
    constexpr double Window = 20;
    TimeFigures figures;
    std::vector<double> lags;
    for (const SeismicTrace& trace : stack) {
        const Bin bin = BinOfTrace(trace);
        if (!IsWellCovered(bin))
            continue;
        ++figures.Bins;
        const Point m = Survey.CentreOf(bin);
        std::vector<std::pair<double, double>> events{{FirstFlat, 1}, {SecondFlat, -1}};
        if (std::abs(Survey.DipZeroOffsetTime(m) - Survey.DiffractionZeroOffsetTime(m)) > 100)
            events.emplace_back(Survey.DipZeroOffsetTime(m), 1);
        for (const auto& [time, polarity] : events) {
            const double lag =
                PeakIn(trace, SampleInterval, time - Window, time + Window, polarity).first - time;
            lags.push_back(lag);
            figures.WorstError = std::max(figures.WorstError, std::abs(lag));
            figures.Misplaced += std::abs(lag) > tolerance;
        }
    }
    figures.MeanLag = Mean(lags);
    return figures;
}

bool CheckStackTimes(const SeismicRecord& stack)
{
    constexpr double Tolerance = 1, LargestMeanLag = 0.5;
    const TimeFigures figures = StackTimes(stack, Tolerance);
    return Verdict(
        figures.Bins >= 300 && figures.Misplaced == 0 && std::abs(figures.MeanLag) <= LargestMeanLag,
        QString::asprintf("on %d bins of half the largest fold or more the stack's reflectors stand "
                          "%.2f ms from their zero-offset times at worst (at most %g), %+.2f ms on "
                          "average (at most %g)",
                          figures.Bins, figures.WorstError, Tolerance, figures.MeanLag, LargestMeanLag));
}

// The stack's amplitudes against the model's reflection coefficients: the mean peak of each reflector on
// the well covered bins, the dipping one away from the diffraction.
bool CheckAmplitudes(const SeismicRecord& stack)
{
    constexpr double Window = 20, Tolerance = 0.02;
    std::vector<double> first, second, dipping;
    for (const SeismicTrace& trace : stack) {
        const Bin bin = BinOfTrace(trace);
        if (!IsWellCovered(bin))
            continue;
        const Point m = Survey.CentreOf(bin);
        const double diffraction = Survey.DiffractionZeroOffsetTime(m);
        if (std::abs(diffraction - FirstFlat) > 100 && std::abs(diffraction - SecondFlat) > 100) {
            first.push_back(PeakIn(trace, SampleInterval, FirstFlat - Window, FirstFlat + Window, 1).second);
            second.push_back(
                PeakIn(trace, SampleInterval, SecondFlat - Window, SecondFlat + Window, -1).second);
        }
        if (const double time = Survey.DipZeroOffsetTime(m); std::abs(time - diffraction) > 100)
            dipping.push_back(PeakIn(trace, SampleInterval, time - Window, time + Window, 1).second);
    }
    const double reference = Mean(first);
    const double secondRatio = Mean(second) / reference, dipRatio = Mean(dipping) / reference;
    const double secondModel = std::abs(SecondAmplitude / FirstAmplitude),
                 dipModel = DipAmplitude / FirstAmplitude;
    bool holds = Verdict(
        std::abs(secondRatio / secondModel - 1) <= Tolerance,
        QString::asprintf("the stack's reflector at %.0f ms is %.3f of the one at %.0f ms (the "
                          "model's %.3f, within %g %%), on %zu bins",
                          SecondFlat, secondRatio, FirstFlat, secondModel, 100 * Tolerance, first.size()));
    holds &=
        Verdict(std::abs(dipRatio / dipModel - 1) <= Tolerance,
                QString::asprintf("the dipping reflector is %.3f of it (the model's %.3f, within %g %%), "
                                  "on %zu bins",
                                  dipRatio, dipModel, 100 * Tolerance, dipping.size()));
    return holds;
}

// Where an image holds the diffractor: in time, or in depth below the surface, the image's samples
// `Interval` apart from the surface down; how far its energy above half its peak may reach from its bin.
struct DiffractorImage
{
    const char* Name = "migrated";
    double Interval = SampleInterval;
    double At = DiffractorMigratedTime;
    int LineReach = 1;
    int LocationReach = 2;
};

// The depths of the image migrated before stack run from the velocity cube's start at the stations'
// elevation, 5 m apart; the shots of a narrow spread image the diffractor less sharply across the lines
// than the stack does.
constexpr double DepthIncrement = 5;
constexpr DiffractorImage DepthImage{
    .Name = "depth-migrated", .Interval = DepthIncrement, .At = DiffractorDepth, .LineReach = 2};

// The diffractor of the migrated cube: the bins whose peak near its time passes half the largest lie
// around its own, and their centre, weighted by the peaks, lies within half a bin of it each way.
bool CheckDiffractor(const SeismicRecord& image, const SeismicRecord& stack,
                     const DiffractorImage& where = {})
{
    constexpr double Window = 20;
    const std::map<Bin, double> peaks = Survey.PeaksAboutDiffractor(image, where.Interval, where.At, Window);
    double largest = 0;
    Bin strongest;
    for (const auto& [bin, value] : peaks)
        if (value > largest)
            std::tie(largest, strongest) = std::tuple(value, bin);
    double weight = 0, line = 0, location = 0;
    int lineReach = 0, locationReach = 0;
    for (const auto& [bin, value] : peaks) {
        if (value <= largest / 2)
            continue;
        weight += value;
        line += value * bin.Line;
        location += value * bin.Location;
        lineReach = std::max(lineReach, std::abs(bin.Line - DiffractorBin.Line));
        locationReach = std::max(locationReach, std::abs(bin.Location - DiffractorBin.Location));
    }
    line = weight > 0 ? line / weight : 0;
    location = weight > 0 ? location / weight : 0;
    // What the stack shows at the diffractor's bin and time, against which the image's scale is told.
    double before = 0;
    for (const SeismicTrace& trace : stack)
        if (BinOfTrace(trace) == DiffractorBin)
            before = PeakIn(trace, SampleInterval, DiffractorMigratedTime - Window,
                            DiffractorMigratedTime + Window, 1)
                         .second;
    return Verdict(
        strongest == DiffractorBin && std::abs(line - DiffractorBin.Line) <= 0.5 &&
            std::abs(location - DiffractorBin.Location) <= 0.5 && lineReach <= where.LineReach &&
            locationReach <= where.LocationReach,
        QString::asprintf("the %s diffractor peaks on line %d, location %d (its bin is line %d, "
                          "location %d); its energy above half the peak centres on line %.2f, "
                          "location %.2f and reaches %d lines and %d locations from its bin (at most "
                          "%d and %d); the peak is %.0f times the stack's there",
                          where.Name, strongest.Line, strongest.Location, DiffractorBin.Line,
                          DiffractorBin.Location, line, location, lineReach, locationReach, where.LineReach,
                          where.LocationReach, before != 0 ? largest / before : 0.0));
}

// The image migrated before stack in depth: the diffractor collapsed on its bin, at its depth below the
// surface within a depth step. The model's diffraction is the reflectors' zero-phase wavelet on its
// traveltime surface, which a sum over an area of receivers turns by 90 degrees where it makes a reflector
// zero phase, so its depth is where the envelope peaks.
bool CheckDepthImage(const SeismicRecord& image, const SeismicRecord& stack)
{
    constexpr double Window = 20;
    double depth = 0;
    for (const SeismicTrace& trace : image)
        if (BinOfTrace(trace) == DiffractorBin)
            depth = EnvelopePeakIn(trace, DepthIncrement, DiffractorDepth - Window, DiffractorDepth + Window);
    const bool placed = Verdict(std::abs(depth - DiffractorDepth) <= DepthIncrement,
                                QString::asprintf("the depth-migrated diffractor stands %.1f m below the "
                                                  "surface on its bin (the model's %.0f, within %.0f)",
                                                  depth, DiffractorDepth, DepthIncrement));
    return CheckDiffractor(image, stack, DepthImage) && placed;
}

// Each line of the migrated cube is its own, the flat reflectors stay at their times and the dipping one
// moves up to its place, on the bins of the stack's checks. Tells how many times the stack's the image's
// reflector at 400 ms is.
bool CheckImage(const SeismicRecord& image, const SeismicRecord& stack)
{
    constexpr double Window = 20, Tolerance = 3;
    std::map<Bin, double> stacked;
    for (const SeismicTrace& trace : stack)
        stacked[BinOfTrace(trace)] =
            PeakIn(trace, SampleInterval, FirstFlat - Window, FirstFlat + Window, 1).second;
    int bins = 0, misplaced = 0;
    double worst = 0;
    std::vector<double> scales;
    for (const SeismicTrace& trace : image) {
        const Bin bin = BinOfTrace(trace);
        if (!IsWellCovered(bin) ||
            std::abs(Survey.DiffractionZeroOffsetTime(Survey.CentreOf(bin)) - FirstFlat) < 100)
            continue;
        ++bins;
        std::vector<std::pair<double, double>> events{{FirstFlat, 1}, {SecondFlat, -1}};
        if (const double dip = Survey.DipMigratedTime(Survey.CentreOf(bin));
            std::abs(dip - DiffractorMigratedTime) > 100)
            events.emplace_back(dip, 1);
        for (const auto& [time, polarity] : events) {
            const auto [peak, value] = PeakIn(trace, SampleInterval, time - Window, time + Window, polarity);
            worst = std::max(worst, std::abs(peak - time));
            misplaced += std::abs(peak - time) > Tolerance;
            if (time == FirstFlat && stacked[bin] != 0)
                scales.push_back(value / stacked[bin]);
        }
    }
    // Lines that a migration took for one would hold the same samples.
    int alike = 0;
    const SeismicRecord reference = OneLine(image, DiffractorBin.Line);
    for (int line = 1; line <= Lines; ++line) {
        const SeismicRecord other = OneLine(image, line);
        if (line == DiffractorBin.Line || other.TraceCount() != reference.TraceCount())
            continue;
        bool same = true;
        for (int index = 0; index < other.TraceCount() && same; ++index)
            same = std::ranges::equal(other[index].Samples(), reference[index].Samples());
        alike += same;
    }
    return Verdict(
        bins >= 100 && misplaced == 0 && alike == 0,
        QString::asprintf("the migrated reflectors stand %.2f ms from their times at worst (at "
                          "most %g) on %d bins, where the one at %.0f ms is %.0f times the stack's; "
                          "%d lines hold the samples of the diffractor's line",
                          worst, Tolerance, bins, FirstFlat, Mean(scales), alike));
}

// The cube that phase shift plus interpolation migrates, held to the model as the Kirchhoff image is, and
// at the stack's own scale: on the bins of the stack's checks, the 400 ms reflector as strong as in the
// stack, the others as strong against it as in the model, each flat reflector's wavelet turned by no more
// than 15 degrees from the stack's, and their times within 1 ms on average.
bool CheckPspiImage(const SeismicRecord& image, const SeismicRecord& stack)
{
    constexpr double Window = 20, LargestScaleError = 0.1, LargestRatioError = 0.1, LargestTurn = 15,
                     LargestMeanLag = 1;
    std::printf("The cube of phase shift plus interpolation, against the model:\n");
    bool holds = CheckImage(image, stack) && CheckDiffractor(image, stack);
    std::map<Bin, const SeismicTrace*> stacked;
    for (const SeismicTrace& trace : stack)
        stacked[BinOfTrace(trace)] = &trace;
    std::vector<double> first, reference, second, dipping, turns, lags;
    for (const SeismicTrace& trace : image) {
        const Bin bin = BinOfTrace(trace);
        const Point m = Survey.CentreOf(bin);
        const double diffraction = Survey.DiffractionZeroOffsetTime(m);
        if (!IsWellCovered(bin) || !stacked.contains(bin) || std::abs(diffraction - FirstFlat) < 100 ||
            std::abs(diffraction - SecondFlat) < 100)
            continue;
        const SeismicTrace& input = *stacked.at(bin);
        for (const auto& [time, polarity, peaks] :
             {std::tuple{FirstFlat, 1.0, &first}, std::tuple{SecondFlat, -1.0, &second}}) {
            const auto [peak, value] = PeakIn(trace, SampleInterval, time - Window, time + Window, polarity);
            peaks->push_back(value);
            lags.push_back(peak - time);
            turns.push_back(PhaseAgainst(trace, input, SampleInterval, time - Window, time + Window));
        }
        reference.push_back(PeakIn(input, SampleInterval, FirstFlat - Window, FirstFlat + Window, 1).second);
        if (const double dip = Survey.DipMigratedTime(m); std::abs(dip - DiffractorMigratedTime) > 100)
            dipping.push_back(PeakIn(trace, SampleInterval, dip - Window, dip + Window, 1).second);
    }
    const double scale = Mean(first) / Mean(reference);
    holds &= Verdict(!first.empty() && std::abs(Mean(lags)) <= LargestMeanLag,
                     QString::asprintf("its flat reflectors lie %+.2f ms from their times on average (at "
                                       "most %g), on %zu bins",
                                       Mean(lags), LargestMeanLag, first.size()));
    holds &= Verdict(std::abs(scale - 1) <= LargestScaleError,
                     QString::asprintf("its reflector at %.0f ms is %.3f of the stack's (within %.1f of 1)",
                                       FirstFlat, scale, LargestScaleError));
    holds &= HoldsRatiosAndTurns({FirstFlat, SecondFlat, first, second, dipping, turns},
                                 std::abs(SecondAmplitude / FirstAmplitude), DipAmplitude / FirstAmplitude,
                                 LargestRatioError, LargestTurn);
    return holds;
}

// The cube has no footprint, so the footprint filter leaves it as it was: on the well covered bins the
// filtered traces differ from the stack's by a few percent of their RMS at most.
bool CheckFootprintFilter(const SeismicRecord& filtered, const SeismicRecord& stack)
{
    constexpr double LargestChange = 0.05;
    std::map<Bin, const SeismicTrace*> stacked;
    for (const SeismicTrace& trace : stack)
        stacked[BinOfTrace(trace)] = &trace;
    double difference = 0, energy = 0;
    int bins = 0;
    for (const SeismicTrace& trace : filtered) {
        const Bin bin = BinOfTrace(trace);
        if (!IsWellCovered(bin) || !stacked.contains(bin))
            continue;
        ++bins;
        const std::span<const double> after = trace.Samples(), before = stacked.at(bin)->Samples();
        for (std::size_t index = 0; index < std::min(after.size(), before.size()); ++index) {
            difference += (after[index] - before[index]) * (after[index] - before[index]);
            energy += before[index] * before[index];
        }
    }
    const double change = energy > 0 ? std::sqrt(difference / energy) : 1;
    return Verdict(
        bins >= 100 && change <= LargestChange,
        QString::asprintf("the footprint filter changes the cube, which has no footprint, by %.1f %% "
                          "of its RMS (at most %g %%), on %d bins",
                          100 * change, 100 * LargestChange, bins));
}

} // namespace

void Make(const QString& root)
{
    const std::unique_ptr<KajProject> project = MakeExampleProject(root, ProjectName, SurveyType::ThreeD);
    Survey.WriteFieldFiles(*project, FieldFile);
    WriteSps(project->GetSurveyDirectory());
    DescribeSurvey(*project);
}

void Pictures(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    Survey.SaveSectionPictures(*project, ReceiverLines / 2, "cube");
    std::printf("The pictures of the 3-D survey are in %s/\n", qPrintable(project->GetImagesDirectory()));
}

bool Check(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    const QString seismic = project->GetSeismicDirectory() + '/';
    std::printf("The 3-D survey, against its model:\n");
    bool holds = CheckBinning(ReadTraces(seismic + "binned.sgy"));
    holds &= CheckCoverage(project->GetSurveyDirectory() + "/raw.Coverage");
    const SeismicRecord stack = ReadTraces(seismic + "stack.sgy");
    holds &= CheckBins(stack);
    holds &= CheckStackTimes(stack);
    holds &= CheckAmplitudes(stack);
    const SeismicRecord image = ReadTraces(seismic + "migrated.sgy");
    holds &= CheckImage(image, stack);
    holds &= CheckDiffractor(image, stack);
    holds &= CheckDepthImage(ReadTraces(seismic + "depth.sgy"), stack);
    holds &= CheckPspiImage(ReadTraces(seismic + "pspi.sgy"), stack);
    holds &= CheckFootprintFilter(ReadTraces(seismic + "filtered.sgy"), stack);
    return holds;
}

} // namespace cube
