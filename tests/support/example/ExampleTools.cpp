/*
 * Builds synthetic example projects and measures what processing made of them. An OrthogonalSurvey
 * turns shot and channel numbers into places, bins and model times, and writes the shots' field
 * files; the other functions read the resulting sections back, pick peaks, envelopes and phases in
 * them, draw them and count their bins against the model. Shots, channels, lines and bins are
 * numbered from 1, and model times are in ms. Failed setup, reading or writing throws through
 * Require, whereas a measured quantity goes through Verdict, which prints and returns, so that a
 * check can go on to its next measurement.
 */
#include "ExampleTools.h"

#include "base/VokConsole.h"
#include "numerics/Convolution.h"
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <vector>

void Require(bool holds, const QString& what)
{
    if (!holds)
        throw std::runtime_error(what.toStdString());
}

// Turns a failed file operation into an exception that carries the operation's own reason.
void Require(const FileResult& result) { Require(result.Succeeded, result.Reason); }

std::unique_ptr<KajProject> MakeExampleProject(const QString& root, const QString& name, SurveyType dimension)
{
    // The draft serves only to create the project on disk; callers get the project as opened again
    // from its file.
    KajProject draft;
    draft.SetProgramFolder(root);
    draft.Name = name;
    draft.RootDirectory = root + "/Projects";
    draft.SurveyDimension = dimension;
    draft.HasFlowDirectory = draft.HasSeismicDirectory = draft.HasAuxiliaryDirectory = true;
    draft.HasImageDirectory = draft.HasReportDirectory = draft.HasSurveyDirectory = true;
    // mkpath also succeeds where the folder already exists, so several projects can share one
    // root.
    Require(QDir().mkpath(draft.RootDirectory), "cannot make " + draft.RootDirectory);
    Require(draft.CreateProject());
    return OpenExampleProject(root, name);
}

std::unique_ptr<KajProject> OpenExampleProject(const QString& root, const QString& name)
{
    auto project = OpenProjectFile(ProjectFileIn(root, name), root, *VokConsole::Silent());
    Require(project != nullptr, "there is no example project " + name + " in " + root);
    return project;
}

void WriteText(const QString& path, const QByteArray& text) { Require(ReplaceFile(path, text)); }

SeismicRecord ReadTraces(const QString& path, int only)
{
    SegyData file(VokConsole::Silent(), path, IndexMode::FullRead);
    Require(file.IsValid(), "cannot read " + path);
    const DatasetDescription& shape = file.Description();
    // The result takes its trace length and sample interval from the file's description, while
    // `record` is one buffer that each read fills anew.
    SeismicRecord all(0, shape.SamplesPerTrace, shape.SampleInterval), record(&file);
    for (int number = 1; number <= file.NumberOfRecords(); ++number) {
        // `only` is a record's position in the file, counted from 1, not a field file number; 0
        // takes every record.
        if (only != 0 && number != only)
            continue;
        Require(file.ReadRecordAt(record, number), "cannot read " + path);
        for (const SeismicTrace& trace : record)
            all.AddTrace(trace);
    }
    // Reached with no traces both for an empty dataset and for an `only` beyond the last record,
    // so callers never receive an empty section.
    Require(all.TraceCount() > 0, path + " has no traces");
    return all;
}

namespace {

// The caption under the section, on one line where it fits inside the picture's margins and on two where
// it does not; a picture narrower than the longer of the two lines is widened about its middle, so that
// the captions of pictures side by side never meet.
QImage WithCaption(const QImage& picture, const QString& first, const QString& second)
{
    // The first caption line is drawn into the lowest 18 pixel rows of the picture itself; only a
    // second line adds height, 16 pixels.
    constexpr int Margin = 12, Bottom = 18, LineHeight = 16;
    const QFont font("Times", 9);
    const QFontMetrics metrics(font);
    QStringList lines{first + ' ' + second};
    if (metrics.horizontalAdvance(lines.front()) + 2 * Margin > picture.width())
        lines = QStringList{first, second};
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int width = std::max(picture.width(), widest + 2 * Margin);
    const int below = int(lines.size() - 1) * LineHeight;
    QImage framed(width, picture.height() + below, picture.format());
    // An indexed image stores colour numbers, so the frame needs the picture's own table for the
    // copied pixels and the text to keep their colours.
    framed.setColorTable(picture.colorTable());
    framed.fill(0U);
    QPainter painter(&framed);
    painter.drawImage((width - picture.width()) / 2, 0, picture);
    painter.setPen(Qt::black);
    painter.setFont(font);
    // With a picture 500 high and two lines, the rows start at 482 and 498 and the last ends at
    // 514, inside the framed height of 516.
    for (int row = 0; row < lines.size(); ++row)
        painter.drawText(QRect(0, picture.height() - Bottom + row * LineHeight, width, LineHeight),
                         Qt::AlignCenter, lines[row]);
    return framed;
}

} // namespace

