#include "DeconTestData.h"
#include "steps/decon/SbFKKShaping.h"
#include "steps/frequencydata/SbFreqSliceToTimeTrace.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "support/widgets/Driver.h"

#include <cmath>
#include <numbers>

using enum TraceHeaderKey;

namespace {

// One cycle along the 16 locations and, if there are four lines, minus one across them.
TestData PlaneWave(int lines, std::complex<double> amplitude = 1)
{
    return FrequencySlices(lines, [=](int line, int location) {
        return amplitude * std::polar(1.0, 2 * std::numbers::pi * (location / 16.0 - line / 4.0));
    });
}

/// 0 to 1 over `ramp` positions at each end of `count`, with a raised cosine.
double Taper(int position, int count, int ramp)
{
    const double side = std::min(position + 0.5, count - 0.5 - position);
    return side < ramp ? (1 - std::cos(std::numbers::pi * side / ramp)) / 2 : 1.0;
}

constexpr int WideLocations = 64;

/// The plane wave of one cycle in 16 locations and minus one in 4 lines on a grid of 64 locations and
/// `lines` lines, fading out over its sides: a wave that does not wrap round the grid.
TestData WidePlaneWave(int lines, std::complex<double> amplitude = 1)
{
    return FrequencySlices(
        lines,
        [=](int line, int location) {
            const double fade =
                Taper(location, WideLocations, 12) * (lines > 1 ? Taper(line, lines, 8) : 1.0);
            return fade * amplitude * std::polar(1.0, 2 * std::numbers::pi * (location / 16.0 - line / 4.0));
        },
        WideLocations);
}

/// The largest difference over locations 24 to 40 of a slice's trace, the middle of the wide grid.
double MiddleDifference(const JobOutput& output, const TestData& expected, int slice, int trace)
{
    const std::vector<double> got = output.Samples(slice, trace);
    const std::vector<double> wanted = expected.Samples(slice, trace);
    return LargestDifference(std::span(got).subspan(48, 32), std::span(wanted).subspan(48, 32));
}

JobOutput Shape(TestData slices, const Settings& settings, SurveyType dimension = SurveyType::TwoD)
{
    TestJob job(dimension);
    // At 3200 m/s the wave along the line has the frequency 40 Hz, and that across the lines 80 Hz.
    job.Project->ChangeSurvey([](SurveyRecord& survey) {
        survey.MidpointDimension = survey.CrosslineDimension = 2.5;
        survey.InlineDimension = 5;
    });
    job.Input(std::move(slices)).Then<SbFKKShaping>({{"StartFrequency", 10}, {"Velocity", 3200}});
    job.Flow.Set(SbFKKShaping::Info.Code, settings);
    return job.Run();
}

/// One 2-D line of `locations` CMPs of 12.5 m and `samples` samples of 4 ms from 0 ms.
TestData Line(int locations, int samples, const std::function<double(int location, double time)>& signal)
{
    TestData data = MakeGathers(
        {.Traces = locations, .Samples = samples, .SampleInterval = 4},
        [&](const TraceHeaderValues& header, double time) { return signal(header.Channel - 1, time); });
    data.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    data.Description.SampleFormatCode = SampleFormat::IeeeFloat;
    return data.Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
        trace.Header.Cmp = trace.Header.CmpLocation = static_cast<float>(trace.Header.Channel);
    });
}

/// The line sliced by Frequency Slices with its default transform expansion, shaped, and turned back into
/// traces of its own length.
JobOutput ShapeLine(const TestData& line, const Settings& shaping, const Settings& slicing = {})
{
    TestJob job;
    job.Project->ChangeSurvey([](SurveyRecord& survey) { survey.MidpointDimension = 12.5; });
    job.Input(line).Then<SbFrequencySlice>(slicing).Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
    RequireCompleted(job.Run());
    job.NewFlow()
        .Then<SbSeismicFile>(SlicesBySlice("slices.sgy"))
        .Then<SbFKKShaping>(shaping)
        .Then<SbSeismicFile>({{"FileName", "shaped.sgy"}});
    RequireCompleted(job.Run());
    job.NewFlow()
        .Then<SbSeismicFile>(SlicesByLine("shaped.sgy"))
        .Then<SbFreqSliceToTimeTrace>({{"MaxTime", 4.0 * (line.Records.at(0)[0].SampleCount() - 1)}});
    return RequireCompleted(job.Run());
}

/// The largest difference over every trace between `line`'s samples and those of `other` from `offset` on.
double LineDifference(const JobOutput& line, const JobOutput& other, int offset = 0)
{
    double largest = 0;
    for (int trace = 0; trace < line.Records.at(0).TraceCount(); ++trace) {
        const std::vector<double> own = line.Samples(0, trace);
        const std::vector<double> theirs = other.Samples(0, trace);
        largest = std::max(largest, LargestDifference(own, std::span(theirs).subspan(offset, own.size())));
    }
    return largest;
}

/// The largest magnitude over traces [first, end).
double Largest(const JobOutput& output, int first, int end)
{
    double largest = 0;
    for (int trace = first; trace < end; ++trace)
        for (const double sample : output.Samples(0, trace))
            largest = std::max(largest, std::abs(sample));
    return largest;
}

const Settings Modes[] = {
    {},
    {{"PhaseShift", true}},
    {{"ReplaceMode", false}, {"ApplyMode", true}},
    {{"ReplaceMode", false}, {"ApplyPreMigMode", true}},
};

} // namespace

