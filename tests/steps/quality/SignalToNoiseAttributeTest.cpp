#include "numerics/PfaLengths.h"
#include "steps/quality/SbSignal2NoiseAttribute.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <numbers>

using testing::HasSubstr;

namespace {

/// Alternating samples of `signal` in the first 50 ms and of `noise` from 50 to 100 ms, 2 ms apart.
TestData Shots(const std::vector<double>& signalLevels, double noise, int traces = 4)
{
    return MakeGathers(
        {.Records = static_cast<int>(signalLevels.size()), .Traces = traces, .Samples = 250},
        [&](const TraceHeaderValues& header, double time) {
            const double sign = static_cast<int>(time / 2) % 2 == 0 ? 1 : -1;
            return sign * (time < 50 ? signalLevels[header.FieldFile - 1] : time < 100 ? noise : 0);
        });
}

struct Measured
{
    JobOutput Output;
    QString Report;
};

Measured Measure(const TestData& input, Settings settings, const std::function<void(TestJob&)>& link = {})
{
    TestJob job;
    settings.insert(settings.begin(), {"ReportFileName", "sn.txt"});
    job.Input(input).Then<SbSignal2NoiseAttribute>(settings);
    if (link)
        link(job);
    Measured measured{job.Run(), {}};
    measured.Report = job.Project.Read("Report/sn.txt");
    return measured;
}

double Key(const JobOutput& output, int record, int key)
{
    return output.Records.at(record)[0].HeaderValueDouble(static_cast<TraceHeaderKey>(key));
}

} // namespace

TEST(SignalToNoiseAttribute, UserWindowsGiveTheRatioOfTheLevelsAndFlagTheWeakShot)
{
    const Measured measured = Measure(Shots({6, 0.6}, 2), {{"MinimumSNRatio", 1}});
    ASSERT_TRUE(measured.Output.Completed()) << measured.Output.Console;
    // Amplitudes three times the noise's give nine times its energy.
    EXPECT_NEAR(Key(measured.Output, 0, 40), 9, 1e-5);
    EXPECT_NEAR(Key(measured.Output, 1, 40), 0.09, 1e-6);
    for (const int key : {41, 42}) {
        EXPECT_NEAR(Key(measured.Output, 0, key), 3, 1e-6) << key;
        EXPECT_NEAR(Key(measured.Output, 1, key), 0.3, 1e-6) << key;
    }
    for (const int key : {43, 44, 45}) {
        EXPECT_EQ(Key(measured.Output, 0, key), 0);
        EXPECT_EQ(Key(measured.Output, 1, key), 1);
    }
    // The energies are those of 25 samples on each of four traces.
    EXPECT_NEAR(Key(measured.Output, 0, 56), 100 * 36, 1e-3);
    EXPECT_NEAR(Key(measured.Output, 0, 60), 2, 1e-6);
    EXPECT_EQ(measured.Output.Samples(1, 3), Shots({6, 0.6}, 2).Samples(1, 3));

    const QStringList lines = measured.Report.split('\n');
    EXPECT_EQ(lines[0].left(13), "Time stamp :\t");
    EXPECT_EQ(lines[2], "Using record based method for calculating for signal and noise estimates.");
    EXPECT_EQ(lines[4], "Calculation performed in user-defined window.");
    EXPECT_THAT(measured.Report.toStdString(),
                HasSubstr("\n        1.000000        |        9.000000        |        3.000000        |"));
    EXPECT_THAT(measured.Report.toStdString(),
                HasSubstr(" Total number of records processed is 2   Total number of records killed is 0\n" +
                          std::string(127, '-')));

    // Trace by trace gives the same for traces alike; a longer signal window raises only the energy.
    EXPECT_NEAR(Key(Measure(Shots({6}, 2), {{"CalculationMethod", 1}}).Output, 0, 41), 3, 1e-6);
    const TestData flat = MakeGathers({.Traces = 2, .Samples = 250}, [](auto&, double) { return 1.0; });
    const Measured longer =
        Measure(flat, {{"SignalEndTime", 100}, {"NoiseStartTime", 100}, {"NoiseEndTime", 150}});
    EXPECT_NEAR(Key(longer.Output, 0, 40), 2, 1e-6);
    EXPECT_NEAR(Key(longer.Output, 0, 41), 1, 1e-6);
}

