#include "steps/frequencydata/SbFreqSliceToTimeTrace.h"
#include "steps/frequencydata/SbTimeSlice.h"
#include "steps/frequencydata/SbTimeSliceToTrace.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <QDateTime>

#include <gmock/gmock.h>

#include <functional>
#include <numbers>

using testing::HasSubstr;
using enum TraceHeaderKey;

namespace {

constexpr int Samples = 40;
constexpr float Interval = 4;

/// Three CMP lines of five locations, each trace a different smooth signal of peak about 1.
TestData Volume()
{
    TestData data = MakeGathers({.Records = 3, .Traces = 5, .Samples = Samples, .SampleInterval = Interval},
                                [](const TraceHeaderValues& header, double time) {
                                    return std::sin(time / 13.0 + header.FieldFile + 0.3 * header.Channel) *
                                           (0.5 + 0.1 * header.Channel);
                                });
    data.Description.SortKeys = {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary};
    data.Description.Dimension = 3;
    data.Description.SampleFormatCode = SampleFormat::IeeeFloat;
    return data.Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        header.CmpLine = static_cast<float>(header.FieldFile);
        header.Cmp = header.CmpLocation = static_cast<float>(header.Channel);
        header.CmpEasting = 1000 + 12.5 * header.CmpLocation;
        header.CmpNorthing = 2000 + 25 * header.CmpLine;
    });
}

/// The same samples from `delay` ms.
TestData Volume(float delay)
{
    TestData data = Volume();
    data.Description.StartValue = delay;
    return data.Change([delay](SeismicTrace& trace) { trace.Header.StartTime = delay; });
}

/// Reads the slices back, a record for each CMP line with its slices in order.
FlowBuilder& ReadSlicesByLine(TestJob& job)
{
    return job.NewFlow().Then<SbSeismicFile>(SlicesByLine("slices.sgy"));
}

/// Slices the volume in time, into "slices.sgy".
void SliceVolume(TestJob& job)
{
    job.Input(Volume()).Then<SbTimeSlice>().Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
}

/// Reads the slices back and turns them into traces with the headers of the original dataset beside them.
template <class ToTraces = SbTimeSliceToTrace>
void RestoreFromOriginal(TestJob& job)
{
    ReadSlicesByLine(job)
        .Then<ToTraces>({{"RestoreHeaders", true}})
        .template Link<SbSeismicFile>({{"FileName", "original.sgy"}});
}

void ExpectRefusal(const JobOutput& output, const std::string& text)
{
    EXPECT_TRUE(output.Failed()) << text;
    EXPECT_THAT(output.Console, HasSubstr(text));
}

} // namespace

TEST(TimeSlices, SlicesOfEverySampleTurnBackIntoTheOriginalTraces)
{
    TestJob job;
    SaveDataset(job.Project, "original.sgy", Volume());
    SliceVolume(job);
    RequireCompleted(job.Run(3));

    RestoreFromOriginal(job);
    const JobOutput output = RequireCompleted(job.Run(3));
    const TestData original = ReadDataset(job.Project, "original.sgy");
    ASSERT_EQ(output.Records.size(), original.Records.size());
    for (std::size_t record = 0; record < original.Records.size(); ++record) {
        ASSERT_EQ(output.Records[record].TraceCount(), 5);
        for (int trace = 0; trace < 5; ++trace) {
            // Every header word, but for where the trace lay in its file, and the bytes it was read from,
            // which the rebuilt trace keeps for its writer.
            TraceHeaderValues header = output.Trace(record, trace).Header;
            header.BytePosition = original.Trace(record, trace).Header.BytePosition;
            EXPECT_EQ(header.SourceBytes.size(), 240);
            header.SourceBytes = original.Trace(record, trace).Header.SourceBytes;
            EXPECT_EQ(header, original.Trace(record, trace).Header);
            EXPECT_EQ(output.Samples(record, trace), original.Samples(record, trace))
                << record << " " << trace;
        }
    }
}

