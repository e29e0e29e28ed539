// What the example projects share: making and opening a project, reading and drawing its sections.
#pragma once

#include "project/ProjectOpening.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "tools/segy/WigglePicture.h"
#include "voklib/segy/SegyData.h"

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <vector>

/// Throws the text when the condition does not hold.
void Require(bool holds, const QString& what);
void Require(const FileResult& result);

/// A project of the dimension with every folder, in ROOT/Projects.
std::unique_ptr<KajProject> MakeExampleProject(const QString& root, const QString& name,
                                               SurveyType dimension = SurveyType::TwoD);
std::unique_ptr<KajProject> OpenExampleProject(const QString& root, const QString& name);

void WriteText(const QString& path, const QByteArray& text);

/// All traces of the dataset, or those of one record, as one record.
SeismicRecord ReadTraces(const QString& path, int only = 0);

/// Wiggles on one scale for all traces, which the picture states, labelled by field file and by the header
/// `label` every twelfth trace.
QImage Picture(const SeismicRecord& traces, double tracesPerInch, TraceHeaderKey label);
/// The pictures side by side.
QImage SideBySide(const std::vector<QImage>& pictures);
/// Saves each picture in `images` under its name, and all of them side by side as `together`.
void SavePictures(const QString& images, const std::vector<std::pair<QImage, QString>>& pictures,
                  const QString& together);

/// The time of the trace's largest value of the polarity within the window and that value, both between
/// samples by the parabola through the three around it. Times in ms, the trace's samples `interval` apart.
std::pair<double, double> PeakIn(const SeismicTrace& trace, double interval, double from, double to,
                                 double polarity);

/// Where within the window the trace's envelope (the magnitude of its analytic signal) peaks, between
/// samples, in the units of `interval`: where an event stands whatever its wavelet's phase.
double EnvelopePeakIn(const SeismicTrace& trace, double interval, double from, double to);

/// Degrees by which the wavelet of `trace` within the window is turned against that of `reference` at the
/// same times: the constant phase rotation of the reference that fits the trace best by least squares.
/// Times in ms, both traces' samples `interval` apart.
double PhaseAgainst(const SeismicTrace& trace, const SeismicTrace& reference, double interval, double from,
                    double to);

double Mean(const std::vector<double>& values);

/// Prints the line with whether what it measures holds, and returns that.
bool Verdict(bool holds, const QString& line);

/// What a check measures of an image's reflectors: the peaks of two flat ones and a dipping one, and the
/// turn of each flat one's wavelet against the stack's, degrees, the first's and the second's in turn.
struct ImagePeaks
{
    double FirstFlat = 0, SecondFlat = 0; ///< ms
    std::vector<double> First, Second, Dipping, Turns;
};

/// The verdicts on an image's ratios, the second flat and the dipping reflector against the first within
/// `largestRatioError` of the model's, and on its wavelets, each flat reflector's turned by no more than
/// `largestTurn` degrees from the stack's on average.
bool HoldsRatiosAndTurns(const ImagePeaks& peaks, double secondModel, double dipModel,
                         double largestRatioError, double largestTurn);

/// A place of a survey, in metres east and north of its origin and down from its surface or datum.
struct SurveyPoint
{
    double X = 0; ///< East.
    double Y = 0; ///< North.
    double Z = 0; ///< Down.
};

double Distance(const SurveyPoint& a, const SurveyPoint& b);

/// A bin of a 3-D grid: its line and its location, each numbered from 1.
struct GridBin
{
    int Line = 0;
    int Location = 0;
    auto operator<=>(const GridBin&) const = default;
};

GridBin BinOfTrace(const SeismicTrace& trace);
/// The traces of the cube on the CMP line.
SeismicRecord OneLine(const SeismicRecord& cube, int line);

