/*
 * Runs the residual moveout analysis and application in small jobs on synthetic gathers, and calls
 * the scan and report code directly for finer details. The analysis turns a gather into a function
 * trace: a coefficient in ms/km² at each sample, with the reference offset in km in UserDefined4.
 * Most application tests put such traces into functions.sgy in the job's project, from where Apply
 * links them to the application. That file has to be written before Apply runs. A positive
 * coefficient moves events later and a negative one earlier, so late events give negative
 * functions.
 */
#include "Gathers.h"
#include "base/OutputLock.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/velocity/ResidualMoveoutReport.h"
#include "steps/velocity/ResidualMoveoutScan.h"
#include "steps/velocity/SbResidualMoveoutAnalysis.h"
#include "steps/velocity/SbResidualMoveoutApplication.h"
#include "support/core/Pictures.h"
#include "support/core/RecordingConsole.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/ProbeStep.h"
#include "support/flow/ResidualFunctions.h"
#include "support/widgets/Driver.h"

#include <QFile>

#include <gmock/gmock.h>

#include <unistd.h>

using namespace testing;
using enum TraceHeaderKey;

namespace {

/// 20 ms late at the farthest of 12 offsets, 1.1 km.
constexpr double Residual = 20 / (1.1 * 1.1);

/// Events at 0.6 s and 1.4 s, late by `coefficient` ms/km² times the squared offset.
TestData ResidualGathers(double coefficient = Residual, int traces = 12)
{
    // Channel 1 is at offset 0 and each further channel adds 100 m, so 12 traces reach 1.1 km.
    // Samples are 2 ms apart: the events at 600 and 1400 ms peak at samples 300 and 700 on the
    // first trace.
    return MakeGathers({.Records = 3, .Traces = traces, .Samples = 1000},
                       [=](const auto& header, double time) {
                           // Header offsets are in metres and coefficients in ms/km², hence the
                           // division by 1000. With the default coefficient, 16.53 * 1.1² gives 20
                           // ms at the last trace.
                           const double delay = coefficient * std::pow(header.Offset / 1000, 2);
                           return Ricker(time - 600 - delay) + Ricker(time - 1400 - delay);
                       });
}

// The scan limit of 30 ms at 1.1 km leaves room around the 20 ms residual that the gathers hold
// there.
const Settings Analysis{{"MaxOffset", 1100}, {"MaxShift", 30}};

/// Applies the functions in the project's "functions.sgy".
JobOutput Apply(TestJob& job, const TestData& gathers, int threads = 1)
{
    // The gathers come in through the flow, while the functions come from a file reader linked
    // beside it. The dataset is looked up in this job's own project, so the job that wrote it, or
    // one given it by SaveDataset, must be passed here.
    job.Input(gathers).Then<SbResidualMoveoutApplication>().Link<SbSeismicFile>(FunctionsReader);
    return job.Run(threads);
}

auto Within(int centre, int slack) { return AllOf(Ge(centre - slack), Le(centre + slack)); }

std::vector<int> EventPeaks(const SeismicTrace& trace)
{
    // The split at sample 500, which is 1000 ms, leaves one event in each half. The second index
    // counts from the start of its half, so 500 is added back.
    const std::span<const double> samples = trace.Samples();
    return {PeakIndex(samples.first(500)), 500 + PeakIndex(samples.subspan(500))};
}

} // namespace

