// Every step that takes a dataset on a port declares how the dataset is matched to the data
// (AuxiliaryPort::Matching), and each declared port is fed, on a fixture of its own, datasets made unlike the
// one that matches in each of the ways that the declaration makes meaningful: numbers shifted by 1000, every
// second record or CMP, a record or a CMP missing at either end or one more, coordinates mirrored, another
// CMP interval and none, another sample interval, a shorter record length, one trace, stations moved along
// the line past the velocity model. Each run gives the output of the matching dataset (within 0.01 of its
// peak, where the step interpolates; of prestack data that give positions, the matching tables of the
// positions that they hold), or is refused, naming the port or what it pairs by; never another output,
// with or without a warning. The crossed test runs the ways again at the step's other settings, each
// against the matching dataset's run at that setting.
#include "engine/ParameterTable.h"
#include "engine/SbProcessingStep.h"
#include "helppages/HelpPages.h"
#include "steps/catalogue/Catalogue.h"
#include "steps/decon/SbSCDecomposition.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/LinkedDataset.h"
#include "steps/kit/TraveltimeTables.h"
#include "steps/migration/CubeModels.h"
#include "steps/migration/MigrationModels.h"
#include "steps/migration/Sb3DKirchhoffPreStackDepth.h"
#include "steps/migration/SbKirchhoffPreStackDepth.h"
#include "steps/radon_taup/WaveEqSurvey.h"
#include "steps/raytracing/DatumingModels.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/cards/MuteCards.h"
#include "support/cards/StaticsSurvey.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/DepthShots.h"
#include "support/flow/LinkedDatasets.h"
#include "support/flow/ResidualFunctions.h"
#include "support/flow/StepSettings.h"
#include "support/flow/TestJob.h"
#include "support/flow/WorkerCounts.h"

#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>

using Matching = AuxiliaryPort::Matching;
using enum TraceHeaderKey;

namespace {

// What a port's dataset may be made unlike the matching one in.
enum class Unlike {
    RecordKeysShifted,  ///< The keys of its records +1000.
    TraceKeysShifted,   ///< The keys of the traces within a record +1000.
    CmpsShifted,        ///< Every trace's CMP +1000.
    CmpNumbersShifted,  ///< Every trace's CMP and CMP location +1000, at the same places.
    EverySecondRecord,  ///< Records 2, 4 ... left out.
    EverySecondTrace,   ///< Traces 2, 4 ... of every record left out.
    FirstRecordMissing, ///< A shorter extent, at the start.
    LastRecordMissing,  ///< A shorter extent, at the end.
    RecordAdded,        ///< A longer extent: a record past the last.
    FirstTraceMissing,  ///< A shorter extent of every record, at its start.
    LastTraceMissing,   ///< A shorter extent of every record, at its end.
    TraceAdded,         ///< A longer extent of every record: a trace past its last.
    CoordinatesMirrored,
    OtherCmpInterval,
    NoCmpInterval,
    OtherSampleInterval,
    ShorterRecords, ///< Half the samples.
    OneTrace,
    OffsetBinMissing, ///< Of term spectra: the second offset bin's term left out.
    StationsShifted,  ///< Every source and receiver 100 m on along the line, some past the velocity model.
    TraceDead,        ///< One trace dead and of zeros: of a record whose first trace serves, that one.
    TraceDoubled,     ///< The same trace after it again, with its samples doubled: two at one place.
    StartsLater,      ///< Every trace's first sample 20 ms later.
    OtherScalars,     ///< Coordinates and elevations stored at scalars of -100, the data's being 1.
    TraceNaN,         ///< One trace with a sample that is not a number, as a foreign writer leaves one.
    TraceMissing,     ///< One trace left out.
    OneSampleLater,   ///< Every trace's first sample one sample interval later.
    OneSampleLonger,  ///< One sample more on every trace.
    OneSampleShorter, ///< One sample fewer on every trace.
    KeysReversed,     ///< The traces of every record in the other order.
    StationOffLine,   ///< One trace's source and receiver three quarters of a group interval off the line.
    StationsAtOneEnd, ///< Every source and receiver at the easting of the last receiver.
};

/// Where a way that changes one trace changes it: at the first key, a middle one or the last.
enum class Place { First, Middle, Last };

const std::map<Place, const char*> PlaceNames{
    {Place::First, "at the first key"}, {Place::Middle, "at a middle key"}, {Place::Last, "at the last key"}};

/// A way unlike, with the place of the trace that it changes where it changes one.
struct Way
{
    Way(Unlike kind, Place at = Place::Middle) : Kind(kind), At(at) {}

