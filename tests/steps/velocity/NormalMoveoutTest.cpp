#include "Gathers.h"
#include "base/OutputLock.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/stack/SbStackCmp.h"
#include "steps/velocity/SbApplyNHNMO.h"
#include "steps/velocity/SbApplyNMO.h"
#include "support/core/Files.h"
#include "support/flow/PaddedRecord.h"
#include "support/flow/ProbeStep.h"
#include "support/flow/StretchMuteEdges.h"
#include "voklib/segy/SegyIndex.h"

#include <QDateTime>
#include <QDir>

#include <gmock/gmock.h>

#include <numbers>

using namespace testing;

namespace {

constexpr int OneSecond = 500;

struct FieldTrace
{
    float Line, Location, Velocity;
    bool Dead = false; ///< Of zeros.
};

class VelocityField : public Test
{
protected:
    void WriteField(const std::vector<FieldTrace>& traces, GatherShape shape = {.Samples = 1000},
                    RecordFlag flag = RecordFlag::OnPrimary)
    {
        shape.Records = static_cast<int>(traces.size());
        TestData field = MakeGathers(shape, [&](auto& header, double) {
            const FieldTrace& held = traces[header.FieldFile - 1];
            return held.Dead ? 0.0 : held.Velocity;
        });
        field.Change([&](SeismicTrace& trace) {
            if (traces[trace.Header.FieldFile - 1].Dead)
                trace.Header.TraceType = DeadTraceType;
            trace.Header.CmpLine = traces[trace.Header.FieldFile - 1].Line;
            trace.Header.SetValue(TraceHeaderKey::CmpLocation, traces[trace.Header.FieldFile - 1].Location);
        });
        field.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, {}, {}, flag};
        // The field keeps its dead traces, as a field that another program wrote may hold them.
        job.Input(field).Then<SbSeismicFile>({{"FileName", "field.sgy"}, {"DropDeadTraces", false}});
        RequireCompleted(job.Run());
    }

    // The port stays off, and the constant is not the answer.
    JobOutput Correct(const TestData& gathers, int threads = 1)
    {
        job.Input(gathers).Then<SbApplyNMO>().Link<SbSeismicFile>({{"FileName", "field.sgy"}});
        return job.Run(threads);
    }

    TestJob job;
};

} // namespace

TEST(NormalMoveout, ACardFlattensEachCmpWithItsOwnVelocity)
{
    for (const int interpolation : {101, 102}) {
        TestData gathers = FasterAlongTheLine();
        std::swap(gathers.Trace(0, 11), gathers.Trace(2, 11));
        TestJob job;
        job.Input(gathers).Then<SbApplyNMO>(
            {{"UseFileVelocity", true}, {"InterpolationType", interpolation}});
        LinkVelocities(job, TwoFunctions(2000, 2400));

        for (const SeismicRecord& record : RequireCompleted(job.Run(2)).Records) {
            EXPECT_THAT(Peaks(record), Each(OneSecond));
            for (const SeismicTrace& trace : record)
                EXPECT_NEAR(trace.Samples()[OneSecond], 1, interpolation == 101 ? 0.02 : 0.003);
        }
    }
}

TEST(NormalMoveout, TheStackKeepsTheEventsTimeAndAmplitude)
{
    for (const int interpolation : {101, 102}) {
        TestJob job;
        job.Input(Reflection(Spread, 2000))
            .Then<SbApplyNMO>({{"UseCardVelocity", true}, {"InterpolationType", interpolation}});
        LinkVelocities(job, NumberLines({{1}, {1, 1, 2}, {0, 2000}, {2000, 2000}}));
        job.Flow.Then<SbStackCmp>();

        const std::vector<double> stack = RequireCompleted(job.Run()).Samples();
        EXPECT_EQ(PeakIndex(stack), OneSecond);
        EXPECT_NEAR(stack[OneSecond], 1, 0.03);
    }
}

TEST(NormalMoveout, TheInverseMakesAHyperbolaOfAFlatEvent)
{
    const JobOutput output = RunStep<SbApplyNMO>(
        Reflection(Spread, 1e9), {{"ConstantMoveoutVelocity", 2000}, {"ApplyInverseNMO", true}});
    for (const SeismicTrace& trace : output.Records[0])
        EXPECT_NEAR(PeakIndex(trace.Samples()), Traveltime(1000, trace.Header.Offset, 2000) / 2, 0.6);
}