TEST(ResidualMoveout, AnalysisAndApplicationFlattenATwentyMillisecondResidual)
{
    // One job object serves the whole test, because the functions written to its project by the
    // analysis are read again by the application runs below.
    TestJob job;
    job.Input(ResidualGathers())
        .Then<SbResidualMoveoutAnalysis>(Analysis)
        .Then<SbSeismicFile>({{"FileName", "functions.sgy"}});
    RequireCompleted(job.Run(3));

    const TestData functions = ReadDataset(job.Project, "functions.sgy");
    EXPECT_EQ(functions.Description.Kind, DatasetKind::Semblance);
    ASSERT_EQ(functions.Records.size(), 1) << "one record for the line";
    ASSERT_EQ(functions.Records[0].TraceCount(), 3);
    // A zero in UserDefined4 stands for the plain squared-offset law, without a reference offset.
    // Sample 500 lies between the two events, so it also shows that the function carries the
    // coefficient across the gap; -16.5 is expected there, within about 4.
    for (const SeismicTrace& function : functions.Records[0]) {
        EXPECT_EQ(function.Header.Fold, 1);
        EXPECT_EQ(function.Header.UserDefined4, 0);
        // The events are late, so the correction moves them up.
        EXPECT_NEAR(function.Samples()[500], -Residual, 0.25 * Residual);
    }

    // Without the correction the last trace would peak at samples 310 and 710. One sample of slack
    // around 300 and 700 therefore tells a flattened gather from an untouched one, with one thread
    // and with four.
    for (const int threads : {1, 4}) {
        const JobOutput output = RequireCompleted(Apply(job, ResidualGathers(), threads));
        for (const SeismicRecord& gather : output.Records) {
            for (const SeismicTrace& trace : gather)
                EXPECT_THAT(EventPeaks(trace), ElementsAre(Within(300, 1), Within(700, 1)))
                    << "offset " << trace.Header.Offset;
        }
    }
}

TEST(ResidualMoveout, TheLongOffsetLawChoosesTheReferenceOffsetOfEachGather)
{
    // Early by 17 ms at 1.1 km, with a reference offset of 1.5 km at CMP 1.
    const auto gathers = [](double secondReference) {
        return MakeGathers(
            {.Records = 2, .Traces = 12, .Samples = 1000}, [=](const auto& header, double time) {
                // With a reference of 1.5 km the last trace is early by 30 * 1.21 * (1 - 1.21 /
                // 2.25) = 16.8 ms. The factor in brackets falls to zero at the reference offset
                // and changes sign beyond it.
                const double squared = std::pow(header.Offset / 1000, 2);
                const double reference = header.Cmp == 1 ? 1.5 : secondReference;
                return Ricker(time - 1000 + 30 * squared * (1 - squared / (reference * reference)));
            });
    };
    TestJob job;
    // Each call writes functions.sgy in the shared project anew and returns a copy of its one
    // record, which holds a function trace for each CMP.
    const auto analyse = [&job](const TestData& data, Settings settings) {
        settings.insert(settings.end(), {{"MaxOffset", 1100}, {"MaxShift", 30}, {"UseLongOffsets", true}});
        job.Input(data).Then<SbResidualMoveoutAnalysis>(settings).Then<SbSeismicFile>(
            {{"FileName", "functions.sgy"}});
        RequireCompleted(job.Run(2));
        return ReadDataset(job.Project, "functions.sgy").Records[0];
    };
    // Five trials from 500 to 2500 m are 500 m apart, so both 1500 and 1000 m, the references
    // built into the gathers, are among them.
    const Settings trials{{"MinRefOffset", 500}, {"MaxRefOffset", 2500}, {"NumRefOffsets", 5}};

    for (const SeismicTrace& function : analyse(gathers(1.5), trials)) {
        EXPECT_FLOAT_EQ(function.Header.UserDefined4, 1.5F);
        EXPECT_NEAR(function.Samples()[500], 30, 6);
    }
    EXPECT_THAT(job.Console.Text(), Not(HasSubstr("Reference Offset varies")));
    // This has to come before the next analysis, which replaces functions.sgy. The last trace of
    // the second gather was 17 ms early, and its peak must be back at 1000 ms, sample 500, with
    // nearly its full height of 1.
    EXPECT_THAT(RequireCompleted(Apply(job, gathers(1.5))).Records[1][11].Samples()[500], DoubleNear(1, 0.1));

    // The second gather now has its reference at 1 km while the first keeps 1.5 km. The choice is
    // made for each gather, and the differing results bring up the console message that was absent
    // before.
    EXPECT_EQ(analyse(gathers(1.0), trials)[1].Header.UserDefined4, 1.0F);
    EXPECT_THAT(job.Console.Text(), HasSubstr("The picked Long Offsets Reference Offset varies"));

    // With a single trial of 500 m the reference is known beforehand. The high-shift law stores it
    // as -0.5: the size is still the offset in km, and the sign tells the application which law to
    // use.
    const SeismicRecord spared =
        analyse(gathers(1.5),
                {{"MinRefOffset", 500}, {"MaxRefOffset", 500}, {"NumRefOffsets", 1}, {"UseHighShift", true}});
    EXPECT_EQ(spared[0].Header.UserDefined4, -0.5F);
}

