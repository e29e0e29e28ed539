/*
 * Tests steps that compute, set and renumber trace header values, and one that turns the phase of
 * traces. Most tests build a few traces with chosen header values, run one step and read the
 * headers back. Expressions are tested directly through Compile and Evaluate, in jobs that pass
 * the tokens as numbered Argument settings, and through the dialog whose keys add tokens. The
 * phase test compares samples with a wave computed at the expected phase.
 */
#include "steps/editing/SbPhaseRotation.h"
#include "steps/editing/SbTraceHeaderCalculation.h"
#include "steps/editing/SbTraceHeaderLogic.h"
#include "steps/editing/SbTraceHeaderMath.h"
#include "steps/editing/SbTraceHeaderResequencing.h"
#include "support/core/Pictures.h"
#include "support/flow/TestJob.h"
#include "support/widgets/Driver.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

using enum TraceHeaderKey;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Optional;

namespace {

/// One trace per value, each with that value in the header.
TestData WithHeader(TraceHeaderKey key, const std::vector<double>& values, int samples = 4)
{
    TestData data =
        MakeTraces(std::vector<std::vector<double>>(values.size(), std::vector<double>(samples, 1)));
    // Channels count from 1, so channel 1 takes the first value. The channel is read before
    // SetValue writes, which lets the key be Channel itself.
    return data.Change(
        [&](SeismicTrace& trace) { trace.Header.SetValue(key, values.at(trace.Header.Channel - 1)); });
}

std::vector<double> HeaderValues(const TestData& data, TraceHeaderKey key)
{
    std::vector<double> values;
    for (const SeismicTrace& trace : data.Records.at(0).Traces())
        values.push_back(trace.Header.Value(key));
    return values;
}

// Lets a test write an expression as plain text. Operators, parentheses and functions are known by
// the blank on either side, which is put back here: "2 * Square 3" becomes "2", " * ", " Square "
// and "3". A function missing from the list of names would stay without its blanks. A negative
// number such as -2.7 gets blanks too and still has to work as a value.
std::vector<QString> Tokens(const QString& text)
{
    std::vector<QString> tokens;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts))
        tokens.push_back(word.front().isLetterOrNumber() && word != "Square" && word != "SquareRoot" &&
                                 word != "IntegerPart" && word != "FractionalPart" && word != "SignOf"
                             ? word
                             : ' ' + word + ' ');
    return tokens;
}

// An empty result means that the expression did not compile, which keeps that apart from a value
// of 0. Offset is the only header value set here.
std::optional<double> Calculate(const QString& expression, float offset = 0)
{
    TraceHeaderValues header;
    header.Offset = offset;
    const auto postfix = SbTraceHeaderMath::Compile(Tokens(expression));
    return postfix ? std::optional(SbTraceHeaderMath::Evaluate(*postfix, header)) : std::nullopt;
}

} // namespace

TEST(TraceHeaderMath, FollowsPrecedenceAssociationAndTheReachOfFunctions)
{
    EXPECT_THAT(Calculate("1 + 2 * 3"), Optional(7));
    // Taken from the left: (8 / 4) / 2 = 1, where 8 / (4 / 2) would be 4.
    EXPECT_THAT(Calculate("8 / 4 / 2"), Optional(1));
    EXPECT_THAT(Calculate("10 - 4 - 3"), Optional(3));
    // A function takes in all that follows, not just the next value: 2 * (3 + 1) squared is 32,
    // where 2 * 9 + 1 would be 19.
    EXPECT_THAT(Calculate("2 * Square 3 + 1"), Optional(32));
    // The closing parenthesis ends the function's reach: 3 + 1 = 4, not the root of 10.
    EXPECT_THAT(Calculate("( SquareRoot 9 ) + 1"), Optional(4));
    // An equals sign at the end leaves the value as it is.
    EXPECT_THAT(Calculate("Offset + 1 =", 41), Optional(42));
    EXPECT_THAT(Calculate("Offset / 0", 5), Optional(INFINITY));
    // Cut towards zero, where rounding down would give -3. The fraction below keeps the sign, so
    // the two parts add up to -2.7 again.
    EXPECT_THAT(Calculate("IntegerPart -2.7"), Optional(-2));
    EXPECT_THAT(Calculate("FractionalPart -2.7"), Optional(DoubleNear(-0.7, 1e-12)));
    EXPECT_THAT(Calculate("SignOf 0"), Optional(1));
    EXPECT_THAT(SbTraceHeaderMath::Evaluate({"2", "*", "3"}, {}), 0) << "an operator needs its blanks";
}

