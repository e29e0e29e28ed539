/*
 * Runs the model data step in small flows and checks the samples, headers and console text that
 * come out, then drives its dialog. Most flow tests go through OneEvent, which builds the settings
 * of a single event, and Model, which runs them as a one-step flow. Unless a test says otherwise,
 * traces are 1000 ms long at 2 ms, so a time in ms is twice its sample index. Times between
 * samples cannot be read off a peak and are measured from phase instead.
 */
#include "steps/frequencydata/SbCreateModelData.h"
#include "support/flow/StandardReadBack.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <complex>
#include <numbers>

namespace {

// Returns the output whether or not the flow failed, so that a test of a refusal can look at the
// console; the others wrap the call in RequireCompleted.
JobOutput Model(Settings settings, int threads = 1)
{
    TestJob job;
    job.NewFlow().Then<SbCreateModelData>(std::move(settings));
    return job.Run(threads);
}

// A negative stop time means a level event at the start time. Hence (-10, -10) still gives an
// event from -10 to -10 ms, but a negative stop that differs from the start cannot be asked for
// here.
Settings OneEvent(double startTime, double stopTime = -1, Settings more = {})
{
    Settings settings{{"TracesPerModelRecord", 4}, {"ModelTraceLength", 1000},
                      {"StartChannel1", 1},        {"StopChannel1", 4},
                      {"StartTime1", startTime},   {"StopTime1", stopTime < 0 ? startTime : stopTime},
                      {"EventAmplitude1", 1}};
    // Appended last, so a name may occur twice; the tests rely on the later value holding, as
    // where a ModelTraceLength of 40 replaces the 1000 above.
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

/// The time of the event from the slope of its phase over 10 to 80 Hz, by a least-squares line through
/// the origin of the phase of the direct transform.
double TimeFromPhase(const std::vector<double>& samples, double interval)
{
    // Sums for the slope of a line through the origin: omega times phase delay over omega squared.
    // High frequencies therefore weigh more, as their phase moves more for the same shift.
    double weighted = 0;
    double squares = 0;
    for (int hertz = 10; hertz <= 80; hertz += 5) {
        std::complex<double> sum;
        for (std::size_t sample = 0; sample < samples.size(); ++sample)
            sum +=
                samples[sample] * std::polar(1.0, -2 * std::numbers::pi * hertz * sample * interval / 1000);
        // Unwrapped against the phase of a time near the peak, so that only the remainder is measured.
        const int peak = PeakIndex(samples);
        // For an event at 500.5 ms the peak is sample 250, so near is 500. At 80 Hz the remaining
        // phase is -2 pi * 80 * 0.5 / 1000 = -0.251, and near - rest / omega gives 500.5. A
        // remainder of up to half a sample, 1 ms, turns the phase by about 0.5 at most, far from
        // the jump of arg at pi.
        const double near = peak * interval;
        const double rest = std::arg(sum * std::polar(1.0, 2 * std::numbers::pi * hertz * near / 1000));
        // Radians per millisecond, so that the quotient comes out in milliseconds like near.
        const double omega = 2 * std::numbers::pi * hertz / 1000;
        weighted += omega * (near - rest / omega) * omega;
        squares += omega * omega;
    }
    return weighted / squares;
}

} // namespace

TEST(CreateModelData, AnEventBetweenSamplesIsDrawnAtItsTime)
{
    const JobOutput output = RequireCompleted(Model(OneEvent(500.5)));
    const std::vector<double> samples = output.Samples(0, 0);
    // The event lies a quarter of a sample after sample 250. A plain sinc would give -0.180, 0.900
    // and 0.300 at these three samples; the expected values are smaller in size because the drawn
    // spike is a shortened one.
    EXPECT_NEAR(samples[249], -0.133, 5e-4);
    EXPECT_NEAR(samples[250], 0.890, 5e-4);
    EXPECT_NEAR(samples[251], 0.270, 5e-4);
    // 499.9999 would show a time cut down to the sample before, and 501.0 lies exactly midway
    // between two samples. The tolerance of 0.01 ms is a two-hundredth of a sample.
    for (const double time : {500.5, 499.9999, 333.3, 501.0, 100.0})
        EXPECT_NEAR(TimeFromPhase(RequireCompleted(Model(OneEvent(time))).Samples(0, 2), 2), time, 0.01)
            << time;
}

TEST(CreateModelData, AnEventOnASampleIsAUnitSpike)
{
    const JobOutput output = RequireCompleted(Model(OneEvent(500, -1, {{"EventAmplitude1", 1}})));
    ASSERT_EQ(output.Records.size(), 1U);
    ASSERT_EQ(output.Records[0].TraceCount(), 4);
    const std::vector<double> samples = output.Samples(0, 3);
    ASSERT_EQ(samples.size(), 500U);
    // The neighbours must be zero too: on a sample, the side lobes of the spike cross zero at the
    // other samples.
    for (int sample = 0; sample < 500; ++sample)
        EXPECT_NEAR(samples[sample], sample == 250 ? 1.0 : 0.0, 1e-6) << sample;
}

TEST(CreateModelData, EventsRunAlongTheirChannelsAndRecordsAreNumbered)
{
    // The digit in a name does not pair the values; their order does. The stop channels are read
    // as 10 then 3, so event 1 runs from channel 6 to 10 and event 2 stays on channel 3. Paired by
    // digit, event 1 would run from 6 to 3 and miss channel 8.
    Settings settings{{"NumberOfModelRecords", 3},
                      {"TracesPerModelRecord", 10},
                      {"ModelTraceLength", 400},
                      {"FirstFieldFileNumber", 5},
                      {"FieldFileNumberIncrement", 2},
                      {"FirstChannelNumber", 1},
                      {"EventsPerTrace", 2},
                      // Read in the order of the flow: event 1 is the first of each name.
                      {"StartChannel1", 6},
                      {"StartChannel2", 3},
                      {"StopChannel2", 10},
                      {"StopChannel1", 3},
                      {"StartTime1", 100},
                      {"StartTime2", 300},
                      {"StopTime1", 180},
                      {"StopTime2", 900},
                      {"EventAmplitude1", 2},
                      {"EventAmplitude2", -1}};
    const JobOutput output = RequireCompleted(Model(settings, 3));
    ASSERT_EQ(output.Records.size(), 3U);
    EXPECT_EQ(output.Description.SamplesPerTrace, 200);
    // The second record: 5 + 1 * 2 = 7.
    EXPECT_EQ(output.Trace(1, 0).Header.FieldFile, 7);
    // Trace numbers run on across records: 10 traces in the first, so the second begins at 11,
    // also when three threads make the records.
    EXPECT_EQ(output.Trace(1, 0).Header.TraceNumber, 11);
    EXPECT_EQ(output.Trace(2, 9).Header.Channel, 10);
    // Channel 8 lies half-way along the first event, at 140 ms; channel 3 carries the second.
    EXPECT_EQ(PeakIndex(output.Samples(0, 7)), 70);
    EXPECT_NEAR(output.Samples(0, 7)[70], 2, 1e-5);
    // An event on a single channel takes its start time, 300 ms or sample 150; its stop time of
    // 900 ms, beyond the 400 ms trace, plays no part.
    EXPECT_NEAR(output.Samples(0, 2)[150], -1, 1e-5);
    // Channel 4 lies between the two events and must stay empty.
    EXPECT_LT(Rms(output.Samples(0, 3)), 1e-6);
}

TEST(CreateModelData, ShortTracesGetTwentyEightSamplesAndTimesStayInTheTrace)
{
    const JobOutput output =
        RequireCompleted(Model(OneEvent(-100, 5000, {{"ModelTraceLength", 40}, {"StartChannel1", 1}})));
    // 40 ms at 2 ms would be 20 samples, fewer than the 27 of a spike, so the trace is lengthened
    // to 28. The event's times are then held to the new length, 56 ms, and not to the 40 ms asked
    // for.
    EXPECT_EQ(output.Description.SamplesPerTrace, 28);
    EXPECT_NEAR(output.Samples(0, 0)[0], 1, 1e-6);
    EXPECT_THAT(output.Console,
                testing::HasSubstr("StartTime1 of -100 ms lies before the traces: it is read as 0"));
    EXPECT_THAT(output.Console,
                testing::HasSubstr("StopTime1 of 5000 ms lies beyond the traces: it is read as "
                                   "56 ms, their length"));
    EXPECT_THAT(output.Console,
                testing::HasSubstr("ModelTraceLength of 40 ms makes fewer samples than the 27 "
                                   "of an event's spike: it is read as 56 ms, 28 samples"));
    // No length at all is read the same way, and the event that it leaves outside is refused by its row.
    const JobOutput none = Model(OneEvent(500, 500, {{"ModelTraceLength", 0}}));
    EXPECT_TRUE(none.Failed());
    EXPECT_THAT(none.Console, testing::HasSubstr("ModelTraceLength of 0 ms makes fewer samples"));
    EXPECT_THAT(RequireCompleted(Model(OneEvent(500))).Console,
                testing::Not(testing::HasSubstr("ModelTraceLength")));
}

// An event that lies wholly before or beyond the traces would draw nothing; one that crosses them, or lies
// on their last sample, is drawn.
TEST(CreateModelData, RefusesAnEventThatLiesWhollyOutsideTheTraces)
{
    // The second pair starts exactly at the trace length, 1000 ms, which already counts as outside
    // because the last sample is at 998 ms.
    for (const auto& [start, stop] : {std::pair{5000.0, 5000.0}, {1000.0, 3000.0}, {-10.0, -10.0}}) {
        const JobOutput output = Model(OneEvent(start, stop));
        EXPECT_TRUE(output.Failed()) << start;
        EXPECT_THAT(
            output.Console,
            testing::HasSubstr(QString("event 1, from %1 ms at StartTime1 to %2 ms at StopTime1, lies "
                                       "wholly outside the traces, which reach from 0 to 1000 ms")
                                   .arg(start)
                                   .arg(stop)
                                   .toStdString()));
    }
    EXPECT_NEAR(RequireCompleted(Model(OneEvent(998))).Samples(0, 1)[499], 1, 1e-6);
    const JobOutput crossing = RequireCompleted(Model(OneEvent(5000, 500)));
    // Channel 4 is the stop channel, so it holds the stop time of 500 ms, although the event
    // begins beyond the traces.
    EXPECT_NEAR(crossing.Samples(0, 3)[250], 1, 1e-6);
}

TEST(CreateModelData, RefusesWhatMakesNoRecords)
{
    // The figures in the texts can be worked out: 600000 ms at 2 ms is 300000 samples, and 1000
    // such traces at 8 bytes a sample make 2288.8 MiB. 16777216 records of 200 traces are
    // 3355443200 traces, above 2147483647. An interval of 100 ms is 100000 microseconds, where the
    // word ends at 32767.
    for (
        const auto& [settings, text] : std::vector<std::pair<Settings, std::string>>{
            {OneEvent(500, -1, {{"NumberOfModelRecords", 0}}), "NumberOfModelRecords"},
            {OneEvent(500, -1, {{"TracesPerModelRecord", 0}}), "TracesPerModelRecord"},
            {OneEvent(500, -1, {{"TracesPerModelRecord", 1000}, {"ModelTraceLength", 600000}}),
             "TracesPerModelRecord 1000 and ModelTraceLength 600000 ms at 2 ms make a record of 1000 traces of "
             "300000 samples, 2288.8 MiB, beyond the limit of 2048 MiB for one record"},
            {OneEvent(500, -1, {{"ModelSampleInterval", 0}}), "ModelSampleInterval"},
            // More traces than the dataset's count holds, which would wrap.
            {OneEvent(500, -1, {{"NumberOfModelRecords", 16777216}, {"TracesPerModelRecord", 200}}),
             "NumberOfModelRecords 16777216 of TracesPerModelRecord 200 traces are more traces than a dataset "
             "counts, 2147483647"},
            // Beyond what a SEG-Y word holds, which would be written wrapped.
            {OneEvent(500, -1, {{"ModelSampleInterval", 100}}),
             "ModelSampleInterval must be above 0, and at most 32.767, not 100."}}) {
        const JobOutput output = Model(settings);
        EXPECT_TRUE(output.Failed()) << text;
        EXPECT_THAT(output.Console, testing::HasSubstr(text));
    }
}

TEST(CreateModelData, EventsThatAFlowLeavesOutAreTheDialogsDefaultEvent)
{
    // Two events are asked for but only the first is given. The second must equal the one spelled
    // out below, whose stop channel of 48 lies beyond the 4 traces and is accepted.
    const JobOutput filled = RequireCompleted(Model(OneEvent(100, -1, {{"EventsPerTrace", 2}})));
    const JobOutput stated = RequireCompleted(Model(OneEvent(100, -1,
                                                             {{"EventsPerTrace", 2},
                                                              {"StartChannel2", 1},
                                                              {"StopChannel2", 48},
                                                              {"StartTime2", 500},
                                                              {"StopTime2", 500},
                                                              {"EventAmplitude2", 1}})));
    ASSERT_EQ(filled.Records.size(), stated.Records.size());
    for (int trace = 0; trace < 4; ++trace)
        EXPECT_EQ(filled.Samples(0, trace), stated.Samples(0, trace)) << trace;
    // Guards against both outputs agreeing only because neither drew the second event: sample 250
    // is its 500 ms, while the first event is at sample 50.
    EXPECT_NEAR(filled.Samples(0, 3)[250], 1, 1e-5);
}

TEST(CreateModelData, TheDialogGivesANewStepTheDefaultEventAndNewRowsRepeatTheLast)
{
    SbCreateModelData step;
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      EXPECT_EQ(dialog.Text("Table_0_2"), "48");
                      dialog.Type("EventsPerTrace", "3");
                      // Row 2 exists only once the count has been typed as 3, so this must follow
                      // the Type call.
                      EXPECT_EQ(dialog.Text("Table_2_3"), "500.00");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(step.EventsPerTrace, 3);
    EXPECT_EQ(step.StopChannels, (std::vector<int>{48, 48, 48}));

    SbCreateModelData cancelled;
    InModalDialog([&] { cancelled.EditParameters(); }, [](const Driver& dialog) { dialog.Click("Cancel"); });
    // After Cancel the step still holds its one default event, not an empty list.
    EXPECT_EQ(cancelled.StartTimes, (std::vector<float>{500}));
}

TEST(CreateModelData, TheDialogAtNoEventsWritesNoRowUntilAnEventIsAsked)
{
    SbCreateModelData bare;
    bare.SetParameters({{"EventsPerTrace", 0}});
    InModalDialog([&] { bare.EditParameters(); }, [](const Driver& dialog) { dialog.Click("Ok"); });
    EXPECT_EQ(bare.EventsPerTrace, 0);
    // The five lists run in parallel, one entry for each event, so none may gain a row when the
    // dialog is closed with a count of 0.
    EXPECT_TRUE(bare.StartChannels.empty() && bare.StopChannels.empty() && bare.StartTimes.empty() &&
                bare.StopTimes.empty() && bare.EventAmplitudes.empty());

    SbCreateModelData asked;
    asked.SetParameters({{"EventsPerTrace", 0}});
    InModalDialog([&] { asked.EditParameters(); },
                  [](const Driver& dialog) {
                      // There is no last row to repeat here, so the new rows come from the default
                      // event.
                      dialog.Type("EventsPerTrace", "2");
                      EXPECT_EQ(dialog.Text("Table_1_2"), "48");
                      dialog.Click("Ok");
                  });
    EXPECT_EQ(asked.StartChannels, (std::vector<int>{1, 1}));
    EXPECT_EQ(asked.StopTimes, (std::vector<float>{500, 500}));
    EXPECT_EQ(asked.EventAmplitudes, (std::vector<float>{1, 1}));
}

// The interval is written in whole microseconds, up to the longest that the standard's word holds.
TEST(CreateModelData, TheStandardReadsTheIntervalAndCountThatItWrote)
{
    for (const double interval : {0.25, 4.0, 32.767}) {
        SCOPED_TRACE(interval);
        // The return type is spelled out because a lambda would otherwise return the builder by
        // value. Times scale with the interval, so each case has 100 samples, enough for a spike,
        // with the event between samples 40 and 60.
        ExpectTheStandardReadsWhatTheFlowWrote([interval](TestJob& job) -> FlowBuilder& {
            return job.NewFlow().Then<SbCreateModelData>(
                OneEvent(40 * interval, 60 * interval,
                         {{"ModelSampleInterval", interval}, {"ModelTraceLength", 100 * interval}}));
        });
    }
}
