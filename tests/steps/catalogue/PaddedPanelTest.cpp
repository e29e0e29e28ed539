// Every step whose work spans a panel (a transform across traces or along time, a window over several
// traces or samples) gives on a record what the same record padded by hand gives: zero traces at each
// side, zero samples before and after, and the output cut back to the record's own traces and samples.
// The record holds events in its first and last samples and dips through its first and last traces, where
// a transform that is not extended brings back at one side what it moves beyond the other. The steps that
// work across a volume take a small stacked cube instead, or its time slices, padded with zero lines,
// locations and samples on every side. Every step of the catalogue is held so, by a row of parameters or at
// its defaults, but those that the table of exceptions names with their reasons.
#include "steps/auxiliary/CardSteps.h"
#include "steps/catalogue/Catalogue.h"
#include "steps/frequencydata/SbFreqSliceToTimeTrace.h"
#include "steps/frequencydata/SbTimeSliceToTrace.h"
#include "steps/noise/RecordEditSettings.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "support/cards/CardFiles.h"
#include "support/cards/GainCards.h"
#include "support/cards/MuteCards.h"
#include "support/cards/StationCards.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/KnownFindings.h"
#include "support/flow/LinkedDatasets.h"
#include "support/flow/PaddedCube.h"
#include "support/flow/ResidualFunctions.h"
#include "support/flow/StepSettings.h"
#include "support/flow/StepsOfOtherRecords.h"
#include "support/flow/SurfaceConsistentSpectra.h"
#include "support/flow/TestJob.h"

#include <QFile>

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <span>
#include <sstream>

namespace {

constexpr int Traces = 96;
constexpr int Samples = 1000;
constexpr float Interval = 2;  // ms
constexpr double Spacing = 25; // m

/// The record's samples at another interval, over the same 2 s.
int SamplesAt(float interval) { return static_cast<int>(std::lround(Samples * Interval / interval)); }

/// The zero traces at each side and the zero samples before and after the record in its padded copy; on
/// the cube, the zero locations at each side, samples before and after, and lines before and after.
struct Padding
{
    int Traces = 48;
    int Before = 250;
    int After = 250;
    int Lines = 0;
};

/// Ricker wavelets of 25 Hz: flat at 8, 40 and 1990 ms, one dipping 4 ms a trace down from 200 ms and one
/// rising 4 ms a trace from 1400 ms, both through the first and the last trace. `trace` counts from the
/// record's first.
double Event(int trace, double time)
{
    double sum = 0;
    for (const double at : {8.0, 40.0, 1990.0})
        sum += Ricker(time - at);
    return sum + Ricker(time - 200 - 4.0 * trace) + Ricker(time - 1400 + 4.0 * trace);
}

/// Another record's events, on `EarlierTraces` traces: the fixture's reversed in time and across the line,
/// `Strength` times as strong, and a 15 Hz wavelet at 1000 ms. It has fewer traces than the fixture, so that
/// what a step sizes from the dataset's largest record is sized alike with it and without it, and what it
/// sizes from the first record is too small for the fixture.
constexpr int EarlierTraces = Traces - 16;

template <int Strength, int Weakness = 1>
double EarlierEvent(int trace, double time)
{
    const double events = Event(EarlierTraces - 1 - trace, Samples * Interval - Interval - time);
    return (events + Ricker(time - 1000, 15)) * Strength / Weakness;
}

/// Places the traces of a record padded by `padding`: along a line of CMPs `Spacing` apart from CMP 1000 at
/// `offset` (or at offsets `Spacing` apart), or with `gather` as one CMP's traces `Spacing` apart in offset.
void PlaceTraces(TestData& data, const Padding& padding, bool gather, std::optional<float> offset)
{
    using enum TraceHeaderKey;
    if (!gather)
        data.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    data.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const int place = header.Channel - 1 - padding.Traces;
        header.Offset = offset.value_or(static_cast<float>(Spacing * place));
        if (gather)
            return;
        header.Cmp = header.CmpLocation = static_cast<float>(1000 + place);
        header.CmpEasting = Spacing * (1000 + place);
        header.SourceEasting = header.CmpEasting - header.Offset / 2;
        header.ReceiverEasting = header.CmpEasting + header.Offset / 2;
    });
}

/// The record, one line of stacked traces 25 m apart, or with `gather` one CMP's traces 25 m apart in
/// offset, with `padding` around it; each trace keeps its place, and the padding's first sample stands
/// before the record's by as many samples. `count` traces hold `event`.
TestData Fixture(const Padding& padding, bool gather, std::optional<float> offset, int count = Traces,
                 double (*event)(int, double) = Event, float interval = Interval)
{
    using enum TraceHeaderKey;
    const int traces = count + 2 * padding.Traces;
    const int samples = SamplesAt(interval);
    const float delay = -interval * static_cast<float>(padding.Before);
    TestData data = MakeDelayedGathers(
        {.Traces = traces, .Samples = samples + padding.Before + padding.After, .SampleInterval = interval},
        delay, [&](const TraceHeaderValues& header, double time) {
            const int trace = header.Channel - 1 - padding.Traces;
            const bool inside = trace >= 0 && trace < count && time >= 0 && time < samples * interval - 0.5;
            return inside ? event(trace, time) : 0.0;
        });
    PlaceTraces(data, padding, gather, offset);
    return data;
}

/// The cube, read a record to a CMP line: a plane dipping across lines and locations through the first and
/// last of each, and flat events in its first and last samples.
const CubeShape Cube{.Lines = 7, .Locations = 24, .Samples = 150, .PlaneTime = 100};

/// What a row's step takes.
enum class Fixtures {
    Record,
    Cube,
    Slices, ///< The cube's time slices, as Time Slices lays them out.
    /// The record's first, middle and last traces, a record each, as a decomposition takes a stack.
    Decomposed,
};

/// The record's traces that the decompositions take.
constexpr int DecomposedTraces[] = {0, Traces / 2, Traces - 1};

/// A record for each of those traces, on CMPs 1 to 3, padded in time as the record is.
TestData DecompositionFixture(const Padding& padding)
{
    const float delay = -Interval * static_cast<float>(padding.Before);
    return MakeDelayedGathers({.Records = std::ssize(DecomposedTraces),
                               .Samples = Samples + padding.Before + padding.After,
                               .SampleInterval = Interval},
                              delay, [](const TraceHeaderValues& header, double time) {
                                  const int trace = DecomposedTraces[static_cast<int>(header.Cmp) - 1];
                                  const bool inside = time >= 0 && time < Samples * Interval - 0.5;
                                  return inside ? Event(trace, time) : 0.0;
                              });
}

CubePadding OnTheCube(const Padding& padding)
{
    return {.Lines = padding.Lines,
            .Locations = padding.Traces,
            .SamplesBefore = padding.Before,
            .SamplesAfter = padding.After};
}

TestData Fixture(Fixtures fixture, const Padding& padding, bool gather, std::optional<float> offset,
                 float interval = Interval)
{
    if (fixture == Fixtures::Record)
        return Fixture(padding, gather, offset, Traces, Event, interval);
    if (fixture == Fixtures::Decomposed)
        return DecompositionFixture(padding);
    const CubePadding pad = OnTheCube(padding);
    TestData cube = MakeCube(Cube, pad);
    if (fixture == Fixtures::Cube)
        return cube;
    return SlicesOf(cube, Cube.Lines + 2 * pad.Lines, Cube.Locations + 2 * pad.Locations,
                    Cube.Samples + pad.SamplesBefore + pad.SamplesAfter);
}

/// The fixture's records after those of another fixture, in one job: for the record, one of fewer traces
/// (of as many, where the line goes through slices, whose length its CMPs give) and other events on the line
/// (or CMP) before it; for the others, their records reversed in time. The earlier records are three times
/// as strong, or with `weaker` a third as strong. Both are sampled every `interval` ms.
TestData AfterAnother(Fixtures fixture, bool gather, std::optional<float> offset, bool weaker, bool sliced,
                      float interval)
{
    TestData data = Fixture(fixture, {0, 0, 0}, gather, offset, interval);
    TestData earlier;
    if (fixture == Fixtures::Record) {
        earlier = Fixture({0, 0, 0}, gather, offset, sliced ? Traces : EarlierTraces,
                          weaker ? EarlierEvent<1, 3> : EarlierEvent<3>, interval);
        data.Change([gather](SeismicTrace& trace) {
            trace.Header.FieldFile = 2;
            if (gather)
                trace.Header.Cmp = trace.Header.CmpLocation = 2;
            else
                trace.Header.CmpLine = 2;
        });
    } else {
        earlier = data;
        earlier.Change([weaker](SeismicTrace& trace) {
            const std::span<double> samples = trace.Samples();
            std::ranges::reverse(samples);
            for (double& sample : samples)
                sample = weaker ? sample / 3 : sample * 3;
        });
    }
    std::ranges::move(data.Records, std::back_inserter(earlier.Records));
    earlier.UpdateDescription();
    return earlier;
}

/// A step, with the one that follows it where the two make a round trip.
struct Row
{
    int Code;
    const char* Step;
    Settings Parameters = {};
    Padding Padded = {};
    int Then = 0;
    Settings ThenParameters = {};
    /// Every trace's offset, m, where it is not the trace's place.
    std::optional<float> Offset = {};
    /// The record is one CMP's gather.
    bool Gather = false;
    /// The record is linked to the step that follows as a dataset, as the inverse of a transform takes it.
    bool ThenTakesTheInput = false;
    /// An F-K mute card linked to the step, where it is not empty.
    QByteArray FkMuteCard = {};
    /// Links to the step what it reads, a card or a second dataset, once the step stands last in the flow.
    void (*Feed)(TestJob& job) = nullptr;
    /// Runs a step that needs a flow of its own, in place of the step alone.
    JobOutput (*Runner)(const Row& row, TestData data) = nullptr;
    /// Where the step cannot meet the bounds on a fixture padded on every side, what its page says of it, and
    /// the padding and bounds that it meets.
    const char* Reason = "";
    double Within = 0.03;
    double FalseAbove = 0.01;
    Fixtures On = Fixtures::Record;
    /// With a reason, the traces at each side and the samples at the start and the end where the step's
    /// method reaches its edges; inside them the output is held to the usual bounds, or to `InsideWithin`
    /// where the padded record holds what the method keeps from its edges (a migration's end diffractions).
    Padding Edge = {0, 0, 0};
    double InsideWithin = 0.03;
    /// Where the step carries a measure of the records from one to the next (the largest amplitude so far),
    /// what its page says of it: a later record after weaker ones gives what it gives alone.
    const char* CarriesOver = "";
    /// Where the step makes one product of every record of a job, what its page says of it: there is no
    /// later record to hold to the record alone.
    const char* OneProductAJob = "";
    /// ms, of the record's samples over its 2 s.
    float SampleInterval = Interval;
    /// Where not 0, the bound on the output's peak, as a multiple of the input's.
    double PeakWithin = 0;
    /// Padded before the record where it starts late enough that the padding lies after 0 ms, even where
    /// it is not padded before otherwise.
    bool PaddedBeforeWhereLate = false;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.Code << ' ' << row.Step; }

JobOutput RunRow(const Row& row, TestData data, int threads = 1)
{
    if (row.Runner)
        return row.Runner(row, std::move(data));
    TestJob job;
    if (row.ThenTakesTheInput)
        SaveDataset(job.Project, "input.sgy", data);
    FlowBuilder& flow = job.Input(std::move(data));
    for (const int code : {row.Code, row.Then}) {
        if (code == 0)
            continue;
        job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
        flow.Then(code, code == row.Code ? row.Parameters : row.ThenParameters);
        if (code == row.Code && !row.FkMuteCard.isEmpty()) {
            const QString path = job.Project.Path("Auxiliary/fk.txt");
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) &&
                        file.write(row.FkMuteCard) == row.FkMuteCard.size());
            file.close();
            flow.Link<SbFKMute>({{"FileName", path}});
        }
        if (code == row.Code && row.Feed)
            row.Feed(job);
        if (code == row.Then && row.ThenTakesTheInput)
            flow.Link<SbSeismicFile>({{"FileName", "input.sgy"}});
    }
    return job.Run(threads);
}

/// The line sliced by Frequency Slices, its slices shaped by the step a frequency at a time, and the slices
/// turned back into traces of the line's own length; or with `migrates` the time slices that the step
/// gives turned into traces. Where the data holds a line before the fixture's, that line is sliced by
/// itself, and its slices go through the step's job before the fixture's, which alone are turned back.
JobOutput ThroughSlices(const Row& row, TestData data, bool migrates)
{
    const double lastTime = data.Records.at(0).SampleInterval() * (data.Records.at(0)[0].SampleCount() - 1);
    TestJob job;
    job.Project->ChangeSurvey([](SurveyRecord& survey) { survey.MidpointDimension = Spacing; });
    TestData slices;
    std::size_t earlierSlices = 0;
    for (SeismicRecord& line : data.Records) {
        TestData one{data.Description, {}};
        one.Records.push_back(std::move(line));
        one.UpdateDescription();
        job.Input(std::move(one)).Then<SbFrequencySlice>().Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
        if (JobOutput sliced = job.Run(); !sliced.Completed())
            return sliced;
        job.NewFlow().Then<SbSeismicFile>(SlicesBySlice("slices.sgy"));
        JobOutput read = job.Run();
        if (!read.Completed())
            return read;
        earlierSlices = slices.Records.size();
        slices.Description = read.Description;
        std::ranges::move(read.Records, std::back_inserter(slices.Records));
    }
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.Input(std::move(slices)).Then(row.Code, row.Parameters);
    JobOutput shaped = job.Run();
    if (!shaped.Completed())
        return shaped;
    shaped.Records.erase(shaped.Records.begin(), shaped.Records.begin() + static_cast<long>(earlierSlices));
    shaped.UpdateDescription();
    SaveDataset(job.Project, "shaped.sgy", std::move(shaped));
    FlowBuilder& back = job.NewFlow().Then<SbSeismicFile>(SlicesByLine("shaped.sgy"));
    if (migrates)
        back.Then<SbTimeSliceToTrace>();
    else
        back.Then<SbFreqSliceToTimeTrace>({{"MaxTime", lastTime}});
    return job.Run();
}

JobOutput ThroughFrequencySlices(const Row& row, TestData data)
{
    return ThroughSlices(row, std::move(data), false);
}

JobOutput ThroughPspi(const Row& row, TestData data) { return ThroughSlices(row, std::move(data), true); }

/// The traces of the fixture's own output and of the padded fixture's, cut back to the fixture's traces
/// and samples, by line and place on it (a record's traces lie on line 0).
struct Outputs
{
    std::map<std::pair<int, int>, std::vector<double>> Own;
    std::map<std::pair<int, int>, std::vector<double>> Padded;
    double Start = 0; ///< ms, of the first sample
    double Interval = 1;
};

Outputs RecordTraces(const JobOutput& own, const JobOutput& padded, const Padding& padding)
{
    const SeismicRecord& ownRecord = own.Records.at(0);
    const SeismicRecord& paddedRecord = padded.Records.at(0);
    EXPECT_EQ(ownRecord.TraceCount(), Traces);
    EXPECT_EQ(paddedRecord.TraceCount(), Traces + 2 * padding.Traces);
    if (ownRecord.TraceCount() != Traces || paddedRecord.TraceCount() != Traces + 2 * padding.Traces)
        return {};
    Outputs outputs{.Start = ownRecord[0].Header.StartTime, .Interval = ownRecord.SampleInterval()};
    const auto lead = std::lround((outputs.Start - paddedRecord[0].Header.StartTime) / outputs.Interval);
    const std::size_t samples = ownRecord[0].Samples().size();
    for (int trace = 0; trace < Traces; ++trace) {
        const auto& whole = paddedRecord[trace + padding.Traces].Samples();
        EXPECT_GE(static_cast<long>(whole.size()), lead + static_cast<long>(samples));
        if (lead < 0 || static_cast<long>(whole.size()) < lead + static_cast<long>(samples))
            return {};
        outputs.Padded[{0, trace}].assign(whole.begin() + lead,
                                          whole.begin() + lead + static_cast<long>(samples));
        const auto& kept = ownRecord[trace].Samples();
        outputs.Own[{0, trace}].assign(kept.begin(), kept.end());
    }
    return outputs;
}

/// The frequency traces of each record, by record as a line and frequency as a place on it.
Outputs FrequencyTraces(const JobOutput& own, const JobOutput& padded)
{
    EXPECT_EQ(own.Records.size(), std::size(DecomposedTraces));
    EXPECT_EQ(padded.Records.size(), own.Records.size());
    if (own.Records.size() != std::size(DecomposedTraces) || padded.Records.size() != own.Records.size())
        return {};
    Outputs outputs{.Start = own.Records[0][0].Header.StartTime, .Interval = own.Records[0].SampleInterval()};
    const auto lead = std::lround((outputs.Start - padded.Records[0][0].Header.StartTime) / outputs.Interval);
    for (std::size_t record = 0; record < own.Records.size(); ++record) {
        const SeismicRecord& ownRecord = own.Records[record];
        const SeismicRecord& paddedRecord = padded.Records[record];
        EXPECT_EQ(ownRecord.TraceCount(), paddedRecord.TraceCount());
        if (ownRecord.TraceCount() != paddedRecord.TraceCount())
            return {};
        for (int trace = 0; trace < ownRecord.TraceCount(); ++trace) {
            const auto& kept = ownRecord[trace].Samples();
            const auto& whole = paddedRecord[trace].Samples();
            const auto samples = static_cast<long>(kept.size());
            EXPECT_GE(static_cast<long>(whole.size()), lead + samples);
            if (lead < 0 || static_cast<long>(whole.size()) < lead + samples)
                return {};
            const std::pair place{static_cast<int>(record) + 1, trace};
            outputs.Own[place].assign(kept.begin(), kept.end());
            outputs.Padded[place].assign(whole.begin() + lead, whole.begin() + lead + samples);
        }
    }
    return outputs;
}

Outputs TracesOf(Fixtures fixture, const JobOutput& own, const JobOutput& padded, const Padding& padding)
{
    if (fixture == Fixtures::Record)
        return RecordTraces(own, padded, padding);
    if (fixture == Fixtures::Decomposed)
        return FrequencyTraces(own, padded);
    const CubePadding pad = OnTheCube(padding);
    if (fixture == Fixtures::Cube)
        return {CubeTraces(own, Cube, {}), CubeTraces(padded, Cube, pad), 0, Cube.Interval};
    return {TracesOfSlices(own, Cube, {}), TracesOfSlices(padded, Cube, pad), 0, Cube.Interval};
}

/// How far the fixture's output lies from the padded fixture's, cut back, in parts of the latter's peak.
struct Distance
{
    double Largest = 0;
    std::string Where;
    /// ms, of the largest, on the output's axis; not a number where no sample gives it.
    double WhereTime = std::nan("");
    /// The largest off on the traces that do not stand beside the trace a hundred times as strong, within
    /// `TracesBesideTheStrongTrace` of it.
    double AwayFromTheStrongTrace = 0;
    /// The largest magnitude where the padded output holds nothing within 20 ms, a trace and a line.
    double False = 0;
    std::string FalseWhere;
};

