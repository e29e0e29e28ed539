/*
 * Checks trace mixing, which replaces each trace by a weighted sum of its neighbours, and the
 * horizontal sum, which turns groups of traces into one trace each. Traces have a single sample,
 * so a record is written and read back as a plain list of numbers. Trace mixing is also driven
 * through its dialog, which has to apply the same limits as a flow.
 */
#include "steps/stack/SbHorizTraceSum.h"
#include "steps/stack/SbTraceMixing.h"
#include "support/core/ScriptedPrompts.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// A record of traces with one sample.
TestData Values(const std::vector<double>& values)
{
    return MakeGathers({.Traces = static_cast<int>(values.size()), .Samples = 1},
                       [&](auto& header, double) { return values[header.Channel - 1]; });
}

std::vector<double> ValuesOf(const TestData& data)
{
    // Reads the first record and the first sample of each trace, which is all that the data built
    // above have; further records go unseen.
    std::vector<double> values;
    for (const SeismicTrace& trace : data.Records.at(0))
        values.push_back(trace.Samples()[0]);
    return values;
}

auto AreNear(const std::vector<double>& values)
{
    // The lengths are compared as well, so a trace too many or too few fails the match.
    return testing::Pointwise(testing::DoubleNear(1e-5), values);
}

} // namespace

TEST(TraceMixing, TheFirstWeightIsTheLeftmostTraces)
{
    const auto mixed = [](const Settings& settings) {
        return ValuesOf(RunStep<SbTraceMixing>(Values({1, 10, 100, 1000}), settings));
    };
    // With weights 1, 2 and 5 the second trace becomes 1 + 2 * 10 + 5 * 100 = 521. At the left
    // edge the first weight finds no trace, which leaves 2 * 1 + 5 * 10 = 52.
    EXPECT_THAT(mixed({{"Weight2", 2}, {"Weight3", 5}}), ElementsAre(52, 521, 5210, 2100));
    // The divisor is the sum of all the weights, 4, at the edges too: the first trace is (2 + 10)
    // / 4 = 3 although one weight had no trace.
    EXPECT_THAT(mixed({{"Weight2", 2}, {"NormalizeWeights", true}}), ElementsAre(3, 30.25, 302.5, 525));
    // An even count has no middle. The extra trace is taken on the left, so the second trace is 1
    // + 2 * 10 = 21 and the first has just its own 2.
    EXPECT_THAT(mixed({{"NumberOfTraces", 2}, {"Weight2", 2}}), ElementsAre(2, 21, 210, 2100));
}

TEST(TraceMixing, WeightsThatAFlowLeavesOutAreOne)
{
    TestJob job;
    job.Input(Values({1, 10, 100, 1000}))
        .Then<SbTraceMixing>({{"NumberOfTraces", 4}, {"Weight1", 2}})
        .Without("Weight2")
        .Without("Weight3");
    // Weights 2, 1, 1, 1 over the two traces before each trace, the trace and the one after it.
    EXPECT_THAT(ValuesOf(RequireCompleted(job.Run())), ElementsAre(11, 111, 1112, 1120));
}

// Only a name of the row's own form is a weight: one that merely holds the word is none, and the weights
// stay at their defaults of 1.
TEST(TraceMixing, ANameThatIsNoWeightsRowIsNotReadAsOne)
{
    // With three weights of 1 the second trace is 1 + 10 + 100 = 111. Had one of the three names
    // been read as a weight, its value would show in the sums.
    const JobOutput output = RunStep<SbTraceMixing>(
        Values({1, 10, 100, 1000}), {{"Weight1, Weight2 and so on", 1e9}, {"1Weight", 7}, {"Weight2x", 5}});
    EXPECT_THAT(ValuesOf(RequireCompleted(output)), ElementsAre(11, 111, 1110, 1100));
}

// The weights after the count weigh no trace; a flow that gives them hears of it.
TEST(TraceMixing, WeightsBeyondTheCountAreWarnedOf)
{
    const JobOutput extra = RunStep<SbTraceMixing>(Values({1, 10}), {{"NumberOfTraces", 2}, {"Weight2", 2}});
    EXPECT_THAT(extra.Console, HasSubstr("the flow gives 3 weights for NumberOfTraces 2: those after Weight2 "
                                         "weigh no trace"));
    EXPECT_THAT(RunStep<SbTraceMixing>(Values({1, 10})).Console, testing::Not(HasSubstr("weigh no trace")));
}

