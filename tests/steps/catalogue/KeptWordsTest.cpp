// Every step that gives one output trace for each input trace, in their order, keeps each word of the trace
// header that it does not own, byte for byte. The input is laid out here by hand: every word of every
// trace header holds a value of its own, the limits of the word's type among them, but for the geometry
// that the steps compute with, which is plausible and differs from trace to trace. It goes through Segy
// Import, the step and SEGY Export, and the output file's headers are read back as bytes, without the
// system's reader, and compared with the input's. A row names the words that its step owns, and why.
#include "steps/catalogue/Catalogue.h"
#include "steps/frequencydata/SbFreqSliceToTimeTrace.h"
#include "steps/frequencydata/SbTimeSlice.h"
#include "steps/frequencydata/SbTimeSliceToTrace.h"
#include "steps/noise/RecordEditSettings.h"
#include "steps/seismicfile/SbSegyExport.h"
#include "steps/seismicfile/SbSegyImport.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "support/core/Files.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"
#include "support/segylayout/LaidOutSegy.h"

#include <gmock/gmock.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>

namespace {

constexpr int Shots = 2;
constexpr int Channels = 6;
constexpr int SampleCount = 250;
constexpr int IntervalMicroseconds = 4000;
constexpr int HeaderSize = 240;

/// A word of the trace header: its first byte, counted from 1, and its width.
struct Word
{
    int First;
    int Width;
};

/// The trace header's words as the standard draws them, but bytes 121-168, which this system's layout
/// gives twelve 4-byte floats, and bytes 205-208 and 217-220, which it reads as a 2-byte word with two
/// single bytes and as a float.
std::vector<Word> HeaderWords()
{
    std::vector<Word> words;
    for (const LaidOutWord& word : StandardTraceWords()) {
        if (word.FirstByte >= 121 && word.FirstByte < 169)
            continue;
        if (word.FirstByte == 205) {
            words.push_back({205, 2});
            words.push_back({207, 1});
            words.push_back({208, 1});
            continue;
        }
        if (word.FirstByte == 219 || word.FirstByte == 223) {
            if (word.FirstByte == 219)
                words.push_back({217, 4});
            continue;
        }
        if (word.FirstByte == 217)
            continue;
        words.push_back({word.FirstByte, word.Width});
    }
    for (int first = 121; first < 169; first += 4)
        words.push_back({first, 4});
    std::ranges::sort(words, {}, &Word::First);
    return words;
}

bool IsFloatWord(int first) { return (first >= 121 && first < 169) || first == 217; }

std::int64_t FloatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

/// A value of the word's own for trace `trace` (from 0): the type's largest on the first trace, its
/// smallest on the second, and others that differ from word to word and from trace to trace.
std::int64_t FreeValue(const Word& word, int index, int trace)
{
    if (IsFloatWord(word.First)) {
        constexpr float largest = std::numeric_limits<float>::max();
        constexpr float smallest = std::numeric_limits<float>::min();
        if (trace < 2)
            return FloatBits((trace == 0 ? largest : -smallest) * (index % 2 == 0 ? 1.F : -1.F));
        return FloatBits(static_cast<float>(index) + static_cast<float>(trace) / 8);
    }
    const int bits = 8 * word.Width;
    const std::int64_t largest = (std::int64_t{1} << (bits - 1)) - 1;
    if (trace < 2)
        return trace == 0 ? largest : -largest - 1;
    const std::int64_t value = word.Width == 1 ? 3 * index + trace : 100 * index + trace;
    return trace % 2 == 0 ? value : -value;
}

/// The words that fix where a trace lies, what it is and how its values are scaled: plausible values.
std::map<int, std::int64_t> Geometry(int fieldFile, int channel)
{
    const int cmp = 10 * fieldFile + channel;
    const std::int64_t sourceX = 1000 * fieldFile;
    const std::int64_t receiverX = sourceX + 50 * channel;
    return {
        {9, fieldFile},
        {13, channel},
        {17, 100 + fieldFile}, // source location
        {21, cmp},
        {29, 1},            // live
        {37, 50 * channel}, // offset
        {69, -10},          // elevation scalar
        {71, -100},         // coordinate scalar
        {73, 100 * sourceX},
        {77, 100 * (20 + fieldFile)},
        {81, 100 * receiverX},
        {85, 100 * (30 + channel)},
        {89, 1},  // coordinates in length
        {109, 0}, // delay
        {115, SampleCount},
        {117, IntervalMicroseconds},
        {181, 100 * (sourceX + receiverX) / 2},
        {185, 100 * (25 + fieldFile)},
        {189, fieldFile}, // inline
        {193, channel},   // crossline
        {197, 1},         // source line
        {201, 0},         // with 203-204 the receiver line
        {203, 1},
        {215, -1000},         // time scalar
        {233, 200 + channel}, // receiver location
    };
}

/// Noise with a wavelet at a time of its own on each trace, so that every step has something to do.
std::vector<double> SamplesOf(int trace)
{
    std::vector<double> samples(SampleCount);
    std::uint32_t state = 12345U + static_cast<std::uint32_t>(trace) * 7919U;
    for (int i = 0; i < SampleCount; ++i) {
        state = state * 1664525U + 1013904223U;
        const double noise = (static_cast<double>(state >> 8) / (1 << 24) - 0.5) * 0.2;
        const double t = (i - 60 - 5 * trace) * 0.004 * 25;
        samples[i] = noise + (1 - 2 * t * t) * std::exp(-t * t);
    }
    return samples;
}

LaidOutSegy InputFile()
{
    LaidOutSegy file{.Format = 5, .IntervalMicroseconds = IntervalMicroseconds};
    const std::vector<Word> words = HeaderWords();
    int trace = 0;
    for (int fieldFile = 1; fieldFile <= Shots; ++fieldFile) {
        for (int channel = 1; channel <= Channels; ++channel, ++trace) {
            LaidOutTrace laidOut{.FieldFile = fieldFile,
                                 .Channel = channel,
                                 .Samples = SamplesOf(trace),
                                 .CmpLine = fieldFile,
                                 .CmpLocation = channel};
            const std::map<int, std::int64_t> geometry = Geometry(fieldFile, channel);
            for (std::size_t index = 0; index < words.size(); ++index) {
                const Word& word = words[index];
                if (word.First == 1)
                    continue; // the sequence number, which the file writes
                const auto fixed = geometry.find(word.First);
                laidOut.Words.push_back({word.First, word.Width,
                                         fixed != geometry.end()
                                             ? fixed->second
                                             : FreeValue(word, static_cast<int>(index), trace)});
            }
            file.Traces.push_back(std::move(laidOut));
        }
    }
    return file;
}

std::uint32_t BigEndian(const QByteArray& bytes, qint64 at, int width)
{
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<int>(at + i)]);
    return value;
}

