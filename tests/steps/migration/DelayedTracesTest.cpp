// The migrations that image times from 0 ms migrate a trace that starts elsewhere at the times of its own
// axis: the same events written from 0 ms, from after it and from before it give the same image at the same
// times, and a diffractor focuses at its own place and time whatever the delay.
#include "SliceModels.h"
#include "StackedDiffraction.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/migration/SbFKDMO.h"
#include "steps/migration/SbPSPIMigration.h"
#include "steps/migration/SbPhaseShftMig.h"
#include "steps/migration/SbStoltMigration.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "support/cards/CardFiles.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

constexpr float Interval = 4;
constexpr double LastTime = 1596; ///< ms: every line ends here.

/// A flat reflector at 600 ms and a diffractor under trace 50 at 800 ms, in 2000 m/s, along 101 traces
/// of 10 m that start at `delay` ms and end at LastTime.
TestData Events(double delay)
{
    const int samples = static_cast<int>(std::floor((LastTime - delay) / Interval + 1e-6)) + 1;
    TestData line = StackedLine(101, 10, samples, Interval, [=](int trace, double time) {
        const double x = 10.0 * (trace - 50);
        const double t = 1000 * std::sqrt(0.8 * 0.8 + 4 * x * x / (2000.0 * 2000.0));
        return Ricker(time + delay - t) + 0.5 * Ricker(time + delay - 600);
    });
    line.Change([=](SeismicTrace& trace) { trace.Header.StartTime = static_cast<float>(delay); });
    line.Description.StartValue = static_cast<float>(delay);
    return line;
}

struct Migration
{
    const char* Name;
    std::function<JobOutput(TestData)> Run;
    /// At the diffraction's own velocity, which the card's only nears.
    bool Constant = false;
};

template <class Step>
JobOutput WithCard(TestData line, const Settings& settings, const char* port)
{
    TestJob job(SurveyType::TwoD);
    Settings all = settings;
    all.push_back({port, true});
    job.Input(std::move(line)).Then<Step>(all);
    const QString card = job.Project.Write(
        "Auxiliary/v.txt",
        CardHead("13 KAJ 3.0 Interval Velocity File", "CMP") +
            NumberLines({{1}, {1, 1, 4, 0, 0}, {0, 1800}, {500, 1900}, {900, 2100}, {1600, 2300}}));
    job.Flow.Link<SbVelocityFunction>({{"FileName", card}});
    return job.Run();
}

const Migration Migrations[] = {
    {"Stolt",
     [](TestData line) {
         return MigrateLine<SbStoltMigration>(std::move(line),
                                              {{"BackgroundVelocity", 2000}, {"StretchFactor", 1}});
     },
     true},
    {"Stolt stretched",
     [](TestData line) {
         return WithCard<SbStoltMigration>(std::move(line), {{"StretchFactor", 1}}, "UseAuxiliaryVelocity");
     }},
    {"phase shift",
     [](TestData line) {
         return MigrateLine<SbPhaseShftMig>(std::move(line),
                                            {{"ConstantVelocity", 2000}, {"TraceTaperLength", 0}});
     },
     true},
    {"phase shift by card",
     [](TestData line) {
         return WithCard<SbPhaseShftMig>(std::move(line), {{"TraceTaperLength", 0}}, "UseFileVelocity");
     }},
};

} // namespace

TEST(DelayedTraces, MigrateAtTheTimesOfTheirOwnAxis)
{
    for (const Migration& migration : Migrations) {
        const JobOutput reference = RequireCompleted(migration.Run(Events(0)));
        double largest = 0;
        for (int trace = 0; trace < 101; ++trace)
            for (const double sample : reference.Samples(0, trace))
                largest = std::max(largest, std::abs(sample));
        ASSERT_GT(largest, 0.5) << migration.Name;

        for (const double delay : {500.0, -100.0}) {
            const JobOutput image = RequireCompleted(migration.Run(Events(delay)));
            const auto lead = static_cast<int>(delay / Interval);
            double difference = 0;
            for (int trace = 0; trace < 101; ++trace) {
                EXPECT_EQ(image.Trace(0, trace).Header.StartTime, delay) << migration.Name;
                const std::vector<double> own = image.Samples(0, trace),
                                          expected = reference.Samples(0, trace);
                ASSERT_EQ(own.size(), Events(delay).Samples(0, trace).size()) << migration.Name;
                for (int j = 0; j < static_cast<int>(own.size()); ++j) {
                    const int at = j + lead;
                    // Before 0 ms lies above the surface: nothing is imaged there.
                    const double wanted = at < 0 ? 0 : expected[static_cast<std::size_t>(at)];
                    difference = std::max(difference, std::abs(own[static_cast<std::size_t>(j)] - wanted));
                }
            }
            EXPECT_LT(difference, 1e-4 * largest) << migration.Name << " from " << delay << " ms";
        }
    }
}