TEST(SignalToNoiseAttribute, VelocityWindowsFollowTheMoveoutInMilliseconds)
{
    // The signal arrives 1000 ms after the offset's 1480 m at 1480 m/s, on either side of the source.
    const TestData input =
        MakeGathers({.Traces = 1, .Samples = 1000}, [](auto&, double time) {
            return time >= 1000 && time < 1050 ? 4.0 : time >= 1050 && time < 1100 ? 1.0 : 0.0;
        }).Change([](SeismicTrace& trace) { trace.Header.Offset = -1480; });
    const Measured measured = Measure(input, {{"SpecifyWindows", 0},
                                              {"SpecifyVelocity", 1},
                                              {"VelSignalStart", 0},
                                              {"VelSignalLength", 50},
                                              {"VelNoiseStart", 50},
                                              {"VelNoiseLength", 50}});
    ASSERT_TRUE(measured.Output.Completed()) << measured.Output.Console;
    EXPECT_NEAR(Key(measured.Output, 0, 41), 4, 1e-6);
    EXPECT_THAT(
        Measure(input, {{"SpecifyWindows", 0}, {"SpecifyVelocity", 1}, {"VelocitySignal", 0}}).Output.Console,
        HasSubstr("VelocitySignal"));
}

TEST(SignalToNoiseAttribute, TheNoiseOfALinkedRecordPairsTraceByTraceOrIsRefused)
{
    // Noise traces of level 2 for four data traces of level 6.
    const auto noiseFile = [](float interval, const QString& name = "noise.sgy", int traces = 4) {
        return [interval, name, traces](TestJob& job) {
            const std::vector<double> noise =
                Shots({0}, 0, 1)
                    .Change([](SeismicTrace& trace) {
                        for (double& sample : trace.Samples())
                            sample = &sample - trace.Samples().data() < 125 ? 2.0 : -2.0;
                    })
                    .Samples();
            SaveDataset(job.Project, name,
                        MakeTraces(std::vector<std::vector<double>>(traces, noise), interval));
            job.Flow.Link<SbSeismicFile>({{"FileName", name}});
        };
    };
    const Settings settings{{"SpecifyWindows", 0},      {"UseAuxiliaryNoise", 1},
                            {"HasAuxiliarySeismic", 1}, {"AuxiliaryWindowStart", 0},
                            {"AuxiliaryWindowEnd", 50}, {"CalculationMethod", 1}};
    const Measured measured = Measure(Shots({6}, 0), settings, noiseFile(2));
    ASSERT_TRUE(measured.Output.Completed()) << measured.Output.Console;
    // The noise window is the noise record's length, less the bottom mute's last sample.
    EXPECT_NEAR(Key(measured.Output, 0, 41), 3 / std::sqrt(249.0 / 250), 1e-6);

    // Two noise traces leave the record's last two without their noise.
    const Measured fewer = Measure(Shots({6}, 0), settings, noiseFile(2, "noise.sgy", 2));
    EXPECT_TRUE(fewer.Output.Failed());
    EXPECT_THAT(fewer.Output.Console,
                HasSubstr("the noise record holds fewer traces than the input's record: record 1 of "));
    EXPECT_THAT(fewer.Output.Console,
                HasSubstr("noise.sgy, linked to its \"Seismic Noise Record\" port: traces 2, "
                          "record 1 of the input's 4"));

    const Measured unlike = Measure(Shots({6}, 0), settings, noiseFile(4));
    EXPECT_TRUE(unlike.Output.Failed());
    const std::string port = ", linked to its \"Seismic Noise Record\" port:";
    EXPECT_THAT(unlike.Output.Console,
                HasSubstr("noise.sgy" + port + " sample interval 4 ms, the input's 2 ms"));
    // A per cent sign in the dataset's name is not taken for a place of the numbers.
    for (const QString name : {"noise%1.sgy", "noise%2.sgy", "noise%4%3.sgy"}) {
        EXPECT_THAT(Measure(Shots({6}, 0), settings, noiseFile(4, name)).Output.Console,
                    HasSubstr(name.toStdString() + port + " sample interval 4 ms, the input's 2 ms"));
    }
    EXPECT_THAT(Measure(Shots({6}, 0), settings).Output.Console,
                HasSubstr("no seismic file of noise is linked"));

    // A signal window from before the first sample or from the last is measured; one from the traces' end
    // holds nothing and is refused by its start.
    const auto window = [&](double start, double end) {
        Settings moved = settings;
        moved.push_back({"AuxiliaryWindowStart", start});
        moved.push_back({"AuxiliaryWindowEnd", end});
        return Measure(Shots({6}, 0), moved, noiseFile(2)).Output;
    };
    EXPECT_NEAR(Key(RequireCompleted(window(-100, 50)), 0, 41), 3 / std::sqrt(249.0 / 250), 1e-6);
    RequireCompleted(window(498, 600));
    EXPECT_THAT(window(500, 600).Console,
                HasSubstr("AuxiliaryWindowStart must be a time before the end of the trace, at 500 ms"));
}