TEST(TimeSlices, SlicesAreLabelledWithTheTimesOfTheSamplesTaken)
{
    const JobOutput output = RequireCompleted(TryStep<SbTimeSlice>(
        Volume(), {{"SelectedData", true}, {"FirstSlice", 10}, {"LastSlice", 100}, {"SliceIncrement", 10}}));
    // 10 ms at 4 ms is every second sample from sample 2: 8, 16, ... 96 ms.
    ASSERT_EQ(output.Records[1].TraceCount(), 12);
    const TestData input = Volume();
    for (int slice = 0; slice < 12; ++slice) {
        const SeismicTrace& trace = output.Trace(1, slice);
        EXPECT_FLOAT_EQ(trace.Header.StartTime, 8.0F * static_cast<float>(slice + 1));
        EXPECT_EQ(trace.Header.SliceNumber, slice + 1);
        EXPECT_NEAR(output.Samples(1, slice)[3], input.Samples(1, 3)[2 + 2 * slice], 1e-6);
    }
    EXPECT_FLOAT_EQ(output.Description.SliceSpacing, 8);
    EXPECT_FLOAT_EQ(output.Description.StartValue, 8);
}

// Slice times are times on the traces' own axis: the volume from 500 ms or from -100 ms gives the slices of
// the volume from 0 ms, each at its time moved by as much.
TEST(TimeSlices, SliceAVolumeThatStartsLateOrEarlyAtTheTimesOfItsOwnSamples)
{
    const auto selected = [](float delay, bool attribute) {
        return Settings{
            {"SelectedData", true}, {"FirstSlice", delay + 10},           {"LastSlice", delay + 100},
            {"SliceIncrement", 10}, {"CreateAttributeSlices", attribute}, {"SamplesAbove", 1},
            {"SamplesBelow", 2}};
    };
    for (const float delay : {0.0F, 500.0F, -100.0F})
        for (const bool attribute : {false, true})
            for (const bool chosen : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << delay << " ms, attribute " << attribute << ", selected " << chosen);
                const auto settings = [&](float at) {
                    return chosen ? selected(at, attribute)
                                  : Settings{{"CreateAttributeSlices", attribute}, {"SamplesAbove", 1}};
                };
                const JobOutput reference = RequireCompleted(TryStep<SbTimeSlice>(Volume(), settings(0)));
                const JobOutput output =
                    RequireCompleted(TryStep<SbTimeSlice>(Volume(delay), settings(delay)));
                EXPECT_FLOAT_EQ(output.Description.StartValue, reference.Description.StartValue + delay);
                EXPECT_FLOAT_EQ(output.Description.SliceSpacing, reference.Description.SliceSpacing);
                ASSERT_EQ(output.Records.size(), reference.Records.size());
                for (std::size_t record = 0; record < reference.Records.size(); ++record) {
                    ASSERT_EQ(output.Records[record].TraceCount(), reference.Records[record].TraceCount());
                    for (int slice = 0; slice < reference.Records[record].TraceCount(); ++slice) {
                        EXPECT_FLOAT_EQ(output.Trace(record, slice).Header.StartTime,
                                        reference.Trace(record, slice).Header.StartTime + delay);
                        EXPECT_EQ(output.Samples(record, slice), reference.Samples(record, slice))
                            << record << " " << slice;
                    }
                }
            }
    // A first slice before the traces' first sample is refused on their axis.
    ExpectRefusal(TryStep<SbTimeSlice>(Volume(500), selected(480, false)),
                  "FirstSlice must be at least the traces' first sample, of traces from 500 to 656 ms, the "
                  "input's first and last samples, not 490");
}

TEST(TimeSlices, AnRmsWindowAtTheEndOfTheTraceMovesInside)
{
    const JobOutput output = RequireCompleted(
        TryStep<SbTimeSlice>(Volume(), {{"CreateAttributeSlices", true}, {"SamplesBelow", 3}}));
    const std::vector<double> trace = Volume().Samples(0, 0);
    double squares = 0;
    for (int sample = Samples - 4; sample < Samples; ++sample)
        squares += trace[sample] * trace[sample];
    EXPECT_NEAR(output.Samples(0, Samples - 1)[0], std::sqrt(squares / 4), 1e-6);
}