    Unlike Kind;
    Place At;
};

/// The ways that change one trace, which are drawn at one of its places.
bool ChangesOneTrace(Unlike way)
{
    using enum Unlike;
    return way == TraceDead || way == TraceDoubled || way == TraceNaN || way == TraceMissing ||
           way == StationOffLine;
}

const std::map<Unlike, const char*> UnlikeNames{
    {Unlike::RecordKeysShifted, "record keys +1000"},
    {Unlike::TraceKeysShifted, "trace keys +1000"},
    {Unlike::CmpsShifted, "CMPs +1000"},
    {Unlike::CmpNumbersShifted, "CMP numbers +1000"},
    {Unlike::EverySecondRecord, "every second record"},
    {Unlike::EverySecondTrace, "every second trace"},
    {Unlike::FirstRecordMissing, "the first record missing"},
    {Unlike::LastRecordMissing, "the last record missing"},
    {Unlike::RecordAdded, "a record more"},
    {Unlike::FirstTraceMissing, "the first trace of each record missing"},
    {Unlike::LastTraceMissing, "the last trace of each record missing"},
    {Unlike::TraceAdded, "a trace more in each record"},
    {Unlike::CoordinatesMirrored, "coordinates mirrored"},
    {Unlike::OtherCmpInterval, "another CMP interval"},
    {Unlike::NoCmpInterval, "no CMP interval"},
    {Unlike::OtherSampleInterval, "another sample interval"},
    {Unlike::ShorterRecords, "a shorter record length"},
    {Unlike::OneTrace, "one trace"},
    {Unlike::OffsetBinMissing, "an offset bin missing"},
    {Unlike::StationsShifted, "stations 100 m on"},
    {Unlike::TraceDead, "a trace dead"},
    {Unlike::TraceDoubled, "a trace doubled"},
    {Unlike::StartsLater, "starting 20 ms later"},
    {Unlike::OtherScalars, "other coordinate scalars"},
    {Unlike::TraceNaN, "a trace not a number"},
    {Unlike::TraceMissing, "a trace missing"},
    {Unlike::OneSampleLater, "starting a sample later"},
    {Unlike::OneSampleLonger, "a sample longer"},
    {Unlike::OneSampleShorter, "a sample shorter"},
    {Unlike::KeysReversed, "the keys in reverse"},
    {Unlike::StationOffLine, "a station off the line"},
    {Unlike::StationsAtOneEnd, "every station at the last receiver"},
};

std::string NameOf(Way way)
{
    return std::string(UnlikeNames.at(way.Kind)) +
           (ChangesOneTrace(way.Kind) ? std::string(" ") + PlaceNames.at(way.At) : std::string());
}

/// The exceptions of the table below name the ways by the kind that they take after: a trace missing as the
/// first or last of each record missing, a sample later as 20 ms later, a sample longer or shorter as a
/// shorter record, a trace not a number as a dead one.
Unlike ExceptionKind(Way changed)
{
    using enum Unlike;
    const Unlike way = changed.Kind;
    switch (way) {
    case TraceMissing: return changed.At == Place::First ? FirstTraceMissing : LastTraceMissing;
    case OneSampleLater: return StartsLater;
    case OneSampleLonger:
    case OneSampleShorter: return ShorterRecords;
    case TraceNaN: return TraceDead;
    default: return way;
    }
}

// The ways in which a dataset can be unlike the data under each declaration: a dataset whose first record
// alone counts has no record or trace to pair. The data's own traces can be unlike the matching ones under
// every declaration: dead, doubled, delayed, shorter, at other scalars.
std::vector<Unlike> WaysUnlike(Matching matching)
{
    using enum Unlike;
    const std::vector<Unlike> layout{CoordinatesMirrored, OtherCmpInterval, NoCmpInterval,
                                     OtherSampleInterval, TraceDead,        TraceDoubled,
                                     StartsLater,         OtherScalars,     TraceNaN,
                                     OneSampleLater,      OneSampleLonger,  OneSampleShorter};
    std::vector<Unlike> ways = layout;
    // Where the first trace alone serves, another trace missing or the traces reversed change which serves.
    if (matching != Matching::FirstRecord && matching != Matching::FirstTraceOfRecord)
        ways.insert(ways.end(), {TraceMissing, KeysReversed});
    switch (matching) {
    case Matching::RecordsByNumber:
        ways.insert(ways.end(),
                    {RecordKeysShifted, TraceKeysShifted, CmpsShifted, EverySecondRecord, EverySecondTrace,
                     FirstRecordMissing, LastRecordMissing, RecordAdded, ShorterRecords, OneTrace});
        break;
    case Matching::CmpOfTrace:
        ways.insert(ways.end(), {RecordKeysShifted, TraceKeysShifted, EverySecondTrace, FirstTraceMissing,
                                 LastTraceMissing, TraceAdded, ShorterRecords, OneTrace});
        break;
    case Matching::FirstRecord: ways.insert(ways.end(), {RecordAdded, ShorterRecords, OneTrace}); break;
    case Matching::FirstTraceOfRecord:
        ways.insert(ways.end(), {RecordKeysShifted, EverySecondRecord, FirstRecordMissing, LastRecordMissing,
                                 RecordAdded, ShorterRecords, OneTrace});
        break;
    case Matching::TracesOfFirstRecord:
        ways.insert(ways.end(), {RecordKeysShifted, TraceKeysShifted, EverySecondTrace, FirstTraceMissing,
                                 LastTraceMissing, TraceAdded, RecordAdded, ShorterRecords, OneTrace});
        break;
    case Matching::LocationsOfLine:
        ways.insert(ways.end(), {RecordKeysShifted, TraceKeysShifted, EverySecondTrace, FirstRecordMissing,
                                 LastRecordMissing, FirstTraceMissing, LastTraceMissing, TraceAdded,
                                 ShorterRecords, OneTrace});
        break;
    case Matching::TablesAtPlaces:
    case Matching::ModelAtPlaces:
        ways.insert(ways.end(), {CmpNumbersShifted, RecordKeysShifted, EverySecondRecord, EverySecondTrace,
                                 FirstRecordMissing, LastRecordMissing, RecordAdded, FirstTraceMissing,
                                 LastTraceMissing, TraceAdded, ShorterRecords, OneTrace});
        break;
    case Matching::GeometryOfOutput:
        ways.insert(ways.end(), {RecordKeysShifted, TraceKeysShifted, CmpsShifted, EverySecondRecord,
                                 EverySecondTrace, FirstRecordMissing, LastRecordMissing, RecordAdded,
                                 FirstTraceMissing, LastTraceMissing, TraceAdded, ShorterRecords, OneTrace});
        break;
    case Matching::TermSpectra:
        ways.insert(ways.end(), {RecordKeysShifted, EverySecondTrace, FirstTraceMissing, LastTraceMissing,
                                 TraceAdded, ShorterRecords, OneTrace, OffsetBinMissing});
        break;
    case Matching::PositionsToTrace:
        ways.insert(ways.end(), {RecordKeysShifted, TraceKeysShifted, CmpsShifted, EverySecondRecord,
                                 EverySecondTrace, FirstRecordMissing, LastRecordMissing, RecordAdded,
                                 FirstTraceMissing, LastTraceMissing, TraceAdded, ShorterRecords, OneTrace,
                                 StationsShifted, StationOffLine, StationsAtOneEnd});
        break;
    case Matching::NotRead:
    case Matching::Undeclared: break;
    }
    return ways;
}

std::vector<TraceHeaderKey> LevelKeys(const TestData& data, bool records)
{
    const DataSortKeys keys = data.Description.SortKeys;
    const int recordLevels = RecordLevelCount(keys.Flag);
    std::vector<TraceHeaderKey> chosen;
    for (int level = 0; level < SortLevelCount; ++level)
        if (keys.Keys()[level] != None && (level < recordLevels) == records)
            chosen.push_back(keys.Keys()[level]);
    return chosen;
}

void Shift(TestData& data, const std::vector<TraceHeaderKey>& keys)
{
    data.Change([&](SeismicTrace& trace) {
        for (const TraceHeaderKey key : keys)
            trace.SetHeaderValueDouble(key, trace.HeaderValueDouble(key) + 1000);
    });
}

void KeepRecords(TestData& data, const std::function<bool(std::size_t record)>& keeps)
{
    std::vector<SeismicRecord> kept;
    for (std::size_t record = 0; record < data.Records.size(); ++record)
        if (keeps(record))
            kept.push_back(data.Records[record]);
    data.Records = std::move(kept);
    data.UpdateDescription();
}

void KeepTraces(TestData& data, const std::function<bool(int trace, int count)>& keeps)
{
    for (SeismicRecord& record : data.Records) {
        const int count = record.TraceCount();
        int trace = 0;
        record.RemoveTracesIf([&](const SeismicTrace&) { return !keeps(trace++, count); });
    }
    data.UpdateDescription();
}

// The header words that place a record or a trace of a dataset matched by places: a table's position, a
// node's or a CMP's place and number.
std::vector<TraceHeaderKey> PlaceKeys(bool record)
{
    if (record)
        return {SourceEasting, ReceiverEasting, UserDefined1};
    return {Cmp, CmpLocation, CmpEasting, Offset};
}

// A copy of the last, one step of every key past it; of a dataset matched by places, one step of its places
// too.
void AddAfterLast(TestData& data, bool record, bool places)
{
    std::vector<TraceHeaderKey> keys = LevelKeys(data, record);
    if (places)
        for (const TraceHeaderKey key : PlaceKeys(record))
            if (std::ranges::find(keys, key) == keys.end())
                keys.push_back(key);
    const auto step = [&](SeismicTrace& trace, const SeismicTrace& previous, const SeismicTrace& last) {
        for (const TraceHeaderKey key : keys)
            trace.SetHeaderValueDouble(key,
                                       2 * last.HeaderValueDouble(key) - previous.HeaderValueDouble(key));
    };
    if (record && data.Records.size() == 1) {
        // No step to repeat: the record's keys one more, at the same places.
        SeismicRecord& added = data.Records.emplace_back(data.Records.back());
        for (SeismicTrace& trace : added)
            for (const TraceHeaderKey key : LevelKeys(data, true))
                trace.SetHeaderValueDouble(key, trace.HeaderValueDouble(key) + 1);
    } else if (record) {
        SeismicRecord added = data.Records.back();
        const SeismicRecord& before = data.Records[data.Records.size() - 2];
        for (int trace = 0; trace < added.TraceCount(); ++trace)
            step(added[trace], before[std::min(trace, before.TraceCount() - 1)], data.Records.back()[trace]);
        data.Records.push_back(added);
    } else {
        for (SeismicRecord& line : data.Records) {
            const SeismicTrace last = line[line.TraceCount() - 1];
            SeismicTrace& added = line.AddTrace(last);
            if (line.TraceCount() > 2)
                step(added, line[line.TraceCount() - 3], last);
            else // a trace of its own: one more of every key
                for (const TraceHeaderKey key : keys)
                    added.SetHeaderValueDouble(key, last.HeaderValueDouble(key) + 1);
        }
    }
    data.UpdateDescription();
}

bool MatchedByPlaces(Matching matching)
{
    return matching == Matching::TablesAtPlaces || matching == Matching::ModelAtPlaces;
}

/// The record and trace, from 0, that TraceDead and TraceDoubled change: the first trace of the first
/// record, or of the second, where the first trace of a record serves, else the middle one of the first
/// record where that one serves, or of the middle record.
///
/// At the first key, the first trace of the first record; at the last, the last of the last; where the first
/// record alone serves, of that record, and where the first trace of a record serves, that one.
std::pair<std::size_t, int> ChangedTrace(const TestData& data, Matching matching, Place place = Place::Middle)
{
    const std::size_t records = data.Records.size();
    if (matching == Matching::FirstRecord)
        return {0, 0};
    const auto at = [&](std::size_t count) -> std::size_t {
        return place == Place::First ? 0 : place == Place::Last ? count - 1 : count / 2;
    };
    if (matching == Matching::FirstTraceOfRecord)
        return {place == Place::Middle ? std::min<std::size_t>(1, records - 1) : at(records), 0};
    const std::size_t record = matching == Matching::TracesOfFirstRecord ? 0 : at(records);
    return {record, static_cast<int>(at(static_cast<std::size_t>(data.Records[record].TraceCount())))};
}

void KillTrace(TestData& data, Matching matching, Place place)
{
    const auto [record, trace] = ChangedTrace(data, matching, place);
    SeismicTrace& killed = data.Records[record][trace];
    killed.Header.TraceType = DeadTraceType;
    killed.SetSamplesDouble(std::vector<double>(killed.Samples().size(), 0.0));
    data.UpdateDescription();
}

/// The dataset with the trace that a way changes at `place` holding its neighbour's samples, as a field's
/// trace at an end of its line that takes its one live neighbour's values.
TestData NeighbouredAt(TestData data, Matching matching, Place place)
{
    const auto [record, trace] = ChangedTrace(data, matching, place);
    SeismicRecord& changed = data.Records[record];
    const int neighbour = trace == 0 ? 1 : trace - 1;
    changed[trace].SetSamplesDouble(
        std::vector<double>(changed[neighbour].Samples().begin(), changed[neighbour].Samples().end()));
    return data;
}

void SpoilTrace(TestData& data, Matching matching, Place place)
{
    const auto [record, trace] = ChangedTrace(data, matching, place);
    SeismicTrace& spoilt = data.Records[record][trace];
    std::vector<double> samples(spoilt.Samples().begin(), spoilt.Samples().end());
    samples[samples.size() / 2] = std::numeric_limits<double>::quiet_NaN();
    spoilt.SetSamplesDouble(samples);
}

void DropTrace(TestData& data, Matching matching, Place place)
{
    const auto [record, trace] = ChangedTrace(data, matching, place);
    data.Records[record].RemoveTrace(trace);
    data.UpdateDescription();
}

void MoveOffLine(TestData& data, Matching matching, Place place)
{
    const auto [record, trace] = ChangedTrace(data, matching, place);
    TraceHeaderValues& moved = data.Records[record][trace].Header;
    const double off = 0.75 * data.Description.GroupInterval;
    moved.SourceNorthing += off;
    moved.ReceiverNorthing += off;
    moved.CmpNorthing += off;
}

void ReverseTraces(TestData& data)
{
    for (SeismicRecord& record : data.Records) {
        const SeismicRecord original = record;
        record.RemoveTracesIf([](const SeismicTrace&) { return true; });
        for (int index = original.TraceCount() - 1; index >= 0; --index)
            record.AddTrace(original[index]);
    }
    data.UpdateDescription();
}

void DoubleTrace(TestData& data, Matching matching, Place place)
{
    const auto [record, trace] = ChangedTrace(data, matching, place);
    SeismicRecord& doubled = data.Records[record];
    const SeismicRecord original = doubled;
    doubled.RemoveTracesIf([](const SeismicTrace&) { return true; });
    for (int index = 0; index < original.TraceCount(); ++index) {
        doubled.AddTrace(original[index]);
        if (index == trace) {
            SeismicTrace& again = doubled.AddTrace(original[index]);
            std::vector<double> samples(again.Samples().begin(), again.Samples().end());
            for (double& sample : samples)
                sample *= 2;
            again.SetSamplesDouble(samples);
        }
    }
    data.UpdateDescription();
}

TestData MadeUnlike(TestData data, Way changed, Matching matching)
{
    using enum Unlike;
    const Unlike way = changed.Kind;
    switch (way) {
    case RecordKeysShifted: Shift(data, LevelKeys(data, true)); break;
    case TraceKeysShifted: Shift(data, LevelKeys(data, false)); break;
    case CmpsShifted: Shift(data, {Cmp}); break;
    case CmpNumbersShifted: Shift(data, {Cmp, CmpLocation}); break;
    case EverySecondRecord: KeepRecords(data, [](std::size_t record) { return record % 2 == 0; }); break;
    case EverySecondTrace: KeepTraces(data, [](int trace, int) { return trace % 2 == 0; }); break;
    case FirstRecordMissing: KeepRecords(data, [](std::size_t record) { return record > 0; }); break;
    case LastRecordMissing:
        KeepRecords(data, [last = data.Records.size() - 1](std::size_t record) { return record < last; });
        break;
    case RecordAdded: AddAfterLast(data, true, MatchedByPlaces(matching)); break;
    case FirstTraceMissing: KeepTraces(data, [](int trace, int) { return trace > 0; }); break;
    case LastTraceMissing: KeepTraces(data, [](int trace, int count) { return trace < count - 1; }); break;
    case TraceAdded: AddAfterLast(data, false, MatchedByPlaces(matching)); break;
    case CoordinatesMirrored:
        data.Change([](SeismicTrace& trace) {
            for (const TraceHeaderKey key :
                 {SourceEasting, ReceiverEasting, CmpEasting, SourceNorthing, ReceiverNorthing, CmpNorthing})
                trace.SetHeaderValueDouble(key, -trace.HeaderValueDouble(key));
        });
        break;
    case OtherCmpInterval: data.Description.CmpInterval = 2 * data.Description.CmpInterval + 1; break;
    case NoCmpInterval: data.Description.CmpInterval = 0; break;
    case OtherSampleInterval: data = EverySecondSample(std::move(data)); break;
    case ShorterRecords:
        data.Description.SamplesPerTrace /= 2;
        data.Change([](SeismicTrace& trace) { trace.SetSampleCount(trace.SampleCount() / 2); });
        break;
    case OneTrace:
        KeepRecords(data, [](std::size_t record) { return record == 0; });
        KeepTraces(data, [](int trace, int) { return trace == 0; });
        break;
    case OffsetBinMissing:
        for (SeismicRecord& record : data.Records) {
            constexpr int offsetTerms = 5; // the field file of their record
            if (record.TraceCount() >= 2 && record[0].Header.FieldFile == offsetTerms)
                record.RemoveTrace(2);
        }
        data.UpdateDescription();
        break;
    case StationsShifted:
        data.Change([](SeismicTrace& trace) {
            for (const TraceHeaderKey key : {SourceEasting, ReceiverEasting, CmpEasting})
                trace.SetHeaderValueDouble(key, trace.HeaderValueDouble(key) + 100);
        });
        break;
    case TraceDead: KillTrace(data, matching, changed.At); break;
    case TraceDoubled: DoubleTrace(data, matching, changed.At); break;
    case TraceNaN: SpoilTrace(data, matching, changed.At); break;
    case TraceMissing: DropTrace(data, matching, changed.At); break;
    case KeysReversed: ReverseTraces(data); break;
    case StationOffLine: MoveOffLine(data, matching, changed.At); break;
    case StationsAtOneEnd: {
        double last = 0;
        data.Change([&last](SeismicTrace& trace) { last = std::max(last, trace.Header.ReceiverEasting); });
        data.Change([last](SeismicTrace& trace) {
            for (const TraceHeaderKey key : {SourceEasting, ReceiverEasting, CmpEasting})
                trace.SetHeaderValueDouble(key, last);
        });
        break;
    }
    case OneSampleLater: {
        const double interval = data.Description.SampleInterval;
        data.Change([interval](SeismicTrace& trace) { trace.Header.StartTime += interval; });
        data.Description.StartValue += static_cast<float>(interval);
        break;
    }
    case OneSampleLonger:
    case OneSampleShorter: {
        const int more = way == OneSampleLonger ? 1 : -1;
        data.Description.SamplesPerTrace += more;
        // A sample more holds the value of the last, as a field or a table continued would.
        data.Change([more](SeismicTrace& trace) {
            const double last = trace.Samples().back();
            trace.SetSampleCount(trace.SampleCount() + more);
            if (more > 0)
                trace.Samples().back() = last;
        });
        break;
    }
    case StartsLater:
        data.Change([](SeismicTrace& trace) { trace.Header.StartTime += 20; });
        data.Description.StartValue += 20;
        break;
    case OtherScalars:
        data.Change(
            [](SeismicTrace& trace) { trace.Header.CoordinateScalar = trace.Header.ElevationScalar = -100; });
        break;
    }
    return data;
}

// Whether the dataset made unlike the matching one in `way` leaves a record or trace of the data without its
// partner, or its samples at other times, so that no output but a refusal is right: a dataset numbered
// otherwise holds none of the data's records, though each record's samples be those of the matching one.
bool LeavesDataUnpaired(Matching matching, Way changed)
{
    using enum Unlike;
    const Unlike way = changed.Kind;
    // A dead trace holds no value, which the step leaves out or refuses; its place is as good as a live
    // one's, and a trace of samples that are no numbers is taken as dead. Coordinates at other scalars are
    // the same coordinates.
    if (way == TraceDead || way == TraceNaN || way == OtherScalars)
        return false;
    // Two traces at one place give two values for it; of traces paired by their place in the record, the
    // last doubled is one more than the data's, which pairs with none.
    if (way == TraceDoubled)
        return matching != Matching::PositionsToTrace && // whose distinct positions count
               !(changed.At == Place::Last &&
                 (matching == Matching::RecordsByNumber || matching == Matching::TracesOfFirstRecord));
    if (matching == Matching::GeometryOfOutput)
        return false; // the output follows it
    const bool sameTimes = TimesOf(matching) == LinkedTimes::Same;
    switch (way) {
    // The traces in another order, or one of them missing, may be taken by their keys, or the step may not
    // reach the trace: the output must be the matching one's, or the job refused.
    case KeysReversed:
    case TraceMissing: return false;
    // Sample k serves sample k: one sample more leaves the data's times at other samples; a field that
    // covers them, or tables deeper than the rays go, serve them too.
    case OneSampleLonger: return sameTimes;
    case OneSampleLater: return LeavesDataUnpaired(matching, StartsLater);
    case OneSampleShorter: return !MatchedByPlaces(matching) && LeavesDataUnpaired(matching, ShorterRecords);
    default: break;
    }
    // Tables and models are matched by place: they are unlike the data where a place of the data lies
    // where they have none, or where they hold other times; their depths are an axis of their own.
    if (MatchedByPlaces(matching))
        return way != CmpNumbersShifted && way != RecordKeysShifted && way != OtherCmpInterval &&
               way != NoCmpInterval && way != RecordAdded && way != TraceAdded && way != OtherSampleInterval;
    switch (way) {
    case CoordinatesMirrored:
    case OtherCmpInterval:
    case NoCmpInterval:
    case RecordAdded:
    case TraceAdded: return false;
    case RecordKeysShifted: return matching != Matching::TracesOfFirstRecord; // which serves every record
    case EverySecondTrace: return matching != Matching::CmpOfTrace; // which interpolates between two
    case OneTrace: return matching != Matching::FirstRecord;
    default: return true;
    }
}

struct Row
{
    int Code;
    const char* Step;
    std::function<TestData()> Data;
    /// The dataset that matches the data, for the step's port.
    std::function<TestData()> Matching;
    Settings Parameters;
    double Tolerance = 1e-6; ///< Of the output's peak.
    /// For a step whose input another job makes: the run over the data with `port` linked.
    std::function<JobOutput(const Row& row, const TestData& port)> Run = {};
    /// How the port's dataset, "port.sgy", is read.
    Settings Reader = {{"FileName", "port.sgy"}};
    /// For a row whose output a step after it makes: the ports of that step, whose refusals name what the
    /// row's step made of the dataset.
    std::vector<QString> Downstream = {};
    /// Which of the step's dataset ports is fed, from 0.
    int Port = 0;
    /// What sets a second row of a step and port apart, for the test's name.
    const char* Variant = "";
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.Code << ' ' << row.Step; }

/// Shots of six channels, read by shot, each channel at its own CMP.
TestData Shots()
{
    TestData shots = MakeGathers({.Records = 5, .Traces = 6, .Samples = 200, .OffsetInterval = 25},
                                 [](const TraceHeaderValues& header, double time) {
                                     return Ricker(time - 100 - header.Offset / 20) +
                                            0.1 * Noise(header.FieldFile, header.Channel, time);
                                 });
    shots.Description.SortKeys = {FieldFile, Channel, None, None, RecordFlag::OnPrimary};
    shots.Description.CmpInterval = 12.5;
    return shots.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.Cmp = static_cast<float>(header.FieldFile + header.Channel);
        header.SourceEasting = 1000 + 25 * header.FieldFile;
        header.ReceiverEasting = header.SourceEasting + header.Offset;
        header.CmpEasting = (header.SourceEasting + header.ReceiverEasting) / 2;
    });
}