// A velocity that rises with time: the forward moveout of each zero-offset time takes that time's velocity,
// and the inverse moves each sample back from the zero-offset time whose forward moveout reaches it.
TEST(NormalMoveout, TheInverseUndoesTheForwardMoveoutWhereTheVelocityRisesWithTime)
{
    const auto velocityAt = [](double zeroOffsetTime) { return 1500 + 0.55 * zeroOffsetTime; };
    const auto movedTime = [&](double zeroOffsetTime, double offset) {
        return Traveltime(zeroOffsetTime, offset, velocityAt(zeroOffsetTime));
    };
    const TestData gathers =
        MakeGathers({.Traces = 24, .Samples = 1000}, [&](const TraceHeaderValues& header, double time) {
            double sum = 0;
            for (const double event : {300, 600, 900, 1300})
                sum += Ricker(time - movedTime(event, header.Offset), 20);
            return sum;
        });
    const auto settings = [](bool inverse) {
        return Settings{{"UseCardVelocity", true},
                        {"InterpolationType", 101},
                        {"ApplyStretchMute", false},
                        {"ApplyInverseNMO", inverse}};
    };
    TestJob job;
    job.Input(gathers).Then<SbApplyNMO>(settings(false));
    LinkVelocities(job, NumberLines({{1}, {1, 1, 2}, {0, 1500}, {2000, 2600}}));
    job.Flow.Then<SbApplyNMO>(settings(true));
    LinkVelocities(job, NumberLines({{1}, {1, 1, 2}, {0, 1500}, {2000, 2600}}));
    const JobOutput output = RequireCompleted(job.Run());

    int compared = 0;
    for (int trace = 0; trace < 24; ++trace) {
        const double offset = gathers.Records[0][trace].Header.Offset;
        const auto in = gathers.Samples(0, trace);
        const auto out = output.Samples(0, trace);
        for (int sample = 0; sample < 1000; ++sample) {
            const double time = 2.0 * sample;
            if (time <= movedTime(0, offset))
                continue;
            double early = 0, late = 2000;
            while (late - early > 1e-3) {
                const double middle = (early + late) / 2;
                (movedTime(middle, offset) < time ? early : late) = middle;
            }
            const double stretch = (movedTime(early + 1, offset) - movedTime(early, offset));
            if (stretch < 0.7 || early > 1900)
                continue;
            ++compared;
            ASSERT_NEAR(out[sample], in[sample], 0.03) << time << " ms, offset " << offset;
        }
    }
    EXPECT_GT(compared, 10000);
}

TEST(NormalMoveout, TheStretchMuteEndsWhereTheStretchDoesWithAHannRamp)
{
    // dt/dt0 is 0.7 at t0 = 0.7 / sqrt(0.51) times offset over velocity.
    const JobOutput output =
        RunStep<SbApplyNMO>(Ones({.Traces = 51, .OffsetInterval = 20}), {{"ConstantMoveoutVelocity", 2000}});
    EXPECT_EQ(output.Trace().Header.EarlyMuteTime, 0);
    EXPECT_THAT(output.Trace().Samples().first(3), ElementsAre(1, 1, 1));

    for (const int trace : {2, 50}) {
        const int mute = output.Trace(0, trace).Header.EarlyMuteTime;
        const int ramp = std::min(mute, 15);
        EXPECT_NEAR(mute, 0.9802 * trace * 5 - 1, 0.6);
        for (int sample = 0; sample <= mute + 2; ++sample) {
            const double above = std::clamp(mute - sample, 0, ramp);
            EXPECT_NEAR(output.Samples(0, trace)[sample], (1 + std::cos(std::numbers::pi * above / ramp)) / 2,
                        1e-6);
        }
    }
}

TEST(NormalMoveout, TheMuteCardActsOnlyWithoutTheStretchMute)
{
    const std::tuple<bool, double, int> cases[] = {
        {false, 301, 150}, {false, -50, 0}, {false, 9000, 499}, {true, 301, 0}};
    for (const auto& [stretchMute, time, muteSample] : cases) {
        TestJob job;
        job.Input(Ones({.Records = 4}))
            .Then<SbApplyNMO>({{"ApplyFileMute", true}, {"ApplyStretchMute", stretchMute}});
        LinkMute(job, time);
        const JobOutput output = RequireCompleted(job.Run(3));
        EXPECT_EQ(output.Trace().Header.EarlyMuteTime, muteSample);
        EXPECT_EQ(output.Samples()[100], muteSample == 0);
        EXPECT_EQ(job.Console.Warnings().filter("no effect").size(), stretchMute);
    }
}

TEST(NormalMoveout, PortsWithoutLinksAndEmptyCardsGetOneWarning)
{
    TestJob job;
    job.Input(Reflection(Spread, 7000))
        .Then<SbApplyNMO>({{"UseCardVelocity", true}, {"UseSeismicVelocity", true}, {"ApplyFileMute", true}});
    EXPECT_THAT(Peaks(RequireCompleted(job.Run(4)).Records[0]), Each(OneSecond));
    EXPECT_EQ(job.Console.Warnings().filter("nothing is linked").size(), 3);

    LinkVelocities(job, "0\n");
    RequireCompleted(job.Run(4));
    EXPECT_EQ(job.Console.Warnings().filter("holds no functions").size(), 1);
}

TEST(NormalMoveout, RefusesWhatItCannotCorrect)
{
    EXPECT_THAT(TryStep<SbApplyNMO>(Ones({}), {{"ConstantMoveoutVelocity", 0}}).Console,
                HasSubstr("above 0"));

    TestJob job;
    job.Input(Ones({})).Then<SbApplyNMO>({{"UseCardVelocity", true}, {"UseConstantVelocity", false}});
    job.Flow.Link<SbVelocityFunction>({{"FileName", "missing.txt"}});
    EXPECT_THAT(job.Run().Console, HasSubstr("is unassigned, invalid, or does not exist."));
    job.InputData.Description.Dimension = 0;
    EXPECT_THAT(job.Run().Console, HasSubstr("Input data is dimensionless."));
}

// A velocity card for CMP 1 of line 1 as a user's editor leaves it, its last line given.
QByteArray TypedVelocityCard(const QByteArray& lastLine)
{
    return "13 KAJ 3.0 RMS (Stacking) Velocity File\n"
           "Primary data sort key:    CMP line\n"
           "Secondary data sort key:  CMP location\n"
           "Tertiary data sort key:   Offset\n"
           "Quaternary data sort key: Undefined\n"
           "Record flag:              On Secondary Sort Key\n"
           "1\n"
           "1         1         2\n"
           "0.00      2000.00\n" +
           lastLine + "\n";
}