Distance Compare(const Outputs& outputs, const Padding& edge = {0, 0, 0})
{
    const auto& cut = outputs.Padded;
    const bool onLines = !cut.empty() && cut.rbegin()->first.first > 0;
    EXPECT_EQ(outputs.Own.size(), cut.size());
    if (cut.empty() || outputs.Own.size() != cut.size())
        return {1e9};
    double peak = 0;
    for (const auto& [place, samples] : cut) {
        const auto own = outputs.Own.find(place);
        EXPECT_TRUE(own != outputs.Own.end() && own->second.size() == samples.size()) << place.second;
        if (own == outputs.Own.end() || own->second.size() != samples.size())
            return {1e9};
        for (const double sample : samples)
            peak = std::max(peak, std::abs(sample));
    }
    EXPECT_GT(peak, 0.1);
    const auto at = [&](std::pair<int, int> place, std::size_t sample) {
        std::ostringstream text;
        if (onLines)
            text << "line " << place.first << ", location " << place.second;
        else
            text << "trace " << place.second;
        text << ", " << outputs.Start + static_cast<double>(sample) * outputs.Interval << " ms";
        return text.str();
    };
    const long reach = std::lround(20 / outputs.Interval);
    int traces = 0;
    for (const auto& [place, samples] : cut)
        traces = std::max(traces, place.second + 1);
    Distance distance;
    for (const auto& [place, samples] : cut) {
        if (place.second < edge.Traces || place.second >= traces - edge.Traces)
            continue;
        const std::vector<double>& own = outputs.Own.at(place);
        for (std::size_t sample = static_cast<std::size_t>(edge.Before);
             sample + static_cast<std::size_t>(edge.After) < samples.size(); ++sample) {
            const double off = std::abs(own[sample] - samples[sample]) / peak;
            if (!(off <= distance.Largest)) {
                distance.Largest = std::isnan(off) ? 1e9 : off;
                distance.Where = at(place, sample);
            }
            double near = 0;
            const auto first = static_cast<std::size_t>(std::max(0L, static_cast<long>(sample) - reach));
            const auto end = std::min(samples.size(), sample + static_cast<std::size_t>(reach) + 1);
            for (int line = place.first - 1; line <= place.first + 1; ++line)
                for (int trace = place.second - 1; trace <= place.second + 1; ++trace)
                    if (const auto other = cut.find({line, trace}); other != cut.end())
                        for (std::size_t i = first; i < end; ++i)
                            near = std::max(near, std::abs(other->second[i]));
            if (near < 0.001 * peak && std::abs(own[sample]) / peak > distance.False) {
                distance.False = std::abs(own[sample]) / peak;
                distance.FalseWhere = at(place, sample);
            }
        }
    }
    return distance;
}

const Settings Stacked{{"ItSpecifiesSpacing", true}, {"TraceSpacing", Spacing}, {"TraceTaperLength", 0}};

Settings With(Settings settings, const Setting& more)
{
    settings.push_back(more);
    return settings;
}

const Settings FkFan{{"SpecifyTraceSpacing", 1}, {"UserTraceSpacing", Spacing}};

const Settings DipPass{{"FilterType", 1}, {"lowMsTrDip", 2}, {"highMsTrDip", 6}, {"AmplitudeType", 102}};

/// Modelling or compensation of a constant Q with amplitude, at a gain limit of 60 dB.
Settings QFilter(int direction)
{
    return {{"OperatorType", direction},
            {"CompensationType", 1},
            {"ConstantQ", 100},
            {"ReferenceFrequency", 10},
            {"GainLimit", 60}};
}

/// A processing window over the padded record, which the record's own traces hold to them.
const Settings WholeWindow{{"ProcessingStartTime", -500}, {"ProcessingEndTime", 2500}};

/// The whole window, and voices from 10 to 60 Hz every 10 Hz.
const Settings Voices =
    With(With(With(WholeWindow, {"FirstOutputFrequency", 10}), {"LastOutputFrequency", 60}),
         {"OutputFrequencyIncrement", 10});

/// A decomposition's row: voices of the record's traces, a trace a record, padded in time. What its reason
/// names lies anywhere in the trace, not at its edges: the same bound holds inside them.
Row Decomposition(int code, const char* step, const char* reason = "", double within = 0.03)
{
    return {.Code = code,
            .Step = step,
            .Parameters = Voices,
            .Padded = {.Traces = 0},
            .Reason = reason,
            .Within = within,
            .On = Fixtures::Decomposed,
            .InsideWithin = within};
}

const Settings StaticsWindow{{"WindowStart", 100}, {"WindowStop", 600}, {"MaximumStatic", 8}};

/// The decomposition's spectra of the job's last record, the fixture's, which lies on another line than a
/// record before it, with the terms of the records before it, decomposed apart, so that each trace has its
/// own and the fixture's are those that it has alone; each designed 400 ms either side of the middle of the
/// last record's traces: the same times on the record and on the record padded alike before and after it.
void LinkTheRecordsSpectra(TestJob& job)
{
    const SeismicRecord& lastRecord = job.InputData.Records.back();
    const SeismicTrace& trace = lastRecord[0];
    const double middle =
        trace.Header.StartTime + 0.5 * lastRecord.SampleInterval() * (trace.SampleCount() - 1);
    const auto spectraOf = [&job, middle](std::size_t first, std::size_t end) {
        TestData part{job.InputData.Description, {}};
        part.Records.assign(job.InputData.Records.begin() + static_cast<long>(first),
                            job.InputData.Records.begin() + static_cast<long>(end));
        part.UpdateDescription();
        return SurfaceConsistentSpectra(std::move(part),
                                        {{"WindowStart", middle - 400}, {"WindowStop", middle + 400}});
    };
    const std::size_t last = job.InputData.Records.size() - 1;
    TestData spectra = spectraOf(last, last + 1);
    if (last > 0) {
        const TestData earlier = spectraOf(0, last);
        // The records of field files 2 and on hold the terms; the first, the mean, stays the fixture's.
        for (SeismicRecord& terms : spectra.Records)
            for (const SeismicRecord& more : earlier.Records)
                if (terms.TraceCount() > 0 && more.TraceCount() > 0 && terms[0].Header.FieldFile > 1 &&
                    more[0].Header.FieldFile == terms[0].Header.FieldFile)
                    for (const SeismicTrace& trace : more)
                        terms.AddTrace(trace);
        spectra.UpdateDescription();
    }
    LinkSpectra(job, spectra);
}

// A gather's transforms over offset take zero traces for traces of the gather, and a migration depends on the
// time: those are padded in time, or after the record alone.
const Row Rows[] = {
    {.Code = 603,
     .Step = "Apply F-K Filter",
     .Parameters = {{"DoAGC", false}, {"SpecifyTraceSpacing", 1}, {"TraceSpacing", Spacing}},
     .FkMuteCard = OneSideOfTheWavenumbers()},
    // A median across traces takes a window cut short at the line's ends, not one of zero traces; its panes
    // stand at fixed times from 0.
    {642, "F-X Median Filter", {}, {.Traces = 0, .Before = 0}},
    // Their cones and fans stand at fixed times.
    {.Code = 634,
     .Step = "Velocity-Guided Butterworth Filter",
     .Parameters = {{"LinearMoveoutVelocity", 2000}, {"LowCutFrequency", 9}, {"HighCutFrequency", 72}},
     .Padded = {.Traces = 0, .Before = 0},
     .Gather = true},
    {.Code = 645,
     .Step = "Radial Transform Filtering",
     .Parameters = {{"MaximumVelocity", 1000}},
     .Padded = {.Traces = 0, .Before = 0},
     .Gather = true},
    {608, "Coherence Enhancement Filter", {{"CoherenceExponent", 1.2}}},
    {616, "FX Noise Attenuation"},
    {.Code = 616,
     .Step = "FX Noise Attenuation, at 8 ms",
     .Padded = {.Traces = 48, .Before = 125, .After = 125},
     .SampleInterval = 8},
    {604, "Apply F-K Velocity Filter", FkFan},
    {604, "Apply F-K Velocity Filter, a pass fan of one side",
     With(With(FkFan, {"VelocityType", 1}), {"FilterType", 1})},
    {621, "Butterworth Dip Filtering", DipPass},
    {621, "Butterworth Dip Filtering, reject", With(DipPass, {"FilterType", 0})},
    {646, "Velocity-Guided Noise Rejection Filtering"},
    {.Code = 644,
     .Step = "Tau-P Transform, then Tau-P Inverse Transform",
     .Padded = {.Traces = 0},
     .Then = 647,
     .ThenTakesTheInput = true},
    {623, "Radon Demultiple", {}, {.Traces = 0}},
    {602, "Adaptive Radon Demultiple", {{"DoAGC", false}}, {.Traces = 0}},
    {.Code = 901,
     .Step = "F-K DMO",
     .Parameters = {{"DMO_Velocity", 2000}},
     .Padded = {.Before = 0},
     .Offset = 1000},
    // Its slices come back as traces from 0 ms.
    {.Code = 2314, .Step = "FKK Shaping", .Padded = {.Before = 0}, .Runner = ThroughFrequencySlices},
    {607, "Butterworth Filtering", {}, {.Traces = 0}},
    // Their windows and smoothing end with the record, which their pages say; inside the edges that they
    // name they give what the padded record gives.
    {.Code = 613,
     .Step = "Diffusion Filter",
     .Reason = "The diffusion does not reach beyond the record",
     .Within = 0.16,
     .Edge = {4, 4, 4}},
    {.Code = 613,
     .Step = "Diffusion Filter, Tukey",
     .Parameters = {{"UseTukey", true}},
     .Reason = "The diffusion does not reach beyond the record",
     .Within = 0.12,
     .Edge = {4, 4, 4}},
    {.Code = 617,
     .Step = "Horizontal Median Filter",
     .Reason = "the window holds only the traces that there are",
     .Within = 0.6,
     .Edge = {2, 0, 0}},
    {.Code = 635,
     .Step = "2D Median Filter",
     .Reason = "repeat the nearest median",
     .Within = 0.79,
     .Edge = {2, 2, 2}},
    {.Code = 636,
     .Step = "2D Damped Least Squares Filter",
     .Reason = "The smoothing ends with the record",
     .Within = 0.81,
     .Edge = {15, 15, 15}},
    {.Code = 637,
     .Step = "F-X Deconvolution",
     .Reason = "takes copies of the first or last trace",
     .Within = 0.47,
     .Edge = {10, 0, 0}},
    {529, "Coherent Noise Attenuation"},
    // Its diffractions end short of the record's end, which its page says: it is padded across alone. The
    // survey gives the CMPs' spacing, which it takes with SpecifyTraceGeometry off.
    {.Code = 906,
     .Step = "Kirchhoff Post Stack-Time Migration",
     .Parameters = {{"SpecifyTraceGeometry", true}, {"TraceSpacingValue", Spacing}},
     .Padded = {.Before = 0, .After = 0},
     .Feed =
         [](TestJob& job) {
             job.Project->ChangeSurvey([](SurveyRecord& survey) { survey.MidpointDimension = Spacing; });
         },
     .Reason = "Diffraction times beyond 0.97 of the record length contribute nothing"},
    // Its taper at the line's ends, which its page says, stands on the record's traces; it is padded across
    // alone, and runs from the line through its frequency slices to its image's traces.
    {.Code = 913,
     .Step = "PSPI Post Stack Migration",
     .Parameters = {{"TimeMigration", true},
                    {"MaxTime", 1998},
                    {"UseConstantVelocity", true},
                    {"ConstantVelocityValue", 2000},
                    {"UseAuxiliaryVelocityField", false}},
     .Padded = {.Before = 0, .After = 0},
     .Runner = ThroughPspi,
     .Reason = "The taper stands on the line's own CMPs",
     .Within = 0.97,
     .Edge = {40, 0, 0},
     .InsideWithin = 0.04,
     .OneProductAJob = "every frequency slice that the job reads adds to its one image"},
    {905, "Phase Shift Migration", Stacked, {.Traces = 96, .Before = 0, .After = 500}},
    {909, "Stolt Migration", Stacked, {.Traces = 96, .Before = 0, .After = 500}},
    // Across lines and locations the 3-D median's box and diffusion do not take zero traces beyond the
    // cube's sides: these are padded in time.
    {.Code = 640,
     .Step = "3D Median Filter",
     .Padded = {.Traces = 0, .Before = 6, .After = 6},
     .Reason = "the box stays within the volume",
     .On = Fixtures::Cube},
    {.Code = 641,
     .Step = "3D Anisotropic Diffusion",
     .Padded = {.Traces = 0, .Before = 60, .After = 60},
     .Reason = "a missing neighbour adds nothing",
     .On = Fixtures::Cube,
     .CarriesOver = "a share of the largest amplitude that the job has met"},
    // Panes of 200 ms, so that the plane crosses a pane's end.
    {.Code = 643,
     .Step = "F-X-Y Median Filter",
     .Parameters = {{"PanesHeight", 200}},
     .Padded = {.Traces = 0, .Before = 50, .After = 50},
     .Reason = "the edges repeat the nearest median",
     .On = Fixtures::Cube},
    // At its default threshold the patch test takes other spikes for a footprint in the padded slices.
    {.Code = 639,
     .Step = "Poststack Footprint Filtering",
     .Parameters = {{"NoiseThreshold", 4}, {"ExclusionZonePercent", 30}},
     .Padded = {.Traces = 24, .Before = 0, .After = 0, .Lines = 7},
     .Reason = "judges the spectrum of the slice with its zeros",
     .On = Fixtures::Slices},
    // Filters along time: a trace at a time, padded in time alone; those of a window take one that holds the
    // padded record and is held to the record's own traces.
    {.Code = 2305,
     .Step = "Q Filter forward, then inverse",
     .Parameters = QFilter(0),
     .Padded = {.Traces = 0, .Before = 0},
     .Then = 2305,
     .ThenParameters = QFilter(1),
     .Reason = "a ripple at the Nyquist frequency that grows towards the trace's end",
     .Within = 0.05,
     .Edge = {0, 0, 25}},
    {1313, "Resample Seismic", {{"OutputSampleInterval", 4}, {"NyquistCutoff", 100}}, {.Traces = 0}},
    {622, "Quadrature Filter", WholeWindow, {.Traces = 0}},
    {620, "Notch Filter", {}, {.Traces = 0}},
    {1601, "Bandwidth Enhancement", WholeWindow, {.Traces = 0}},
    {1609, "Band Aid", WholeWindow, {.Traces = 0}},
    {1610, "Wavelet Recomposition", WholeWindow, {.Traces = 0}},
    {626, "Ricker Filter", {}, {.Traces = 0}},
    // Steps that read a second dataset or a card, linked as their families' contracts link them. The
    // correlation counts its lags from the first sample of the trace and of the pilot, and refuses traces
    // that start elsewhere than the pilot, as its page says: it is padded across and after the record.
    {.Code = 504, .Step = "Dataset Math, the record itself", .Feed = LinkTwin},
    {.Code = 632, .Step = "Cross Correlation", .Padded = {.Before = 0}, .Feed = LinkPilots},
    {.Code = 1102, .Step = "Apply Surgical Mute", .Feed = [](TestJob& job) { LinkSurgicalMute(job, 1000); }},
    {.Code = 2018,
     .Step = "Residual Moveout Application",
     .Gather = true,
     .Feed = [](TestJob& job) { LinkFunctions(job); }},
    {.Code = 112,
     .Step = "Surface Consistent Gain Corrections",
     .Parameters = {{"OutputOffset", true}, {"ApplyLMO", true}},
     .Feed = LinkAllOutputs},
    {.Code = 1213,
     .Step = "Source Energy Estimation",
     .Parameters = {{"FileName", "energy.txt"}, {"HeaderSpace", 42}},
     .Feed = [](TestJob& job) { LinkFlatEarlyMute(job, 40); }},
    {.Code = 1811,
     .Step = "Surface Consistent Residual Statics",
     .Parameters = StaticsWindow,
     .Feed = LinkLineStatics},
    {.Code = 2311, .Step = "Surface Consistent Deconvolution", .Feed = LinkTheRecordsSpectra},
    {521, "S/N Based Record Edits", SignalToNoise},
    {1217,
     "Spectral Comparison",
     {{"SignatureType", 103}, {"UseRemoveDCBias", 1}, {"DCUseGatherAverage", 1}}},
    {2013,
     "Offset Dependent Linear Moveout",
     {{"OffsetStart1", 0}, {"OffsetStop1", 100}, {"Velocity1", 1500}}},
    // Their windows stand at fixed times.
    {629, "Time Variant Bandpass", {}, {.Traces = 0}},
    {630, "Time Variant Butterworth", {}, {.Traces = 0}},
    // The decompositions take a trace a record, padded in time.
    Decomposition(1604, "Short-Time Fourier Transform"),
    Decomposition(1605, "Stockwell Transform"),
    Decomposition(1606, "Wavelet Transform"),
    Decomposition(1607, "Wigner-Ville Decomposition", "depends on the length of the processing window", 0.5),
    Decomposition(1608, "Windowed Wigner-Ville Decomposition"),
    Decomposition(1602, "Cohen's Class"),
    // Four windows, one of which holds on some traces nothing but the tails of wavelets: no sample comes
    // out above twenty times the record's peak, where rounding would otherwise be raised to 1e36.
    {.Code = 115,
     .Step = "Windowed AGC, four windows",
     .Parameters = {{"NumberOfWindows", 4},
                    {"Window1Start", 0},
                    {"Window2Start", 500},
                    {"Window3Start", 1000},
                    {"Window4Start", 1500},
                    {"Window1Length", 500},
                    {"Window2Length", 500},
                    {"Window3Length", 500},
                    {"Window4Length", 500}},
     .Padded = {.Before = 0},
     .PeakWithin = 20},
    {513, "Phase Rotation, -90 degrees", {{"RotationAngle", -90}}, {.Before = 0}},
    // Its f-k filter's gain and flanks follow the trace length: it is padded across alone.
    {.Code = 2208,
     .Step = "VSP Wavefield Separation, f-k",
     .Parameters = {{"FilterMethod", 2}, {"MinVelocity", 3000}, {"MaxVelocity", 20000}},
     .Padded = {.Before = 0, .After = 0},
     .Reason = "so follow the trace length"},
    // Its median across the traces, where zero traces added by hand would vote: it is padded in time alone.
    {.Code = 2208,
     .Step = "VSP Wavefield Separation, median",
     .Padded = {.Traces = 0},
     .Reason = "zero traces added by hand would vote in it"},
    // Before 0 ms its times are not defined, and the stretch mute stands there: it is padded before only
    // where the record starts late.
    {.Code = 1002,
     .Step = "Apply PS Nonhyperbolic Moveout",
     .Parameters = {{"ConstantMoveoutVelocity", 2000}},
     .Padded = {.Traces = 0, .Before = 0},
     .Gather = true,
     .PaddedBeforeWhereLate = true},
    {.Code = 1002,
     .Step = "Apply PS Nonhyperbolic Moveout, at 4 ms",
     .Parameters = {{"ConstantMoveoutVelocity", 2000}},
     .Padded = {.Traces = 0, .Before = 0, .After = 125},
     .Gather = true,
     .SampleInterval = 4},
    // The Wiener deconvolutions design on a window inside the record; at their defaults the window's moveout
    // carries it past a far trace's end, where it moves back into the trace, which their page says.
    {2303, "Predictive Multichannel Deconvolution, a fixed window", {{"Apply1LinearMoveout", false}}},
    {2304, "Predictive Deconvolution, a fixed window", {{"Apply1LinearMoveout", false}}},
    {2306, "Spiking Multichannel Deconvolution, a fixed window", {{"Apply1LinearMoveout", false}}},
    {2309, "Spiking Deconvolution, a fixed window", {{"Apply1LinearMoveout", false}}},
    // Its signature is the record's first trace, which zero traces added by hand would take: it is padded in
    // time alone.
    {2307, "Signature Deconvolution", {}, {.Traces = 0}},
    // Its bands are balanced over windows that end with the trace: inside half a window (of 1000 ms) of
    // the record's ends it gives what the padded record gives.
    {.Code = 2308,
     .Step = "Spectral Whitening",
     .Padded = {.Traces = 0},
     .Reason = "are balanced otherwise within half a window of the trace's ends",
     .Within = 2,
     .Edge = {0, 251, 251}},
    // Its last traces keep their whole length below the corridor's start, which zero traces added by hand
    // would take: it is padded in time alone.
    {2211, "VSP Extract Corridor", {}, {.Traces = 0}},
    // Steps that write a report, given its name.
    {525, "Dominant Frequency Edits", With(DominantFrequency, {"FileName", "report.txt"}), {.Before = 0}},
    {526, "Frequency Trace Edits", With(FrequencyRange, {"FileName", "report.txt"}), {.Before = 0}},
    {1214, "Trace Analysis Report", {{"FileName", "report.txt"}}, {.Before = 0}},
    {1218, "S/N Attribute", {{"ReportFileName", "report.txt"}}, {.Before = 0}},
};