// Only the mode of the linked noise reads the noise dataset: under any mode that counts before it, or with
// none, a linked noise dataset is warned of as not used, naming the mode's flag.
TEST(SignalToNoiseAttribute, ANoiseDatasetIsWarnedOfWhereAnotherModeCounts)
{
    const Settings auxiliary{{"SpecifyWindows", 0}, {"UseAuxiliaryNoise", 1}, {"HasAuxiliarySeismic", 1}};
    const std::pair<Settings, const char*> modes[] = {
        {{{"UseSpectrum", 1}}, "UseSpectrum is on"},
        {{{"SpecifyVelocity", 1}}, "SpecifyVelocity is on"},
        {{{"SpecifyWindows", 1}}, "SpecifyWindows is on"},
        {{{"UseAuxiliaryNoise", 0}}, "UseAuxiliaryNoise is off"},
        {{{"UseSpectrum", 1}, {"SpecifyWindows", 1}}, "UseSpectrum is on"},
        {{}, nullptr},
    };
    for (const auto& [mode, why] : modes) {
        Settings settings = auxiliary;
        settings.insert(settings.end(), mode.begin(), mode.end());
        TestJob job;
        job.Input(Shots({6}, 0)).Then<SbSignal2NoiseAttribute>(settings);
        SaveDataset(job.Project, "noise.sgy", Shots({2}, 0));
        job.Flow.Link<SbSeismicFile>({{"FileName", "noise.sgy"}});
        job.Run();
        const std::string warnings = job.Console.WarningText();
        SCOPED_TRACE(why == nullptr ? "the linked noise's mode" : why);
        if (why == nullptr)
            EXPECT_THAT(warnings, testing::Not(HasSubstr("is not used")));
        else
            EXPECT_THAT(warnings, HasSubstr(std::string("is linked to the Seismic Noise Record input, but ") +
                                            why + ".  The dataset is not used."));
    }
}

