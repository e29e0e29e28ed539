// Every step with a time among its parameters reads it on the trace's own axis: the same shots recorded
// at a delay of 0, of +500 ms and of -100 ms, with every event at the same trace time, give the same
// samples at the same trace times, and the same picks. A row names a step, its parameters and, where its
// output is a window or lies near the traces' ends, the span compared.
#include "steps/catalogue/Catalogue.h"
#include "support/flow/DelayedShots.h"
#include "support/flow/KnownFindings.h"
#include "support/flow/StepNeeds.h"
#include "support/flow/StepSettings.h"
#include "support/flow/StepsOfOtherRecords.h"
#include "support/flow/TestJob.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <stdexcept>

namespace {

struct Row
{
    int Code;
    const char* Step;
    Settings Parameters;
    AxisJudgement Judgement = {};
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.Code << ' ' << row.Step; }

constexpr float Delays[] = {500, -100};

TestData RunRow(const Row& row, float delay)
{
    TestJob job;
    job.Flow.Registry.Add(row.Code, [code = row.Code] { return BuiltInSteps().Make(code); });
    job.Input(DelayedShots::At(delay)).Then(row.Code, row.Parameters);
    return RequireCompleted(job.Run());
}

// A filter designed in a gate rings for its length past the traces' ends, which lie elsewhere at each
// delay.
const AxisJudgement DeconSpan{.From = 500, .To = 1750};

/// The deconvolution steps' two design windows: the first along a linear moveout, the second flat.
const Settings TwoDeconWindows{
    {"NumberOfOps", 2},         {"WindowOverlap", 100},         {"Apply1LinearMoveout", true},
    {"Moveout1Velocity", 2000}, {"Window1Start", 600},          {"Window1Length", 500},
    {"Operator1Len", 100},      {"Apply2LinearMoveout", false}, {"Window2Start", 1200},
    {"Window2Length", 500},     {"Operator2Len", 100}};

Settings Joined(Settings settings, const Settings& more)
{
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

const Row Rows[] = {
    // Amplitude
    {101, "Amplitude Equalization", {{"WindowStart", 600}, {"WindowLength", 1000}}},
    {104, "Apply Gain", {{"ApplyDBPerSecondGain", true}, {"DBPerSecond", 6}}},
    {106,
     "Automatic Gain Control",
     {{"NumberOfWindows", 2},
      {"WindowOverlap", 100},
      {"Window1Start", 600},
      {"Window1Length", 200},
      {"Window2Start", 1100},
      {"Window2Length", 300}},
     {.From = 700, .To = 1690}},
    {111, "Spherical Divergence Correction", {{"TimeExponent", 1.5}, {"UseNormalization", false}}},
    {115,
     "Windowed AGC",
     {{"NumberOfWindows", 2},
      {"Window1Start", 600},
      {"Window1Length", 300},
      {"Window2Start", 1100},
      {"Window2Length", 400}}},
    {116,
     "Windowed Trace",
     {{"Windows", 3},
      {"Window1Start", 600},
      {"Window1Length", 300},
      {"Reference1Level", 1},
      {"Window2Start", 1000},
      {"Window2Length", 300},
      {"Reference2Level", 2},
      {"Window3Start", 1400},
      {"Window3Length", 300},
      {"Reference3Level", 1}}},
    // Filters
    {622,
     "Quadrature Filter",
     {{"ProcessingStartTime", 600}, {"ProcessingEndTime", 1600}},
     {.From = 600, .To = 1596}},
    {629,
     "Time Variant Bandpass",
     {{"Filters", 2},
      {"FilterTaperLength", 20},
      {"Start1Time", 0},
      {"Start2Time", 1100},
      {"Lo1Cut", 5},
      {"Lo1Pass", 10},
      {"Hi1Pass", 40},
      {"Hi1Cut", 50},
      {"Lo2Cut", 3},
      {"Lo2Pass", 6},
      {"Hi2Pass", 20},
      {"Hi2Cut", 30}}},
    {630,
     "Time Variant Butterworth",
     {{"Filters", 2}, {"Start1Time", 0}, {"Start2Time", 1100}, {"Hi1Pass", 40}, {"Hi2Pass", 20}}},
    // Its filters ring past the ends of the traces, which lie elsewhere at each delay.
    {634,
     "Velocity-Guided Butterworth Filter",
     {{"BulkShift", 600}, {"LinearMoveoutVelocity", 3000}},
     {.To = 1700, .Tolerance = 1e-3}},

    // Spectral
    {1601,
     "Bandwidth Enhancement",
     {{"ProcessingStartTime", 600}, {"ProcessingEndTime", 1600}},
     {.From = 600, .To = 1596}},
    {1609,
     "Band Aid",
     {{"ProcessingStartTime", 600}, {"ProcessingEndTime", 1600}},
     {.From = 600, .To = 1596}},
    {1610,
     "Wavelet Recomposition",
     {{"ProcessingStartTime", 600}, {"ProcessingEndTime", 1600}},
     {.From = 600, .To = 1596}},

    // Deconvolution
    {2309, "Spiking Deconvolution", TwoDeconWindows, DeconSpan},
    {2304, "Predictive Deconvolution",
     Joined(TwoDeconWindows, {{"Prediction1Len", 24}, {"Prediction2Len", 24}}), DeconSpan},
    {2306, "Spiking Multichannel Deconvolution", TwoDeconWindows, DeconSpan},
    {2303, "Predictive Multichannel Deconvolution",
     Joined(TwoDeconWindows, {{"Prediction1Len", 24}, {"Prediction2Len", 24}}), DeconSpan},
    {2307,
     "Signature Deconvolution",
     {{"SignatureType", 3},
      {"SignatureTrace", 1},
      {"SignatureStartTime", 560},
      {"SignatureLength", 400},
      {"FilterLength", 100}},
     DeconSpan},
    // The travel time of each sample is its time on the trace's axis. Phase only is left out: its
    // interpolation of the spectrum is the truer the nearer an event lies to the trace's first sample.
    {2305, "Q Filter", {{"OperatorType", 0}, {"CompensationType", 1}, {"ConstantQ", 80}}, DeconSpan},
    // Inverse Q continues each trace past its end, which lies elsewhere at each delay.
    {2305,
     "Q Filter",
     {{"OperatorType", 1}, {"CompensationType", 1}, {"ConstantQ", 80}},
     {.From = 500, .To = 1750, .Tolerance = 1e-3}},
    // Its candidates compete over the whole trace, whose ends lie elsewhere at each delay.
    {2313,
     "Deghosting",
     {{"DesignStart", 600},
      {"DesignLength", 800},
      {"ApplyMoveout", true},
      {"MoveoutVelocity", 2000},
      {"WindowLength", 0}},
     {.From = 500, .To = 1750, .Tolerance = 1e-3}},

    // Radon; its moveouts are kept small, as its transform wraps around the trace's ends.
    {602,
     "Adaptive Radon Demultiple",
     {{"LimitTimes", true},
      {"StartTimeType", 201},
      {"StartTime", 900},
      {"TaperLength", 100},
      {"MinMoveout", -40},
      {"MaxMoveout", 300},
      {"MinMultipleMoveout", 100}},
     {.To = 1700, .Tolerance = 1e-3}},

    // Noise
    {514, "Remove DC Bias", {{"CalcDCWindow", 1}, {"BiasType", 1}, {"MinTime", 600}, {"MaxTime", 1600}}},

    // Quality: a spectrum from 0 Hz, an autocorrelation about its zero lag.
    {1204, "Amplitude Spectrum", {{"StartTime", 600}, {"WindowLength", 1000}}, {.From = 0, .To = 120}},
    // Its semblance with the record's first channel, in a header word.
    {1217,
     "Spectral Comparison",
     {{"SignatureType", 102}, {"StartTime", 600}, {"EndTime", 1600}},
     {.Keys = {TraceHeaderKey::UserDefined1}, .KeyTolerance = 1e-5}},
    {1205, "Autocorrelation", {{"StartTime", 600}, {"WindowLength", 1000}}, {.From = -500, .To = 496}},

    // Attributes
    {1907, "Instantaneous Amplitude", {{"ProcessingStartTime", 600}, {"ProcessingEndTime", 1600}}},
    {1908, "Instantaneous Frequency", {{"ProcessingStartTime", 600}, {"ProcessingEndTime", 1600}}},
    {1909, "Instantaneous Phase", {{"ProcessingStartTime", 600}, {"ProcessingEndTime", 1600}}},
    {1913, "Response Phase", {{"ProcessingStartTime", 600}, {"ProcessingEndTime", 1600}}},
    // Resampling
    {1313,
     "Resample Seismic",
     {{"ItResamples", false}, {"ItChangesLength", true}, {"StartTime", 600}, {"OutputRecordLength", 1200}},
     {.From = 600, .To = 1796}},

    // Mutes
    {1101, "Apply Early Mute", {{"VelocityofMute", 1600}}},
    {1103, "Apply Tail Mute", {{"VelocityofMute", 1000}}},

    // Statics. The energy ratio is left at 0 over its first window from the first sample, which moves with
    // the delay, so the picker searches from after that window.
    {1812, "Trim Statics", {{"WinStart", 650}, {"WinLength", 400}}},
    {1813,
     "First Arrival Picking",
     {{"OutputPickTimes", false}, {"SetTimeWindow", true}, {"StartingTime", 540}, {"EndingTime", 1400}},
     {.Keys = {TraceHeaderKey::UserDefined1}, .KeyTolerance = 1e-3}},
    {1816,
     "First Break Autopicker",
     {{"OutputPicksFile", false}, {"SetStartTime", true}, {"StartTime", 540}},
     {.Keys = {TraceHeaderKey::UserDefined1}, .KeyTolerance = 1e-3}},

    // Velocity
    {2001,
     "Apply Linear Moveout",
     {{"LinearMoveoutVelocity", 3000}, {"BulkShift", 100}, {"ApplicationMode", 102}}},
    {2002, "Apply Normal Moveout", {{"ConstantMoveoutVelocity", 2000}}},
    {2003, "Apply PP Nonhyperbolic NMO", {{"ConstantMoveoutVelocity", 2000}, {"ConstantEta", 0.1}}},

    // Depth: every output starts at 0 m, and its depths follow from the input's times on their own axis.
    {902,
     "Convert Time to Depth",
     {{"ConstantVelocity", 3000}, {"Increment", 5}, {"NumberOutputSamples", 400}},
     {.From = 500, .To = 1995}},

    // Converted waves, angles and f-x panes
    {1002, "Apply PS Nonhyperbolic Moveout", {{"ConstantMoveoutVelocity", 2000}, {"ConstantGamma", 2}}},
    {103, "Angle Gather", {{"ConstantVelocity", 2000}}},
    {102, "Amplitude Versus Angle", {{"ConstantVelocity", 2000}, {"MinAngle", 0}, {"MaxAngle", 40}}},
    {642, "F-X Median Filter", {{"PanesHeight", 240}}},
};

class StepsOnDelayedTraces : public testing::TestWithParam<Row>
{};

TEST_P(StepsOnDelayedTraces, GiveTheSameSamplesAtTheSameTraceTimes)
{
    const Row& row = GetParam();
    const TestData reference = RunRow(row, 0);
    for (const float delay : Delays) {
        SCOPED_TRACE(testing::Message() << "delay " << delay << " ms");
        EXPECT_EQ(DifferencesAtTraceTimes(reference, RunRow(row, delay), row.Judgement), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StepsOnDelayedTraces, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<Row>& info) {
                             return "Code" + std::to_string(info.param.Code) + "_" +
                                    std::to_string(info.index);
                         });

} // namespace

// Every other step of the catalogue runs at its defaults on the same shots at each delay, and gives the same
// samples at the same trace times, within 0.03 of the peak and nothing above 0.01 where the undelayed output
// holds nothing; or it is named among the exceptions with its reason, so that a new step is held the day it
// is added. Its settings with times in them stay at their defaults, on the trace's axis. A step that needs
// more than the shots is given what the field-amplitudes test gives it: settings, a card or a second dataset,
// which stay as they are, and the shots as it takes them or records of its own, recorded from each delay as
// the shots are. A pilot or a twin of the input is recorded from the input's delay.
namespace {

/// A step that the walk does not run, and why, beside those that every walk passes over for what they are.
/// Where the reason lies in the step's method, its page says so too.
struct Exception
{
    int Code;
    const char* Reason;
    bool OnItsPage = false;
};

const std::vector<Exception> Exceptions{
    {108,
     "its noise is a sequence that starts at each trace's first sample, so that the same trace time draws other noise at another delay"},
    {117,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {118,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {413, "its output is time or frequency slices, not traces"},
    {421, "it takes slices, not shots"},
    {422, "it takes slices, not shots"},
    {427, "its output is time or frequency slices, not traces"},
    {520,
     "its output is the correlation of each trace with its pilot at lags from 0, not the record's samples at trace times"},
    {531, "it takes records sorted by CMP line and location, and refuses the shots"},
    {615,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {631, "The convolution reaches beyond neither end of the trace", true},
    {632,
     "its output is the correlation of each trace with its pilot at lags about ZeroLagTime, not the record's samples at trace times"},
    {638, "What the step predicts at a time is made of the events that the record holds before it", true},
    {639, "it takes slices, not shots"},
    {641, "it takes records sorted by CMP line and location, and refuses the shots"},
    {645,
     "its default StartTime of 0 ms lies before the shots from 500 ms, and the job refuses it, naming the row"},
    {722, "it takes records sorted by CMP line and location, and refuses the shots"},
    {901,
     "The log stretch's interval is the least step that the record's own samples take, and shrinks as the record grows longer",
     true},
    {913, "it takes slices, not shots"},
    {914,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {915,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {916, "it takes slices, not shots"},
    {917,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {1008,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {1012,
     "The record passed on after each input record is the gather of the last location, in order of line and "
     "location number, that the record's samples reach, so that the same shots recorded from 500 ms later, "
     "whose samples reach other locations, may pass on another gather",
     true},
    {1104,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {1602, "it decomposes one trace a record, and refuses the shots' records of 24 traces"},
    {1604, "it decomposes one trace a record, and refuses the shots' records of 24 traces"},
    {1605, "it decomposes one trace a record, and refuses the shots' records of 24 traces"},
    {1606, "it decomposes one trace a record, and refuses the shots' records of 24 traces"},
    {1607, "it decomposes one trace a record, and refuses the shots' records of 24 traces"},
    {1608, "it decomposes one trace a record, and refuses the shots' records of 24 traces"},
    {1811, "it takes records sorted by CMP line and location, and refuses the shots"},
    {1814,
     "its result goes to the seismic file that must follow it, and it gives no record of the shots' samples"},
    {1815, "measured on the first 100 samples of each trace and of its reference, wherever the traces start",
     true},
    {2005,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {2008,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {2014,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {2017,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {2018,
     "it takes records sorted as its linked functions are, by CMP, and refuses the shots sorted by field file"},
    {2209,
     "it gives nothing but zeros of the shots taken as a well's records with the first arrivals that it is given"},
    {2212,
     "its default design window from 0 ms does not lie whole within the shots from 500 ms, and the job refuses it, naming its rows"},
    {2308,
     "the first and last half-window of a trace take the gain of its first and last whole window, so that the "
     "same events recorded at another delay",
     true},
    {2310,
     "its output is not the record's samples: stacks, gathers of angles, velocities or gammas, spectra, images or masks"},
    {2314, "it takes slices, not shots"},
    {2315,
     "The wavelet's estimate is the trace's own smoothed time-frequency amplitude, so that what a trace holds anywhere, zeros before or after it too, changes the gain",
     true},
};

/// A step that the walk finds off and that is not mended yet: its findings are printed and fail nothing
/// while it stands here; once it is found off nowhere, the test fails until it is taken out.
struct FoundOff
{
    int Code;
    const char* What;
};

const std::vector<FoundOff> NotYetMended{};

bool HasRow(int code) { return std::ranges::count(Rows, code, &Row::Code) > 0; }

bool IsExcepted(int code)
{
    return std::ranges::count(Exceptions, code, &Exception::Code) > 0 ||
           WhyAWalkPassesItOver(code) != nullptr;
}

std::vector<int> StepsAtTheirDefaults()
{
    std::vector<int> codes;
    for (const int code : BuiltInSteps().Codes())
        if (!HasRow(code) && !IsExcepted(code))
            codes.push_back(code);
    return codes;
}

/// What the step is given to run on the shots: what `Given` names, unless a row runs it with its own
/// settings.
Needs NeedsOf(int code)
{
    const auto given = Given().find(code);
    return given == Given().end() || HasRow(code) ? Needs{} : given->second;
}

/// The records that the step runs on at `delay`: the shots, as the step takes them, or its own records
/// recorded from as much later.
TestData InputAt(const Needs& needs, float delay)
{
    if (needs.Input)
        return RecordedFrom(needs.Input(), delay);
    TestData shots = DelayedShots::At(delay);
    return needs.OfShots ? needs.OfShots(std::move(shots)) : shots;
}

/// A step's own records, recorded from `delay`, hold beside the undelayed ones the span from their later
/// start to their earlier end; none, where the records are shorter than the delay.
std::optional<AxisJudgement> JudgedOnItsInput(const Needs& needs, AxisJudgement judgement, float delay)
{
    if (!needs.Input)
        return judgement;
    const TestData input = needs.Input();
    const SeismicTrace& first = input.Trace();
    judgement.From = first.Header.StartTime + std::max(delay, 0.0F);
    judgement.To = first.Header.StartTime + (first.SampleCount() - 1) * double{first.Header.SampleInterval} +
                   std::min(delay, 0.0F);
    if (judgement.To < judgement.From)
        return std::nullopt;
    return judgement;
}

JobOutput RunOnTheShots(int code, const Settings& settings, float delay)
{
    const Needs needs = NeedsOf(code);
    TestJob job(needs.Survey);
    // The migrations place the shots' traces by the survey's CMP spacing.
    job.Project->ChangeSurvey([](SurveyRecord& survey) {
        survey.MidpointDimension = static_cast<float>(DelayedShots::ChannelInterval / 2);
    });
    job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    FlowBuilder& flow = job.Input(InputAt(needs, delay));
    if (needs.Before != 0) {
        job.Flow.Registry.Add(needs.Before, [before = needs.Before] { return BuiltInSteps().Make(before); });
        flow.Then(needs.Before);
    }
    Settings given = needs.Parameters;
    for (const Setting& setting : settings) {
        std::erase_if(given, [&](const Setting& need) { return need.Name == setting.Name; });
        given.push_back(setting);
    }
    flow.Then(code, given);
    if (needs.Feed)
        needs.Feed(job);
    return job.Run();
}

JobOutput RunAtItsDefaults(int code, float delay) { return RunOnTheShots(code, Settings{}, delay); }

/// The largest difference of two outputs at the same trace times, in parts of the reference's peak, to 1%.
double LargestDifference(const TestData& reference, const TestData& other, AxisJudgement judgement = {})
{
    judgement.FalseAbove = 0;
    judgement.Keys.clear();
    const auto within = [&](double tolerance) {
        judgement.Tolerance = tolerance;
        return DifferencesAtTraceTimes(reference, other, judgement).empty();
    };
    double below = 0, above = 1;
    while (!within(above) && above < 1e6)
        above *= 2;
    while (above - below > 0.01 * above) {
        const double middle = (below + above) / 2;
        (within(middle) ? above : below) = middle;
    }
    return above;
}

const AxisJudgement WalkJudgement{.Tolerance = 0.03, .FalseAbove = 0.01};

/// What is off where the step runs at its defaults at each delay, or nothing.
std::vector<std::string> WalkFindings(int code)
{
    std::vector<std::string> findings;
    const Needs needs = NeedsOf(code);
    const JobOutput reference = RunAtItsDefaults(code, 0);
    if (!reference.Completed())
        return {"the undelayed shots did not complete: " + WhyItFailed(reference, true)};
    if (PeakOf(reference) == 0)
        return {"nothing comes out of the undelayed shots"};
    bool identical = true;
    int compared = 0;
    for (const float delay : Delays) {
        const std::optional<AxisJudgement> judged = JudgedOnItsInput(needs, WalkJudgement, delay);
        if (!judged)
            continue;
        const AxisJudgement& judgement = *judged;
        ++compared;
        const JobOutput delayed = RunAtItsDefaults(code, delay);
        const std::string at = "at " + std::to_string(static_cast<int>(delay)) + " ms: ";
        if (!delayed.Completed()) {
            findings.push_back(at + "did not complete: " + WhyItFailed(delayed, true));
            continue;
        }
        if (const std::string off = DifferencesAtTraceTimes(reference, delayed, judgement); !off.empty())
            findings.push_back(at + off + "; up to " +
                               std::to_string(LargestDifference(reference, delayed, judgement)) +
                               " of the peak");
        AxisJudgement exactly = judgement;
        exactly.Tolerance = exactly.FalseAbove = 0;
        identical = identical && DifferencesAtTraceTimes(reference, delayed, exactly).empty();
    }
    if (compared == 0)
        findings.push_back("its records are shorter than every delay, and nothing is compared");
    std::cout << "Walked " << code
              << (findings.empty() ? identical ? ": identical" : ": within bounds" : ": off") << "\n";
    return findings;
}

class EveryStepOnDelayedTraces : public testing::TestWithParam<int>
{};

} // namespace

TEST_P(EveryStepOnDelayedTraces, GivesTheSameSamplesAtTheSameTraceTimesAtItsDefaults)
{
    const int code = GetParam();
    const auto off = std::ranges::find(NotYetMended, code, &FoundOff::Code);
    ReportFindings(WalkFindings(code), off == NotYetMended.end() ? nullptr : off->What);
}

INSTANTIATE_TEST_SUITE_P(Steps, EveryStepOnDelayedTraces, testing::ValuesIn(StepsAtTheirDefaults()),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Code" + std::to_string(info.param);
                         });

// Every step of the catalogue is run by a row or at its defaults, is passed over for what it is, or is named
// among the exceptions with its reason; a reason that lies in the step's method stands on its page.
TEST(EveryStepOnDelayedTraces, IsRunOrExcepted)
{
    const std::vector<int> codes = BuiltInSteps().Codes();
    for (const StepsOfOtherRecords::Reason& passed : StepsOfOtherRecords::ByCode)
        EXPECT_EQ(std::ranges::count(codes, passed.Code), 1) << passed.Code << " is no step of the catalogue";
    std::set<int> excepted;
    for (const Exception& exception : Exceptions) {
        SCOPED_TRACE(exception.Code);
        EXPECT_TRUE(excepted.insert(exception.Code).second) << "twice among the exceptions";
        EXPECT_FALSE(HasRow(exception.Code)) << "both excepted and run by a row";
        EXPECT_EQ(std::ranges::count(codes, exception.Code), 1) << "no step of the catalogue";
        EXPECT_STRNE(exception.Reason, "");
        if (exception.OnItsPage && std::ranges::count(codes, exception.Code) == 1) {
            EXPECT_THAT(BuiltInSteps().Make(exception.Code)->GetInfo().Details,
                        testing::HasSubstr(exception.Reason));
        }
    }
    for (const Row& row : Rows)
        EXPECT_EQ(std::ranges::count(codes, row.Code), 1) << row.Code;
    for (const int code : codes)
        if (const char* why = WhyAWalkPassesItOver(code)) {
            EXPECT_FALSE(HasRow(code)) << code << " is passed over (" << why << "), but a row runs it";
            EXPECT_FALSE(excepted.contains(code))
                << code << " is passed over (" << why << "): it needs no exception of its own";
        }
    for (const FoundOff& off : NotYetMended) {
        EXPECT_FALSE(HasRow(off.Code) || IsExcepted(off.Code)) << off.Code << " is not walked";
        EXPECT_EQ(std::ranges::count(codes, off.Code), 1) << off.Code;
    }
}

// Every step that the rows or the walk run runs again at each setting that its rows declare: each flag
// flipped, each other code of a mode, a range's ends within 1000, and each time on the trace's axis, of every
// row, drawn elsewhere inside the shots, so that a time counted from another origin than the trace's shows.
// Each setting runs on the undelayed shots and at one of the two delays, which turn from setting to setting
// from one that the step's code chooses, and is judged as the walk judges. A setting that the job refuses
// before it runs, naming its row, or that wants a card or a file, is passed over.
namespace {

std::size_t ForTheStep(int code) { return Hash(code, "") % 2; }

/// The span that the shots hold at every delay, ms, from their first event to their last.
constexpr double ShotsFrom = 520, ShotsTo = DelayedShots::SpikeTime;

/// The value that the walk gives a setting: its own, or a time on the trace's axis inside the shots; none
/// for a span, which the shots' shape does not draw.
std::optional<QVariant> WalkedValue(int code, const Settings& parameters, const StepSetting& setting)
{
    switch (setting.From) {
    case StepSetting::Drawn::No: return setting.Value;
    case StepSetting::Drawn::TraceTime:
        if (const std::optional<double> time = TraceTimeInside(code, parameters, setting.Name, ShotsFrom,
                                                               ShotsTo, DelayedShots::SampleInterval))
            return *time;
        return std::nullopt;
    case StepSetting::Drawn::SampleSpan: return std::nullopt;
    }
    return std::nullopt;
}

/// A step as the rows or the walk run it: its parameters, and how its outputs are judged.
struct Walked
{
    int Code;
    std::string Name;
    Settings Parameters;
    AxisJudgement Judgement;
};

void PrintTo(const Walked& walked, std::ostream* out) { *out << walked.Name; }

std::vector<Walked> WalkedSteps()
{
    std::vector<Walked> walked;
    for (std::size_t index = 0; index < std::size(Rows); ++index) {
        const Row& row = Rows[index];
        AxisJudgement judgement = row.Judgement;
        judgement.Tolerance = WalkJudgement.Tolerance;
        judgement.FalseAbove = WalkJudgement.FalseAbove;
        walked.push_back({row.Code, "Code" + std::to_string(row.Code) + "_" + std::to_string(index),
                          row.Parameters, judgement});
    }
    for (const int code : StepsAtTheirDefaults())
        walked.push_back({code, "Code" + std::to_string(code), {}, WalkJudgement});
    return walked;
}

/// A step that this test finds off at some of its settings, what is off, and, where its method makes it so,
/// the sentence of its page that says it. Its findings are printed and fail nothing while it stands here;
/// once it is found off nowhere, the test fails until it is taken out.
struct SettingFoundOff
{
    int Code;
    const char* What;
    const char* Page = nullptr;
};

const SettingFoundOff SettingsKeptByTheirPages[] = {
    {101,
     "MoveoutVelocity at 19.1 and 366 m/s, inside its range: up to 0.39 off at -100 ms and 0.13 at +500 ms, "
     "where its moveout carries windows past the traces' ends",
     "traces recorded from a later or an earlier time are measured over other samples"},
    {111, "UseNormalization on, up to 0.07 off at -100 ms",
     "scales the gain curve to an RMS of 1 over the trace's own samples"},
    {623, "DoAGC on, up to 0.04 off at the spike 96 ms before the end of the traces from -100 ms",
     "With DoAGC, the first and last half-window of a trace take the gain of its first and last whole"},
    {647, "PercentPreWhiten at 0, up to 0.04 off at -100 ms",
     "Without it, the system of a frequency whose ray parameters the offsets hardly tell apart"},
    {1205,
     "UseVelocity on: the far traces' windows, cut short by the end of the traces from 0 ms, give lags from "
     "-488 ms, not -500",
     "A window that the trace's end cuts short"},
    {1813, "ItsPickingMethod 3, its picks at the traces' first sample, 500 ms at +500 ms",
     "its pick is the deepest trough within half of SearchLength after the trace's first sample"},
    {1816,
     "OutputEnergyTrace on, its smoothed energy ratio over the last smoothing length of the traces from "
     "-100 ms: 0.016 of the peak where the reference holds nothing at 1856 ms, up to 0.03 off",
     "the smoothing takes its windows from the last whole window of the trace"},
    {2304,
     "Window1Length at 7.9 ms, inside its range: up to 0.12 off at +500 ms, within the operator's reach of "
     "the traces' start",
     "gives the samples within that reach of its start otherwise"},
    {2306,
     "Window1Length at 7.9 ms, inside its range: up to 0.48 off at +500 ms, within the operator's reach of "
     "the traces' start",
     "gives the samples within that reach of its start otherwise"},
    {2303, "Window1Length at 0, up to 0.16 off at +500 ms",
     "A gate that holds none of the trace is moved into"},
    {2309, "Window1Length at 0, up to 0.38 off at +500 ms",
     "A gate that holds none of the trace is moved into"},
};

/// Steps found off at some of their settings that are not mended yet: each is to be mended, or given its
/// reason on its page.
const std::vector<SettingFoundOff> SettingsNotYetMended{};

const SettingFoundOff* SettingFoundOffAt(int code)
{
    if (const auto* kept = std::ranges::find(SettingsKeptByTheirPages, code, &SettingFoundOff::Code);
        kept != std::end(SettingsKeptByTheirPages))
        return kept;
    const auto off = std::ranges::find(SettingsNotYetMended, code, &SettingFoundOff::Code);
    return off == SettingsNotYetMended.end() ? nullptr : &*off;
}

/// A row's judgement that starts where the row's window starts, as a step's output that starts at its window
/// does, starts where the walk draws the window instead.
AxisJudgement JudgedFromTheDrawnStart(const Walked& walked, const StepSetting& setting, const QVariant& value)
{
    AxisJudgement judgement = walked.Judgement;
    if (setting.From != StepSetting::Drawn::TraceTime)
        return judgement;
    const auto given = std::ranges::find(walked.Parameters, setting.Name, &Setting::Name);
    if (given != walked.Parameters.end() && given->Value.toDouble() == judgement.From)
        judgement.From = value.toDouble();
    return judgement;
}

/// A setting that samples the output at another interval than the shots' (a depth step) makes traces as many
/// samples long reach elsewhere: the row's span ends where the undelayed output's traces end.
AxisJudgement EndedWithTheReference(AxisJudgement judgement, const TestData& reference)
{
    for (const SeismicRecord& record : reference.Records)
        for (int trace = 0; trace < record.TraceCount(); ++trace) {
            const TraceHeaderValues& header = record[trace].Header;
            if (header.SampleInterval == DelayedShots::SampleInterval || record[trace].SampleCount() < 1)
                continue;
            judgement.To =
                std::min(judgement.To, static_cast<double>(header.StartTime) +
                                           (record[trace].SampleCount() - 1) * header.SampleInterval);
        }
    return judgement;
}

class EverySettingOnDelayedTraces : public testing::TestWithParam<Walked>
{};

} // namespace

TEST_P(EverySettingOnDelayedTraces, GivesTheSameSamplesAtTheSameTraceTimes)
{
    const Walked& walked = GetParam();
    std::vector<StepSetting> settings;
    for (const StepSetting& setting : OtherSettingsOf(walked.Code, walked.Parameters, true)) {
        settings.push_back(setting);
        if (setting.From == StepSetting::Drawn::TraceTime)
            for (const QString& row : LaterRowsOf(walked.Code, walked.Parameters, setting.Name))
                settings.push_back({row.toStdString(), row, StepSetting::Drawn::TraceTime});
    }
    const std::size_t turn = ForTheStep(walked.Code);
    std::vector<std::string> findings, labels;
    int run = 0, passed = 0;
    for (const StepSetting& setting : settings) {
        const std::optional<QVariant> value = WalkedValue(walked.Code, walked.Parameters, setting);
        if (!value)
            continue;
        Settings parameters = walked.Parameters;
        std::erase_if(parameters, [&](const Setting& given) { return given.Name == setting.Name; });
        parameters.push_back({setting.Name, *value});
        const std::string label = setting.From == StepSetting::Drawn::No
                                      ? setting.Label
                                      : setting.Label + " at " + value->toString().toStdString() + " ms";
        float delay = Delays[(turn + labels.size()) % std::size(Delays)];
        // A step's own records that the delay would leave empty are recorded from the other.
        const Needs needs = NeedsOf(walked.Code);
        if (!JudgedOnItsInput(needs, walked.Judgement, delay))
            delay = Delays[(turn + labels.size() + 1) % std::size(Delays)];
        labels.push_back(label);
        const std::string at = label + ", delayed by " + std::to_string(static_cast<int>(delay)) + " ms: ";
        const JobOutput reference = RunOnTheShots(walked.Code, parameters, 0);
        if (WantsMoreThanTheRecord(walked.Code, reference)) {
            std::cout << "Passed over " << walked.Name << " " << label << ": " << WhyItFailed(reference, true)
                      << "\n";
            ++passed;
            continue;
        }
        ++run;
        if (!reference.Completed()) {
            findings.push_back(at + "the undelayed shots did not complete: " + WhyItFailed(reference, true));
            continue;
        }
        const JobOutput delayed = RunOnTheShots(walked.Code, parameters, delay);
        if (!delayed.Completed()) {
            findings.push_back(at + "did not complete: " + WhyItFailed(delayed, true));
            continue;
        }
        if (PeakOf(reference) == 0 && PeakOf(delayed) == 0)
            continue;
        const std::optional<AxisJudgement> judged =
            JudgedOnItsInput(needs, JudgedFromTheDrawnStart(walked, setting, *value), delay);
        if (!judged) {
            findings.push_back(at + "its records are shorter than every delay, and nothing is compared");
            continue;
        }
        const AxisJudgement judgement = EndedWithTheReference(*judged, reference);
        if (const std::string off = DifferencesAtTraceTimes(reference, delayed, judgement); !off.empty())
            findings.push_back(at + off + "; up to " +
                               std::to_string(LargestDifference(reference, delayed, judgement)) +
                               " of the peak");
    }
    std::cout << "Settings of " << walked.Name << ": " << run << " run, " << passed << " passed over, "
              << findings.size() << " off;";
    for (const std::string& label : labels)
        std::cout << " " << label << ",";
    std::cout << "\n";
    const SettingFoundOff* off = SettingFoundOffAt(walked.Code);
    ReportFindings(findings, off == nullptr ? nullptr : off->What);
}

INSTANTIATE_TEST_SUITE_P(Steps, EverySettingOnDelayedTraces, testing::ValuesIn(WalkedSteps()),
                         [](const testing::TestParamInfo<Walked>& info) { return info.param.Name; });

TEST(EverySettingOnDelayedTraces, FindsOffOnlyStepsThatItRunsAndTheirPagesSayWhy)
{
    std::set<int> found;
    for (const std::span<const SettingFoundOff> table :
         {std::span<const SettingFoundOff>(SettingsKeptByTheirPages), std::span(SettingsNotYetMended)})
        for (const SettingFoundOff& off : table) {
            EXPECT_TRUE(HasRow(off.Code) ||
                        (!IsExcepted(off.Code) && std::ranges::count(BuiltInSteps().Codes(), off.Code) == 1))
                << off.Code << " is not walked";
            EXPECT_TRUE(found.insert(off.Code).second) << off.Code << " stands twice";
        }
    for (const SettingFoundOff& off : SettingsKeptByTheirPages) {
        ASSERT_NE(off.Page, nullptr) << off.Code;
        EXPECT_THAT(BuiltInSteps().Make(off.Code)->GetInfo().Details, testing::HasSubstr(off.Page))
            << off.Code;
    }
}

namespace {

/// The shots from 0 ms, but every other trace of the second record from 500 ms.
TestData MixedDelays()
{
    TestData mixed = DelayedShots::At(0);
    const TestData late = DelayedShots::At(500);
    for (int trace = 1; trace < DelayedShots::Channels; trace += 2)
        mixed.Trace(1, trace) = late.Trace(1, trace);
    return mixed;
}

const Row& RowOf(int code) { return *std::ranges::find(Rows, code, &Row::Code); }

// A step that combines the traces of a record aligns them by their times, or refuses the record.
TEST(StepsOnDelayedTraces, ARecordOfMixedDelaysIsAlignedOrRefusedByName)
{
    for (const int code : {2306, 2303}) {
        SCOPED_TRACE(code);
        const Row& row = RowOf(code);
        TestJob job;
        job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
        job.Input(MixedDelays()).Then(code, row.Parameters);
        EXPECT_EQ(DifferencesAtTraceTimes(RunRow(row, 0), RequireCompleted(job.Run()), row.Judgement), "");
    }
    for (const int code : {602, 608, 616, 621, 623, 635, 637, 642, 644, 645, 646, 2313}) {
        SCOPED_TRACE(code);
        TestJob job;
        job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
        const Settings parameters =
            code == 645   ? Settings{{"StartTime", 520}}
            : code == 642 ? Settings{{"UseWindow", true}, {"WindowStart", 800}, {"WindowEnd", 900}}
            : code == 602 || code == 2313 ? RowOf(code).Parameters
                                          : Settings{};
        job.Input(MixedDelays()).Then(code, parameters);
        const JobOutput output = job.Run();
        EXPECT_TRUE(output.Failed());
        EXPECT_THAT(output.Console, testing::HasSubstr("record 2 holds traces that start at different times, "
                                                       "from 0 to 500 ms"));
    }
}

TEST(DelayedShots, AgreeAtTraceTimesAndDifferWhereTheDelayIsLost)
{
    const TestData reference = DelayedShots::At(0);
    for (const float delay : Delays) {
        SCOPED_TRACE(testing::Message() << "delay " << delay << " ms");
        TestData delayed = DelayedShots::At(delay);
        EXPECT_EQ(DifferencesAtTraceTimes(reference, delayed), "");
        EXPECT_EQ(delayed.Trace(2, 5).Header.StartTime, delay);

        // Events in the span that the three share, and nothing but zeros outside it.
        const std::vector<double> samples = delayed.Samples(0, 0);
        EXPECT_EQ(samples.at(static_cast<std::size_t>((DelayedShots::SpikeTime - delay) / 4)), 2);
        for (std::size_t index = 0; index < samples.size(); ++index) {
            const double time = delay + 4.0 * static_cast<double>(index);
            if (time < 500 || time > 1896) {
                EXPECT_EQ(samples[index], 0) << time;
            }
        }

        // Read as if it started at 0, the trace's events stand elsewhere.
        delayed.Change([](SeismicTrace& trace) { trace.Header.StartTime = 0; });
        EXPECT_NE(DifferencesAtTraceTimes(reference, delayed), "");
        // A window that a trace does not hold is a difference too.
        EXPECT_NE(DifferencesAtTraceTimes(reference, DelayedShots::At(delay), {.From = 0, .To = 1996}), "");
    }
}

TEST(DelayedShots, ComparePicksOnTheTraceAxis)
{
    TestData picked = DelayedShots::At(500);
    TestData reference = DelayedShots::At(0);
    for (TestData* data : {&picked, &reference})
        data->Change([](SeismicTrace& trace) { trace.Header.EarlyMuteTime = 700; });
    const AxisJudgement picks{.Keys = {TraceHeaderKey::EarlyMuteTime}};
    EXPECT_EQ(DifferencesAtTraceTimes(reference, picked, picks), "");
    picked.Trace(3, 23).Header.EarlyMuteTime = 200;
    EXPECT_NE(DifferencesAtTraceTimes(reference, picked, picks), "");
}

} // namespace