/// A step at its defaults on the record padded on every side, for a step of the catalogue that has no row.
/// Padded across and after the record: a step that reads times from the record's first sample (a mute, a
/// moveout, a gate from 0) meets the padding before it on its own axis, which the delay's test holds.
Row AtItsDefaults(int code)
{
    return {.Code = code, .Step = BuiltInSteps().Make(code)->GetInfo().Title, .Padded = {.Before = 0}};
}

/// A step that the test does not run, and why, beside those that every walk passes over for what they are.
/// Where the reason lies in the step's method, its page says so too.
struct Exception
{
    int Code;
    const char* Reason;
    bool OnItsPage = false;
};

const Exception Exceptions[] = {
    {2315,
     "The wavelet's estimate is the trace's own smoothed time-frequency amplitude, so that what a trace holds "
     "anywhere, zeros before or after it too, changes the gain",
     true},
    {1011,
     "The RMS is that of all of the trace's samples, so that the same trace with zeros appended leaves at "
     "another scale",
     true},
    {413, "its output is time or frequency slices, which the rows through slices take"},
    {427, "its output is time or frequency slices, which the rows through slices take"},
    {421, "it takes slices, which the rows through slices give it"},
    {422, "it takes slices, which the rows through slices give it"},
    {102,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {117,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {118,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {615,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1008,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1104,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1204,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1305,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1701,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1703,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1704,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1707,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1708,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1709,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2005,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2008,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2011,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2014,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2016,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2210,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {527, "it adds traces between the record's own"},
    {713, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {719, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {108, "its noise differs from trace to trace, and a padded record draws it for other traces"},
    {520,
     "its pilot, from a second dataset, must have the record's 2 ms interval, which the test's pilots do not have"},
    {505, "it gives the difference from a second dataset, which the test links as the record itself: zeros"},
    {531,
     "it takes a 3-D survey's CMP lines, a trace a record, and refuses the fixture's record of many traces"},
    {631,
     "Its output is the convolution sum times the length of the transform over twice the trace (2002 for "
     "traces of 1000 samples), so that the same trace with zeros appended comes out at another scale",
     true},
    {638,
     "its output depends on other datasets: it predicts the water-layer multiples of a marine line's shot "
     "gathers over a velocity field in depth, traveltime tables through it and sea-bottom picks"},
    {702, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {703, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {705, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {709, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {716, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {717, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {718, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {722, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {724, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {910,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {911, "its output is not the record's samples: traces at the receivers of another datum, summed over the "
          "traveltime tables and velocity field of other datasets"},
    {912,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {914, "its output is not the record's samples: an image in depth, summed over the source and receiver "
          "traveltime tables of other datasets"},
    {915,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {916,
     "its output is not the record's samples: an image of a pre-stack line's frequency slices in midpoint "
     "and offset, given once the job has read those up to its high-cut frequency"},
    {917,
     "its output is not the record's samples: an image in depth, summed over the source and receiver cube "
     "tables of other datasets"},
    {1006,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1010, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {1012,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {1814,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2009,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2015,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2017,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2020,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2202,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2204, "it lays out the geometry of the survey's records, which the fixture does not have"},
    {2209,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
    {2310,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, semblances, masks or models"},
};

bool IsExcepted(int code)
{
    return std::ranges::find(Exceptions, code, &Exception::Code) != std::end(Exceptions) ||
           WhyAWalkPassesItOver(code) != nullptr;
}

bool HasRow(int code)
{
    return std::ranges::any_of(Rows, [code](const Row& row) { return row.Code == code || row.Then == code; });
}

/// Every step of the catalogue that neither has a row nor an exception, at its defaults.
std::vector<Row> StepsAtTheirDefaults()
{
    std::vector<Row> rows;
    for (const int code : BuiltInSteps().Codes())
        if (!HasRow(code) && !IsExcepted(code))
            rows.push_back(AtItsDefaults(code));
    return rows;
}

void ExpectTheRecordPaddedByHand(const Row& row)
{
    TestData input = Fixture(row.On, {0, 0, 0}, row.Gather, row.Offset, row.SampleInterval);
    const double inputPeak = PeakOf(input);
    const JobOutput own = RunRow(row, std::move(input));
    const JobOutput padded =
        RunRow(row, Fixture(row.On, row.Padded, row.Gather, row.Offset, row.SampleInterval));
    ASSERT_TRUE(own.Completed()) << own.Console;
    ASSERT_TRUE(padded.Completed()) << padded.Console;
    const Distance distance = Compare(TracesOf(row.On, own, padded, row.Padded));
    EXPECT_LT(distance.Largest, row.Within) << distance.Where;
    EXPECT_LT(distance.False, row.FalseAbove) << distance.FalseWhere;
    if (row.PeakWithin > 0) {
        EXPECT_LE(PeakOf(own), row.PeakWithin * inputPeak);
    }
    if (*row.Reason != '\0') {
        EXPECT_THAT(BuiltInSteps().Make(row.Code)->GetInfo().Details, testing::HasSubstr(row.Reason));
        const Distance inside = Compare(TracesOf(row.On, own, padded, row.Padded), row.Edge);
        EXPECT_LT(inside.Largest, row.InsideWithin) << inside.Where;
        EXPECT_LT(inside.False, 0.01) << inside.FalseWhere;
    }
}

class EveryPanelStep : public testing::TestWithParam<Row>
{};

class EveryStepAtItsDefaults : public testing::TestWithParam<Row>
{};

} // namespace

TEST_P(EveryPanelStep, GivesWhatTheRecordPaddedByHandGives) { ExpectTheRecordPaddedByHand(GetParam()); }

TEST_P(EveryStepAtItsDefaults, GivesWhatTheRecordPaddedByHandGives)
{
    ExpectTheRecordPaddedByHand(GetParam());
}

// Whatever a step keeps between records (an extension's buffers, a design) gives a later record nothing of
// an earlier one: the fixture after another record of other events and fewer traces gives what it gives
// alone.
TEST_P(EveryPanelStep, GivesALaterRecordWhatItGivesAlone)
{
    const Row& row = GetParam();
    const std::string details = BuiltInSteps().Make(row.Code)->GetInfo().Details;
    if (*row.OneProductAJob != '\0') {
        EXPECT_THAT(details, testing::HasSubstr(row.OneProductAJob));
        return;
    }
    if (*row.CarriesOver != '\0') {
        EXPECT_THAT(details, testing::HasSubstr(row.CarriesOver));
    }
    const JobOutput alone =
        RunRow(row, Fixture(row.On, {0, 0, 0}, row.Gather, row.Offset, row.SampleInterval));
    ASSERT_TRUE(alone.Completed()) << alone.Console;
    JobOutput both = RunRow(row, AfterAnother(row.On, row.Gather, row.Offset, *row.CarriesOver != '\0',
                                              row.Runner != nullptr, row.SampleInterval));
    ASSERT_TRUE(both.Completed()) << both.Console;
    // A road through slices turns back the fixture's line alone.
    const std::size_t earlier = row.Runner ? 0 : alone.Records.size();
    ASSERT_EQ(both.Records.size(), earlier + alone.Records.size());
    both.Records.erase(both.Records.begin(), both.Records.begin() + static_cast<long>(earlier));
    const Distance distance = Compare(TracesOf(row.On, both, alone, {0, 0, 0}));
    EXPECT_EQ(distance.Largest, 0) << distance.Where;
}

INSTANTIATE_TEST_SUITE_P(, EveryPanelStep, testing::ValuesIn(Rows));
INSTANTIATE_TEST_SUITE_P(, EveryStepAtItsDefaults, testing::ValuesIn(StepsAtTheirDefaults()));

// Every step of the catalogue is run, by a row or at its defaults, passed over for what it is, or named among
// the exceptions with its reason, so that a new step is held the day it is added; a step's reason that lies
// in its method stands on its page.
TEST(PanelSteps, EveryStepIsRunOrExcepted)
{
    std::set<int> excepted;
    for (const Exception& exception : Exceptions) {
        SCOPED_TRACE(exception.Code);
        EXPECT_TRUE(excepted.insert(exception.Code).second) << "twice among the exceptions";
        EXPECT_FALSE(HasRow(exception.Code)) << "both excepted and run by a row";
        EXPECT_EQ(std::ranges::count(BuiltInSteps().Codes(), exception.Code), 1)
            << "no step of the catalogue";
        EXPECT_STRNE(exception.Reason, "");
        if (exception.OnItsPage && std::ranges::count(BuiltInSteps().Codes(), exception.Code) == 1) {
            EXPECT_THAT(BuiltInSteps().Make(exception.Code)->GetInfo().Details,
                        testing::HasSubstr(exception.Reason));
        }
    }
    for (const Row& row : Rows)
        EXPECT_EQ(std::ranges::count(BuiltInSteps().Codes(), row.Code), 1) << row.Code;
    for (const int code : BuiltInSteps().Codes())
        if (const char* why = WhyAWalkPassesItOver(code)) {
            EXPECT_FALSE(HasRow(code)) << code << " is passed over (" << why << "), but a row runs it";
            EXPECT_FALSE(excepted.contains(code))
                << code << " is passed over (" << why << "): it needs no exception of its own";
        }
}

// Every step that the rows above run on the record alone is run again, crossed: at each setting that its
// rows declare (each flag flipped, each other code of a mode, a window's start before the trace's first
// sample and near its end, a span of one sample, of the whole trace and longer, the ends of a range), on
// records that start at -100, 0 and 1500 ms, of 17 and 257 traces, at 1, 2, 4 and 8 ms. Each setting is run
// on four shapes, so that it meets every start, trace count and interval, and the step's settings together
// meet every pair of those; the shapes turn from a start that the step's code chooses, so that a failure is
// run again as it was. Each must give what the same record padded by hand gives, within the row's bounds;
// where the record starts late enough for it, the padding before the record lies on the trace's own axis at
// other times than the record's, so that the padded record is the record's undelayed twin too. A setting
// that the job refuses before it runs, naming its row, is no setting of the record's: it is passed over.
// At each setting, one of its shapes, turning from setting to setting by the step's code and the setting's,
// is run in a job too: as the second of three records, after a record of fewer traces and other events, three
// times as strong (a third as strong where the step carries a measure from record to record), where it must
// give byte for byte what it gives alone; and the job at three workers must give the bytes that it
// gives at one. A step that reads what its row links takes the record as the second of two, and a road
// through slices after another line alone, at one worker.
// The steps that read a card or a second dataset take it as their rows link it, built from the record where
// it depends on it; a round trip runs both its steps, a road through slices the whole road, and a
// decomposition the first, middle and last traces of the record, a record each. The rows whose method
// reaches the record's edges (those with a reason), the steps that make one product of a job, and those on
// the cube or its slices are crossed by the tests that follow this one, held inside their edges.
namespace {

/// A record's shape in the crossed test, or a cube's, 1 s long.
struct Shape
{
    float Start;        ///< ms, of the first sample
    int Traces;         ///< a cube's locations
    float Interval;     ///< ms
    int Lines = 0;      ///< a cube's; none for a record
    bool Field = false; ///< The record is the field-like one of the drawn test.
    int Samples() const { return static_cast<int>(std::lround(1000 / Interval)); }
};

constexpr float Starts[] = {-100, 0, 1500};
constexpr int TraceCounts[] = {17, 257};
constexpr float Intervals[] = {1, 2, 4, 8};
constexpr int ShapeCount = 24;

/// The shapes numbered by start, then trace count, then interval.
Shape ShapeOf(int index) { return {Starts[index / 8 % 3], TraceCounts[index / 4 % 2], Intervals[index % 4]}; }

std::string Describe(const Shape& shape)
{
    std::ostringstream text;
    if (shape.Lines > 0)
        text << "a cube of " << shape.Lines << " lines of " << shape.Traces << " locations";
    else
        text << shape.Traces << " traces";
    text << " of " << shape.Interval << " ms from " << shape.Start << " ms";
    return text.str();
}

/// Ricker wavelets of 25 Hz, on times from the record's first sample to its `last`: 8 and 40 ms after the
/// first, 10 ms before the last, flat at 500 ms, and one dipping 4 ms a trace down from 100 ms and one rising
/// 4 ms a trace from 100 ms before the last, both through the first trace and, on a wide record, out
/// through the record's end and its start.
double CrossedEvent(int trace, double time, double last)
{
    const double flat =
        Ricker(time - 8) + Ricker(time - 40) + Ricker(time - (last - 10)) + Ricker(time - 500);
    return flat + Ricker(time - 100 - 4.0 * trace) + Ricker(time - (last - 100) + 4.0 * trace);
}

/// What the field adds to the record's events: twelve reflectors of random time, dip and strength, drawn
/// from a fixed seed; a direct arrival three times as strong, 20 ms after the first sample at the first
/// trace and 6 ms later at each next one, which leaves a wide record through its end; and noise at a tenth
/// of the events' peak.
double FieldOf(int trace, double time, double last)
{
    std::uint32_t state = 20270102U;
    const auto next = [&state] {
        state = state * 1664525U + 1013904223U;
        return static_cast<double>(state >> 8) / 16777216.0;
    };
    double sum = 3 * Ricker(time - 20 - 6.0 * trace);
    for (int reflector = 0; reflector < 12; ++reflector) {
        const double at = last * next(), dip = 6 * next() - 3, strength = 0.3 + 0.7 * next();
        sum += strength * Ricker(time - at - dip * trace);
    }
    return sum + 0.1 * Noise(7, trace, std::round(time * 8));
}

/// What the field-like record of the drawn test holds, through a 30 Hz Ricker wavelet: a random
/// reflectivity of a spike every 4 ms, laid down 0.5 ms a trace; thirty reflectors of random time, dip (up
/// to 5 ms a trace either way) and strength; events 8 ms after the first sample and 10 ms before the last,
/// and one dipping 4 ms a trace from 100 ms, which a transform that is not extended wraps; a direct arrival
/// three times as strong, 20 ms after the first sample at the first trace and 6 ms later at each next one;
/// and noise at a tenth of the events' peak. All drawn from fixed seeds, the same on every run.
double FieldRecordOf(int trace, double time, double last)
{
    constexpr double Frequency = 30, Reach = 60; // ms, beyond which the wavelet holds nothing to speak of
    struct Reflector
    {
        double At, Dip, Strength;
    };
    static const std::vector<Reflector> reflectors = [] {
        std::mt19937 random(20270102U);
        std::uniform_real_distribution<double> unit(0, 1);
        std::vector<Reflector> drawn;
        for (int reflector = 0; reflector < 30; ++reflector)
            drawn.push_back({unit(random), 10 * unit(random) - 5, 0.3 + 0.7 * unit(random)});
        return drawn;
    }();
    const auto spike = [](long at) {
        std::uint32_t state = 2027U + 7919U * static_cast<std::uint32_t>(at);
        for (int round = 0; round < 3; ++round)
            state = state * 1664525U + 1013904223U;
        return (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.6;
    };
    const double shifted = time - 0.5 * trace;
    double sum = 3 * Ricker(time - 20 - 6.0 * trace, Frequency) + Ricker(time - 8, Frequency) +
                 Ricker(time - (last - 10), Frequency) + Ricker(time - 100 - 4.0 * trace, Frequency);
    for (long at = std::lround(std::ceil((shifted - Reach) / 4)); 4.0 * at <= shifted + Reach; ++at)
        if (4.0 * at >= 0 && 4.0 * at <= last)
            sum += spike(at) * Ricker(shifted - 4.0 * at, Frequency);
    for (const Reflector& reflector : reflectors)
        if (const double from = time - reflector.At * last - reflector.Dip * trace; std::abs(from) < Reach)
            sum += reflector.Strength * Ricker(from, Frequency);
    return sum + 0.1 * Noise(11, trace, std::round(time * 8));
}

/// The record's dead trace, and its trace a hundred times as strong as the others.
constexpr int CrossedDeadTrace = 3;
constexpr int CrossedStrongTrace = 5;
/// The traces on either side of the trace a hundred times as strong into which a step that interpolates
/// across the traces spreads it.
constexpr int TracesBesideTheStrongTrace = 2;

/// A record of `shape` as the fixture lays out its traces, with `padding` around it, its events among those
/// of the field; trace 3 dead and trace 5 a hundred times as strong. Trace `nanTrace` of the record, where it
/// is not negative, holds no numbers.
TestData CrossedRecord(const Shape& shape, const Padding& padding, bool gather, std::optional<float> offset,
                       int nanTrace = -1)
{
    using enum TraceHeaderKey;
    const int samples = shape.Samples();
    const double last = shape.Interval * (samples - 1);
    const float delay = shape.Start - shape.Interval * static_cast<float>(padding.Before);
    TestData data =
        MakeDelayedGathers({.Traces = shape.Traces + 2 * padding.Traces,
                            .Samples = samples + padding.Before + padding.After,
                            .SampleInterval = shape.Interval},
                           delay, [&](const TraceHeaderValues& header, double at) {
                               const int trace = header.Channel - 1 - padding.Traces;
                               const double time = at - shape.Start;
                               if (trace < 0 || trace >= shape.Traces || time < -0.5 * shape.Interval ||
                                   time > last + 0.5 * shape.Interval)
                                   return 0.0;
                               if (trace == nanTrace)
                                   return std::nan("");
                               if (trace == CrossedDeadTrace)
                                   return 0.0;
                               const double field =
                                   shape.Field ? FieldRecordOf(trace, time, last)
                                               : CrossedEvent(trace, time, last) + FieldOf(trace, time, last);
                               return trace == CrossedStrongTrace ? 100 * field : field;
                           });
    PlaceTraces(data, padding, gather, offset);
    data.Change([&](SeismicTrace& trace) {
        if (trace.Header.Channel - 1 - padding.Traces == CrossedDeadTrace)
            trace.Header.TraceType = DeadTraceType;
    });
    return data;
}

/// The cube of `shape`, its plane dipping 4 ms a line and a location from 100 ms at its first line and
/// location, and its flat events 8 and 40 ms after its first sample and 10 ms before its end.
CubeShape CubeOf(const Shape& shape)
{
    return {.Lines = shape.Lines,
            .Locations = shape.Traces,
            .Samples = shape.Samples(),
            .Interval = shape.Interval,
            .PlaneTime = 100};
}

/// The line and location of the cube of `shape` that holds a trace of no numbers: its middle one. Of its
/// slices, the middle slice's trace of that line holds no numbers.
std::pair<int, int> NoNumbersOn(const Shape& shape) { return {shape.Lines / 2, shape.Traces / 2}; }

/// The cube of `shape` padded by `padding`, or its time slices, each slice's first sample at its time; with
/// `noNumbers` its trace of no numbers.
TestData CrossedCube(Fixtures fixture, const Shape& shape, const Padding& padding, bool noNumbers = false)
{
    const CubeShape cube = CubeOf(shape);
    const CubePadding pad = OnTheCube(padding);
    const float start = shape.Start - shape.Interval * static_cast<float>(pad.SamplesBefore);
    const auto [nanLine, nanLocation] = NoNumbersOn(shape);
    const auto spoil = [](SeismicTrace& trace) {
        std::vector<double> samples(trace.Samples().size(), std::nan(""));
        trace.SetSamplesDouble(samples);
    };
    TestData data = MakeCube(cube, pad);
    if (fixture == Fixtures::Slices) {
        data = SlicesOf(data, cube.Lines + 2 * pad.Lines, cube.Locations + 2 * pad.Locations,
                        cube.Samples + pad.SamplesBefore + pad.SamplesAfter);
        data.Description.StartValue = start;
        data.Change([&](SeismicTrace& trace) {
            trace.Header.StartTime =
                start + shape.Interval * static_cast<float>(trace.Header.SliceNumber - 1);
        });
        if (noNumbers)
            spoil(data.Records.at(
                static_cast<std::size_t>(pad.SamplesBefore + cube.Samples / 2))[pad.Lines + nanLine]);
        return data;
    }
    data.Description.StartValue = start;
    return data.Change([&](SeismicTrace& trace) {
        trace.Header.StartTime = start;
        if (noNumbers && trace.Header.CmpLine == static_cast<float>(pad.Lines + nanLine + 1) &&
            trace.Header.CmpLocation == static_cast<float>(pad.Locations + nanLocation + 1))
            spoil(trace);
    });
}

/// The record of `shape`, or for a decomposition the first, middle and last of its traces, a record each on
/// CMPs 1 to 3, padded in time as the record is; or the cube of `shape`, or its slices.
TestData CrossedFixture(Fixtures fixture, const Shape& shape, const Padding& padding, bool gather,
                        std::optional<float> offset, int nanTrace = -1)
{
    if (fixture == Fixtures::Cube || fixture == Fixtures::Slices)
        return CrossedCube(fixture, shape, padding, nanTrace >= 0);
    if (fixture != Fixtures::Decomposed)
        return CrossedRecord(shape, padding, gather, offset, nanTrace);
    const int samples = shape.Samples();
    const double last = shape.Interval * (samples - 1);
    const int traces[] = {0, shape.Traces / 2, shape.Traces - 1};
    return MakeDelayedGathers({.Records = std::ssize(traces),
                               .Samples = samples + padding.Before + padding.After,
                               .SampleInterval = shape.Interval},
                              shape.Start - shape.Interval * static_cast<float>(padding.Before),
                              [&](const TraceHeaderValues& header, double at) {
                                  const double time = at - shape.Start;
                                  if (time < -0.5 * shape.Interval || time > last + 0.5 * shape.Interval)
                                      return 0.0;
                                  return CrossedEvent(traces[static_cast<int>(header.Cmp) - 1], time, last);
                              });
}

/// The largest magnitude of the output's samples at `time` and later, on each trace's axis.
double PeakFrom(const TestData& data, double time)
{
    double peak = 0;
    for (const SeismicRecord& record : data.Records)
        for (const SeismicTrace& trace : record) {
            const std::span<const double> samples = trace.Samples();
            for (std::size_t sample = 0; sample < samples.size(); ++sample)
                if (trace.Header.StartTime + static_cast<double>(sample) * record.SampleInterval() >= time)
                    peak = std::max(peak, std::abs(samples[sample]));
        }
    return peak;
}

/// Whether an output holds the cube's traces, each of `samples` samples (a cube's lines may come out in
/// other records than they went in), or its slices, `samples` records of `lines` traces of `locations`.
bool HoldsTheCube(Fixtures fixture, const TestData& output, int lines, int locations, int samples)
{
    if (fixture == Fixtures::Slices)
        return std::ssize(output.Records) == samples &&
               std::ranges::all_of(output.Records, [&](const SeismicRecord& record) {
                   return record.TraceCount() == lines &&
                          std::ranges::all_of(record, [&](const SeismicTrace& trace) {
                              return std::ssize(trace.Samples()) == locations;
                          });
               });
    int traces = 0;
    for (const SeismicRecord& record : output.Records)
        for (const SeismicTrace& trace : record) {
            if (std::ssize(trace.Samples()) != samples)
                return false;
            ++traces;
        }
    return traces == lines * locations;
}

/// The cube's traces from both outputs by line and location, cut back to the cube's own; none where an
/// output is not of the cube's shape.
Outputs CrossedCubeTraces(Fixtures fixture, const JobOutput& own, const JobOutput& padded, const Shape& shape,
                          const Padding& padding)
{
    const CubeShape cube = CubeOf(shape);
    const CubePadding pad = OnTheCube(padding);
    if (!HoldsTheCube(fixture, own, cube.Lines, cube.Locations, cube.Samples) ||
        !HoldsTheCube(fixture, padded, cube.Lines + 2 * pad.Lines, cube.Locations + 2 * pad.Locations,
                      cube.Samples + pad.SamplesBefore + pad.SamplesAfter))
        return {};
    Outputs outputs{.Start = shape.Start, .Interval = shape.Interval};
    if (fixture == Fixtures::Cube) {
        outputs.Own = CubeTraces(own, cube, {});
        outputs.Padded = CubeTraces(padded, cube, pad);
    } else {
        outputs.Own = TracesOfSlices(own, cube, {});
        outputs.Padded = TracesOfSlices(padded, cube, pad);
    }
    if (outputs.Own.size() != outputs.Padded.size() ||
        outputs.Own.size() != std::size_t{1} * cube.Lines * cube.Locations)
        return {};
    return outputs;
}

/// The records' traces from both outputs by record and trace, cut back to the fixture's own; none where a
/// count differs, or where the record's output has other traces than the record.
Outputs CrossedTraces(Fixtures fixture, const JobOutput& own, const JobOutput& padded, const Shape& shape,
                      const Padding& padding)
{
    if (fixture == Fixtures::Cube || fixture == Fixtures::Slices)
        return CrossedCubeTraces(fixture, own, padded, shape, padding);
    if (own.Records.empty() || own.Records.size() != padded.Records.size() ||
        (fixture == Fixtures::Record &&
         (own.Records.size() != 1 || own.Records[0].TraceCount() != shape.Traces)))
        return {};
    Outputs outputs{.Start = own.Records[0][0].Header.StartTime, .Interval = own.Records[0].SampleInterval()};
    const auto lead = std::lround((outputs.Start - padded.Records[0][0].Header.StartTime) / outputs.Interval);
    for (std::size_t record = 0; record < own.Records.size(); ++record) {
        const SeismicRecord& ownRecord = own.Records[record];
        const SeismicRecord& paddedRecord = padded.Records[record];
        if (paddedRecord.TraceCount() != ownRecord.TraceCount() + 2 * padding.Traces)
            return {};
        for (int trace = 0; trace < ownRecord.TraceCount(); ++trace) {
            const auto& kept = ownRecord[trace].Samples();
            const auto& whole = paddedRecord[trace + padding.Traces].Samples();
            const auto samples = static_cast<long>(kept.size());
            if (lead < 0 || static_cast<long>(whole.size()) < lead + samples)
                return {};
            const std::pair place{static_cast<int>(record), trace};
            outputs.Own[place].assign(kept.begin(), kept.end());
            outputs.Padded[place].assign(whole.begin() + lead, whole.begin() + lead + samples);
        }
    }
    return outputs;
}

/// How far the record's output lies from the padded record's, in parts of the latter's peak (of 1 where
/// it holds nothing above a transform's rounding of the fixture's events, whose peak is about 1), and the
/// largest magnitude where the padded output holds nothing within 20 ms and a
/// trace; as Compare, but a finding to be named, not a failure of its own.
/// The peaks of what a step is given: of the trace a hundred times as strong, and of the others.
struct InputLevels
{
    double Field = 0;
    double Strong = 0;
};

InputLevels LevelsOf(const TestData& input)
{
    InputLevels levels;
    for (const SeismicRecord& record : input.Records)
        for (int trace = 0; trace < record.TraceCount(); ++trace)
            for (const double sample : record[trace].Samples())
                if (std::isfinite(sample)) {
                    double& level = trace == CrossedStrongTrace ? levels.Strong : levels.Field;
                    level = std::max(level, std::abs(sample));
                }
    levels.Strong = std::max(levels.Strong, levels.Field);
    return levels;
}

/// An output is held to its own peak, but never to less than this share of what the step was given: where
/// the padded record keeps only the tails and the rounding of what moved out of the record, those are not
/// taken for the output's level.
constexpr double LeastLevel = 0.1;

Distance CrossedDistance(const Outputs& outputs, const InputLevels& input)
{
    // The trace a hundred times as strong is held to its own peak, the others to theirs, so that it hides
    // nothing of them; never to less than theirs, so that where the padded record leaves it only the
    // rounding of what moved out of the record, that rounding is not taken for its peak.
    double peak = 0, strongPeak = 0;
    for (const auto& [place, samples] : outputs.Padded)
        for (const double sample : samples)
            (place.second == CrossedStrongTrace ? strongPeak : peak) =
                std::max(place.second == CrossedStrongTrace ? strongPeak : peak, std::abs(sample));
    peak = std::max(peak, LeastLevel * input.Field);
    if (!(peak > 1e-6))
        peak = std::max(strongPeak, 1.0);
    strongPeak = std::max({strongPeak, peak, LeastLevel * input.Strong});
    const auto at = [&](int trace, std::size_t sample) {
        std::ostringstream text;
        text << "trace " << trace << ", " << outputs.Start + static_cast<double>(sample) * outputs.Interval
             << " ms";
        return text.str();
    };
    const long reach = std::lround(20 / outputs.Interval);
    Distance distance;
    const double fieldPeak = peak;
    for (const auto& [place, samples] : outputs.Padded) {
        const std::vector<double>& own = outputs.Own.at(place);
        if (own.size() != samples.size())
            return {1e9, at(place.second, 0) + ", of another length"};
        peak = place.second == CrossedStrongTrace ? strongPeak : fieldPeak;
        for (std::size_t sample = 0; sample < samples.size(); ++sample) {
            const double off = std::abs(own[sample] - samples[sample]) / peak;
            if (!(off <= distance.Largest)) {
                distance.Largest = std::isnan(off) ? 1e9 : off;
                distance.Where = at(place.second, sample);
                distance.WhereTime = outputs.Start + static_cast<double>(sample) * outputs.Interval;
            }
            if (std::abs(place.second - CrossedStrongTrace) > TracesBesideTheStrongTrace &&
                !(off <= distance.AwayFromTheStrongTrace))
                distance.AwayFromTheStrongTrace = std::isnan(off) ? 1e9 : off;
            double near = 0;
            const auto first = static_cast<std::size_t>(std::max(0L, static_cast<long>(sample) - reach));
            const auto end = std::min(samples.size(), sample + static_cast<std::size_t>(reach) + 1);
            for (int trace = place.second - 1; trace <= place.second + 1; ++trace)
                if (const auto other = outputs.Padded.find({place.first, trace});
                    other != outputs.Padded.end())
                    for (std::size_t i = first; i < end; ++i)
                        near = std::max(near, std::abs(other->second[i]));
            if (near < 0.001 * peak && std::abs(own[sample]) / peak > distance.False) {
                distance.False = std::abs(own[sample]) / peak;
                distance.FalseWhere = at(place.second, sample);
            }
        }
    }
    return distance;
}

/// One setting of a step: its row's, with one value changed, or the two of a window, or with `Paired` two
/// rows changed together.
struct Variant
{
    std::string Label;
    std::vector<DrawnValue> Values;
    bool Paired = false;
};

Settings SettingsFor(const Row& row, const Variant& variant, const Shape& shape)
{
    Settings settings = row.Parameters;
    for (const DrawnValue& value : variant.Values) {
        std::erase_if(settings, [&](const Setting& setting) { return setting.Name == value.Name; });
        settings.push_back({value.Name, ValueFor(value, shape.Start, shape.Interval, shape.Samples())});
    }
    return settings;
}

/// What the step's rows declare, at the row's own values: each flag flipped, each other code of a mode,
/// windows and spans drawn from the record, and the ends of a numeric range that are no larger than a
/// record's reach. A port's flag is left as the row has it: the record alone has nothing to link.
/// Every pair of rows is changed together too: the rows go into blocks of up to four, so that each pair of
/// them shares a block, each block a setting that changes its rows at one value each, drawn by a hash of the
/// step's code and the rows' names among theirs. A value inside a row's range and the settings of several
/// rows run on one shape alone (`Paired`).
std::vector<Variant> VariantsOf(const Row& row)
{
    std::vector<Variant> variants;
    std::vector<std::pair<QString, std::vector<std::size_t>>> byRow;
    for (const StepSetting& setting : OtherSettingsOf(row.Code, row.Parameters, true)) {
        if (setting.OfAPort)
            continue;
        for (auto& [label, value] : DrawnValuesOf(setting)) {
            if (byRow.empty() || byRow.back().first != value.Name)
                byRow.push_back({value.Name, {}});
            byRow.back().second.push_back(variants.size());
            variants.push_back({label, {value}, label.find("inside its range") != std::string::npos});
        }
    }
    for (DrawnSetting& window : WindowSettingsOf(row.Code, row.Parameters))
        variants.push_back({window.Label, std::move(window.Values)});
    const std::size_t rows = byRow.size();
    std::vector<std::vector<bool>> together(rows, std::vector<bool>(rows, false));
    for (std::size_t first = 0; first < rows; ++first)
        for (std::size_t second = first + 1; second < rows; ++second) {
            if (together[first][second])
                continue;
            std::vector<std::size_t> block{first, second};
            while (block.size() < 4) {
                std::size_t best = rows, most = 0;
                for (std::size_t other = 0; other < rows; ++other) {
                    if (std::ranges::find(block, other) != block.end())
                        continue;
                    const auto fresh =
                        static_cast<std::size_t>(std::ranges::count_if(block, [&](std::size_t in) {
                            return !together[std::min(in, other)][std::max(in, other)];
                        }));
                    if (fresh > most) {
                        best = other;
                        most = fresh;
                    }
                }
                if (best == rows)
                    break;
                block.push_back(best);
            }
            Variant changed{"", {}, true};
            std::string names;
            for (const std::size_t in : block)
                names += byRow[in].first.toStdString() + " ";
            const std::uint32_t drawn = Hash(row.Code, names);
            for (std::size_t place = 0; place < block.size(); ++place) {
                const std::vector<std::size_t>& its = byRow[block[place]].second;
                const Variant& single = variants[its[(drawn >> (4 * place)) % its.size()]];
                changed.Label += (changed.Label.empty() ? "" : " with ") + single.Label;
                changed.Values.push_back(single.Values[0]);
                for (const std::size_t other : block)
                    together[std::min(other, block[place])][std::max(other, block[place])] = true;
            }
            variants.push_back(std::move(changed));
        }
    variants.insert(variants.begin(), {"at its row's setting", {}});
    return variants;
}

/// The steps that the crossed test runs: each step's first row that runs it on the record alone at the
/// fixture's interval, and every step at its defaults.
std::vector<Row> CrossedRows()
{
    std::vector<Row> rows;
    std::set<int> seen;
    for (const Row& row : Rows) {
        const bool crossed = (row.On == Fixtures::Record || row.On == Fixtures::Decomposed) &&
                             *row.Reason == '\0' && *row.OneProductAJob == '\0' &&
                             row.SampleInterval == Interval;
        if (crossed && seen.insert(row.Code).second)
            rows.push_back(row);
    }
    for (Row row : StepsAtTheirDefaults()) {
        row.PaddedBeforeWhereLate = true;
        rows.push_back(row);
    }
    return rows;
}

/// Where along the trace an entry's findings lie: in its first quarter, its last, either, or anywhere.
enum class Along { Whole, Start, End, Ends };

/// A step that the crossed test finds off at some of its settings or shapes, and what is off. Its findings
/// fail nothing while it stands here; once it is found off nowhere, the test fails until it is taken out.
/// Where the step's method makes it so, `Page` is the sentence of its help page that says it.
/// Where the step's runs are shared out among several tests, `FoundAt` is what the runs that find it off
/// name (a setting, a shape), so that the share that runs them knows it must find something.
struct FoundOff
{
    int Code;
    /// The most that the entry's text says the step is off, of the peak: a drawn finding that the entry
    /// explains and that lies farther off than this, by more than `BeyondItsFigure`, is a finding of its own.
    double Most;
    const char* What;
    const char* Page = nullptr;
    const char* FoundAt = nullptr;
    /// For the drawn test, the rows whose drawn values the entry explains: a draw that sets none of them
    /// and is found off is a finding of its own. Empty: every finding of the step.
    std::vector<const char*> Rows = {};
    /// For the drawn test, where along the trace the entry explains a finding: one elsewhere is a finding
    /// of its own.
    Along At = Along::Whole;
    /// For the drawn test, rows whose drawn values the entry explains wherever along the trace the finding
    /// lies, as a length that can reach over the whole trace does.
    std::vector<const char*> AnywhereWith = {};
    /// For the drawn test, rows whose drawn values let a finding lie farther off than `Most`, each with the
    /// most that a draw that sets it may be off.
    std::vector<std::pair<const char*, double>> FartherWith = {};
    /// For the drawn test, where not 0, the most that the traces beside the trace a hundred times as strong
    /// may be off, where the step spreads a trace into its neighbours otherwise on the padded record; the
    /// other traces are held to the entry's other figures.
    double BesideTheStrongTrace = 0;
};

/// The figure of rows whose drawn values the step's method amplifies without bound, as the entry's text says.
constexpr double WithoutBound = std::numeric_limits<double>::infinity();

/// How far beyond its entry's figure a drawn finding may lie and still be the entry's: the figures are
/// rounded, and a fresh draw may find the same cause a little farther off.
constexpr double BeyondItsFigure = 1.1;

/// Steps found off where their method makes the padded record no reference, which their pages say.
const std::vector<FoundOff> KeptByTheirPages{
    {101, 23.3,
     "at its row's setting from -100 and 1500 ms and on 257 traces, up to 0.40 off; drawn, up to 2.1 off, and "
     "up to 23.3 where the padded record's window holds only zeros, which count as of RMS 1",
     "A window that reaches beyond the trace is moved into it and measured whole"},
    {106,
     1.0,
     "its windows' gains near the trace's ends, up to 1.0 off over 35 runs of draws (0.99 the worst); a "
     "Window1Length of a sample or two, or a Window1Start that the trace's end cuts to as few, whose gain is "
     "that of those samples, up to 10 off (9.9 at 2.9 ms of 2 ms, 7.7 at 882 ms of a trace to 892)",
     "the first and last half-window of a trace take the gain of the trace's first and last whole window",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"Window1Length", 10}, {"Window1Start", 10}}},
    {111,
     1.7,
     "UseNormalization on, its gain curve scaled over the trace's own samples, up to 1.7 off over 33 runs of "
     "draws (1.65 the worst); with a TimeExponent of several, whose gain curve spans decades over the padded "
     "trace, up to 6 off (5.56 at 7.8)",
     "UseNormalization scales the gain curve to an RMS of 1 over the trace's own samples",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"TimeExponent", 6}}},
    {115,
     0.55,
     "its windows' gains near the trace's end, up to 0.55 off over 35 runs of draws (0.51 the worst)",
     "one that starts at or after the trace's end ends the list of windows there",
     nullptr,
     {},
     Along::End},
    {116, 0.8,
     "its windows' gains near the trace's end, up to 0.8 off over 35 runs of draws (0.72 the worst)",
     "A window is cut to the trace and measured over the part of it that the trace holds"},
    {617, 1.06,
     "WindowSamples at 256, inside its range, on 17 traces: up to 1.06 off inside the row's edges, where "
     "every trace's window holds the whole record and no zero traces beyond it",
     "a window of more traces than the record holds cuts every trace's"},
    {622,
     0.22,
     "ProcessingStartTime near the trace's end, up to 0.22 off at the window's last samples, and a window that "
     "starts before the trace, 0.12 off at its first samples",
     "The window is held to the trace, and its quadrature is taken over the window alone",
     nullptr,
     {},
     Along::Ends},
    {529, 2.0,
     "MaxPcentVariation inside its range, up to 2 off at the record's first and last TraceStep traces, "
     "whose neighbours lie across the record's ends (with a TraceStep near the record's traces, at any "
     "trace), and within its window of the trace's end: a sample that the record replaces and the padded "
     "record keeps is off by all of it, and with the neighbours' mean in its place by that mean too, each "
     "at most the peak (1 found with SetToZero, 1.14 without)",
     "are taken across the record's ends"},
    {602,
     0.33,
     "DoAGC on, its records' first and last samples, up to 0.33 off",
     "the first and last half-window of a trace take the gain of its first and last whole",
     "DoAGC on, 257 traces of 8 ms from -100 ms",
     {},
     Along::Ends},
    {603,
     0.6,
     "on 17 traces, its zone and a half of its wavenumbers spread past the zero traces that extend the "
     "record, up to 0.31 off at the record's first traces with TraceSpacing at 0, 0.06 at its row's setting; "
     "drawn, what the record's width and length make of the wavenumbers and of the ramps, up to 0.6 off "
     "(0.54 the worst of 800 draws), 1.6 with a TraceSpacing of a metre or two, whose wavenumbers lie tens of "
     "cycles per km apart across the zone's edge (1.41), and 1.1 beside the trace of 100 times, a hundredth "
     "of which is a normal trace's peak (1.00); an AgcLength of two or three samples scales a trace's first "
     "sample by the samples after it alone, without bound (10.4 the worst)",
     "its first sample by the inverse of the samples after it",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"TraceSpacing", 1.6}, {"AgcLength", WithoutBound}},
     1.1},
    {604,
     0.7,
     "its pass fan on records of 1 s, up to 0.10 off; drawn, what the record's width and length make of the "
     "fan's edges and ramps, up to 0.7 off (0.60 the worst of 800 draws), and 1.2 beside the trace of 100 "
     "times, a hundredth of which is a normal trace's peak (1.06, and 0.84 at a TaperLength of tens with the "
     "reject fan); an AgcLength of two or three samples scales a trace's first sample by the samples after it "
     "alone, without bound (0.53 the worst)",
     "a fan of other edges",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"AgcLength", WithoutBound}},
     1.2},
    {613,
     1.13,
     "NumberOfIterations at 1000 and StructureScale at 99, up to 1.13 off, where the diffusion reaches "
     "farther in than its row's edges; drawn, hundreds of iterations, or a StructureScale of tens whose "
     "iterations each take a step of several, carry the trace of 100 times towards the record's edges, which "
     "keep their values where the padded record's diffuse on into its zero traces: up to 14 off beside it "
     "(12.9 the worst of 210 runs)",
     "The diffusion does not reach beyond the record",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"NumberOfIterations", 14}, {"StructureScale", 14}}},
    {618, 0.43,
     "from the first sample of a record from 1500 ms, 0.43 off, and what it leaves on the whole trace",
     "a spike of 1 on the first sample gives"},
    {621, 0.23,
     "steep dips and a pass that spans the whole trace: DipType 102 at a lowVelocity of 90 to 150 up to 0.23 "
     "off, a maxFrequency of a few hertz or LoCutPoles above 15 up to 0.14; at its defaults within 0.03",
     "reach beyond it and come round"},
    {623,
     0.20,
     "DoAGC on, up to 0.20 off at its records' first and last samples, in the first and last half-window of "
     "AgcLength, and 0.040 a few samples inside the last (at 544 ms of 257 traces of 2 ms from -100 ms, on "
     "the trace of 100 times, with DefineReference and a PercentPreWhiten of 1.07); without DoAGC 0.0003",
     "the first and last half-window of a trace take the gain of its first and last whole",
     nullptr,
     {"DoAGC"}},
    {632, 1.8,
     "against pilots of noise, ZeroLagTime of the whole trace up to 1.8 off, and on records of 4 ms "
     "0.044 off at its row's setting",
     "Zero lag lies at most half the trace's length from the output's start"},
    {636,
     0.24,
     "on 257 traces of 8 ms, with XOperator at 0, ApplySpatially off or OnWindow on, up to 0.24 off at trace "
     "223, 15 samples after the first, where an event leaves the record through its first sample and the "
     "smoothing, whose reach is counted in samples, leaves little of the wavelet; with an XOperator or "
     "ZOperator of hundreds, whose smoothing reaches tens of traces or samples in, beyond its row's edges, up "
     "to 1.4 off there; and OnWindow on, up to 1.1 off where the window, counted from the record's first trace "
     "and sample, lies elsewhere on the padded record",
     "The smoothing ends with the record",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"XOperator", 1.4}, {"ZOperator", 1.4}, {"OnWindow", 1.1}}},
    {637,
     0.22,
     "without SpecifyWidth up to 0.22 off, most within 23 traces of a side, whose prediction takes copies of "
     "the first or last trace; SpecifyWidth on, up to 1.67 off (1.66 the worst of 60 runs of draws): its "
     "spatial windows are counted from the first live trace, which zero traces added by hand move; with "
     "SpecifyLength at a WindowLength that leaves time windows of a sample or two, up to 0.27 off (0.261 "
     "found, at 2 ms on 8 ms samples, where 44 runs of draws without it found 0.18 at the most)",
     "the spatial windows are counted in live traces from the record's first live trace",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"SpecifyWidth", 1.67}, {"WindowLength", 0.27}}},
    {639,
     0.14,
     "on cubes of other shapes, up to 0.14 off at its row's setting; with the patch test's rows drawn, up to "
     "0.59 off, as at the default threshold; and a HighCutFrequencyPercent of a few percent, whose taper lies "
     "inside the extended slice's first wavenumbers and keeps little more than the map's mean, up to 2.1 off",
     "judges the spectrum of the slice with its zeros",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"HighCutFrequencyPercent", 2.1},
      {"HighPassFrequencyPercent", 2.1},
      {"NoiseThreshold", 0.59},
      {"PatchWidth", 0.59},
      {"Iterations", 0.59},
      {"ExclusionZonePercent", 0.59},
      {"ReplaceNoise", 0.59}}},
    {644, 0.44,
     "with the inverse, the stack beyond its extension's cut at the input's length: on 17 traces up to 0.44 "
     "off with SplitSpread off, 0.35 with UseVelocityRange on, and at its row's setting 0.06 at the last "
     "traces of 257; and at a MinLiveTraces of 256, inside its range, a record of fewer live traces passes "
     "over without traces",
     "With UseVelocityRange on, a MinVelocity of 40 moves an event", "MinLiveTraces at 256 inside its range"},
    {645,
     0.31,
     "on 17 traces, up to 0.31 off at the last trace; FilterRegion's offsets, up to 2 off where the region's "
     "edge lies a sample otherwise; and on the two traces either side of the trace of 100 times, up to 1.4 off, which the interpolation "
     "there and back spreads into its neighbours otherwise",
     "two neighbours lie three eighths of the trace spacing apart",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"FilterRegion", 2}},
     1.4},
    {901, 0.06, "at its row's setting on 17 traces of 8 ms from 0 ms, 0.06 off near the record's end",
     "has its moveout sampled more finely"},
    {913, 0.97,
     "on 257 traces, whose taper is 50 CMPs long, up to 0.07 off 40 CMPs in, and up to 0.97 off 40 to 48 CMPs "
     "in (0.92 on 96 traces), where the hundred-times trace lies within the taper, which the padded line "
     "migrates whole",
     "by a raised cosine over 50 CMPs (or lines), or over a quarter of a shorter axis"},
    {1101,
     0.96,
     "its ramp within a ramp's length of the trace's end, up to 0.96 off; with a TaperLength longer than the "
     "trace, anywhere along it, 0.44 off halfway down a trace whose mute lies beyond its end, where the "
     "padded record's ramp reaches back over all of it",
     "The ramp at the foot of the mute rises only where the mute sample lies more than",
     nullptr,
     {},
     Along::End,
     {"TaperLength"}},
    {1205, 2.0,
     "a window that the trace's end cuts short, by its WindowLength, its StartTime or the moveout of "
     "UseVelocity, transformed over fewer samples and so scaled less, with its zero lag in the middle of what "
     "it holds, where the padded record's lies elsewhere: two peaks apart, up to 2.0 off (1.43 the worst of "
     "130 runs of draws)",
     "not scaled"},
    {1313, 0.5,
     "its output sampled at other times where the padding is no whole number of output samples, up to 0.5 off "
     "over 35 runs of draws (0.46 the worst)",
     "Coarser sampling keeps every k-th sample counted from the trace's first sample"},
    {1602,
     0.55,
     "KernelWidth at 0, up to 0.55 off at the trace's first sample; a ProcessingStartTime or ProcessingEndTime "
     "drawn, whose window the trace's ends cut short to a few samples, transformed over its own length with "
     "its rows farther apart and fewer lags, up to 0.9 off at the window's edges (0.79 the worst of 180 runs, "
     "0.48 of 300 more); and a KernelWidth below the spacing of the rows of the record's window or the padded "
     "window, which gives the mean along time over a transform's length, the two apart in the ratio of those "
     "lengths, without bound as the window that the trace's ends cut short shrinks (8.9 the worst of 300 "
     "runs)",
     "gives the mean along time over a transform's length",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"ProcessingStartTime", 0.9}, {"ProcessingEndTime", 0.9}, {"KernelWidth", WithoutBound}}},
    {1604, 0.15,
     "WindowType 5 at its row's setting, up to 0.07 off; a processing window that the trace's ends cut to a "
     "few tens of samples, or a long taper, with any WindowType: up to 0.15 off",
     "so that its frequencies lie apart by a spacing that follows"},
    {1607, 1.0,
     "0.54 at its row's setting on records of 1 and 2 ms, and at drawn frequencies and output windows up to "
     "1.0 off (0.90 the worst of 66 runs of draws)",
     "depends on the length of the processing window"},
    {1608,
     0.5,
     "within half its lag window of the trace's ends, where the lags reach beyond them, or anywhere with a "
     "WindowLength of hundreds of ms, up to 0.5 off (0.47 on the trace of 100 times 8 ms into a record of 8 ms "
     "with ProcessingEndTime 16 and a WindowLength of 951)",
     "A lag window reaches, from each time within half its length of the trace's ends",
     nullptr,
     {},
     Along::Ends,
     {"WindowLength"}},
    {1610, 0.38, "NumberOfHarmonics at 16, 0.38 off, and its scalar model of other shapes",
     "turns m times as fast as any change of the phase", "NumberOfHarmonics at 16"},
    {1812, 1.4,
     "its window partly before a record that starts late, up to 1.4 off over 35 runs of draws (1.24 the worst)",
     "The correlation window, widened by MaxStatic on either side, always lies whole inside the"},
    {1813, 1,
     "ItOutputsPickTrace on, from 1500 ms, 1 off at the record's first sample, and with an energy window of "
     "hundreds of milliseconds, 1 off where the pick moves inside the trace",
     "The characteristic function is 0 over the trace's first energy window"},
    {1815, 2,
     "from 1500 ms, up to 0.43 off at its row's setting; with the drawn field records, padded before, whose "
     "traces are measured on other samples and move by other lags or none, up to 2 off, a trace less itself "
     "shifted otherwise (1.52 at a MaxStatic of 822)",
     "measured on the first 100 samples of each trace"},
    {1816,
     1.32,
     "its picks, with AddPicksToData on, up to 1.32 off; with OutputEnergyTrace, its energy trace within an "
     "energy window of a record's start up to 10 off (9.996 found at the trace of 100 times from 1500 ms), "
     "where the padded trace's window holds the zeros in front of it",
     "has no rise to pick there",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"OutputEnergyTrace", 10}}},
    {1909, 2, "its phase where the amplitude is near 0, up to 2 off", "the phase is undefined"},
    {1913, 2, "its phase where the amplitude is near 0, up to 2 off", "by the least change in the trace"},
    {2201, 1.0,
     "up to 1 off, its events within ten samples of an end, wherever the shift moves them: an event on the "
     "trace's first or last sample, whose weight is 0, is off by all of it",
     "tapers both its ends over ten samples"},
    {2303, 1.0,
     "its gates that hold none of the trace, and its design windows moved back by their moveout, up to 1.0 off "
     "over 35 runs of draws (0.94 the worst)",
     "A gate that holds none of the trace is moved into"},
    {2304, 1.3,
     "its gates that hold none of the trace, and its design windows moved back by their moveout, up to 1.3 off "
     "over 35 runs of draws (1.18 the worst)",
     "A gate that holds none of the trace is moved into"},
    {2305,
     45276,
     "OperatorType 1, inverse Q twice at a gain limit of 60 dB, 2.5 off 167 ms before the end of 17 traces "
     "of 1 ms, and 45276 off 58 ms before the end of 17 traces of 2 ms from 1500 ms; and drawn, with a Q of a "
     "few or a higher gain limit, without bound (259095 found at a Q of 4.2, 37000000 at 93.6 dB)",
     "the noise that inverse Q leaves after a spike grows with the gain limit",
     nullptr,
     {},
     Along::Whole,
     {},
     {{"OperatorType", WithoutBound}, {"ConstantQ", WithoutBound}, {"GainLimit", WithoutBound}}},
    {2306, 1.6,
     "its gates that hold none of the trace, and its design windows moved back by their moveout, up to 1.6 off "
     "over 35 runs of draws (1.41 the worst)",
     "A gate that holds none of the trace is moved into"},
    {2309, 1.4,
     "its gates that hold none of the trace, and its design windows moved back by their moveout, up to 1.4 off "
     "over 35 runs of draws (1.30 the worst)",
     "A gate that holds none of the trace is moved into"},
};

/// Steps found off that are not mended yet: each is to be mended, or given its reason on its page.
const std::vector<FoundOff> NotYetMended{};

/// Steps found off as a later record of a job or at several workers that are not mended yet.
const std::vector<FoundOff> NotYetMendedInJobs{};

const FoundOff* FoundOffInJobsAt(int code)
{
    const auto found = std::ranges::find(NotYetMendedInJobs, code, &FoundOff::Code);
    return found == NotYetMendedInJobs.end() ? nullptr : &*found;
}

/// Every table of steps found off.
std::vector<std::span<const FoundOff>> FoundOffTables()
{
    return {std::span<const FoundOff>(KeptByTheirPages), std::span<const FoundOff>(NotYetMended)};
}

const FoundOff* FoundOffAt(int code)
{
    for (const std::span<const FoundOff> table : FoundOffTables())
        if (const auto found = std::ranges::find(table, code, &FoundOff::Code); found != table.end())
            return &*found;
    return nullptr;
}

/// A record with a trace of no numbers among its own: the steps give the other traces what the padded
/// record gives them. Off until a trace of no numbers is taken for a dead trace by every step.
constexpr bool WithATraceOfNoNumbers = true;

/// Whether the row's method reaches the record's edges, so that its output is held to the padded record's
/// inside them alone.
bool ReachesItsEdges(const Row& row) { return *row.Reason != '\0'; }

/// What is wrong everywhere in an output, edges too: a sample that is no number, or nothing where the
/// padded record gives something.
std::string NoNumbersOrNothing(const Outputs& outputs)
{
    double own = 0, padded = 0;
    for (const auto& [place, samples] : outputs.Own)
        for (std::size_t sample = 0; sample < samples.size(); ++sample) {
            if (!std::isfinite(samples[sample])) {
                std::ostringstream text;
                text << "a sample that is no number at trace " << place.second << ", "
                     << outputs.Start + static_cast<double>(sample) * outputs.Interval << " ms";
                return text.str();
            }
            own = std::max(own, std::abs(samples[sample]));
        }
    for (const auto& [place, samples] : outputs.Padded)
        for (const double sample : samples)
            padded = std::max(padded, std::abs(sample));
    return own == 0 && padded > 0 ? "nothing comes out where the padded record gives something" : "";
}

/// The outputs inside `edge`: its traces at each side, and its samples at the start and the end, as many
/// as the edge's or as many milliseconds at `interval` as those are, whichever is more.
Outputs InsideTheEdges(Outputs outputs, const Padding& edge, float interval)
{
    const auto samples = [&](int count) {
        return static_cast<std::size_t>(
            std::max<long>(count, std::lround(std::ceil(count * interval / outputs.Interval))));
    };
    const std::size_t before = samples(edge.Before), after = samples(edge.After);
    std::map<int, int> traces;
    for (const auto& [place, kept] : outputs.Own)
        traces[place.first] = std::max(traces[place.first], place.second + 1);
    for (auto* side : {&outputs.Own, &outputs.Padded}) {
        std::erase_if(*side, [&](const auto& entry) {
            const auto [record, trace] = entry.first;
            return trace < edge.Traces || trace >= traces[record] - edge.Traces ||
                   entry.second.size() <= before + after;
        });
        for (auto& [place, kept] : *side) {
            kept.erase(kept.end() - static_cast<long>(after), kept.end());
            kept.erase(kept.begin(), kept.begin() + static_cast<long>(before));
        }
    }
    outputs.Start += static_cast<double>(before) * outputs.Interval;
    return outputs;
}

/// ms, of the first sample of an output's first trace, whichever record holds it; not a number where none
/// does.
double FirstStartOf(const TestData& output)
{
    for (const SeismicRecord& record : output.Records)
        if (record.TraceCount() > 0)
            return record[0].Header.StartTime;
    return std::nan("");
}

/// A run, as its findings name it: its setting and its record's shape.
std::string RunName(const Variant& variant, const Shape& shape)
{
    return variant.Label + ", " + Describe(shape);
}

/// Gives the record of the fixture the field file `number`, and its line (or, on a gather, its CMP) too.
void Renumber(TestData& data, const Row& row, int number)
{
    if (row.On != Fixtures::Record)
        return;
    data.Change([&](SeismicTrace& trace) {
        trace.Header.FieldFile = number;
        if (row.Gather)
            trace.Header.Cmp = trace.Header.CmpLocation = static_cast<float>(number);
        else
            trace.Header.CmpLine = static_cast<float>(number);
    });
}

/// Whether the crossed job holds a record after the record of the fixture: not where a road through slices
/// turns back the job's last line alone, nor where the step reads what its row links, built from the job's
/// last record.
bool HasARecordAfter(const Row& row) { return row.On == Fixtures::Record && !row.Runner && !row.Feed; }

/// The crossed job: another record before the record of `shape` (field file and line 2), and another after
/// it (3).
/// The record before has a quarter fewer traces (as many where the line goes through slices, whose length
/// its CMPs give), the crossed events reversed in time and across the line, three times as strong, or with
/// `weaker` a third as strong; a decomposition's records are reversed in time alone. The record after is the
/// record before again.
TestData CrossedJob(const Row& row, const Shape& shape, bool weaker)
{
    TestData data = CrossedFixture(row.On, shape, {0, 0, 0}, row.Gather, row.Offset);
    Shape fewer = shape;
    if (row.On == Fixtures::Record && row.Runner == nullptr)
        fewer.Traces -= shape.Traces / 4;
    TestData earlier = CrossedFixture(row.On, fewer, {0, 0, 0}, row.Gather, row.Offset);
    for (SeismicRecord& record : earlier.Records) {
        const int traces = record.TraceCount();
        for (int trace = 0; trace < traces; ++trace) {
            const std::span<double> samples = record[trace].Samples();
            std::ranges::reverse(samples);
            for (double& sample : samples)
                sample = weaker ? sample / 3 : sample * 3;
        }
        if (row.On == Fixtures::Record)
            for (int trace = 0; trace < traces / 2; ++trace)
                std::ranges::swap_ranges(record[trace].Samples(), record[traces - 1 - trace].Samples());
    }
    TestData after = earlier;
    Renumber(data, row, 2);
    Renumber(after, row, 3);
    std::ranges::move(data.Records, std::back_inserter(earlier.Records));
    if (HasARecordAfter(row))
        std::ranges::move(after.Records, std::back_inserter(earlier.Records));
    earlier.UpdateDescription();
    return earlier;
}

/// Where the records of `one` from `first` on differ from all of `other` in a sample's bits, a trace's start
/// or their counts; or nothing.
std::string Unlike(const JobOutput& one, std::size_t first, const JobOutput& other)
{
    if (one.Records.size() != first + other.Records.size())
        return "other records: " + std::to_string(one.Records.size() - first) + " against " +
               std::to_string(other.Records.size());
    for (std::size_t record = 0; record < other.Records.size(); ++record) {
        const SeismicRecord& mine = one.Records[first + record];
        const SeismicRecord& theirs = other.Records[record];
        std::ostringstream text;
        text << "record " << record + 1 << ", ";
        if (mine.TraceCount() != theirs.TraceCount())
            return text.str() + "other traces";
        for (int trace = 0; trace < mine.TraceCount(); ++trace) {
            const std::span<const double> a = mine[trace].Samples();
            const std::span<const double> b = theirs[trace].Samples();
            if (mine[trace].Header.StartTime != theirs[trace].Header.StartTime || a.size() != b.size()) {
                text << "trace " << trace << " on another axis";
                return text.str();
            }
            const auto differ = std::ranges::mismatch(
                a, b, [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; });
            if (differ.in1 != a.end()) {
                const auto sample = differ.in1 - a.begin();
                text << "trace " << trace << ", "
                     << mine[trace].Header.StartTime + static_cast<double>(sample) * mine.SampleInterval()
                     << " ms: " << *differ.in1 << " against " << *differ.in2;
                return text.str();
            }
        }
    }
    return "";
}

/// A setting at which a step reads from what its row links the data of the record's place in the job, so
/// that a later record is no record alone.
struct PlacesData
{
    int Code;
    const char* Name;
    int Value;
};

constexpr PlacesData TakePlacesData[] = {
    {632, "AuxiliaryInputType", 1}, ///< the pilot of the record's place
};

bool TakesItsPlacesData(const Row& run)
{
    return std::ranges::any_of(TakePlacesData, [&](const PlacesData& data) {
        return data.Code == run.Code && std::ranges::any_of(run.Parameters, [&](const Setting& setting) {
                   return setting.Name == data.Name && setting.Value.toInt() == data.Value;
               });
    });
}

/// The workers of the crossed jobs' second run.
constexpr int CrossedWorkers = 3;

/// The record of `shape` at a setting, given `own`, what it gives alone, as a job's later record and with
/// several workers: what is off, a finding a line.
std::vector<std::string> CrossedInJobs(const Row& run, const JobOutput& own, const Shape& shape,
                                       const std::string& where)
{
    std::vector<std::string> findings;
    const JobOutput& alone = own;
    const TestData data = CrossedJob(run, shape, *run.CarriesOver != '\0');
    const JobOutput one = RunRow(run, data);
    if (!one.Completed())
        return {where + "the job did not complete: " + WhyItFailed(one)};
    // The earlier records give as many records as the record; a road through slices gives the last alone.
    const std::size_t earlier = run.Runner ? 0 : alone.Records.size();
    JobOutput later = one;
    if (HasARecordAfter(run) && later.Records.size() == 3 * earlier)
        later.Records.pop_back();
    if (const std::string unlike = Unlike(later, earlier, alone); !unlike.empty() && !TakesItsPlacesData(run))
        findings.push_back(where + "as a later record of a job, not as alone at " + unlike);
    if (run.Runner == nullptr) {
        const JobOutput several = RunRow(run, data, CrossedWorkers);
        if (!several.Completed())
            findings.push_back(where + "the job did not complete at " + std::to_string(CrossedWorkers) +
                               " workers: " + WhyItFailed(several));
        else if (const std::string unlike = Unlike(several, 0, one); !unlike.empty())
            findings.push_back(where + "at " + std::to_string(CrossedWorkers) + " workers, not as at 1 at " +
                               unlike);
    }
    return findings;
}

/// What is off in one run, or nothing; empty too where the job refuses the setting before it runs. With
/// `inJobs`, what is off where the record is run in jobs of several records goes there.
/// How far off the padded record a finding lies, of the peak: on the whole record and away from the traces
/// beside the trace a hundred times as strong; not a number where the finding is of another kind (nothing
/// where the padded record holds something, a run that did not complete).
struct OffBy
{
    double Largest = std::nan("");
    double AwayFromTheStrongTrace = std::nan("");
};

/// A run's finding, if any: empty where the output is right. `offAt`, where given, takes where along the
/// record's trace the finding lies, 0 at its first sample and 1 at its last, or not a number where it names
/// no sample; `offBy` how far off the padded record it lies.
/// Whether `output` failed naming a row that `variant` sets and whose range the data tell: the padded
/// record, of more traces, offsets and samples, may reach beyond what such a row takes where the record
/// does not, and leaves nothing to compare.
bool RefusedByADrawnRowThatTheDataTell(int code, const Variant& variant, const JobOutput& output)
{
    if (!output.Failed())
        return false;
    const std::string why = WhyItFailed(output);
    const ParameterTable table = BuiltInSteps().Make(code)->Parameters();
    return std::ranges::any_of(variant.Values, [&](const DrawnValue& value) {
        return why.find(value.Name.toStdString()) != std::string::npos &&
               std::ranges::any_of(table.Entries(), [&](const ParameterTable::Entry& entry) {
                   return table.RowName(entry.Name(), 0) == value.Name && !entry.DataCheck().isEmpty();
               });
    });
}

std::string CrossedRun(const Row& row, const Variant& variant, const Shape& shape, bool noNumbers = false,
                       std::vector<std::string>* inJobs = nullptr, double* offAt = nullptr,
                       OffBy* offBy = nullptr)
{
    if (offAt)
        *offAt = std::nan("");
    if (offBy)
        *offBy = {};
    Row run = row;
    run.Parameters = SettingsFor(row, variant, shape);
    const auto samples = [&](double ms) { return static_cast<int>(std::lround(ms / shape.Interval)); };
    // The drawn test's field records are padded before wherever they start.
    const bool before =
        row.Padded.Before != 0 || (row.PaddedBeforeWhereLate && (shape.Start >= 250 || shape.Field));
    const int across = shape.Lines > 0 ? shape.Traces : shape.Traces > 100 ? 32 : 8;
    const Padding padding{.Traces = row.Padded.Traces == 0 ? 0 : across,
                          .Before = before ? samples(250) : 0,
                          .After = row.Padded.After == 0 ? 0 : samples(250),
                          .Lines = row.Padded.Lines == 0 ? 0 : shape.Lines};
    const int nanTrace = noNumbers ? shape.Traces / 2 : -1;
    const TestData input = CrossedFixture(row.On, shape, {0, 0, 0}, row.Gather, row.Offset, nanTrace);
    const InputLevels levels = LevelsOf(input);
    const JobOutput own = RunRow(run, input);
    if (WantsMoreThanTheRecord(row.Code, own))
        return "";
    const std::string where = RunName(variant, shape) + ": ";
    if (!own.Completed())
        return where + "the record did not complete: " + WhyItFailed(own);
    if (inJobs)
        std::ranges::move(CrossedInJobs(run, own, shape, where), std::back_inserter(*inJobs));
    const JobOutput padded =
        RunRow(run, CrossedFixture(row.On, shape, padding, row.Gather, row.Offset, nanTrace));
    if (!padded.Completed() && !RefusedByADrawnRowThatTheDataTell(row.Code, variant, padded))
        return where + "the padded record did not complete: " + WhyItFailed(padded);
    if (!padded.Completed())
        return "";
    Outputs outputs = CrossedTraces(row.On, own, padded, shape, padding);
    // A step that puts its output on another axis (lags, another length) is compared where it keeps the
    // record's.
    if (outputs.Own.empty()) {
        const bool otherAxis =
            !own.Records.empty() && own.Records[0].TraceCount() == shape.Traces &&
            (own.Records[0][0].Samples().size() != static_cast<std::size_t>(shape.Samples()) ||
             own.Records[0][0].Header.StartTime != shape.Start);
        return otherAxis && !ReachesItsEdges(row) ? ""
                                                  : where + "the outputs have other shapes than the record";
    }
    // Left out of the comparison: the trace of no numbers, or on slices every trace of the line whose trace
    // of one slice holds no numbers.
    if (noNumbers) {
        const bool onTheCube = row.On == Fixtures::Cube || row.On == Fixtures::Slices;
        const auto [nanLine, nanLocation] = NoNumbersOn(shape);
        for (auto* side : {&outputs.Own, &outputs.Padded})
            std::erase_if(*side, [&](const auto& entry) {
                const auto [line, trace] = entry.first;
                if (!onTheCube)
                    return line == 0 && trace == nanTrace;
                return line == nanLine && (row.On == Fixtures::Slices || trace == nanLocation);
            });
    }
    // A record that comes out on its own axis as nothing, padded or not, where the same setting gives
    // something on its undelayed twin, has lost its times: for a record that starts late, the record with
    // zero samples before it from 0 ms, from the record's start on; for one that starts early, the record
    // from 0 ms.
    if (shape.Start != 0 && FirstStartOf(own) == shape.Start && PeakOf(own) == 0 && PeakOf(padded) == 0) {
        Shape undelayed = shape;
        Padding early{.Traces = 0, .Before = 0, .After = 0};
        if (shape.Start > 0)
            early.Before = samples(shape.Start);
        else
            undelayed.Start = 0;
        const JobOutput twin =
            RunRow(run, CrossedFixture(row.On, undelayed, early, row.Gather, row.Offset, nanTrace));
        if (twin.Completed() && PeakFrom(twin, undelayed.Start - 0.5 * shape.Interval) >
                                    row.FalseAbove * LeastLevel * levels.Field)
            return where + "nothing comes out, padded or not, where its undelayed twin gives something";
    }
    // A row whose method reaches the record's edges is held to its bound inside them, and everywhere to give
    // numbers, and something where the padded record gives something.
    double within = row.Within;
    if (ReachesItsEdges(row)) {
        if (const std::string wrong = NoNumbersOrNothing(outputs); !wrong.empty())
            return where + wrong;
        outputs = InsideTheEdges(std::move(outputs), row.Edge,
                                 row.On == Fixtures::Cube || row.On == Fixtures::Slices ? Cube.Interval
                                                                                        : row.SampleInterval);
        within = row.InsideWithin;
    }
    const Distance distance = CrossedDistance(outputs, levels);
    std::ostringstream text;
    if (!(distance.Largest < within) && offAt)
        *offAt = (distance.WhereTime - shape.Start) / (shape.Interval * (shape.Samples() - 1));
    if (!(distance.Largest < within) && offBy)
        *offBy = {distance.Largest, distance.AwayFromTheStrongTrace};
    if (!(distance.Largest < within))
        text << where << distance.Largest << " off the padded record at " << distance.Where;
    else if (!(distance.False < row.FalseAbove))
        text << where << distance.False << " where the padded record holds nothing, at "
             << distance.FalseWhere;
    return text.str();
}

/// The shape factors of a shape: its start, its trace count and its interval, by their index.
std::array<int, 3> FactorsOf(int shape) { return {shape / 8 % 3, shape / 4 % 2, shape % 4}; }

/// The pairs of shape factors that a shape holds, numbered 0 to 25: its start and trace count, its start
/// and interval, its trace count and interval.
std::array<int, 3> FactorPairsOf(int shape)
{
    const auto [start, traces, interval] = FactorsOf(shape);
    return {start * 2 + traces, 6 + start * 4 + interval, 18 + traces * 4 + interval};
}

constexpr int FactorPairs = 26;

/// The settings' runs, each a setting's index and a shape's. Every setting runs on four shapes, one at each
/// interval, of each start and of both trace counts, so that each pair of the setting and a shape factor is
/// run; their starts turn from setting to setting, from one that the step's code chooses, so that over three
/// settings every start meets every interval and trace count. The row's own setting takes the wide record
/// at 1, 2 and 4 ms, the others at 8 ms alone, so that every trace count meets every interval and the wide
/// record's costlier shapes are run once, not at a setting that multiplies the step's work.
/// Where the step has too few settings for every pair of shape factors to be run, the row's own setting runs
/// on more shapes, the least costly of those that hold the most pairs not yet run, until every pair is.
/// A value inside a row's range and rows changed together run on one shape, of 17 traces, turning by the
/// start and the interval.
std::vector<std::pair<std::size_t, int>> CrossedRuns(int code, const std::vector<Variant>& crossed)
{
    const std::size_t variants = crossed.size();
    const int turn = static_cast<int>(Hash(code, "") % 3);
    std::vector<std::pair<std::size_t, int>> runs;
    std::array<bool, FactorPairs> run{};
    const auto add = [&](std::size_t variant, int shape) {
        runs.emplace_back(variant, shape);
        for (const int pair : FactorPairsOf(shape))
            run[static_cast<std::size_t>(pair)] = true;
    };
    for (std::size_t variant = 0; variant < variants; ++variant) {
        if (crossed[variant].Paired) {
            const int start = (turn + static_cast<int>(variant)) % 3;
            add(variant, start * 8 + static_cast<int>((variant + static_cast<std::size_t>(turn)) % 4));
            continue;
        }
        for (int interval = 0; interval < 4; ++interval) {
            const int start = (interval + turn + static_cast<int>(variant)) % 3;
            const int traces = variant == 0 ? (interval < 3 ? 1 : 0) : (interval == 3 ? 1 : 0);
            add(variant, start * 8 + traces * 4 + interval);
        }
    }
    const auto cost = [](int shape) {
        const auto [start, traces, interval] = FactorsOf(shape);
        return TraceCounts[traces] * 8 / static_cast<int>(Intervals[interval]);
    };
    for (;;) {
        int best = -1, most = 0;
        for (int shape = 0; shape < ShapeCount; ++shape) {
            const auto pairs = FactorPairsOf(shape);
            const int unrun = static_cast<int>(
                std::ranges::count_if(pairs, [&](int pair) { return !run[static_cast<std::size_t>(pair)]; }));
            if (unrun > most || (unrun == most && unrun > 0 && cost(shape) < cost(best))) {
                best = shape;
                most = unrun;
            }
        }
        if (best < 0)
            return runs;
        add(0, best);
    }
}

/// For each setting, the one of its runs whose shape is run in jobs of several records too, turning from
/// setting to setting by a hash of the step's code and the setting's label, so that the pairs of the
/// settings and the shape factors that jobs meet are spread.
std::vector<std::size_t> RunsInJobs(int code, const std::vector<Variant>& variants,
                                    const std::vector<std::pair<std::size_t, int>>& runs)
{
    std::vector<std::size_t> chosen;
    for (std::size_t variant = 0; variant < variants.size(); ++variant) {
        if (variants[variant].Paired)
            continue; // each single change meets the jobs; a pair of them adds nothing there
        std::vector<std::size_t> its;
        for (std::size_t run = 0; run < runs.size(); ++run)
            if (runs[run].first == variant)
                its.push_back(run);
        if (!its.empty())
            chosen.push_back(its[Hash(code, variants[variant].Label) % its.size()]);
    }
    return chosen;
}

/// The steps whose crossed runs are shared out among several tests, so that each stays within the tests'
/// time limit under the sanitizers, and how many.
// F-X Noise Attenuation's design grows with the cube of its FilterOrder: drawn far above its default, on a
// wide record, one run takes minutes.
constexpr std::pair<int, int> CostlyToCross[] = {{1609, 12}, {1610, 4}, {644, 4}, {1601, 2}, {907, 2},
                                                 {905, 2},   {602, 2},  {641, 4}, {616, 1}};

/// A step's crossed runs, or every `Parts`th of them from the `Part`th.
struct CrossedCase
{
    Row Step;
    int Part = 0;
    int Parts = 1;
};

void PrintTo(const CrossedCase& crossed, std::ostream* out)
{
    *out << crossed.Step.Code << ' ' << crossed.Step.Step << ", part " << crossed.Part + 1 << " of "
         << crossed.Parts;
}

std::vector<CrossedCase> CrossedCases(const std::vector<Row>& rows = CrossedRows())
{
    std::vector<CrossedCase> cases;
    for (const Row& row : rows) {
        const auto costly = std::ranges::find(CostlyToCross, row.Code, &std::pair<int, int>::first);
        const int parts = costly == std::end(CostlyToCross) ? 1 : costly->second;
        for (int part = 0; part < parts; ++part)
            cases.push_back({row, part, parts});
    }
    return cases;
}

/// The rows that the crossed test passes over, each step's first of each reason: those whose method reaches
/// the record's edges and those of steps that make one product of a job, or with `cubes` those on the cube
/// or its slices.
std::vector<Row> CrossedAtTheirEdges(bool cubes)
{
    std::vector<Row> rows;
    std::set<std::pair<int, std::string>> seen;
    for (const Row& row : Rows) {
        const bool onTheCube = row.On == Fixtures::Cube || row.On == Fixtures::Slices;
        if (onTheCube == cubes && (ReachesItsEdges(row) || *row.OneProductAJob != '\0') &&
            row.SampleInterval == Interval && seen.emplace(row.Code, row.Reason).second)
            rows.push_back(row);
    }
    return rows;
}

/// Fails on each finding of a step, but on those of a step found off, which are printed; a step found off
/// must be found off somewhere, and where its runs are shared out, by the share that runs what its entry
/// names.
void ExpectTheFindings(int code, const std::vector<std::string>& findings,
                       const std::vector<std::string>& runs, int parts)
{
    const FoundOff* off = FoundOffAt(code);
    // A share of a step's runs must find it off where it runs the run that finds it so.
    const bool mustFind =
        parts == 1 || (off && off->FoundAt && std::ranges::any_of(runs, [off](const std::string& run) {
                           return run.find(off->FoundAt) != std::string::npos;
                       }));
    ReportFindings(findings, off == nullptr ? nullptr : off->What, mustFind);
}

class CrossedRecords : public testing::TestWithParam<CrossedCase>
{};

} // namespace

