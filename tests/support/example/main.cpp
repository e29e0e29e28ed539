// example_line make ROOT | pictures ROOT | check ROOT [PROJECT] | make-large ROOT | arrivals ROOT
//
// The example projects of the installation folder ROOT. "Example": a synthetic 2-D line of noisy shots
// over flat and dipping reflectors, with its velocity and mute cards (make); pictures of a shot and of the
// stack (pictures); and the check that the stack shows each reflector at its true zero-offset time (check,
// which checks every project, or the one named: Example, Road, Cube, Well or Land).
// "Road", a land line from its field files to a migrated section, is in RoadLine.cpp; make-large makes
// only that project, on a line large enough for the benchmark. "Cube", a 3-D survey from its field files to
// a migrated cube, is in CubeSurvey.cpp. "Well", a VSP from its SEG-Y file and point files to a corridor
// stack, is in WellVsp.cpp; arrivals puts its first-break picks into its VSP first-arrival card. "Land", a
// 3-D land survey as the recorder writes it, from its field files through statics to a migrated cube, is in
// LandSurvey.cpp.
#include "CubeSurvey.h"
#include "ExampleTools.h"
#include "LandSurvey.h"
#include "RoadLine.h"
#include "WellVsp.h"
#include "base/VokConsole.h"
#include "support/cards/CardFiles.h"
#include "support/flow/SyntheticSurvey.h"

#include <QDir>
#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

const QString ProjectName = "Example";
constexpr double LastTime = 1600; // ms

SyntheticSurvey Line()
{
    SyntheticSurvey line;
    line.Shots = 60;
    line.Channels = 48;
    line.Samples = static_cast<int>(LastTime / 4);
    line.SampleInterval = 4;
    line.GroupInterval = 25;
    line.NoiseRms = 0.2;
    line.Reflectors = {{400, 1750, 0, 1.2}, {600, 1900, 0.04, -0.8}, {900, 2100}, {1250, 2350, -0.03, 0.7}};
    return line;
}

// CMPs are numbered by the sum of their source's and their receiver's station.
double CmpEasting(const SyntheticSurvey& line, double cmp) { return cmp * line.GroupInterval / 2; }

/// The channels of the traces that a CMP gathers.
std::vector<int> ChannelsAt(const SyntheticSurvey& line, int cmp)
{
    std::vector<int> channels;
    for (int shot = line.Shots; shot >= 1; --shot) {
        if (const int channel = cmp - 2 * shot; channel >= 1 && channel <= line.Channels)
            channels.push_back(channel);
    }
    return channels;
}

// The mutes leave every reflector where the fold is high and the near offsets are there.
bool ShowsAllReflectors(const SyntheticSurvey& line, int cmp)
{
    const std::vector<int> channels = ChannelsAt(line, cmp);
    return int(channels.size()) >= line.Channels / 4 && channels.front() <= 2;
}

// Functions every twelfth CMP, each with the reflectors' times there, so that the dipping ones are flattened.
QByteArray VelocityCard(const SyntheticSurvey& line)
{
    const int first = 3, last = 2 * line.Shots + line.Channels, step = 12;
    QByteArray functions;
    int count = 0;
    for (int cmp = first; cmp < last + step; cmp += step, ++count) {
        std::map<double, double> velocities{{0, line.Reflectors.front().Velocity},
                                            {LastTime, line.Reflectors.back().Velocity}};
        for (const Reflector& reflector : line.Reflectors)
            velocities[reflector.TimeAt(CmpEasting(line, cmp))] = reflector.Velocity;
        functions += NumberLines({{1, double(cmp), double(velocities.size()), CmpEasting(line, cmp), 0}});
        for (const auto& [time, velocity] : velocities)
            functions += NumberLines({{time, velocity}});
    }
    return CardHead("13 KAJ 3.0 RMS (Stacking) Velocity File", "CMP") + NumberLines({{double(count)}}) +
           functions;
}

// Above a line from 0 ms at zero offset to 350 ms at the far offset, after moveout.
QByteArray MuteCard(const SyntheticSurvey& line)
{
    return CardHead("4 KAJ 3.0 Early Mute File", "CMP") +
           NumberLines({{1}, {1, 1, 2}, {0, 0}, {350, line.Channels * line.GroupInterval}});
}

// Unindexed, as shots come from the field: the first flow indexes them.
void WriteShots(const SyntheticSurvey& line, const QString& path)
{
    TestData shots = line.ShotGathers();
    SegyFormat format;
    format.SetDefaults(true);
    SegyData file(VokConsole::Silent(), path, OpenMode::Write, format, shots.Description);
    Require(file.IsValid(), "cannot write " + path);
    for (SeismicRecord& record : shots.Records)
        Require(file.WriteRecord(record), "cannot write " + path);
    Require(file.Close(), "cannot write " + path);
}

void Make(const QString& root)
{
    const std::unique_ptr<KajProject> project = MakeExampleProject(root, ProjectName);
    const SyntheticSurvey line = Line();
    WriteShots(line, project->GetSeismicDirectory() + "/shots.sgy");
    WriteText(project->GetAuxiliaryDirectory() + "/velocity.txt", VelocityCard(line));
    WriteText(project->GetAuxiliaryDirectory() + "/mute.txt", MuteCard(line));
}

// A shot from the middle of the line and the stack, side by side, and each alone.
void Pictures(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    const QString seismic = project->GetSeismicDirectory() + '/';
    const QImage shot =
        Picture(ReadTraces(seismic + "shots.sgy", Line().Shots / 2), 16, TraceHeaderKey::Channel);
    const QImage stack = Picture(ReadTraces(seismic + "stack.sgy"), 24, TraceHeaderKey::CmpLocation);
    const QImage both = SideBySide({shot, stack});

    const QString images = project->GetImagesDirectory() + '/';
    for (const auto& [image, name] :
         {std::pair{shot, "shot.png"}, {stack, "stack.png"}, {both, "example.png"}})
        Require(image.save(images + name), "cannot write " + images + name);
    std::printf("The pictures are in %s\n", qPrintable(images));
}