// Each fails the job at its start, naming the token or the parenthesis and what the fault is; before, each
// compiled to something that set every header to 0 without a word.
TEST(TraceHeaderMath, AnExpressionThatDoesNotCompileFailsTheJobNamingTheToken)
{
    const struct
    {
        // As the step gets them, blanks included; the helper that splits text would give the bare
        // "*" of the first case its blanks and so hide the fault.
        std::vector<QString> Tokens;
        const char* Fault;
    } cases[] = {
        {{"Offset", "*", "2", "+", "1"},
         "Argument2, \"*\", is no token: an operator is its sign with one blank"},
        {{"offset", " + ", "1"}, "Argument1, \"offset\", is no token"},
        {{" ( ", "Offset", " + ", "1"}, "the \" ( \" of Argument1 is not closed by a \" ) \""},
        {{"Offset", " + ", "1", " ) "}, "Argument4 is a \" ) \" that no \" ( \" opens"},
        {{" + ", "1"}, "\" + \" finds no value to work on"},
        {{"Offset", "2"}, "the expression leaves 2 values, not one"},
        {{" ( ", " ) "}, "the expression leaves no value"},
        {{}, "the expression leaves no value"},
    };
    for (const auto& test : cases) {
        Settings settings = {{"TraceHeaderToModify", UserDefinedKey(1)}};
        // Arguments are numbered from 1, as the messages count them. The empty list adds no
        // Argument setting at all.
        for (int number = 1; const QString& token : test.Tokens)
            settings.emplace_back(QString("Argument%1").arg(number++), token);
        const JobOutput output = TryStep<SbTraceHeaderMath>(WithHeader(Offset, {100}), settings);
        EXPECT_TRUE(output.Failed()) << test.Fault;
        EXPECT_THAT(output.Console, testing::HasSubstr(test.Fault));
        EXPECT_THAT(output.Console, testing::HasSubstr("does not compile"));
    }
}

TEST(TraceHeaderMath, SetsTheChosenHeaderOfEveryTrace)
{
    const Settings settings = {{"TraceHeaderToModify", UserDefinedKey(1)},
                               {"Argument1", "Offset"},
                               {"Argument2", " * "},
                               {"Argument3", 2},
                               {"Argument4", " + "},
                               {"Argument5", 0.5}};
    const JobOutput output = RunStep<SbTraceHeaderMath>(WithHeader(Offset, {100, -30}), settings);
    EXPECT_THAT(HeaderValues(output, UserDefined1), ElementsAre(200.5, -59.5));
    // An integer word takes the nearest whole number of the result.
    EXPECT_THAT(
        HeaderValues(RunStep<SbTraceHeaderMath>(WithHeader(Channel, {1, 2}),
                                                {{"TraceHeaderToModify", Channel}, {"Argument1", "2.9"}}),
                     Channel),
        ElementsAre(3, 3));
    // A half goes away from zero: -2.5 gives -3, where rounding to even would give -2.
    EXPECT_THAT(
        HeaderValues(RunStep<SbTraceHeaderMath>(WithHeader(Channel, {1, 2}),
                                                {{"TraceHeaderToModify", Channel}, {"Argument1", "-2.5"}}),
                     Channel),
        ElementsAre(-3, -3));
}

TEST(TraceHeaderMath, TheKeypadTypesNumbersAndAddsTokens)
{
    SbTraceHeaderMath step;
    step.Arguments = {"Offset"};
    InModalDialog([&] { step.EditParameters(); },
                  [](const Driver& dialog) {
                      dialog.Click("Multiplication");
                      // Digits and a decimal point typed in a row grow into one token, "12.5".
                      for (const char* key : {"One", "Two", "DecimalPoint", "Five"})
                          dialog.Click(key);
                      dialog.Click("Addition");
                      dialog.Click("Seven");
                      // Takes back the 7 alone; the " + " before it stays.
                      dialog.Click("ClearLastStep");
                      dialog.Click("SquareRoot");
                      dialog.Choose("TraceHeaderValue", "Channel");
                      dialog.Choose("TraceHeaderToModify", "User defined 2");
                      // The text is the tokens set side by side: " + " ends with a blank and "
                      // SquareRoot " begins with one, hence the two blanks between them.
                      EXPECT_EQ(dialog.Text("OperationText"), "Offset * 12.5 +  SquareRoot Channel");
                      SavePicture(dialog.Window(), "trace-header-math");
                      dialog.Click("Ok");
                  });
    EXPECT_THAT(step.Arguments, ElementsAre("Offset", " * ", "12.5", " + ", " SquareRoot ", "Channel"));
    EXPECT_EQ(step.TraceHeaderToModify, UserDefinedKey(2));
}