TEST(DelayedTraces, ADiffractorFocusesAtItsPlaceAfterADelayOfNoWholeInterval)
{
    // From 502 ms every sample stands half an interval off the grid from 0 ms; the diffractor at 800 ms
    // lies between samples 74 and 75.
    for (const Migration& migration : Migrations) {
        const JobOutput image = RequireCompleted(migration.Run(Events(502)));
        const ImagePeak peak = EnvelopePeak(image);
        EXPECT_EQ(peak.Trace, 50) << migration.Name;
        EXPECT_NEAR(peak.Sample, 74.5, 1) << migration.Name;
        if (migration.Constant) {
            EXPECT_LE(HalfMaximumWidth(image, peak), 3) << migration.Name;
        }
    }
}

TEST(DelayedTraces, ARecordAtAnotherDelayThanTheDatasetsIsRefusedNamingBoth)
{
    TestData line = Events(0);
    line.Change([](SeismicTrace& trace) { trace.Header.StartTime = 100; });
    for (const Migration& migration : Migrations) {
        const JobOutput output = migration.Run(line);
        EXPECT_FALSE(output.Completed()) << migration.Name;
        EXPECT_THAT(output.Console,
                    HasSubstr("the traces of record 1 start at 100 ms, but the migration holds "
                              "to the delay of the input dataset's traces, 0 ms"))
            << migration.Name;
    }
}

namespace {

/// The slices as the spectra of a window that starts at `start` ms: each value shifted by the start.
TestData FromWindowAt(TestData slices, float start)
{
    slices.Change([start](SeismicTrace& trace) {
        std::vector<double> samples(trace.Samples().begin(), trace.Samples().end());
        const std::complex<double> shift =
            std::polar(1.0, 2 * std::numbers::pi * trace.Header.Attribute * start / 1000);
        for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
            const std::complex<double> value = std::complex<double>(samples[i], samples[i + 1]) * shift;
            samples[i] = value.real();
            samples[i + 1] = value.imag();
        }
        trace.SetSamplesDouble(samples);
    });
    slices.Description.StartValue = start;
    return slices;
}

template <class Step>
JobOutput MigrateSlices(TestData slices, const Settings& settings)
{
    TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 10; });
    job.Input(std::move(slices)).Then<Step>(settings);
    return RequireCompleted(job.Run());
}

double ImageDifference(const JobOutput& first, const JobOutput& second)
{
    double difference = 0;
    EXPECT_EQ(first.Records.size(), second.Records.size());
    for (std::size_t r = 0; r < std::min(first.Records.size(), second.Records.size()); ++r)
        for (int t = 0; t < first.Records[r].TraceCount(); ++t)
            difference = std::max(difference, LargestDifference(first.Samples(static_cast<int>(r), t),
                                                                second.Samples(static_cast<int>(r), t)));
    return difference;
}

double Largest(const JobOutput& output)
{
    double largest = 0;
    for (std::size_t r = 0; r < output.Records.size(); ++r)
        for (int t = 0; t < output.Records[r].TraceCount(); ++t)
            for (const double sample : output.Samples(static_cast<int>(r), t))
                largest = std::max(largest, std::abs(sample));
    return largest;
}

} // namespace

// The slices of a window that starts after 0 ms, or before it, image their events at the same times as
// those of the window from 0 ms.
TEST(DelayedTraces, PspiSlicesOfAWindowFromElsewhereImageAtTheirOwnTimes)
{
    const Settings time = {{"DepthMigration", false}, {"MaxTime", 1200}, {"MigrationStep", 5}};
    const JobOutput post = MigrateSlices<SbPSPIMigration>(ExplodingDiffractor(101, 500, 800), time);
    Settings preSettings = PspiDepthImage(800);
    preSettings.push_back({"UseCMPVelocity", true});
    const JobOutput pre = MigrateSlices<Sb2DPreStackPSPIMigration>(DiffractorSlices(), preSettings);
    ASSERT_GT(Largest(post), 0);
    ASSERT_GT(Largest(pre), 0);
    for (const float start : {300.0F, -100.0F}) {
        EXPECT_LT(ImageDifference(MigrateSlices<SbPSPIMigration>(
                                      FromWindowAt(ExplodingDiffractor(101, 500, 800), start), time),
                                  post),
                  1e-4 * Largest(post))
            << start;
        EXPECT_LT(ImageDifference(MigrateSlices<Sb2DPreStackPSPIMigration>(
                                      FromWindowAt(DiffractorSlices(), start), preSettings),
                                  pre),
                  1e-4 * Largest(pre))
            << start;
    }
}

