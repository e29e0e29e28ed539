#include "DatumingModels.h"
#include "RayModels.h"
#include "steps/raytracing/Sb2DParaxialRayTracing.h"
#include "steps/raytracing/Sb2DPrestackDatuming.h"
#include "support/flow/DelayedShots.h"

#include <gmock/gmock.h>

#include <numbers>

using testing::HasSubstr;

namespace {

double Wavelet(double milliseconds)
{
    const double a = std::numbers::pi * 25 * milliseconds / 1000;
    return (1 - 2 * a * a) * std::exp(-a * a);
}

/// The correlation of a trace with the wavelet at `time` (ms).
double Likeness(std::span<const double> trace, double time)
{
    double product = 0, traceEnergy = 0, waveletEnergy = 0;
    for (std::size_t s = 0; s < trace.size(); ++s) {
        const double wavelet = Wavelet(2.0 * static_cast<double>(s) - time);
        product += trace[s] * wavelet;
        traceEnergy += trace[s] * trace[s];
        waveletEnergy += wavelet * wavelet;
    }
    return product / std::sqrt(traceEnergy * waveletEnergy);
}

JobOutput Datum(TestJob& job, TestData input, const Settings& settings)
{
    job.Input(std::move(input)).Then<Sb2DPrestackDatuming>(settings);
    LinkTables(job);
    return job.Run();
}

const Settings PlaneWave = {{"FromDatumHeaderValue", TraceHeaderKey::SourceDatum},
                            {"ToDatumHeaderValue", TraceHeaderKey::ReceiverDatum},
                            {"MigLateralAperature", 250},
                            {"MigAngleAperature", 90}};

} // namespace

TEST(PrestackDatuming, APlaneWaveMovesDownByTheVerticalTraveltime)
{
    TestJob job;
    // A wave coming up vertically reaches 200 m deeper 100 ms earlier.
    Settings settings = PlaneWave;
    settings.push_back({"UpOrDown", 1});
    const JobOutput output = RequireCompleted(
        Datum(job, ShotOverTables(1, 200, [](double t) { return Wavelet(t - 300); }), settings));
    const DatasetDescription& data = output.Description;
    EXPECT_EQ(data.SortKeys.Primary, TraceHeaderKey::SourceLine);
    EXPECT_EQ(data.SortKeys.Secondary, TraceHeaderKey::SourceLocation);
    ASSERT_EQ(output.Records.at(0).TraceCount(), 41);
    for (const int trace : {15, 20, 25}) {
        const std::vector<double> samples = output.Samples(0, trace);
        EXPECT_NEAR(PeakIndex(samples), 100, 1) << trace;
        EXPECT_GT(Likeness(samples, 200), 0.9) << trace;
        EXPECT_EQ(output.Trace(0, trace).Header.ReceiverEasting, 100 + 10.0 * trace);
    }
}

// With MigLateralAperature 0 the sum reaches half the tables' width, 61 nodes every 10 m, which the console
// gives with the tables' port.
TEST(PrestackDatuming, AnApertureOfZeroIsHalfTheTablesWidthAndIsSaid)
{
    const auto datumed = [](double aperture) {
        TestJob job;
        Settings settings = PlaneWave;
        std::erase_if(settings, [](const Setting& setting) { return setting.Name == "MigLateralAperature"; });
        settings.push_back({"UpOrDown", 1});
        settings.push_back({"MigLateralAperature", aperture});
        JobOutput output = RequireCompleted(
            Datum(job, ShotOverTables(1, 200, [](double t) { return Wavelet(t - 300); }), settings));
        output.Console = job.Console.Text();
        return output;
    };
    const JobOutput halfWidth = datumed(305);
    const JobOutput zero = datumed(0);
    EXPECT_THAT(zero.Console, HasSubstr("MigLateralAperature 0 is not above 0: the sum about each receiver "
                                        "reaches 305 m, half the width of the 61 nodes of the traveltime "
                                        "tables of "));
    EXPECT_THAT(zero.Console, HasSubstr("linked to its \"Traveltime Table\" port"));
    EXPECT_THAT(halfWidth.Console, testing::Not(HasSubstr("MigLateralAperature")));
    ASSERT_EQ(zero.Records.at(0).TraceCount(), halfWidth.Records.at(0).TraceCount());
    for (int trace = 0; trace < zero.Records[0].TraceCount(); ++trace)
        EXPECT_EQ(zero.Samples(0, trace), halfWidth.Samples(0, trace)) << trace;
}