TEST(TraceHeaderLogic, SetsTheThenOrTheElseTarget)
{
    // Relation 0 asks whether the offset is greater than the constant 1000. If so, user defined 1
    // becomes 1, otherwise user defined 2 takes the offset.
    const Settings settings = {{"IfLeftOperand", Offset},   {"IfRelation", 0},
                               {"IfConstant", 1000},        {"ThenLeftOperand", UserDefinedKey(1)},
                               {"ThenConstant", 1},         {"ElseLeftOperand", UserDefinedKey(2)},
                               {"ElseRightOperand", Offset}};
    const JobOutput output =
        RunStep<SbTraceHeaderLogic>(WithHeader(Offset, {500, 1000, 1500, NAN}), settings);
    // 1000 is not greater than itself, and a comparison with NaN is false, so both take the else
    // target. The target not chosen keeps its 0.
    EXPECT_THAT(HeaderValues(output, UserDefined1), ElementsAre(0, 0, 1, 0));
    EXPECT_THAT(HeaderValues(output, UserDefined2), ElementsAre(500, 1000, 0, testing::IsNan()));

    // Without settings the step has to leave the header as it came.
    const TestData input = WithHeader(Offset, {500});
    EXPECT_EQ(RunStep<SbTraceHeaderLogic>(input).Trace().Header, input.Trace().Header);
}

TEST(TraceHeaderCalculation, OffsetAzimuthAndMidpointFromTheCoordinates)
{
    struct Case
    {
        double East, North;
        // Expected from the step; the azimuth is in degrees clockwise from north, seen from the
        // source, with west as -90 rather than 270.
        float Offset, Azimuth;
    };
    // In the last case the receiver stands on the source, so there is no direction; the azimuth is
    // expected to be 90 there.
    const Case cases[] = {{0, 100, 100, 0},
                          {100, 0, 100, 90},
                          {0, -100, 100, 180},
                          {-100, 0, 100, -90},
                          {-100, -100, 141.42136F, -135},
                          {0, 0, 0, 90}};
    std::vector<std::vector<double>> samples(std::size(cases), std::vector<double>(4, 0));
    TestData input = MakeTraces(samples).Change([&](SeismicTrace& trace) {
        const Case& placed = cases[trace.Header.Channel - 1];
        trace.Header.SourceEasting = 1000;
        trace.Header.SourceNorthing = 2000;
        trace.Header.ReceiverEasting = 1000 + placed.East;
        trace.Header.ReceiverNorthing = 2000 + placed.North;
    });
    const JobOutput output = RunStep<SbTraceHeaderCalculation>(
        input, {{"CalculateOffset", true}, {"CalculateAzimuth", true}, {"CalculateMidpoint", true}});
    for (int trace = 0; const Case& placed : cases) {
        const TraceHeaderValues& header = output.Trace(0, trace++).Header;
        EXPECT_FLOAT_EQ(header.Offset, placed.Offset);
        EXPECT_FLOAT_EQ(header.Azimuth, placed.Azimuth);
        EXPECT_EQ(header.CmpEasting, 1000 + placed.East / 2);
        EXPECT_EQ(header.CmpNorthing, 2000 + placed.North / 2);
    }
    EXPECT_EQ(RunStep<SbTraceHeaderCalculation>(input).Trace(0, 1), input.Trace(0, 1));
}