QImage Picture(const SeismicRecord& traces, double tracesPerInch, TraceHeaderKey label)
{
    // One scale for the whole section, so that amplitudes compare: two trace spacings for the magnitude
    // that a thousandth of the samples pass, which leaves a focused event its strength without letting it
    // shrink the rest.
    std::vector<double> magnitudes;
    for (const SeismicTrace& trace : traces)
        for (const double sample : trace.Samples())
            magnitudes.push_back(std::abs(sample));
    Require(!magnitudes.empty(), "nothing to draw");
    // The index stays below the size for any non-empty section: 10,000 samples give 9,990, which
    // leaves nine larger ones above it, and up to 1,000 samples give the largest itself.
    const auto at = magnitudes.begin() + std::ptrdiff_t(magnitudes.size() * 999 / 1000);
    // Only the element at this position has to be in its sorted place, so a full sort of all
    // samples is not needed.
    std::nth_element(magnitudes.begin(), at, magnitudes.end());
    // A section whose chosen magnitude is zero, such as one of dead traces, is drawn with 1 so
    // that the normalisation value is never zero.
    const double scale = *at > 0 ? *at : 1;
    QImage picture =
        DrawWigglePicture(traces, {.normalisationValue = scale,
                                   .normalisationMode = TraceDisplayParameters::Normalisation::ByValue,
                                   .horizontalScale = tracesPerInch,
                                   .verticalScale = 3,
                                   .primaryLabelKey = LabelKeyOf(TraceHeaderKey::FieldFile),
                                   .secondaryLabelKey = LabelKeyOf(label),
                                   .secondaryLabelIncrement = 12});
    Require(!picture.isNull(), "nothing to draw");
    return WithCaption(picture,
                       "one scale for all traces:", QString("%1 deflects two traces").arg(scale, 0, 'g', 2));
}

void SavePictures(const QString& images, const std::vector<std::pair<QImage, QString>>& pictures,
                  const QString& together)
{
    std::vector<QImage> all;
    for (const auto& [image, name] : pictures) {
        // Folder and name are simply joined, so `images` has to end with a slash.
        Require(image.save(images + name), "cannot write " + images + name);
        all.push_back(image);
    }
    Require(SideBySide(all).save(images + together), "cannot write " + images + together);
}

QImage SideBySide(const std::vector<QImage>& pictures)
{
    int width = 0, height = 0;
    for (const QImage& picture : pictures) {
        width += picture.width();
        height = std::max(height, picture.height());
    }
    QImage all(width, height, QImage::Format_Mono);
    // A new QImage holds undefined pixels; in a mono image color1 is white, which is what remains
    // below the pictures shorter than the tallest.
    all.fill(Qt::color1);
    QPainter painter(&all);
    for (int left = 0; const QImage& picture : pictures) {
        painter.drawImage(left, 0, picture);
        left += picture.width();
    }
    return all;
}

std::pair<double, double> PeakIn(const SeismicTrace& trace, double interval, double from, double to,
                                 double polarity)
{
    const std::span<const double> samples = trace.Samples();
    // Rounding inwards keeps to samples inside the window: at 4 ms, a window of 10 to 21 ms covers
    // samples 3 to 5, that is 12 to 20 ms. The trace's ends limit it further.
    const int first = std::max(0, int(std::ceil(from / interval)));
    const int last = std::min(int(samples.size()) - 1, int(std::floor(to / interval)));
    int peak = first;
    for (int index = first; index <= last; ++index)
        peak = polarity * samples[index] > polarity * samples[peak] ? index : peak;
    double between = 0, value = samples[peak];
    // A peak on the window's edge keeps its sample's time and value, because the parabola would
    // need a neighbour outside the window.
    if (peak > first && peak < last) {
        const double before = samples[peak - 1], at = samples[peak], after = samples[peak + 1];
        // Samples 2, 4, 3 have curvature -3, so the vertex lies 1/6 of a sample after the middle
        // one with the value 4.04. Three samples in a straight line have no vertex, and the middle
        // sample stands.
        if (const double curvature = before - 2 * at + after; curvature != 0) {
            between = std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
            value = at + 0.25 * (after - before) * between;
        }
    }
    // The value is given in the sense of the polarity, so a trough of -3 sought with -1 comes back
    // as 3.
    return {(peak + between) * interval, polarity * value};
}

