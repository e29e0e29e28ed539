#include "steps/quality/SbAmpAnalysis.h"
#include "steps/quality/SbAmpSpectrum.h"
#include "steps/quality/SbDeadTraceAnalysis.h"
#include "steps/quality/SbFreqAnalysis.h"
#include "steps/quality/SbSignal2NoiseAttribute.h"
#include "steps/quality/SbSignalNoise.h"
#include "steps/quality/SbSourceEnergyEstimation.h"
#include "steps/quality/SbSpectralCompare.h"
#include "support/flow/Refusals.h"

#include <gmock/gmock.h>

#include <functional>

using testing::HasSubstr;
using testing::Not;

namespace {

/// S/N Attribute over the gathers, with the name of the report that it must be given.
std::function<JobOutput()> TryAttribute(Settings settings)
{
    settings.push_back({"ReportFileName", "sn.txt"});
    return Try<SbSignal2NoiseAttribute>(settings);
}

/// S/N Attribute by the spectra, over the window of `startRow` and `endRow`.
std::function<JobOutput()> TrySpectra(const char* startRow, double start, const char* endRow, double end)
{
    return TryAttribute({{"SpecifyWindows", false}, {"UseSpectrum", true}, {startRow, start}, {endRow, end}});
}

/// S/N Attribute with its noise from an auxiliary record, over the window from `start` to `end`.
std::function<JobOutput()> TryAuxiliaryNoise(double start, double end)
{
    return TryAttribute({{"SpecifyWindows", false},
                         {"UseAuxiliaryNoise", true},
                         {"AuxiliaryWindowStart", start},
                         {"AuxiliaryWindowEnd", end}});
}

/// Spectral Comparison against the traces' own mean spectrum, with its DC removed over the window from
/// `minTime` to `maxTime` where `calculated`, else over the traces' first samples.
std::function<JobOutput()> TryDcWindow(double minTime, double maxTime, bool calculated = true)
{
    return Try<SbSpectralCompare>({{"SignatureType", 103},
                                   {"UseRemoveDCBias", true},
                                   {"DCCalcDCWindow", calculated ? 1 : 0},
                                   {"DCMinTime", minTime},
                                   {"DCMaxTime", maxTime}});
}

} // namespace

