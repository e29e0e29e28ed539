#include "EventOnATrace.h"
#include "steps/multichannel/SbFKVelocityFilter.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>

namespace {

// 20 Hz across 48 traces of 25 m: 6.25 ms per trace is 4000 m/s, 12.5 ms per trace 2000 m/s.
TestData PlaneWave(double msPerTrace)
{
    return MakeGathers({.Traces = 48, .Samples = 500, .SampleInterval = 2}, [=](auto& header, double time) {
        return Sine(time - msPerTrace * header.Channel, 20);
    });
}

double MiddleError(const TestData& result, const TestData* expected)
{
    std::vector<double> error = result.Samples(0, 24);
    if (expected) {
        const std::vector<double> wanted = expected->Samples(0, 24);
        for (std::size_t i = 0; i < error.size(); ++i)
            error[i] -= wanted[i];
    }
    return Rms(std::span(error).subspan(100, 300));
}

/// 64 traces of 25 m and 1 s at 2 ms, a Ricker wavelet along `time` (ms) of each trace that has one.
TestData LineOfEvent(const std::function<std::optional<double>(int trace)>& time)
{
    return MakeGathers({.Traces = 64, .Samples = 500, .SampleInterval = 2}, [=](auto& header, double t) {
        const std::optional<double> at = time(header.Channel - 1);
        return at ? Ricker(t - *at) : 0.0;
    });
}

/// The largest magnitude over traces [firstTrace, endTrace) and samples [firstSample, endSample).
double Largest(const TestData& data, int firstTrace, int endTrace, int firstSample, int endSample)
{
    double largest = 0;
    for (int trace = firstTrace; trace < endTrace; ++trace) {
        const std::vector<double> samples = data.Samples(0, trace);
        for (int j = firstSample; j < endSample; ++j)
            largest = std::max(largest, std::abs(samples[static_cast<std::size_t>(j)]));
    }
    return largest;
}

Settings Fan(int velocityType, int filterType)
{
    return {{"SpecifyTraceSpacing", 1}, {"UserTraceSpacing", 25},       {"MinimumVelocity", 3000},
            {"MaximumVelocity", 6000},  {"VelocityType", velocityType}, {"FilterType", filterType}};
}

} // namespace

TEST(FkVelocityFilter, RejectsOrPassesTheFanOnBothSides)
{
    for (const double dip : {6.25, -6.25}) {
        const TestData fast = PlaneWave(dip);
        EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(fast, Fan(0, 0)), nullptr), 0.1) << dip;
        EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(fast, Fan(0, 1)), &fast), 0.05) << dip;
    }
    for (const double dip : {0.0, 12.5}) {
        const TestData outside = PlaneWave(dip);
        EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(outside, Fan(0, 0)), &outside), 0.05) << dip;
        EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(outside, Fan(0, 1)), nullptr), 0.1) << dip;
    }
}

TEST(FkVelocityFilter, ASingleSideTakesOneDirection)
{
    const TestData down = PlaneWave(6.25);
    const TestData up = PlaneWave(-6.25);
    const double downPositive = MiddleError(RunStep<SbFKVelocityFilter>(down, Fan(1, 0)), nullptr);
    const TestData& taken = downPositive < 0.1 ? down : up;
    const TestData& left = downPositive < 0.1 ? up : down;
    EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(taken, Fan(1, 0)), nullptr), 0.1);
    EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(left, Fan(1, 0)), &left), 0.05);
    EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(left, Fan(2, 0)), nullptr), 0.1);
    EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(taken, Fan(2, 0)), &taken), 0.05);

    // With AGC, a flat event outside the fan passes.
    Settings agc = Fan(0, 0);
    agc.push_back({"DoAGC", true});
    const TestData flat = PlaneWave(0);
    EXPECT_LT(MiddleError(RunStep<SbFKVelocityFilter>(flat, agc), &flat), 0.05);
}