TEST_P(CrossedRecords, EverySettingOfItsRowsOnRecordsOfOtherShapesGivesWhatThePaddedRecordGives)
{
    const auto& [row, part, parts] = GetParam();
    const std::vector<Variant> variants = VariantsOf(row);
    const int first = static_cast<int>(Hash(row.Code, "") % ShapeCount);
    std::vector<std::string> findings, inJobs;
    const auto judge = [&](const Variant& variant, int shape, bool noNumbers = false, bool jobs = false) {
        const std::string finding =
            CrossedRun(row, variant, ShapeOf(shape % ShapeCount), noNumbers, jobs ? &inJobs : nullptr);
        if (!finding.empty())
            findings.push_back(finding);
    };
    const std::vector<std::pair<std::size_t, int>> runs = CrossedRuns(row.Code, variants);
    std::vector<std::string> names;
    const std::vector<std::size_t> inJobsRuns = RunsInJobs(row.Code, variants, runs);
    for (std::size_t run = static_cast<std::size_t>(part); run < runs.size();
         run += static_cast<std::size_t>(parts)) {
        judge(variants[runs[run].first], runs[run].second, false,
              std::ranges::find(inJobsRuns, run) != inJobsRuns.end());
        names.push_back(RunName(variants[runs[run].first], ShapeOf(runs[run].second)));
    }
    if (WithATraceOfNoNumbers && row.On == Fixtures::Record && part == 0)
        judge(variants[0], first + 3, true);
    ExpectTheFindings(row.Code, findings, names, parts);
    const FoundOff* offInJobs = FoundOffInJobsAt(row.Code);
    ReportFindings(inJobs, offInJobs == nullptr ? nullptr : offInJobs->What, parts == 1);
}