TEST(TimeSlices, RefusesSlicesOutsideTheTraces)
{
    const Settings selected{{"SelectedData", true}};
    const auto with = [&](Settings more) {
        more.insert(more.begin(), selected.begin(), selected.end());
        return more;
    };
    for (
        const auto& [settings, text] : std::vector<std::pair<Settings, std::string>>{
            {with({{"FirstSlice", -4}}), "FirstSlice"},
            {with({{"FirstSlice", 400}}),
             "FirstSlice must be a time before the end of the trace, at 160 ms, of traces from 0 to 156 ms, the "
             "input's first and last samples, and with SelectedData, at least the traces' first sample, not 400"},
            {with({{"FirstSlice", 100}, {"LastSlice", 40}}),
             "LastSlice must be at least FirstSlice, at 100, not 40"},
            {with({{"FirstSlice", 0}, {"SliceIncrement", 2}}),
             "SliceIncrement must be at least one sample interval, 4 ms, not 2"},
            {{{"CreateAttributeSlices", true}, {"SamplesAbove", 30}, {"SamplesBelow", 30}},
             "SamplesAbove 30 and SamplesBelow 30 give an RMS window of 61 samples, longer than the traces, of 40 "
             "samples"},
            {{{"CreateAttributeSlices", true}, {"SamplesAbove", 16777216}}, "SamplesAbove 16777216 and"},
            {{{"CreateAttributeSlices", true}, {"SamplesAbove", -1}},
             "SamplesAbove must be from 0 to 16777216, and with SamplesBelow, an RMS window no longer than the "
             "traces, not -1"},
            {{{"CreateAttributeSlices", true}, {"SamplesBelow", -3}},
             "SamplesBelow must be from 0 to 16777216, and with SamplesAbove, an RMS window no longer than the "
             "traces, not -3"},
            {{{"CreateAttributeSlices", true}, {"SamplesBelow", 1e9}}, "SamplesBelow must be from 0"}})
        ExpectRefusal(TryStep<SbTimeSlice>(Volume(), settings), text);
    // Beside them, the windows that fit run, and without attribute slices the window is not read.
    for (const Settings& settings :
         std::vector<Settings>{{{"CreateAttributeSlices", true}, {"SamplesAbove", 0}, {"SamplesBelow", 0}},
                               {{"CreateAttributeSlices", true}, {"SamplesAbove", 19}, {"SamplesBelow", 20}},
                               {{"CreateAttributeSlices", false}, {"SamplesAbove", -1}, {"SamplesBelow", -1}},
                               {with({{"FirstSlice", 0}, {"SliceIncrement", 1e9}})}})
        EXPECT_TRUE(TryStep<SbTimeSlice>(Volume(), settings).Completed());

    TestData wrong = Volume();
    wrong.Description.SortKeys.Flag = RecordFlag::OnSecondary;
    ExpectRefusal(TryStep<SbTimeSlice>(wrong), "change in CMP Line (Primary sort key)");
}

// Traces from 0 ms, from after it and from before it come back whole, each sample at its own time.
TEST(FrequencySlicesToTraces, ProcessingSlicesTurnBackIntoTheInput)
{
    for (const float delay : {0.0F, 300.0F, -100.0F}) {
        TestJob job;
        const TestData input = Volume(delay);
        job.Input(input).Then<SbFrequencySlice>().Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
        RequireCompleted(job.Run(3));
        ReadSlicesByLine(job).Then<SbFreqSliceToTimeTrace>({{"MaxTime", delay + (Samples - 1) * Interval}});
        const JobOutput output = RequireCompleted(job.Run(3));
        EXPECT_FLOAT_EQ(output.Description.StartValue, delay);
        ASSERT_EQ(output.Records.size(), 3U);
        for (int record = 0; record < 3; ++record) {
            ASSERT_EQ(output.Records[record].TraceCount(), 5);
            for (int trace = 0; trace < 5; ++trace) {
                const SeismicTrace& rebuilt = output.Trace(record, trace);
                EXPECT_FLOAT_EQ(rebuilt.Header.CmpLocation, static_cast<float>(trace + 1));
                EXPECT_FLOAT_EQ(rebuilt.Header.Cmp, static_cast<float>(trace + 1));
                EXPECT_FLOAT_EQ(rebuilt.Header.StartTime, delay);
                EXPECT_EQ(rebuilt.SampleCount(), Samples);
                EXPECT_LT(LargestDifference(output.Samples(record, trace), input.Samples(record, trace)),
                          1e-5)
                    << delay << " " << record << " " << trace;
            }
        }
    }
}