// The filter passes 2000 to 20000 m/s. Before the records were extended with zeros, 0.039 of an event on
// the first 31 traces came round onto the last ones, and 0.1 of one that runs off the traces' end came
// back at their start.
TEST(FkVelocityFilter, NothingComesRoundFromAnEventAtARecordsSide)
{
    const Settings fan{{"SpecifyTraceSpacing", 1},
                       {"UserTraceSpacing", 25},
                       {"MinimumVelocity", 2000},
                       {"MaximumVelocity", 20000},
                       {"FilterType", 1}};
    // 4000 m/s from 300 ms on the first trace.
    const JobOutput first = RunStep<SbFKVelocityFilter>(
        LineOfEvent([](int trace) { return trace < 31 ? std::optional(300 + 6.25 * trace) : std::nullopt; }),
        fan);
    ASSERT_EQ(first.Records.at(0).TraceCount(), 64);
    EXPECT_EQ(first.Samples(0, 63).size(), 500u);
    EXPECT_EQ(first.Trace(0, 63).Header.Channel, 64);
    const double peak = Largest(first, 5, 25, 0, 500);
    EXPECT_GT(peak, 0.9);
    EXPECT_LT(Largest(first, 48, 64, 0, 500), 0.02 * peak);

    // 5000 m/s from 900 ms, past the traces' end at 1000 ms from the 21st trace on.
    const JobOutput late = RunStep<SbFKVelocityFilter>(
        LineOfEvent([](int trace) { return std::optional(900 + 5.0 * trace); }), fan);
    const double latePeak = Largest(late, 5, 15, 0, 500);
    EXPECT_GT(latePeak, 0.9);
    EXPECT_LT(Largest(late, 0, 64, 0, 50), 0.005 * latePeak);
}

// A fan of 200 to 1500 m/s on one side, over traces of 12.5 m, leaves an event flat across the record: the
// reject filter keeps the whole of it, the pass filter half of it in the middle of the record, whichever the
// side and however many zero traces lie beside it. Where wavenumber 0 belonged to the positive side alone,
// the pass filter kept 0.175 or 0.825 of it on 48 traces and 0.39 or 0.61 on the same padded by hand.
TEST(FkVelocityFilter, ASingleSideTakesHalfOfAFlatEventAtAnyTraceCount)
{
    for (const int traces : {48, 90}) {
        for (const int pad : {0, traces / 2}) {
            const TestData flat =
                MakeGathers({.Traces = traces + 2 * pad, .Samples = 500, .SampleInterval = 2},
                            [=](auto& header, double t) {
                                const int trace = header.Channel - 1 - pad;
                                return trace >= 0 && trace < traces ? Ricker(t - 400) : 0.0;
                            });
            for (const int side : {1, 2}) {
                for (const int filterType : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << traces << " traces, " << pad << " padded, side "
                                                    << side << ", filter " << filterType);
                    const JobOutput output = RunStep<SbFKVelocityFilter>(flat, {{"SpecifyTraceSpacing", 1},
                                                                                {"UserTraceSpacing", 12.5},
                                                                                {"VelocityType", side},
                                                                                {"FilterType", filterType}});
                    const int middle = pad + traces / 2;
                    EXPECT_NEAR(Largest(output, middle, middle + 1, 0, 500), filterType == 1 ? 0.5 : 1.0,
                                0.03);
                }
            }
        }
    }
}