/// Three records of one trace, a wavelet whose height is the record's number.
TestData Pilots()
{
    TestData pilots = MakeGathers({.Records = 3, .Traces = 1, .Samples = 200},
                                  [](const TraceHeaderValues& header, double time) {
                                      return header.FieldFile * Ricker(time - 60, 30);
                                  });
    pilots.Description.SortKeys = {FieldFile, Channel, None, None, RecordFlag::OnPrimary};
    return pilots;
}

/// The velocity at CMP location `location` of line 1 of the gathers and of their field.
double VelocityAt(double location) { return 1800 + 50 * location; }

/// Line 1, CMP locations 1 to 9, each a gather of six offsets with reflections at 400 and 700 ms.
TestData CmpGathers()
{
    TestData gathers = MakeGathers({.Records = 9, .Traces = 6, .Samples = 500, .OffsetInterval = 200},
                                   [](const TraceHeaderValues& header, double time) {
                                       const double v = VelocityAt(header.Cmp) / 1000;
                                       const auto at = [&](double t0) {
                                           return std::sqrt(t0 * t0 + std::pow(header.Offset / v, 2));
                                       };
                                       return Ricker(time - at(400)) + Ricker(time - at(700));
                                   });
    gathers.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    gathers.Description.CmpInterval = 12.5;
    return gathers.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
        trace.Header.CmpLocation = trace.Header.Cmp;
        trace.Header.CmpEasting = 12.5 * trace.Header.Cmp;
    });
}

/// A record for line 1, a trace for each of its CMPs.
TestData Field()
{
    TestData field =
        MakeGathers({.Records = 1, .Traces = 9, .Samples = 500},
                    [](const TraceHeaderValues& header, double) { return VelocityAt(header.Channel); });
    field.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    field.Description.Kind = DatasetKind::VelocityField;
    field.Description.CmpInterval = 12.5;
    return field.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
        trace.Header.Cmp = trace.Header.CmpLocation = static_cast<float>(trace.Header.Channel);
        trace.Header.CmpEasting = 12.5 * trace.Header.CmpLocation;
    });
}

/// Three CMP lines of five locations, 40 samples of 4 ms, each trace a smooth signal of its own.
TestData Volume()
{
    TestData data = MakeGathers({.Records = 3, .Traces = 5, .Samples = 40, .SampleInterval = 4},
                                [](const TraceHeaderValues& header, double time) {
                                    return std::sin(time / 13.0 + header.FieldFile + 0.3 * header.Channel);
                                });
    data.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    data.Description.Dimension = 3;
    data.Description.SampleFormatCode = SampleFormat::IeeeFloat;
    return data.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.CmpLine = static_cast<float>(header.FieldFile);
        header.Cmp = header.CmpLocation = static_cast<float>(header.Channel);
        header.CmpEasting = 1000 + 12.5 * header.CmpLocation;
    });
}

constexpr int TimeSliceCode = 413, FrequencySliceCode = 427;

/// A shot of 49 receivers 25 m apart over a diffractor, its CMPs at locations 1 to 49 of line 1.
TestData Shot()
{
    return ShotOverDiffractor(0, 49, 25, 300, 400, 2000).Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
    });
}

/// A field for the shot's line: 250 samples of 4 ms at each CMP, the velocity linear in the location.
TestData ShotField()
{
    TestData field =
        MakeGathers({.Records = 1, .Traces = 49, .Samples = 250, .SampleInterval = 4},
                    [](const TraceHeaderValues& header, double) { return 1900 + 4 * header.Channel; });
    field.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    field.Description.Kind = DatasetKind::VelocityField;
    return field.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
        trace.Header.Cmp = trace.Header.CmpLocation = static_cast<float>(trace.Header.Channel);
        trace.Header.CmpEasting = 12.5 * (trace.Header.CmpLocation - 1);
    });
}

// The volume sliced by one job, in time or in frequency as the row's step takes it, and restored by another,
// with `original` linked.
JobOutput RestoredSlices(const Row& row, const TestData& original)
{
    TestJob job;
    const int slicing = row.Code == 422 ? FrequencySliceCode : TimeSliceCode;
    for (const int code : {slicing, row.Code})
        job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    job.Input(Volume()).Then(slicing).Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
    if (const JobOutput sliced = job.Run(); !sliced.Completed())
        return sliced;
    SaveDataset(job.Project, "port.sgy", original);
    job.NewFlow()
        .Then<SbSeismicFile>(SlicesByLine("slices.sgy"))
        .Then(row.Code, row.Parameters)
        .Link<SbSeismicFile>({{"FileName", "port.sgy"}});
    JobOutput output = job.Run();
    output.Console = job.Console.Text();
    return output;
}

/// CMP gathers of four offsets, a reflection at 120 ms.
TestData Gathers()
{
    return MakeGathers({.Records = 5, .Traces = 4, .Samples = 100, .OffsetInterval = 500},
                       [](const TraceHeaderValues& header, double time) {
                           return Ricker(time - 120) * (1 + 0.1 * header.Cmp);
                       });
}

Settings FunctionsFrom(const QString& name)
{
    Settings reader = FunctionsReader;
    for (Setting& setting : reader)
        if (setting.Name == "FileName")
            setting.Value = name;
    return reader;
}

constexpr int TauPTransformCode = 644;

/// CMP gathers of twelve offsets, an event at 60 ms dipping 0.2 ms a metre.
TestData TauPGathers()
{
    return MakeGathers({.Records = 3, .Traces = 12, .Samples = 100, .OffsetInterval = 50},
                       [](const TraceHeaderValues& header, double time) {
                           return Ricker(time - 60 - 0.2 * header.Offset) * (1 + 0.1 * header.Cmp);
                       });
}

// The gathers taken to tau-p and back, with `original` linked for the offsets.
JobOutput TauPRoundTrip(const Row& row, const TestData& original)
{
    const Settings band{
        {"FilterLowCut", 0}, {"FilterLowPass", 0}, {"FilterHighPass", 70}, {"FilterHighCut", 100}};
    Settings forward{{"SplitSpread", false}, {"MinTime", 0}, {"MaxTime", 198}, {"NumberOfRayParameters", 41}};
    forward.insert(forward.end(), band.begin(), band.end());
    Settings inverse = band;
    inverse.insert(inverse.end(), row.Parameters.begin(), row.Parameters.end());
    TestJob job;
    for (const int code : {TauPTransformCode, row.Code})
        job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    SaveDataset(job.Project, "port.sgy", original);
    job.Input(row.Data())
        .Then(TauPTransformCode, forward)
        .Then(row.Code, inverse)
        .Link<SbSeismicFile>(row.Reader);
    JobOutput output = job.Run();
    output.Console = job.Console.Text();
    return output;
}

// The job of the row's step over its data, with `dataset` linked to its port.
JobOutput LinkedRun(const Row& row, const TestData& dataset)
{
    TestJob job;
    SaveDataset(job.Project, "port.sgy", dataset);
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.Input(row.Data()).Then(row.Code, row.Parameters).Link<SbSeismicFile>(row.Reader);
    JobOutput output = job.Run();
    output.Console = job.Console.Text();
    return output;
}

// The run, with each output trace's samples replaced by the signal's and the noise's energy, RMS and mean
// magnitude that its headers carry, in the VSP words or in the User defined words of floats.
JobOutput MeasuresOfRecords(const Row& row, const TestData& noise)
{
    JobOutput output = LinkedRun(row, noise);
    for (SeismicRecord& record : output.Records)
        for (SeismicTrace& trace : record) {
            std::vector<double> measures;
            for (const int key : {56, 57, 58, 59, 60, 61, 46, 47, 48, 49, 50, 51})
                measures.push_back(trace.HeaderValueDouble(static_cast<TraceHeaderKey>(key)));
            trace.SetSamplesDouble(measures);
        }
    return output;
}

// The run, with each output trace's samples replaced by its spectral semblance, which its header carries.
JobOutput SemblancesOfRecords(const Row& row, const TestData& pilots)
{
    JobOutput output = LinkedRun(row, pilots);
    for (SeismicRecord& record : output.Records)
        for (SeismicTrace& trace : record)
            trace.SetSamplesDouble(std::vector{trace.HeaderValueDouble(static_cast<TraceHeaderKey>(40))});
    return output;
}

// The step alone, at the head of its flow, with `geometry` linked.
JobOutput FromGeometry(const Row& row, const TestData& geometry)
{
    TestJob job;
    SaveDataset(job.Project, "port.sgy", geometry);
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.NewFlow().Then(row.Code, row.Parameters).Link<SbSeismicFile>(row.Reader);
    JobOutput output = job.Run();
    output.Console = job.Console.Text();
    return output;
}

// The step alone, with `geometry` linked and a surgical mute card from 100 to 200 ms between the offsets 1.5
// and 250 at CMP location 1 of line 1.
JobOutput MutedFromGeometry(const Row& row, const TestData& geometry)
{
    TestJob job;
    SaveDataset(job.Project, "port.sgy", geometry);
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.NewFlow().Then(row.Code, row.Parameters).Link<SbSeismicFile>({{"FileName", "port.sgy"}});
    LinkSurgicalMute(job);
    JobOutput output = job.Run();
    output.Console = job.Console.Text();
    return output;
}