double EnvelopePeakIn(const SeismicTrace& trace, double interval, double from, double to)
{
    const std::span<const double> samples = trace.Samples();
    std::vector<float> values(samples.begin(), samples.end()), turned(samples.size());
    // The filter runs over the whole trace before the window is applied, so that the window's
    // edges do not cut into its input.
    numerics::hilbert_fir(values, turned);
    std::vector<double> envelope(samples.size());
    for (std::size_t index = 0; index < samples.size(); ++index)
        envelope[index] = std::hypot(samples[index], double{turned[index]});
    const int first = std::max(0, int(std::ceil(from / interval)));
    const int last = std::min(int(samples.size()) - 1, int(std::floor(to / interval)));
    int peak = first;
    for (int index = first; index <= last; ++index)
        peak = envelope[index] > envelope[peak] ? index : peak;
    double between = 0;
    if (peak > first && peak < last) {
        const double before = envelope[peak - 1], at = envelope[peak], after = envelope[peak + 1];
        // Only a curve that opens downwards has a maximum to refine; on a flat top the sample's
        // own time stands.
        if (const double curvature = before - 2 * at + after; curvature < 0)
            between = std::clamp(0.5 * (before - after) / curvature, -0.5, 0.5);
    }
    return (peak + between) * interval;
}

// A wave cos(ωt) turned by φ is cos(ωt)·cos φ − sin(ωt)·sin φ; the filter gives −sin for cos, so the
// reference turned by φ is r·cos φ + h·sin φ, and the fit has tan φ = Σ s·h / Σ s·r.
bool HoldsRatiosAndTurns(const ImagePeaks& peaks, double secondModel, double dipModel,
                         double largestRatioError, double largestTurn)
{
    // The ratios are of mean amplitudes, not means of each trace's ratio, so a single weak first
    // peak cannot dominate them.
    const double secondRatio = Mean(peaks.Second) / Mean(peaks.First);
    const double dipRatio = Mean(peaks.Dipping) / Mean(peaks.First);
    // The phase of each reflector's wavelet over the CMPs, and how far one CMP's strays from it.
    std::vector<double> firstTurns, secondTurns;
    // The turns must come in pairs, the first reflector's at even indices and the second's at odd
    // ones; leaving out one value would swap the two from there on.
    for (std::size_t index = 0; index < peaks.Turns.size(); ++index)
        (index % 2 == 0 ? firstTurns : secondTurns).push_back(peaks.Turns[index]);
    // The means are signed, so turns of +8 and -8 degrees average to 0; the limit is on a
    // systematic rotation, not on scatter.
    const double worstTurn = std::max(std::abs(Mean(firstTurns)), std::abs(Mean(secondTurns)));
    // The largest single turn is printed for information and takes no part in the verdict.
    double strayTurn = 0;
    for (const double turn : peaks.Turns)
        strayTurn = std::max(strayTurn, std::abs(turn));
    bool holds =
        Verdict(std::abs(secondRatio - secondModel) <= largestRatioError &&
                    std::abs(dipRatio - dipModel) <= largestRatioError,
                QString::asprintf("its reflector at %.0f ms is %.2f of the one at %.0f ms (the model's "
                                  "%.2f) and the dipping one %.2f of it (the model's %.2f), within %.1f",
                                  peaks.SecondFlat, secondRatio, peaks.FirstFlat, secondModel, dipRatio,
                                  dipModel, largestRatioError));
    // The call stands on the right of &=, which does not short-circuit, so this line is printed
    // even when the ratios have failed.
    holds &= Verdict(worstTurn <= largestTurn,
                     QString::asprintf("the flat reflectors' wavelets are turned by %+.1f and %+.1f degrees "
                                       "from the stack's (at most %g), one trace's by %.1f at worst",
                                       Mean(firstTurns), Mean(secondTurns), largestTurn, strayTurn));
    return holds;
}