TEST(TraceMixing, RefusesWeightsThatCannotBeNormalized)
{
    EXPECT_THAT(TryStep<SbTraceMixing>(Values({1}), {{"NumberOfTraces", 0}}).Console,
                HasSubstr("Trace Mixing: NumberOfTraces must be from 1 to 16777216, not 0."));
    // The weights are 1, -2 and 1, since the ones not given are 1. Their sum of 0 cannot be
    // divided by.
    EXPECT_THAT(TryStep<SbTraceMixing>(Values({1}), {{"Weight2", -2}, {"NormalizeWeights", true}}).Console,
                HasSubstr("sum is 0"));
}

TEST(TraceMixingDialog, AddedWeightsAreOne)
{
    SbTraceMixing step;
    step.Weights = {1, 2, 3};
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      // Raising the count from 3 to 4 must keep the weights already there and add
                      // one of 1 at the end.
                      dialog.Type("NumberOfTraces", "4");
                      dialog.Click("Ok");
                  });
    EXPECT_THAT(step.Weights, ElementsAre(1, 2, 3, 1));
}

// The count box shows every count that the step takes, and reads what is typed as a flow reads it.
TEST(TraceMixingDialog, ShowsALargeCountAndRefusesWhatAFlowRefuses)
{
    ScriptedPrompts prompts;
    SbTraceMixing step;
    step.NumberOfTraces = 99999;
    step.Weights.assign(99999, 0.5F);
    const std::vector<float> weights = step.Weights;
    // A number that is not whole, a text and an empty box each get a message of their own, checked
    // after the loop.
    for (const char* typed : {"987.654321", "abc", ""}) {
        SCOPED_TRACE(typed);
        bool refused = false;
        InModalDialog([&] { step.EditParameters(); },
                      [&](const Driver& dialog) {
                          EXPECT_EQ(dialog.Text("NumberOfTraces"), "99999");
                          dialog.Type("NumberOfTraces", typed);
                          dialog.Click("Ok");
                          // Read while the dialog is still under the driver's control: a refused
                          // entry leaves it open after Ok.
                          refused = dialog.Window().isVisible();
                      });
        EXPECT_TRUE(refused);
        // A refused entry must leave the count and the weights alone, or the next pass would not
        // find 99999 in the box.
        EXPECT_EQ(step.NumberOfTraces, 99999);
        EXPECT_EQ(step.Weights, weights);
    }
    EXPECT_THAT(prompts.ShownText(),
                HasSubstr("\"Number of traces to mix\" holds \"987.654321\", which is not a whole number."));
    EXPECT_THAT(prompts.ShownText(),
                HasSubstr("\"Number of traces to mix\" holds \"abc\", which is not a number."));
    EXPECT_THAT(prompts.ShownText(),
                HasSubstr("\"Number of traces to mix\" holds \"\", which is not from 1 to 16777216."));

    // Ok without a change must not cut the count down or set the weights back to 1.
    InModalDialog([&] { step.EditParameters(); }, [](const Driver& dialog) { dialog.Click("Ok"); });
    EXPECT_EQ(step.NumberOfTraces, 99999);
    EXPECT_EQ(step.Weights, weights);
}

TEST(HorizontalSum, SequentialGroupsTakeTheirLastHeaderAndDropTheRestWithOneWarning)
{
    TestData input = Values({1, 2, 6, 10, 20, 60, 1000});
    // The copy is made before any trace is marked dead, so the second record stays live. Both
    // records have a seventh trace left over, which gives one warning in all.
    input.Records.push_back(input.Records[0]);
    input.Trace(0, 2).Header.TraceType = DeadTraceType;
    for (const int trace : {3, 4, 5})
        input.Trace(0, trace).Header.TraceType = DeadTraceType;

    TestJob job;
    job.Input(input).Then<SbHorizTraceSum>();
    const JobOutput output = RequireCompleted(job.Run(2));
    // Dead traces keep their place in a group and their samples count: (1 + 2 + 6) / 3 = 3 and (10
    // + 20 + 60) / 3 = 30.
    EXPECT_THAT(ValuesOf(output), AreNear({3, 30}));
    EXPECT_EQ(output.Trace(0, 1).Header.Channel, 6);
    // The first group is live although its last trace, whose header it takes, is dead. A sum is
    // dead when its whole group is, as in the second group.
    EXPECT_FALSE(output.Trace(0, 0).IsDead());
    EXPECT_TRUE(output.Trace(0, 1).IsDead());
    EXPECT_EQ(job.Console.Warnings().size(), 1);
}