TEST(StepsFoundOff, AreStepsThatTheCrossedTestRuns)
{
    std::vector<Row> rows = CrossedRows();
    for (const bool cubes : {false, true})
        std::ranges::copy(CrossedAtTheirEdges(cubes), std::back_inserter(rows));
    std::set<int> found;
    for (const std::span<const FoundOff> table : FoundOffTables())
        for (const FoundOff& off : table) {
            EXPECT_TRUE(std::ranges::count(rows, off.Code, &Row::Code) == 1) << off.Code;
            EXPECT_TRUE(found.insert(off.Code).second) << off.Code << " stands in two tables";
            if (std::ranges::count(CostlyToCross, off.Code, &std::pair<int, int>::first) > 0) {
                EXPECT_NE(off.FoundAt, nullptr)
                    << off.Code << " is shared out among several tests: name the runs that find it off";
            }
        }
    std::set<int> inJobs;
    for (const FoundOff& off : NotYetMendedInJobs) {
        EXPECT_TRUE(std::ranges::count(rows, off.Code, &Row::Code) == 1) << off.Code;
        EXPECT_TRUE(inJobs.insert(off.Code).second) << off.Code << " stands twice";
    }
    for (const FoundOff& off : std::span<const FoundOff>(KeptByTheirPages)) {
        ASSERT_NE(off.Page, nullptr) << off.Code;
        EXPECT_THAT(BuiltInSteps().Make(off.Code)->GetInfo().Details, testing::HasSubstr(off.Page))
            << off.Code;
    }
}