// Towards the record's sides the pass filter of a single-sided fan of 200 to 1500 m/s turns a flat event's
// phase: on the outermost traces of 12.5 m the sample at the event's time is 0.63 of its peak, the largest
// magnitude, 4 ms off, 0.83 of it on 17 traces, 0.93 on 48 and all of it on 96, the envelope's peak 0.85,
// 0.96 and 1.05; the reject filter keeps 0.87 at the event's time, as the page says.
TEST(FkVelocityFilter, TheOutermostTracesKeepWhatThePageSaysOfAFlatEvent)
{
    for (const int traces : {17, 48, 96}) {
        const TestData flat = MakeGathers({.Traces = traces, .Samples = 500, .SampleInterval = 2},
                                          [](auto&, double t) { return Ricker(t - 400); });
        for (const int filterType : {0, 1}) {
            const JobOutput output = RunStep<SbFKVelocityFilter>(flat, {{"SpecifyTraceSpacing", 1},
                                                                        {"UserTraceSpacing", 12.5},
                                                                        {"VelocityType", 1},
                                                                        {"FilterType", filterType}});
            const double kept = filterType == 0 ? 0.87 : traces == 17 ? 0.83 : traces == 48 ? 0.93 : 1.0;
            const double envelope = traces == 17 ? 0.85 : traces == 48 ? 0.96 : 1.05;
            for (const int outermost : {0, traces - 1}) {
                SCOPED_TRACE(testing::Message()
                             << traces << " traces, filter " << filterType << ", trace " << outermost);
                const EventOnATrace event = MeasureEvent(output.Samples(0, outermost), 2, 400);
                EXPECT_NEAR(event.Largest, kept, 0.005);
                if (filterType == 0) {
                    EXPECT_EQ(event.LargestAt, 400);
                    EXPECT_NEAR(event.AtEvent, kept, 0.005);
                } else {
                    EXPECT_EQ(std::abs(event.LargestAt - 400), 4);
                    EXPECT_NEAR(event.AtEvent, 0.63, 0.005);
                    EXPECT_NEAR(event.EnvelopePeak, envelope, 0.005);
                }
            }
        }
    }
}

// A fan of 200 to 1500 m/s spreads what ends at a record's side along those velocities over the whole
// record's time. On 17 traces of 12.5 m with events at 4000 m/s through the first and last traces, 800 m/s
// on the outer twelve and flat ones at 20, 1000 and 1976 ms, the extension of half the traces left the
// output 0.043 to 0.099 of the peak off the same line padded by hand with 40 zero traces a side; and on 48
// traces a single-sided pass fan kept 0.10 of the peak more of a flat event on the edge traces than padded.
// Now both lie within 0.005.
TEST(FkVelocityFilter, AShortLineGivesWhatTheLinePaddedByHandGives)
{
    constexpr int pad = 40;
    for (const int traces : {17, 48}) {
        const auto line = [=](int padding) {
            return MakeGathers({.Traces = traces + 2 * padding, .Samples = 1000, .SampleInterval = 2},
                               [=](auto& header, double t) {
                                   const int trace = header.Channel - 1 - padding;
                                   if (trace < 0 || trace >= traces)
                                       return 0.0;
                                   const bool outer = trace < 6 || trace >= traces - 6;
                                   return Ricker(t - 20) + Ricker(t - 1000) + Ricker(t - 1976) +
                                          Ricker(t - 400 - 3.125 * trace) +
                                          (outer ? Ricker(t - 1400 - 15.625 * trace) : 0.0);
                               });
        };
        for (const int side : {1, 2}) {
            for (const int filterType : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << traces << " traces, side " << side << ", filter " << filterType);
                const Settings fan{{"SpecifyTraceSpacing", 1}, {"UserTraceSpacing", 12.5},
                                   {"MinimumVelocity", 200},   {"MaximumVelocity", 1500},
                                   {"DoAGC", false},           {"VelocityType", side},
                                   {"FilterType", filterType}};
                const JobOutput own = RunStep<SbFKVelocityFilter>(line(0), fan);
                const JobOutput padded = RunStep<SbFKVelocityFilter>(line(pad), fan);
                double peak = 0, largest = 0;
                for (int trace = 0; trace < traces; ++trace) {
                    peak = std::max(peak, Largest(padded, trace + pad, trace + pad + 1, 0, 1000));
                    largest = std::max(
                        largest, LargestDifference(own.Samples(0, trace), padded.Samples(0, trace + pad)));
                }
                EXPECT_LT(largest, 0.03 * peak);
            }
        }
    }
}