TEST(ResidualMoveout, ApplicationFollowsTheLawOfTheFunctionTrace)
{
    // 10 ms/km² at 1 km is 5 samples.
    const TestData gathers = MakeGathers({.Records = 2, .Traces = 12, .Samples = 500},
                                         [](const auto&, double time) { return Ricker(time - 400); });
    // Every reference offset gets a fresh job and project, so no functions are left from the call
    // before. All the functions hold 10 ms/km², and the differences between the peaks come from
    // the law alone.
    const auto peaksAfter = [&](float referenceOffset) {
        TestJob job;
        SaveDataset(job.Project, "functions.sgy", Functions(gathers, 10, referenceOffset));
        const JobOutput output = RequireCompleted(Apply(job, gathers));
        std::vector<int> peaks;
        // The unmoved event is at 400 ms, sample 200. Under the plain law the moveouts are 0.1,
        // 2.5, 10 and 12.1 ms, or 0.05, 1.25, 5 and 6.05 samples, which round to the peaks
        // expected first below.
        for (const int channel : {2, 6, 11, 12})
            peaks.push_back(PeakIndex(output.Records[1][channel - 1].Samples()));
        return peaks;
    };
    // Offsets 0.1, 0.5, 1.0 and 1.1 km.
    EXPECT_THAT(peaksAfter(0), ElementsAre(200, 201, 205, 206));
    // 1 - x²/xref² with xref 1 km: nothing at the reference, negative beyond it.
    EXPECT_THAT(peaksAfter(1), ElementsAre(200, 201, 200, 199));
    // The minus sign selects the other law. It too gives nothing at 1 km and a negative moveout
    // beyond, but at 0.5 km it stays under the sample of shift that the positive reference gives.
    EXPECT_THAT(peaksAfter(-1), ElementsAre(200, 200, 200, 199));
}

TEST(ResidualMoveout, ApplicationGivesZerosBeyondTheTraceAndPassesOddGathers)
{
    TestData gathers = Ones({.Records = 3, .Traces = 4, .Samples = 100});
    gathers.Trace(0, 1).Header.TraceType = DeadTraceType;
    gathers.Trace(1, 3).Header.CmpLine = 0;
    TestJob job;
    SaveDataset(job.Project, "functions.sgy", Functions(gathers, 1000, 0));
    const JobOutput output = RequireCompleted(Apply(job, gathers));

    // 1000 ms/km² at 0.3 km is 45 samples.
    const std::vector<double> shifted = output.Samples(0, 3);
    // Sample 45 is the edge itself and is left unchecked. Sample 44 would have to be read from
    // before the trace, and 46 comes from sample 1 of the input.
    EXPECT_EQ(shifted[44], 0);
    EXPECT_EQ(shifted[46], 1);
    EXPECT_EQ(output.Samples(0, 1), gathers.Samples(0, 1)) << "dead";
    EXPECT_EQ(output.Samples(1, 3), gathers.Samples(1, 3)) << "off the lines";
    EXPECT_EQ(job.Console.Warnings().filter("CMP line of 0").size(), 1);
}