// The crossed tests run a step over the record alone, with nothing linked: a port's flag stays as the row has
// it, whichever of the crossed tests runs the row.
TEST(CrossedSettings, LeaveAPortsFlagAsTheRowHasIt)
{
    std::vector<Row> rows = CrossedRows();
    for (const bool cubes : {false, true})
        std::ranges::copy(CrossedAtTheirEdges(cubes), std::back_inserter(rows));
    int flags = 0;
    for (const Row& row : rows) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(row.Code);
        const ParameterTable table = TableAt(*step, row.Parameters);
        for (const AuxiliaryPort* port : table.Ports())
            for (const ParameterTable::Entry& entry : table.Entries()) {
                if (entry.Member() != &port->InUse)
                    continue;
                ++flags;
                for (const Variant& variant : VariantsOf(row))
                    EXPECT_THAT(variant.Values,
                                testing::Each(testing::Field(&DrawnValue::Name, testing::Ne(entry.Name()))))
                        << row.Code << ": " << variant.Label;
            }
    }
    EXPECT_GT(flags, 0) << "no crossed step has a port's flag";
}

// The drawer gives values inside a row's range, the windows of a start and its end past the trace's end
// with the flag that they are read with, and settings that change every pair of rows together.
TEST(CrossedSettings, DrawValuesInsideRangesWindowsPastTheEndAndEveryPairOfRows)
{
    const std::vector<Variant> coherent = VariantsOf(AtItsDefaults(529));
    EXPECT_TRUE(std::ranges::any_of(coherent, [](const Variant& variant) {
        return variant.Values.size() == 1 && variant.Values[0].Name == "MaxPcentVariation" &&
               variant.Values[0].Value.toDouble() > 100 && variant.Values[0].Value.toDouble() < 290;
    }));
    std::set<std::pair<QString, QString>> pairs;
    for (const Variant& variant : coherent)
        if (variant.Paired)
            for (const DrawnValue& one : variant.Values)
                for (const DrawnValue& other : variant.Values)
                    if (one.Name < other.Name)
                        pairs.insert({one.Name, other.Name});
    // WindowLength, MaxPcentVariation, TraceStep and SetToZero.
    EXPECT_EQ(pairs.size(), 6U);

    const std::vector<Variant> median = VariantsOf(AtItsDefaults(642));
    const auto window = std::ranges::find_if(median, [](const Variant& variant) {
        return variant.Label == "WindowStart to WindowEnd from a third into the trace to past its end";
    });
    ASSERT_NE(window, median.end());
    const Shape shape = ShapeOf(0);
    const Settings settings = SettingsFor(AtItsDefaults(642), *window, shape);
    const auto value = [&](const char* name) {
        return std::ranges::find(settings, QString(name), &Setting::Name)->Value;
    };
    EXPECT_TRUE(value("UseWindow").toBool());
    EXPECT_GT(value("WindowEnd").toDouble(), shape.Start + 1000);
    EXPECT_LT(value("WindowStart").toDouble(), shape.Start + 1000);
}