double PhaseAgainst(const SeismicTrace& trace, const SeismicTrace& reference, double interval, double from,
                    double to)
{
    const std::span<const double> samples = trace.Samples(), own = reference.Samples();
    std::vector<float> values(own.begin(), own.end()), turned(own.size());
    // The reference is filtered, not the trace, which makes the result the turn of the trace
    // relative to the reference.
    numerics::hilbert_fir(values, turned);
    const int first = std::max(0, int(std::ceil(from / interval)));
    // The two traces may differ in length; the shorter one sets the last sample.
    const int last = std::min({int(samples.size()), int(own.size())}) - 1;
    double along = 0, across = 0;
    for (int index = first; index <= std::min(last, int(std::floor(to / interval))); ++index) {
        // These are the sums Σ s·r and Σ s·h of the fit, with `own` as r and `turned` as h.
        along += samples[index] * own[index];
        across += samples[index] * turned[index];
    }
    // Equal positive sums give 45 degrees, and the traces' amplitudes cancel. Taking both signs
    // into account tells a reversed wavelet, 180 degrees, from an unturned one; with no samples in
    // the window both sums are zero and so is the angle.
    return std::atan2(across, along) * 180 / std::numbers::pi;
}

double Mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    // An empty series has the mean 0, which avoids a division by zero.
    return values.empty() ? 0 : sum / double(values.size());
}

bool Verdict(bool holds, const QString& line)
{
    std::printf("%s %s\n", holds ? "  ok  " : "  FAIL", qPrintable(line));
    return holds;
}

double Distance(const SurveyPoint& a, const SurveyPoint& b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y, a.Z - b.Z);
}

GridBin BinOfTrace(const SeismicTrace& trace)
{
    return {int(std::lround(trace.Header.CmpLine)), int(std::lround(trace.Header.CmpLocation))};
}

SeismicRecord OneLine(const SeismicRecord& cube, int line)
{
    SeismicRecord traces(0, cube.SamplesPerTrace(), cube.SampleInterval());
    for (const SeismicTrace& trace : cube)
        if (int(trace.Header.CmpLine) == line)
            traces.AddTrace(trace);
    return traces;
}

SurveyPoint OrthogonalSurvey::Receiver(int line, int station) const
{
    return {StationInterval * (station - 1), ReceiverLineInterval * (line - 1)};
}

SurveyPoint OrthogonalSurvey::ReceiverOf(int channel) const
{
    return Receiver(LineOfChannel(channel), StationOfChannel(channel));
}

SurveyPoint OrthogonalSurvey::Source(int line, int point) const
{
    // The line sets the easting and the point the northing, the reverse of Receiver, since source
    // lines cross the receiver lines.
    return {FirstSourceLine + SourceLineInterval * (line - 1), FirstShot + ShotInterval * (point - 1)};
}

SurveyPoint OrthogonalSurvey::SourceOf(int shot) const
{
    return Source(SourceLineOf(shot), SourcePointOf(shot));
}

GridBin OrthogonalSurvey::BinOf(const SurveyPoint& at) const
{
    // Flooring, unlike a cast, puts points before the grid's corner into bin 0 or below instead of
    // into bin 1. With bins of 25 m, 60 m from the corner is bin 3, and a point on an edge belongs
    // to the bin beyond it.
    return {int(std::floor((at.Y - GridNorth) / CrosslineBin)) + 1,
            int(std::floor((at.X - GridEast) / InlineBin)) + 1};
}

SurveyPoint OrthogonalSurvey::CentreOf(const GridBin& bin) const
{
    // The inverse of BinOf up to the bin's centre: bin 3 of 25 m lies 62.5 m from the corner.
    return {GridEast + InlineBin * (bin.Location - 0.5), GridNorth + CrosslineBin * (bin.Line - 0.5)};
}

SurveyPoint OrthogonalSurvey::Midpoint(int shot, int channel) const
{
    const SurveyPoint s = SourceOf(shot), r = ReceiverOf(channel);
    return {(s.X + r.X) / 2, (s.Y + r.Y) / 2};
}

std::map<GridBin, int> OrthogonalSurvey::FoldOfBins() const
{
    // Only bins that gather at least one trace get an entry, so a bin's absence means a fold of
    // zero; CountBins relies on this.
    std::map<GridBin, int> bins;
    for (int shot = 1; shot <= Shots(); ++shot)
        for (int channel = 1; channel <= Channels(); ++channel)
            ++bins[BinOf(Midpoint(shot, channel))];
    return bins;
}