// Events in the first and last samples, moved later on one gather and earlier on the other, by moveouts of
// a fraction of a sample too: the gather as it is gives what it gives with zeros around it by hand, where
// the interpolation reaches beyond the trace's ends.
TEST(ResidualMoveout, ApplicationReadsZerosBeyondTheTraceAsTheGatherPaddedByHand)
{
    constexpr int Samples = 200;
    // The padding moves the start time back by 2 ms for each sample put in front, so the events
    // keep their times and only their sample numbers grow.
    const auto gathers = [](int before, int after) {
        return MakeDelayedGathers({.Records = 2, .Traces = 12, .Samples = Samples + before + after},
                                  -2.0F * static_cast<float>(before), [](const auto&, double time) {
                                      // Times are cut to those of the 200 unpadded samples, 0 to
                                      // 398 ms. The bound of 399.5 keeps out the padded sample at
                                      // 400 ms without an exact comparison of floating-point
                                      // times.
                                      const bool inside = time >= 0 && time < 2 * Samples - 0.5;
                                      return inside ? Ricker(time - 4) + Ricker(time - 394) : 0.0;
                                  });
    };
    const auto applied = [](const TestData& input) {
        // The first gather keeps +7.3 ms/km² and the second gets -7.3. One run thus reads before
        // the first sample on one gather and past the last sample on the other.
        TestData functions = Functions(input, 7.3F, 0);
        for (double& sample : functions.Records[1][0].Samples())
            sample = -sample;
        TestJob job;
        SaveDataset(job.Project, "functions.sgy", functions);
        return RequireCompleted(Apply(job, input));
    };
    const JobOutput own = applied(gathers(0, 0));
    const JobOutput padded = applied(gathers(10, 10));
    double largest = 0;
    for (int record = 0; record < 2; ++record)
        for (int trace = 0; trace < 12; ++trace) {
            const std::vector<double> whole = padded.Samples(record, trace);
            const std::vector<double> kept = own.Samples(record, trace);
            ASSERT_EQ(kept.size(), static_cast<std::size_t>(Samples));
            // Sample n of the unpadded output has the time of sample n + 10 in the padded one,
            // since ten samples were added in front.
            for (int sample = 0; sample < Samples; ++sample)
                largest = std::max(largest, std::abs(kept[sample] - whole[sample + 10]));
        }
    EXPECT_LT(largest, 1e-6);
    // 7.3 ms/km² at 1.1 km moves the first event 4.4 samples later, and the last one as far earlier.
    EXPECT_EQ(PeakIndex(own.Samples(0, 11)), 6);
    // The events start at samples 2 and 197. Moved by 4.4 samples they come to 6.4 on the first
    // gather and 192.6 on the second, so the peaks are at 6 and 193. The other event of each trace
    // leaves it.
    EXPECT_EQ(PeakIndex(own.Samples(1, 11)), 193);
}

TEST(ResidualMoveout, ApplicationRefusesMissingOrMismatchedFunctions)
{
    const TestData gathers = Ones({.Records = 2, .Traces = 4, .Samples = 100});
    TestJob job;
    // Here nothing is linked to the application. The next run has the link, but functions.sgy has
    // not been written yet, which gives a different message.
    job.Input(gathers).Then<SbResidualMoveoutApplication>();
    EXPECT_THAT(job.Run().Console, HasSubstr("needs the dataset of residual moveout functions"));

    EXPECT_THAT(Apply(job, gathers).Console, HasSubstr("file name is unassigned or invalid.  Correct"));

    // Dropping the last record leaves functions for CMP location 1 only. The description is
    // updated before saving so that it agrees with the records that remain.
    TestData shorter = Functions(gathers, 0, 0);
    shorter.Records.pop_back();
    shorter.UpdateDescription();
    SaveDataset(job.Project, "functions.sgy", shorter);
    const JobOutput output = Apply(job, gathers);
    EXPECT_TRUE(output.Failed());
    EXPECT_TRUE(output.Records.empty());
    EXPECT_THAT(output.Console, HasSubstr("insufficient data range (Secondary key): trace 1 of record 1 of"));
    EXPECT_THAT(output.Console, HasSubstr("port: CMP location 1 to 1, the input's 1 to 2"));

    // The same flow runs again with just the reader's record key changed.
    job.Flow.Set(SbSeismicFile::Info.Code, {{"RecordKey", RecordFlag::OnPrimary}});
    EXPECT_THAT(job.Run().Console, HasSubstr("Auxiliary Seismic data mismatch of: Sort Record Key,"));

    // Functions of other CMPs, numbered otherwise or lacking the first, are never applied to a gather.
    TestData renumbered = Functions(gathers, 0, 0);
    renumbered.Change([](SeismicTrace& trace) { trace.Header.CmpLocation += 1000; });
    TestData later = Functions(gathers, 0, 0);
    later.Change([](SeismicTrace& trace) { trace.Header.Cmp += 1000; });
    for (const auto& [functions, text] :
         {std::pair{renumbered,
                    "Auxiliary Seismic data has insufficient data range (Secondary key): trace 1 of "
                    "record 1 of"},
          std::pair{renumbered, "port: CMP location 1001 to 1002, the input's 1 to 2"},
          std::pair{
              later,
              "functions.sgy, linked to its \"Residual Moveout Functions Seismic File\" port: CMP 1001, "
              "the input's 1; the functions are paired with the gathers by their number"}}) {
        TestJob paired;
        SaveDataset(paired.Project, "functions.sgy", functions);
        const JobOutput refused = Apply(paired, gathers);
        EXPECT_TRUE(refused.Failed());
        EXPECT_THAT(refused.Console, HasSubstr(text));
    }
}