TEST(NormalMoveout, ATypedCardThatLacksAVelocityOrHoldsNoneAboveZeroFailsTheJobWithItsLine)
{
    const auto run = [](const QByteArray& lastLine) {
        TestJob job;
        job.Input(Reflection(Spread, 2000)).Then<SbApplyNMO>({{"UseCardVelocity", true}});
        const QString card = job.Project.Write("Auxiliary/picked.vel", TypedVelocityCard(lastLine));
        job.Flow.Link<SbVelocityFunction>({{"FileName", card}});
        return job.Run(2);
    };
    const JobOutput flat = RequireCompleted(run("2000.00   2000.00"));
    EXPECT_THAT(Peaks(flat.Records[0]), Each(OneSecond));

    const std::pair<QByteArray, const char*> cases[] = {
        {"2000.00", "picked.vel, line 10: the time 2000.00 has no velocity in columns"},
        {"2000.00   0", "picked.vel, line 10: the function of line 1, location 1 holds the velocity 0 at the "
                        "time 2000, but a velocity must lie above 0."},
    };
    for (const auto& [lastLine, says] : cases) {
        const JobOutput output = run(lastLine);
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, HasSubstr(says));
    }
}

TEST(NormalMoveout, WaveletsFlattenTheEventAndLoseNoEarlySamples)
{
    // The transform of 1101 samples runs over them and as many zeros again.
    const GatherShape shape{.Traces = 3, .Samples = 1101, .OffsetInterval = 530};
    TestData gather = Reflection(shape, 2000);
    for (int sample = 0; sample < 60; ++sample)
        gather.Trace().Samples()[sample] = Ricker(2 * sample - 60) / 2;

    for (const int interpolation : {101, 102}) {
        const JobOutput output = RunStep<SbApplyNMO>(gather, {{"ConstantMoveoutVelocity", 2000},
                                                              {"DoNostretchNMO", true},
                                                              {"InterpolationType", interpolation}});
        EXPECT_THAT(Peaks(output.Records[0]), Each(OneSecond));
        const double peak = output.Samples()[OneSecond];
        EXPECT_NEAR(output.Samples(0, 2)[OneSecond] / peak, 1, 0.15);
        EXPECT_NEAR(output.Samples()[30] / peak, 0.5, 0.02);
    }
}

TEST(NormalMoveout, WaveletsGiveATraceWhatTheTraceWithZerosAfterItGives)
{
    // The record's events lie in its last samples, next to its first ones round a circular transform.
    for (const float interval : {1.0F, 4.0F}) {
        SCOPED_TRACE(interval);
        ExpectAsPadded<SbApplyNMO>({.Traces = 17,
                                    .Samples = static_cast<int>(2000 / interval),
                                    .Interval = interval,
                                    .Gather = true},
                                   {.After = static_cast<int>(250 / interval)},
                                   {{"ConstantMoveoutVelocity", 2000}, {"DoNostretchNMO", true}});
    }
}

// The inverse at a low velocity moves the zeros after the trace far up into it, from where they bring its
// last coefficients down to its last samples, as on the trace with zeros after it.
TEST(NormalMoveout, TheWaveletInverseGivesTheTracesEndWhatTheTraceWithZerosAfterItGives)
{
    const Settings inverse{{"ConstantMoveoutVelocity", 227},
                           {"DoNostretchNMO", true},
                           {"ApplyInverseNMO", true},
                           {"ApplyStretchMute", false}};
    for (const float start : {-100.0F, 0.0F}) {
        const PanelRecordShape shape{
            .Traces = 17, .Samples = 250, .Interval = 8, .Gather = true, .Start = start};
        const RecordPadding padding{.After = 31};
        std::vector<std::vector<double>> own =
            CutBack(RunStep<SbApplyNMO>(PanelRecord(shape), inverse), shape, {});
        std::vector<std::vector<double>> padded =
            CutBack(RunStep<SbApplyNMO>(PanelRecord(shape, padding), inverse), shape, padding);
        ASSERT_EQ(own.size(), padded.size());
        // The last second: the first depends on what the circular transform brings round before the trace.
        for (auto* traces : {&own, &padded})
            for (std::vector<double>& trace : *traces)
                trace.erase(trace.begin(), trace.begin() + 125);
        const PanelDistance distance = Distance(own, padded, shape.Interval);
        EXPECT_LT(distance.Largest, 0.03) << "from " << start << " ms: " << distance.Where;
    }
}

// A slow moveout brings the first samples of a late trace up before it, and the inverse takes the times
// before it down into it: on the way back their coefficients give their part of the trace's first samples,
// as on the trace padded in front.
TEST(NormalMoveout, WaveletsGiveALateTraceWhatTheTracePaddedInFrontGives)
{
    for (const bool inverse : {false, true}) {
        SCOPED_TRACE(inverse ? "inverse" : "forward");
        const Settings settings{{"ConstantMoveoutVelocity", inverse ? 227 : 94.3},
                                {"DoNostretchNMO", true},
                                {"ApplyInverseNMO", inverse},
                                {"ApplyStretchMute", false}};
        ExpectAsPadded<SbApplyNMO>(
            {.Traces = 17, .Samples = 250, .Interval = 8, .Gather = true, .Start = 1500}, {.Before = 31},
            settings);
    }
}