TEST(SignalToNoiseAttribute, TheSpectralModeComparesTheMeanSpectraOfIndependentRanges)
{
    // Channels 1 and 2 hold a 100 Hz tone, channels 3 and 4 one of 300 Hz; the ranges do not overlap.
    const TestData input =
        MakeGathers({.Traces = 4, .Samples = 250, .SampleInterval = 1}, [](const auto& header, double time) {
            return std::cos(2 * std::numbers::pi * (header.Channel <= 2 ? 100 : 300) * time / 1000);
        });
    const Settings spectral{
        {"SpecifyWindows", 0},       {"UseSpectrum", 1},          {"FreqSignalStartTime", 0},
        {"FreqSignalEndTime", 250},  {"FreqNoiseStartTime", 0},   {"FreqNoiseEndTime", 250},
        {"FreqSignalMinChannel", 1}, {"FreqSignalMaxChannel", 2}, {"FreqNoiseMinChannel", 3},
        {"FreqNoiseMaxChannel", 4},  {"MinimumFrequency", 50},    {"OverlappingArea", 50}};
    Settings wide = spectral;
    wide.push_back({"MaximumFrequency", 400});
    Settings narrow = spectral;
    narrow.push_back({"MaximumFrequency", 200});
    const Measured both = Measure(input, wide);
    ASSERT_TRUE(both.Output.Completed()) << both.Output.Console;
    EXPECT_EQ(Key(both.Output, 0, 43), 0);
    EXPECT_EQ(both.Output.Records[0][3].HeaderValueDouble(static_cast<TraceHeaderKey>(43)), 0);
    EXPECT_THAT(both.Report.toStdString(), HasSubstr("Good record"));
    const Measured signalOnly = Measure(input, narrow);
    EXPECT_EQ(signalOnly.Output.Records[0][3].HeaderValueDouble(static_cast<TraceHeaderKey>(43)), 1);
    EXPECT_THAT(signalOnly.Report.toStdString(), HasSubstr("Bad record"));

    Settings badBand = spectral;
    badBand.push_back({"MaximumFrequency", 10});
    EXPECT_THAT(Measure(input, badBand).Output.Console,
                HasSubstr("Incorrect frequency window to compute spectrum"));
    Settings badArea = wide;
    badArea.push_back({"OverlappingArea", 100.5});
    EXPECT_THAT(Measure(input, badArea).Output.Console,
                HasSubstr("Incorrect percentage of overlapping area: 100.5"));
}

namespace {

/// The mean amplitude spectrum of the windows from `first` to `end` (samples) of the traces, each window
/// scaled to a peak of 1 and transformed over `length` samples; summed over the bins strictly between the
/// two frequencies.
double SpectralArea(const TestData& data, int first, int end, int length, double interval, double lowest,
                    double highest)
{
    std::vector<double> mean(static_cast<std::size_t>(length));
    const SeismicRecord& record = data.Records.at(0);
    for (const SeismicTrace& trace : record) {
        std::vector<double> window(trace.Samples().begin() + first, trace.Samples().begin() + end);
        const double peak = std::ranges::max(window, {}, [](double value) { return std::abs(value); });
        for (int bin = 0; bin < length; ++bin) {
            std::complex<double> sum;
            for (std::size_t i = 0; i < window.size(); ++i)
                sum += window[i] / peak * std::polar(1.0, 2 * std::numbers::pi * bin * double(i) / length);
            mean[static_cast<std::size_t>(bin)] += std::abs(sum) / length / record.TraceCount();
        }
    }
    const double step = 1000 / (2 * interval) / (length / 2);
    double area = 0;
    for (int bin = 1; bin < length / 2; ++bin) {
        if (lowest < bin * step && bin * step < highest)
            area += mean[static_cast<std::size_t>(bin)];
    }
    return area;
}

} // namespace