/// The trace headers of a big-endian SEG-Y file, as bytes, by its binary header.
std::vector<QByteArray> TraceHeaders(const QByteArray& file)
{
    constexpr qint64 binary = 3200;
    if (file.size() < binary + 400)
        return {};
    const auto samples = static_cast<qint64>(BigEndian(file, binary + 20, 2));
    const int sampleSize = LaidOutSegy::SampleSize(static_cast<int>(BigEndian(file, binary + 24, 2)));
    const qint64 extended = BigEndian(file, binary + 304, 2);
    const qint64 traceSize = HeaderSize + samples * sampleSize;
    std::vector<QByteArray> headers;
    for (qint64 at = binary + 400 + 3200 * extended; at + traceSize <= file.size(); at += traceSize)
        headers.push_back(file.mid(at, HeaderSize));
    return headers;
}

/// The words in which two headers differ, by their first bytes.
std::set<int> DifferingWords(const QByteArray& expected, const QByteArray& actual)
{
    std::set<int> differing;
    for (const Word& word : HeaderWords()) {
        if (expected.mid(word.First - 1, word.Width) != actual.mid(word.First - 1, word.Width))
            differing.insert(word.First);
    }
    return differing;
}

std::string Bytes(const QByteArray& header, int first)
{
    return header.mid(first - 1, 4).toHex(' ').toStdString();
}