TEST(TraceHeaderResequencing, RestartsWhereTheWatchedValueChanges)
{
    const auto numbers = [](const Settings& settings) {
        return HeaderValues(RunStep<SbTraceHeaderResequencing>(
                                WithHeader(SourceLocation, {10, 10, 10, 11, 11, 10}), settings),
                            UserDefined3);
    };
    // The 10 that comes back at the end starts a new run at 1 and does not go on from the 3 of the
    // first run.
    EXPECT_THAT(numbers({{"ModifiedHeader", UserDefinedKey(3)}, {"MonitorHeader", SourceLocation}}),
                ElementsAre(1, 2, 3, 1, 2, 1));
    // No header is named to watch, so the change from 10 to 11 restarts nothing.
    EXPECT_THAT(numbers({{"ModifiedHeader", UserDefinedKey(3)}, {"RestartValue", 5}, {"Increment", 0.5}}),
                ElementsAre(5, 5.5, 6, 6.5, 7, 7.5));
    EXPECT_THAT(
        numbers({{"ModifiedHeader", UserDefinedKey(3)}, {"MonitorHeader", SourceLocation}, {"Increment", 0}}),
        ElementsAre(1, 1, 1, 1, 1, 1));
}

TEST(TraceHeaderResequencing, EveryRecordStartsARunWhateverItsFirstValue)
{
    TestData input = MakeGathers({.Records = 3, .Traces = 2, .Samples = 4}, [](auto&, double) { return 0; });
    // All traces share one value, so no change of it marks a new record. A count carried over from
    // record 1 would give the first trace of record 2 the number 3.
    input.Change([](SeismicTrace& trace) { trace.Header.SourceLocation = -99999999; });
    const Settings settings = {{"ModifiedHeader", UserDefinedKey(3)}, {"MonitorHeader", SourceLocation}};
    // With three threads a record need not follow its predecessor on the same thread, so the start
    // of a run must not depend on the record handled before.
    for (const int threads : {1, 3}) {
        const JobOutput output = RunStep<SbTraceHeaderResequencing>(input, settings, threads);
        for (int record = 0; record < 3; ++record)
            EXPECT_EQ(output.Trace(record, 0).Header.UserDefined3, 1) << record;
    }
}

TEST(PhaseRotation, TurnsTheChosenTracesByTheirAngle)
{
    constexpr int Samples = 256;
    // Eight whole cycles over the 1.024 s of the trace: 7.8125 Hz, or 32 samples a cycle.
    constexpr double Frequency = 8 / (Samples * 0.004);
    // Under a smooth envelope whose spectrum lies far below the carrier's frequency, which turns the carrier
    // alone, and which is as small as rounding at the trace's ends.
    const auto wave = [&](double phase) {
        std::vector<double> samples(Samples);
        for (int index = 0; index < Samples; ++index)
            samples[index] = std::exp(-std::pow((index - Samples / 2) / 24.0, 2) / 2) *
                             std::cos(2 * std::numbers::pi * Frequency * index * 0.004 + phase);
        return samples;
    };
    // Channel 2 has another component, so that a choice by header can pass it over, and channel 3
    // another angle, so that one run shows two. The interval of 4 ms has to match the 0.004 s in
    // the wave.
    TestData input = MakeTraces({wave(0), wave(0), wave(0)}, 4).Change([](SeismicTrace& trace) {
        trace.Header.ReceiverComponent = trace.Header.Channel == 2 ? 1 : 2;
        trace.Header.UserDefined1 = trace.Header.Channel == 3 ? 180 : 90;
    });
    const double quarter = std::numbers::pi / 2;

    JobOutput output = RunStep<SbPhaseRotation>(input);
    EXPECT_LT(LargestDifference(output.Samples(0, 0), wave(quarter)), 1e-4)
        << "a cosine becomes minus a sine";
    output = RunStep<SbPhaseRotation>(input, {{"RotationAngle", 0}});
    EXPECT_LT(LargestDifference(output.Samples(0, 1), wave(0)), 1e-5);

    output = RunStep<SbPhaseRotation>(input, {{"RotateBasedOnHeader", true},
                                              {"HeaderConstant", 2},
                                              {"RotateUsingHeaderValue", true},
                                              {"RotationHeader", UserDefinedKey(1)}});
    // A header value of 90 gives cos(x - 90 degrees), a plus sine, opposite to the run without
    // settings. The 180 of the third trace gives the same wave in either direction, so only this
    // check shows the sign.
    EXPECT_LT(LargestDifference(output.Samples(0, 0), wave(-quarter)), 1e-4);
    // Its component is 1, not the constant 2, so the trace stays as it was although its header
    // holds 90.
    EXPECT_LT(LargestDifference(output.Samples(0, 1), wave(0)), 1e-5);
    EXPECT_LT(LargestDifference(output.Samples(0, 2), wave(2 * quarter)), 1e-5);
}