TEST(FrequencySlicesToTraces, RefusesSlicesThatAreNotDenseFromZeroOrTooShort)
{
    TestJob job;
    job.Input(Volume()).Then<SbFrequencySlice>();
    const JobOutput slices = RequireCompleted(job.Run());
    const auto resorted = [&](const std::function<void(DatasetDescription&)>& change) {
        TestData data = slices;
        data.Description.SortKeys = {CmpLine, SliceNumber, None, None, RecordFlag::OnPrimary};
        change(data.Description);
        return data;
    };
    const auto as = [](DatasetDescription&) {};
    const float spacing = slices.Description.SliceSpacing;
    ExpectRefusal(TryStep<SbFreqSliceToTimeTrace>(
                      resorted([&](DatasetDescription& d) { d.FrequencyIncrement = 1.6F * spacing; }),
                      {{"MaxTime", 100}}),
                  "must be densely sampled");
    ExpectRefusal(TryStep<SbFreqSliceToTimeTrace>(resorted([&](DatasetDescription& d) {
                                                      d.SetFrequencyRange(spacing, d.LastFrequency());
                                                  }),
                                                  {{"MaxTime", 100}}),
                  "must be densely sampled");
    RequireCompleted(TryStep<SbFreqSliceToTimeTrace>(
        resorted([&](DatasetDescription& d) { d.FrequencyIncrement = 1.49F * spacing; }),
        {{"MaxTime", 100}}));
    ExpectRefusal(TryStep<SbFreqSliceToTimeTrace>(resorted(as), {{"MaxTime", 10000}}),
                  "The Maximum Time specified exceeds the data maximum");
    ExpectRefusal(
        TryStep<SbFreqSliceToTimeTrace>(resorted(as), {{"MaxTime", 16}}),
        "Frequency Slices To Time Traces: The Maximum Time specified is invalid: MaxTime must be at least "
        "8.5 sample intervals after the slices' start, 34 ms, not 16");
    // On slices of a window from 300 ms, a time before it is refused as such.
    ExpectRefusal(TryStep<SbFreqSliceToTimeTrace>(resorted([](DatasetDescription& d) { d.StartValue = 300; }),
                                                  {{"MaxTime", 100}}),
                  "8.5 sample intervals after the slices' start, 334 ms, not 100");
    ExpectRefusal(TryStep<SbFreqSliceToTimeTrace>(
                      resorted([](DatasetDescription& d) { d.TraceKeyCount = 0; }), {{"MaxTime", 100}}),
                  "trace key range as stored in the input frequency slice data is invalid");
    ExpectRefusal(TryStep<SbFreqSliceToTimeTrace>(
                      resorted([](DatasetDescription& d) { d.SortKeys.Flag = RecordFlag::OnTertiary; }),
                      {{"MaxTime", 100}}),
                  "The Sort record flag must be on the Primary or Secondary keys only.");
    // Records that end with each slice, where they must end with each line, are refused naming the order.
    ExpectRefusal(
        TryStep<SbFreqSliceToTimeTrace>(
            resorted([](DatasetDescription& d) { d.SortKeys.Flag = RecordFlag::OnSecondary; }),
            {{"MaxTime", 100}}),
        "which takes slices sorted by CMP Line and then Slice Number with a record at each change in "
        "CMP Line (Primary sort key)");
}

TEST(TimeSlices, OriginalsOnAnotherGridAreRefused)
{
    TestJob job;
    TestData original = Volume();
    original.Description.Grid.LocationIncrement = 2;
    SaveDataset(job.Project, "original.sgy", original);
    SliceVolume(job);
    RequireCompleted(job.Run());
    RestoreFromOriginal(job);
    ExpectRefusal(job.Run(), "The auxiliary seismic and data file CmpLoc increments do not match.");

    ReadSlicesByLine(job).Then<SbTimeSliceToTrace>({{"RestoreHeaders", true}});
    ExpectRefusal(job.Run(),
                  "each trace's original header comes from a dataset linked to its \"Seismic File\" "
                  "port, but none is linked");
}