TEST(ResidualMoveout, AnalysisGivesZeroFunctionsForGathersItCannotAnalyse)
{
    // Ten traces are just enough for an analysis, so one dead trace makes a gather too small.
    TestData gathers = ResidualGathers(Residual, 10);
    // The copies are taken before any header is changed. Records 3 and 4 therefore start as full
    // gathers, and each gets a fault of its own below: all traces dead, and one trace off the
    // lines.
    gathers.Records.push_back(gathers.Records[0]);
    gathers.Records.push_back(gathers.Records[0]);
    gathers.Trace(0, 0).Header.TraceType = DeadTraceType; // 9 live traces
    for (SeismicTrace& trace : gathers.Records[3])
        trace.Header.TraceType = DeadTraceType;
    gathers.Trace(4, 2).Header.CmpLine = 0;
    gathers.UpdateDescription();

    TestJob job;
    job.Input(gathers).Then<SbResidualMoveoutAnalysis>(Analysis);
    const JobOutput output = RequireCompleted(job.Run());
    ASSERT_EQ(output.Records.size(), 5);
    // Such gathers still give a live trace of zeros, which leaves events where they are when
    // applied, so the output keeps one function for each input gather.
    for (const int record : {0, 3, 4}) {
        const SeismicTrace& function = output.Trace(record);
        EXPECT_THAT(function.Samples(), Each(0.0)) << record;
        EXPECT_FALSE(function.IsDead());
        EXPECT_EQ(function.Header.Offset, 0);
        EXPECT_EQ(function.Header.UserDefined4, 0);
    }
    EXPECT_EQ(output.Trace(0).Header.Channel, 2) << "the first live trace";
    // The residual is -16.5 ms/km², so somewhere the function must go below -10. This shows that
    // the zeros above come from the gathers' faults and not from the settings.
    EXPECT_THAT(output.Samples(1), Contains(Lt(-10))) << "10 live traces are analysed";
    EXPECT_EQ(job.Console.Warnings().filter("CMP line of 0").size(), 1);
}

TEST(ResidualMoveout, AnalysisRefusesWhatWouldDivideByZero)
{
    // Each row changes one thing in settings that would otherwise pass, apart from the first two,
    // which leave out needed values. The last one has a single trial at the default minimum of
    // 1000 m. With MaxOffset also 1000, the factor 1 - x²/xref² is 0 there and no trial is left.
    const std::pair<Settings, const char*> cases[] = {
        // Neither default can scan: the refusal says that the value must be given.
        {{},
         "Residual Moveout Analysis: MaxOffset must be given, as the largest offset expected in the data, "
         "above 0, not 0."},
        {{{"MaxOffset", 1100}},
         "MaxShift must be given, as the largest residual shift in ms at MaxOffset, "
         "above 0 and at most 100, not 0."},
        // The ranges that the counts and the shift have by their meaning.
        {{{"MaxOffset", 1100}, {"MaxShift", 150}}, "MaxShift must be above 0, and at most 100, not 150"},
        {{{"MaxOffset", 1100}, {"MaxShift", 30}, {"NumScans", 201}},
         "NumScans must be from 1 to 101, not 201"},
        {{{"MaxOffset", 1100}, {"MaxShift", 30}, {"MaxPeaks", 150}},
         "MaxPeaks must be from 1 to 100, not 150"},
        {{{"MaxOffset", 1100}, {"MaxShift", 30}, {"UseLongOffsets", true}, {"NumRefOffsets", 11}},
         "NumRefOffsets must be from 1 to 10, not 11"},
        {{{"MaxOffset", 1100}, {"MaxShift", 30}, {"SemblanceWidth", 0}}, "SemblanceWidth"},
        {{{"MaxOffset", 1100}, {"MaxShift", 30}, {"MaxPeaks", 0}}, "MaxPeaks"},
        {{{"MaxOffset", 1100}, {"MaxShift", 30}, {"UseLongOffsets", true}, {"MinRefOffset", 0}},
         "MinRefOffset must be above 0"},
        {{{"MaxOffset", 1100}, {"MaxShift", 30}, {"UseLongOffsets", true}, {"MaxRefOffset", 900}},
         "MaxRefOffset must be at least MinRefOffset, at 1000, not 900"},
        {{{"MaxOffset", 1000}, {"MaxShift", 30}, {"UseLongOffsets", true}, {"NumRefOffsets", 1}},
         "every trial reference offset equals MaxOffset"},
    };
    for (const auto& [settings, says] : cases)
        EXPECT_THAT(TryStep<SbResidualMoveoutAnalysis>(Ones({}), settings).Console, HasSubstr(says));

    // With three trials from the same minimum, one equals MaxOffset and the others do not. The job
    // then completes with a single warning instead of a refusal.
    TestJob job;
    job.Input(ResidualGathers())
        .Then<SbResidualMoveoutAnalysis>(
            {{"MaxOffset", 1000}, {"MaxShift", 30}, {"UseLongOffsets", true}, {"NumRefOffsets", 3}});
    RequireCompleted(job.Run());
    EXPECT_EQ(job.Console.Warnings().filter("equal to MaxOffset").size(), 1);
}