/// The spectra of the shots' terms, their decomposition's over the whole of each trace.
TestData ShotSpectra()
{
    TestJob job;
    job.Input(Shots())
        .Then<SbSCDecomposition>({{"OffsetBin", 100}, {"WindowStart", 0}, {"WindowStop", 398}})
        .Then<SbSeismicFile>({{"FileName", "spectra.sgy"}});
    RequireCompleted(job.Run());
    return ReadDataset(job.Project, "spectra.sgy");
}

// The shot migrated with its source table and `receivers` linked as its receiver table.
JobOutput MigratedWithReceivers(const Row& row, const TestData& receivers)
{
    TestJob job;
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.Input(row.Data()).Then(row.Code, row.Parameters);
    LinkDepthTables(job, ShotSourceTable(), receivers);
    JobOutput output = job.Run();
    output.Console = job.Console.Text();
    return output;
}

// The shot migrated with `sources` linked as its source table, and a receiver table that covers the line.
JobOutput MigratedWithSources(const Row& row, const TestData& sources)
{
    TestJob job;
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.Input(row.Data()).Then(row.Code, row.Parameters);
    LinkDepthTables(job, sources, ShotReceiverTable());
    JobOutput output = job.Run();
    output.Console = job.Console.Text();
    return output;
}

/// The source table and then the receiver table that a ray tracing step traces, or the job that failed.
struct TracedTables
{
    std::vector<TestData> Tables;
    std::optional<JobOutput> Failed;
    std::string Consoles; ///< Of the jobs that ran, one after the other.
};

/// The tables that the row's step traces in a project of `survey`, in `field` and from the stations that
/// `stations` gives for the sources and for the receivers.
TracedTables TraceTables(const Row& row, SurveyType survey, const TestData& field,
                         const std::function<TestData(bool sources)>& stations)
{
    TracedTables traced;
    for (const bool sources : {true, false}) {
        TestJob job(survey);
        job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
        Settings settings = row.Parameters;
        settings.push_back({"RayTraceSources", sources});
        job.NewFlow().Then(row.Code, settings);
        SaveDataset(job.Project, "field.sgy", field);
        SaveDataset(job.Project, "port.sgy", stations(sources));
        job.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}})
            .Link<SbSeismicFile>({{"FileName", "port.sgy"}});
        JobOutput output = job.Run();
        output.Console = traced.Consoles += job.Console.Text();
        if (!output.Completed()) {
            traced.Failed = std::move(output);
            return traced;
        }
        traced.Tables.push_back(std::move(output));
    }
    return traced;
}

// The shot's two tables traced by the row's step in `field`, and the shot migrated with them.
JobOutput TracedAndMigrated(const Row& row, const TestData& field)
{
    TracedTables traced = TraceTables(row, SurveyType::TwoD, field, [](bool sources) {
        return StationsAt(sources ? std::vector<double>{200} : PlacesEvery10(0, 800));
    });
    if (traced.Failed)
        return *std::move(traced.Failed);
    TestJob job;
    job.Input(DepthShot()).Then<SbKirchhoffPreStackDepth>(DepthGrid);
    LinkDepthTables(job, traced.Tables[0], traced.Tables[1]);
    JobOutput output = job.Run();
    output.Console = traced.Consoles + job.Console.Text();
    return output;
}

// The 3-D shot migrated with `sources` and `receivers` linked as its tables.
JobOutput MigratedWithCubeTables(const Row& row, const TestData& sources, const TestData& receivers)
{
    TestJob job(SurveyType::ThreeD);
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.Input(row.Data()).Then(row.Code, row.Parameters);
    SaveDataset(job.Project, "sources.sgy", sources);
    SaveDataset(job.Project, "receivers.sgy", receivers);
    job.Flow.Link<SbSeismicFile>({{"FileName", "sources.sgy"}})
        .Link<SbSeismicFile>({{"FileName", "receivers.sgy"}});
    JobOutput output = job.Run();
    output.Console = job.Console.Text();
    return output;
}

/// The velocity cube of the 3-D ray tracing on lines every 20 m from 160 to 260 m north and locations from
/// 0 to 820 m east, as little as the ray tracing takes for the stations of the 3-D shot: it takes them on
/// the cube's first line and location, not on its last.
TestData StationsCube()
{
    TestData cube = cube::VelocityCube();
    KeepRecords(cube, [](std::size_t record) { return record >= 2; });
    KeepTraces(cube, [](int trace, int) { return trace > 0; });
    return cube;
}

// The 3-D shot's two tables traced by the row's step in `cube`, and the shot migrated with them.
JobOutput TracedAndMigratedIn3D(const Row& row, const TestData& cube)
{
    TracedTables traced = TraceTables(row, SurveyType::ThreeD, cube, [](bool sources) {
        return cube::PositionsOf(sources ? std::vector{cube::Source} : cube::Receivers(20));
    });
    if (traced.Failed)
        return *std::move(traced.Failed);
    TestJob job(SurveyType::ThreeD);
    job.Input(row.Data()).Then<Sb3DKirchhoffPreStackDepth>(DepthGrid);
    SaveDataset(job.Project, "sources.sgy", traced.Tables[0]);
    SaveDataset(job.Project, "receivers.sgy", traced.Tables[1]);
    job.Flow.Link<SbSeismicFile>({{"FileName", "sources.sgy"}})
        .Link<SbSeismicFile>({{"FileName", "receivers.sgy"}});
    JobOutput output = job.Run();
    output.Console = traced.Consoles + job.Console.Text();
    return output;
}

/// Water of 1500 m/s under the two marine shots' sources and receivers, from northing 0 to 700 m, to 150 m
/// deep: 50 m below the sea bottom.
TestData MarineField()
{
    return FieldAlongNorthing(57, 31, [](double) { return 1500.0; }).Change([](SeismicTrace& trace) {
        trace.Header.CmpEasting = 0;
    });
}

// The marine shots demultiplied with `field` linked, and the sea bottom picked at its time.
JobOutput DemultipliedIn(const Row& row, const TestData& field)
{
    TestJob job;
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.Input(row.Data()).Then(row.Code, row.Parameters);
    LinkField(job, field);
    LinkSeaBottom(job);
    JobOutput output = job.Run();
    output.Console = job.Console.Text();
    return output;
}

/// The marine shots as the ray tracing takes them: along northing, their stations' words in the index.
TestData MarineShots()
{
    TestData shots = ShotGathers();
    shots.Change([](SeismicTrace& trace) {
        trace.Header.SourceEasting = trace.Header.ReceiverEasting = trace.Header.CmpEasting = 0;
    });
    for (const TraceHeaderKey key :
         {SourceLine, SourceLocation, SourceEasting, SourceNorthing, SourceElevation, ReceiverLine,
          ReceiverLocation, ReceiverEasting, ReceiverNorthing, ReceiverElevation})
        shots.Description.HeaderKeys.AddKey(key);
    shots.Description.GroupInterval = 25;
    return shots;
}

/// The receiver tables that the 2-D paraxial ray tracing makes of the marine shots in their field.
TestData MarineTables()
{
    static const TestData tables = [] {
        TestJob tracer;
        tracer.Flow.Registry.Add(910, [] { return BuiltInSteps().Make(910); });
        tracer.NewFlow().Then(
            910, {{"NumberOfTimeSamples", 1000}, {"TimeSampleInterval", 0.002}, {"NbrOfRays", 121}});
        SaveDataset(tracer.Project, "field.sgy", MarineField());
        SaveDataset(tracer.Project, "shots.sgy", MarineShots());
        tracer.Flow.Link<SbSeismicFile>({{"FileName", "field.sgy"}})
            .Link<SbSeismicFile>({{"FileName", "shots.sgy"}});
        return TestData(RequireCompleted(tracer.Run()));
    }();
    return tables;
}

// The marine shots demultiplied with `tables` linked, in the field that they were traced in.
JobOutput DemultipliedWithTables(const Row& row, const TestData& tables)
{
    TestJob job;
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.Input(row.Data()).Then(row.Code, row.Parameters);
    LinkField(job, MarineField());
    LinkSeaBottom(job);
    SaveDataset(job.Project, "tables.sgy", tables);
    job.Flow.Link<SbSeismicFile>({{"FileName", "tables.sgy"}}).Named("Arrival Traveltimes");
    JobOutput output = job.Run();
    output.Console = job.Console.Text();
    return output;
}

JobOutput MigratedWithCubeSources(const Row& row, const TestData& sources)
{
    return MigratedWithCubeTables(row, sources, CubeReceiverTable());
}

JobOutput MigratedWithCubeReceivers(const Row& row, const TestData& receivers)
{
    return MigratedWithCubeTables(row, CubeSourceTable(), receivers);
}

/// The words of the stations, which the ray tracing reads from the index.
void IndexStations(TestData& data)
{
    for (const TraceHeaderKey key :
         {SourceLine, SourceLocation, SourceEasting, SourceNorthing, SourceElevation, ReceiverLine,
          ReceiverLocation, ReceiverEasting, ReceiverNorthing, ReceiverElevation})
        data.Description.HeaderKeys.AddKey(key);
}

/// Shots at 200 m east and every 100 m after, each into `receivers` receivers `spacing` m apart from 0 m on
/// line 1, numbered every 10 m: prestack data whose positions a ray tracing traces tables for.
TestData PrestackShots(int shots, int receivers, double spacing)
{
    TestData data = MakeGathers({.Records = shots, .Traces = receivers, .Samples = 10},
                                [](const TraceHeaderValues&, double) { return 1.0; });
    data.Description.SortKeys = {FieldFile, Channel, None, None, RecordFlag::OnPrimary};
    data.Change([spacing](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceLine = header.ReceiverLine = 1;
        header.SourceEasting = 100.0 + 100 * header.FieldFile;
        header.ReceiverEasting = spacing * (header.Channel - 1);
        header.SourceLocation = static_cast<float>(LocationEvery10(header.SourceEasting));
        header.ReceiverLocation = static_cast<float>(LocationEvery10(header.ReceiverEasting));
        header.CmpEasting = (header.SourceEasting + header.ReceiverEasting) / 2;
        header.Offset = static_cast<float>(header.ReceiverEasting - header.SourceEasting);
    });
    IndexStations(data);
    data.Description.GroupInterval = static_cast<float>(spacing);
    return data;
}

/// Shots at 200, 300 and 400 m, each into receivers every 40 m from 0 to 800 m: the prestack data whose
/// positions the 2-D ray tracing traces tables for.
TestData PrestackLine() { return PrestackShots(3, 21, 40); }

/// Two shots at 200 and 300 m east on the line 200 m north, each into receivers every 100 m from 0 to
/// 800 m east on it, every station 20 m down: the prestack data whose positions the 3-D ray tracing traces
/// tables for.
TestData PrestackCubeLine()
{
    TestData shots = PrestackShots(2, 9, 100);
    shots.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceNorthing = header.ReceiverNorthing = header.CmpNorthing = 200;
        header.SourceElevation = header.ReceiverElevation = 20;
    });
    shots.Description.Dimension = 3;
    return shots;
}

/// The word that tells a receiver table, 1, from a source table, 0, among the tables that a ray tracing
/// row gives.
constexpr float TraceHeaderValues::*TableOfReceivers = &TraceHeaderValues::UserDefined2;

// The tables of the sources and then those of the receivers of `prestack`, traced by the row's step in
// `model`; each table's position in the source words, where the 3-D receiver tables hold it in the
// receiver words alone, and its kind in TableOfReceivers.
JobOutput TracedPositionTables(const Row& row, const TestData& prestack, const TestData& model,
                               SurveyType survey)
{
    TracedTables traced = TraceTables(row, survey, model, [&](bool) { return prestack; });
    if (traced.Failed)
        return *std::move(traced.Failed);
    JobOutput tables;
    tables.Result = JobResult::Completed;
    tables.Console = traced.Consoles;
    for (const bool sources : {true, false}) {
        for (SeismicRecord& record : traced.Tables[sources ? 0 : 1].Records) {
            for (SeismicTrace& trace : record) {
                trace.Header.*TableOfReceivers = sources ? 0 : 1;
                if (!sources) {
                    trace.Header.SourceEasting = trace.Header.ReceiverEasting;
                    trace.Header.SourceNorthing = trace.Header.ReceiverNorthing;
                }
            }
            tables.Records.push_back(std::move(record));
        }
    }
    return tables;
}

JobOutput TracedLineTables(const Row& row, const TestData& prestack)
{
    return TracedPositionTables(row, prestack, ShotDepthField(), SurveyType::TwoD);
}

JobOutput TracedCubeTables(const Row& row, const TestData& prestack)
{
    return TracedPositionTables(row, prestack, StationsCube(), SurveyType::ThreeD);
}