// Each is an error that names the step, the parameter, its value and what it takes, and ends once.
TEST(QualitySteps, RefuseValuesOutsideTheirRanges)
{
    const Refusal cases[] = {
        {Try<SbSignalNoise>({{"LengthInSamples", 0}}),
         "Signal to Noise: LengthInSamples must be from 1 to 16777216, not 0."},
        {TryAttribute({{"TopMute", -1}}), "S/N Attribute: TopMute must be at least 0,"},
        {TryAttribute({{"BottomMute", 5000}}),
         "S/N Attribute: Incorrect Top or Bottom mute definition: BottomMute must be at most the record length, "
         "1000 ms, not 5000.  Correct and resubmit."},
        {TryAttribute({{"UseSpectrum", true}, {"FreqNoiseStartTime", 500}, {"FreqNoiseEndTime", 100}}),
         "Incorrect window definition for spectral comparison: FreqNoiseEndTime must be at least "
         "FreqNoiseStartTime, 500, not 100."},
        {TryAttribute({{"SpecifyWindows", true}, {"SignalStartTime", 400}, {"SignalEndTime", 200}}),
         "SignalEndTime must be above SignalStartTime, at 400, not 200."},
        {TryAttribute({{"SpecifyWindows", true}, {"SignalMinChannel", 3}, {"SignalMaxChannel", 2}}),
         "SignalMinChannel must be from -16777216 to 16777216, and at most SignalMaxChannel, at 2, not 3."},
        {TryAttribute({{"SpecifyVelocity", true}, {"VelSignalLength", -50}}),
         "VelSignalLength must be above 0, not -50."},
        {TryAuxiliaryNoise(300, 300),
         "AuxiliaryWindowEnd must be above AuxiliaryWindowStart, at 300, not 300."},
        {Try<SbAmpAnalysis>({{"UseWindowOne", true}, {"WindowLength-1", 0}}),
         "WindowLength-1 must be above 0, and a time within the trace's reach"},
        {Try<SbAmpAnalysis>({{"UseWindowOne", true}, {"StartTime-1", 5000}}), "StartTime-1 must be"},
        {Try<SbAmpAnalysis>({{"UseWindowOne", true}, {"StartTime-1", -3000}, {"WindowLength-1", 1000}}),
         "the window from StartTime-1 -3000 ms, of WindowLength-1 1000 ms, ends before the trace"},
        {Try<SbFreqAnalysis>({{"UseWindowOne", true}, {"WindowLength-1", 1}}),
         "WindowLength-1 of 1 ms holds no samples"},
        // The third window starts at 2000 ms by default, after these traces: a length that the flow gives
        // and that is refused too is named first, and a sound one leaves the start to be named.
        {Try<SbAmpAnalysis>({{"UseWindowThree", true}, {"WindowLength-3", 1e9}}),
         "Amplitude Analysis: WindowLength-3 must be above 0, and a time within the trace's reach"},
        {Try<SbFreqAnalysis>({{"UseWindowThree", true}, {"WindowLength-3", 1e9}}),
         "Frequency Analysis: WindowLength-3 must be above 0, and a time within the trace's reach"},
        {Try<SbAmpAnalysis>({{"UseWindowThree", true}, {"WindowLength-3", 500}}),
         "StartTime-3 must be a time before the end of the trace, at 1000 ms"},
        {Try<SbAmpSpectrum>({{"UsedBValue", true}, {"ScaleType", 0}, {"ZerodBAmp", 0}}),
         "ZerodBAmp must be above 0, not 0."},
        {Try<SbAmpSpectrum>({{"UsedBValue", true}, {"ScaleType", 0}, {"ZerodBAmp", -1}}),
         "ZerodBAmp must be above 0, not -1."},
        {Try<SbDeadTraceAnalysis>({{"KillBadRecordsUsingPercent", true}, {"PercentDeadTraceLimit", -5}}),
         "PercentDeadTraceLimit must be at least 0, not -5."},
        {Try<SbDeadTraceAnalysis>({{"KillRecordsRcvlineCount", true}, {"RcvLineDeadCount", 0}}),
         "RcvLineDeadCount must be at least 1, not 0."},
        {Try<SbDeadTraceAnalysis>({{"KillBadRecordsUsingTraceCount", true}, {"AdjacentDeadTraceLimit", 0}}),
         "AdjacentDeadTraceLimit must be at least 1, not 0."},
        // A window that starts at the traces' end or past it measures nothing.
        {TryAttribute({{"SpecifyWindows", true}, {"SignalStartTime", 1000}, {"SignalEndTime", 1200}}),
         "S/N Attribute: SignalStartTime must be a time before the end of the trace, at 1000 ms, of traces from "
         "0 to 998 ms"},
        {TryAttribute({{"SpecifyWindows", true}, {"NoiseStartTime", 1500}, {"NoiseEndTime", 1600}}),
         "S/N Attribute: NoiseStartTime must be a time before the end of the trace, at 1000 ms"},
        {TryAuxiliaryNoise(1000, 1100),
         "S/N Attribute: AuxiliaryWindowStart must be a time before the end of the trace, at 1000 ms"},
        {TryDcWindow(1000, 1100),
         "Spectral Comparison: DCMinTime must be a time before the end of the trace, at 1000 ms"},
        {TryDcWindow(-300, -100),
         "the DC window from DCMinTime -300 ms to DCMaxTime -100 ms holds no samples"},
        {Try<SbSpectralCompare>({{"SignatureType", 103}, {"NumberOfPriorTracesInWindow", 0}}),
         "Spectral Comparison: Number of traces in moving window mus be greater than zero: "
         "NumberOfPriorTracesInWindow must be at least 1, not 0."},
    };
    for (const auto& [run, words] : cases) {
        const JobOutput output = run();
        EXPECT_TRUE(output.Failed()) << words;
        EXPECT_THAT(output.Console, HasSubstr("Error: "));
        EXPECT_THAT(output.Console, HasSubstr(words));
        EXPECT_THAT(output.Console, Not(HasSubstr("re-submit.")));
    }
}

// Beside the refused values: the sound neighbours run, a row that its mode does not read takes anything,
// and a code out of the list says how it is read.
TEST(QualitySteps, TakeTheValuesBesideTheRefusedOnes)
{
    const Taken cases[] = {
        // A third window that starts within the traces takes a length beyond them, cut to them.
        {Try<SbAmpAnalysis>({{"UseWindowThree", true}, {"StartTime-3", 0}, {"WindowLength-3", 1e6}}), ""},
        {Try<SbFreqAnalysis>({{"UseWindowThree", true}, {"StartTime-3", 0}, {"WindowLength-3", 1e6}}), ""},
        {TryAttribute({{"SpecifyWindows", true}, {"SignalStartTime", 200}, {"SignalEndTime", 400}}), ""},
        // The spectra read no time-domain window.
        {TrySpectra("SignalStartTime", 400, "SignalEndTime", 200), ""},
        // Windows from the last sample and from before the first; a noise window that starts past the traces
        // and ends before their end, which turns it round; the spectra's windows, which start at the first
        // sample where they start past the traces.
        {TryAttribute({{"SpecifyWindows", true},
                       {"SignalStartTime", 998},
                       {"SignalEndTime", 1200},
                       {"NoiseStartTime", -100},
                       {"NoiseEndTime", 100}}),
         ""},
        {TryAttribute({{"SpecifyWindows", true}, {"NoiseStartTime", 1500}, {"NoiseEndTime", 500}}), ""},
        {TrySpectra("FreqSignalStartTime", 1500, "FreqSignalEndTime", 1600), ""},
        {TryDcWindow(998, 1100), ""},
        {TryDcWindow(-100, 100), ""},
        {TryDcWindow(5000, 6000, false), ""},
        {Try<SbAmpAnalysis>({{"UseWindowOne", true}, {"StartTime-1", -500}, {"WindowLength-1", 1000}}), ""},
        {Try<SbAmpAnalysis>({{"UseWindowOne", false}, {"WindowLength-1", 0}}), ""},
        {Try<SbAmpSpectrum>({{"UsedBValue", true}, {"ScaleType", 0}, {"ZerodBAmp", 0.001}}), ""},
        {Try<SbAmpSpectrum>({{"UsedBValue", true}, {"ScaleType", 1}, {"ZerodBAmp", 0}}), ""},
        {Try<SbDeadTraceAnalysis>({{"KillBadRecordsUsingPercent", true}, {"PercentDeadTraceLimit", 0}}), ""},
        {Try<SbDeadTraceAnalysis>({{"KillBadRecordsUsingPercent", false}, {"PercentDeadTraceLimit", -5}}),
         ""},
        {Try<SbAmpSpectrum>({{"ScaleType", 5}}),
         "ScaleType 5 is neither 0 nor 1: the spectrum is given as absolute amplitude, as with 1"},
        {Try<SbAmpAnalysis>({{"AttributeType", 6}}),
         "AttributeType 6 is no measure's code: every value is 0"},
        {Try<SbFreqAnalysis>({{"AttributeType", -1}}),
         "AttributeType -1 is no measure's code: every value is 0"},
    };
    ExpectTaken(cases);
}