// The same events on traces of as many samples from 0 ms and from 300 ms, made into frequency slices and
// migrated, give the same image: the slices hold each trace whole from its own first sample, and the
// migration shifts them by the start that they record.
TEST(DelayedTraces, PspiImagesTheSlicesOfDelayedTracesAtTheirOwnTimes)
{
    using enum TraceHeaderKey;
    const auto image = [](float delay) {
        TestData line = StackedLine(101, 10, 400, Interval, [=](int trace, double time) {
            const double x = 10.0 * (trace - 50);
            const double t = 1000 * std::sqrt(0.8 * 0.8 + 4 * x * x / (2000.0 * 2000.0));
            return Ricker(time + delay - t) + 0.5 * Ricker(time + delay - 600);
        });
        line.Description.StartValue = delay;
        line.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
        line.Change([=](SeismicTrace& trace) {
            trace.Header.StartTime = delay;
            trace.Header.CmpLine = 1;
        });
        TestJob job(SurveyType::TwoD, [](SurveyRecord& survey) { survey.MidpointDimension = 10; });
        job.Input(std::move(line)).Then<SbFrequencySlice>().Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
        const JobOutput slices = RequireCompleted(job.Run());
        EXPECT_THAT(slices.Console, testing::Not(HasSubstr("fold")));
        job.NewFlow()
            .Then<SbSeismicFile>(SlicesBySlice("slices.sgy"))
            .Then<SbPSPIMigration>({{"DepthMigration", false}, {"MaxTime", 1200}, {"MigrationStep", 5}});
        return RequireCompleted(job.Run());
    };
    const JobOutput fromZero = image(0);
    ASSERT_GT(Largest(fromZero), 0.1);
    EXPECT_LT(ImageDifference(image(300), fromZero), 1e-4 * Largest(fromZero));
}

// Dip moveout of a common-offset line written from 0 ms, from after it and from before it, gives the same
// traces at the same times; FirstTime gives the delay of traces whose headers start at 0 ms.
TEST(DelayedTraces, DipMoveoutWorksOnTheTracesAxis)
{
    const auto line = [](double delay, bool inHeaders) {
        const int samples = static_cast<int>(std::floor((1196 - delay) / 4 + 1e-6)) + 1;
        TestData data = StackedLine(201, 12.5, samples, 4, [=](int trace, double time) {
            const double y = 12.5 * (trace - 100);
            const double t0 = 0.7 + 2 * y * std::sin(0.15) / 2000;
            const double h = 500,
                         correction = 4 * h * h * std::sin(0.15) * std::sin(0.15) / (2000.0 * 2000.0);
            return Ricker(time + delay - 1000 * std::sqrt(t0 * t0 - correction));
        });
        data.Change([=](SeismicTrace& trace) {
            trace.Header.Offset = 1000;
            trace.Header.StartTime = inHeaders ? static_cast<float>(delay) : 0.0F;
        });
        data.Description.StartValue = inHeaders ? static_cast<float>(delay) : 0.0F;
        return data;
    };
    const auto apply = [](TestData data, const Settings& settings) {
        TestJob job(SurveyType::TwoD);
        job.Input(std::move(data)).Then<SbFKDMO>(settings);
        return RequireCompleted(job.Run());
    };
    const JobOutput reference = apply(line(0, true), {});
    const double largest = Largest(reference);
    ASSERT_GT(largest, 0.5);
    const struct
    {
        double Delay;
        bool InHeaders;
    } cases[] = {{200, true}, {-100, true}, {200, false}};
    for (const auto& [delay, inHeaders] : cases) {
        const JobOutput moved = apply(line(delay, inHeaders), {{"FirstTime", inHeaders ? 0.0 : delay}});
        const auto lead = static_cast<int>(delay / 4);
        double difference = 0;
        for (int trace = 0; trace < 201; ++trace) {
            const std::vector<double> own = moved.Samples(0, trace), expected = reference.Samples(0, trace);
            for (int j = 0; j < static_cast<int>(own.size()); ++j) {
                const int at = j + lead;
                const double wanted = at < 0 ? 0 : expected[static_cast<std::size_t>(at)];
                difference = std::max(difference, std::abs(own[static_cast<std::size_t>(j)] - wanted));
            }
        }
        EXPECT_LT(difference, 1e-4 * largest) << delay << (inHeaders ? " in the headers" : " as FirstTime");
    }
    // A FirstTime that the headers' delay overrides is said.
    TestJob job(SurveyType::TwoD);
    job.Input(line(300, true)).Then<SbFKDMO>({{"FirstTime", 200}});
    EXPECT_THAT(
        RequireCompleted(job.Run()).Console,
        HasSubstr("FK Dip Moveout: the traces start at 300 ms by their headers, and the moveout works "
                  "on that axis; FirstTime, 200 ms, stands only for traces whose headers start at 0 ms"));
}
