// Every step that writes a header word that its data or its geometry fixes (a start time, a count, a fold,
// a distance, an azimuth, a place, a coordinate and its unit, a panel's value) holds it to that value. Each
// row runs its step on an input whose words would show a value copied, cut or wrapped: traces delayed by
// 100 ms whose fold words say 7, offsets and azimuths that are no whole numbers, coordinates at a scalar of
// -100. The output goes into a SEG-Y dataset and is read back, as a later job would see it.
#include "steps/catalogue/Catalogue.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace {

using enum TraceHeaderKey;

constexpr float Delay = 100;
constexpr int CopiedFold = 7;

/// What a row reads of one output trace.
/// PeakTime is the time of the largest sample on the trace's own axis: where an event stands.
enum class Word { Key, StartTime, SampleCount, CoordinateUnits, PeakTime };

struct Expected
{
    Word What;
    TraceHeaderKey Key = None;
    double Value = 0;
    int Record = 0; ///< In the order in which the dataset's sort keys read it back.
    int Trace = 0;
    double Tolerance = 0;
    int Channel = 0; ///< Where given, the first trace of that channel in the output instead.
};

Expected Key(TraceHeaderKey key, double value, int record = 0, int trace = 0, double tolerance = 0)
{
    return {Word::Key, key, value, record, trace, tolerance};
}
Expected StartTime(double value) { return {Word::StartTime, None, value}; }
Expected SampleCount(double value) { return {Word::SampleCount, None, value}; }
Expected PeakTime(double value, double tolerance) { return {Word::PeakTime, None, value, 0, 0, tolerance}; }

enum class Input { Gathers, Stack, Streamer, Utm, None };

struct Case
{
    int Code;
    const char* Step;
    Settings Parameters;
    std::vector<Expected> Words;
    Input From = Input::Gathers;
};

void PrintTo(const Case& test, std::ostream* out) { *out << test.Code << ' ' << test.Step; }

/// The source-receiver distance and azimuth of trace `channel` (from 1) of the gathers below.
constexpr double ReceiverAside = 17.7;
double DistanceOf(int channel) { return std::hypot(100.0 * (channel - 1), ReceiverAside); }
double AzimuthOf(int channel)
{
    return 90 - std::atan2(ReceiverAside, 100.0 * (channel - 1)) * 180 / std::numbers::pi;
}

/// Three CMP gathers of four traces, 250 samples of 2 ms from a delay of 100 ms, with a wavelet of 30 Hz
/// at 300 ms.
TestData Gathers()
{
    TestData data =
        MakeGathers({.Records = 3, .Traces = 4, .Samples = 250}, [](const TraceHeaderValues& header,
                                                                    double time) {
            return Ricker(time - 200, 30) + 0.1 * Noise(header.FieldFile, header.Channel, time);
        }).Change([](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            header.StartTime = Delay;
            header.Fold = CopiedFold;
            header.SourceEasting = header.CmpEasting;
            header.ReceiverEasting = header.CmpEasting + header.Offset;
            header.ReceiverNorthing = ReceiverAside;
            header.Offset = -header.Offset - 12.4;
            header.SourceLine = header.ReceiverLine = 1;
            header.SourceLocation = header.FieldFile;
            header.ReceiverLocation = 100 + header.Channel;
            header.CoordinateScalar = -100;
        });
    data.Description.StartValue = Delay;
    return data;
}

/// The gathers' first traces, a trace a CMP.
TestData Stack()
{
    TestData data = Gathers();
    for (SeismicRecord& record : data.Records)
        record.Resize(1);
    data.UpdateDescription();
    return data;
}

/// Two shots of a streamer of 24 channels, field files 1001 and 1002.
TestData Streamer()
{
    return MakeGathers({.Records = 2, .Traces = 24, .Samples = 50},
                       [](const TraceHeaderValues& header, double) { return header.Channel; })
        .Change([](SeismicTrace& trace) { trace.Header.FieldFile += 1000; });
}

/// Three CMPs 25 m apart east of the central meridian of UTM zone 31, on the equator.
TestData Utm()
{
    return Gathers().Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.CmpEasting = 500000 + 25 * header.Cmp;
        header.CmpNorthing = 0;
    });
}

// At the equator a degree of longitude is 111,319.49 m of the ellipsoid; UTM scales it by 0.9996.
double LongitudeOf(int cmp) { return 3 + 25.0 * cmp / 0.9996 / 111319.4908; }

/// On the traces' own axis, from their first sample at 100 ms: samples 50 to 149.
const Settings Window{{"ProcessingStartTime", 200}, {"ProcessingEndTime", 400}};