// A row that names the header a step writes or reads takes the codes of keys alone, and names itself and the
// code; a window that is not in use takes anything there, and a key's code runs.
TEST(QualitySteps, TakeOnlyTheCodesOfKeysInTheirHeaderRows)
{
    using Run = std::function<JobOutput(const char*, int)>;
    const auto window = [](int number, bool used) {
        const char* const switches[] = {"UseWindowOne", "UseWindowTwo", "UseWindowThree"};
        return Settings{{switches[number - 1], used}};
    };
    const std::pair<const char*, Run> rows[] = {
        {"OutputHeaderField-1",
         [&](const char* row, int code) {
             Settings settings = window(1, true);
             settings.push_back({row, code});
             return Try<SbAmpAnalysis>(settings)();
         }},
        {"OutputHeaderField-3",
         [&](const char* row, int code) {
             Settings settings = window(3, true);
             settings.push_back({row, code});
             return Try<SbFreqAnalysis>(settings)();
         }},
        {"HeaderSpace",
         [](const char* row, int code) {
             return Try<SbSignalNoise>({{row, code}})();
         }},
        {"HeaderSpace",
         [](const char* row, int code) {
             return Try<SbSourceEnergyEstimation>({{"FileName", "energy.txt"}, {row, code}})();
         }},
        {"HeaderLocSpecSemblance",
         [](const char* row, int code) {
             return Try<SbSpectralCompare>({{row, code}})();
         }},
        {"HeaderLocSignature",
         [](const char* row, int code) {
             return Try<SbSpectralCompare>({{row, code}})();
         }},
        {"HeaderLocFlag",
         [](const char* row, int code) {
             return Try<SbSpectralCompare>({{row, code}})();
         }},
    };
    for (const auto& [row, run] : rows) {
        for (const int code : {999, -1}) {
            const JobOutput output = run(row, code);
            EXPECT_TRUE(output.Failed()) << row << " " << code;
            EXPECT_THAT(output.Console,
                        HasSubstr(QString("%1 must be the code of a header key, from 0 to 74, not %2")
                                      .arg(row)
                                      .arg(code)
                                      .toStdString()));
        }
    }
    for (const char* row : {"HeaderSpacePower", "HeaderSpaceRMS", "HeaderSpaceAbsolute",
                            "HeaderSpaceAvgPowFlag", "HeaderSpaceAvgRMSFlag", "HeaderSpaceAvgAbsFlag"}) {
        const JobOutput output = TryAttribute({{row, 999}})();
        EXPECT_TRUE(output.Failed()) << row;
        EXPECT_THAT(output.Console,
                    HasSubstr(QString("%1 must be the code of a header key, from 0 to 74, not 999")
                                  .arg(row)
                                  .toStdString()));
    }

    const Taken taken[] = {
        {Try<SbAmpAnalysis>({{"UseWindowOne", true}, {"OutputHeaderField-1", 45}}), ""},
        {Try<SbAmpAnalysis>({{"UseWindowOne", true}, {"UseWindowTwo", false}, {"OutputHeaderField-2", 999}}),
         ""},
        {Try<SbFreqAnalysis>({{"UseWindowOne", true}, {"OutputHeaderField-1", 51}}), ""},
        {Try<SbSignalNoise>({{"HeaderSpace", 45}}), ""},
        {TryAttribute({{"HeaderSpaceAvgAbsFlag", 51}}), ""},
    };
    ExpectTaken(taken);
}