// The slices keep the originals' interval but not their length, so only the interval can disagree.
TEST(TimeSlices, OriginalsOfAnotherSampleIntervalAreRefusedForThatAlone)
{
    for (const bool frequency : {false, true}) {
        TestJob job;
        TestData original = Volume();
        original.Description.SampleInterval = 2 * Interval;
        SaveDataset(job.Project, "original.sgy", original);
        FlowBuilder& slicing = job.Input(Volume());
        if (frequency)
            slicing.Then<SbFrequencySlice>();
        else
            slicing.Then<SbTimeSlice>();
        slicing.Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
        RequireCompleted(job.Run());

        FlowBuilder& restoring = ReadSlicesByLine(job);
        if (frequency)
            restoring.Then<SbFreqSliceToTimeTrace>({{"RestoreHeaders", true}});
        else
            restoring.Then<SbTimeSliceToTrace>({{"RestoreHeaders", true}});
        restoring.Link<SbSeismicFile>({{"FileName", "original.sgy"}});
        const JobOutput output = job.Run();
        ExpectRefusal(output, "Auxiliary Seismic data mismatch of: Sample Interval,");
        EXPECT_THAT(output.Console, testing::Not(HasSubstr("Record Length"))) << frequency;
    }
}

TEST(FrequencySlicesToTraces, RestoredTracesTakeTheOriginalsHeadersAndLength)
{
    for (const float delay : {0.0F, 300.0F}) {
        TestJob job;
        const TestData input = Volume(delay);
        job.Input(input).Then<SbFrequencySlice>().Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
        RequireCompleted(job.Run());
        TestData original = input;
        original.Trace(1, 4).Header.CmpLocation = 9; // Off the slices' grid.
        original.Trace(1, 2).Header.TraceType = DeadTraceType;
        original.UpdateDescription();
        SaveDataset(job.Project, "original.sgy", original);

        RestoreFromOriginal<SbFreqSliceToTimeTrace>(job);
        const JobOutput output = RequireCompleted(job.Run(2));
        ASSERT_EQ(output.Records.size(), 3U);
        EXPECT_EQ(output.Description.SamplesPerTrace, Samples);
        EXPECT_FLOAT_EQ(output.Trace(2, 0).Header.StartTime, delay);
        // The original trace off the grid is left out, and the slices' place that its line lacks is named.
        ASSERT_EQ(output.Records[1].TraceCount(), 4) << delay;
        EXPECT_EQ(output.Records[0].TraceCount(), 5) << delay;
        EXPECT_THAT(output.Console, HasSubstr("of the dataset linked to its \"Seismic File\" port lacks CMP "
                                              "location 5 of the slices; their traces are left out."));
        // A dead original gives its place as a live one does: the trace at it holds the slices' samples.
        EXPECT_FALSE(output.Trace(1, 2).IsDead());
        EXPECT_LT(LargestDifference(output.Samples(1, 2), input.Samples(1, 2)), 1e-5) << delay;
        EXPECT_FALSE(output.Trace(2, 0).IsDead());
        EXPECT_LT(LargestDifference(output.Samples(2, 0), input.Samples(2, 0)), 1e-5) << delay;
    }
}

// Without the originals every rebuilt trace stands at its own line, location and CMP, holds its own
// samples at their own scale, and claims no map position that the slices do not hold; every slice stands
// where its first sample does.
TEST(TimeSlices, TracesRebuiltWithoutTheOriginalsStandAtTheirOwnPlaces)
{
    TestJob job;
    SliceVolume(job);
    const JobOutput slices = RequireCompleted(job.Run(3));
    for (const SeismicRecord& record : slices.Records)
        for (const SeismicTrace& slice : record) {
            EXPECT_EQ(slice.Header.CmpLocation, 1);
            EXPECT_EQ(slice.Header.Cmp, 1);
        }

    ReadSlicesByLine(job).Then<SbTimeSliceToTrace>();
    const JobOutput output = RequireCompleted(job.Run(3));
    const TestData input = Volume();
    ASSERT_EQ(output.Records.size(), 3U);
    for (int record = 0; record < 3; ++record) {
        ASSERT_EQ(output.Records[record].TraceCount(), 5);
        for (int trace = 0; trace < 5; ++trace) {
            const TraceHeaderValues& header = output.Trace(record, trace).Header;
            EXPECT_EQ(header.CmpLine, record + 1);
            EXPECT_EQ(header.CmpLocation, trace + 1);
            EXPECT_EQ(header.Cmp, trace + 1);
            EXPECT_EQ(header.CmpEasting, 0);
            EXPECT_LT(LargestDifference(output.Samples(record, trace), input.Samples(record, trace)), 1e-6)
                << record << " " << trace;
        }
    }
}