double OrthogonalSurvey::DipDistance(const SurveyPoint& at) const
{
    // The plane's vertical depth at X is DipDepthAtZero + X·tan Dip, and its cosine part is the
    // perpendicular distance. At 30 degrees, 1000 m at zero and X = 400 m give 866 + 200 = 1066 m.
    // Z is not used, so the point is taken to be on the surface.
    return DipDepthAtZero * std::cos(Dip) + at.X * std::sin(Dip);
}

double OrthogonalSurvey::FlatTime(double zeroOffset, const SurveyPoint& s, const SurveyPoint& r) const
{
    // The travel time over the offset adds to the zero-offset time as the other side of a right
    // triangle: 600 ms and 1600 m at 2000 m/s give hypot(600, 800) = 1000 ms.
    return std::hypot(zeroOffset, 1000 * Distance(s, r) / Velocity);
}

// The reflection from the plane comes from the image of the source that the plane mirrors; the plane's
// unit normal points down the dip.
double OrthogonalSurvey::DipTime(const SurveyPoint& s, const SurveyPoint& r) const
{
    const SurveyPoint normal{-std::sin(Dip), 0, std::cos(Dip)};
    // Going twice the perpendicular distance along the normal reaches the mirrored source; the
    // straight line from there to the receiver is as long as the reflected path, so the reflection
    // point need not be found.
    const double twice = 2 * DipDistance(s);
    const SurveyPoint image{s.X + twice * normal.X, s.Y, s.Z + twice * normal.Z};
    return 1000 * Distance(image, r) / Velocity;
}

double OrthogonalSurvey::DiffractorTime(const SurveyPoint& s, const SurveyPoint& r) const
{
    const SurveyPoint diffractor{DiffractorEast, DiffractorNorth, DiffractorDepth};
    return 1000 * (Distance(s, diffractor) + Distance(r, diffractor)) / Velocity;
}

double OrthogonalSurvey::DipMigratedTime(const SurveyPoint& m) const
{
    // Migration puts the event vertically below the midpoint, so this uses the vertical depth
    // where DipZeroOffsetTime uses the perpendicular one, and is later by a factor of 1 / cos Dip.
    // The 2000 covers the way down and up and the change from s to ms.
    return 2000 * (DipDepthAtZero + m.X * std::tan(Dip)) / Velocity;
}

SegdFile OrthogonalSurvey::FieldFile(int shot, float sourceElevation,
                                     const std::function<std::vector<float>(int channel)>& samples) const
{
    SegdFile file;
    file.Kind = SegdFile::Layout::Sercel;
    file.FileNumber = shot;
    // The interval in sixteenths of a millisecond: 2 ms becomes 32.
    file.ScanCode = static_cast<int>(16 * SampleInterval);
    file.RecordLengthMs = static_cast<int>(LastTime);
    // The auxiliary set has to come first, because the two callbacks below treat the lowest
    // indices as auxiliary channels.
    file.ChannelSets = {{.Type = 9, .Channels = AuxiliaryChannels, .Extensions = 7},
                        {.Type = 1, .Channels = Channels(), .Extensions = 7}};
    const SurveyPoint source = SourceOf(shot);
    file.SourceEasting = East + source.X;
    file.SourceNorthing = North + source.Y;
    file.SourceElevation = sourceElevation;
    // The index counts from 0 over both sets, so with two auxiliary channels index 2 is channel 1;
    // auxiliary indices are given channel 1's place. The callbacks hold a pointer to this survey,
    // which must outlive the returned file.
    file.Receiver = [this](int index) {
        const SurveyPoint receiver = ReceiverOf(std::max(1, index - AuxiliaryChannels + 1));
        return std::pair(East + receiver.X, North + receiver.Y);
    };
    file.ConversionFactor = 1;
    file.Samples = [this, samples](int index) {
        if (index < AuxiliaryChannels)
            return std::vector<float>(Samples());
        return samples(index - AuxiliaryChannels + 1);
    };
    return file;
}

void OrthogonalSurvey::WriteFieldFiles(const KajProject& project,
                                       const std::function<SegdFile(int shot)>& file) const
{
    const QString field = project.GetSeismicDirectory() + "/Field";
    Require(QDir().mkpath(field), "cannot make " + field);
    // Each file is made, written and dropped in turn, so the whole survey is never held in memory
    // at once.
    for (int shot = 1; shot <= Shots(); ++shot)
        WriteFileBytes(field + QString::asprintf("/shot-%03d.sgd", shot), file(shot).Bytes());
}