TEST(FKKShaping, EachModeScalesAPlaneWaveByItsFilter)
{
    struct Case
    {
        Settings Mode;
        int Hertz;
        std::complex<double> Factor;
    };
    const Case cases[] = {
        {{{"ApplyMode", true}}, 80, 10.0 / 80},
        {{{"ApplyMode", true}, {"PhaseShift", true}}, 10, {0, 1}},
        {{{"RemoveMode", true}}, 80, 80.0 / 10},
        {{{"ApplyPreMigMode", true}}, 30, 10.0 / 50},
        {{{"ApplyPreMigMode", true}}, 100, 10.0 / 100},
        {{}, 30, 30.0 / 50},
        {{{"ReplaceMode", false}}, 30, 0},
    };
    for (const auto& [mode, hertz, factor] : cases) {
        const int slice = hertz / 10 - 1;
        EXPECT_LT(MiddleDifference(RequireCompleted(Shape(WidePlaneWave(1), mode)), WidePlaneWave(1, factor),
                                   slice, 0),
                  0.01 * std::max(std::abs(factor), 0.1))
            << hertz << " Hz, " << factor;
    }
}

TEST(FKKShaping, InThreeDimensionsBothWavenumbersCount)
{
    // 10, 40 and 80 Hz combine to 90.
    const JobOutput output = RequireCompleted(Shape(WidePlaneWave(32), {}, SurveyType::ThreeD));
    EXPECT_LT(MiddleDifference(output, WidePlaneWave(32, 10.0 / 90), 0, 16), 0.02 * 10 / 90);
}

TEST(FKKShaping, RefusesWhatIsNoSliceOfItsSurvey)
{
    ExpectRefusal(Shape(MakeTraces({{1, 2}}), {}), "The input data is not frequency slices.");
    ExpectRefusal(Shape(PlaneWave(4), {}), "more traces than the dataset has CMP lines");
    ExpectRefusal(Shape(PlaneWave(1), {}, SurveyType::CrookedLine), "neither 2D nor 3D");
    ExpectRefusal(Shape(PlaneWave(4), {{"SpecifyLineSpacing", true}}, SurveyType::ThreeD),
                  "LineSpacing must be above 0, not 0");

    TestData slices = PlaneWave(1);
    slices.Trace(4).Header.SliceNumber = 11;
    ExpectRefusal(Shape(slices, {}), "slice 11 lies outside");
    slices.Description.Grid.LocationIncrement = 5;
    ExpectRefusal(Shape(slices, {}), "Expected 4 cmp locations per trace, but 16 complex samples read");
}

TEST(FKKShaping, TheModeBoxesActAsOneChoice)
{
    SbFKKShaping step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("RemoveMode");
                      EXPECT_FALSE(dialog.IsEnabled("Velocity"));
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(step.RemoveMode);
    EXPECT_FALSE(step.ReplaceMode);
}

// The filter is taken at the start frequency as given, not at the nearest of the slices' frequencies: one
// below the slices' step shapes as any other, where it was refused.
TEST(FKKShaping, TheStartFrequencyNeedNotLieOnTheSlicesFrequencies)
{
    const Settings apply{{"ReplaceMode", false}, {"ApplyMode", true}, {"StartFrequency", 4}};
    const JobOutput output = RequireCompleted(Shape(WidePlaneWave(1), apply));
    EXPECT_LT(MiddleDifference(output, WidePlaneWave(1, 4.0 / 80), 7, 0), 0.01 * 4 / 80);
}

// Rounded to the slices' frequencies, the start frequency set the filter's level above it by the length of
// the window sliced: the same line with 250 zero samples more came out 3 % stronger in the Apply modes.
// And each slice is extended across, so that what it spreads beyond one end of the line does not come
// round at the other.
TEST(FKKShaping, ALineIsShapedAlikeWhereverItsRecordsAndGridEnd)
{
    const auto dipping = [](int location, double time) { return Ricker(time - 1000 - 3.0 * location); };
    const TestData line = Line(32, 500, dipping);
    const TestData longer = Line(32, 750, dipping);
    for (const Settings& mode : Modes) {
        SCOPED_TRACE(mode.empty() ? "Replace" : mode.back().Name.toStdString());
        EXPECT_LT(LineDifference(ShapeLine(line, mode), ShapeLine(longer, mode)), 0.001);

        // An event in a record's first or last samples, against the same record padded by hand with 250
        // zero samples at each end: before, 0.007 apart.
        for (const double at : {20.0, 1980.0}) {
            const auto edge = [=](int, double time) { return Ricker(time - at); };
            const auto padded = [=](int, double time) {
                return time >= 1000 && time < 3000 ? Ricker(time - 1000 - at) : 0.0;
            };
            const JobOutput own = ShapeLine(Line(32, 500, edge), mode);
            EXPECT_LT(LineDifference(own, ShapeLine(Line(32, 1000, padded), mode), 250), 0.003) << at;
        }

        // A diffraction on the first CMP: before, 0.0042 of its peak on the last 8.
        const JobOutput side = ShapeLine(
            Line(32, 500,
                 [](int location, double time) { return location == 0 ? Ricker(time - 1000) : 0.0; }),
            mode);
        const double peak = Largest(side, 0, 1);
        EXPECT_GT(peak, 0.1);
        EXPECT_LT(Largest(side, 24, 32), 0.0015 * peak);
    }
}