double Rms(const std::vector<double>& samples)
{
    double sum = 0;
    for (const double sample : samples)
        sum += sample * sample;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

/// How far the reflector's peak lies from its true time, and how far it stands above the noise.
struct PeakCheck
{
    double Time = 0;  ///< The true one, ms.
    double Error = 0; ///< ms
    double SignalToNoise = 0;
};

// The peak of the reflector's polarity within a window around its true time, against the RMS of the samples
// away from all reflectors.
std::vector<PeakCheck> CheckTrace(const SyntheticSurvey& line, const SeismicTrace& trace)
{
    constexpr double Window = 24; // ms on each side
    const std::span<const double> samples = trace.Samples();
    const double easting = CmpEasting(line, trace.Header.CmpLocation);
    std::vector<bool> nearReflector(samples.size());
    std::vector<std::pair<int, int>> windows;
    for (const Reflector& reflector : line.Reflectors) {
        const double time = reflector.TimeAt(easting);
        const int first = std::max(0, int(std::floor((time - Window) / line.SampleInterval)));
        const int last =
            std::min(int(samples.size()) - 1, int(std::ceil((time + Window) / line.SampleInterval)));
        windows.emplace_back(first, last);
        for (int index = first; index <= last; ++index)
            nearReflector[index] = true;
    }
    std::vector<double> away;
    for (size_t index = 0; index < samples.size(); ++index) {
        if (!nearReflector[index])
            away.push_back(samples[index]);
    }
    const double noise = Rms(away);

    std::vector<PeakCheck> checks;
    for (size_t which = 0; which < windows.size(); ++which) {
        const auto [first, last] = windows[which];
        const Reflector& reflector = line.Reflectors[which];
        const double polarity = reflector.Amplitude < 0 ? -1 : 1;
        int peak = first;
        for (int index = first; index <= last; ++index)
            peak = polarity * samples[index] > polarity * samples[peak] ? index : peak;
        const double time = reflector.TimeAt(easting);
        checks.push_back(
            {time, std::abs(peak * line.SampleInterval - time), polarity * samples[peak] / noise});
    }
    return checks;
}

bool Check(const QString& root)
{
    const std::unique_ptr<KajProject> project = OpenExampleProject(root, ProjectName);
    const SyntheticSurvey line = Line();
    const SeismicRecord stack = ReadTraces(project->GetSeismicDirectory() + "/stack.sgy");
    const double tolerance = 2 * line.SampleInterval;
    constexpr double LeastSignalToNoise = 4;
    int checked = 0, failed = 0;
    double worstError = 0, worstSignalToNoise = INFINITY;
    for (const SeismicTrace& trace : stack) {
        const int cmp = int(trace.Header.CmpLocation);
        if (!ShowsAllReflectors(line, cmp))
            continue;
        ++checked;
        for (const PeakCheck& peak : CheckTrace(line, trace)) {
            worstError = std::max(worstError, peak.Error);
            worstSignalToNoise = std::min(worstSignalToNoise, peak.SignalToNoise);
            if (peak.Error > tolerance || peak.SignalToNoise < LeastSignalToNoise) {
                ++failed;
                std::printf(
                    "CMP %d: the reflector at %.0f ms stands %g ms from it, at %.1f times the noise\n", cmp,
                    peak.Time, peak.Error, peak.SignalToNoise);
            }
        }
    }
    std::printf("The stack shows %d reflectors on %d CMPs; %d of them are misplaced or faint. The worst lies "
                "%g ms from its time, and stands at %.1f times the noise.\n",
                checked * int(line.Reflectors.size()), checked, failed, worstError, worstSignalToNoise);
    return checked >= 40 && failed == 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString command = arguments.value(1);
    const QStringList projects{"Example", "Road", "Cube", "Well", "Land"};
    const bool oneProject = command == "check" && arguments.size() == 4 && projects.contains(arguments[3]);
    if ((arguments.size() != 3 && !oneProject) ||
        !QStringList{"make", "make-large", "pictures", "check", "arrivals"}.contains(command)) {
        std::fputs("Usage: example_line make|make-large|pictures|arrivals ROOT\n"
                   "       example_line check ROOT [Example|Road|Cube|Well|Land]\n",
                   stderr);
        return EXIT_FAILURE;
    }
    const QString root = QDir(arguments[2]).absolutePath();
    try {
        if (command == "make-large") {
            road::MakeLarge(root);
        } else if (command == "arrivals") {
            well::Arrivals(root);
        } else if (command == "make") {
            Make(root);
            road::Make(root);
            cube::Make(root);
            well::Make(root);
            land::Make(root);
        } else if (command == "pictures") {
            Pictures(root);
            road::Pictures(root);
            cube::Pictures(root);
            well::Pictures(root);
            land::Pictures(root);
        } else {
            const std::pair<QString, bool (*)(const QString&)> checks[]{{"Example", Check},
                                                                        {"Road", road::Check},
                                                                        {"Cube", cube::Check},
                                                                        {"Well", well::Check},
                                                                        {"Land", land::Check}};
            bool holds = true;
            for (const auto& [project, check] : checks)
                if (!oneProject || project == arguments[3])
                    holds &= check(root);
            return holds ? EXIT_SUCCESS : EXIT_FAILURE;
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "example_line: %s\n", failure.what());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