struct Row
{
    int Code;
    Settings Parameters = {};
    /// The words that the step sets, by their first bytes.
    std::set<int> Owned = {};
    const char* Reason = "";
    /// Read by CMP line and location, as a step of a cube's lines takes them, where the file's traces stand
    /// in the same order.
    bool ByLine = false;
    /// The step takes a second dataset, of as many records and traces, through a Seismic File link.
    bool Linked = false;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.Code << ' ' << BuiltInSteps().Make(row.Code)->GetInfo().Title;
}

/// Every output writes the trace's number in the file, bytes 1-4.
const std::set<int> WriterOwns{1};

/// The headers of a run's input and output files, and the run.
struct Passage
{
    std::vector<QByteArray> Input;
    std::vector<QByteArray> Output;
    JobOutput Job;
};

/// Runs the file through the step, where `code` is not 0, into SEGY Export or a Seismic File output.
Passage RunThrough(int code, const Settings& parameters, bool throughSeismicFile = false, bool byLine = false,
                   bool linked = false)
{
    TestJob job;
    const LaidOutSegy input = InputFile();
    input.Write(job.Project.Path("Seismic/input.sgy"));
    FlowBuilder& flow =
        job.NewFlow().Then<SbSegyImport>(byLine ? Settings{{"FileName", "input.sgy"},
                                                           {"PrimarySortKey", TraceHeaderKey::CmpLine},
                                                           {"SecondarySortKey", TraceHeaderKey::CmpLocation}}
                                                : ShotByShotImport("input.sgy"));
    if (code != 0) {
        job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
        flow.Then(code, parameters);
    }
    if (linked) {
        TestData partner =
            MakeGathers({.Records = Shots, .Traces = Channels, .Samples = SampleCount, .SampleInterval = 4},
                        [](const TraceHeaderValues& header, double time) {
                            return std::sin(time / 20 + header.Channel);
                        });
        // Sorted and described as the imported file, each trace at the CMP of its own.
        for (int trace = 0; SeismicRecord & record : partner.Records)
            for (SeismicTrace& partnerTrace : record) {
                const std::vector<LaidOutWord>& words = input.Traces[static_cast<std::size_t>(trace++)].Words;
                const auto cmp = std::ranges::find(words, 21, &LaidOutWord::FirstByte);
                if (cmp != words.end())
                    partnerTrace.Header.Cmp = static_cast<float>(cmp->Value);
            }
        partner.Description.Dimension = 0;
        partner.Description.SortKeys = {TraceHeaderKey::FieldFile, TraceHeaderKey::Channel,
                                        TraceHeaderKey::None, TraceHeaderKey::None, RecordFlag::OnPrimary};
        SaveDataset(job.Project, "partner.sgy", partner);
        flow.Link<SbSeismicFile>({{"FileName", "partner.sgy"}});
    }
    if (throughSeismicFile)
        flow.Then<SbSeismicFile>({{"FileName", "output.sgy"}, {"ExportFullInputHeader", true}});
    else
        flow.Then<SbSegyExport>({{"FileName", "output.sgy"}});
    Passage run{TraceHeaders(input.Bytes()), {}, job.Run(2)};
    run.Output = TraceHeaders(ReadFileBytes(job.Project.Path("Seismic/output.sgy")));
    return run;
}

void ExpectKept(const Passage& run, const std::set<int>& owned)
{
    ASSERT_TRUE(run.Job.Completed()) << run.Job.Console;
    ASSERT_EQ(run.Output.size(), run.Input.size()) << run.Job.Console;
    for (std::size_t trace = 0; trace < run.Input.size(); ++trace) {
        for (const int first : DifferingWords(run.Input[trace], run.Output[trace])) {
            if (!owned.contains(first) && !WriterOwns.contains(first))
                ADD_FAILURE() << "trace " << trace << ": bytes from " << first << " were "
                              << Bytes(run.Input[trace], first) << ", are "
                              << Bytes(run.Output[trace], first);
        }
    }
}

