// What both example projects need: making and opening a project, reading and drawing its sections.
#pragma once

#include "project/ProjectOpening.h"
#include "tools/segy/WigglePicture.h"
#include "voklib/segy/SegyData.h"

#include <QImage>

#include <memory>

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