const Row Rows[] = {
    {104, "Apply Gain", Shots, [] { return Scaled(Shots(), 0.5); }, {{"UseGainSeismic", true}}},
    {504, "Dataset Math", Shots, [] { return Scaled(Shots(), 0.5); }, {{"OperatorType", 2}}},
    {505, "Dataset Compare", Shots, [] { return Scaled(Shots(), 0.5); }, {{"MaxPcentChange", 60}}},
    {631, "Convolution", Shots, Pilots, {}},
    {632, "Cross Correlation", Shots, Pilots, {{"ZeroLagTime", 100}, {"OutputLength", 200}}},
    // The field is linear in the CMP location, so that one of every second CMP gives the same velocities.
    {2002, "Apply Normal Moveout", CmpGathers, Field, {{"UseSeismicVelocity", true}}, 0.01},
    {2018,
     "Residual Moveout Application",
     Gathers,
     [] { return Functions(Gathers(), 5, 0); },
     {},
     1e-6,
     {},
     FunctionsFrom("port.sgy")},
    {1812,
     "Trim Statics",
     Shots,
     [] { return Scaled(Shots(), 0.5); },
     {{"UseAuxPilot", true}, {"WinStart", 60}, {"WinLength", 120}, {"MaxStatic", 8}}},
    // A signature for each trace, trace k of record n.
    {2307,
     "Signature Deconvolution",
     Shots,
     [] { return Scaled(Shots(), 0.5); },
     {{"SignatureType", 2}, {"SignatureLength", 300}, {"FilterLength", 100}}},
    {2212,
     "VSP Deconvolution",
     Shots,
     [] { return Scaled(Shots(), 0.5); },
     {{"UseDowngoingAsInput", true}, {"WindowStart", 0}, {"WindowLength", 300}, {"OperatorLength", 80}}},
    {520,
     "Vibroseis Correlation",
     Shots,
     [] { return Scaled(Shots(), 0.5); },
     {{"PilotType", 1}, {"UseAuxiliaryPilot", true}, {"PilotLength", 100}}},
    {1330,
     "Fairfiled Nodal Input",
     Shots,
     [] { return Scaled(Shots(), 0.5); },
     {{"PilotType", 1}, {"UseAuxiliaryPilot", true}, {"PilotLength", 100}}},
    {647, "Tau-P Inverse Transform", TauPGathers, TauPGathers, {}, 1e-6, TauPRoundTrip},
    // Its pilot is the first trace of the first record; the semblances go into headers.
    {1217, "Spectral Comparison", Shots, Pilots, {{"HasAuxiliarySeismic", true}}, 1e-6, SemblancesOfRecords},
    // A field of 2000 m/s in time at each CMP of the geometry.
    {2015, "Create Velocity Field", StackLine, StackLine, FieldOverLinkedGeometry, 1e-6, FromGeometry},
    // The spectra of the shots' terms, as their decomposition writes them.
    {2311, "Surface Consistent Deconvolution", Shots, ShotSpectra, {{"FilterLength", 80}}},
    // A mask of a gate from 96 to 296 ms, whole samples at 4 ms and at 8, for each trace of the geometry,
    // with its headers.
    {1104,
     "Build mask model",
     StackLine,
     StackLine,
     {{"UseAuxiliarySeismicFile", true},
      {"DefineGeometryManually", false},
      {"UseConstantTimeGate", true},
      {"UpperBoundary", 96},
      {"LowerBoundary", 296}},
     1e-6,
     FromGeometry},
    // The outlines of a surgical mute card zeroed in each trace of the geometry: the traces at offsets 100
    // and 200 from 100 to 200 ms.
    {1104,
     "Build mask model",
     StackLine,
     StackLine,
     {{"UseAuxiliarySeismicFile", true}, {"DefineGeometryManually", false}, {"UseSurgicalMute", true}},
     1e-6,
     MutedFromGeometry,
     {},
     {},
     0,
     "SurgicalMute"},
    // The noise of trace k of every record is trace k of the noise dataset's first record; the measures go
    // into headers.
    {1218,
     "S/N Attribute",
     Shots,
     [] { return Scaled(Shots(), 0.5); },
     {{"SpecifyWindows", false},
      {"UseAuxiliaryNoise", true},
      {"HasAuxiliarySeismic", true},
      {"AuxiliaryWindowStart", 60},
      {"AuxiliaryWindowEnd", 160},
      {"AuxiliaryMinChannel", 1},
      {"AuxiliaryMaxChannel", 6},
      {"ReportFileName", "noise.txt"}},
     1e-6,
     MeasuresOfRecords},
    {907, "Kirchhoff Pre-Stack Time Migration", Shot, ShotField, {{"MigrateZeros", true}}, 0.01},
    {421, "Time Slices To Traces", Volume, Volume, {{"RestoreHeaders", true}}, 1e-6, RestoredSlices},
    {422,
     "Frequency Slices To Time Traces",
     Volume,
     Volume,
     {{"RestoreHeaders", true}},
     1e-6,
     RestoredSlices},
    {917, "3D Kirchhoff Pre-Stack Depth Migration", [] { return cube::CubeShot(); }, CubeSourceTable,
     DepthGrid, 0.01, MigratedWithCubeSources},
    {917,
     "3D Kirchhoff Pre-Stack Depth Migration",
     [] { return cube::CubeShot(); },
     CubeReceiverTable,
     DepthGrid,
     0.01,
     MigratedWithCubeReceivers,
     {},
     {},
     1},
    {915,
     "3D Finite Differences Ray Tracing",
     [] { return cube::CubeShot(20); },
     StationsCube,
     {},
     0.01,
     TracedAndMigratedIn3D,
     {},
     {"Source travel time table", "Receiver travel time table"}},
    {638, "Wave Equation Demultiple", [] { return ShotGathers(); }, MarineField, {}, 0.01, DemultipliedIn},
    // The receiver tables that 2D Paraxial ray tracing makes of the shots in their field.
    {638,
     "Wave Equation Demultiple",
     MarineShots,
     MarineTables,
     {{"UseAuxiliaryTravelTimes", true}},
     0.01,
     DemultipliedWithTables,
     {},
     {},
     1},
    {914, "2D Kirchhoff Pre-Stack Depth Migration", DepthShot, ShotSourceTable, DepthGrid, 0.01,
     MigratedWithSources},
    {914,
     "2D Kirchhoff Pre-Stack Depth Migration",
     DepthShot,
     ShotReceiverTable,
     DepthGrid,
     0.01,
     MigratedWithReceivers,
     {},
     {},
     1},
    {910,
     "2D Paraxial ray tracing",
     DepthShot,
     ShotDepthField,
     {{"NumberOfTimeSamples", 1000}, {"TimeSampleInterval", 0.002}, {"NbrOfRays", 121}},
     0.01,
     TracedAndMigrated,
     {},
     {"Source travel time table", "Receiver travel time table"}},
    // The prestack data give the positions alone; the tables of a position agree within 0.001 ms.
    {910,
     "2D Paraxial ray tracing",
     DepthShot,
     PrestackLine,
     {{"NumberOfTimeSamples", 1000}, {"TimeSampleInterval", 0.002}, {"NbrOfRays", 121}},
     1e-3,
     TracedLineTables,
     {},
     {},
     1},
    // With RecordSurface the positions lie at the depth of their stations' elevation.
    {915,
     "3D Finite Differences Ray Tracing",
     [] { return cube::CubeShot(20); },
     PrestackCubeLine,
     {{"SrcElevationHeaderValue", SourceElevation}},
     1e-3,
     TracedCubeTables,
     {},
     {},
     1},
    {911, "2D Prestack Kirchhoff datuming", DatumingShot, DatumingTables, DatumingSettings, 0.01},
};

/// The code under which the exceptions of a step's second dataset port stand.
constexpr int SecondPort(int code) { return 10000 + code; }

/// Ways that a step's dataset port takes without a refusal, for a reason that the step's help page gives:
/// `Page` stands in the step's details or in what its page says of the port's matching.
struct Exception
{
    int Code; ///< The step's, or SecondPort of it.
    std::vector<Unlike> Ways;
    const char* Page;
    /// The setting of the crossed test, by its label, at which alone the port takes them so; none for every
    /// setting.
    const char* Setting = nullptr;
    /// Of tables matched by places: the ways make other tables, whose output is their own, not the
    /// matching tables' one.
    bool OwnOutput = false;
};

const std::vector<Exception> Exceptions{
    {1218, {Unlike::ShorterRecords}, "its noise window is the whole of that trace, however long"},
    {2311,
     {Unlike::OtherSampleInterval},
     "Spectra of fewer frequencies, as far apart as the input's sample interval makes them, are those of a "
     "decomposition over a shorter transform, and are taken as they are"},
    {2311, {Unlike::OneTrace}, "so that spectra of the mean alone design every trace from the mean"},
    {2311, {Unlike::TraceDoubled}, "of two spectra that a record holds for one term, the first serves"},
    {2002,
     {Unlike::LastTraceMissing, Unlike::OneTrace},
     "a CMP past the last of its line that one's, so that a field of one CMP a line is a function for the "
     "whole line"},
    {907,
     {Unlike::LastTraceMissing, Unlike::OneTrace},
     "a CMP past the last of its line that one's, so that a field of one CMP a line is a function for the "
     "whole line"},
    {505,
     {Unlike::TraceKeysShifted, Unlike::CmpsShifted, Unlike::TraceDoubled},
     "a trace that lies at another place in its record (another value of a sort key below the record's, or "
     "another CMP) is reported as a discrepancy"},
    {1812,
     {Unlike::TraceKeysShifted, Unlike::CmpsShifted, Unlike::EverySecondTrace, Unlike::TraceDoubled},
     "Its traces are summed into the one pilot whatever their number and places"},
    {2307,
     {Unlike::ShorterRecords},
     "A signature trace that ends before SignatureStartTime plus SignatureLength counts as zeros past its "
     "end"},
    {520, {Unlike::ShorterRecords}, "the pilot is correlated whole, as long as the dataset's traces are"},
    {631,
     {Unlike::StartsLater, Unlike::ShorterRecords},
     "The filter trace is taken whole, wherever it starts and however long it is"},
    {632, {Unlike::ShorterRecords}, "The pilot is taken whole, however long its traces are"},
    {1330, {Unlike::ShorterRecords}, "the pilot is correlated whole, as long as the dataset's traces are"},
    {647,
     {Unlike::TraceKeysShifted, Unlike::EverySecondTrace, Unlike::ShorterRecords, Unlike::StartsLater,
      Unlike::TraceDoubled},
     "chooses the offsets and the number of the traces output, their start and their length"},
    {421,
     {Unlike::EverySecondTrace, Unlike::FirstTraceMissing, Unlike::LastTraceMissing},
     "whose traces give the CMP locations that are output; the locations that a line lacks are named"},
    {421,
     {Unlike::StartsLater, Unlike::ShorterRecords},
     "which are the slices' own, whatever the original traces' delay and length"},
    {422,
     {Unlike::StartsLater},
     "Its traces start where the window that Frequency Slices transformed starts, which the slices record"},
    {422,
     {Unlike::ShorterRecords},
     "with the original traces linked and MaxTime 0, they hold as many samples as the original traces"},
    {2015,
     {Unlike::ShorterRecords},
     "in depth, follows from the elevations of its traces",
     "OutputVelocityinDepth on"},
    {1104,
     {Unlike::StartsLater},
     "With a linked geometry dataset the model takes that dataset's description"},
    {422,
     {Unlike::EverySecondTrace, Unlike::FirstTraceMissing, Unlike::LastTraceMissing},
     "With RestoreHeaders the original traces choose the places that are output"},
    {914,
     {Unlike::FirstTraceMissing, Unlike::LastTraceMissing, Unlike::OneTrace},
     "An image point farther than a CMP interval from every CMP of the tables gets no image"},
    {SecondPort(914),
     {Unlike::EverySecondRecord, Unlike::FirstRecordMissing, Unlike::LastRecordMissing},
     "a trace whose other end the tables lack adds nothing to the image"},
    {911,
     {Unlike::LastRecordMissing},
     "A trace whose source or receiver lies before the tables' first position or past their last adds "
     "nothing to the datumed gather"},
    {911, {Unlike::LastTraceMissing}, "as far as the tables' nodes go; nodes beyond take no part"},
    {911, {Unlike::StartsLater}, "the first node at the depth of the first sample", nullptr, true},
    {SecondPort(638),
     {Unlike::StartsLater},
     "their depths from the depth of their first sample, as their description gives it",
     nullptr,
     true},
    {911,
     {Unlike::LastTraceMissing, Unlike::TraceAdded},
     "With MigLateralAperature 0 the aperture is half the tables' width, which the console gives with their "
     "port: tables of more or fewer nodes give another",
     "MigLateralAperature at 0"},
    {910,
     {Unlike::StartsLater},
     "The field's first sample is the surface, from which the tables' depths count down, whatever depth or "
     "elevation its description gives that sample"},
    {638,
     {Unlike::StartsLater},
     "The field's first sample is the surface, whatever depth or elevation its description gives that "
     "sample"},
    {910,
     {Unlike::LastTraceMissing},
     "positions past its last get no table, and the console names the field, the prestack data, the ports "
     "they are linked to, and how far the field and the positions reach"},
    {SecondPort(910),
     {Unlike::StationsShifted},
     "positions past its last get no table, and the console names the field, the prestack data, the ports "
     "they are linked to, and how far the field and the positions reach"},
    // The field's traces CmpInterval apart reach farther than their coordinates: the mirrored positions,
    // which lie from its last trace's place on, run past it.
    {SecondPort(910),
     {Unlike::CoordinatesMirrored},
     "positions past its last get no table, and the console names the field, the prestack data, the ports "
     "they are linked to, and how far the field and the positions reach",
     "SetCmpInterval on"},
    {915,
     {Unlike::LastRecordMissing, Unlike::LastTraceMissing},
     "the model must reach under every source and receiver of the data"},
};