const Case Cases[] = {
    // Time axes: a trace cut down to a window begins at the window's time; one whose samples stay keeps
    // its delay.
    {1313,
     "Resample Seismic",
     {{"ItChangesLength", true},
      {"StartTime", 250},
      {"OutputRecordLength", 100},
      {"OutputSampleInterval", 2}},
     {StartTime(250), SampleCount(50), PeakTime(300, 0)}},
    {622, "Quadrature Filter", Window, {StartTime(Delay + 100), SampleCount(100)}},
    {1907, "Instantaneous Amplitude", Window, {StartTime(Delay), SampleCount(250), PeakTime(300, 6)}},
    {1908, "Instantaneous Frequency", Window, {StartTime(Delay), SampleCount(250)}},
    {1909, "Instantaneous Phase", Window, {StartTime(Delay), SampleCount(250)}},
    {1609, "Band Aid", Window, {StartTime(Delay + 100), SampleCount(100), PeakTime(300, 4)}},
    {1604,
     "Short-Time Fourier Transform",
     {{"ProcessingStartTime", 201}, {"ProcessingEndTime", 401}, {"WindowLength", 40}},
     {StartTime(Delay + 100), SampleCount(100), PeakTime(300, 10)},
     Input::Stack},
    // Frequency steps of 2.5 Hz from 0 Hz; the wavelet's spectrum peaks at 30 Hz.
    {1204, "Amplitude Spectrum", {{"WindowLength", 400}}, {StartTime(0), PeakTime(30, 2.5)}},
    // 200 samples from the first at 100 ms: zero lag at sample 100, so the first is the lag of -200 ms.
    {1205,
     "Autocorrelation",
     {{"StartTime", Delay}, {"WindowLength", 400}},
     {StartTime(-200), SampleCount(200), PeakTime(0, 0)}},

    // Folds: the number of traces combined.
    {1709, "Source Order Stack", {}, {Key(Fold, 4)}},
    {1708, "Receiver Order Stack", {}, {Key(Fold, 4)}},
    {1703, "Horizontal Trace Sum", {{"NumberOfTraces", 2}}, {Key(Fold, 2), Key(Fold, 2, 0, 1)}},
    {2005,
     "Constant Velocity Stacks",
     {{"FirstLocation", 1},
      {"LastLocation", 3},
      {"LocationIncrement", 1},
      {"LocationsPerAnalysis", 1},
      {"FirstVelocity", 1500},
      {"LastVelocity", 2500},
      {"VelocityIncrement", 500}},
     {Key(Fold, 4), Key(Attribute, 1500), Key(Attribute, 2000, 0, 1)}},
    // Panels keep their values where the file keeps fractions.
    {2008,
     "Constant eta stacks",
     {{"FirstEtaValue", 0},
      {"LastEtaValue", 0.2},
      {"EtaIncrementValue", 0.1},
      {"FirstCMPLineValue", 1},
      {"LastCMPLineValue", 1},
      {"FirstCMPLocValue", 1},
      {"LastCMPLocValue", 3},
      {"CMPLocIncrementValue", 1},
      {"LocationsPerAnalysisValue", 1},
      {"ConstantVelocityValue", 2000}},
     {Key(Fold, 4), Key(UserDefined1, 0), Key(UserDefined1, 0.1, 0, 1, 1e-6),
      Key(UserDefined1, 0.2, 0, 2, 1e-6)}},
    {1008,
     "Constant Gamma Stacks",
     {{"FirstGamma", 1.8},
      {"LastGamma", 2.2},
      {"GammaIncrement", 0.2},
      {"ConstantVelocity", 2000},
      {"FirstLocation", 1},
      {"LastLocation", 3},
      {"LocationIncrement", 1},
      {"LocationsPerAnalysis", 1}},
     {Key(Fold, 4), Key(UserDefined1, 1.8, 0, 0, 1e-6), Key(UserDefined1, 2.0, 0, 1, 1e-6),
      Key(UserDefined1, 2.2, 0, 2, 1e-6)}},

    // Computed distances and azimuths take the nearest whole number.
    {523,
     "Trace Header Calculation",
     {{"CalculateOffset", true}, {"CalculateAzimuth", true}},
     {Key(Offset, std::round(DistanceOf(1)), 0, 0), Key(Offset, std::round(DistanceOf(2)), 0, 1),
      Key(Azimuth, std::round(AzimuthOf(2)), 0, 1), Key(Azimuth, std::round(AzimuthOf(3)), 0, 2)}},
    // Offset * 1.75 of the offsets -12.4 and -112.4: -21.7 and -196.7.
    // The gathers read back by offset: the most negative first.
    {516,
     "Trace Header Math",
     {{"TraceHeaderToModify", KeyCode(Offset)},
      {"Argument1", "Offset"},
      {"Argument2", " * "},
      {"Argument3", "1.75"}},
     {Key(Offset, -547, 0, 0), Key(Offset, -197, 0, 2), Key(Offset, -22, 0, 3)}},
    // Bins of 50 on signed offsets: -12.4 lies in -50 to 0, -312.4 in -350 to -300.
    {721,
     "Offset Binning",
     {{"offsetsBinSize", 50}, {"useSignedOffsetBins", true}, {"ResetToBinCenterOffset", true}},
     {Key(Offset, -325, 0, 0), Key(Offset, -25, 0, 3)}},
    // Channel 2 is 37.5 m from the source.
    {713,
     "Simple Marine Geometry",
     {{"NumberOfChannels", 24}},
     {{.What = Word::Key, .Key = Offset, .Value = 38, .Channel = 2}},
     Input::Streamer},
    // The near group 18.75 m from the source.
    {719,
     "Update Marine Streamer",
     {{"NearOffset", 18.75}, {"NumberOfChannels", 24}},
     {{.What = Word::Key, .Key = Offset, .Value = 19, .Channel = 1}},
     Input::Streamer},

    // Places: each trace its own.
    {2015,
     "Create Velocity Field",
     {{"UseCakelayeredModel", true},
      {"UseVelocitypicks", false},
      {"NbrOfCakeLayers", 1},
      {"CakeVelocity1", 2000.0},
      {"NbrOfLateralSamples", 5},
      {"NbrOfDepthSamples", 20},
      {"FirstLateralSample", 10},
      {"UseCMPLoc", true}},
     {Key(CmpLocation, 10, 0, 0), Key(Cmp, 10, 0, 0), Key(Cmp, 14, 0, 4)},
     Input::None},
    {1104,
     "Build mask model",
     {{"NumberOfLines", 2}, {"NumberOfLocations", 3}, {"NumberOfSamples", 10}, {"SamplingInterval", 4}},
     {Key(CmpLine, 1, 0, 2), Key(Cmp, 3, 0, 2), Key(CmpLine, 2, 1, 0), Key(Cmp, 1, 1, 0)},
     Input::None},

    // Coordinates in another unit: degrees at a scalar that holds them, and the unit said.
    {723,
     "Coordinate Conversion",
     {{"InputCoordinateDefinition", 3},
      {"OverrideInputCentralMeridian", true},
      {"InputCentralMeridian", 3},
      {"OutputCoordinateDefinition", 0}},
     {Key(CmpEasting, LongitudeOf(1), 0, 0, 1e-4),
      Key(CmpEasting, LongitudeOf(3), 2, 0, 1e-4),
      Key(CmpNorthing, 0, 0, 0, 1e-4),
      {Word::CoordinateUnits, None, 3}},
     Input::Utm},
};