TEST_F(VelocityField, EachCmpTakesItsOwnTheLineBeforeItOrTheLastOfItsLine)
{
    // Lines of unequal length, and traces much longer than the data's.
    WriteField({{1, 1, 2000}, {2, 1, 5000}, {2, 4, 2200}, {2, 6, 2400}}, {.Samples = 2500});
    const TestData gathers = FasterAlongTheLine().Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = trace.Header.Cmp;
        trace.Header.CmpLocation = 2 * trace.Header.Cmp;
    });
    const JobOutput output = RequireCompleted(Correct(gathers, 3));
    for (const SeismicRecord& record : output.Records)
        EXPECT_THAT(Peaks(record), Each(OneSecond));
}

// Every output sample takes the velocity of its own time: a field that ends before the data is refused,
// naming its samples and the data's, however the moveout runs.
TEST_F(VelocityField, OneThatEndsBeforeTheDataIsRefusedNamingItsSamples)
{
    WriteField({{1, 1, 2000}}, {.Samples = 600});
    const JobOutput forward = Correct(Ones({.Records = 4, .Traces = 2, .Samples = 1000}), 3);
    job.Flow.Set(SbApplyNMO::Info.Code, {{"ApplyInverseNMO", true}});
    const JobOutput inverse = job.Run(3);
    for (const JobOutput* output : {&forward, &inverse}) {
        EXPECT_TRUE(output->Failed());
        EXPECT_TRUE(output->Records.empty());
        EXPECT_THAT(output->Console, HasSubstr("port: times 600 samples every 2 ms from 0 ms to 1198 ms, the "
                                               "data's 1000 samples every 2 ms from 0 ms to 1998 ms"));
    }
    WriteField({{1, 1, 2000}}, {.Samples = 1000});
    RequireCompleted(Correct(Ones({.Records = 4, .Traces = 2, .Samples = 1000}), 3));
}

// A field at every second CMP of a line whose velocity runs linearly along it gives what the whole field
// gives: between two of its CMPs the velocity at each time is interpolated in the location.
TEST_F(VelocityField, ACmpBetweenTwoOfTheFieldTakesTheVelocityLinearInItsLocation)
{
    const TestData gathers = FasterAlongTheLine().Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
        trace.Header.CmpLocation = trace.Header.Cmp;
    });
    WriteField({{1, 1, 2000}, {1, 2, 2200}, {1, 3, 2400}});
    const JobOutput whole = RequireCompleted(Correct(gathers));
    WriteField({{1, 1, 2000}, {1, 3, 2400}});
    const JobOutput sparse = RequireCompleted(Correct(gathers, 3));
    ASSERT_EQ(sparse.Records.size(), whole.Records.size());
    for (std::size_t record = 0; record < whole.Records.size(); ++record) {
        EXPECT_THAT(Peaks(whole.Records[record]), Each(OneSecond));
        for (int trace = 0; trace < whole.Records[record].TraceCount(); ++trace)
            EXPECT_LT(LargestDifference(sparse.Samples(record, trace), whole.Samples(record, trace)), 0.01)
                << record << " " << trace;
    }
}

// A dead trace of the field holds no velocities: its CMP takes those that run linearly between the live
// traces beside it, as where the field lacks that CMP. Two traces at one CMP are refused, naming the port.
TEST_F(VelocityField, LeavesADeadTraceOutAndRefusesTwoTracesAtOneCmp)
{
    const TestData gathers = FasterAlongTheLine().Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
        trace.Header.CmpLocation = trace.Header.Cmp;
    });
    WriteField({{1, 1, 2000}, {1, 3, 2400}});
    const JobOutput lacking = RequireCompleted(Correct(gathers));
    WriteField({{1, 1, 2000}, {1, 2, 0, true}, {1, 3, 2400}});
    const JobOutput dead = RequireCompleted(Correct(gathers, 3));
    ASSERT_EQ(dead.Records.size(), lacking.Records.size());
    for (std::size_t record = 0; record < lacking.Records.size(); ++record) {
        EXPECT_THAT(Peaks(dead.Records[record]), Each(OneSecond));
        for (int trace = 0; trace < lacking.Records[record].TraceCount(); ++trace)
            EXPECT_EQ(dead.Samples(record, trace), lacking.Samples(record, trace)) << record << " " << trace;
    }

    WriteField({{1, 1, 2000}, {1, 2, 2200}, {1, 2, 3000}, {1, 3, 2400}});
    const JobOutput doubled = Correct(gathers);
    EXPECT_TRUE(doubled.Failed());
    EXPECT_TRUE(doubled.Records.empty());
    EXPECT_THAT(doubled.Console,
                HasSubstr("\"Velocity Field-File\" port: place CMP location 2, trace 2's CMP "
                          "location 2; traces 2 and 3 both lie at"));
}