/// The exception of the port under `code` for `way`, at the row's own settings where `setting` is empty,
/// else at the crossed test's setting of that label; null for none.
const Exception* ExceptionOf(int code, Unlike way, const std::string& setting)
{
    const auto found = std::ranges::find_if(Exceptions, [&](const Exception& exception) {
        return exception.Code == code && std::ranges::count(exception.Ways, way) > 0 &&
               (!exception.Setting || setting == exception.Setting);
    });
    return found != Exceptions.end() ? &*found : nullptr;
}

bool IsException(int code, Unlike way, const std::string& setting)
{
    return ExceptionOf(code, way, setting) != nullptr;
}

// Steps whose dataset ports are not yet declared, nor fed here; what each refuses its family's tests hold.
const std::map<int, const char*> NotYetDeclared{};

JobOutput RunWith(const Row& row, const TestData& dataset)
{
    return row.Run ? row.Run(row, dataset) : LinkedRun(row, dataset);
}

bool SameDataset(const TestData& first, const TestData& second)
{
    if (first.Records.size() != second.Records.size() || !(first.Description == second.Description))
        return false;
    for (std::size_t record = 0; record < first.Records.size(); ++record) {
        if (first.Records[record].TraceCount() != second.Records[record].TraceCount())
            return false;
        for (int trace = 0; trace < first.Records[record].TraceCount(); ++trace)
            if (!(first.Trace(record, trace).Header == second.Trace(record, trace).Header) ||
                first.Samples(record, trace) != second.Samples(record, trace))
                return false;
    }
    return true;
}

/// Empty where the two outputs agree within `tolerance` of the matching one's peak.
std::string Difference(const JobOutput& matching, const JobOutput& output, double tolerance)
{
    if (output.Records.size() != matching.Records.size())
        return std::to_string(output.Records.size()) + " records, not " +
               std::to_string(matching.Records.size());
    const double allowed = tolerance * PeakOf(matching);
    for (std::size_t record = 0; record < matching.Records.size(); ++record) {
        if (output.Records[record].TraceCount() != matching.Records[record].TraceCount())
            return "record " + std::to_string(record + 1) + " has other traces";
        for (int trace = 0; trace < matching.Records[record].TraceCount(); ++trace)
            if (!(LargestDifference(output.Samples(record, trace), matching.Samples(record, trace)) <=
                  allowed))
                return "trace " + std::to_string(trace + 1) + " of record " + std::to_string(record + 1) +
                       " differs by more than " + std::to_string(allowed);
    }
    return {};
}

/// Empty where each trace of the output lies at the CMP of the geometry's trace of its place, numbered and
/// placed as that one.
std::string GeometryDifference(const TestData& geometry, const JobOutput& output)
{
    const TestData& expected = geometry;
    if (output.Records.size() != expected.Records.size())
        return std::to_string(output.Records.size()) + " records, not " +
               std::to_string(expected.Records.size());
    for (std::size_t record = 0; record < expected.Records.size(); ++record)
        for (int trace = 0; trace < expected.Records[record].TraceCount(); ++trace) {
            if (trace >= output.Records[record].TraceCount())
                return "record " + std::to_string(record + 1) + " has fewer traces";
            const QString mismatch =
                KeyMismatch(output.Trace(record, trace), expected.Trace(record, trace),
                            std::vector<TraceHeaderKey>{CmpLine, CmpLocation, CmpEasting});
            if (!mismatch.isEmpty())
                return "trace " + std::to_string(trace + 1) + " of record " + std::to_string(record + 1) +
                       ": " + mismatch.toStdString();
        }
    return {};
}

/// The settings at which a step's output is meant to reach past the geometry that it follows, each a flag
/// of the step that is on: its traces at the geometry's CMPs are judged, the others are the setting's own.
const std::vector<std::pair<int, QString>> PastTheGeometry{{2015, "ExtendVelocityField"}};

bool ReachesPastTheGeometry(const Row& row)
{
    return std::ranges::any_of(PastTheGeometry, [&](const auto& flag) {
        return flag.first == row.Code && std::ranges::any_of(row.Parameters, [&](const Setting& setting) {
                   return setting.Name == flag.second && setting.Value.toBool();
               });
    });
}

/// The traces of `output` that lie at a CMP line and location of the geometry's traces, in their order.
TestData AtCmpsOf(const TestData& geometry, const TestData& output)
{
    std::set<std::pair<double, double>> cmps;
    for (const SeismicRecord& record : geometry.Records)
        for (const SeismicTrace& trace : record)
            cmps.insert({trace.HeaderValueDouble(CmpLine), trace.HeaderValueDouble(CmpLocation)});
    TestData kept = output;
    for (SeismicRecord& record : kept.Records)
        record.RemoveTracesIf([&](const SeismicTrace& trace) {
            return !cmps.contains({trace.HeaderValueDouble(CmpLine), trace.HeaderValueDouble(CmpLocation)});
        });
    kept.UpdateDescription();
    return kept;
}

/// What a table is of: whether of a receiver, and its position's easting and northing.
struct TablePosition
{
    bool Receiver = false;
    double Easting = 0;
    double Northing = 0;
};

TablePosition PositionOf(const SeismicRecord& table)
{
    return {table[0].Header.*TableOfReceivers != 0, table[0].Header.SourceEasting,
            table[0].Header.SourceNorthing};
}

/// Empty where the output holds a table for each distinct source and each distinct receiver position of
/// `prestack`, the matching run's table of that kind and place within `tolerance` ms, and no table of
/// another: a source and a receiver at one place have tables of their own, which stations at other
/// depths make differ.
std::string PositionTablesDifference(const JobOutput& matched, const TestData& prestack,
                                     const JobOutput& output, double tolerance)
{
    std::vector<TablePosition> positions;
    const auto same = [](const TablePosition& first, const TablePosition& second) {
        return first.Receiver == second.Receiver &&
               std::hypot(first.Easting - second.Easting, first.Northing - second.Northing) < 0.5;
    };
    for (const SeismicRecord& record : prestack.Records)
        for (const SeismicTrace& trace : record)
            for (const TablePosition& position :
                 {TablePosition{false, trace.Header.SourceEasting, trace.Header.SourceNorthing},
                  TablePosition{true, trace.Header.ReceiverEasting, trace.Header.ReceiverNorthing}})
                if (std::ranges::none_of(positions, [&](const auto& known) { return same(known, position); }))
                    positions.push_back(position);
    const auto named = [](const TablePosition& position) {
        return std::string(position.Receiver ? "receiver" : "source") + " position at (" +
               std::to_string(position.Easting) + ", " + std::to_string(position.Northing) + ")";
    };
    for (const TablePosition& position : positions)
        if (std::ranges::none_of(output.Records, [&](const SeismicRecord& table) {
                return same(PositionOf(table), position);
            }))
            return "no table of the " + named(position);
    for (const SeismicRecord& table : output.Records) {
        const TablePosition position = PositionOf(table);
        if (std::ranges::none_of(positions, [&](const auto& known) { return same(known, position); }))
            return "a table of the " + named(position) + ", which the data do not hold";
        const auto partner = std::ranges::find_if(
            matched.Records, [&](const SeismicRecord& other) { return same(PositionOf(other), position); });
        if (partner == matched.Records.end())
            return "a table of the " + named(position) + ", which the matching data do not hold";
        if (partner->TraceCount() != table.TraceCount())
            return "the table of the " + named(position) + " has other nodes";
        for (int trace = 0; trace < table.TraceCount(); ++trace) {
            std::vector<double> first((*partner)[trace].Samples().begin(), (*partner)[trace].Samples().end());
            std::vector<double> second(table[trace].Samples().begin(), table[trace].Samples().end());
            if (!(LargestDifference(first, second) <= tolerance))
                return "node " + std::to_string(trace + 1) + " of the table of the " + named(position) +
                       " differs by more than " + std::to_string(tolerance) + " ms";
        }
    }
    return {};
}

/// How the step's dataset port at `place` matches at `settings`, which a mode may choose.
Matching MatchingOf(int code, QString& label, int place = 0, const Settings& settings = {})
{
    const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
    const ParameterTable table = TableAt(*step, settings);
    for (const AuxiliaryPort* port : table.Ports())
        if (port->Accepts == AuxiliaryPort::Kind::Dataset && place-- == 0) {
            label = port->Label;
            return table.MatchingOf(*port);
        }
    return Matching::Undeclared;
}

/// Whether the dataset made unlike the matching one in `way` is the matching one, as records of one trace are
/// with every second trace, or one record with every second record.
bool MakesTheMatchingDataset(const Row& row, Unlike way, Matching matching)
{
    const TestData unlike = MadeUnlike(row.Matching(), way, matching);
    TestData described = row.Matching();
    described.UpdateDescription();
    return SameDataset(unlike, row.Matching()) || SameDataset(unlike, described);
}

/// The ways in which the port's dataset can be made unlike the matching one, each of which makes another
/// dataset.
std::vector<Unlike> OtherDatasetsOf(const Row& row, Matching matching)
{
    std::vector<Unlike> ways;
    // Off a line, or all at its end, is a fault of the positions of a 2-D line; those of a survey lie
    // anywhere.
    const bool survey = row.Matching().Description.Dimension == 3;
    for (const Unlike way : WaysUnlike(matching))
        if (!MakesTheMatchingDataset(row, way, matching) &&
            !(survey && (way == Unlike::StationOffLine || way == Unlike::StationsAtOneEnd)))
            ways.push_back(way);
    return ways;
}

/// Steps some of whose refusals of a port's dataset are still worded on their own, not yet through the kit's
/// check: they must name the port or what it pairs by, and each is printed.
const std::set<int> NotYetThroughTheKit{};

/// Whether the console holds a refusal that the kit's one check gave for the dataset on the port labelled
/// `label`, or on a port of a step after it: "trace 3 of record 2 of port.sgy, linked to its "Label" port:
/// start time 4 ms, the data's 0 ms".
bool RefusedThroughTheKit(const QString& console, const QString& label,
                          const std::vector<QString>& downstream)
{
    std::vector<QString> labels = downstream;
    labels.push_back(label);
    return std::ranges::any_of(labels, [&](const QString& port) {
        const QRegularExpression told(R"((trace \d+ of )?record \d+ of [^\n]*, linked to its ")" +
                                      QRegularExpression::escape(port) + R"(" port: [^\n]+, [^\n]+)");
        return told.match(console).hasMatch();
    });
}

int DeadTraces(const TestData& data)
{
    int dead = 0;
    for (const SeismicRecord& record : data.Records)
        dead += static_cast<int>(
            std::ranges::count_if(record, [](const SeismicTrace& trace) { return trace.IsDead(); }));
    return dead;
}