// A flow may set the windows and the spectral comparison at once: the spectra are compared, and the user is
// told that the windows are not used.
TEST(SignalToNoiseAttribute, TheSpectralComparisonIsMadeWhenTheWindowsAreSetToo)
{
    // A 100 Hz tone in the first 125 ms and a weaker one of 300 Hz after it, in a phase of each channel's.
    const TestData input =
        MakeGathers({.Traces = 4, .Samples = 250, .SampleInterval = 1}, [](const auto& header, double time) {
            const double phase = 0.7 * header.Channel;
            return time < 125 ? std::cos(2 * std::numbers::pi * 100 * time / 1000 + phase)
                              : 0.3 * std::cos(2 * std::numbers::pi * 300 * time / 1000 + phase);
        });
    const Measured both = Measure(input, {{"SpecifyWindows", 1},
                                          {"UseSpectrum", 1},
                                          {"FreqSignalStartTime", 0},
                                          {"FreqSignalEndTime", 125},
                                          {"FreqNoiseStartTime", 125},
                                          {"FreqNoiseEndTime", 250},
                                          {"FreqSignalMinChannel", 1},
                                          {"FreqSignalMaxChannel", 4},
                                          {"FreqNoiseMinChannel", 1},
                                          {"FreqNoiseMaxChannel", 4},
                                          {"MinimumFrequency", 50},
                                          {"MaximumFrequency", 400},
                                          {"OverlappingArea", 50}});
    ASSERT_TRUE(both.Output.Completed()) << both.Output.Console;
    EXPECT_THAT(both.Output.Console, HasSubstr("SpecifyWindows are all set"));
    EXPECT_THAT(both.Report.toStdString(), HasSubstr("Frequency spectrum used for S/N ratio comparison."));
    EXPECT_THAT(both.Report.toStdString(), testing::Not(HasSubstr("user-defined window")));

    const QRegularExpressionMatch row =
        QRegularExpression(R"(\s(\d+\.\d+)\s.*?\s(\d+\.\d+)\s.*?\s(\d+\.\d+)\s.*(Good|Bad) record)")
            .match(both.Report);
    ASSERT_TRUE(row.hasMatch()) << both.Report.toStdString();
    const int length = numerics::pfa_valid_length_even(250);
    const double signal = SpectralArea(input, 0, 125, length, 1, 50, 400);
    const double noise = SpectralArea(input, 125, 250, length, 1, 50, 400);
    EXPECT_EQ(row.captured(1).toDouble(), 1);
    EXPECT_NEAR(row.captured(2).toDouble(), signal, 1e-4 * signal);
    EXPECT_NEAR(row.captured(3).toDouble(), noise, 1e-4 * noise);
    EXPECT_EQ(row.captured(4), 100 * noise / signal < 50 ? "Bad" : "Good");
}

TEST(SignalToNoiseAttribute, NamesWhatKeepsItsReportFromBeingWritten)
{
    const std::vector<std::pair<QString, std::string>> cases{
        {"", "failed to open report file: ReportFileName is empty"},
        {"/nonexistent/sn.txt",
         "failed to open report file: /nonexistent/sn.txt, whose folder /nonexistent does "
         "not exist"},
    };
    for (const auto& [name, says] : cases) {
        const JobOutput output = TryStep<SbSignal2NoiseAttribute>(Shots({6}, 1), {{"ReportFileName", name}});
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr(says));
    }
}

// The spectral windows stand at the times of each trace's own axis, whatever the dataset's delay.
TEST(SignalToNoiseAttribute, TheSpectralWindowsStandOnEachTracesOwnAxis)
{
    const Signal tones = [](const TraceHeaderValues& header, double time) {
        const double phase = 0.7 * header.Channel;
        if (time < 150 || time >= 400)
            return 0.0;
        return time < 275 ? std::cos(2 * std::numbers::pi * 100 * time / 1000 + phase)
                          : 0.3 * std::cos(2 * std::numbers::pi * 300 * time / 1000 + phase);
    };
    const GatherShape shape{.Traces = 4, .Samples = 500, .SampleInterval = 1};
    const Settings spectral{
        {"SpecifyWindows", 0},       {"UseSpectrum", 1},          {"FreqSignalStartTime", 150},
        {"FreqSignalEndTime", 275},  {"FreqNoiseStartTime", 275}, {"FreqNoiseEndTime", 400},
        {"FreqSignalMinChannel", 1}, {"FreqSignalMaxChannel", 4}, {"FreqNoiseMinChannel", 1},
        {"FreqNoiseMaxChannel", 4},  {"MinimumFrequency", 50},    {"MaximumFrequency", 400}};
    const TestData undelayed = MakeDelayedGathers(shape, 0, tones);
    const int length = numerics::pfa_valid_length_even(shape.Samples);
    const double signal = SpectralArea(undelayed, 150, 275, length, 1, 50, 400);
    const double noise = SpectralArea(undelayed, 275, 400, length, 1, 50, 400);

    // The dataset says 0 ms; two of the traces start 100 ms later, and another input starts at -50 ms.
    TestData mixed = MakeDelayedGathers(shape, 100, tones);
    for (const int trace : {0, 1})
        mixed.Trace(0, trace) = undelayed.Trace(0, trace);
    mixed.Description.StartValue = 0;
    for (const TestData& input : {undelayed, mixed, MakeDelayedGathers(shape, -50, tones)}) {
        const Measured measured = Measure(input, spectral);
        ASSERT_TRUE(measured.Output.Completed()) << measured.Output.Console;
        const QRegularExpressionMatch row =
            QRegularExpression(R"(\s(\d+\.\d+)\s.*?\s(\d+\.\d+)\s.*?\s(\d+\.\d+)\s)").match(measured.Report);
        ASSERT_TRUE(row.hasMatch()) << measured.Report.toStdString();
        EXPECT_NEAR(row.captured(2).toDouble(), signal, 1e-4 * signal) << input.Trace(0, 3).Header.StartTime;
        EXPECT_NEAR(row.captured(3).toDouble(), noise, 1e-4 * noise) << input.Trace(0, 3).Header.StartTime;
    }
}