// Receivers every 25 m that reach the tables' last node, at 600 m, are datumed: the last output position
// may lie on the datum's last node.
TEST(PrestackDatuming, ReceiversThatReachTheTablesLastNodeAreDatumed)
{
    const auto spread = [](double first) {
        TestData shot =
            MakeGathers({.Traces = 21, .Samples = 250, .SampleInterval = 2},
                        [](const TraceHeaderValues&, double time) { return Wavelet(time - 300); });
        shot.Change([&](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            header.SourceEasting = 350;
            header.ReceiverEasting = first + 25.0 * (header.Channel - 1);
            header.SourceDatum = 0;
            header.ReceiverDatum = 200;
        });
        return shot;
    };
    Settings settings = PlaneWave;
    settings.push_back({"UpOrDown", 1});
    TestJob job;
    const JobOutput output = RequireCompleted(Datum(job, spread(100), settings));
    for (const int trace : {8, 10, 12}) {
        const std::vector<double> samples = output.Samples(0, trace);
        EXPECT_NEAR(PeakIndex(samples), 100, 1) << trace;
        EXPECT_GT(Likeness(samples, 200), 0.9) << trace;
    }
}

// The receiver tables of 2D Paraxial ray tracing through a field that exactly covers the receivers, from
// 100 to 600 m every 12.5 m, of receivers every 25 m: every record of shots along it is datumed, and a wave
// coming up vertically reaches 200 m deeper 100 ms earlier. Tables of a line that lacks a receiver within it
// datum the shots as those of the whole line.
TEST(PrestackDatuming, TakesTheTablesOfTheRayTracingOverAFieldThatExactlyCoversTheLine)
{
    TestData field = VelocityField({.SurfaceVelocity = 2000}, 41, 12.5F, 41, 10);
    field.Change([](SeismicTrace& trace) { trace.Header.CmpEasting += 100; });
    TestData shots = MakeGathers({.Records = 3, .Traces = 21, .Samples = 250, .SampleInterval = 2},
                                 [](const TraceHeaderValues&, double time) { return Wavelet(time - 300); });
    shots.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.SourceEasting = 100 + 250.0 * (header.FieldFile - 1);
        header.ReceiverEasting = 100 + 25.0 * (header.Channel - 1);
        header.SourceDatum = 0;
        header.ReceiverDatum = 200;
    });
    std::vector<JobOutput> outputs;
    for (const bool gap : {false, true}) {
        SCOPED_TRACE(gap);
        std::vector<Station> stations;
        for (int k = 0; k < 21; ++k)
            if (!gap || k != 10)
                stations.push_back({.Location = static_cast<float>(k + 1), .Easting = 100 + 25.0 * k});
        TestJob tracer;
        tracer.NewFlow().Then<Sb2DParaxialRayTracing>(
            {{"NumberOfTimeSamples", 1000}, {"TimeSampleInterval", 0.002}, {"NbrOfRays", 121}});
        LinkModel(tracer, field, Stations(stations));
        const JobOutput tables = RequireCompleted(tracer.Run());
        ASSERT_EQ(tables.Records.size(), 21U);

        Settings settings = PlaneWave;
        settings.push_back({"UpOrDown", 1});
        TestJob job;
        job.Input(shots).Then<Sb2DPrestackDatuming>(settings);
        LinkTables(job, tables);
        outputs.push_back(RequireCompleted(job.Run()));
        const JobOutput& output = outputs.back();
        ASSERT_EQ(output.Records.size(), 3U);
        for (int record = 0; record < 3; ++record)
            for (const int trace : {8, 10, 12}) {
                const std::vector<double> samples = output.Samples(record, trace);
                EXPECT_NEAR(PeakIndex(samples), 100, 1) << record << " " << trace;
            }
    }
    for (int record = 0; record < 3; ++record)
        for (int trace = 0; trace < 21; ++trace)
            EXPECT_EQ(outputs[1].Samples(record, trace), outputs[0].Samples(record, trace))
                << record << " " << trace;
}

// Ten times the Nyquist frequency and more, the high cut's taper reached past the spectrum and wrote beyond
// it; both now end at its last frequency.
TEST(PrestackDatuming, AHighCutFarAboveTheNyquistStaysWithinTheSpectrum)
{
    const auto datum = [](float highCut) {
        TestJob job;
        Settings settings = PlaneWave;
        settings.push_back({"FreqHighCut", highCut});
        return RequireCompleted(
            Datum(job, ShotOverTables(1, 200, [](double t) { return Wavelet(t - 300); }), settings));
    };
    const JobOutput far = datum(1e6F);
    EXPECT_EQ(far.Samples(0, 20), datum(5000).Samples(0, 20));
    EXPECT_TRUE(std::isfinite(Rms(far.Samples(0, 20))));
    // A high cut above the Nyquist frequency of the 2 ms traces is read as that, and said so once.
    const JobOutput nyquist = datum(250);
    for (const float highCut : {251.0F, 1e9F}) {
        const JobOutput above = datum(highCut);
        EXPECT_EQ(above.Samples(0, 20), nyquist.Samples(0, 20)) << highCut;
        EXPECT_THAT(above.Console, HasSubstr("lies above the Nyquist frequency of the traces: it is read as "
                                             "their Nyquist frequency, 250 Hz."));
    }
    EXPECT_THAT(nyquist.Console, testing::Not(HasSubstr("Nyquist")));
}