/// Expects the run of the row's step with the port's dataset made unlike the matching one in `way` to give
/// `matched`, the output of the matching one, or to be refused naming the port or what it pairs by, as the
/// declaration of the port's matching says; `label` is the port's, `setting` the crossed test's label of
/// the row's settings, empty for its own.
void ExpectMatchedOrRefused(const Row& row, Matching matching, const QString& label, const JobOutput& matched,
                            Way way, const std::string& setting = {})
{
    const std::string name = NameOf(way);
    const TestData unlike = MadeUnlike(row.Matching(), way, matching);
    const JobOutput output = RunWith(row, unlike);
    const QString console = QString::fromStdString(output.Console);
    const auto namesPort = [&] {
        return console.contains('"' + label + '"') ||
               std::ranges::any_of(row.Downstream,
                                   [&](const QString& port) { return console.contains('"' + port + '"'); });
    };
    if (output.Failed()) {
        // Every refusal of a port's dataset passes through the kit's one check, which names the port, the
        // record and trace, and both values.
        const bool throughTheKit = RefusedThroughTheKit(console, label, row.Downstream);
        if (NotYetThroughTheKit.contains(row.Code)) {
            // Refusals of their own words, which name the port or what it pairs by.
            EXPECT_TRUE(namesPort() ||
                        (!MatchedByPlaces(matching) && matching != Matching::PositionsToTrace &&
                         (console.contains("Auxiliary ") || console.contains("velocity field") ||
                          console.contains("velocity file"))))
                << name << ": the refusal names neither the port nor what it pairs by\n"
                << output.Console;
            if (!throughTheKit)
                std::cout << row.Code << " " << name << ": refused in words of its own\n";
        } else {
            EXPECT_TRUE(throughTheKit)
                << name << ": the refusal does not name the port, the record and trace, and both values\n"
                << output.Console;
        }
        EXPECT_FALSE(ExceptionKind(way) == way.Kind &&
                     IsException(row.Code + 10000 * row.Port, way.Kind, setting))
            << name << " is refused: drop its exception";
        return;
    }
    ASSERT_TRUE(output.Completed()) << name << '\n' << output.Console;
    const bool positions = matching == Matching::PositionsToTrace;
    const Exception* exception = ExceptionOf(row.Code + 10000 * row.Port, ExceptionKind(way), setting);
    // One trace missing is what every second trace missing does in part.
    if (!exception && way.Kind == Unlike::TraceMissing)
        exception = ExceptionOf(row.Code + 10000 * row.Port, Unlike::EverySecondTrace, setting);
    if (exception) {
        EXPECT_TRUE(!(MatchedByPlaces(matching) || positions) || exception->OwnOutput ||
                    (positions ? PositionTablesDifference(matched, unlike, output, row.Tolerance).empty()
                               : Difference(matched, output, row.Tolerance).empty()) ||
                    namesPort())
            << name << ": no warning names the port\n"
            << output.Console;
        return;
    }
    // A field's dead trace at an end of its line has one live neighbour, whose values its CMP and those
    // beyond it take, with a warning that names the port.
    const bool deadAtAnEnd = (way.Kind == Unlike::TraceDead || way.Kind == Unlike::TraceNaN) &&
                             way.At != Place::Middle && matching == Matching::CmpOfTrace;
    if (deadAtAnEnd && console.contains("is dead and holds no velocities")) {
        EXPECT_TRUE(console.contains("linked to its \"" + label + "\" port, at CmpLoc"))
            << name << ": the warning does not name the port\n"
            << output.Console;
        const JobOutput neighboured = RunWith(row, NeighbouredAt(row.Matching(), matching, way.At));
        ASSERT_TRUE(neighboured.Completed()) << name << '\n' << neighboured.Console;
        EXPECT_EQ(Difference(neighboured, output, row.Tolerance), "") << name << '\n' << output.Console;
        return;
    }
    if (positions) {
        // Every position that the dataset holds has the table of its place, and no other.
        EXPECT_EQ(PositionTablesDifference(matched, unlike, output, row.Tolerance), "") << name << '\n'
                                                                                        << output.Console;
        return;
    }
    EXPECT_FALSE(LeavesDataUnpaired(matching, way)) << name << " is not refused\n" << output.Console;
    if (matching != Matching::GeometryOfOutput) {
        EXPECT_EQ(Difference(matched, output, row.Tolerance), "") << name << '\n' << output.Console;
        return;
    }
    // The output of a geometry made unlike is the matching one's output, made unlike as it was, but for a
    // dead trace, whose place is output as a live one's; of a setting that extends it past the geometry, the
    // traces at the geometry's CMPs.
    const bool extended = ReachesPastTheGeometry(row);
    JobOutput expected = matched;
    const TestData judgedMatch = extended ? AtCmpsOf(row.Matching(), matched) : TestData(matched);
    // The index reads a record's traces in the order of their keys, whatever the file's; the step makes the
    // sample that a longer geometry adds as it makes the others.
    const bool sameOrder = way.Kind == Unlike::KeysReversed;
    const bool longer = way.Kind == Unlike::OneSampleLonger;
    static_cast<TestData&>(expected) =
        way.Kind == Unlike::TraceDead || way.Kind == Unlike::TraceNaN || sameOrder || longer
            ? judgedMatch
            : MadeUnlike(judgedMatch, way, matching);
    const TestData geometry = sameOrder ? row.Matching() : unlike;
    JobOutput judged = output;
    if (extended)
        static_cast<TestData&>(judged) = AtCmpsOf(geometry, output);
    EXPECT_EQ(GeometryDifference(geometry, judged), "") << name << '\n' << output.Console;
    if (longer)
        static_cast<TestData&>(judged) = MadeUnlike(judged, Unlike::OneSampleShorter, matching);
    EXPECT_EQ(Difference(expected, judged, row.Tolerance), "") << name << '\n' << output.Console;
    // A dead trace of the geometry gives its place as a live one does.
    EXPECT_EQ(DeadTraces(output), DeadTraces(matched)) << name << '\n' << output.Console;
}

/// A row of a step's dataset port, with the matching that the port declares and the port's label.
class PortRow : public testing::TestWithParam<Row>
{
protected:
    void SetUp() override
    {
        matching = MatchingOf(row.Code, label, row.Port, row.Parameters);
        ASSERT_NE(matching, Matching::Undeclared);
    }

    const Row& row = GetParam();
    QString label;
    Matching matching = Matching::Undeclared;
};

/// The test's name of a row: the step's code, the port's place after the first, and the row's variant.
std::string RowName(const testing::TestParamInfo<Row>& info)
{
    return std::to_string(info.param.Code) +
           (info.param.Port > 0 ? "_" + std::to_string(info.param.Port) : "") +
           (*info.param.Variant ? std::string("_") + info.param.Variant : "");
}

class PortDatasets : public PortRow
{};

/// Seeds of the draw of the changed traces' places that once failed, which every run draws again beside its
/// own.
const std::vector<std::uint32_t> SeedsThatFailed{7, 375349788, 1187228751, 41757221};

/// A changed trace that a step's port is known to take wrongly, which the seeds above met: its failures are
/// printed and fail nothing while it stands here; once it is found right, the test fails until it is taken
/// out.
struct KnownWrong
{
    int Code; ///< The step's, or SecondPort of it; 0 for every port that takes a field's trace at each CMP.
    Unlike Kind;
    Place At;
    const char* What;
};

const std::vector<KnownWrong> NotYetRight{};

/// The seed of this run's draw: STEPBOARD_PORT_SEED where it is set, else a new one, printed once.
std::uint32_t DrawnSeed()
{
    static const std::uint32_t seed = [] {
        const QByteArray given = qgetenv("STEPBOARD_PORT_SEED");
        const std::uint32_t drawn = given.isEmpty() ? std::random_device()() : given.toUInt();
        std::cout << "The ports' changed traces are drawn from seed " << drawn
                  << " (STEPBOARD_PORT_SEED=" << drawn << " draws them again)\n";
        return drawn;
    }();
    return seed;
}

/// The place at which `seed` changes a trace of the row's port in `way`: one of the three for each seed, so
/// that every place of every port is met over the runs.
Place PlaceDrawn(std::uint32_t seed, const Row& row, Unlike way)
{
    std::seed_seq sequence{seed, static_cast<std::uint32_t>(row.Code), static_cast<std::uint32_t>(row.Port),
                           static_cast<std::uint32_t>(way)};
    std::uint32_t drawn = 0;
    sequence.generate(&drawn, &drawn + 1);
    return static_cast<Place>(drawn % 3);
}

/// The ways of the row's port, each that changes one trace at the places that this run's seed and the seeds
/// that once failed draw.
std::vector<Way> WaysDrawn(const Row& row, Matching matching)
{
    std::vector<std::uint32_t> seeds{DrawnSeed()};
    seeds.insert(seeds.end(), SeedsThatFailed.begin(), SeedsThatFailed.end());
    std::vector<Way> ways;
    for (const Unlike way : OtherDatasetsOf(row, matching)) {
        if (!ChangesOneTrace(way)) {
            ways.emplace_back(way);
            continue;
        }
        std::set<Place> places;
        for (const std::uint32_t seed : seeds)
            places.insert(PlaceDrawn(seed, row, way));
        for (const Place place : places)
            ways.emplace_back(way, place);
    }
    return ways;
}

/// ExpectMatchedOrRefused, but for a way that NotYetRight names: its failures are printed and fail nothing,
/// and none fails.
void ExpectMatchedOrKnownWrong(const Row& row, Matching matching, const QString& label,
                               const JobOutput& matched, Way way, const std::string& setting = {})
{
    const auto known = std::ranges::find_if(NotYetRight, [&](const KnownWrong& wrong) {
        const bool port = wrong.Code == row.Code + 10000 * row.Port ||
                          (wrong.Code == 0 && matching == Matching::CmpOfTrace);
        return port && wrong.Kind == way.Kind && wrong.At == way.At;
    });
    if (known == NotYetRight.end()) {
        ExpectMatchedOrRefused(row, matching, label, matched, way, setting);
        return;
    }
    testing::TestPartResultArray found;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &found);
        ExpectMatchedOrRefused(row, matching, label, matched, way, setting);
    }
    // An entry of every field's port holds where the field changes along the line only.
    EXPECT_TRUE(found.size() > 0 || known->Code == 0)
        << NameOf(way) << " is found right now: take it out of NotYetRight";
    for (int result = 0; result < found.size(); ++result) {
        const std::string message = found.GetTestPartResult(result).message();
        std::cout << "Found wrong as known (" << known->What
                  << "): " << message.substr(0, message.find("SbExec started")) << "\n";
    }
}

} // namespace

// And each at every worker count with the same refusal and warnings.
TEST_P(PortDatasets, AreMatchedToTheDataOrRefusedNamingWhatDiffers)
{
    const AtEveryWorkerCount everyCount;
    SCOPED_TRACE("seed " + std::to_string(DrawnSeed()));
    const JobOutput matched = RunWith(row, row.Matching());
    ASSERT_TRUE(matched.Completed()) << matched.Console;
    ASSERT_GT(PeakOf(matched), 0) << matched.Console;
    for (const Way& way : WaysDrawn(row, matching))
        ExpectMatchedOrKnownWrong(row, matching, label, matched, way);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PortDatasets, testing::ValuesIn(Rows), RowName);

namespace {

/// A setting of a step at which the crossed test finds a way unlike taken otherwise than the matching
/// dataset's run says, and what is off. Its failures are printed and fail nothing while it stands here; once
/// it is found off nowhere, the test fails until it is taken out.
struct NotMatched
{
    int Code;
    const char* Setting;
    const char* What;
};

const std::vector<NotMatched> NotYetMatched{};

/// A setting of the row's step besides its row's own: the row's name, and its value on the fixture's data.
struct PortSetting
{
    std::string Label;
    QString Name;
    QVariant Value;
    bool FromTheData = false; ///< A window or span that the fixture's traces give.
};

Settings With(Settings settings, const PortSetting& setting)
{
    settings.push_back({setting.Name, setting.Value});
    return settings;
}

/// The settings of the row's step besides its row's own that leave the port in use, each with the row's
/// other values: those that need no record's shape, and the windows and spans drawn from the first trace of
/// the fixture's data. The row sets the port's own flag.
std::vector<PortSetting> PortSettingsOf(const Row& row)
{
    const TestData data = row.Data();
    const SeismicRecord& first = data.Records.at(0);
    std::vector<PortSetting> others;
    for (const StepSetting& other : OtherSettingsOf(row.Code, row.Parameters))
        for (const auto& [label, value] : DrawnValuesOf(other))
            others.push_back(
                {label, value.Name,
                 ValueFor(value, first[0].Header.StartTime, first.SampleInterval(), first[0].SampleCount()),
                 value.Kind != Drawn::Fixed});
    std::vector<PortSetting> settings;
    for (const PortSetting& setting : others) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(row.Code);
        const ParameterTable table = TableAt(*step, With(row.Parameters, setting));
        if (step->IsBypassed())
            continue; // the job passes the step over, and its port with it
        int place = row.Port;
        for (const AuxiliaryPort* port : table.Ports())
            if (port->Accepts == AuxiliaryPort::Kind::Dataset && place-- == 0 &&
                table.WhyUnused(*port).isEmpty() &&
                std::ranges::none_of(table.Entries(), [&](const ParameterTable::Entry& entry) {
                    return entry.Member() == &port->InUse && entry.Name() == setting.Name;
                }))
                settings.push_back(setting);
    }
    return settings;
}