const std::set<int> Statics{99, 101, 119, 215};
const std::set<int> Datums{53, 57, 229, 231};
/// The standard's 201-202 and 203-204 are one word of this system's layout, the receiver line.
const std::set<int> MarineGeometry{17,  21,  37,  41,  45,  73,  77,  81, 85,
                                   141, 181, 185, 189, 193, 201, 203, 233};
const std::set<int> Axis{115, 117};

std::set<int> Joined(std::set<int> first, const std::set<int>& second)
{
    first.insert(second.begin(), second.end());
    return first;
}

/// The steps that own no word of the header and run at their defaults.
const std::set<int> OwningNothing{
    101,  104,  105,  106,  107,  108,  111,  114,  115,  116,  503,  509,  512,  513,  514,  515,  516,
    517,  518,  519,  522,  523,  524,  528,  529,  530,  602,  604,  607,  608,  609,  613,  616,  617,
    618,  620,  621,  622,  623,  626,  629,  630,  634,  635,  636,  637,  640,  642,  643,  645,  646,
    707,  720,  721,  723,  907,  1002, 1009, 1101, 1103, 1207, 1216, 1601, 1609, 1610, 1710, 1812, 1815,
    1907, 1908, 1909, 1913, 2001, 2002, 2003, 2212, 2303, 2304, 2305, 2306, 2307, 2308, 2309, 2313, 2315};

/// The steps that own words, or that need settings or a second dataset.
const Row Owning[] = {
    // Editing and noise
    {502, {}, {141}, "its edit code goes into User defined 6"},
    {504, {}, {}, "", false, true},
    {525, DominantFrequency, {125}, "the frequency goes into the word it is given"},
    {526, FrequencyRange, {125, 129}, "the frequencies go into the words it is given"},
    // Filters
    {631, {}, {}, "", false, true},
    {632, {}, {}, "", false, true},
    {641, {}, {}, "", true},
    // Geometry
    {713,
     {},
     MarineGeometry,
     "it places sources and receivers, numbers the CMPs and keeps the trace type in User defined 6"},
    {719, {}, MarineGeometry, "as Simple Marine Geometry, but the source's place"},
    // A grid about the file's points, as one before the grid is killed.
    {1005,
     {{"X1", -1e6}, {"Y1", -1e6}, {"X2", -1e6}, {"Y2", 1e6}, {"X3", 1e6}, {"Y3", -1e6}},
     {21, 189, 193},
     "it numbers the conversion points"},
    // Moveout, migration and velocity
    {902, {}, Axis, "its traces are sampled in depth"},
    {1011, {}, {121, 125, 129, 133}, "its statics and their terms go into User defined 1 to 4"},
    // Analysis
    {1203, {}, {121}, "the amplitude goes into User defined 1"},
    {1204, {}, Axis, "its samples are frequencies"},
    {1205, {}, {109}, "its first sample is the most negative lag"},
    {1209, {}, {121}, "the frequency goes into User defined 1"},
    {1212, {}, {129}, "the ratio goes into User defined 3"},
    {1218,
     {{"ReportFileName", "report.txt"}},
     {61, 93, 105, 107, 121, 125, 129, 133, 137, 141, 171, 173, 209, 211, 213},
     "its ratios and flags go into User defined 1 to 6, and its measures into the words of keys 56 to 61"},
    {1313, {}, Axis, "it samples the traces anew"},
    {1813, {}, {121}, "the pick goes into User defined 1"},
    {1816, {}, {121}, "the pick goes into User defined 1"},
    // Stacks and statics
    {1707, {}, {33}, "each trace counts the traces stacked so far"},
    {1802, {}, {157}, "the static applied goes into User defined 10"},
    // The file's elevations are arbitrary bytes: at the fastest replacement velocity their statics still
    // fit the 2-byte static words, which refuse a value that they cannot hold.
    {1806,
     {{"PwaveReplacementVelocity", 100000}},
     Joined(Joined(Statics, Datums), {161}),
     "it sets the datums and the statics, with their scalar, and the static applied in User defined 11"},
    {1808, {}, Joined(Joined(Statics, Datums), {161}), "as Datum Statics"},
    // VSP
    {2201, {}, Statics, "the traveltimes go into the statics, with their scalar"},
    {2208, {}, {169}, "it labels the wavefield in the VSP component"},
    {2211, {}, {21, 189, 193}, "the corridor's traces stand at its CMP"},
};