TEST(PrestackDatuming, RefusesWhatItCannotDatum)
{
    struct Case
    {
        const char* Name;
        std::function<void(TestData&)> Change;
        Settings Parameters;
        const char* Message;
    };
    const std::vector<Case> cases = {
        {"a negative first receiver",
         {},
         {{"FirstRecXcoord", -1}},
         "Migration output range is out of traveltime table!: FirstRecXcoord must be at least 0, not -1"},
        {"a negative first source",
         {},
         {{"FirstShotXcoord", -1}},
         "Migration output range is out of traveltime table!: FirstShotXcoord must be at least 0, not -1"},
        {"a datum below the tables",
         [](TestData& data) { data.Change([](SeismicTrace& trace) { trace.Header.ReceiverDatum = 900; }); },
         {},
         "Datuming surface is out of output range!"},
        {"receivers out of order",
         [](TestData& data) { data.Trace(0, 1).Header.ReceiverEasting = 50; },
         {},
         "its receivers in order along the line"},
        {"several sources",
         [](TestData& data) { data.Trace(0, 5).Header.SourceEasting = 350; },
         {},
         "more than one source"},
        {"a reference velocity faster than any rock",
         {},
         {{"RefVelocityAtSurf", 1e9}},
         "RefVelocityAtSurf must be from 0 to 30000, not 1e+09."},
        {"a reference gradient steeper than any rock's",
         {},
         {{"RefVelocityGradient", 1e9}},
         "RefVelocityGradient must be at most 10, not 1e+09."},
    };
    for (const Case& test : cases) {
        TestJob job;
        TestData input = ShotOverTables(1, 100, [](double t) { return Wavelet(t - 300); });
        if (test.Change)
            test.Change(input);
        Settings settings = PlaneWave;
        settings.insert(settings.end(), test.Parameters.begin(), test.Parameters.end());
        const JobOutput output = Datum(job, input, settings);
        EXPECT_TRUE(output.Failed()) << test.Name;
        EXPECT_THAT(output.Console, HasSubstr(test.Message)) << test.Name;
    }

    TestJob job;
    job.Input(ShotOverTables(1, 100, [](double) { return 0.0; })).Then<Sb2DPrestackDatuming>();
    job.Flow.Link<SbSeismicFile>({{"FileName", "missing.sgy"}});
    const JobOutput output = job.Run();
    EXPECT_TRUE(output.Failed());
    EXPECT_THAT(output.Console, HasSubstr("file name is unassigned or invalid"));
}

// Nodes that no ray reached hold a time far past any trace: a datum among them gets nothing from them.
TEST(PrestackDatuming, NodesThatNoRayReachedAddNothing)
{
    const auto datumed = [](double unreachedFrom) {
        TestData tables = StraightRayTables();
        tables.Change([unreachedFrom](SeismicTrace& trace) {
            const std::span<double> times = trace.Samples();
            for (std::size_t node = 0; node < times.size(); ++node)
                if (10.0 * static_cast<double>(node) >= unreachedFrom)
                    times[node] = UnreachedTableTime;
        });
        TestJob job;
        Settings settings = PlaneWave;
        settings.push_back({"UpOrDown", 1});
        job.Input(ShotOverTables(1, 200, [](double t) { return Wavelet(t - 300); }))
            .Then<Sb2DPrestackDatuming>(settings);
        LinkTables(job, tables);
        return RequireCompleted(job.Run());
    };
    // Unreached below the datum's depth the sum still finds the wave; unreached above it, nothing.
    const JobOutput deep = datumed(300);
    const JobOutput shallow = datumed(150);
    for (const int trace : {15, 20, 25}) {
        EXPECT_GT(Likeness(deep.Samples(0, trace), 200), 0.9) << trace;
        for (const double sample : shallow.Samples(0, trace))
            ASSERT_EQ(sample, 0) << trace;
    }
}

namespace {

/// The shot with `zeros` zero samples before and after its own, from as much earlier.
TestData PaddedByHand(TestData shot, int zeros)
{
    shot.Change([zeros](SeismicTrace& trace) {
        std::vector<double> samples(static_cast<std::size_t>(trace.SampleCount() + 2 * zeros), 0.0);
        std::ranges::copy(trace.Samples(), samples.begin() + zeros);
        trace.SetSampleCount(static_cast<int>(samples.size()));
        trace.SetSamplesDouble(samples);
        trace.Header.StartTime -= static_cast<float>(zeros) * trace.Header.SampleInterval;
    });
    shot.Description.SamplesPerTrace += 2 * zeros;
    shot.Description.StartValue -= static_cast<float>(zeros) * shot.Description.SampleInterval;
    return shot;
}

} // namespace