// A dead trace at an end of its line has one live neighbour: its CMP, and those beyond it, take that one's
// velocities, with a warning that names the field's port and both traces, at every thread count.
TEST_F(VelocityField, ADeadTraceAtAnEndOfItsLineGivesItsCmpTheLiveNeighboursVelocitiesWithAWarning)
{
    const TestData gathers = FasterAlongTheLine().Change([](SeismicTrace& trace) {
        trace.Header.CmpLine = 1;
        trace.Header.CmpLocation = trace.Header.Cmp;
    });
    struct Case
    {
        std::vector<FieldTrace> Dead, Neighboured;
        const char* Warned;
    };
    const std::vector<Case> cases{
        {{{1, 1, 0, true}, {1, 2, 2200}, {1, 3, 2400}},
         {{1, 1, 2200}, {1, 2, 2200}, {1, 3, 2400}},
         "port, at CmpLoc 1, is dead and holds no velocities: the CMPs of its line beyond CmpLoc 2 take the "
         "velocities of trace "},
        {{{1, 1, 2000}, {1, 2, 2200}, {1, 3, 0, true}},
         {{1, 1, 2000}, {1, 2, 2200}, {1, 3, 2200}},
         "port, at CmpLoc 3, is dead and holds no velocities: the CMPs of its line beyond CmpLoc 2 take the "
         "velocities of trace "},
    };
    for (const Case& each : cases) {
        WriteField(each.Neighboured);
        const JobOutput neighboured = RequireCompleted(Correct(gathers));
        EXPECT_THAT(neighboured.Console, Not(HasSubstr("is dead")));
        WriteField(each.Dead);
        for (const int threads : {1, 4}) {
            const JobOutput dead = RequireCompleted(Correct(gathers, threads));
            EXPECT_THAT(dead.Console, HasSubstr(each.Warned)) << threads;
            EXPECT_THAT(dead.Console, HasSubstr("\"Velocity Field-File\" port")) << threads;
            ASSERT_EQ(dead.Records.size(), neighboured.Records.size());
            for (std::size_t record = 0; record < dead.Records.size(); ++record)
                for (int trace = 0; trace < dead.Records[record].TraceCount(); ++trace)
                    EXPECT_EQ(dead.Samples(record, trace), neighboured.Samples(record, trace))
                        << each.Warned << record << " " << trace;
        }
    }
}

TEST_F(VelocityField, OneThatDoesNotFitTheDataFailsTheJob)
{
    const auto failure = [this] {
        const JobOutput output = Correct(FasterAlongTheLine());
        return output.Failed() ? output.Console : "";
    };
    EXPECT_THAT(failure(), HasSubstr("file name is unassigned or invalid."));
    WriteField({{1, 2, 2000}});
    EXPECT_THAT(failure(),
                HasSubstr("velocity information at CmpLine = 1 / CmpLoc = 1: trace 1 of record 1 of "));
    EXPECT_THAT(failure(),
                HasSubstr("\"Velocity Field-File\" port: first live CMP location 2, the data's 1"));
    WriteField({{2, 1, 2000}});
    EXPECT_THAT(failure(), HasSubstr("velocity information at CmpLine = 1 / CmpLoc = 1: record 1 of "));
    EXPECT_THAT(failure(), HasSubstr("\"Velocity Field-File\" port: first CMP line 2, the data's 1"));
    WriteField({{1, 1, 2000}}, {.SampleInterval = 4});
    EXPECT_THAT(failure(), HasSubstr("port: sample interval 4 ms, the data's 2 ms"));
    WriteField({{1, 1, 2000}}, {}, RecordFlag::OnSecondary);
    EXPECT_THAT(failure(), HasSubstr("has to be CmpLine;CmpLoc sorted."));
}