std::map<GridBin, double> OrthogonalSurvey::PeaksAboutDiffractor(const SeismicRecord& image, double interval,
                                                                 double at, double window) const
{
    const GridBin diffractor = DiffractorBin();
    std::map<GridBin, double> peaks;
    for (const SeismicTrace& trace : image) {
        const GridBin bin = BinOfTrace(trace);
        // At most 9 lines by 17 locations are kept. A bin without a trace in the image gets no
        // entry, so callers cannot count on a full block.
        if (std::abs(bin.Line - diffractor.Line) <= 4 && std::abs(bin.Location - diffractor.Location) <= 8)
            peaks[bin] = PeakIn(trace, interval, at - window, at + window, 1).second;
    }
    return peaks;
}

void OrthogonalSurvey::SaveSectionPictures(const KajProject& project, int receiverLine,
                                           const QString& name) const
{
    const QString seismic = project.GetSeismicDirectory() + '/', images = project.GetImagesDirectory() + '/';
    // Takes a shot in the middle of the second source line, with ten shots a line record 15; this
    // relies on raw.sgy holding one record a shot in shot order.
    const SeismicRecord raw = ReadTraces(seismic + "raw.sgy", ShotsPerLine + ShotsPerLine / 2);
    SeismicRecord oneLine(0, raw.SamplesPerTrace(), raw.SampleInterval());
    for (const SeismicTrace& trace : raw)
        if (LineOfChannel(int(trace.Header.Channel)) == receiverLine)
            oneLine.AddTrace(trace);
    const int line = DiffractorBin().Line;
    const std::vector<std::pair<QImage, QString>> pictures{
        {Picture(oneLine, 16, TraceHeaderKey::Channel), name + "-shot.png"},
        {Picture(OneLine(ReadTraces(seismic + "stack.sgy"), line), 24, TraceHeaderKey::CmpLocation),
         name + "-stack.png"},
        {Picture(OneLine(ReadTraces(seismic + "migrated.sgy"), line), 24, TraceHeaderKey::CmpLocation),
         name + "-migrated.png"}};
    SavePictures(images, pictures, name + ".png");
}

BinCount CountBins(const SeismicRecord& stack, const std::map<GridBin, int>& fold)
{
    std::map<GridBin, int> found;
    BinCount count;
    for (const SeismicTrace& trace : stack) {
        const GridBin bin = BinOfTrace(trace);
        ++found[bin];
        const auto model = fold.find(bin);
        const int traces = int(std::lround(trace.Header.Fold));
        // Adds 1 for a trace whose fold differs from the model's or whose bin the model lacks;
        // testing for the end first keeps the iterator from being read there.
        count.WrongFold += model == fold.end() || traces != model->second;
        count.LargestFold = std::max(count.LargestFold, traces);
    }
    for (const auto& [bin, traces] : fold)
        count.Missing += !found.contains(bin);
    // Counts bins, not surplus traces: a bin that occurs three times adds 1 here, and 1 to Found.
    for (const auto& [bin, times] : found)
        count.Twice += times > 1;
    count.Found = found.size();
    return count;
}

Agreement AgreementAboutMeans(const std::vector<double>& first, const std::vector<double>& second)
{
    const double firstMean = Mean(first), secondMean = Mean(second);
    double product = 0, firstSquares = 0, secondSquares = 0, errorSquares = 0;
    // The two series are paired by index, so `second` needs at least as many values as `first`.
    for (size_t index = 0; index < first.size(); ++index) {
        const double one = first[index] - firstMean, other = second[index] - secondMean;
        product += one * other;
        firstSquares += one * one;
        secondSquares += other * other;
        // The means are gone but not the scale: 1, 2, 3 against 11, 12, 13 gives no error, while
        // against 2, 4, 6 the RMS is 0.82 although the correlation is 1.
        errorSquares += (one - other) * (one - other);
    }
    Agreement agreement;
    if (firstSquares > 0 && secondSquares > 0)
        agreement.Correlation = product / std::sqrt(firstSquares * secondSquares);
    // Infinity makes an empty comparison fail any upper limit on the error instead of passing as a
    // perfect match.
    agreement.RmsError = first.empty() ? INFINITY : std::sqrt(errorSquares / double(first.size()));
    return agreement;
}