TEST(ResidualMoveout, TheChainKeepsWithinTheStretchAndPrefersTheEarlierOfEquals)
{
    // At a largest offset of 1 km a coefficient is the moveout there, in ms.
    ResidualMoveoutScan scan({.Samples = 101, .SampleInterval = 2, .MaxOffset = 1000, .MaxStretchPc = 5});
    // SelectPickChain returns a span, which does not own its indices, so they are copied before
    // the list of picks goes out of scope.
    const auto chain = [&](const std::vector<std::array<float, 3>>& picks) {
        ResidualPicks list;
        for (const auto& [time, coefficient, weight] : picks)
            list.Add(time, coefficient, weight);
        const std::span<const int> chosen = scan.SelectPickChain(list, {});
        return std::vector<int>(chosen.begin(), chosen.end());
    };
    // A change of 5 ms over 100 ms is 5%, and the limit is exclusive. The picks cannot go
    // together, and as their weights are equal the earlier one wins; 4.9 ms lets both in, and a
    // weight of 2 makes the later one win.
    EXPECT_THAT(chain({{100, 0, 1}, {200, 5, 1}}), ElementsAre(0)) << "exactly 5% is too much";
    EXPECT_THAT(chain({{100, 0, 1}, {200, 4.9F, 1}}), ElementsAre(0, 1));
    EXPECT_THAT(chain({{100, 0, 1}, {200, 5, 2}}), ElementsAre(1));
    EXPECT_THAT(chain({{100, 0, 1}, {100, 0, 1}}), ElementsAre(0)) << "equal times never go together";
    // The chain with the largest total weight is chosen. A weak pick that fits still adds to it,
    // while the middle pick in the next case breaks the limit on both sides and wins alone, 3
    // against 1 + 1.
    EXPECT_THAT(chain({{0, 0, 1}, {100, 0, 0.1F}, {200, 0, 1}}), ElementsAre(0, 1, 2));
    EXPECT_THAT(chain({{0, 0, 1}, {100, 20, 3}, {200, 0, 1}}), ElementsAre(1));

    ResidualPicks one;
    one.Add(100, 8, 1);
    std::vector<float> function(101);
    scan.BuildFunction(one, std::vector{0}, function);
    EXPECT_FLOAT_EQ(function[50], 8);
    // Before the first pick the function rises in a line from zero at -0.002 ms, so at 50 ms it is
    // 8 * 50.002 / 100.002. After the last pick it falls to zero at 202 ms, one sample past the
    // end, which leaves 8 * 2 / 102 at 200 ms.
    EXPECT_NEAR(function[25], 8 * 50.002 / 100.002, 1e-5);
    EXPECT_NEAR(function[100], 8 * 2.0 / 102, 1e-5);
}