std::vector<Row> Rows()
{
    std::vector<Row> rows(std::begin(Owning), std::end(Owning));
    for (const int code : OwningNothing)
        rows.push_back({code});
    return rows;
}

class EveryOneForOneStep : public testing::TestWithParam<Row>
{};

} // namespace

TEST_P(EveryOneForOneStep, KeepsTheWordsThatItDoesNotOwn)
{
    const Row& row = GetParam();
    ExpectKept(RunThrough(row.Code, row.Parameters, false, row.ByLine, row.Linked), row.Owned);
}

INSTANTIATE_TEST_SUITE_P(, EveryOneForOneStep, testing::ValuesIn(Rows()));

// The file's own reader and writer keep every word, and so does a Seismic File output that exports the
// input's full header.
TEST(KeptWords, ThroughAFileAndItsOutput)
{
    ExpectKept(RunThrough(0, {}), {});
    ExpectKept(RunThrough(0, {}, true), {});
    ExpectKept(RunThrough(106, {}, true), {});
}

// Traces rebuilt from slices, with the original traces linked, take each original's whole header.
TEST(KeptWords, ThroughSlicesAndBackToTraces)
{
    using enum TraceHeaderKey;
    for (const bool frequencies : {false, true}) {
        SCOPED_TRACE(frequencies ? "frequency slices" : "time slices");
        TestJob job;
        const LaidOutSegy input = InputFile();
        input.Write(job.Project.Path("Seismic/input.sgy"));
        const Settings byLine{{"OverrideSort", true},
                              {"PrimarySortKey", CmpLine},
                              {"SecondarySortKey", CmpLocation},
                              {"RecordKey", RecordFlag::OnPrimary}};
        Settings original = byLine;
        original.push_back({"FileName", "input.sgy"});
        FlowBuilder& slicing = job.NewFlow().Then<SbSegyImport>(
            {{"FileName", "input.sgy"}, {"PrimarySortKey", CmpLine}, {"SecondarySortKey", CmpLocation}});
        if (frequencies)
            slicing.Then<SbFrequencySlice>();
        else
            slicing.Then<SbTimeSlice>();
        slicing.Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
        RequireCompleted(job.Run(2));

        FlowBuilder& restoring = job.NewFlow().Then<SbSeismicFile>(SlicesByLine("slices.sgy"));
        if (frequencies)
            restoring.Then<SbFreqSliceToTimeTrace>({{"RestoreHeaders", true}});
        else
            restoring.Then<SbTimeSliceToTrace>({{"RestoreHeaders", true}});
        restoring.Link<SbSeismicFile>(original).Then<SbSegyExport>({{"FileName", "output.sgy"}});
        Passage run{TraceHeaders(input.Bytes()), {}, job.Run(2)};
        run.Output = TraceHeaders(ReadFileBytes(job.Project.Path("Seismic/output.sgy")));
        ExpectKept(run, {});
    }
}

// A step that runs on the file at its defaults and gives as many traces as it was given is in the table,
// unless the count only happens to match: a new step is held to its words too.
TEST(OneForOneSteps, AreAllInTheTable)
{
    std::set<int> listed{
        615, // F-K Spectrum: a trace for each wavenumber of the record
    };
    for (const Row& row : Rows())
        listed.insert(row.Code);
    for (const int code : BuiltInSteps().Codes()) {
        if (listed.contains(code))
            continue;
        const Passage run = RunThrough(code, {});
        EXPECT_FALSE(run.Job.Completed() && run.Output.size() == run.Input.size())
            << code << ' ' << BuiltInSteps().Make(code)->GetInfo().Title << " gives a trace for each trace";
    }
}