TEST(HorizontalSum, EveryMethodCombinesTheGroupsOwnTraces)
{
    // Odd channels form one group and even ones another, whose key is the lower.
    const TestData input = Values({10, 1, 20, 2}).Change([](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const bool odd = header.Channel % 2 == 1;
        // The even channels are at -15 and 15 and must meet in one group, so the side of the
        // offset may not part them.
        header.Offset = odd ? 25 : header.Channel == 2 ? -15 : 15;
        header.ReceiverLine = header.SourceComponent = odd;
        // The locations are 1.1, 0.2, 1.3 and 0.4: the whole part tells the groups apart, the
        // fraction does not.
        header.SourceLocation = static_cast<float>(odd + header.Channel / 10.0);
    });
    // For the group of 1 and 2, method 0 gives the mean, 1.5. Method 1 weighs each by one over its
    // square, (1 + 2 / 4) / (1 + 1 / 4) = 1.2. Method 2 gives 1.5 again, as there is no outlier
    // among two.
    const std::vector<double> expected[] = {{1.5, 15}, {1.2, 12}, {1.5, 15}};
    for (const int type : {102, 103, 104, 105}) {
        for (const int method : {0, 1, 2}) {
            const JobOutput output = RunStep<SbHorizTraceSum>(
                input,
                {{"SumType", type}, {"SumMethod", method}, {"HeaderWord", TraceHeaderKey::SourceComponent}});
            EXPECT_THAT(ValuesOf(output), AreNear(expected[method])) << type << ' ' << method;
            // The even group comes first for its lower key and has the header of its first trace,
            // unlike sequential groups, which take the last.
            EXPECT_EQ(output.Trace().Header.Channel, 2);
        }
    }
}

TEST(HorizontalSum, TheDiversityMethods)
{
    const auto combined = [](const std::vector<double>& values, int method, int percentage = 50) {
        const Settings settings{{"SumType", 104}, {"SumMethod", method}, {"DiversityPercentage", percentage}};
        return ValuesOf(RunStep<SbHorizTraceSum>(Values(values), settings)).at(0);
    };
    // The zero has no finite weight and is left out: (1 / 1000 + 1 / 2000) / (1 / 1000² + 1 /
    // 2000²) = 1200. The next two cases hold values whose squares are too small for a float, and a
    // group with nothing but zeros.
    EXPECT_NEAR(combined({1000, 0, 2000}, 1), 1200, 1e-6);
    EXPECT_NEAR(combined({1e-25, 2e-25}, 1), 1.2e-25, 1e-30);
    EXPECT_EQ(combined({0, 0}, 1), 0);

    // In order these are 1, 2, 8, 20 and 100. A percentage of 0 gives the median, 8; 100 drops the
    // lowest and the highest, (2 + 8 + 20) / 3 = 10; and 101 drops none, 131 / 5 = 26.2.
    const std::vector<double> five{100, 1, 8, 2, 20};
    EXPECT_EQ(combined(five, 2, 0), 8);
    EXPECT_EQ(combined(five, 2, 100), 10);
    EXPECT_DOUBLE_EQ(combined(five, 2, 101), 26.2);
    // An even number of traces has two middle ones, and the median is their mean, (2 + 8) / 2 = 5.
    EXPECT_EQ(combined({100, 1, 8, 2}, 2, 0), 5);
}

TEST(HorizontalSum, RefusesGroupsThatAreNotDefined)
{
    const std::pair<Settings, const char*> cases[] = {
        {{{"NumberOfTraces", 0}}, "Horizontal Trace Sum: NumberOfTraces must be from 1 to 16777216, not 0."},
        {{{"SumType", 106}}, "SumType must be one of 101, 102, 103, 104, 105, not 106."},
        {{{"SumMethod", 3}}, "SumMethod must be one of 0, 1, 2, not 3."},
        {{{"OffsetSize", 0}, {"SumType", 102}}, "OffsetSize must be above 0, not 0."},
    };
    for (const auto& [settings, says] : cases) {
        const JobOutput output = TryStep<SbHorizTraceSum>(Values({1}), settings);
        EXPECT_TRUE(output.Failed()) << says;
        EXPECT_THAT(output.Console, HasSubstr(says));
    }
    // Each is read only by its own kind of group.
    EXPECT_TRUE(TryStep<SbHorizTraceSum>(Values({1}), {{"SumType", 102}, {"NumberOfTraces", 0}}).Completed());
    // The default groups go by count, so an OffsetSize of 0 has no effect on them.
    EXPECT_TRUE(TryStep<SbHorizTraceSum>(Values({1}), {{"OffsetSize", 0}}).Completed());
}