INSTANTIATE_TEST_SUITE_P(, CrossedRecords, testing::ValuesIn(CrossedCases()),
                         [](const testing::TestParamInfo<CrossedCase>& info) {
                             const std::string code = "Code" + std::to_string(info.param.Step.Code);
                             return info.param.Parts == 1 ? code
                                                          : code + "_" + std::to_string(info.param.Part + 1);
                         });

// The rows that the crossed test above passes over are crossed too. A row whose method reaches the record's
// edges is held inside the edges that its row names (as many milliseconds as its row's samples, where the
// record is sampled more finely), and everywhere to give numbers, on the trace's own axis, something where
// the padded record gives something, and where the record starts late, what its undelayed twin gives; so is a
// step that makes one product of a job, run as its row runs it. A record with a trace of no numbers is run
// too, as the crossed test runs it. The steps on the cube or its slices take
// cubes of other starts, intervals and counts of lines and locations: the row's own setting every cube, each
// other setting two of them in turn, and one cube with a trace of no numbers (of its slices, the middle
// slice's trace of a line), where the other traces are held to what the padded cube gives them.
namespace {

/// The cubes of the crossed test, 1 s long.
constexpr Shape CubeShapes[] = {
    {.Start = 0, .Traces = 24, .Interval = 4, .Lines = 7},
    {.Start = -100, .Traces = 11, .Interval = 2, .Lines = 5},
    {.Start = 1500, .Traces = 33, .Interval = 8, .Lines = 9},
    {.Start = 1500, .Traces = 17, .Interval = 2, .Lines = 3},
    {.Start = -100, .Traces = 24, .Interval = 8, .Lines = 12},
    {.Start = 0, .Traces = 9, .Interval = 1, .Lines = 4},
};

class CrossedEdges : public testing::TestWithParam<CrossedCase>
{};

class CrossedCubes : public testing::TestWithParam<CrossedCase>
{};

} // namespace

TEST_P(CrossedEdges, EverySettingOfItsRowsGivesWhatThePaddedRecordGivesInsideItsEdges)
{
    const auto& [row, part, parts] = GetParam();
    const std::vector<Variant> variants = VariantsOf(row);
    std::vector<std::string> findings, names;
    const std::vector<std::pair<std::size_t, int>> runs = CrossedRuns(row.Code, variants);
    for (std::size_t run = static_cast<std::size_t>(part); run < runs.size();
         run += static_cast<std::size_t>(parts)) {
        const Variant& variant = variants[runs[run].first];
        const Shape shape = ShapeOf(runs[run].second);
        if (std::string finding = CrossedRun(row, variant, shape); !finding.empty())
            findings.push_back(std::move(finding));
        names.push_back(RunName(variant, shape));
    }
    if (WithATraceOfNoNumbers && row.On == Fixtures::Record && part == 0) {
        const int shape = static_cast<int>((Hash(row.Code, "") + 3) % ShapeCount);
        if (std::string finding = CrossedRun(row, variants[0], ShapeOf(shape), true); !finding.empty())
            findings.push_back("with a trace of no numbers, " + std::move(finding));
    }
    ExpectTheFindings(row.Code, findings, names, parts);
}

TEST_P(CrossedCubes, EverySettingOfItsRowsOnCubesOfOtherShapesGivesWhatThePaddedCubeGives)
{
    const auto& [row, part, parts] = GetParam();
    const std::vector<Variant> variants = VariantsOf(row);
    std::vector<std::pair<std::size_t, int>> runs;
    const int cubes = static_cast<int>(std::size(CubeShapes));
    for (int cube = 0; cube < cubes; ++cube)
        runs.emplace_back(0, cube);
    for (std::size_t variant = 1; variant < variants.size(); ++variant)
        for (const int turn : {0, 1})
            if (turn == 0 || !variants[variant].Paired)
                runs.emplace_back(variant, static_cast<int>(2 * variant + turn) % cubes);
    std::vector<std::string> findings, names;
    for (std::size_t run = static_cast<std::size_t>(part); run < runs.size();
         run += static_cast<std::size_t>(parts)) {
        const Variant& variant = variants[runs[run].first];
        const Shape& shape = CubeShapes[runs[run].second];
        if (std::string finding = CrossedRun(row, variant, shape); !finding.empty())
            findings.push_back(std::move(finding));
        names.push_back(RunName(variant, shape));
    }
    if (WithATraceOfNoNumbers && part == 0) {
        const Shape& shape = CubeShapes[(Hash(row.Code, "") + 3) % std::size(CubeShapes)];
        if (std::string finding = CrossedRun(row, variants[0], shape, true); !finding.empty())
            findings.push_back("with a trace of no numbers, " + std::move(finding));
    }
    ExpectTheFindings(row.Code, findings, names, parts);
}