double Read(const SeismicTrace& trace, const Expected& word)
{
    switch (word.What) {
    case Word::Key: return trace.Header.Value(word.Key);
    case Word::StartTime: return trace.Header.StartTime;
    case Word::SampleCount: return trace.SampleCount();
    case Word::CoordinateUnits: return trace.Header.CoordinateUnits;
    case Word::PeakTime:
        return trace.Header.StartTime + PeakIndex(trace.Samples()) * double{trace.Header.SampleInterval};
    }
    return 0;
}

std::string NameOf(const Expected& word)
{
    switch (word.What) {
    case Word::Key: return TraceHeaderKeyName(word.Key).toStdString();
    case Word::StartTime: return "start time";
    case Word::SampleCount: return "sample count";
    case Word::CoordinateUnits: return "coordinate units";
    case Word::PeakTime: return "time of the largest sample";
    }
    return {};
}

const SeismicTrace* TraceOf(const TestData& data, const Expected& word)
{
    if (word.Channel != 0) {
        for (const SeismicRecord& record : data.Records) {
            for (const SeismicTrace& trace : record) {
                if (trace.Header.Channel == word.Channel)
                    return &trace;
            }
        }
        return nullptr;
    }
    if (word.Record >= std::ssize(data.Records) || word.Trace >= data.Records[word.Record].TraceCount())
        return nullptr;
    return &data.Trace(word.Record, word.Trace);
}

class HeaderWords : public testing::TestWithParam<Case>
{};

} // namespace

TEST_P(HeaderWords, HoldWhatTheyStandFor)
{
    const Case& test = GetParam();
    TestJob job;
    job.Flow.Registry.Add(test.Code, [code = test.Code] { return BuiltInSteps().Make(code); });
    job.Flow.Registry.Add(1317, [] { return BuiltInSteps().Make(1317); });
    switch (test.From) {
    case Input::Gathers: job.Input(Gathers()).Then(test.Code, test.Parameters); break;
    case Input::Stack: job.Input(Stack()).Then(test.Code, test.Parameters); break;
    case Input::Streamer: job.Input(Streamer()).Then(test.Code, test.Parameters); break;
    case Input::Utm: job.Input(Utm()).Then(test.Code, test.Parameters); break;
    case Input::None: job.NewFlow().Then(test.Code, test.Parameters); break;
    }
    job.Flow.Then(1317, {{"FileName", "out.sgy"}});
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;

    const TestData written = ReadDataset(job.Project, "out.sgy");
    for (const Expected& word : test.Words) {
        const SeismicTrace* trace = TraceOf(written, word);
        ASSERT_NE(trace, nullptr) << "no trace " << word.Trace << " of record " << word.Record
                                  << " or of channel " << word.Channel << "\n"
                                  << output.Console;
        EXPECT_NEAR(Read(*trace, word), word.Value, word.Tolerance)
            << NameOf(word) << " of trace " << word.Trace << " of record " << word.Record;
    }
}

INSTANTIATE_TEST_SUITE_P(, HeaderWords, testing::ValuesIn(Cases));