/// The ways unlike that each of `settings` runs with: as many that every way meets two of the settings that
/// need no record's shape where there are two, and one of those drawn from the fixture's data, each setting
/// at least one; in turn from one that the step's code chooses, so that a failure runs again as it was.
std::vector<std::vector<Unlike>> WaysAtSettings(int code, const std::vector<Unlike>& ways,
                                                const std::vector<PortSetting>& settings)
{
    std::vector<std::vector<Unlike>> chosen(settings.size());
    if (ways.empty())
        return chosen;
    const std::size_t turn =
        static_cast<std::size_t>(static_cast<std::uint32_t>(code) * 2654435761U) % ways.size();
    for (const bool fromTheData : {false, true}) {
        std::vector<std::size_t> places;
        for (std::size_t place = 0; place < settings.size(); ++place)
            if (settings[place].FromTheData == fromTheData)
                places.push_back(place);
        if (places.empty())
            continue;
        const std::size_t meets = fromTheData ? 1 : 2;
        const std::size_t each =
            std::min(ways.size(), (meets * ways.size() + places.size() - 1) / places.size());
        for (std::size_t setting = 0; setting < places.size(); ++setting)
            for (std::size_t way = 0; way < each; ++way)
                chosen[places[setting]].push_back(ways[(turn + setting * each + way) % ways.size()]);
    }
    return chosen;
}

/// A setting's matching, and the ways unlike that it meets in the crossed test.
struct SettingsWays
{
    Matching Matches;
    std::vector<Unlike> Ways;
};

/// What each of the row's `settings` meets: a setting that chooses another matching than the row's meets
/// every way of its own, which no other setting meets; the others share the row's ways, and a setting that
/// an exception names meets the exception's ways too.
std::vector<SettingsWays> WaysOfSettings(const Row& row, Matching matching,
                                         const std::vector<PortSetting>& settings)
{
    QString label;
    std::vector<Matching> matchings;
    std::vector<PortSetting> sharing;
    for (const PortSetting& setting : settings) {
        matchings.push_back(MatchingOf(row.Code, label, row.Port, With(row.Parameters, setting)));
        if (matchings.back() == matching)
            sharing.push_back(setting);
    }
    const std::vector<std::vector<Unlike>> shares =
        WaysAtSettings(row.Code, OtherDatasetsOf(row, matching), sharing);
    std::vector<SettingsWays> each;
    std::size_t share = 0;
    for (std::size_t index = 0; index < settings.size(); ++index) {
        Row run = row;
        run.Parameters = With(row.Parameters, settings[index]);
        each.push_back({matchings[index], matchings[index] == matching
                                              ? shares[share++]
                                              : OtherDatasetsOf(run, matchings[index])});
        std::vector<Unlike>& ways = each.back().Ways;
        for (const Exception& exception : Exceptions)
            if (exception.Code == row.Code + 10000 * row.Port && exception.Setting &&
                settings[index].Label == exception.Setting)
                for (const Unlike way : exception.Ways)
                    if (std::ranges::count(ways, way) == 0)
                        ways.push_back(way);
    }
    return each;
}

class PortDatasetsCrossed : public PortRow
{};

} // namespace

// Each setting of the step, with the matching dataset's run at that setting as its reference, takes the ways
// unlike that it meets as the port's matching says: the output of the matching dataset, or a refusal naming
// the port or what it pairs by. A setting that the job refuses before it runs, naming its row, or that wants
// what the fixture does not bring, is passed over.
TEST_P(PortDatasetsCrossed, EverySettingOfTheStepTakesTheWaysUnlikeAsItsRowDoes)
{
    const std::vector<PortSetting> settings = PortSettingsOf(row);
    const std::vector<SettingsWays> each = WaysOfSettings(row, matching, settings);
    for (std::size_t index = 0; index < settings.size(); ++index) {
        const PortSetting& setting = settings[index];
        SCOPED_TRACE(setting.Label);
        Row run = row;
        run.Parameters = With(row.Parameters, setting);
        const auto& [matches, ways] = each[index];
        const JobOutput matched = RunWith(run, run.Matching());
        // The matching dataset refused, naming its port, wants a fixture laid out otherwise.
        if (WantsMoreThanTheRecord(row.Code, matched) ||
            (matched.Failed() && QString::fromStdString(matched.Console).contains('"' + label + '"')))
            continue;
        const auto known = std::ranges::find_if(NotYetMatched, [&](const NotMatched& off) {
            return off.Code == row.Code + 10000 * row.Port && setting.Label == off.Setting;
        });
        testing::TestPartResultArray found;
        std::optional<testing::ScopedFakeTestPartResultReporter> reporter;
        if (known != NotYetMatched.end())
            reporter.emplace(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                             &found);
        [&] {
            ASSERT_TRUE(matched.Completed()) << "the matching dataset's run\n" << matched.Console;
            for (const Unlike way : ways)
                ExpectMatchedOrKnownWrong(run, matches, label, matched, way, setting.Label);
        }();
        if (known == NotYetMatched.end())
            continue;
        reporter.reset();
        EXPECT_GT(found.size(), 0) << "found off nowhere now: take it out of NotYetMatched";
        for (int result = 0; result < found.size(); ++result) {
            // The failure without the job's console.
            const std::string message = found.GetTestPartResult(result).message();
            std::cout << "Found off as known at " << setting.Label << " (" << known->What
                      << "): " << message.substr(0, message.find("SbExec started")) << "\n";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PortDatasetsCrossed, testing::ValuesIn(Rows), RowName);

// Steps whose dataset port is never read, each with the settings that switch the port on and run it over the
// statics line.
const std::map<int, Settings> PortsNotRead{
    {1811, {{"UseSeismicPilot", true}, {"WindowStart", 800}, {"WindowStop", 1200}}},
    {1814,
     {{"UseSeismicPilot", true},
      {"WindowStart", 800},
      {"WindowStop", 1200},
      {"MaximumIterations", 6},
      {"TerminationPercentage", 0.1}}},
};

struct UnreadPortRun
{
    JobOutput Output;
    std::map<QString, QByteArray> Cards;
};

// The step over `gathers` of the statics line, writing its statics cards, with `dataset` linked to its port
// where one is given.
UnreadPortRun RunOverStaticsLine(int code, const TestData& gathers, const TestData* dataset)
{
    TestJob job{SurveyType::TwoD, &StaticsLine::Describe};
    job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    job.Input(gathers).Then(code, PortsNotRead.at(code));
    LinkStationCards(job);
    if (dataset) {
        SaveDataset(job.Project, "port.sgy", *dataset);
        job.Flow.Link<SbSeismicFile>({{"FileName", "port.sgy"}});
    }
    UnreadPortRun run{job.Run(), job.Project.ReadEach({"Auxiliary/sources.txt", "Auxiliary/receivers.txt"})};
    run.Output.Console = job.Console.Text();
    return run;
}

// A job that links a dataset to a port that is never read is told, naming the port, that the dataset is not
// used, and its output and cards are those of the job without it, byte for byte, whatever the dataset.
TEST(PortDatasetsNotRead, AJobThatLinksOneIsToldThatItIsNotUsedAndGetsTheSameOutput)
{
    // Forty gathers from the middle of the line, each with the traces of several shots.
    TestData gathers = StaticsLine().CmpGathers();
    KeepRecords(gathers, [](std::size_t record) { return record >= 100 && record < 140; });
    std::vector<std::optional<Unlike>> datasets{std::nullopt};
    for (const auto& [way, name] : UnlikeNames)
        datasets.emplace_back(way);
    for (const auto& [code, parameters] : PortsNotRead) {
        QString label;
        EXPECT_EQ(MatchingOf(code, label), Matching::NotRead) << code;
        const UnreadPortRun unlinked = RunOverStaticsLine(code, gathers, nullptr);
        ASSERT_TRUE(unlinked.Output.Completed()) << code << '\n' << unlinked.Output.Console;
        ASSERT_THAT(unlinked.Cards, testing::Not(testing::Contains(testing::Pair(testing::_, QByteArray()))));
        for (const std::optional<Unlike> way : datasets) {
            const char* name = way ? UnlikeNames.at(*way) : "the data itself";
            const TestData dataset = way ? MadeUnlike(gathers, *way, Matching::NotRead) : gathers;
            if (way && SameDataset(dataset, gathers))
                continue;
            const UnreadPortRun linked = RunOverStaticsLine(code, gathers, &dataset);
            ASSERT_TRUE(linked.Output.Completed()) << code << ", " << name << '\n' << linked.Output.Console;
            EXPECT_TRUE(QString::fromStdString(linked.Output.Console)
                            .contains(QString("is linked to the %1 input, but the step never reads it.  The "
                                              "dataset is not used.")
                                          .arg(label)))
                << code << ", " << name << '\n'
                << linked.Output.Console;
            EXPECT_TRUE(SameDataset(linked.Output, unlinked.Output)) << code << ", " << name;
            EXPECT_EQ(linked.Cards, unlinked.Cards) << code << ", " << name;
        }
    }
}

// Every dataset port of every step declares how it is matched, and every declared one is fed here or by
// its family.
TEST(PortDatasetsCatalogue, EveryDatasetPortDeclaresItsMatchingAndIsFed)
{
    std::set<std::pair<int, int>> fed;
    for (const Row& row : Rows)
        fed.insert({row.Code, row.Port});
    for (const auto& [code, parameters] : PortsNotRead)
        fed.insert({code, 0});
    std::vector<std::string> undeclared, unfed;
    std::set<int> withPorts;
    for (const int code : BuiltInSteps().Codes()) {
        const std::unique_ptr<KajStep> step = BuiltInSteps().Make(code);
        const auto ports = step->Parameters().Ports();
        const auto count = std::ranges::count_if(
            ports, [](const AuxiliaryPort* port) { return port->Accepts == AuxiliaryPort::Kind::Dataset; });
        if (count > 0)
            withPorts.insert(code);
        for (int place = 0; place < count; ++place) {
            QString label;
            const Matching matching = MatchingOf(code, label, place);
            const std::string port = std::to_string(code) + " \"" + label.toStdString() + "\"";
            if (matching == Matching::Undeclared) {
                if (!NotYetDeclared.contains(code))
                    undeclared.push_back(port);
                continue;
            }
            if (NotYetDeclared.contains(code))
                ADD_FAILURE() << port << " declares its matching: feed it and drop it from NotYetDeclared";
            if (!fed.contains({code, place}))
                unfed.push_back(port);
        }
    }
    for (const auto& [code, reason] : NotYetDeclared)
        EXPECT_TRUE(withPorts.contains(code)) << code << " has no dataset port";
    EXPECT_THAT(unfed, testing::IsEmpty()) << "declared, but fed by no row";
    EXPECT_THAT(undeclared, testing::IsEmpty()) << "without a declaration";
}

// Each exception stands under a port that a row feeds, with ways that the port is fed, each way once, at
// its setting where it names one, and with its reason on the step's help page: in the step's details or in
// what the page says of the port. An exception of a setting names one of the row's that the crossed test
// runs each of its ways at.
TEST(PortDatasetsCatalogue, ExceptionsGiveTheirReasonsOnTheirStepsPages)
{
    std::set<std::tuple<int, Unlike, std::string>> excepted;
    for (const Exception& exception : Exceptions) {
        const int code = exception.Code % 10000;
        const int place = exception.Code / 10000;
        const auto row =
            std::ranges::find_if(Rows, [&](const Row& row) { return row.Code == code && row.Port == place; });
        EXPECT_NE(row, std::end(Rows)) << exception.Code << " is fed by no row";
        if (row == std::end(Rows))
            continue;
        QString label;
        AuxiliaryPort port;
        port.Matches = MatchingOf(code, label, place, row->Parameters);
        const std::vector<Unlike> ways = WaysUnlike(port.Matches);
        const std::string setting = exception.Setting ? exception.Setting : "";
        for (const Unlike way : exception.Ways) {
            EXPECT_GT(std::ranges::count(ways, way), 0)
                << exception.Code << ": its port is never fed " << UnlikeNames.at(way);
            EXPECT_TRUE(excepted.insert({exception.Code, way, setting}).second)
                << exception.Code << ": " << UnlikeNames.at(way) << " stands in two exceptions";
        }
        if (exception.Setting && row != std::end(Rows)) {
            const std::vector<PortSetting> settings = PortSettingsOf(*row);
            const auto at = std::ranges::find(settings, setting, &PortSetting::Label);
            ASSERT_NE(at, settings.end()) << exception.Code << ": the crossed test runs no " << setting;
            const std::vector<Unlike> run =
                WaysOfSettings(*row, port.Matches, settings)[static_cast<std::size_t>(at - settings.begin())]
                    .Ways;
            for (const Unlike way : exception.Ways)
                EXPECT_GT(std::ranges::count(run, way), 0)
                    << exception.Code << ": the crossed test does not run " << UnlikeNames.at(way) << " at "
                    << setting;
        }
        EXPECT_TRUE(QString(BuiltInSteps().Make(code)->GetInfo().Details).contains(exception.Page) ||
                    MatchingText(port).contains(exception.Page))
            << exception.Code << "'s page lacks \"" << exception.Page << '"';
    }
}