// The trace filter spreads a wavelet over far more than it, the more so the lower its high cut, and the sum
// reads the filtered trace past its ends where the traveltimes take it there, as far as the filter of the
// trace with zeros before and after it spreads it: the same shot recorded from -100 ms, the wavelet 100 ms
// nearer its end, gives the same datumed traces at the same times as the shot from 0 ms, down and up. Against
// the shot padded by hand with 500 ms of zeros at each end, whose longer transform lays the high cut and its
// taper on other frequencies, the low cut's output lies within a tenth of the peak (a third, where the sum
// read nothing past the trace's ends).
TEST(PrestackDatuming, SumsWhatTheFilterSpreadsPastTheTracesEndsWhateverTheirDelay)
{
    const TestData shot = ShotOverTables(1, 200, [](double t) { return Wavelet(t - 300); });
    const struct
    {
        int UpOrDown;
        float HighCut;
    } cases[] = {{1, 6.3F}, {0, 6.3F}};
    for (const auto& [upOrDown, highCut] : cases) {
        SCOPED_TRACE(testing::Message() << "UpOrDown " << upOrDown << ", FreqHighCut " << highCut);
        Settings settings = PlaneWave;
        settings.insert(settings.end(), {{"UpOrDown", upOrDown}, {"FreqHighCut", highCut}});
        TestJob job, delayedJob;
        const JobOutput output = RequireCompleted(Datum(job, shot, settings));
        const JobOutput delayed = RequireCompleted(Datum(delayedJob, RecordedFrom(shot, -100), settings));
        EXPECT_EQ(DifferencesAtTraceTimes(output, delayed, {.From = 0, .To = 398, .Tolerance = 1e-4}), "");
        EXPECT_GT(Rms(output.Samples(0, 20)), 0);
    }

    Settings settings = PlaneWave;
    settings.insert(settings.end(), {{"UpOrDown", 1}, {"FreqHighCut", 6.3}});
    TestJob job, paddedJob;
    const JobOutput output = RequireCompleted(Datum(job, shot, settings));
    const JobOutput padded = RequireCompleted(Datum(paddedJob, PaddedByHand(shot, 250), settings));
    EXPECT_EQ(DifferencesAtTraceTimes(padded, output, {.From = 0, .To = 498, .Tolerance = 0.1}), "");
}

// The page's shot against the same shot with 500 ms of zeros before and after it, datumed down and up at
// each high cut that the page names: how far the outputs lie apart on the shot's own times, against the
// padded shot's largest output there.
TEST(PrestackDatuming, APaddedShotIsFilteredOtherwiseTheMoreTheLowerTheHighCutAsThePageSays)
{
    const TestData shot = ShotOverTables(1, 200, [](double t) { return Wavelet(t - 300); });
    const struct
    {
        float HighCut;
        double Down;
        double Up;
        double Rounding;
    } cases[] = {{6.3F, 0.087, 0.088, 0.0005},  {12.5F, 0.042, 0.042, 0.0005}, {25, 0.017, 0.017, 0.0005},
                 {50, 0.0005, 0.0005, 0.00005}, {100, 0, 0, 0.000001},         {250, 0, 0, 0.000001}};
    for (const auto& [highCut, down, up, rounding] : cases) {
        for (const int upOrDown : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "FreqHighCut " << highCut << ", UpOrDown " << upOrDown);
            Settings settings = PlaneWave;
            settings.insert(settings.end(), {{"UpOrDown", upOrDown}, {"FreqHighCut", highCut}});
            TestJob job, paddedJob;
            const JobOutput output = RequireCompleted(Datum(job, shot, settings));
            const JobOutput padded = RequireCompleted(Datum(paddedJob, PaddedByHand(shot, 250), settings));
            ASSERT_EQ(output.Records.at(0).TraceCount(), 41);
            double peak = 0, off = 0;
            for (int trace = 0; trace < 41; ++trace) {
                const std::vector<double> own = output.Samples(0, trace), far = padded.Samples(0, trace);
                ASSERT_EQ(far.size(), own.size() + 500);
                for (std::size_t s = 0; s < own.size(); ++s) {
                    peak = std::max(peak, std::abs(far[s + 250]));
                    off = std::max(off, std::abs(own[s] - far[s + 250]));
                }
            }
            EXPECT_NEAR(off / peak, upOrDown == 0 ? up : down, rounding);
        }
    }
}