TEST(ResidualMoveout, TheReportGivesStatisticsOfTheGathers)
{
    std::vector<ResidualGatherResult> gathers;
    // The counts are out of order, so the median needs a sort. Of 3, 5, 7 and 9 it is 7, the upper
    // of the middle two and not their mean. The deviation divides by one less than the count: the
    // squares add up to 20, and the root of 20 / 3 is 2.58199.
    for (const int picks : {9, 3, 7, 5}) {
        ResidualGatherResult& gather = gathers.emplace_back();
        for (int pick = 0; pick < picks; ++pick) {
            gather.Coefficients.push_back(10);
            gather.Times.push_back(100.0F * (pick + 1));
            gather.Weights.push_back(100);
        }
    }
    const ResidualReportSettings settings{.ReportOffset = 1000, .Samples = 1001, .SampleInterval = 2};
    // All coefficients are 10 ms/km² and the report offset is 1 km, so the correction is 10 ms at
    // any time. The weights of 100 are printed scaled down: three picks total 300 and appear as
    // 0.3.
    EXPECT_FLOAT_EQ(MeanTimeCorrection(gathers[0], settings), 10);
    const QString text = WriteResidualMoveoutReport(gathers, settings, {}).Text;
    EXPECT_THAT(
        text.toStdString(),
        HasSubstr(" Total number of records processed was 4 \n\n Number of semblance picks per gather: "
                  "Min = 3, Max = 9,  Mean = 6, Median = 7, Standard Deviation = 2.58199\n\n Total "
                  "semblance weight per gather: Min = 0.3, Max = 0.9,"));
    EXPECT_THAT(text.toStdString(), HasSubstr("corrections at offset 1000: Min = 10, Max = 10,  Mean = 10, "
                                              "Median = 10, Standard Deviation = 0\n\n"));
}

