#include "RoadLine.h"

#include "ExampleTools.h"
#include "numerics/Pfa.h"
#include "numerics/Phase.h"
#include "support/cards/CardFiles.h"
#include "support/core/Files.h"
#include "support/fieldfiles/FieldFileWriters.h"
#include "support/flow/TestData.h"
#include "voklib/cards/StaticCard.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <tuple>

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
// Reflection coefficients, and the direct wave's amplitude.
constexpr double FirstAmplitude = 1, SecondAmplitude = -0.8, DipAmplitude = 0.9, DiffractorAmplitude = 1;
constexpr double DirectAmplitude = 2;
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

/// What spreading leaves of a wave that reaches the datum `time` ms after the shot: 1 / (1 + t), t in
/// seconds, which the processing flow's spherical divergence correction of 1 + t undoes.
double Spreading(double time) { return 1 / (1 + time / 1000); }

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
        {DirectAmplitude,
         [](int source, int receiver) { return 20 + 1000 * std::abs(Along(receiver - source)) / 2400; }},
        {FirstAmplitude, flat(FirstFlat)},
        {SecondAmplitude, flat(SecondFlat)},
        {DipAmplitude,
         [offsetTime](int source, int receiver) {
             const double zeroOffset = DipTime(CmpAlong(source + receiver)) * std::cos(Dip);
             return std::hypot(zeroOffset, offsetTime(source, receiver) * std::cos(Dip));
         }},
        {DiffractorAmplitude,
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
        const double amplitude = event.Amplitude * Spreading(event.Time(source, receiver));
        for (int index = first; index <= last; ++index)
            samples[index] += static_cast<float>(amplitude * Ricker(index * spread.SampleInterval - arrival));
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

// Point and relation records in the columns of SPS revision 0, which are read without a format description;
// the header line names revision 2.1, as many files do whose columns are the older ones.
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

// Above a line from 150 ms at zero offset to 350 ms at the far offset, after moveout: below the direct
// wave, which moveout leaves within its first 60 ms on the near traces, and above the first reflector.
QByteArray MuteCard(const Spread& spread)
{
    return CardHead("4 KAJ 3.0 Early Mute File", "CMP") +
           NumberLines({{1}, {1, 1, 2}, {150, 0}, {350, spread.Half * Spacing}});
}

// The same line under the shots' keys, for the shots themselves.
QByteArray ShotMuteCard(const Spread& spread)
{
    return CardHead("4 KAJ 3.0 Early Mute File", "Source") +
           NumberLines({{1}, {1, 1, 2}, {150, 0}, {350, spread.Half * Spacing}});
}

std::pair<double, double> PeakIn(const SeismicTrace& trace, double from, double to, double polarity)
{
    return ::PeakIn(trace, Example.SampleInterval, from, to, polarity);
}

double NoiseOf(const SeismicTrace& trace, double from, double to)
{
    std::vector<double> quiet;
    for (int index = int(from / Example.SampleInterval); index < int(to / Example.SampleInterval); ++index)
        quiet.push_back(trace.Samples()[index]);
    return Rms(quiet);
}

// The residual statics against the model's weathering delays, which they must remove.
struct StaticsFit
{
    int Stations = 0;
    /// Stations whose static is the one of the station before them. The card keeps two decimals, so a few
    /// neighbours may meet by chance; stations that share one cell of the solution meet throughout.
    int LikeTheirNeighbour = 0;
    double Correlation = 0, RmsError = 0; ///< After the mean of each is removed; ms.
};

/// A station that the card does not list has the static 0.
StaticsFit FitToWeathering(const StaticCard& card, const std::vector<int>& stations)
{
    std::vector<double> solved, model;
    for (const int station : stations) {
        if (const double value = card.StaticForKeys(1, station); value != 0) {
            solved.push_back(value);
            model.push_back(-Weathering(station));
        }
    }
    StaticsFit fit{.Stations = int(solved.size())};
    for (size_t index = 1; index < solved.size(); ++index)
        fit.LikeTheirNeighbour += std::abs(solved[index] - solved[index - 1]) < 0.001 ? 1 : 0;
    const Agreement agreement = AgreementAboutMeans(solved, model);
    fit.Correlation = agreement.Correlation;
    fit.RmsError = agreement.RmsError;
    return fit;
}

// Every station that records has a static of its own, and the statics follow the weathering.
bool CheckStatics(const QString& auxiliary)
{
    struct Kind
    {
        const char* Name;
        bool IsSource;
        QString File;
        std::vector<int> Stations;
        double LeastCorrelation, LargestError;
    };
    Kind receivers{"receiver", false, auxiliary + "residual-receivers.txt", {}, 0.95, 1.5};
    Kind sources{"source", true, auxiliary + "residual-sources.txt", {}, 0.97, 1.0};
    for (int shot = 1; shot <= Example.Shots; ++shot) {
        sources.Stations.push_back(Example.SourceStation(shot));
        for (int channel = 1; channel <= Example.Channels(); ++channel)
            receivers.Stations.push_back(Example.ReceiverStation(shot, channel));
    }
    std::ranges::sort(receivers.Stations);
    receivers.Stations.erase(std::unique(receivers.Stations.begin(), receivers.Stations.end()),
                             receivers.Stations.end());
    bool holds = true;
    for (const Kind& kind : {receivers, sources}) {
        std::unique_ptr<StaticCard> card;
        if (kind.IsSource)
            card = std::make_unique<SourceStaticCard>(VokConsole::Silent(), kind.File);
        else
            card = std::make_unique<ReceiverStaticCard>(VokConsole::Silent(), kind.File);
        Require(card->Load(), "cannot read " + kind.File);
        const StaticsFit fit = FitToWeathering(*card, kind.Stations);
        const int stations = int(kind.Stations.size());
        holds &= Verdict(fit.LikeTheirNeighbour <= fit.Stations / 20 && fit.Stations >= stations * 9 / 10,
                         QString::asprintf("%d of the %d %s stations have a residual static; %d of them have "
                                           "the one of the station before them (at most %d)",
                                           fit.Stations, stations, kind.Name, fit.LikeTheirNeighbour,
                                           fit.Stations / 20));
        holds &=
            Verdict(fit.Correlation >= kind.LeastCorrelation && fit.RmsError <= kind.LargestError,
                    QString::asprintf("the %s statics correlate %.3f with the weathering delays (at least "
                                      "%.2f), with an RMS error of %.2f ms (at most %.1f ms)",
                                      kind.Name, fit.Correlation, kind.LeastCorrelation, fit.RmsError,
                                      kind.LargestError));
    }
    return holds;
}

// Each pick against the direct arrival that the model puts on the field trace. A picker picks the onset,
// a little before the wavelet's peak: the picks' median lead is taken off, and a pick on the sample grid
// may lie half a sample further. Where the arrival comes within 40 ms of the shot, its wavelet begins
// before the record does, and there is no onset to pick.
bool CheckBreaks(const SeismicRecord& shots)
{
    constexpr double Tolerance = 10, Earliest = 40; // ms
    const double allowed = Tolerance + Example.SampleInterval / 2;
    const Event direct = Events().front();
    std::vector<double> offsets, errors;
    int early = 0;
    for (const SeismicTrace& trace : shots) {
        if (trace.Header.IsDead())
            continue;
        const int source = int(std::lround(trace.Header.SourceLocation));
        const int receiver = int(std::lround(trace.Header.ReceiverLocation));
        const double arrival = direct.Time(source, receiver) + Delay(source) + Delay(receiver);
        if (arrival < Earliest) {
            ++early;
            continue;
        }
        offsets.push_back(Along(receiver) - Along(source));
        errors.push_back(trace.Header.UserDefined1 - arrival);
    }
    std::vector<double> sorted = errors;
    std::ranges::sort(sorted);
    const double lead = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    int wrong = 0;
    double worst = 0, worstOffset = 0;
    for (size_t index = 0; index < errors.size(); ++index) {
        const double error = std::abs(errors[index] - lead);
        wrong += error > allowed;
        if (error > worst)
            std::tie(worst, worstOffset) = std::pair(error, offsets[index]);
    }
    return Verdict(
        !errors.empty() && wrong == 0,
        QString::asprintf("%d of %zu first-break picks lie more than %g ms from the direct arrival, "
                          "after the picks' median lead of %.1f ms; the worst %.1f ms, at %.0f m "
                          "(%d traces whose arrival comes before %g ms are not counted)",
                          wrong, errors.size(), allowed, -lead, worst, worstOffset, early, Earliest));
}

struct FlatFigures
{
    int Cmps = 0, Misplaced = 0;
    double WorstError = 0, MeanError = 0, MeanLag = 0, WorstSignalToNoise = INFINITY;
};

// Each flat reflector's peak within 24 ms of its time on every CMP of nine traces or more.
FlatFigures CheckFlat(const SeismicRecord& section, double tolerance, bool tell)
{
    constexpr double Window = 24;
    FlatFigures figures;
    double sum = 0, lags = 0;
    for (const SeismicTrace& trace : section) {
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

// Zero-offset two-way times at the datum below a CMP, ms.
double DipZeroOffsetTime(int cmp) { return DipTime(CmpAlong(cmp)) * std::cos(Dip); }
double DiffractionZeroOffsetTime(int cmp)
{
    return 2 * std::hypot(DiffractorTime / 2, 1000 * (CmpAlong(cmp) - CmpAlong(DiffractorCmp)) / Velocity);
}

// The flat reflectors at their times on every CMP of nine traces or more, and after residual statics
// nearer them than before.
bool CheckStackTimes(const SeismicRecord& before, const SeismicRecord& after)
{
    constexpr double Tolerance = 4, LargestMeanLag = 1;
    const FlatFigures early = CheckFlat(before, Tolerance, false), late = CheckFlat(after, Tolerance, true);
    const bool flat = Verdict(
        late.Cmps >= 170 && late.Misplaced == 0 && std::abs(late.MeanLag) <= LargestMeanLag,
        QString::asprintf("after residual statics the flat reflectors stand %.1f ms from their times on "
                          "average (%+.1f ms with sign, at most %g), %.1f ms at worst (at most %g), on %d "
                          "CMPs, at %.1f times the noise or more",
                          late.MeanError, late.MeanLag, LargestMeanLag, late.WorstError, Tolerance, late.Cmps,
                          late.WorstSignalToNoise));
    const bool better = Verdict(early.WorstError >= late.WorstError + 2,
                                QString::asprintf("before residual statics they stand %.1f ms off on average "
                                                  "(%+.1f ms) and %.1f ms at worst",
                                                  early.MeanError, early.MeanLag, early.WorstError));
    return flat && better;
}

// The stack's amplitudes against the model's reflection coefficients: the mean peak of each reflector
// within 24 ms of its time on the CMPs of full fold, the dipping one away from the diffraction.
bool CheckAmplitudes(const SeismicRecord& stack)
{
    constexpr double Window = 24;
    std::vector<double> first, second, dipping;
    for (const SeismicTrace& trace : stack) {
        const int cmp = int(trace.Header.CmpLocation);
        if (Example.FoldAt(cmp) < Example.Half / 2)
            continue;
        first.push_back(PeakIn(trace, FirstFlat - Window, FirstFlat + Window, 1).second);
        second.push_back(PeakIn(trace, SecondFlat - Window, SecondFlat + Window, -1).second);
        if (const double time = DipZeroOffsetTime(cmp); std::abs(time - DiffractionZeroOffsetTime(cmp)) > 100)
            dipping.push_back(PeakIn(trace, time - Window, time + Window, 1).second);
    }
    const double reference = Mean(first);
    const double secondRatio = Mean(second) / reference, dipRatio = Mean(dipping) / reference;
    const double secondModel = std::abs(SecondAmplitude / FirstAmplitude),
                 dipModel = DipAmplitude / FirstAmplitude;
    bool holds =
        Verdict(std::abs(secondRatio - secondModel) <= 0.08,
                QString::asprintf("the stack's reflector at %.0f ms is %.2f of the one at %.0f ms (the "
                                  "model's %.2f, within 0.08), on %zu CMPs",
                                  SecondFlat, secondRatio, FirstFlat, secondModel, first.size()));
    holds &=
        Verdict(std::abs(dipRatio - dipModel) <= 0.1,
                QString::asprintf("the dipping reflector is %.2f of it (the model's %.2f, within 0.1), on "
                                  "%zu CMPs",
                                  dipRatio, dipModel, dipping.size()));
    return holds;
}

// The strongest event that five neighbouring traces hold in a window: the RMS of their sum along the
// straight line through the window's first sample of the middle trace that makes it largest, divided by
// five. Noise, unlike an event, falls by the root of five.
class Coherence
{
public:
    static constexpr int Reach = 2;             ///< Traces on each side.
    static constexpr double SteepestDip = 1.25; ///< Samples a trace: more than 1 ms a metre.

    explicit Coherence(const SeismicRecord& section)
    {
        for (const SeismicTrace& trace : section)
            m_traces[int(trace.Header.CmpLocation)] = trace.Samples();
    }

    bool Has(int cmp) const
    {
        for (int step = -Reach; step <= Reach; ++step)
            if (!m_traces.contains(cmp + step))
                return false;
        return true;
    }

    double At(int cmp, int first, int count) const
    {
        double strongest = 0;
        for (double dip = -SteepestDip; dip <= SteepestDip + 1e-9; dip += 0.25) {
            double sum = 0;
            for (int index = first; index < first + count; ++index) {
                double stacked = 0;
                for (int step = -Reach; step <= Reach; ++step) {
                    const std::span<const double> samples = m_traces.at(cmp + step);
                    const int at = index + int(std::lround(dip * step));
                    stacked += at >= 0 && at < std::ssize(samples) ? samples[at] : 0;
                }
                sum += stacked * stacked;
            }
            strongest = std::max(strongest, std::sqrt(sum / count) / (2 * Reach + 1));
        }
        return strongest;
    }

private:
    std::map<int, std::span<const double>> m_traces;
};

// Nothing in the stack where the model has no event: in the first 150 ms, where the mute must have taken
// the direct wave, and below them in every 40 ms window that lies more than 40 ms from the zero-offset
// time of each event, where an echo of the deconvolution would lie. The first against the 400 ms
// reflector's peak, the second by the coherence of five traces against the reflector's own, on CMPs of
// full fold.
bool CheckStrayEnergy(const SeismicRecord& stack)
{
    constexpr double Early = 150, Window = 40, Clearance = 40, LargestEarly = 0.15, LargestStray = 0.15;
    const int windowSamples = int(Window / Example.SampleInterval);
    const Coherence coherence(stack);
    double reference = 0, referenceCoherence = 0, early = 0, stray = 0;
    int count = 0, earlyCmp = 0, strayCmp = 0;
    double earlyTime = 0, strayTime = 0;
    for (const SeismicTrace& trace : stack) {
        const int cmp = int(trace.Header.CmpLocation);
        if (Example.FoldAt(cmp) < Example.Half / 2 || !coherence.Has(cmp))
            continue;
        const std::span<const double> samples = trace.Samples();
        const auto [peak, value] = PeakIn(trace, FirstFlat - 24, FirstFlat + 24, 1);
        reference += value;
        referenceCoherence += coherence.At(
            cmp, int(std::lround(peak / Example.SampleInterval)) - windowSamples / 2, windowSamples);
        ++count;
        for (int index = 0; index < int(Early / Example.SampleInterval); ++index) {
            if (std::abs(samples[index]) > early)
                std::tie(early, earlyCmp, earlyTime) =
                    std::tuple(std::abs(samples[index]), cmp, index * Example.SampleInterval);
        }
        const double events[] = {FirstFlat, SecondFlat, DipZeroOffsetTime(cmp),
                                 DiffractionZeroOffsetTime(cmp)};
        for (int first = int(Early / Example.SampleInterval); first + windowSamples <= std::ssize(samples);
             ++first) {
            const double from = first * Example.SampleInterval, to = from + Window;
            if (std::ranges::any_of(events, [from, to](double event) {
                    return event > from - Clearance && event < to + Clearance;
                }))
                continue;
            if (const double value = coherence.At(cmp, first, windowSamples); value > stray)
                std::tie(stray, strayCmp, strayTime) = std::tuple(value, cmp, from + Window / 2);
        }
    }
    reference /= std::max(count, 1);
    referenceCoherence /= std::max(count, 1);
    bool holds =
        Verdict(early <= LargestEarly * reference,
                QString::asprintf("the stack's first %.0f ms reach %.2f of the %.0f ms reflector's peak "
                                  "(at most %.2f), at CMP %d and %.0f ms",
                                  Early, early / reference, FirstFlat, LargestEarly, earlyCmp, earlyTime));
    holds &=
        Verdict(stray <= LargestStray * referenceCoherence,
                QString::asprintf("away from the model's events the stack holds nothing more coherent than "
                                  "%.2f of the %.0f ms reflector (at most %.2f), at CMP %d and %.0f ms",
                                  stray / referenceCoherence, FirstFlat, LargestStray, strayCmp, strayTime));
    return holds;
}

// Where the migrated dipping reflector lies on CMPs whose image has its whole aperture, away from the
// diffractor: within one trace and 8 ms of the plane, and on average within 1 ms of it.
bool CheckDip(const SeismicRecord& image)
{
    constexpr double Window = 20, Tolerance = 8, LargestMeanLag = 1;
    int checked = 0, misplaced = 0;
    double worst = 0;
    std::vector<double> lags;
    for (const SeismicTrace& trace : image) {
        const int cmp = int(trace.Header.CmpLocation);
        if (cmp < Example.FirstCmp() + 40 || cmp > Example.LastCmp() - 80)
            continue;
        ++checked;
        const double along = CmpAlong(cmp), time = DipTime(along);
        const double peak = PeakIn(trace, time - Window, time + Window, 1).first;
        lags.push_back(peak - time);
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
    return Verdict(
        checked >= 60 && misplaced == 0 && std::abs(Mean(lags)) <= LargestMeanLag,
        QString::asprintf("the migrated section shows the dipping reflector on %d CMPs, %d of them "
                          "misplaced; the worst lies %.1f ms from the plane, one trace either way, "
                          "and the mean lag is %+.1f ms (at most %g)",
                          checked, misplaced, worst, Mean(lags), LargestMeanLag));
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
    return Verdict(
        !peaks.empty() && spread <= 2,
        QString::asprintf("the diffractor's energy above half its peak spreads over CMPs %d to %d, "
                          "%d traces from its place at CMP %d (at most 2)",
                          from, to, spread, DiffractorCmp));
}

// The flat reflectors of the migrated section at their times, on average within 1 ms.
bool CheckImageTimes(const SeismicRecord& image)
{
    constexpr double Tolerance = 4, LargestMeanLag = 1;
    const FlatFigures figures = CheckFlat(image, Tolerance, true);
    return Verdict(figures.Misplaced == 0 && std::abs(figures.MeanLag) <= LargestMeanLag,
                   QString::asprintf("the migrated flat reflectors stand %.1f ms from their times on average "
                                     "(%+.1f ms with sign, at most %g) and %.1f ms at worst, on %d CMPs",
                                     figures.MeanError, figures.MeanLag, LargestMeanLag, figures.WorstError,
                                     figures.Cmps));
}

// The phase of a trace's wavelet at the envelope's peak within 24 ms of `time`, in degrees, turned by half a
// circle for a reflector of negative polarity: 0 for the model's zero-phase wavelet.
double PhaseNear(const SeismicTrace& trace, double time, double polarity)
{
    constexpr double Window = 24;
    const std::span<const double> samples = trace.Samples();
    std::vector<numerics::complex> analytic(
        static_cast<std::size_t>(numerics::pfa_valid_length_even(2 * static_cast<int>(samples.size()))));
    for (std::size_t i = 0; i < samples.size(); ++i)
        analytic[i] = static_cast<float>(polarity * samples[i]);
    numerics::analytic_signal(analytic);
    const double interval = Example.SampleInterval;
    const auto first = static_cast<std::size_t>((time - Window) / interval),
               last = static_cast<std::size_t>((time + Window) / interval);
    std::size_t peak = first;
    for (std::size_t i = first; i <= last; ++i)
        if (std::abs(analytic[i]) > std::abs(analytic[peak]))
            peak = i;
    // The phase at the peak between samples: the sample's, moved on at the instantaneous frequency.
    const double before = std::abs(analytic[peak - 1]), at = std::abs(analytic[peak]),
                 after = std::abs(analytic[peak + 1]);
    const double shift = 0.5 * (before - after) / (before - 2 * at + after);
    const std::complex<double> turn =
        std::complex<double>(analytic[peak + 1]) / std::complex<double>(analytic[peak - 1]);
    const double phase = std::arg(std::complex<double>(analytic[peak])) + shift * std::arg(turn) / 2;
    return std::remainder(phase, 2 * std::numbers::pi) * 180 / std::numbers::pi;
}

// The section migrated before stack against the model: the flat reflectors at their times within 1 ms on
// average, the wavelet zero-phase within 15 degrees, the reflectors' amplitudes in the model's ratios
// within 0.1, and the diffractor collapsed onto its place.
bool CheckPreStackImage(const SeismicRecord& image)
{
    constexpr double Tolerance = 4, LargestMeanLag = 1, LargestPhase = 15, LargestRatioError = 0.1;
    constexpr double Window = 24;
    std::printf("The section migrated before stack:\n");
    const FlatFigures figures = CheckFlat(image, Tolerance, true);
    bool holds =
        Verdict(figures.Misplaced == 0 && std::abs(figures.MeanLag) <= LargestMeanLag,
                QString::asprintf("its flat reflectors stand %.1f ms from their times on average "
                                  "(%+.1f ms with sign, at most %g) and %.1f ms at worst, on %d CMPs",
                                  figures.MeanError, figures.MeanLag, LargestMeanLag, figures.WorstError,
                                  figures.Cmps));
    std::vector<double> firstPhases, secondPhases, first, second, dipping;
    for (const SeismicTrace& trace : image) {
        const int cmp = int(trace.Header.CmpLocation);
        if (Example.FoldAt(cmp) < Example.Half / 2)
            continue;
        firstPhases.push_back(PhaseNear(trace, FirstFlat, 1));
        secondPhases.push_back(PhaseNear(trace, SecondFlat, -1));
        first.push_back(PeakIn(trace, FirstFlat - Window, FirstFlat + Window, 1).second);
        second.push_back(PeakIn(trace, SecondFlat - Window, SecondFlat + Window, -1).second);
        if (const double time = DipTime(CmpAlong(cmp)); std::abs(time - DiffractorTime) > 100)
            dipping.push_back(PeakIn(trace, time - Window, time + Window, 1).second);
    }
    const double firstPhase = Mean(firstPhases), secondPhase = Mean(secondPhases);
    holds &= Verdict(
        std::abs(firstPhase) <= LargestPhase && std::abs(secondPhase) <= LargestPhase,
        QString::asprintf("its wavelet is turned by %+.1f degrees at %.0f ms and %+.1f degrees at "
                          "%.0f ms (at most %g), on %zu CMPs",
                          firstPhase, FirstFlat, secondPhase, SecondFlat, LargestPhase, firstPhases.size()));
    const double reference = Mean(first);
    const double secondRatio = Mean(second) / reference, dipRatio = Mean(dipping) / reference;
    const double secondModel = std::abs(SecondAmplitude / FirstAmplitude),
                 dipModel = DipAmplitude / FirstAmplitude;
    holds &= Verdict(std::abs(secondRatio - secondModel) <= LargestRatioError,
                     QString::asprintf("its reflector at %.0f ms is %.2f of the one at %.0f ms (the model's "
                                       "%.2f, within %g), on %zu CMPs",
                                       SecondFlat, secondRatio, FirstFlat, secondModel, LargestRatioError,
                                       first.size()));
    // Each shot images its dipping reflector's points of reflection, which lie updip of its own CMPs, on the
    // traces that widen its aperture. Towards the line's deep end fewer shots reach them.
    holds &=
        Verdict(std::abs(dipRatio - dipModel) <= LargestRatioError,
                QString::asprintf("its dipping reflector is %.2f of it (the model's %.2f, within %g), on "
                                  "%zu CMPs",
                                  dipRatio, dipModel, LargestRatioError, dipping.size()));
    holds &= CheckDip(image);
    holds &= CheckDiffractor(image);
    return holds;
}

// The image of the road of phase shift plus interpolation, held to the model as the Kirchhoff image is,
// and at the stack's own scale: the 400 ms reflector as strong as in the stack, the other two as strong
// against it as in the model, and each flat reflector's wavelet turned by no more than 15 degrees from the
// stack's, on the CMPs of full fold.
bool CheckPspiImage(const SeismicRecord& image, const SeismicRecord& stack)
{
    constexpr double Window = 24, LargestScaleError = 0.1, LargestRatioError = 0.1, LargestTurn = 15;
    std::printf("The image of phase shift plus interpolation, against the model:\n");
    bool holds = CheckImageTimes(image) && CheckDip(image) && CheckDiffractor(image);
    std::map<int, const SeismicTrace*> stacked;
    for (const SeismicTrace& trace : stack)
        stacked[int(trace.Header.CmpLocation)] = &trace;
    std::vector<double> first, reference, second, dipping, turns;
    for (const SeismicTrace& trace : image) {
        const int cmp = int(trace.Header.CmpLocation);
        if (Example.FoldAt(cmp) < Example.Half / 2 || !stacked.contains(cmp))
            continue;
        const SeismicTrace& input = *stacked.at(cmp);
        first.push_back(PeakIn(trace, FirstFlat - Window, FirstFlat + Window, 1).second);
        reference.push_back(PeakIn(input, FirstFlat - Window, FirstFlat + Window, 1).second);
        second.push_back(PeakIn(trace, SecondFlat - Window, SecondFlat + Window, -1).second);
        if (const double time = DipTime(CmpAlong(cmp)); std::abs(time - DiffractorTime) > 150 &&
                                                        cmp > Example.FirstCmp() + 40 &&
                                                        cmp < Example.LastCmp() - 80)
            dipping.push_back(PeakIn(trace, time - Window, time + Window, 1).second);
        for (const double time : {FirstFlat, SecondFlat})
            turns.push_back(PhaseAgainst(trace, input, Example.SampleInterval, time - Window, time + Window));
    }
    const double scale = Mean(first) / Mean(reference);
    holds &= Verdict(!first.empty() && std::abs(scale - 1) <= LargestScaleError,
                     QString::asprintf("the image's reflector at %.0f ms is %.3f of the stack's (within "
                                       "%.1f of 1), on %zu CMPs",
                                       FirstFlat, scale, LargestScaleError, first.size()));
    holds &= HoldsRatiosAndTurns({FirstFlat, SecondFlat, first, second, dipping, turns},
                                 std::abs(SecondAmplitude / FirstAmplitude), DipAmplitude / FirstAmplitude,
                                 LargestRatioError, LargestTurn);
    return holds;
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
    WriteText(project->GetAuxiliaryDirectory() + "/shot-mute.txt", ShotMuteCard(spread));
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
    std::printf("The land line, against its model:\n");
    bool holds = CheckStatics(project->GetAuxiliaryDirectory() + '/');
    holds &= CheckBreaks(ReadTraces(seismic + "picked.sgy"));
    const SeismicRecord stack = ReadTraces(seismic + "stack.sgy");
    holds &= CheckStackTimes(ReadTraces(seismic + "stack-datum.sgy"), stack);
    holds &= CheckAmplitudes(stack);
    holds &= CheckStrayEnergy(stack);
    const SeismicRecord image = ReadTraces(seismic + "migrated.sgy");
    holds &= CheckImageTimes(image);
    holds &= CheckDip(image);
    holds &= CheckDiffractor(image);
    holds &= CheckPreStackImage(ReadTraces(seismic + "prestack-migrated.sgy"));
    holds &= CheckPspiImage(ReadTraces(seismic + "pspi.sgy"), stack);
    return holds;
}

} // namespace road