// A window's times are held to the end of each trace's own axis, a record's length after its first sample,
// whatever the dataset says of its delay: a noise window given from its end turns round there.
TEST(SignalToNoiseAttribute, TheTimeWindowsAreHeldToTheEndOfEachTracesOwnAxis)
{
    // From 300 to 798 ms: the signal from 320 ms, the noise twice as strong after 500 ms.
    const Signal levels = [](const TraceHeaderValues&, double time) {
        const double sign = std::lround(time / 2) % 2 == 0 ? 1 : -1;
        return sign * (time >= 320 && time < 370 ? 6 : time >= 400 && time < 500 ? 2 : time >= 500 ? 4 : 0);
    };
    const TestData delayed =
        MakeDelayedGathers({.Traces = 4, .Samples = 250, .SampleInterval = 2}, 300, levels);
    TestData saysZero = delayed;
    saysZero.Description.StartValue = 0;
    // From 400 ms to the trace's end at 800 ms, less the last sample that the bottom mute takes.
    const double noiseRms = std::sqrt((50 * 4 + 149 * 16) / 200.0);
    for (const TestData& input : {delayed, saysZero}) {
        const Measured measured = Measure(input, {{"SignalStartTime", 320},
                                                  {"SignalEndTime", 370},
                                                  {"NoiseStartTime", 2000},
                                                  {"NoiseEndTime", 400}});
        ASSERT_TRUE(measured.Output.Completed()) << measured.Output.Console;
        EXPECT_NEAR(Key(measured.Output, 0, 41), 6 / noiseRms, 1e-5) << input.Description.StartValue;
    }
}

// Field amplitudes in counts give an energy beyond a 4-byte integer: that measure goes into a User defined
// word of floats, with a warning naming the word that it could not fill, and the record is written.
TEST(SignalToNoiseAttribute, AMeasureThatItsIntegerWordCannotHoldGoesIntoAUserDefinedWord)
{
    TestJob job;
    job.Input(Shots({6000, 8000}, 1000))
        .Then<SbSignal2NoiseAttribute>({{"ReportFileName", "sn.txt"}})
        .Then<SbSeismicFile>({{"FileName", "sn.sgy"}});
    const JobOutput output = job.Run();
    ASSERT_TRUE(output.Completed()) << output.Console;
    EXPECT_THAT(
        output.Console,
        HasSubstr("the signal's energy of record 1, 3.6e+09, is beyond what the 4-byte integer word"));
    EXPECT_THAT(output.Console,
                HasSubstr("\"VSP measured depth\" at byte 171 holds: it is written into \"User "
                          "defined 7\", of floats, and \"VSP measured depth\" is left as it was"));

    const TestData written = ReadDataset(job.Project, "sn.sgy");
    ASSERT_EQ(written.Records.size(), 2U);
    // 25 samples on each of four traces, of 6000 and then 8000; the noise of 1000 fits its words.
    for (const SeismicTrace& trace : written.Records[0]) {
        EXPECT_FLOAT_EQ(trace.Header.UserDefined7, 3.6e9F);
        EXPECT_EQ(trace.Header.VspMeasuredDepth, 0);
        EXPECT_EQ(trace.Header.VspTrueDepth, 6000);
        EXPECT_EQ(trace.Header.VspOneWayTimeGround, 1e8);
    }
    for (const SeismicTrace& trace : written.Records[1])
        EXPECT_FLOAT_EQ(trace.Header.UserDefined7, 6.4e9F);
}