TEST(ResidualMoveout, ReportsAreAppendedOrReplaced)
{
    TestJob job;
    const auto reportAfterJob = [&job](bool append, int threads = 2) {
        job.Input(ResidualGathers())
            .Then<SbResidualMoveoutAnalysis>({{"MaxOffset", 1100},
                                              {"MaxShift", 30},
                                              {"MakeReport", true},
                                              {"FileName", "rmo.txt"},
                                              {"ReportOffset", 1100},
                                              {"AppendToReport", append}});
        RequireCompleted(job.Run(threads));
        QFile file(job.Project.Path("Report/rmo.txt"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString(file.readAll());
    };
    // A job that fails leaves no report, not even an empty one.
    Probe probe(job);
    probe.React = [](ProbeStep&, const QString& event) { return event != "record"; };
    job.Input(ResidualGathers())
        .Then<SbResidualMoveoutAnalysis>({{"MakeReport", true}, {"FileName", "rmo.txt"}})
        .Then(Probe::Code);
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_FALSE(QFile::exists(job.Project.Path("Report/rmo.txt")));

    EXPECT_THAT(reportAfterJob(true).toStdString(), HasSubstr("Total number of records processed was 3 \n"));
    // Appending to a file that does not exist creates it, so the first call gives one report and
    // this one the second, set off by a line of 120 dashes.
    const QString twice = reportAfterJob(true);
    EXPECT_EQ(twice.count("Residual Moveout Report"), 2);
    EXPECT_THAT(twice.toStdString(),
                HasSubstr("\n\n" + std::string(120, '-') + "\n\t\t Residual Moveout Report"));
    const QString replaced = reportAfterJob(false);
    EXPECT_EQ(replaced.count("Residual Moveout Report"), 1);

    // But for the date, the same at any thread count.
    EXPECT_EQ(reportAfterJob(false, 8).section('\n', 1), replaced.section('\n', 1));
}

TEST(ResidualMoveout, ASecondWriterOfTheReportIsRefusedAtItsStartNamingTheHolder)
{
    TestJob job;
    const auto write = [&job] {
        job.Input(ResidualGathers())
            .Then<SbResidualMoveoutAnalysis>({{"MaxOffset", 1100},
                                              {"MaxShift", 30},
                                              {"MakeReport", true},
                                              {"FileName", "rmo.txt"},
                                              {"ReportOffset", 1100}});
        return job.Run(2);
    };
    RequireCompleted(write());
    const QString path = job.Project.Path("Report/rmo.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // The same QFile is opened again after the refused run, and it has to be closed before that.
    file.close();

    // As another job holds it while it writes.
    const OutputLock holder(path);
    ASSERT_TRUE(holder.IsHeld());
    // The lock is held by this test's own process, so the refusal must name its process number. It
    // must also come before the first record is processed and leave the file as it was read above.
    const JobOutput refused = write();
    EXPECT_TRUE(refused.Failed());
    EXPECT_THAT(refused.Console, HasSubstr(QString("another job (process %1) is writing output %2")
                                               .arg(::getpid())
                                               .arg(path)
                                               .toStdString()));
    EXPECT_THAT(refused.Console, Not(HasSubstr("Processing record")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST(ResidualMoveout, TheAnalysisDialogKeepsOneLawAndChecksItsLimits)
{
    RecordingConsole console;
    SbResidualMoveoutAnalysis step;
    step.SetDefaults(&console, {});
    // The first visit must end in a refusal. MaxOffset is still at its default of 0, the stretch
    // of 21 is over the limit of 20, and the minimum reference offset of 2000 is above the maximum
    // of 1500. All three complaints are expected in the warnings, and the dialog stays open.
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      SavePicture(dialog.Window(), "residual-moveout-analysis");
                      EXPECT_FALSE(dialog.IsEnabled("MinRefOffset"));
                      dialog.Click("UseLongOffsets");
                      EXPECT_FALSE(dialog.IsChecked("UseStandard"));
                      EXPECT_TRUE(dialog.IsEnabled("MinRefOffset"));
                      dialog.Click("UseAdvanced");
                      dialog.Type("MaxStretchPc", "21");
                      dialog.Type("MinRefOffset", "2000");
                      dialog.Type("MaxRefOffset", "1500");
                      dialog.Click("Ok");
                      EXPECT_TRUE(dialog.Window().isVisible());
                  });
    EXPECT_TRUE(step.UseLongOffsets && step.UseAdvanced) << "kept although Ok was refused";
    // The check boxes reach the step as they are clicked, but a typed number does not until Ok is
    // accepted: 2000 was typed, and the default of 1000 remains.
    EXPECT_EQ(step.MinRefOffset, 1000);
    EXPECT_THAT(console.WarningText(),
                AllOf(HasSubstr("The Maximum Offset must be greater than zero\n"),
                      HasSubstr("data stretch must be greater than zero and not exceed 20%"),
                      HasSubstr("Minimum and Maximum Reference Offsets specified are invalid")));

    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Type("MaxOffset", "3000");
                      dialog.Type("MaxShift", "30");
                      dialog.Type("MaxStretchPc", "7.9");
                      dialog.Type("MinRefOffset", "2000");
                      dialog.Type("MaxRefOffset", "0");
                      dialog.Click("Ok");
                  });
    EXPECT_TRUE(!step.UseStandard && step.UseLongOffsets);
    // The stretch is kept as a whole number, and 7.9 is cut down to 7, not rounded to 8.
    EXPECT_EQ(step.MaxStretchPc, 7);
    EXPECT_EQ(step.MaxOffset, 3000);
    EXPECT_EQ(step.MinRefOffset, 2000);
    EXPECT_EQ(step.MaxRefOffset, 2000) << "an unset maximum takes the minimum";
}

TEST(ResidualMoveout, BothStepsAskForARecordAtEachCmp)
{
    QString message;
    // A record flag on the secondary key, Cmp, makes each record one gather. The refused keys set
    // it on the primary key, which would put a whole CMP line into one record.
    EXPECT_TRUE(SbResidualMoveoutAnalysis().CheckInputSortKeys(
        {CmpLine, Cmp, Offset, None, RecordFlag::OnSecondary}, message));
    EXPECT_FALSE(SbResidualMoveoutApplication().CheckInputSortKeys(
        {CmpLine, CmpLocation, None, None, RecordFlag::OnPrimary}, message));
    EXPECT_TRUE(message.startsWith("Residual Moveout Application step requires that the\nsort keys"));
}

// The analysis sums a gather's traces sample by sample.
TEST(ResidualMoveoutAnalysis, RefusesAGatherWhoseTracesStartAtDifferentTimes)
{
    TestData gathers = ResidualGathers();
    // One trace of the second gather is set to start 40 ms later than the rest. Its sample n would
    // then belong to another time than sample n of its neighbours. The message counts records from
    // 1, so index 1 appears as record 2.
    gathers.Trace(1, 4).Header.StartTime = 40;
    TestJob job;
    job.Input(gathers).Then<SbResidualMoveoutAnalysis>(Analysis);
    EXPECT_TRUE(job.Run().Failed());
    EXPECT_THAT(job.Console.ErrorText(),
                HasSubstr("record 2 holds traces that start at different times, from 0 to 40 ms"));
}