/// An orthogonal 3-D survey over a model of one velocity, as the 3-D example projects lay it out and check
/// it. Receiver lines run east and every shot records all of them; source lines run north across them. The
/// bin grid's lines run east, its first corner half a bin before the first midpoints. Below lie flat
/// reflectors, a plane that dips eastwards and a point diffractor. Times are in ms.
struct OrthogonalSurvey
{
    double East, North; ///< The origin's coordinates.
    int ReceiverLines, Stations, SourceLines, ShotsPerLine, AuxiliaryChannels;
    double StationInterval, ReceiverLineInterval;
    double FirstSourceLine, SourceLineInterval, FirstShot, ShotInterval;
    double SampleInterval, LastTime;
    double GridEast, GridNorth, InlineBin, CrosslineBin;
    double Velocity;       ///< m/s
    double Dip;            ///< Radians, down eastwards.
    double DipDepthAtZero; ///< m, below the point east 0.
    double DiffractorEast, DiffractorNorth, DiffractorDepth;

    int Shots() const { return SourceLines * ShotsPerLine; }
    int Channels() const { return ReceiverLines * Stations; }
    int Samples() const { return static_cast<int>(LastTime / SampleInterval); }

    int LineOfChannel(int channel) const { return (channel - 1) / Stations + 1; }
    int StationOfChannel(int channel) const { return (channel - 1) % Stations + 1; }
    int SourceLineOf(int shot) const { return (shot - 1) / ShotsPerLine + 1; }
    int SourcePointOf(int shot) const { return (shot - 1) % ShotsPerLine + 1; }

    SurveyPoint Receiver(int line, int station) const;
    SurveyPoint ReceiverOf(int channel) const;
    SurveyPoint Source(int line, int point) const;
    SurveyPoint SourceOf(int shot) const;

    GridBin BinOf(const SurveyPoint& at) const;
    SurveyPoint CentreOf(const GridBin& bin) const;
    SurveyPoint Midpoint(int shot, int channel) const;
    GridBin DiffractorBin() const { return BinOf({DiffractorEast, DiffractorNorth}); }
    /// How many traces each bin gathers.
    std::map<GridBin, int> FoldOfBins() const;

    /// How far below a point of the surface the dipping plane lies, square to it.
    double DipDistance(const SurveyPoint& at) const;
    double FlatTime(double zeroOffset, const SurveyPoint& s, const SurveyPoint& r) const;
    double DipTime(const SurveyPoint& s, const SurveyPoint& r) const;
    double DiffractorTime(const SurveyPoint& s, const SurveyPoint& r) const;

    // Zero-offset times at a midpoint, and times after migration below it.
    double DipZeroOffsetTime(const SurveyPoint& m) const { return 2000 * DipDistance(m) / Velocity; }
    double DipMigratedTime(const SurveyPoint& m) const;
    double DiffractionZeroOffsetTime(const SurveyPoint& m) const { return DiffractorTime(m, m); }
    double DiffractorMigratedTime() const { return 2000 * DiffractorDepth / Velocity; }

    /// The shot's field file as the recorder writes it: the auxiliary channels of zeros, then every
    /// receiver's trace, which `samples` gives by its channel.
    SegdFile FieldFile(int shot, float sourceElevation,
                       const std::function<std::vector<float>(int channel)>& samples) const;
    /// Every shot's field file in the project's Seismic/Field, shot-001.sgd and on.
    void WriteFieldFiles(const KajProject& project, const std::function<SegdFile(int shot)>& file) const;

    /// The peaks of the bins about the diffractor's, 4 lines and 8 locations each way, within the window
    /// about the time.
    std::map<GridBin, double> PeaksAboutDiffractor(const SeismicRecord& image, double interval, double at,
                                                   double window) const;
    /// The pictures of a shot's receiver line as recorded and of the line of bins through the diffractor
    /// in the stack and in the migrated cube: NAME-shot.png, NAME-stack.png, NAME-migrated.png and all of
    /// them in NAME.png, in the project's Images.
    void SaveSectionPictures(const KajProject& project, int receiverLine, const QString& name) const;
};

/// How a stack's traces stand against a survey's bins.
struct BinCount
{
    size_t Found = 0; ///< Bins of the stack.
    int Missing = 0, Twice = 0, WrongFold = 0, LargestFold = 0;
};

BinCount CountBins(const SeismicRecord& stack, const std::map<GridBin, int>& fold);

/// How two series agree once the mean of each is taken off: their correlation (0 where either is
/// constant) and the RMS of their difference (infinite for empty series).
struct Agreement
{
    double Correlation = 0, RmsError = 0;
};

Agreement AgreementAboutMeans(const std::vector<double>& first, const std::vector<double>& second);