// A field copied without its time of change, as by a plain cp of the project, has an index that no longer
// records its data file. The index is rebuilt, as that of the flow's own input is, and left as it was where
// it cannot be: while another job writes the field, or where the new index does not fit on the disk.
TEST_F(VelocityField, OneWhoseIndexNoLongerRecordsItsDataFileIsReindexedAndRead)
{
    WriteField({{1, 1, 2000}});
    const QString data = job.Project.Path("Seismic/field.sgy");
    {
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const QByteArray stale = job.Project.Read("Seismic/field.indx");
    ASSERT_EQ(SegyIndex::Check(data).State, IndexState::Stale);
    {
        const OutputLock writer(data);
        ASSERT_TRUE(writer.IsHeld());
        const JobOutput refused = Correct(FasterAlongTheLine());
        EXPECT_TRUE(refused.Failed());
        EXPECT_THAT(refused.Console, HasSubstr("field.sgy must be rebuilt, but"));
        EXPECT_THAT(refused.Console, HasSubstr("it is left as it is.  Wait for that job"));
        EXPECT_TRUE(job.Project.Read("Seismic/field.indx") == stale);
    }
    {
        // From the job's start, once its flow is saved.
        std::optional<FullDisk> full;
        Probe probes(job);
        probes.React = [&](ProbeStep&, const QString& event) {
            if (event == "init" && !full)
                full.emplace(stale.size() - 1);
            return true;
        };
        job.Input(FasterAlongTheLine())
            .Then(Probe::Code)
            .Then<SbApplyNMO>()
            .Link<SbSeismicFile>({{"FileName", "field.sgy"}});
        const JobOutput refused = job.Run();
        full.reset();
        EXPECT_TRUE(refused.Failed());
        EXPECT_THAT(refused.Console, HasSubstr("field.indx - File too large"));
        EXPECT_TRUE(job.Project.Read("Seismic/field.indx") == stale);
    }
    EXPECT_THAT(QDir(job.Project.Path("Seismic")).entryList(QDir::Hidden | QDir::Files),
                ElementsAre("field.indx", "field.sgy"));

    const JobOutput output = RequireCompleted(Correct(FasterAlongTheLine(), 3));
    EXPECT_THAT(output.Console, HasSubstr("field.sgy was not built from the data file beside it"));
    EXPECT_EQ(SegyIndex::Check(data).State, IndexState::Current);
    // The first CMP's velocity is the field's.
    EXPECT_THAT(Peaks(output.Records.at(0)), Each(OneSecond));
}

TEST(NonhyperbolicMoveout, FlattensWhatAHyperbolaCannot)
{
    const GatherShape farOffsets{.Traces = 12, .Samples = 1000, .OffsetInterval = 180};
    const TestData gather = Reflection(farOffsets, 2000, 0.2);
    const auto peaksWith = [&](double eta) {
        const Settings constants{{"ConstantMoveoutVelocity", 2000}, {"ConstantEta", eta}};
        return Peaks(RunStep<SbApplyNHNMO>(gather, constants).Records[0]);
    };
    EXPECT_THAT(peaksWith(0.2), Each(OneSecond));
    EXPECT_LT(peaksWith(0).back(), OneSecond - 20);

    TestJob job;
    job.Input(FasterAlongTheLine(farOffsets, 0.2))
        .Then<SbApplyNHNMO>({{"UseFileVelocity", true}, {"UseFileEta", true}});
    LinkVelocities(job, TwoFunctions(2000, 2400));
    LinkEtas(job, TwoFunctions(0.2, 0.2));
    for (const SeismicRecord& record : RequireCompleted(job.Run()).Records) {
        EXPECT_THAT(Peaks(record), Each(OneSecond));
        EXPECT_EQ(record[11].Samples()[200], 0);
        EXPECT_EQ(record[11].Header.EarlyMuteTime, 0);
    }
}

TEST(NonhyperbolicMoveout, AVelocityOfZeroMovesNothing)
{
    const TestData gather = Reflection(Spread, 2000);
    EXPECT_EQ(Peaks(RunStep<SbApplyNHNMO>(gather, {{"ConstantMoveoutVelocity", 0}}).Records[0]),
              Peaks(gather.Records[0]));
}

TEST(NonhyperbolicMoveout, ListsTheFilesOfItsCardsAfterItsParameters)
{
    SbEtaFunction etas;
    etas.SetDefaults(VokConsole::Silent(), {.ID = SbEtaFunction::Info.Code});
    etas.FileName = "/cards/eta.txt";
    SbApplyNHNMO step;
    step.AttachServingStep(&etas);

    StepParameterList parameters;
    step.GetParameters(parameters);
    EXPECT_EQ(parameters.back(), (StepParameter{"EtaFunction", etas.FileName}));
}

// The moveout's zero-offset time, and the card's times, are those of the trace's own axis.
TEST(NormalMoveout, FlattensDelayedTracesAtTheirOwnTimes)
{
    const QByteArray picks = NumberLines({{1}, {1, 1, 2, 25, 0}, {700, 2000}, {1000, 2400}});
    for (const float delay : {0.0F, 500.0F, -100.0F}) {
        const TestData gathers = Delayed(Ones(Spread), delay, TwoReflections);
        TestJob job;
        job.Input(gathers).Then<SbApplyNMO>(
            {{"UseFileVelocity", true}, {"InterpolationType", 102}, {"ApplyStretchMute", false}});
        LinkVelocities(job, picks);
        const JobOutput output = RequireCompleted(job.Run());
        for (const SeismicTrace& trace : output.Records[0]) {
            const auto sampleAt = [&](double time) {
                return trace.Samples()[std::lround((time - delay) / 2)];
            };
            EXPECT_NEAR(sampleAt(700), 1, 0.02) << delay << " ms, offset " << trace.Header.Offset;
            EXPECT_NEAR(sampleAt(1000), 1, 0.02) << delay << " ms, offset " << trace.Header.Offset;
            EXPECT_NEAR(sampleAt(850), 0, 0.02) << delay << " ms, offset " << trace.Header.Offset;
        }
    }
}

// At offset 0 every sample stays where it is, the first one too: the record gives what it gives padded by
// hand, wherever it starts, forward and inverse, hyperbolic and not.
TEST(NormalMoveout, AtOffset0KeepsTheFirstSampleAsTheRecordPaddedByHandDoes)
{
    struct Case
    {
        const char* Step;
        Settings Parameters;
    };
    const Case cases[] = {
        {"hyperbolic", {{"ConstantMoveoutVelocity", 2000}}},
        {"inverse", {{"ConstantMoveoutVelocity", 2000}, {"ApplyInverseNMO", true}}},
        {"linear", {{"ConstantMoveoutVelocity", 2000}, {"InterpolationType", 101}}},
        {"nonhyperbolic", {{"ConstantMoveoutVelocity", 2000}, {"ConstantEta", 0.1}}},
    };
    for (const Case& test : cases) {
        for (const float start : {0.0F, 1500.0F, -100.0F}) {
            const PanelRecordShape shape{.Traces = 17, .Samples = 1000, .Interval = 2, .Start = start};
            const RecordPadding padding{.Before = 250};
            const bool nonhyperbolic = std::string_view(test.Step) == "nonhyperbolic";
            const auto run = [&](const TestData& data) {
                return nonhyperbolic ? RunStep<SbApplyNHNMO>(data, test.Parameters)
                                     : RunStep<SbApplyNMO>(data, test.Parameters);
            };
            const JobOutput own = run(PanelRecord(shape));
            const JobOutput padded = run(PanelRecord(shape, padding));
            const PanelDistance distance = PaddedDistance(own, padded, shape, padding);
            EXPECT_LT(distance.Largest, 1e-4) << test.Step << " from " << start << " ms: " << distance.Where;
            if (start >= 0) {
                EXPECT_NEAR(own.Samples(0, 0)[0], PanelRecord(shape).Samples(0, 0)[0], 1e-4)
                    << test.Step << " from " << start << " ms";
            }
        }
    }
}

// At a far offset the inverse brings moved times from less than a sample before a late trace's first
// sample, where the same trace padded in front holds zeros: each reads its part of the first sample.
TEST(NormalMoveout, TheInverseOfALateTraceReadsItsFirstSampleAsTheRecordPaddedInFrontDoes)
{
    const Settings inverse{{"ConstantMoveoutVelocity", 7000}, {"ApplyInverseNMO", true}};
    for (const float interval : {2.0F, 4.0F, 8.0F}) {
        const PanelRecordShape shape{.Traces = 257,
                                     .Samples = static_cast<int>(1000 / interval),
                                     .Interval = interval,
                                     .Gather = true,
                                     .Start = 1500};
        const RecordPadding padding = PaddingOf(shape, 0, 250, 0);
        const PanelDistance distance =
            PaddedDistance(RunStep<SbApplyNMO>(PanelRecord(shape), inverse),
                           RunStep<SbApplyNMO>(PanelRecord(shape, padding), inverse), shape, padding);
        EXPECT_LT(distance.Largest, 0.03) << interval << " ms: " << distance.Where;
        EXPECT_LT(distance.False, 0.01) << interval << " ms: " << distance.FalseWhere;
    }
}

TEST(NormalMoveout, LeavesTheSamplesBefore0msEmpty)
{
    // 0 ms is a whole number of samples from each start; from -350 ms at 2 ms, the start plus 175 intervals
    // in single precision lies just below 0.
    for (const int before : {50, 175}) {
        const TestData ones =
            Delayed(Ones(Spread), -2.0F * static_cast<float>(before), [](auto&, double) { return 1; });
        const JobOutput output =
            RunStep<SbApplyNMO>(ones, {{"ConstantMoveoutVelocity", 2000}, {"ApplyStretchMute", false}});
        for (const SeismicTrace& trace : output.Records[0]) {
            EXPECT_THAT(trace.Samples().first(before), Each(0)) << before << " " << trace.Header.Offset;
            EXPECT_THAT(trace.Samples().subspan(before, 500), Each(DoubleNear(1, 1e-6)))
                << "from " << -2 * before << " ms, offset " << trace.Header.Offset;
        }
        // At offset 0 the inverse, too, gives each sample from 0 ms on as it stands.
        const JobOutput inverse = RunStep<SbApplyNMO>(
            ones,
            {{"ConstantMoveoutVelocity", 2000}, {"ApplyInverseNMO", true}, {"ApplyStretchMute", false}});
        const SeismicTrace& nearest = inverse.Records[0][0];
        ASSERT_EQ(nearest.Header.Offset, 0);
        EXPECT_THAT(nearest.Samples().subspan(before, 500), Each(DoubleNear(1, 1e-6)))
            << -2 * before << " ms";
    }
}

// The field's velocities stand at the times of its own traces, which start at 0 ms; the data start at -100.
TEST_F(VelocityField, GivesEachTraceTheVelocitiesOfItsOwnTimes)
{
    const auto velocityAt = [](double time) {
        return std::clamp(2000 + 400 * (time - 700) / 300, 2000.0, 2400.0);
    };
    TestData field = MakeGathers({.Samples = 1000}, [&](auto&, double time) { return velocityAt(time); });
    field.Description.SortKeys = {
        TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation, {}, {}, RecordFlag::OnPrimary};
    job.Input(field).Then<SbSeismicFile>({{"FileName", "field.sgy"}});
    RequireCompleted(job.Run());

    const JobOutput output =
        RequireCompleted(Correct(Delayed(Ones(Spread), -100, TwoReflections).Change([](SeismicTrace& trace) {
            trace.Header.CmpLine = 1;
        })));
    // The stretch mute takes the far traces' 700 ms.
    for (const SeismicTrace& trace : output.Records[0]) {
        for (const double time : {700, 1000}) {
            if (time == 1000 || trace.Header.Offset <= 800) {
                EXPECT_NEAR(trace.Samples()[std::lround((time + 100) / 2)], 1, 0.03)
                    << time << " ms, offset " << trace.Header.Offset;
            }
        }
    }
}

// Far traces stretched past the limit through their end have their mute after it, where the same traces
// continued with zeros find it, and the mute's long ramp rises inside them.
TEST(NonhyperbolicMoveout, AStretchThroughTheTracesEndRampsAsTheTraceWithZerosAfterItDoes)
{
    const PanelRecordShape shape{.Traces = 17, .Samples = 500, .Interval = 4, .Gather = true};
    const RecordPadding padding{.After = 500};
    const Settings settings{{"ConstantMoveoutVelocity", 1000},
                            {"ConstantEta", 0.05},
                            {"PercentStretch", 2},
                            {"TaperLength", 400}};
    const JobOutput own = RunStep<SbApplyNHNMO>(PanelRecord(shape), settings);
    const PanelDistance distance =
        PaddedDistance(own, RunStep<SbApplyNHNMO>(PanelRecord(shape, padding), settings), shape, padding);
    EXPECT_LT(distance.Largest, 1e-4) << distance.Where;
    EXPECT_GT(Rms(own.Samples(0, shape.Traces - 1)), 0) << "the far trace is muted whole";
}

// The stretch mute is a rule on the trace's times: a gather of ones that starts at another time, or one
// padded before by hand, has its edge at the same time on every trace where both hold it, and within a
// sample of where the hyperbola's stretch crosses the limit.
TEST(NormalMoveout, TheStretchMutesEdgeLiesAtTheSameTimeWhereverTheTraceStarts)
{
    constexpr double velocity = 2000;
    constexpr GatherShape shape{.Traces = 81, .Samples = 600, .SampleInterval = 2, .OffsetInterval = 25};
    const Settings settings{
        {"ConstantMoveoutVelocity", velocity}, {"PercentStretch", 30}, {"TaperLength", 0}};
    ExpectStretchEdgesWhereverTheGatherStarts(
        shape, 0.7, [&](TestData gather) { return RunStep<SbApplyNMO>(std::move(gather), settings); },
        [&](double time, int trace) { return std::hypot(time, 1000 * 25.0 * trace / velocity); });
}

// The stretch is measured on steps between samples counted from 0 ms: a trace with 250 ms of zeros in front
// has its mute at the same time, however its positions round.
TEST(NormalMoveout, TheStretchMuteEndsAtTheSameTimeWithZerosInFront)
{
    const GatherShape shape{.Traces = 257, .Samples = 500, .OffsetInterval = 25};
    const auto ones = [](auto&, double time) { return time >= 0 ? 1.0 : 0.0; };
    int muted = 0;
    for (const double velocity : {1500.0, 2131.7, 3979.0}) {
        const Settings settings{{"ConstantMoveoutVelocity", velocity}, {"PercentStretch", 10}};
        const JobOutput own = RunStep<SbApplyNMO>(Delayed(Ones(shape), 0, ones), settings);
        GatherShape longer = shape;
        longer.Samples += 125;
        const JobOutput padded = RunStep<SbApplyNMO>(Delayed(Ones(longer), -250, ones), settings);
        for (int trace = 0; trace < shape.Traces; ++trace) {
            const int mute = own.Trace(0, trace).Header.EarlyMuteTime;
            muted += mute > 0 && mute < shape.Samples;
            // At offset 0 the padded trace's mute stands among its zeros.
            EXPECT_EQ(std::max(padded.Trace(0, trace).Header.EarlyMuteTime - 125, 0), mute)
                << velocity << " m/s, offset " << own.Trace(0, trace).Header.Offset;
        }
    }
    EXPECT_GT(muted, 100);
}

// A trace stretched past the limit through its last samples has its mute where the same trace with zeros
// after it has it, on the step that the moveout's own times give, after its end; and keeps what that
// mute's ramp keeps of it.
TEST(NormalMoveout, AStretchThroughTheTracesEndMutesAsTheTraceWithZerosAfterItDoes)
{
    struct Case
    {
        float Start, Offset, Velocity;
        int Percent, Taper;
    };
    // At 8 ms: the mute 15 samples past the end and a ramp longer than the trace; the mute on the last
    // sample, whose step to the next is stretched and the one after it not.
    const Case cases[] = {{1500, 175, 169.026F, 7, 482}, {-100, 1275, 7000, 2, 15}, {0, 843, 1500, 10, 80}};
    constexpr float interval = 8;
    constexpr int samples = 125;
    for (const Case& test : cases) {
        const Settings settings{{"ConstantMoveoutVelocity", test.Velocity},
                                {"PercentStretch", test.Percent},
                                {"TaperLength", test.Taper}};
        const auto run = [&](int count) {
            TestData data = MakeDelayedGathers({.Samples = count, .SampleInterval = interval}, test.Start,
                                               [&](const TraceHeaderValues&, double time) {
                                                   const double end = test.Start + interval * samples;
                                                   return time < end ? std::sin(time / 20) + 0.5 : 0;
                                               });
            data.Change([&](SeismicTrace& trace) { trace.Header.Offset = test.Offset; });
            return RequireCompleted(RunStep<SbApplyNMO>(data, settings)).Trace(0, 0);
        };
        const SeismicTrace own = run(samples);
        const SeismicTrace longer = run(samples + 600);
        const std::string name = std::to_string(test.Start) + " ms, offset " + std::to_string(test.Offset);

        // The last step between samples, counted from 0 ms, that the moveout stretches past the limit.
        const auto moved = [&](int sample) {
            const double time = (test.Start + interval * sample) / 1000;
            return std::hypot(time, test.Offset / test.Velocity) * 1000 / interval;
        };
        int edge = samples + 599;
        while (edge > 0 && !(moved(edge + 1) - moved(edge) < 1 - test.Percent / 100.0))
            --edge;
        ASSERT_GE(edge, samples - 1) << name << ": the case does not stretch through the trace's end";
        EXPECT_EQ(longer.Header.EarlyMuteTime, edge) << name;
        EXPECT_EQ(own.Header.EarlyMuteTime, std::min(edge, samples)) << name;

        EXPECT_GT(Rms(own.Samples()), 0) << name << ": muted whole";
        for (int sample = 0; sample < samples; ++sample)
            ASSERT_NEAR(own.Samples()[sample], longer.Samples()[sample], 1e-5)
                << name << ", sample " << sample;
    }
}