TEST(TimeSlices, AVolumeThatStartsLateOrEarlyTurnsBackIntoItsTracesAtTheirOwnTimes)
{
    for (const float delay : {500.0F, -100.0F}) {
        SCOPED_TRACE(delay);
        TestJob job;
        job.Input(Volume(delay)).Then<SbTimeSlice>().Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
        RequireCompleted(job.Run());
        ReadSlicesByLine(job).Then<SbTimeSliceToTrace>();
        const JobOutput output = RequireCompleted(job.Run());
        const TestData input = Volume(delay);
        ASSERT_EQ(output.Records.size(), 3U);
        for (int record = 0; record < 3; ++record)
            for (int trace = 0; trace < 5; ++trace) {
                EXPECT_EQ(output.Trace(record, trace).Header.StartTime, delay);
                EXPECT_LT(LargestDifference(output.Samples(record, trace), input.Samples(record, trace)),
                          1e-6);
            }
    }
}

// Slices copied without their time of change, as by a plain cp of the project, are still slices once their
// index is rebuilt, and turn back into traces with the original's headers, whose index is rebuilt too.
TEST(TimeSlicesToTraces, SlicesAndAnOriginalCopiedWithoutTheirTimesTurnBackIntoTraces)
{
    TestJob job;
    SaveDataset(job.Project, "original.sgy", Volume());
    SliceVolume(job);
    RequireCompleted(job.Run());
    for (const QString name : {"slices.sgy", "original.sgy"}) {
        QFile data(job.Project.Path("Seismic/" + name));
        ASSERT_TRUE(data.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            data.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    RestoreFromOriginal(job);
    const JobOutput output = RequireCompleted(job.Run(3));
    EXPECT_THAT(output.Console, HasSubstr("slices.sgy was not built from the data file beside it"));
    EXPECT_THAT(output.Console, HasSubstr("original.sgy was not built from the data file beside it"));
    const TestData original = ReadDataset(job.Project, "original.sgy");
    ASSERT_EQ(output.Records.size(), original.Records.size());
    EXPECT_EQ(output.Trace(1, 2).Header.CmpEasting, original.Trace(1, 2).Header.CmpEasting);
    EXPECT_EQ(output.Samples(1, 2), original.Samples(1, 2));
}

TEST(SliceSteps, RefuseDataOfAnotherKindNamingWhatTheyTakeAndWhoMakesIt)
{
    TestJob job;
    SliceVolume(job);
    RequireCompleted(job.Run());
    job.Input(Volume()).Then<SbFrequencySlice>().Then<SbSeismicFile>({{"FileName", "frequencies.sgy"}});
    RequireCompleted(job.Run());
    const auto byLine = [&](const char* file) -> FlowBuilder& {
        return job.NewFlow().Then<SbSeismicFile>(SlicesByLine(file));
    };

    // Time slices, as the PSPI migration's image is, are refused for what they are, whatever their sort.
    byLine("slices.sgy").Then<SbFreqSliceToTimeTrace>({{"MaxTime", 100}});
    ExpectRefusal(job.Run(),
                  "The input data is time slices (dataset kind 32), which Time Slices and PSPI Post "
                  "Stack Migration make");
    byLine("slices.sgy").Then<SbFreqSliceToTimeTrace>({{"MaxTime", 100}});
    EXPECT_THAT(job.Run().Console,
                HasSubstr("Frequency Slices To Time Traces takes frequency slices (dataset "
                          "kind 42), which Frequency Slices makes"));
    byLine("frequencies.sgy").Then<SbTimeSliceToTrace>();
    ExpectRefusal(job.Run(), "The input data is frequency slices (dataset kind 42)");
    byLine("frequencies.sgy").Then<SbTimeSliceToTrace>();
    EXPECT_THAT(job.Run().Console,
                HasSubstr("Time Slices To Traces takes time slices (dataset kind 32), which "
                          "Time Slices and PSPI Post Stack Migration make"));
    ExpectRefusal(TryStep<SbTimeSliceToTrace>(Volume()),
                  "The input data is not slices (dataset kind 31). Time Slices To Traces takes time slices");
    job.NewFlow()
        .Then<SbSeismicFile>({{"FileName", "slices.sgy"},
                              {"OverrideSort", true},
                              {"PrimarySortKey", CmpLine},
                              {"SecondarySortKey", CmpLocation},
                              {"RecordKey", RecordFlag::OnPrimary}})
        .Then<SbTimeSlice>();
    ExpectRefusal(job.Run(), "Time Slices takes traces of a stacked line or volume, not slices of them");
}

// A slice spacing that a SEG-Y sample interval cannot hold in microseconds is refused, not wrapped.
TEST(TimeSlicesToTraces, RefusesASliceSpacingThatNoSampleIntervalWordHolds)
{
    for (const auto& [increment, holds] : {std::pair{64, true}, std::pair{68, false}}) {
        TestJob job;
        job.Input(Volume())
            .Then<SbTimeSlice>({{"SelectedData", true},
                                {"FirstSlice", 0},
                                {"LastSlice", 136},
                                {"SliceIncrement", increment}})
            .Then<SbSeismicFile>({{"FileName", "slices.sgy"}});
        RequireCompleted(job.Run());
        ReadSlicesByLine(job).Then<SbTimeSliceToTrace>();
        const JobOutput output = job.Run();
        if (holds)
            EXPECT_EQ(RequireCompleted(output).Description.SampleInterval, 64);
        else
            ExpectRefusal(output, "the slices lie 68 ms apart, and a trace's sample interval of 68000 "
                                  "microseconds is more than the 65535 that its SEG-Y word holds");
    }
}

// The originals give the traces and their places: a location of the slices that an original line lacks is
// left out and named, and a line that shares none with the slices is refused.
TEST(TimeSlicesToTraces, SlicesRestoredFromOriginalsUnlikeThemNameTheLocationsTheyLackOrAreRefused)
{
    struct Case
    {
        const char* Name;
        std::function<bool(const SeismicTrace&)> Drops;
        std::function<void(SeismicTrace&)> Moves;
        int Traces; ///< Of each line; 0 for a refusal.
        const char* Text;
    };
    const auto none = [](const SeismicTrace&) { return false; };
    const auto stay = [](SeismicTrace&) {};
    const std::vector<Case> cases{
        {"locations +1000", none, [](SeismicTrace& trace) { trace.Header.CmpLocation += 1000; }, 0,
         "original.sgy, linked to its \"Seismic File\" port: CMP location 1001 to 1005, the slices' 1 to 5"},
        {"the first three", [](const SeismicTrace& trace) { return trace.Header.CmpLocation > 3; }, stay, 3,
         "lacks CMP location 4-5 of the slices; their traces are left out."},
        {"every second", [](const SeismicTrace& trace) { return int(trace.Header.CmpLocation) % 2 == 0; },
         stay, 3, "lacks CMP location 2, 4 of the slices"},
        {"one trace", [](const SeismicTrace& trace) { return trace.Header.CmpLocation != 2; }, stay, 1,
         "lacks CMP location 1, 3-5 of the slices"},
    };
    for (const Case& unlike : cases) {
        TestJob job;
        TestData original = Volume();
        for (SeismicRecord& line : original.Records)
            line.RemoveTracesIf(unlike.Drops);
        original.Change(unlike.Moves);
        SaveDataset(job.Project, "original.sgy", original);
        SliceVolume(job);
        RequireCompleted(job.Run());

        RestoreFromOriginal(job);
        const JobOutput output = job.Run(3);
        if (unlike.Traces == 0) {
            ExpectRefusal(output, unlike.Text);
            continue;
        }
        ASSERT_FALSE(output.Failed()) << unlike.Name << output.Console;
        EXPECT_THAT(output.Console, HasSubstr(unlike.Text)) << unlike.Name;
        ASSERT_EQ(output.Records.size(), 3U) << unlike.Name;
        for (std::size_t line = 0; line < 3; ++line) {
            ASSERT_EQ(output.Records[line].TraceCount(), unlike.Traces) << unlike.Name;
            for (int trace = 0; trace < unlike.Traces; ++trace)
                EXPECT_LT(LargestDifference(output.Samples(line, trace), original.Samples(line, trace)), 1e-6)
                    << unlike.Name;
        }
    }
}