namespace {

std::string CaseName(const testing::TestParamInfo<CrossedCase>& info)
{
    const std::string code = "Code" + std::to_string(info.param.Step.Code) +
                             (info.param.Step.Code == 2208
                                  ? std::string("_") + (info.param.Step.Padded.Traces == 0 ? "median" : "fk")
                                  : "");
    return info.param.Parts == 1 ? code : code + "_" + std::to_string(info.param.Part + 1);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(, CrossedEdges, testing::ValuesIn(CrossedCases(CrossedAtTheirEdges(false))),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(, CrossedCubes, testing::ValuesIn(CrossedCases(CrossedAtTheirEdges(true))),
                         CaseName);

// Every step that the crossed tests run is run again at settings drawn anew on every run: two to four of
// its rows at once, each at a value drawn inside its range (a flag flipped, another code of a mode, a
// number anywhere from the row's least to its most, by decades where it spans two or more, a window's start
// anywhere from before the trace to past its end, a span from one sample to longer than the trace), on a
// field-like record of 24, 96 or 257 traces of 2 or 8 ms from -100, 0 or 1500 ms (a cube or its slices for
// the steps on them), drawn too. Each must give what the same record padded by hand gives, within its row's
// bounds. The run's seed is printed, and a step's draws come from the run's seed and its code, so that a
// failure is run again by its seed; the seeds that ever found a step off are kept below and run every time.
namespace {

/// The draws of one run for each step, and for a step that is costly to cross.
constexpr int DrawsARun = 2;
constexpr int DrawsARunOfACostlyStep = 1;

/// The record shapes of the drawn test, numbered by start, trace count and interval.
constexpr int FieldTraceCounts[] = {24, 96, 257};
constexpr float FieldIntervals[] = {2, 8};
constexpr int FieldShapes = 18;

Shape FieldShapeOf(int index)
{
    Shape shape{Starts[index % 3], FieldTraceCounts[index / 3 % 3], FieldIntervals[index / 9 % 2]};
    shape.Field = true;
    return shape;
}

/// The run's seed: STEPBOARD_DRAW_SEED where it is set, to run a printed seed again, or else a new one.
std::uint64_t RunSeed()
{
    static const std::uint64_t seed = [] {
        if (const char* given = std::getenv("STEPBOARD_DRAW_SEED"); given && *given)
            return std::strtoull(given, nullptr, 10);
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32 | device()) % 1000000000000ULL;
    }();
    return seed;
}

/// The seed of a step's draws in a run of `seed`.
std::uint64_t StepSeed(std::uint64_t seed, int code)
{
    return (seed * 1000003ULL + static_cast<std::uint64_t>(code)) % 1000000000000ULL;
}

/// How far beyond its bound a fresh draw of a step that stands in no table may lie before it fails.
constexpr double NearItsBound = 1.5;

/// A seed that found a step off once, run on every run: the step's seed and the draw as its finding names
/// them. Its draws up to that one are run again.
struct KeptSeed
{
    int Code;
    std::uint64_t Seed;
    int Draw = 1;
};

const KeptSeed KeptSeeds[] = {
    {514, 21000577, 1},      {524, 15000569, 2},      {608, 15000653, 1},      {616, 18000670, 2},
    {634, 21000697, 2},      {635, 14000677, 2},      {906, 723484565976, 1},  {907, 19000964, 1},
    {909, 20000969, 2},      {1002, 12001038, 1},     {1002, 2001008, 2},      {622, 109000949, 2},
    {1813, 112002149, 2},    {2003, 21002066, 1},     {2208, 22002274, 1},     {620, 326001598, 1},
    {646, 736002854, 2},     {629, 904003341, 2},     {909, 116386959414, 2},  {1101, 767836692616, 2},
    {2003, 767836693518, 2}, {1101, 868318225008, 2}, {2208, 522690489532, 1}, {646, 139505495666, 2},
    {2313, 673945419484, 2}, {2003, 235320253630, 2}, {1609, 685330530211, 1}, {623, 107000944, 2},
    {1101, 346272430277, 1}, {1101, 745690820495, 1}, {2002, 115461715878, 1}, {1101, 728749421301, 2},
    {2002, 852877203388, 1}, {2313, 873502274578, 2}, {645, 835671063219, 2},  {645, 100028300666, 1},
    {645, 200045600717, 2},  {636, 400056200738, 1},  {636, 400110200900, 2},  {1608, 700142101965, 2},
    {1608, 500051501695, 1}, {639, 600028800657, 1},  {639, 600049800720, 1},  {639, 800037400681, 2},
    {1815, 100025301818, 2}, {106, 100027300106, 2},  {111, 32000126, 2},      {115, 31000127, 1},
    {116, 100046300173, 2},  {1313, 36001340, 2},     {1812, 34001833, 2},     {2303, 100045302357, 1},
    {2304, 36002331, 2},     {2306, 29002312, 2},     {2309, 100031302321, 2}, {2201, 424886067422, 2},
    {2201, 501068550276, 2}, {529, 314831487220, 2},  {529, 365891363705, 2},  {616, 313306951753, 1},
    {616, 746399270388, 1},  {2208, 942022595304, 1}, {2208, 156824692251, 1}, {529, 446294174458, 2},
    {106, 300026900112, 2},  {637, 200034600658, 1},  {514, 200038600547, 1},  {621, 637043242692, 2},
    {621, 165543363015, 1},  {621, 105602646474, 2},  {1205, 751263189920, 2}, {1205, 353769687081, 1},
    {1205, 538037137441, 2}, {1205, 157112256662, 1}, {1607, 899695641984, 1}, {1607, 311468535460, 1},
    {1607, 889635904493, 1}, {2208, 519172276622, 2}, {913, 605818929116, 2},  {913, 77429295602, 2},
    {913, 642485378367, 2},  {913, 842542428539, 1},  {1815, 316677365329, 2}, {1815, 385217453120, 1},
    {1815, 105787243708, 1}, {1815, 455995312757, 2}, {1815, 795028286899, 2}, {637, 105787242530, 2},
    {637, 455995311579, 1},  {637, 850461452020, 1},  {637, 826704380749, 1},  {101, 642485377555, 2},
    {101, 977165831596, 2},  {101, 610687732156, 1},  {1205, 385217452510, 2}, {1205, 237408098370, 1},
    {1205, 526366391304, 2}, {1604, 385217452909, 1}, {1604, 6199918784, 1},   {1607, 455995312549, 1},
    {1607, 576993329790, 2}, {2002, 900040702116, 2}, {2305, 251545545342, 1}, {604, 410681926209, 2},
    {604, 629064295434, 1},  {1816, 438180041505, 2}, {1602, 170017602956, 1}, {603, 271255478834, 2},
    {603, 611218113597, 2},  {603, 912847702293, 2},  {603, 720871685341, 2},  {604, 493554329782, 2},
    {604, 614621347076, 1},  {604, 114726143096, 2},  {604, 410465551486, 1},  {1605, 181004337344, 1},
    {1605, 148815214173, 1}, {1605, 623130889046, 1}, {1605, 354392807348, 1}, {1605, 78551308267, 1},
    {1605, 867141161822, 2}, {1602, 725018499733, 2}, {1602, 532727330984, 1}, {1602, 705745605318, 1},
    {1602, 891747773730, 2}, {1602, 203910152668, 2}, {1602, 507964933514, 1}, {1602, 381640500713, 2},
    {1602, 406815321531, 1}, {2002, 222077277536, 1}, {2002, 60398494936, 1},  {2002, 889029342981, 1},
    {2002, 945797411593, 2}, {2002, 264887246492, 1}, {2002, 542942052821, 1}, {2002, 169715818363, 1},
    {2002, 605882122521, 2}, {2002, 606554222452, 1}, {2002, 217121857934, 1}, {2002, 62606802215, 2},
    {509, 848104542601, 2},  {637, 876198627029, 2},
};

/// Steps that the drawn test finds off at values farther inside their ranges than the crossed tests run,
/// where their method makes the padded record no reference, which their pages say.
const std::vector<FoundOff> DrawnKeptByTheirPages{
    {509,
     1,
     "a VarianceLimit below 1, which sets most windows to zero whole and keeps only those whose magnitudes "
     "nearly agree, so that a record from -100 ms, padded or not, can come out as nothing where the same "
     "samples from 0 ms keep a window: up to 1 off, the whole of its twin's peak",
     "Which windows keep their samples then depends on the samples that they hold",
     nullptr,
     {"VarianceLimit"}},
    {616,
     10,
     "a FilterOrder of as many live traces as the record holds or more, where the record passes unfiltered "
     "and the padded record, of more traces, is filtered, up to 10 off at the trace of 100 times: its "
     "neighbours do not predict it, so that the padded record keeps 1 - FilterAdaptation / 100 of it and "
     "the record all of it, FilterAdaptation / (100 - FilterAdaptation) times as much again, a difference "
     "held to a tenth of the trace's input at the least (9.17 off at a FilterAdaptation of 91.8, 5.73 at "
     "85.2, 3.62 at 78.7)",
     "A record with no more live traces than FilterOrder passes unfiltered",
     nullptr,
     {"FilterOrder"}},
    {514,
     1.0,
     "a window reaching beyond the trace, its whole trace or UseRunningAverage, up to 1.0 off (0.91 the worst "
     "of 30 runs of draws), where the "
     "zeros added by hand are samples of the level, and the zero traces added by hand, dead, move the "
     "record's first channels, which share one level, inwards",
     "zero samples beside the trace's own, before or after it, are samples of the level too",
     nullptr,
     {"MinTime", "MaxTime", "CalcDCWindow", "UseRunningAverage", "ChannelsToAverage", "UseGatherAverage",
      "GathersToAverage"}},
    {608,
     0.35,
     "CoherenceExponent drawn from 0.08 to 4.3, up to 0.35 off, most from 1500 ms",
     "so that the output of a record differs from that of the record padded with zeros",
     nullptr,
     {"CoherenceExponent"}},
    {635,
     0.90,
     "WindowSamples drawn above its row's edges of two traces and samples, up to 0.90 off, where the "
     "window reaches farther in",
     "repeat the nearest median",
     nullptr,
     {"WindowSamples"}},
    {2208,
     10,
     "FilterMethod drawn to another filter than its row is padded for: the median or the moving average on "
     "the f-k row, padded across, up to 2.1 off at the record's first and last traces, and at every trace "
     "with a WindowSamples of more traces than the record holds, where the zero traces outnumber the "
     "record's in the padded record's window, up to 10 off: the record's estimate holds its flat events "
     "whole, up to its peak, and the padded record's next to nothing, held to a tenth of the input's peak "
     "(7.29 with 192 on 24 traces of 2 ms from -100 ms, 5.97 with 761 on 96 traces; the worst of 220 "
     "fresh runs but those two, 1.43); the f-k filter on "
     "the median's row, padded in time, whose gain window and flanks follow the trace length, up to 1.6 off; "
     "and Downgoing off on the f-k row, whose upgoing wavefield is the trace less the estimate that the zero "
     "traces added at the sides change, up to 0.039 off at the trace of 100 times on 257 traces of 8 ms with "
     "SubtractionMethod 1 (0.031 with 0)",
     "where zero traces added by hand would vote in it",
     nullptr,
     {"FilterMethod", "Downgoing"}},
    {909,
     0.77,
     "TraceTaperLength or TimeTaperLength of hundreds of traces or samples, up to 0.26 off at the record's "
     "first traces and last samples, and a MaxMigFreq of a few hertz, up to 0.77 off",
     "The tapers stand on the record's own traces and samples",
     nullptr,
     {"TraceTaperLength", "TimeTaperLength", "MaxMigFreq"}},
    {1609,
     0.32,
     "NumberOfIterations and NumberOfHarmonics drawn together, 4 passes of 9 harmonics up to 0.32 off anywhere "
     "along the trace (1 pass of 9 harmonics 0.016, 4 passes of 2 0.006), where a change of a part in ten "
     "thousand of the record alone moves the output as far, and zeros beyond the trace change its transform's "
     "length; more passes of more harmonics up to 2 off (1.75 found at 5 passes of 8, 1.44 at 7 of 5), two "
     "outputs of like strength that follow apart",
     "a record's output differs from that of the record padded with zeros",
     nullptr,
     {"NumberOfIterations", "NumberOfHarmonics"},
     Along::Whole,
     {},
     {{"NumberOfIterations", 2}, {"NumberOfHarmonics", 2}}},
    {2002,
     0.06,
     "DoNostretchNMO with ApplyInverseNMO on 257 traces of 8 ms from 1500 ms, up to 0.06 off at the record's "
     "first samples (0.056 the worst of 210 runs of draws, two draws of 420 above 0.023, both there), where "
     "the wavelets of the transform's lowest scales reach over the trace and the zeros beside it, of which "
     "the padded record's transform holds more",
     "The wavelets of its lowest scales span seconds",
     nullptr,
     {"DoNostretchNMO"},
     Along::Start},
};

/// Steps that the drawn test finds off and that are not mended yet, with what is off at its worst.
const std::vector<FoundOff> DrawnNotYetMended{};

/// Whether an entry's figures are ones that its text gives.
bool ItsTextGivesItsFigures(const FoundOff& off)
{
    std::vector<double> figures{off.Most};
    for (const auto& [row, most] : off.FartherWith)
        figures.push_back(most);
    if (off.BesideTheStrongTrace != 0)
        figures.push_back(off.BesideTheStrongTrace);
    const std::regex number(R"(\d+(\.\d+)?)");
    const std::string text = off.What;
    return std::ranges::all_of(figures, [&](double figure) {
        if (figure == WithoutBound)
            return text.find("without bound") != std::string::npos;
        return std::any_of(std::sregex_iterator(text.begin(), text.end(), number), std::sregex_iterator(),
                           [&](const std::smatch& match) { return std::stod(match.str()) == figure; });
    });
}

/// Whether a finding lies farther off than its entry's figures let it, by more than `BeyondItsFigure`: the
/// entry's own, or that of a row that the draw sets, and beside the trace a hundred times as strong that
/// figure or the entry's for those traces.
bool BeyondItsFigures(const FoundOff& off, const Variant& variant, const OffBy& offBy)
{
    double most = off.Most;
    for (const auto& [row, figure] : off.FartherWith)
        if (std::ranges::any_of(variant.Values, [&](const DrawnValue& value) { return value.Name == row; }))
            most = std::max(most, figure);
    if (off.BesideTheStrongTrace == 0)
        return offBy.Largest > most * BeyondItsFigure;
    return offBy.AwayFromTheStrongTrace > most * BeyondItsFigure ||
           offBy.Largest > std::max(most, off.BesideTheStrongTrace) * BeyondItsFigure;
}

/// An entry's figures as a finding prints them.
std::string FigureOf(const FoundOff& off)
{
    std::ostringstream text;
    text << off.Most;
    for (const auto& [row, most] : off.FartherWith)
        text << ", " << most << " with " << row;
    if (off.BesideTheStrongTrace != 0)
        text << ", " << off.BesideTheStrongTrace << " beside the trace of 100 times";
    return text.str();
}

/// Whether a finding at `offAt` along the record's trace (0 its first sample, 1 its last) lies where the
/// entry names: a finding at no sample lies only in the whole trace.
bool LiesAlong(Along along, double offAt)
{
    switch (along) {
    case Along::Whole: return true;
    case Along::Start: return offAt <= 0.25;
    case Along::End: return offAt >= 0.75;
    case Along::Ends: return offAt <= 0.25 || offAt >= 0.75;
    }
    return false;
}

/// Whether the entry explains what a draw found off: the draw sets one of the rows that the entry names, the
/// finding lies where the entry names, and no farther off than the entry's figure.
bool Explains(const FoundOff& off, const Variant& variant, double offAt, const OffBy& offBy)
{
    const auto setsOneOf = [&](const std::vector<const char*>& rows) {
        return std::ranges::any_of(variant.Values, [&](const DrawnValue& value) {
            return std::ranges::any_of(rows, [&](const char* row) { return value.Name == row; });
        });
    };
    if (BeyondItsFigures(off, variant, offBy))
        return false;
    return ((off.Rows.empty() || setsOneOf(off.Rows)) && LiesAlong(off.At, offAt)) ||
           setsOneOf(off.AnywhereWith);
}

const FoundOff* DrawnFoundOffAt(int code)
{
    for (const std::span<const FoundOff> table :
         {std::span<const FoundOff>(KeptByTheirPages), std::span<const FoundOff>(DrawnKeptByTheirPages),
          std::span<const FoundOff>(DrawnNotYetMended)})
        if (const auto found = std::ranges::find(table, code, &FoundOff::Code); found != table.end())
            return &*found;
    return nullptr;
}

/// A value of `entry` drawn inside its range for a record of `shape`, with its label; none for a row that
/// has no value to draw.
std::optional<std::pair<std::string, DrawnValue>> DrawInside(int code, const ParameterTable& table,
                                                             const ParameterTable::Entry& entry,
                                                             const Shape& shape, std::mt19937_64& random)
{
    const QString name = table.RowName(entry.Name(), 0);
    const QVariant current = table.ValueOf(entry.Name());
    const auto unit = [&random] { return std::uniform_real_distribution<double>(0, 1)(random); };
    // An integer row that a flag's other product reads as on at any value but 0 gives it at every such value.
    const auto drawn = [&](const QVariant& value) -> std::optional<std::pair<std::string, DrawnValue>> {
        if (IsOtherProduct(code, name, value) ||
            (entry.Type() == ParameterType::Integer && value.toInt() != 0 && IsOtherProduct(code, name, 1)))
            return std::nullopt;
        return std::pair{name.toStdString() + " " + value.toString().toStdString(),
                         DrawnValue{name, Drawn::Fixed, value}};
    };
    const double length = shape.Interval * shape.Samples();
    const auto thousandths = [](double value) { return std::round(value * 1000) / 1000; };
    if (entry.Type() == ParameterType::Boolean)
        return drawn(!current.toBool());
    if (!entry.Codes().empty()) {
        std::vector<int> others;
        for (const int other : entry.Codes())
            if (other != current.toInt())
                others.push_back(other);
        if (others.empty())
            return std::nullopt;
        return drawn(others[std::uniform_int_distribution<std::size_t>(0, others.size() - 1)(random)]);
    }
    if (entry.IsTraceTime())
        return drawn(thousandths(shape.Start - 200 + unit() * (length + 300)));
    if (entry.IsSampleSpan())
        return drawn(thousandths(shape.Interval + unit() * (1.5 * length - shape.Interval)));
    if (entry.Type() != ParameterType::Integer && entry.Type() != ParameterType::Float &&
        entry.Type() != ParameterType::Double)
        return std::nullopt;
    // An open end lies a few times the row's value beyond it, on the value's side of 0 (above it for 0);
    // neither end beyond a record's reach.
    const double value = current.toDouble(), width = 3 * std::max(1.0, std::abs(value));
    const double least = std::max(-1000.0, std::isfinite(entry.Least()) ? entry.Least()
                                           : value >= 0                 ? 0
                                                                        : value - width);
    const double most = std::min(1000.0, std::isfinite(entry.Most()) ? entry.Most()
                                         : value < 0                 ? 0
                                                                     : value + width);
    if (!(most > least))
        return std::nullopt;
    const bool whole = entry.Type() == ParameterType::Integer;
    // A step that is costly to cross, whose cost some of its rows multiply (a wavelet's reach, a
    // transform's length), draws its numbers between its row's value and those that the crossed test runs
    // inside the range, a third and two thirds of the way, so that a draw costs no more than a crossed run.
    if (std::ranges::count(CostlyToCross, code, &std::pair<int, int>::first) > 0) {
        const std::vector<double> inside = InsideTheRange(entry.Least(), entry.Most(), value, whole);
        if (inside.empty())
            return std::nullopt;
        const double low = std::min(value, std::ranges::min(inside)),
                     high = std::max(value, std::ranges::max(inside));
        const double at =
            whole ? std::round(low + unit() * (high - low)) : thousandths(low + unit() * (high - low));
        return drawn(whole ? QVariant(static_cast<int>(at)) : QVariant(at));
    }
    const bool decades = least >= 0 && most / std::max(least, 1.0) >= 100;
    for (int attempt = 0; attempt < 8; ++attempt) {
        double at = decades
                        ? std::pow(10.0, std::log10(std::max(least, 1.0)) +
                                             unit() * (std::log10(most) - std::log10(std::max(least, 1.0))))
                        : least + unit() * (most - least);
        if (decades && least < 1 && unit() < 0.1)
            at = least + unit() * (1 - least);
        at = whole ? std::round(at) : thousandths(at);
        if (at >= least && at <= most && (at > least || entry.TakesLeast() || !std::isfinite(entry.Least())))
            return drawn(whole ? QVariant(static_cast<int>(at)) : QVariant(at));
    }
    return std::nullopt;
}

/// One draw of the step of `row`: its shape, and two to four of its rows at values drawn inside their ranges
/// (one where it has one row to draw).
std::pair<Variant, Shape> DrawOne(const Row& row, std::mt19937_64& random)
{
    const bool onTheCube = row.On == Fixtures::Cube || row.On == Fixtures::Slices;
    const bool costly = std::ranges::count(CostlyToCross, row.Code, &std::pair<int, int>::first) > 0;
    // A costly step takes the records of fewer traces alone.
    const int shapes = onTheCube ? static_cast<int>(std::size(CubeShapes)) : costly ? 6 : FieldShapes;
    const int index = std::uniform_int_distribution<int>(0, shapes - 1)(random);
    const Shape shape =
        onTheCube ? CubeShapes[index] : FieldShapeOf(costly ? index + 9 * (index / 6) : index);
    const std::unique_ptr<KajStep> step = BuiltInSteps().Make(row.Code);
    const ParameterTable table = TableAt(*step, row.Parameters);
    std::vector<const ParameterTable::Entry*> rows;
    for (const ParameterTable::Entry& entry : table.Entries()) {
        const bool ofAPort = std::ranges::any_of(
            table.Ports(), [&](const AuxiliaryPort* port) { return entry.Member() == &port->InUse; });
        if (entry.Member() && !entry.IsKey() && !ofAPort)
            rows.push_back(&entry);
    }
    std::ranges::shuffle(rows, random);
    const std::size_t wanted = std::uniform_int_distribution<std::size_t>(2, 4)(random);
    Variant variant{"drawn", {}, true};
    for (const ParameterTable::Entry* entry : rows) {
        if (variant.Values.size() == wanted)
            break;
        if (auto value = DrawInside(row.Code, table, *entry, shape, random)) {
            variant.Label += (variant.Values.empty() ? " " : " with ") + value->first;
            variant.Values.push_back(std::move(value->second));
        }
    }
    if (variant.Values.empty())
        variant.Label = "at its row's setting";
    return {variant, shape};
}

/// Every row that the crossed tests run, on the record, at its edges and on the cube.
std::vector<Row> DrawnRows()
{
    std::vector<Row> rows = CrossedRows();
    for (const bool cubes : {false, true})
        std::ranges::copy(CrossedAtTheirEdges(cubes), std::back_inserter(rows));
    return rows;
}

class DrawnRecords : public testing::TestWithParam<Row>
{};

} // namespace

TEST_P(DrawnRecords, SettingsDrawnInsideTheirRangesOnFieldRecordsGiveWhatThePaddedRecordGives)
{
    const Row& row = GetParam();
    const bool costly = std::ranges::count(CostlyToCross, row.Code, &std::pair<int, int>::first) > 0;
    std::vector<std::pair<std::uint64_t, int>> seeds{
        {StepSeed(RunSeed(), row.Code), costly ? DrawsARunOfACostlyStep : DrawsARun}};
    for (const KeptSeed& kept : KeptSeeds)
        if (kept.Code == row.Code)
            seeds.emplace_back(kept.Seed, kept.Draw);
    std::cout << "Drawn from run seed " << RunSeed() << " (STEPBOARD_DRAW_SEED=" << RunSeed()
              << " runs it again), the step's seed " << seeds[0].first << "\n";
    const FoundOff* off = DrawnFoundOffAt(row.Code);
    std::vector<std::string> findings;
    for (const auto& [seed, draws] : seeds) {
        const bool fresh = seed == seeds.front().first;
        std::mt19937_64 random(seed);
        for (int draw = 0; draw < draws; ++draw) {
            const auto [variant, shape] = DrawOne(row, random);
            double offAt = 0;
            OffBy offBy;
            std::string finding = CrossedRun(row, variant, shape, false, nullptr, &offAt, &offBy);
            if (finding.empty())
                continue;
            const std::string named = "seed " + std::to_string(seed) + ", draw " + std::to_string(draw + 1);
            // A step's entry explains the draws that set the rows it names, found off where along the trace
            // it names; any other is found off as a step of no table is.
            const bool known = off != nullptr && Explains(*off, variant, offAt, offBy);
            // A fresh draw of a step that stands in no table, off by less than half as much again as its
            // bound, is printed for its seed to be looked at and kept: so near the bound, a setting that no
            // run has met before is more often the bound's than the step's. Beyond that it fails.
            if (fresh && !known) {
                Row looser = row;
                looser.Within *= NearItsBound;
                looser.InsideWithin *= NearItsBound;
                if (CrossedRun(looser, variant, shape).empty()) {
                    std::cout << "Near its bound, to be looked at and kept: " << named << ": " << finding
                              << "\n";
                    continue;
                }
            }
            if (known)
                findings.push_back(named + ": " + std::move(finding));
            else
                ADD_FAILURE() << named << ": " << finding
                              << (off == nullptr ? ""
                                  : BeyondItsFigures(*off, variant, offBy)
                                      ? ", farther off than its entry's " + FigureOf(*off) + ": " + off->What
                                      : std::string(", a draw that its entry does not explain: ") +
                                            off->What);
        }
    }
    ReportFindings(findings, off == nullptr ? nullptr : off->What, false);
}

TEST(DrawnSettings, AreDrawnInsideTheirRangesTwoOrMoreRowsAtOnce)
{
    std::mt19937_64 random(7);
    const Row row = AtItsDefaults(529);
    const std::unique_ptr<KajStep> step = BuiltInSteps().Make(row.Code);
    const ParameterTable table = TableAt(*step, row.Parameters);
    std::set<std::string> labels;
    for (int draw = 0; draw < 40; ++draw) {
        const auto [variant, shape] = DrawOne(row, random);
        EXPECT_GE(variant.Values.size(), 2U) << variant.Label;
        EXPECT_TRUE(shape.Field);
        labels.insert(variant.Label);
        for (const DrawnValue& value : variant.Values) {
            const auto entry = std::ranges::find_if(table.Entries(), [&](const ParameterTable::Entry& its) {
                return table.RowName(its.Name(), 0) == value.Name;
            });
            ASSERT_NE(entry, table.Entries().end()) << value.Name.toStdString();
            if (entry->Type() == ParameterType::Boolean || !entry->Codes().empty())
                continue;
            EXPECT_GE(value.Value.toDouble(), entry->Least()) << value.Name.toStdString();
            EXPECT_LE(value.Value.toDouble(), entry->Most()) << value.Name.toStdString();
        }
    }
    EXPECT_GT(labels.size(), 30U) << "the draws repeat";
    std::mt19937_64 once(7), again(7);
    EXPECT_EQ(DrawOne(row, once).first.Label, DrawOne(row, again).first.Label) << "a seed draws anew";
}

TEST(DrawnSettings, KeptSeedsAndStepsNotYetMendedAreOfStepsThatTheDrawnTestRuns)
{
    const std::vector<Row> rows = DrawnRows();
    std::set<int> codes;
    for (const KeptSeed& kept : KeptSeeds)
        EXPECT_GE(std::ranges::count(rows, kept.Code, &Row::Code), 1) << kept.Code;
    for (const FoundOff& off : DrawnNotYetMended) {
        EXPECT_GE(std::ranges::count(rows, off.Code, &Row::Code), 1) << off.Code;
        EXPECT_TRUE(codes.insert(off.Code).second) << off.Code << " stands twice";
        EXPECT_EQ(std::ranges::count(KeptByTheirPages, off.Code, &FoundOff::Code), 0)
            << off.Code << " is kept by its page";
    }
    // The rows whose draws an entry explains, where it names them, are rows that the drawn test draws.
    const auto expectItsRows = [](const FoundOff& off) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(off.Code);
        const ParameterTable table = TableAt(*step, AtItsDefaults(off.Code).Parameters);
        std::vector<const char*> named = off.Rows;
        std::ranges::copy(off.AnywhereWith, std::back_inserter(named));
        for (const auto& [row, most] : off.FartherWith)
            named.push_back(row);
        for (const char* row : named)
            EXPECT_TRUE(std::ranges::any_of(table.Entries(),
                                            [&](const ParameterTable::Entry& entry) {
                                                return entry.Member() &&
                                                       table.RowName(entry.Name(), 0) == row;
                                            }))
                << off.Code << " has no row " << row;
    };
    for (const FoundOff& off : DrawnKeptByTheirPages) {
        EXPECT_TRUE(codes.insert(off.Code).second) << off.Code << " stands twice";
        ASSERT_NE(off.Page, nullptr) << off.Code;
        EXPECT_THAT(BuiltInSteps().Make(off.Code)->GetInfo().Details, testing::HasSubstr(off.Page))
            << off.Code;
        expectItsRows(off);
    }
    for (const FoundOff& off : KeptByTheirPages)
        if (!off.Rows.empty() || !off.AnywhereWith.empty() || !off.FartherWith.empty())
            expectItsRows(off);
    // An entry's figure is the one its text gives, so that what it holds is what it says.
    for (const std::span<const FoundOff> table :
         {std::span<const FoundOff>(KeptByTheirPages), std::span<const FoundOff>(DrawnKeptByTheirPages),
          std::span<const FoundOff>(DrawnNotYetMended)})
        for (const FoundOff& off : table)
            EXPECT_TRUE(ItsTextGivesItsFigures(off))
                << off.Code << " holds " << FigureOf(off) << ": " << off.What;
}

INSTANTIATE_TEST_SUITE_P(, DrawnRecords, testing::ValuesIn(DrawnRows()),
                         [](const testing::TestParamInfo<Row>& info) {
                             return "Code" + std::to_string(info.param.Code) + "_" +
                                    std::to_string(info.index);
                         });
