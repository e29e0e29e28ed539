/*
 * Checks the figures that the steps' help pages quote, by running each step on a synthetic model
 * and measuring its output. A row of the table joins a page's sentence, a model, a road of step
 * codes with settings, the readings expected and the tolerance for neighbouring models. The test
 * takes a row by its index, RunRoad builds the input and runs the road, and Read turns the output
 * into one number for each reading. Readings against a padded input or a level reflector need
 * further runs of the same road. The model is then moved a little, and the new figures are held
 * against those just measured, not against the printed ones. The rows are built at program start
 * from the constants and helpers defined above them, so a new helper has to stand above the table.
 */
#include "FigureFrame.h"

#include "numerics/Pfa.h"
#include "numerics/Phase.h"
#include "steps/amplitude/SbAmpEqual.h"
#include "steps/amplitude/SbSphDivCorr.h"
#include "steps/amplitude/SbWinTrace.h"
#include "steps/amplitude/SbWindowedAGC.h"
#include "steps/auxiliary/CardSteps.h"
#include "steps/catalogue/Catalogue.h"
#include "steps/decon/SbFKKShaping.h"
#include "steps/decon/SbQFilter.h"
#include "steps/decon/SbSpecWhite.h"
#include "steps/decon/WienerSteps.h"
#include "steps/editing/SbSeismicResample.h"
#include "steps/filter/SbButterDipFilter.h"
#include "steps/filter/SbCoherenceEnhancement.h"
#include "steps/filter/SbCrossCorrelation.h"
#include "steps/filter/SbGaborDeconvolution.h"
#include "steps/filter/SbQuadratureFilter.h"
#include "steps/frequencydata/SbFreqSliceToTimeTrace.h"
#include "steps/frequencydata/SbTimeSlice.h"
#include "steps/frequencydata/SbTimeSliceToTrace.h"
#include "steps/migration/Sb2DPreStackPSPIMigration.h"
#include "steps/migration/SbFKDMO.h"
#include "steps/migration/SbKirchhoffPostStack.h"
#include "steps/migration/SbPSPIMigration.h"
#include "steps/migration/SbStoltMigration.h"
#include "steps/multichannel/SbFKFilter.h"
#include "steps/multichannel/SbFKVelocityFilter.h"
#include "steps/multichannel/SbFXDeconvolution.h"
#include "steps/multichannel/SbFXNoiseAttenuation.h"
#include "steps/multichannel/SbFXYMedianFilter.h"
#include "steps/multichannel/SbFootprintFilter.h"
#include "steps/multicomponent/SbMcReceiverStatics.h"
#include "steps/noise/SbCoherentNoiseAttenuation.h"
#include "steps/radon_taup/SbAdaptiveRadonDemultiple.h"
#include "steps/radon_taup/SbRadialTransformFilter.h"
#include "steps/radon_taup/SbRadonDemultiple.h"
#include "steps/radon_taup/SbTauPInverse.h"
#include "steps/radon_taup/SbTauPTransform.h"
#include "steps/raytracing/SbTimeDepth.h"
#include "steps/seismicfile/SbSeismicFile.h"
#include "steps/spectral/LagDistributions.h"
#include "steps/spectral/SbFrequencySlice.h"
#include "steps/spectral/SbShortTimeFourier.h"
#include "steps/spectral/SbStockwell.h"
#include "steps/statics/SbFirstArrivals.h"
#include "steps/statics/SbFirstBreakAutopicker.h"
#include "steps/velocity/SbApplyNMO.h"
#include "steps/velocity/SbEtaSemblance.h"
#include "steps/velocity/SbSemblance.h"
#include "steps/vsp/SbVspDecon.h"
#include "steps/vsp/SbVspWavefieldSeparation.h"
#include "support/cards/CardFiles.h"
#include "support/flow/DatasetFiles.h"
#include "support/flow/TestJob.h"

#include <QRegularExpression>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>

namespace figures {

namespace {

// The TraceSpacing of 25 repeats the Spacing of the models that these settings are run on, FkModel
// and the one in FkZonePadded. The two have to change together, or the filter would work out its
// wavenumbers for another line than the one that is laid.
const Settings FkLine{{"DoAGC", false}, {"SpecifyTraceSpacing", 1}, {"TraceSpacing", 25}};

// The first list is taken by value, so a shared constant such as FkLine stays as it is for the
// next row. The additions go behind the originals and replace nothing: a name that stands in both
// lists is kept twice, the added one last.
Settings With(Settings settings, const Settings& more)
{
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

// The UserTraceSpacing of 12.5 has to equal the Spacing in FkVelocityModel. The rows of the pass
// and the reject filter share these settings and differ by the FilterType that they add.
const Settings FanOnOneSide{{"SpecifyTraceSpacing", 1}, {"UserTraceSpacing", 12.5}, {"VelocityType", 1}};

// The operator is chosen by `direction`: QFilterSpike passes 0 for the forward filter and 1 for
// the inverse. `limit` is the GainLimit in dB, and the other values are those that QFilterSays
// names, a Q of 200 and a reference frequency of 10 Hz.
Settings Earth(int direction, double limit)
{
    return {{"OperatorType", direction},
            {"CompensationType", 1},
            {"ConstantQ", 200},
            {"ReferenceFrequency", 10},
            {"GainLimit", limit}};
}

// These words have to stand literally inside both FkFilterSays and FkVelocitySays, as the test
// looks for a row's neighbour words within its sentence. Where the literals are broken over lines
// does not matter, since adjacent literals are joined; a changed word or space does.
constexpr const char* FkNeighbours =
    "the same within 0.03 at 1 ms, for wavelets of 20 and 30 Hz and for the event at 440 ms, but for the "
    "times off the event, which follow the wavelet's period";

// The sentence is sought in the step's page after PlainDetails has taken out the markup and drawn
// the white space together, so it is written here without tags and with single spaces. A change of
// wording has to be made here and on the page at once.
constexpr const char* FkFilterSays =
    "Towards the record's sides the event's phase turns in both modes: on the outermost traces the sample at "
    "the event's time is that of the middle, while the largest magnitude grows to 0.8 and 1.1 of the event's "
    "peak, 6 and 4 ms off its time, and the envelope's peak to 0.90 and 1.14 (a flat 25 Hz Ricker event on "
    "96 traces 25 m apart of 1 s at 2 ms, with DoAGC off; the same within 0.03 at 1 ms, for wavelets of 20 "
    "and 30 Hz and for the event at 440 ms, but for the times off the event, which follow the wavelet's "
    "period).";

// The sample interval and the wavelet are left at the defaults of Model, which the sentence above
// gives as 2 ms and 25 Hz. A change of those defaults would move the measured figures of every row
// that leaves them out.
const Model FkModel{.Traces = 96, .Spacing = 25, .Length = 1000, .Events = {{400}}};

constexpr const char* FkVelocitySays =
    "Towards the record's sides the pass filter turns the event's phase: on the outermost traces of 12.5 m "
    "the sample at the event's time is 0.63 of its peak on 17, 48 and 96 traces, while the largest "
    "magnitude, 4 ms off the event's time, is 0.83 of it on 17 traces, 0.93 on 48 and all of it on 96, and "
    "the envelope's peak 0.85, 0.96 and 1.05; the reject filter keeps 0.87 of it there, at its time (a flat "
    "25 Hz Ricker event on traces of 1 s at 2 ms, the default fan on one side, VelocityType 1; the same "
    "within 0.03 at 1 ms, for wavelets of 20 and 30 Hz and for the event at 440 ms, but for the times off "
    "the event, which follow the wavelet's period).";

// The rows take 17, 48 and 96 traces at one spacing, so the line's length is all that varies
// between them. The largest magnitude and the envelope depend on it, while the sample at the
// event's time stays at 0.63.
Model FkVelocityModel(int traces)
{
    return {.Traces = traces, .Spacing = 12.5, .Length = 1000, .Events = {{400}}};
}

/// The pass filter's outermost traces of a line of `traces`: the sample at the event, the largest magnitude
/// and where it lies, and the envelope's peak.
Row FkVelocityPass(int traces, double largest, double envelope)
{
    // The readings are shared out between the first trace (0) and the last (-1, counted from the
    // end), so both sides of the line are looked at. The time off the event is given as 4 with a
    // rounding of 1, which on samples of 2 ms lets only 4 itself pass. The closing true marks that
    // reading as following the wavelet, and the test leaves it out when the wavelet is moved.
    return {SbFKVelocityFilter::Info,
            FkVelocitySays,
            FkVelocityModel(traces),
            {{SbFKVelocityFilter::Info.Code, With(FanOnOneSide, {{"FilterType", 1}})}},
            {{Measure::SampleAtEvent, 0, 0.63, 0.005},
             {Measure::SampleAtEvent, -1, 0.63, 0.005},
             {Measure::LargestMagnitude, 0, largest, 0.005},
             {Measure::MsOffOfTheLargest, -1, 4, 1, true},
             {Measure::EnvelopePeak, 0, envelope, 0.005}},
            0.03,
            FkNeighbours};
}

// The sample at the event on the first trace and the largest magnitude on the last are both 0.87,
// which says that the peak has lost height but has not moved in time. The same pair is expected
// whatever the number of traces.
Row FkVelocityReject(int traces)
{
    return {SbFKVelocityFilter::Info,
            FkVelocitySays,
            FkVelocityModel(traces),
            {{SbFKVelocityFilter::Info.Code, With(FanOnOneSide, {{"FilterType", 0}})}},
            {{Measure::SampleAtEvent, 0, 0.87, 0.005}, {Measure::LargestMagnitude, -1, 0.87, 0.005}},
            0.03,
            FkNeighbours};
}

// The rows that carry this sentence measure its four figures at 60 dB and 2 ms, two spike times by
// two roads. The words for 35 and 40 dB are matched against the page as text and have no reading
// of their own.
constexpr const char* QFilterSays =
    "At Q 200 and a reference frequency of 10 Hz, on traces of 2 s, measured from 100 ms after the spike to "
    "the trace's end: with a GainLimit of 35 dB a spike at 50 to 1000 ms that came through forward Q first "
    "comes back with side lobes within 100 ms of it below 0.01 of its height, and a ripple at the Nyquist "
    "frequency that grows towards the trace's end to at most 0.05 of it, at 2 or 4 ms; with 40 dB the noise "
    "after a spike at 50 or 500 ms stays below a tenth of it at 2 ms, whether the spike comes alone or "
    "through forward Q first; with 60 dB, at 2 ms, it reaches 0.52 and 0.64 of a spike alone at 50 and 500 "
    "ms, and 0.60 and 0.08 of one at 50 and 500 ms that came through forward Q first, whose high frequencies "
    "the earth took; at 4 ms it stays below 0.06 of it, and at 1 ms it reaches 0.89 after a spike alone at "
    "500 ms; with the spikes 10 % later, at 55 and 550 ms, the four figures at 60 dB and 2 ms hold within "
    "0.02.";

/// A spike at `time` ms on a trace of 2 s at 2 ms, through inverse Q at 60 dB, alone or after forward Q.
Row QFilterSpike(double time, bool throughForwardQ, double noise)
{
    // The road is put together step by step because its length varies: inverse Q alone, or forward
    // Q and then inverse Q. The order counts, as the second step works on the output of the first,
    // so forward Q has to come first to weaken the spike that the inverse is to restore.
    std::vector<std::pair<int, Settings>> road;
    if (throughForwardQ)
        road.push_back({SbQFilter::Info.Code, Earth(0, 60)});
    road.push_back({SbQFilter::Info.Code, Earth(1, 60)});
    // A Wavelet of 0 makes Build lay a spike of height 1 instead of a Ricker wavelet, and makes
    // the test leave out the two wavelet moves. As the height is 1, the largest magnitude from 100
    // ms after the spike is already the share that the sentence speaks of.
    return {
        SbQFilter::Info,
        QFilterSays,
        {.Length = 2000, .Wavelet = 0, .Events = {{time}}},
        road,
        {{Measure::LargestFromAfter, 0, noise, 0.005}},
        0.02,
        "at 4 ms it stays below 0.06 of it, and at 1 ms it reaches 0.89 after a spike alone at 500 ms; with the spikes 10 % later, at 55 and 550 ms, the four figures at 60 dB and 2 ms hold within 0.02",
        {Move::HalfTheInterval}};
}

constexpr const char* TauPSays =
    "on a gather of 17 traces 25 m apart, of 2 s at 4 ms, with 20 Hz Ricker events of 200 ms of parabolic "
    "moveout at 400 m from 40 and 1760 ms, what the pair gives lies within 0.002 of the peak of what it "
    "gives the gather padded by 500 ms before and after, at the defaults and with SplitSpread off, and up to "
    "0.24 of it with ParabolicTransform off in both steps, whose linear range reaches farther; each holds "
    "within 0.001 of itself, and the last within 0.02, at 2 ms, for wavelets of 16 and 24 Hz and with the "
    "events 10 % later.";

// The sentence gives bounds and not values for two of its pairs. A bound of 0.002 is written in
// the rows as a figure of 0.001 with a rounding of 0.001, which accepts anything from 0 to 0.002.
constexpr const char* TauPNeighbours =
    "each holds within 0.001 of itself, and the last within 0.02, at 2 ms, for wavelets of 16 and 24 Hz and "
    "with the events 10 % later";

// The 10 s follow from the largest offset over the velocity: 400 m / 40 m/s = 10 s, against a
// gather of 2 s. The largest offset is that of the last of 17 traces 25 m apart, 16 * 25 = 400 m.
constexpr const char* TauPVelocitySays =
    "With UseVelocityRange on, a MinVelocity of 40 moves an event at the gather's largest offset of 400 m by 10 "
    "s, five times the gather's length, and the pair lies up to 0.27 of the peak from what it gives the padded "
    "gather, within 0.002 at 2 ms, for wavelets of 16 and 24 Hz and with the events 10 % later.";

/// The pair of Tau-P Transform and Tau-P Inverse Transform, the inverse at the gather's offsets, on the
/// gather against the gather padded by 500 ms before and after.
Row TauPPair(const Settings& forward, const Settings& inverse, double off, double rounding, double neighbours,
             const char* says = TauPSays, const char* words = TauPNeighbours)
{
    // Both steps run in one flow, so the reading sees the whole round trip and compares gather
    // with gather. The padding of 500 ms at each end is laid by RunRoad in a second run, and
    // OffThePadded cuts it off again before it compares. The Bend of 200 reaches its full 200 ms
    // on the last trace, at 400 m.
    return {SbTauPTransform::Info,
            says,
            {.Traces = 17,
             .Spacing = 25,
             .Length = 2000,
             .Interval = 4,
             .Wavelet = 20,
             .Events = {{.Time = 40, .Bend = 200}, {.Time = 1760, .Bend = 200}}},
            {{SbTauPTransform::Info.Code, forward}, {SbTauPInverse::Info.Code, inverse}},
            {{Measure::OffThePadded, 0, off, rounding}},
            neighbours,
            words,
            {},
            {.Before = 500, .After = 500},
            {},
            true};
}

/// A trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, decomposed at output
/// frequencies of 10 to 60 Hz every 10 Hz, against the same trace padded with 250 zero samples at each end
/// and decomposed over the whole of it.
Row Decomposition(const StepInfo& step, const char* says, const Settings& more, double off, double rounding,
                  double neighbours, const char* neighbourWords, std::vector<Move> dependsOn = {})
{
    // The output frequencies come first and the row's own settings behind them, in the same list.
    // The band goes to both runs, while the times of processing further down are added for the
    // padded run alone.
    Settings band{
        {"FirstOutputFrequency", 10}, {"LastOutputFrequency", 60}, {"OutputFrequencyIncrement", 10}};
    band.insert(band.end(), more.begin(), more.end());
    // The padding of 500 ms at 2 ms is the 250 zero samples of the sentence. The padded run is
    // told to process from -500 to 2500 ms, the whole of its trace, so that its output covers the
    // zeros too and OffThePadded can line the two up by a shift of 250 samples.
    return {step,
            says,
            {.Length = 2000, .Interval = 2, .Events = {{8}, {40}, {1990}}},
            {{step.Code, band}},
            {{Measure::OffThePadded, 0, off, rounding}},
            neighbours,
            neighbourWords,
            std::move(dependsOn),
            {.Before = 500, .After = 500},
            {{"ProcessingStartTime", -500}, {"ProcessingEndTime", 2500}}};
}

// A row that depends on all four moves is measured on its own model alone: the test's second loop
// passes over every move, and the row's neighbour tolerance is never used. That is why the rows
// with this list can give a tolerance of 0.
const std::vector<Move> AllMoves{Move::HalfTheInterval, Move::WaveletHigher, Move::WaveletLower,
                                 Move::EventsLater};

// This phrase serves as the neighbour words of two rows, so it has to stand unchanged in
// WignerSays and in WindowedWignerSays.
constexpr const char* CrossTerm =
    "a figure that follows the sample interval, the wavelet and the events' times, which place the cross-term";
constexpr const char* WignerSays =
    "On a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output frequencies of 10 to 60 Hz every 10 Hz, at the defaults it lies up to 0.6 of the largest value of the padded trace's output from that of the same trace padded with 250 zero samples at each end and decomposed over the whole of it, from a ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms, a figure that follows the sample interval, the wavelet and the events' times, which place the cross-term; away from such cross-terms the two agree.";
constexpr const char* WindowedWignerSays =
    "on a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output frequencies of 10 to 60 Hz every 10 Hz, with a WindowLength of 4000 ms, twice the trace's length, the output lies up to 0.18 of the largest value of the padded trace's output from that of the same trace padded with 250 zero samples at each end and decomposed over the whole of it, from a ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms, a figure that follows the sample interval, the wavelet and the events' times, which place the cross-term,";
constexpr const char* CohensNeighbours =
    "0.53 within 0.01 at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later";
constexpr const char* CohensClassSays =
    "on a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output frequencies of 10 to 60 Hz every 10 Hz, with KernelWidth at 0 the output lies up to 0.53 of the largest value of the padded trace's output from that of the same trace padded with 250 zero samples at each end and decomposed over the whole of it, from a ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms (0.53 within 0.01 at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later),";
constexpr const char* StftNeighbours =
    "within 0.006 at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later";
constexpr const char* StftSays =
    "on a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output frequencies of 10 to 60 Hz every 10 Hz, the output lies within 0.005 of the largest value of the padded trace's output from that of the same trace padded with 250 zero samples at each end and decomposed over the whole of it, from a ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms, with every taper, the rectangle (WindowType 5) among them, and within 0.006 at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later.";

constexpr const char* StockwellNeighbours =
    "the same at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later";
constexpr const char* StockwellSays =
    "on a trace of 1000 samples of 2 ms with 25 Hz Ricker wavelets at 8, 40 and 1990 ms, at output frequencies of 10 to 60 Hz every 10 Hz, the output lies within 0.000001 of the largest value of the padded trace's output from that of the same trace padded with 250 zero samples at each end and decomposed over the whole of it, from a ProcessingStartTime of -500 to a ProcessingEndTime of 2500 ms, the same at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later.";

/// The Short-Time Fourier Transform at each taper: within 0.005 of the padded trace's output.
Row StftRow(int windowType)
{
    // The bound of 0.005 is written as 0.0025 with a rounding of 0.0025. The neighbours are held
    // within 0.002 of the figure just measured, a change and not a bound, so a tolerance here is
    // to be read against the measured value. The table calls this for the window types 0 to 5.
    return Decomposition(SbShortTimeFourier::Info, StftSays, {{"WindowType", windowType}}, 0.0025, 0.0025,
                         0.002, StftNeighbours);
}

// The last clause holds for the reading of the largest magnitude, which brings its own 0.10 in
// StoltFocus, while the first one is the row's 0.06. Both are shares of the measured figure, not
// differences.
constexpr const char* StoltNeighbours =
    "Its envelope's peaks hold within 6 % at 2 ms, for wavelets 20 % higher or lower, but at 1, where the "
    "focus follows the wavelet's frequency, about as its square root, and with the apex 10 % later, and the "
    "largest magnitudes, which the sampling of the focus's turned wavelet sets, within 10 %.";

constexpr const char* StoltSays =
    "A diffraction of 25 Hz Ricker wavelets of one height along its hyperbola, its apex at 800 ms in 2000 "
    "m/s under the middle of 201 traces 10 m apart, of 1.6 s at 4 ms, focuses to an envelope that peaks at 9 "
    "times its input's height, and holds half of that over 3 traces, at 1; at 6.4 times at 0.8 or 1.2; and "
    "at 5 times, over 5 traces, at 0.6 or 1.4. The image's own largest magnitude there is 8.6 times its "
    "input's height at 1, 6.1 and 5.1 times at 0.8 and 1.2, and 4.9 and 4.3 times at 0.6 and 1.4. Its "
    "envelope's peaks hold within 6 % at 2 ms, for wavelets 20 % higher or lower, but at 1, where the focus "
    "follows the wavelet's frequency, about as its square root, and with the apex 10 % later, and the "
    "largest magnitudes, which the sampling of the focus's turned wavelet sets, within 10 %.";

/// The Stolt page's diffraction, its apex at 800 ms in 2000 m/s under the middle of 201 traces 10 m apart, of
/// 1.6 s at 4 ms, migrated at a StretchFactor: the envelope's peak at the apex and the image's largest
/// magnitude, in times its input's height.
Row StoltFocus(double factor, double envelope, double envelopeRounding, double largest)
{
    // Trace 100, counted from 0, is the middle of the 201, and the diffraction's apex lies there.
    // The flag `factor == 1` takes both readings out of the wavelet moves at that factor, where
    // the focus follows the wavelet's frequency. The 0.10 at the end of the second reading
    // replaces the row's 0.06 for it.
    Row row{SbStoltMigration::Info,
            StoltSays,
            {.Traces = 201,
             .Spacing = 10,
             .Length = 1600,
             .Interval = 4,
             .Events = {{.Time = 800, .Velocity = 2000, .Apex = 100}},
             .Stacked = true},
            {{SbStoltMigration::Info.Code, {{"BackgroundVelocity", 2000}, {"StretchFactor", factor}}}},
            {{Measure::EnvelopePeak, 100, envelope, envelopeRounding, factor == 1},
             {Measure::LargestOfAll, 0, largest, 0.05, factor == 1, 0.10}},
            0.06,
            StoltNeighbours};
    // With Relative set the tolerances become shares of the measured figure. For an envelope of 9
    // the 0.06 allows a change of 0.54, where it would allow 0.06 without this line.
    row.Relative = true;
    return row;
}

/// Seismic File's settings that read slices a record at each slice number, or a record at each CMP line.
Settings ReadSlices(const Settings& named)
{
    // The name is dropped because RunRoad appends the FileName of the file that it has just
    // written. The settings from the shared helper carry a name of their own, and With would keep
    // both. All other settings pass through in their order.
    Settings settings;
    std::ranges::copy_if(named, std::back_inserter(settings),
                         [](const Setting& setting) { return setting.Name != "FileName"; });
    return settings;
}

constexpr const char* FootprintSays =
    "on a cube of 15 lines by 72 locations of 60 samples of 4 ms, with 25 Hz Ricker events flat at 8, 40 "
    "and 230 ms and one dipping 4 ms a line and 2 ms a location from 60 ms, by the road below, the output "
    "lies at the defaults up to 0.59 of the events' height off that of the cube padded by hand with 30 "
    "zero lines and locations at each side, a figure that follows the spikes that the patch test takes, "
    "and so the sample interval, the wavelet and the events' times (0.70 at 2 ms, 0.46 for a wavelet of "
    "20 Hz), and 0.005 off it with a NoiseThreshold of 4 or with NoiseRemoval off, within 0.002 at 2 ms, "
    "for wavelets of 20 and 30 Hz and with the events 10 % later.";

// The rows with NoiseThreshold 4 and with NoiseRemoval off are held to these words on every move,
// as their list of dependences is empty. The row at the defaults shares the words but depends on
// all four moves.
constexpr const char* FootprintNeighbours =
    "within 0.002 at 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % later";

/// The footprint page's cube, by its road of three flows (Time Slices; the slices read by slice number,
/// filtered; the filtered slices read by CMP line, turned back into traces with the cube linked), against
/// the cube padded by hand with zero lines and locations: at most `off` of the events' height apart. At the
/// defaults the patch test judges each slice's spectrum with its zeros, and takes other spikes for a
/// footprint than in the padded cube, which the model's every move changes.
Row FootprintPadded(const Settings& settings, double off, double rounding, std::vector<Move> dependsOn)
{
    // Each ReadBack entry ends a flow: RunRoad writes its output to a file and starts the next
    // flow by reading it in the order given. The five entries so make three flows. The events have
    // a height of 1, so the absolute difference is the share of their height. The dipping event
    // leaves the trace at the far corner, at 60 + 2 * 71 + 4 * 14 = 258 ms on a record of 240 ms.
    return {
        SbFootprintFilter::Info,
        FootprintSays,
        {.Traces = 72,
         .Length = 240,
         .Interval = 4,
         .Events = {{.Time = 8}, {.Time = 40}, {.Time = 230}, {.Time = 60, .MsPerTrace = 2, .MsPerLine = 4}},
         .Lines = 15},
        {{SbTimeSlice::Info.Code, {}},
         {ReadBack, ReadSlices(SlicesBySlice(""))},
         {SbFootprintFilter::Info.Code, settings},
         {ReadBack, ReadSlices(SlicesByLine(""))},
         {SbTimeSliceToTrace::Info.Code, {{"RestoreHeaders", true}}}},
        {{.What = Measure::OffThePaddedAbsolutely,
          .Trace = 0,
          .Figure = off,
          .Rounding = rounding,
          .Through = -1}},
        0.002,
        FootprintNeighbours,
        std::move(dependsOn),
        {.Sides = 30, .Lines = 30},
        {},
        true};
}

/// The line of 151 CMPs of the post-stack migrations in v(z) = 1800 + 0.5 z, of 1 s at 4 ms, with a plane
/// of `dip` degrees through 500 m depth at the middle CMP, or a point diffractor there.
Model VzLine(double dip, bool point = false)
{
    // Location 75, counted from 0, is the middle of 151. The event has a Depth and no Time, so
    // Build finds its arrival on each trace by rays through the velocity. At 500 m the velocity is
    // 1800 + 0.5 * 500 = 2050 m/s, and the vertical two-way time is 2000 / 0.5 * ln(2050 / 1800),
    // about 520 ms.
    return {.Traces = 151,
            .Spacing = 12.5,
            .Length = 1000,
            .Interval = 4,
            .Events = {{.Apex = 75, .Depth = 500, .Dip = dip, .Point = point}},
            .Stacked = true,
            .SurfaceVelocity = 1800,
            .Gradient = 0.5};
}

constexpr const char* StoltVzSays =
    "In a velocity that rises with depth, v(z) = 1800 + 0.5 z m/s, given by an interval velocity card, on "
    "a line of 151 CMPs 12.5 m apart of 1 s at 4 ms, with 25 Hz Ricker planes that pass 500 m depth at "
    "the middle CMP and a point diffractor there, whose wavelet the line's traces carry turned by 45 "
    "degrees, each on a line of its own, measured by the input's wavelet, turned and shifted, that best "
    "fits the image within 10 ms of the vertical time of the reflector's point under the CMP, at the "
    "middle CMP, 8 and 16 CMPs before it and 8 after it (the diffractor's at the middle CMP): at 1 planes "
    "of 15 and 30 degrees migrate within 1.5 ms of their vertical times and 1 degree of zero phase, but "
    "one of 45 degrees lands 3 to 7 ms late, turned by up to 14 degrees, and the diffractor, whose steep "
    "flanks land late too, focuses turned by 46 degrees; at 0.8 (W = 1.2) the planes of 15 to 45 degrees "
    "lie within 2 ms, those of 15 and 30 degrees within 1 degree of zero phase and that of 45 turned by "
    "up to 4 degrees, and the diffractor is turned by 5 degrees, and at 0.6 the 45-degree plane lands 6 "
    "to 7 ms early and the diffractor is turned by 50 degrees. The times hold within 1.2 ms at 2 ms, for "
    "wavelets of 20 and 30 Hz and with the reflectors 10 % deeper in time, and so do, within 3 degrees, "
    "the turns of the planes of 15 and 30 degrees and the diffractor's at 1; the other turns follow the "
    "wavelet and the depth (the diffractor's at 0.8 is 0.3 degrees for a wavelet of 20 Hz).";

constexpr const char* StoltVzNeighbours =
    "The times hold within 1.2 ms at 2 ms, for wavelets of 20 and 30 Hz and with the reflectors 10 % "
    "deeper in time";

/// The CMPs that Stolt's page measures in v(z): 16 and 8 before the middle one, it and 8 after it.
Reading StoltVzReading(Measure what, double figure, double rounding)
{
    // From trace 59 to 83 in steps of 8 the reading visits 59, 67, 75 and 83, that is 16 and 8
    // before the middle trace 75, the middle itself and 8 after it.
    return {.What = what, .Trace = 59, .Figure = figure, .Rounding = rounding, .Through = 83, .Every = 8};
}

/// Stolt's planes in v(z) at a StretchFactor: how late they land against their vertical times, the least and
/// the most over the page's CMPs.
Row StoltVzTimes(double factor, double dip, double least, double most, double within)
{
    // One run serves two readings, the least and the most delay over the same four CMPs, so a
    // range on the page is pinned at both ends. A plane that is 3 to 7 ms late gives 3 and 7; one
    // that is said to lie within 1.5 ms gives 0 twice with a rounding of 1.5. Negative values are
    // early arrivals, as in the row of -7 and -6.
    return {
        SbStoltMigration::Info,
        StoltVzSays,
        VzLine(dip),
        {{SbStoltMigration::Info.Code, {{"UseAuxiliaryVelocity", true}, {"StretchFactor", factor}}}},
        {StoltVzReading(Measure::LeastLate, least, within), StoltVzReading(Measure::MostLate, most, within)},
        1.2,
        StoltVzNeighbours};
}

/// How far Stolt turns a plane's image in v(z) over the page's CMPs, or the diffractor's at the middle one,
/// where a `dip` is negative; held within 3 degrees for the model's neighbours but for the moves named.
Row StoltVzTurn(double factor, double dip, double turned, double rounding, std::vector<Move> dependsOn = {})
{
    // A negative dip is a sign for the point diffractor and not an angle. The reading is then
    // narrowed to the middle trace 75, and the model gets a dip of 0 and its point flag. The turn
    // is read as a magnitude, so the figures carry no sign.
    Reading reading = StoltVzReading(Measure::MostTurned, turned, rounding);
    if (dip < 0)
        reading.Trace = reading.Through = 75;
    return {SbStoltMigration::Info,
            StoltVzSays,
            VzLine(std::max(dip, 0.0), dip < 0),
            {{SbStoltMigration::Info.Code, {{"UseAuxiliaryVelocity", true}, {"StretchFactor", factor}}}},
            {reading},
            3,
            StoltVzNeighbours,
            std::move(dependsOn)};
}

constexpr const char* PspiVzSays =
    "Where the velocity rises from 1800 m/s at the surface by 0.5 m/s for every metre down, given by an "
    "interval velocity card, on a line of 151 CMPs 12.5 m apart, of 1 s at 4 ms, with 25 Hz Ricker planes "
    "through a level reflector's depth of 500 m at the middle CMP, each on a line of its own, by the road "
    "below with MaxTime 1000, measured there and 8 and 16 CMPs before it by the input's wavelet, turned "
    "and shifted, that best fits the image within 20 ms of the vertical time of the plane's point under "
    "the CMP, against the same fit of the level reflector at the middle CMP, planes of 15 and 30 degrees "
    "at 400 to 520 ms come out within 0.03 of the level reflector's height with a MigrationStep of 1 or "
    "5, and 0.94 to 1.01 as high at the default of 10; a plane of 45 degrees at 320 to 520 ms comes out "
    "0.95 to 0.97 as high with a step of 1, 0.94 to 0.96 with 2, 0.880 to 0.895 with 5, and 0.56 to 0.72 "
    "with 10. These hold within 0.015, those of the 30-degree plane at 10 and of the 45-degree plane "
    "within 0.08 (at 10 within 0.13), for wavelets of 20 and 30 Hz and with the reflectors 10 % deeper in "
    "time; they follow the sample interval.";

// The three tolerances named here come into the rows as the last argument of PspiVzPlane: 0.015,
// 0.08 and 0.13. The test checks the words and the number apart, so a change to one asks for the
// same change to the other.
constexpr const char* PspiVzNeighbours =
    "These hold within 0.015, those of the 30-degree plane at 10 and of the 45-degree plane within 0.08 "
    "(at 10 within 0.13), for wavelets of 20 and 30 Hz and with the reflectors 10 % deeper in time";

/// PSPI's planes in v(z) at a MigrationStep, by the page's road of three flows, against the level reflector
/// of the same line: the least and the most of their heights over the CMPs 16 and 8 before the middle one
/// and at it, and held within `neighbours` for the model's neighbours.
Row PspiVzPlane(int step, double dip, double least, double leastRounding, double most, double mostRounding,
                double neighbours)
{
    // The range from 59 to 75 in steps of 8 visits the traces 59, 67 and 75, without the one
    // beyond the middle that Stolt's readings take. The least and the most share it, so that both
    // are taken over the same CMPs.
    const auto reading = [&](Measure what, double figure, double rounding) {
        return Reading{
            .What = what, .Trace = 59, .Figure = figure, .Rounding = rounding, .Through = 75, .Every = 8};
    };
    // The readings compare with a level reflector, so the test runs this road twice, the second
    // time with the dip set to 0. The heights are quotients of two images made with the same step
    // and card, and the level image's own height drops out. Halving the interval is left out, as
    // the figures follow it.
    return {SbPSPIMigration::Info,
            PspiVzSays,
            VzLine(dip),
            {{SbFrequencySlice::Info.Code, {}},
             {ReadBack, ReadSlices(SlicesBySlice(""))},
             {SbPSPIMigration::Info.Code,
              {{"MaxTime", 1000}, {"MigrationStep", step}, {"UseAuxiliaryVelocityField", true}}},
             {ReadBack, ReadSlices(SlicesByLine(""))},
             {SbTimeSliceToTrace::Info.Code, {{"RestoreHeaders", true}}}},
            {reading(Measure::LeastAgainstTheLevel, least, leastRounding),
             reading(Measure::MostAgainstTheLevel, most, mostRounding)},
            neighbours,
            PspiVzNeighbours,
            {Move::HalfTheInterval},
            {},
            {},
            true};
}

constexpr const char* FxyMedianSays =
    "on a cube of 7 lines by 20 locations of 600 ms at 4 ms with flat 25 Hz Ricker events at 300 and 590 "
    "ms, at the defaults, the first keeps its peak of 1, as its samples hold it (the largest magnitude "
    "within 6 ms of it), on every trace, where the same cube padded by hand with two zero lines and "
    "locations at each side loses it wholly at each corner trace and the next one along either side, "
    "whose box holds more zeros than live traces, and keeps it on the other outermost traces; the same "
    "within 0.005 at 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % later.";

constexpr const char* FxyMedianNeighbours =
    "the same within 0.005 at 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % later";

/// The F-X-Y median's flat event at the sides of a cube of 7 lines by 20 locations, and at those of the cube
/// padded with two zero lines and locations: the peak that every trace keeps, that which the padded cube's
/// corner traces and the next along either side keep, and that which its other outermost traces keep.
Row FxyMedianSides()
{
    // The first event, at 300 ms, is the one measured. The three readings divide the traces up:
    // every trace of the plain cube, the corner traces and their neighbours along the sides in the
    // padded cube, and the other outermost traces there. The padding of two lines and two traces
    // is what Read adds to its indices when it looks at the padded cube.
    return {
        SbFXYMedianFilter::Info,
        FxyMedianSays,
        {.Traces = 20, .Length = 600, .Interval = 4, .Events = {{.Time = 300}, {.Time = 590}}, .Lines = 7},
        {{SbFXYMedianFilter::Info.Code, {}}},
        {{Measure::LeastPeakAtTheFirst, 0, 1, 0.005},
         {Measure::MostPaddedPeakAtTheCorners, 0, 0, 0.005},
         {Measure::LeastPaddedPeakOnTheOtherSides, 0, 1, 0.005}},
        0.005,
        FxyMedianNeighbours,
        {},
        {.Sides = 2, .Lines = 2}};
}

constexpr const char* PspiEndsSays =
    "on 96 CMPs 25 m apart, of 256 samples of 4 ms, in 2000 m/s (UseConstantVelocity, MaxTime 1020), with 25 "
    "Hz Ricker events flat at 400 ms and dipping 4 ms a CMP from 200 ms at the first CMP, the first and last 24 are tapered, and, by the road "
    "below, the image at the second CMP lies up to 0.52 of the padded line's largest image amplitude off "
    "that of the line padded with 48 zero CMPs at each side. From 40 CMPs in the two differ by the end "
    "diffractions of the padded line alone, up to 0.002 of it; the first holds within 0.03 and the second "
    "within 0.0015 at 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % later.";

constexpr const char* PspiEndsNeighbours =
    "the first holds within 0.03 and the second within 0.0015 at 2 ms, for wavelets of 20 and 30 Hz and with "
    "the events 10 % later";

/// The time image of the PSPI page's line against that of the line padded with zero CMPs, by the page's
/// road of three flows: Frequency Slices; the slices read by slice number, migrated; the image read by CMP
/// line, turned into traces with the stack linked.
Row PspiEnds(int from, int through, double off, double rounding, double neighbours)
{
    // The traces count from 0, so 1 is the second CMP, and 40 through 55 are the middle sixteen of
    // 96, forty in from either side. A MaxTime of 1020 is the time of the last of 256 samples, 255
    // * 4 ms. The dipping event runs from 200 to 200 + 4 * 95 = 580 ms and so crosses both ends of
    // the line.
    return {SbPSPIMigration::Info,
            PspiEndsSays,
            {.Traces = 96,
             .Spacing = 25,
             .Length = 1024,
             .Interval = 4,
             .Events = {{.Time = 400}, {.Time = 200, .MsPerTrace = 4}},
             .Stacked = true},
            {{SbFrequencySlice::Info.Code, {}},
             {ReadBack, ReadSlices(SlicesBySlice(""))},
             {SbPSPIMigration::Info.Code,
              {{"MaxTime", 1020}, {"UseConstantVelocity", true}, {"ConstantVelocityValue", 2000}}},
             {ReadBack, ReadSlices(SlicesByLine(""))},
             {SbTimeSliceToTrace::Info.Code, {{"RestoreHeaders", true}}}},
            {{.What = Measure::OffThePadded,
              .Trace = from,
              .Figure = off,
              .Rounding = rounding,
              .Through = through}},
            neighbours,
            PspiEndsNeighbours,
            {},
            {.Sides = 48},
            {},
            true};
}

constexpr const char* PspiPreStackSays =
    "on a line of 41 CMPs 10 m apart, of 600 ms at 4 ms, whose gathers hold a level 25 Hz Ricker reflector "
    "of height 1 at 400 ms in 2000 m/s, by the road above with MaxTime 520, Padding 0 and "
    "UseConstantVelocity at 2000 m/s, the image's envelope peaks at 93 at the middle CMP from 31 offsets "
    "from -300 to 300 m, and at 337 from 61 offsets from -600 to 600 m, within 1 % at 2 ms; the figures "
    "follow the wavelet and the reflector's time.";

// The 1 % is the row's 0.01 taken as a share, and it is applied to the halved sample interval
// alone. The other three moves stand in the row's list of dependences.
constexpr const char* PspiPreStackNeighbours =
    "within 1 % at 2 ms; the figures follow the wavelet and the reflector's time";

/// Seismic File's settings that read the slices of CMP gathers a record at each slice number, by CMP.
const Settings ReadingSlicesByCmp{{"OverrideSort", true},
                                  {"PrimarySortKey", TraceHeaderKey::SliceNumber},
                                  {"SecondarySortKey", TraceHeaderKey::Cmp},
                                  {"RecordKey", RecordFlag::OnPrimary}};

/// The pre-stack PSPI page's road of two flows: Frequency Slices of the gathers, then the slices read by
/// slice number and CMP and migrated in time, in 2000 m/s, up to `maxTime` ms.
std::vector<std::pair<int, Settings>> PspiPreStackRoad(int maxTime, const Settings& more = {})
{
    // One ReadBack among the entries makes two flows: the slicing of the gathers, and the
    // migration of the slices read back in the order of slice and CMP. The migration is the last
    // step, so its output is the image that the readings see. The settings in `more` go behind
    // those of the page.
    return {{SbFrequencySlice::Info.Code, {}},
            {ReadBack, ReadingSlicesByCmp},
            {Sb2DPreStackPSPIMigration::Info.Code, With({{"MaxTime", maxTime},
                                                         {"Padding", 0},
                                                         {"UseConstantVelocity", true},
                                                         {"ConstantVelocityValue", 2000}},
                                                        more)}};
}

/// The pre-stack PSPI page's level reflector in CMP gathers of `offsets` offsets 20 m apart, by its road of
/// two flows (Frequency Slices of the gathers; the slices read by slice number and CMP, migrated in time):
/// the envelope's peak at the middle CMP of a line of 41.
Row PspiPreStackLevel(int offsets, double height)
{
    // Offsets above 0 make Input lay CMP gathers instead of one trace a CMP. At 20 m apart, 31
    // offsets run from -300 to 300 m and 61 from -600 to 600 m. The event has a Time and a
    // velocity but no depth, so it follows the hyperbola of its offset. Trace 20 is the middle of
    // the 41 CMPs.
    Row row{Sb2DPreStackPSPIMigration::Info,
            PspiPreStackSays,
            {.Traces = 41,
             .Spacing = 10,
             .Length = 600,
             .Interval = 4,
             .Events = {{.Time = 400, .Velocity = 2000}},
             .Offsets = offsets,
             .OffsetSpacing = 20},
            PspiPreStackRoad(520),
            {{.What = Measure::EnvelopePeak, .Trace = 20, .Figure = height, .Rounding = 0.5}},
            0.01,
            PspiPreStackNeighbours,
            {Move::WaveletHigher, Move::WaveletLower, Move::EventsLater}};
    // The heights here are large, 93 and 337, so a tolerance of 0.01 is meant as a share: about
    // 0.93 and 3.4.
    row.Relative = true;
    row.Workers = 4;
    return row;
}

constexpr const char* PspiPreStackPointSays =
    "A point diffractor, gathered along the line of CMPs as well, keeps about 45 degrees, as it does in the "
    "post-stack Kirchhoff migration: one 400 m under the middle of a line of 41 CMPs 10 m apart, of 560 ms at "
    "4 ms, whose gathers of 21 offsets from -200 to 200 m carry a 25 Hz Ricker wavelet in 2000 m/s, by the "
    "road above with MaxTime 480, Padding 0 and UseConstantVelocity at 2000 m/s, comes out at the CMP over it "
    "with a phase of -44 degrees, as a cos(wt + p), where its envelope peaks, within 0.5 degrees at 2 ms, for "
    "wavelets of 20 and 30 Hz and with it 10 % deeper.";

constexpr const char* PspiPreStackPointNeighbours =
    "within 0.5 degrees at 2 ms, for wavelets of 20 and 30 Hz and with it 10 % deeper";

/// The pre-stack PSPI page's point diffractor in CMP gathers, by its road of two flows: the phase where the
/// image's envelope peaks at the CMP over it.
Row PspiPreStackPoint()
{
    // The point lies at trace 20, 400 m down in 2000 m/s, so its echo over it comes at 400 ms,
    // within the MaxTime of 480. With a depth of 440 ms for the later event it still does. The
    // phase is read with the sign of cos(wt + p), as Read turns the analytic signal's argument
    // round.
    Row row{Sb2DPreStackPSPIMigration::Info,
            PspiPreStackPointSays,
            {.Traces = 41,
             .Spacing = 10,
             .Length = 560,
             .Interval = 4,
             .Events = {{.Velocity = 2000, .Apex = 20, .Depth = 400, .Point = true}},
             .Offsets = 21,
             .OffsetSpacing = 20},
            PspiPreStackRoad(480),
            {{.What = Measure::PhaseAtTheEnvelopesPeak, .Trace = 20, .Figure = -44, .Rounding = 0.5}},
            0.5,
            PspiPreStackPointNeighbours};
    row.Workers = 4;
    return row;
}

constexpr const char* PspiPreStackDipSays =
    "on a line of 61 CMPs 10 m apart, of 400 ms at 4 ms, whose gathers of 21 offsets from -200 to 200 m hold a "
    "25 Hz plane in 2000 m/s through a depth of 200 m under the 21st CMP, by the road above with MaxTime 280, "
    "Padding 0 and UseConstantVelocity at 2000 m/s, at the default step of 10 samples, planes of 15, 30 and "
    "45 degrees come out 0.96, 0.78 and 0.45 as high there as a level reflector at that depth, within 0.02, "
    "0.03 and 0.07 for wavelets of 20 and 30 Hz and with the planes 10 % deeper; the figures follow the "
    "sample interval, which sets a step's thickness.";

/// The pre-stack PSPI page's plane of `dip` degrees in CMP gathers at the default MigrationStep, by its road
/// of two flows: its height at the CMP over its point at 200 m against that of a level reflector there, held
/// within `neighbours` for the model's neighbours.
Row PspiPreStackDip(double dip, double level, double neighbours)
{
    // The plane passes 200 m at trace 20, which at 2000 m/s is a vertical time of 200 ms. From 20
    // through 20 the least is taken over a single trace, so it is simply that trace's height
    // against the level reflector's. A step of 10 samples is 40 ms at this interval and 20 ms at
    // half of it, and that move is left out.
    Row row{
        Sb2DPreStackPSPIMigration::Info,
        PspiPreStackDipSays,
        {.Traces = 61,
         .Spacing = 10,
         .Length = 400,
         .Interval = 4,
         .Events = {{.Velocity = 2000, .Apex = 20, .Depth = 200, .Dip = dip}},
         .Offsets = 21,
         .OffsetSpacing = 20},
        PspiPreStackRoad(280),
        {{.What = Measure::LeastAgainstTheLevel,
          .Trace = 20,
          .Figure = level,
          .Rounding = 0.005,
          .Through = 20}},
        neighbours,
        "for wavelets of 20 and 30 Hz and with the planes 10 % deeper; the figures follow the sample interval",
        {Move::HalfTheInterval}};
    row.Workers = 4;
    return row;
}

// The square root explains why the wavelet moves are left out of the row: for a wavelet 20 %
// higher the level would fall from 16 to about 16 / 1.095 = 14.6, far beyond a tolerance of 0.05.
constexpr const char* KirchhoffLevelNeighbours =
    "a figure that holds within 0.05 at 2 ms and with the reflector at 440 ms and goes as one over the square "
    "root of the wavelet's frequency";

constexpr const char* KirchhoffLevelSays =
    "A flat 25 Hz Ricker reflector at 400 ms in 2000 m/s comes out with an envelope that peaks about 16 times "
    "the stack's height at the middle of a line of 201 CMPs 12.5 m apart, of 1 s at 4 ms, a figure that holds "
    "within 0.05 at 2 ms and with the reflector at 440 ms and goes as one over the square root of the "
    "wavelet's frequency";

/// A flat reflector's image at the middle of a long line, whose level the sum over its aperture sets.
const Row KirchhoffLevel{
    SbKirchhoffPostStack::Info,
    KirchhoffLevelSays,
    {.Traces = 201, .Spacing = 12.5, .Length = 1000, .Interval = 4, .Events = {{400}}, .Stacked = true},
    {{SbKirchhoffPostStack::Info.Code, {{"ConstantVelocityValue", 2000}}}},
    {{Measure::EnvelopePeak, 100, 16, 0.5}},
    0.05,
    KirchhoffLevelNeighbours,
    {Move::WaveletHigher, Move::WaveletLower}};

// The row's readings cover the 48 traces without a gap: the first and the last alone, 1 through 8
// and -9 through -2 beside them, and 9 through -10 inside. The inner reading has a neighbour
// tolerance of 1e-6 of its own, since the row's 0.004 would say nothing about a difference of 0.
// The event ends at 300 + 4 * 47 = 488 ms on the last trace.
constexpr const char* FxDeconSays =
    "a 25 Hz Ricker event of height 1 that dips 4 ms a trace from 300 ms through 48 traces of 1 s at 2 ms "
    "comes out at the defaults 0.49 off the record padded with 16 zero traces at each side at the first and "
    "last traces, up to 0.006 off at the next eight, and alike from the tenth trace in, the same within 0.004 "
    "at 1 ms, for wavelets of 20 and 30 Hz and with the event from 330 ms.";

/// An event that dips through the sides of the record, against the record padded with zero traces.
const Row FxDeconSides{
    SbFXDeconvolution::Info,
    FxDeconSays,
    {.Traces = 48, .Length = 1000, .Interval = 2, .Events = {{.Time = 300, .MsPerTrace = 4}}},
    {{SbFXDeconvolution::Info.Code, {}}},
    {{.What = Measure::OffThePaddedAbsolutely, .Trace = 0, .Figure = 0.49, .Rounding = 0.005, .Through = 0},
     {.What = Measure::OffThePaddedAbsolutely, .Trace = -1, .Figure = 0.49, .Rounding = 0.005, .Through = -1},
     {.What = Measure::OffThePaddedAbsolutely, .Trace = 1, .Figure = 0.006, .Rounding = 0.0005, .Through = 8},
     {.What = Measure::OffThePaddedAbsolutely,
      .Trace = -9,
      .Figure = 0.006,
      .Rounding = 0.0005,
      .Through = -2},
     {.What = Measure::OffThePaddedAbsolutely,
      .Trace = 9,
      .Figure = 0,
      .Rounding = 1e-6,
      .Neighbours = 1e-6,
      .Through = -10}},
    0.004,
    "the same within 0.004 at 1 ms, for wavelets of 20 and 30 Hz and with the event from 330 ms",
    {},
    {.Sides = 16}};

constexpr const char* ResampleNeighbours =
    "within 0.001 at 0.5 ms, a figure that follows the wavelet's frequency and where its peak falls between the "
    "output's samples";

// The 2 ms come from 250 = 62 * 4 + 2: the earlier start is no whole number of output samples
// away. The difference is divided by the resampled trace's own peak and not by the padded one's,
// as the two peaks are sampled at different places on the wavelet.
constexpr const char* ResampleSays =
    "a trace of 1 ms that starts 250 ms earlier, resampled to 4 ms, comes out sampled 2 ms away from the same "
    "trace that starts later, and a 25 Hz Ricker wavelet at 500 ms on a trace of 1 s differs at the defaults "
    "by up to 0.29 of the resampled wavelet's peak at a sample, within 0.001 at 0.5 ms, a figure that follows "
    "the wavelet's frequency and where its peak falls between the output's samples.";

/// A trace resampled to 4 ms against the same trace with 250 ms of zeros before it, whose output samples lie
/// 2 ms away.
const Row ResampleStart{SbSeismicResample::Info,
                        ResampleSays,
                        {.Length = 1000, .Interval = 1, .Events = {{500}}},
                        {{SbSeismicResample::Info.Code, {{"OutputSampleInterval", 4}}}},
                        {{Measure::OffThePaddedOfItsOwn, 0, 0.29, 0.005}},
                        0.001,
                        ResampleNeighbours,
                        {Move::WaveletHigher, Move::WaveletLower, Move::EventsLater},
                        {.Before = 250}};

constexpr const char* QuadratureNeighbours =
    "the same within 0.5 degrees at 1 ms, for wavelets of 20 and 30 Hz and with the wavelet at 440 ms";

// A phase of 90 degrees is read where the envelope peaks and not at the event's time, so a small
// shift in time would not spoil the reading. The sign follows cos(wt + p), the same as for the
// diffractors.
constexpr const char* QuadratureSays =
    "A 25 Hz Ricker wavelet at 400 ms on a trace of 1 s at 2 ms comes out at the defaults with its phase at 90 "
    "degrees where its envelope peaks, the same within 0.5 degrees at 1 ms, for wavelets of 20 and 30 Hz and "
    "with the wavelet at 440 ms.";

/// A zero-phase wavelet through the quadrature filter: the phase where its envelope peaks.
const Row QuadraturePhase{SbQuadratureFilter::Info,
                          QuadratureSays,
                          {.Length = 1000, .Interval = 2, .Events = {{400}}},
                          {{SbQuadratureFilter::Info.Code, {}}},
                          {{Measure::PhaseAtTheEnvelopesPeak, 0, 90, 0.5}},
                          0.5,
                          QuadratureNeighbours};

constexpr const char* WindowedAgcNeighbours =
    "the same within 0.05 at 1 ms, for wavelets of 20 and 30 Hz and with the wavelets 10 % later";

// The reading divides the output near the last event by the height that the event was laid with.
// An output of 0.2 for the wavelet of 0.01 so reads as a gain of 20.
constexpr const char* WindowedAgcSays =
    "a 25 Hz Ricker wavelet of height 0.01 at 1500 ms behind one of height 1 at 500 ms, on a trace of 2 s at 2 "
    "ms in windows of 0 to 1000 and 1000 to 2000 ms, comes out 20 times as strong, the same within 0.05 at 1 "
    "ms, for wavelets of 20 and 30 Hz and with the wavelets 10 % later.";

/// A weak window behind a strong one: its gain is held to the limit.
const Row WindowedAgcLimit{SbWindowedAGC::Info,
                           WindowedAgcSays,
                           {.Length = 2000, .Interval = 2, .Events = {{500}, {.Time = 1500, .Height = 0.01}}},
                           {{SbWindowedAGC::Info.Code,
                             {{"NumberOfWindows", 2},
                              {"Window1Start", 0},
                              {"Window1Length", 1000},
                              {"Window2Start", 1000},
                              {"Window2Length", 1000}}}},
                           {{Measure::GainAtTheLastEvent, 0, 20, 0.05}},
                           0.05,
                           WindowedAgcNeighbours};

// The 1.25 can be worked out. On the padded trace the gain falls from 1 at 1500 ms, the second
// window's centre, to 0 at 2500 ms, the third's, and so is 0.8 at 1700 ms; 1 / 0.8 = 1.25. With
// the wavelet 10 % later, at 1870 ms, it would be 0.63, so that move is left out.
constexpr const char* WindowedAgcTrailingSays =
    "with a third window of 2000 to 3000 ms behind those of 0 to 1000 and 1000 to 2000 ms, a 25 Hz Ricker "
    "wavelet of height 1 at 1700 ms behind one at 500 ms, on a trace of 2 s at 2 ms, comes out 1.25 times as "
    "strong (its largest magnitude) as on the trace with 1 s of zeros appended, whose gain falls from 1 at the "
    "second window's centre to 0 at the third's; the same within 0.01 at 1 ms and for wavelets of 20 and 30 "
    "Hz, and the more the nearer the wavelet lies to the trace's end.";

/// A window that starts at the trace's end ends the list, where on the padded trace it is silent and draws
/// the gain towards 0.
const Row WindowedAgcTrailing{SbWindowedAGC::Info,
                              WindowedAgcTrailingSays,
                              {.Length = 2000, .Interval = 2, .Events = {{500}, {1700}}},
                              {{SbWindowedAGC::Info.Code,
                                {{"NumberOfWindows", 3},
                                 {"Window1Start", 0},
                                 {"Window1Length", 1000},
                                 {"Window2Start", 1000},
                                 {"Window2Length", 1000},
                                 {"Window3Start", 2000},
                                 {"Window3Length", 1000}}}},
                              {{.What = Measure::LastAgainstThePadded, .Figure = 1.25, .Rounding = 0.005}},
                              0.01,
                              "the same within 0.01 at 1 ms and for wavelets of 20 and 30 Hz",
                              {Move::EventsLater},
                              {.After = 1000}};

// The padded trace is 1250 ms long, and its last 1000 ms begin at 250 ms, behind the wavelet at
// 100 ms. One wavelet in place of two in a window of the same length has an RMS lower by the
// square root of 2 and is scaled up by as much, so the plain trace comes out at 1 / 1.41 = 0.71 of
// the padded one.
constexpr const char* AmpEqualAppendedSays =
    "with RmsLevel 1 and Clipping 1000000, two traces of 1000 ms at 2 ms at offsets of 0 and 2000 m, each with 25 Hz Ricker wavelets of height 1 at 100 and 500 ms, come out as strong at 0 m and 0.71 as strong at 2000 m (the largest magnitude at 500 ms) as with 250 ms of zeros appended, where the window, which the moveout carries past the padded trace's end and which is moved into its last 1000 ms, holds the second wavelet alone; the same within 0.001 at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later.";

/// Traces whose moveout carries the window past their end against the same traces with zeros appended, or
/// recorded from earlier.
Row AmpEqualPadded(const char* says, const char* words, std::vector<Event> events, Padding padding,
                   double atTheFarOffset, double atZero, std::vector<Move> dependsOn = {})
{
    // Two traces 2000 m apart have the offsets 0 and 2000 m, so trace 0 is the one without moveout
    // and -1 the far one. The measure looks at the last event of the list and not at the latest in
    // time. The order in which a caller gives the events therefore chooses the wavelet that is
    // measured.
    return {
        SbAmpEqual::Info,
        says,
        {.Traces = 2, .Spacing = 2000, .Length = 1000, .Interval = 2, .Events = std::move(events)},
        {{SbAmpEqual::Info.Code, {{"RmsLevel", 1}, {"Clipping", 1000000}}}},
        {{.What = Measure::LastAgainstThePadded, .Trace = -1, .Figure = atTheFarOffset, .Rounding = 0.005},
         {.What = Measure::LastAgainstThePadded, .Trace = 0, .Figure = atZero, .Rounding = 0.005}},
        0.001,
        words,
        std::move(dependsOn),
        padding};
}

// The 0.82 is the square root of 2 / 3. The plain trace's window holds the wavelets at 100, 500
// and 900 ms, while the trace recorded from 250 ms earlier holds 100 and 500, and the one from 250
// ms later 500 and 900. The event at 500 ms is in all of them, so it is the one to compare.
constexpr const char* AmpEqualEarlierSays =
    "A window that the moveout carries past the traces' end is so measured over their last WindowLength of "
    "samples wherever they start, and traces recorded from a later or an earlier time are measured over other "
    "samples, and scaled otherwise: with a third wavelet at 900 ms, the two traces come out 0.82 as strong at "
    "both offsets (the largest magnitude at 500 ms) as the same traces recorded from 250 ms earlier or later, "
    "as many samples long, whose windows hold two of the wavelets, a figure that follows the events' times, "
    "and as strong as with 250 ms of zeros in front of them; the same within 0.001 at 1 ms and for wavelets "
    "of 20 and 30 Hz.";

constexpr const char* AmpEqualNeighbours =
    "the same within 0.001 at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later";

// The wavelets at 40 and 1960 ms lie 40 ms from either end of the 2 s trace, where the zeros of
// the padding can make a difference. The one at 1000 ms is away from both.
constexpr const char* SpecWhiteEndsSays =
    "25 Hz Ricker wavelets of height 1 at 40, 1000 and 1960 ms on a trace of 2 s at 2 ms come out, at the "
    "defaults, up to 0.22 of the padded output's largest magnitude from what the same trace padded with 500 ms "
    "of zeros at each end gives, the same within 0.015 at 1 ms, a figure that follows the wavelet's frequency "
    "and how near the events lie to the trace's ends.";

/// Events near both ends of a trace against the same trace padded with zeros at each end.
const Row SpecWhiteEnds{SbSpecWhite::Info,
                        SpecWhiteEndsSays,
                        {.Length = 2000, .Interval = 2, .Events = {{40}, {1000}, {1960}}},
                        {{SbSpecWhite::Info.Code, {}}},
                        {{.What = Measure::OffThePadded, .Trace = 0, .Figure = 0.22, .Rounding = 0.005}},
                        0.015,
                        "the same within 0.015 at 1 ms",
                        {Move::WaveletHigher, Move::WaveletLower, Move::EventsLater},
                        {.Before = 500, .After = 500}};

constexpr const char* RadialAppendedSays =
    "24 traces 50 m apart of 2 s at 4 ms, with a flat 25 Hz Ricker event at 500 ms and one at 100 ms on the "
    "first trace and 20 ms later on each next, filtered with MinimumVelocity 1000 and MaximumVelocity 5000, "
    "differ on the last trace from the gather with 1 s of zeros appended by less than 0.00001 of the padded "
    "gather's output peak (0.026 at 2 ms), and 48 such traces by 0.005 (0.067 at 2 ms), while the first trace "
    "is the same: figures that follow the sample interval, the wavelet and the events' times, where the "
    "radial traces fall on the events.";

/// A gather with a flat event and a linear one against the same gather with zeros appended, at each interval
/// on its last and its first trace.
Row RadialAppended(int traces, double interval, double last, double rounding)
{
    // The interval is a parameter because the page gives figures at 4 and at 2 ms, so each gets a
    // row of its own. All four moves are listed as dependences, and the tolerance of 0 is not
    // used. The second reading holds the first trace to be the same in both runs. The sloping
    // event reaches 100 + 20 * 23 = 560 ms on 24 traces and 1040 ms on 48.
    return {
        SbRadialTransformFilter::Info,
        RadialAppendedSays,
        {.Traces = traces,
         .Spacing = 50,
         .Length = 2000,
         .Interval = interval,
         .Events = {{500}, {.Time = 100, .MsPerTrace = 20}}},
        {{SbRadialTransformFilter::Info.Code, {{"MinimumVelocity", 1000}, {"MaximumVelocity", 5000}}}},
        {{.What = Measure::OffThePadded, .Trace = -1, .Figure = last, .Rounding = rounding, .Through = -1},
         {.What = Measure::OffThePadded, .Trace = 0, .Figure = 0, .Rounding = 1e-6, .Through = 0}},
        0,
        "figures that follow the sample interval, the wavelet and the events' times",
        {Move::HalfTheInterval, Move::WaveletHigher, Move::WaveletLower, Move::EventsLater},
        {.After = 1000}};
}

constexpr const char* TauPInverseSays =
    "a gather of 24 traces 100 m apart of 2 s at 4 ms, with flat 20 Hz Ricker events at 40 and 1920 ms, "
    "transformed with SplitSpread off from a MinTime of -100 to a MaxTime of 400 ms, comes back about 0.0025 "
    "of its peak apart from the same gather recorded from 100 ms earlier, against within 0.00001 at 0.1 "
    "percent and at the default 0.25; at 2 ms, for wavelets of 16 and 24 Hz and with the events 10 % later, "
    "the first, which the samples' rounding sets, lies within 0.0015 of itself and the others within "
    "0.00001.";

// The two bounds reach the rows as the last argument of TauPWhitening, 0.0015 for no whitening and
// 0.00001 for the others. The large one is there because the figure without whitening is set by
// the rounding of the samples.
constexpr const char* TauPInverseNeighbours =
    "at 2 ms, for wavelets of 16 and 24 Hz and with the events 10 % later, the first, which the samples' "
    "rounding sets, lies within 0.0015 of itself and the others within 0.00001";

/// The round trip of a gather against the same gather recorded from earlier, at a pre-whitening.
Row TauPWhitening(double percent, double off, double rounding, double neighbours)
{
    // The difference is divided by the plain output's own peak, as the sentence says of its peak.
    // The first step's settings are fixed and the whitening goes to the inverse alone, so the
    // three rows differ by one number. The padding of 100 ms is laid before the gather only, which
    // shifts the first sample to -100 ms.
    return {SbTauPInverse::Info,
            TauPInverseSays,
            {.Traces = 24,
             .Spacing = 100,
             .Length = 2000,
             .Interval = 4,
             .Wavelet = 20,
             .Events = {{40}, {1920}}},
            {{SbTauPTransform::Info.Code, {{"MinTime", -100}, {"MaxTime", 400}, {"SplitSpread", false}}},
             {SbTauPInverse::Info.Code, {{"PercentPreWhiten", percent}}}},
            {{Measure::OffThePaddedOfItsOwn, 0, off, rounding}},
            neighbours,
            TauPInverseNeighbours,
            {},
            {.Before = 100},
            {},
            true};
}

// The events' order matters here, as the match is sought round the last one: the reflection at 300
// ms, and the 50 ms on either side of it. The lag is read as a number of ms early, so a best match
// 6 ms before the reflection's time is 6 and not -6.
constexpr const char* VspDeconSays =
    "on a trace of 600 samples of 1 ms that holds a downgoing 30 Hz Ricker wavelet at 100 ms and a reflection "
    "of 0.3 of it at 300 ms, at the defaults, the output from 250 to 350 ms matches the reflection's own "
    "wavelet best 6 ms early, by a correlation of 0.58, against 0.21 at its time; at 0.5 ms, for wavelets of "
    "24 and 36 Hz and with the events 10 % later, the lag holds within 1 ms, the best correlation within 0.02 "
    "and the one at the reflection's time within 0.05.";

// Three readings have three tolerances: the lag is a time and is held to one sample of the model,
// the best correlation takes the row's 0.02, and the one at the reflection's time brings a 0.05 of
// its own.
constexpr const char* VspDeconNeighbours =
    "at 0.5 ms, for wavelets of 24 and 36 Hz and with the events 10 % later, the lag holds within 1 ms, the "
    "best correlation within 0.02 and the one at the reflection's time within 0.05";

/// A reflection behind a zero-phase downgoing wave: where, and how well, the output matches its wavelet.
const Row VspDeconEarly{
    SbVspDecon::Info,
    VspDeconSays,
    {.Length = 600, .Interval = 1, .Wavelet = 30, .Events = {{100}, {.Time = 300, .Height = 0.3}}},
    {{SbVspDecon::Info.Code, {}}},
    {{Measure::MsEarlyOfTheBestMatch, 0, 6, 0.5},
     {Measure::BestMatchAtTheLastEvent, 0, 0.58, 0.005},
     {Measure::MatchAtTheLastEvent, 0, 0.21, 0.005, false, 0.05}},
    0.02,
    VspDeconNeighbours};

constexpr const char* VspSeparationSays =
    "On a record of 96 levels of 2 s at 4 ms, one unit apart, with 25 Hz Ricker wavelets flat at 8, 40 and "
    "1990 ms, one dipping 4 ms a level down from 200 ms and one rising 4 ms a level from 1400 ms, through its "
    "first and last levels, the f-k filter at its defaults gives an output that differs from that of the same "
    "record with 1 s of zeros after it by 0.28 of the padded record's largest output on the record's own "
    "levels and times, with 1 s before it by 0.16, and with both and 48 zero traces at each side by 0.35; "
    "with the zero traces alone, by 0.006. At 2 ms each holds within 0.01 of itself, the last within 0.0002, "
    "while all follow the wavelet and the events' times, which set what the first and last half windows "
    "hold.";

constexpr const char* VspSeparationNeighbours =
    "At 2 ms each holds within 0.01 of itself, the last within 0.0002, while all follow the wavelet and the "
    "events' times, which set what the first and last half windows hold";

/// The f-k filter of the VSP record against the record padded by hand.
Row VspSeparationPadded(Padding padding, double off, double rounding, double neighbours)
{
    // The same record and settings serve four paddings, so the rows show which side of the record
    // the difference comes from. The downgoing event runs from 200 to 200 + 4 * 95 = 580 ms, the
    // rising one from 1400 to 1020 ms, and both cross the first and the last level. Only the
    // halved interval is tried as a neighbour.
    return {SbVspWavefieldSeparation::Info,
            VspSeparationSays,
            {.Traces = 96,
             .Length = 2000,
             .Interval = 4,
             .Events = {{8}, {40}, {1990}, {.Time = 200, .MsPerTrace = 4}, {.Time = 1400, .MsPerTrace = -4}},
             .Levels = true},
            {{SbVspWavefieldSeparation::Info.Code, {{"FilterMethod", 2}}}},
            {{Measure::OffThePadded, 0, off, rounding}},
            neighbours,
            VspSeparationNeighbours,
            {Move::WaveletHigher, Move::WaveletLower, Move::EventsLater},
            padding};
}

constexpr const char* AutopickerNeighbours =
    "the same within a sample with the peaks 10 % later, times that follow the sampling and the wavelet's "
    "period";

constexpr const char* AutopickerSays =
    "at the defaults, 16 to 17 ms before the peak of a 30 Hz Ricker wavelet on 1 ms samples and 14 to 16 ms "
    "before it on 2 ms samples (on 24 traces of 500 ms whose peaks lie from 87.3 ms, 7.3 ms later on each next "
    "trace, so that they fall at every place between the samples; the same within a sample with the peaks 10 "
    "% later, times that follow the sampling and the wavelet's period).";

/// The picks' lead on the peaks of zero-phase wavelets, the least and the most over the traces.
Row AutopickerLead(double interval, double least, double most)
{
    // An arrival that starts at 87.3 ms and moves by 7.3 ms a trace falls on different fractions
    // of a sample from trace to trace, so the least and the most lead show the spread that
    // sampling causes. The picks are read from the trace headers, and no picks file is written.
    // The tolerance of 0 is not used, as a lead is a time and is held to one sample.
    return {SbFirstBreakAutopicker::Info,
            AutopickerSays,
            {.Traces = 24,
             .Length = 500,
             .Interval = interval,
             .Wavelet = 30,
             .Events = {{.Time = 87.3, .MsPerTrace = 7.3}}},
            {{SbFirstBreakAutopicker::Info.Code, {{"OutputPicksFile", false}}}},
            {{Measure::LeastLeadOfThePicks, 0, least, 0.5}, {Measure::MostLeadOfThePicks, 0, most, 0.5}},
            0,
            AutopickerNeighbours,
            {Move::HalfTheInterval, Move::WaveletHigher, Move::WaveletLower}};
}

constexpr const char* GaborSays =
    "On a 2 s trace of 4 ms samples at the defaults that holds 25 Hz Ricker wavelets at 8, 40, 392, 1208 and "
    "1990 ms, the one 10 ms before the end comes out about 4.5 times as strong as the one at 40 ms, and 0.73 "
    "as strong as on the trace with 1 s of zeros appended (0.6 with 2 s), whose zeros lower the late estimate "
    "further. On a trace that holds only the wavelets at 40 and 1990 ms these are 4.6, 0.71 and 0.69. At 2 ms "
    "the ratios to the wavelet at 40 ms hold within 0.15 and those to the padded trace within 0.06; all follow "
    "the wavelet's frequency and the last wavelet's place before the trace's end.";

constexpr const char* GaborNeighbours =
    "At 2 ms the ratios to the wavelet at 40 ms hold within 0.15 and those to the padded trace within 0.06; all "
    "follow the wavelet's frequency and the last wavelet's place before the trace's end";

/// The last event of a Gabor-deconvolved trace against its event at 40 ms and against the same trace with
/// zeros appended.
Row GaborLast(std::vector<Event> events, double appended, std::vector<Reading> readings)
{
    // The readings are passed in, because the ratio to the wavelet at 40 ms does not depend on the
    // padding and is given once for each list of events, while the ratio to the padded trace is
    // given for each length of zeros. All moves but the halved interval are left out.
    return {SbGaborDeconvolution::Info,
            GaborSays,
            {.Length = 2000, .Interval = 4, .Events = std::move(events)},
            {{SbGaborDeconvolution::Info.Code, {}}},
            std::move(readings),
            0.06,
            GaborNeighbours,
            {Move::WaveletHigher, Move::WaveletLower, Move::EventsLater},
            {.After = appended}};
}

// The position in this list is used by number: Against = 1 means the wavelet at 40 ms, and the
// measures of the last event take the one at 1990 ms. In the shorter lists of the table the
// wavelet at 40 ms stands first, so Against is 0 there.
const std::vector<Event> GaborEvents{{8}, {40}, {392}, {1208}, {1990}};

// The readings on the traces 1 and -2, next to the outermost, and on 48 in the middle show that
// the loss stays on the first and the last trace. Their rounding of 0.02 is wider than that of the
// side traces, 0.005.
constexpr const char* FxNoiseSays =
    "an event that the filter predicts keeps about half of its amplitude there (0.52 of flat 25 Hz Ricker "
    "events at 8, 40 and 1990 ms on the first and last of 96 traces of 2 s at 2 ms, at the defaults, with the "
    "adaptation of 95 %), and all of it from the second trace in, the same within 0.01 at 1 ms, for wavelets "
    "of 20 and 30 Hz and with the events 10 % later.";

/// Flat events, which the filter predicts, on the record's outermost traces and inside it.
const Row FxNoiseSides{
    SbFXNoiseAttenuation::Info,
    FxNoiseSays,
    {.Traces = 96, .Length = 2000, .Interval = 2, .Events = {{8}, {40}, {1990}}},
    {{SbFXNoiseAttenuation::Info.Code, {}}},
    {{Measure::LargestMagnitude, 0, 0.52, 0.005},
     {Measure::LargestMagnitude, -1, 0.52, 0.005},
     {Measure::LargestMagnitude, 1, 1, 0.02},
     {Measure::LargestMagnitude, 48, 1, 0.02},
     {Measure::LargestMagnitude, -2, 1, 0.02}},
    0.01,
    "the same within 0.01 at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later"};

// Readings at the traces 0, 11 and 23 stand for the nearest, the middle and the farthest of the
// 24, at 0, 1100 and 2300 m. They take the signed sample at the event's time and not the largest
// magnitude, so a peak that moves away in time counts as a loss.
constexpr const char* RadonSays =
    "At the defaults a flat 25 Hz Ricker primary alone on 24 traces 100 m apart from 0 to 2300 m keeps 0.83 "
    "of its peak at the nearest trace, 0.995 in the middle of the gather and 0.575 at the farthest, within "
    "0.001 at any sampling, record length and time of the event, figures that follow the wavelet's "
    "frequency.";

/// What a least-squares Radon model keeps of a flat primary at the sample of its peak, across the gather.
const Row RadonPrimary{
    SbRadonDemultiple::Info,
    RadonSays,
    {.Traces = 24, .Spacing = 100, .Length = 2000, .Interval = 4, .Events = {{1000}}},
    {{SbRadonDemultiple::Info.Code, {}}},
    {{Measure::SampleAtEvent, 0, 0.83, 0.005},
     {Measure::SampleAtEvent, 11, 0.995, 0.0005},
     {Measure::SampleAtEvent, 23, 0.575, 0.005}},
    0.001,
    "within 0.001 at any sampling, record length and time of the event, figures that follow "
    "the wavelet's frequency",
    {Move::WaveletHigher, Move::WaveletLower}};

constexpr const char* NostretchSays =
    "on 12 traces 100 m apart of 1 s at 2 ms, with 25 Hz Ricker events of hyperbolic moveout in 2000 m/s from "
    "40, 500 and 960 ms, corrected with DoNostretchNMO on and a ConstantMoveoutVelocity of 2000, the rest at "
    "the defaults, the output lies up to 0.002 of the padded gather's largest output on the gather's own times "
    "from that of the same gather with 500 ms of zeros before and after it, 0.001 with the zeros before it "
    "alone, and 0.002 with the zeros after it alone; each holds within 0.01 at 1 ms, for wavelets of 20 and "
    "30 Hz and with the events 10 % later.";

/// A gather corrected by the wavelet moveout against the same gather with zeros before or after it, or
/// both: the wavelets of the transform's lowest scales reach over the whole trace.
Row NostretchPadded(Padding padding, double off, std::vector<Move> dependsOn)
{
    // With no Apex given the hyperbola is centred on the first trace, whose offset is 0. At the
    // last trace, 1100 m away, the event of 500 ms comes at the root of 0.25 + 0.3025 seconds
    // squared, about 743 ms. The same road is run for zeros on both sides, before and after, so
    // that the rows tell apart which of them matters.
    return {SbApplyNMO::Info,
            NostretchSays,
            {.Traces = 12,
             .Spacing = 100,
             .Length = 1000,
             .Interval = 2,
             // A diffraction's hyperbola in twice the moveout velocity is the gather's moveout.
             .Events = {{.Time = 40, .Velocity = 4000},
                        {.Time = 500, .Velocity = 4000},
                        {.Time = 960, .Velocity = 4000}}},
            {{SbApplyNMO::Info.Code, {{"DoNostretchNMO", true}, {"ConstantMoveoutVelocity", 2000}}}},
            {{Measure::OffThePadded, 0, off, 0.0005}},
            0.01,
            "each holds within 0.01 at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later",
            std::move(dependsOn),
            padding};
}

constexpr const char* AutopickerPaddedSays =
    "on 24 traces of 500 ms whose 30 Hz Ricker wavelets peak from 10 ms, 7.3 ms later on each next trace, at "
    "the defaults, the picks lie up to 30 ms on 1 ms samples and 32 ms on 2 ms samples from those of the same "
    "shot with 100 ms of zeros in front, figures that follow the sampling and the wavelet's period, the same "
    "within a sample with the peaks 10 % later; on this shot they are those of the same shot with 8 zero "
    "traces at each side.";

/// Arrivals that begin before the first sample, their picks against those of the shot padded by hand.
Row AutopickerPadded(double interval, Padding padding, double off, std::vector<Move> dependsOn)
{
    // The first arrival peaks at 10 ms, less than half a period of a 30 Hz wavelet (about 17 ms)
    // from the first sample, so its onset is cut off on the plain trace and whole on the one with
    // zeros in front. With traces beside the shot instead of zeros the expected difference is 0.
    // Differences between picks are times, held to one sample on the neighbours.
    return {SbFirstBreakAutopicker::Info,
            AutopickerPaddedSays,
            {.Traces = 24,
             .Length = 500,
             .Interval = interval,
             .Wavelet = 30,
             .Events = {{.Time = 10, .MsPerTrace = 7.3}}},
            {{SbFirstBreakAutopicker::Info.Code, {{"OutputPicksFile", false}}}},
            {{Measure::PicksOffThePadded, 0, off, 0.5}},
            0,
            "figures that follow the sampling and the wavelet's period, the same within a sample with the "
            "peaks 10 % later",
            std::move(dependsOn),
            padding};
}

// Two kinds of reading stand behind this sentence: the sample at the event's time on the traces 0,
// 12 and 23, and the largest magnitude left away from the event, from 50 to 200 ms and beyond 200
// ms. The offsets are the trace number times 100 m, so trace 12 is at 1200 m.
constexpr const char* AdaptiveRadonSays =
    "at the defaults (moveouts from -200 to 1800 ms, 200 of them, multiples from 200 ms), a flat 25 Hz Ricker "
    "primary alone at 1000 ms on 24 traces 100 m apart from 0 to 2300 m, of 2 s at 4 ms, comes out at 0.75 "
    "of its amplitude at zero offset, 0.41 at 1200 m and 0.21 at 2300 m (the sample at its time), and leaves "
    "up to 0.05 of its peak beyond its wavelet (from 50 to 200 ms of itself) at offsets from 1200 m and "
    "0.007 further off, within 0.005 at any sampling, record length and time of the event, figures that "
    "follow the wavelet's frequency.";

constexpr const char* AdaptiveRadonFittedSays =
    "from -50 to 450 ms, the same primary comes out at 0.96 at zero offset and 0.65 at 2300 m, within 0.005 "
    "at 2 ms and with the event 10 % later, figures that follow the wavelet's frequency.";

// Two rows share this model so that the one with the fitted moveout range differs from the one at
// the defaults by its settings alone.
const Model AdaptiveRadonModel{
    .Traces = 24, .Spacing = 100, .Length = 2000, .Interval = 4, .Events = {{1000}}};

/// What the adaptive least-squares model keeps of a flat primary at the defaults: at the sample of its peak
/// across the gather, and what it leaves beside it.
const Row AdaptiveRadonPrimary{
    SbAdaptiveRadonDemultiple::Info,
    AdaptiveRadonSays,
    AdaptiveRadonModel,
    {{SbAdaptiveRadonDemultiple::Info.Code, {}}},
    {{Measure::SampleAtEvent, 0, 0.75, 0.005},
     {Measure::SampleAtEvent, 12, 0.41, 0.005},
     {Measure::SampleAtEvent, 23, 0.21, 0.005},
     {.What = Measure::LeftNearTheEvent, .Trace = 12, .Figure = 0.05, .Rounding = 0.005},
     {.What = Measure::LeftFarOff, .Trace = 0, .Figure = 0.007, .Rounding = 0.0005}},
    0.005,
    "within 0.005 at any sampling, record length and time of the event, figures that follow the wavelet's "
    "frequency",
    {Move::WaveletHigher, Move::WaveletLower}};

/// The same primary with a moveout range that fits it.
const Row AdaptiveRadonFitted{
    SbAdaptiveRadonDemultiple::Info,
    AdaptiveRadonFittedSays,
    AdaptiveRadonModel,
    {{SbAdaptiveRadonDemultiple::Info.Code, {{"MinMoveout", -50}, {"MaxMoveout", 450}}}},
    {{Measure::SampleAtEvent, 0, 0.96, 0.005}, {Measure::SampleAtEvent, 23, 0.65, 0.005}},
    0.005,
    "within 0.005 at 2 ms and with the event 10 % later, figures that follow the wavelet's frequency",
    {Move::WaveletHigher, Move::WaveletLower}};

// The 1.06 agrees with the square root of the trace counts, 257 + 2 * 16 = 289 against 257: the
// root of 1.1245 is 1.0604. The row reads the first and the last live trace, and both have to give
// the same factor, as one scale applies to the whole record.
constexpr const char* AmpEqualBesideSays =
    "With Method 1 the record's RMS amplitude is the mean over its live traces, so that the same record with "
    "32 silent traces beside its 257 is scaled about 1.06 times as strongly (a flat 25 Hz Ricker event at "
    "400 ms on traces at zero offset of 1000 ms at 2 ms, 16 silent traces at each side, Clipping 1000000; the same within "
    "0.001 at 1 ms, for wavelets of 20 and 30 Hz and with the event 10 % later).";

/// A record scaled by its RMS over its live traces, against the same record beside silent traces.
const Row AmpEqualBeside{
    SbAmpEqual::Info,
    AmpEqualBesideSays,
    {.Traces = 257, .Length = 1000, .Interval = 2, .Events = {{400}}},
    {{SbAmpEqual::Info.Code, {{"Method", 1}, {"Clipping", 1000000}}}},
    {{.What = Measure::PaddedAgainstTheLast, .Trace = 0, .Figure = 1.06, .Rounding = 0.005},
     {.What = Measure::PaddedAgainstTheLast, .Trace = -1, .Figure = 1.06, .Rounding = 0.005}},
    0.001,
    "the same within 0.001 at 1 ms, for wavelets of 20 and 30 Hz and with the event 10 % "
    "later",
    {},
    {.Sides = 16}};

// The measure here is the padded output over the plain one, the other way round from
// LastAgainstThePadded. A value below 1 so means that the zeros make the wavelet weaker.
constexpr const char* SphDivPaddedSays =
    "with TimeExponent 2, a trace from 0 to 1000 ms padded with 250 ms of zeros after it comes out about 0.83 "
    "times as strong (a 25 Hz Ricker wavelet at 500 ms on a trace of 4 ms, UseNormalization on; the same "
    "within 0.005 at 2 ms, for wavelets of 20 and 30 Hz and with the wavelet 10 % later, whatever the trace "
    "holds).";

/// A trace whose normalized gain curve is measured against the same trace with zeros appended.
const Row SphDivPadded{
    SbSphDivCorr::Info,
    SphDivPaddedSays,
    {.Length = 1000, .Interval = 4, .Events = {{500}}},
    {{SbSphDivCorr::Info.Code, {{"TimeExponent", 2}, {"UseNormalization", true}}}},
    {{.What = Measure::PaddedAgainstTheLast, .Trace = 0, .Figure = 0.83, .Rounding = 0.005}},
    0.005,
    "the same within 0.005 at 2 ms, for wavelets of 20 and 30 Hz and with the wavelet 10 % "
    "later",
    {},
    {.After = 250}};

// The page's three signals share one sentence but not one tolerance in their neighbours: the level
// is checked under a halved interval, while the sine and the wavelet are left out of that move and
// of the wavelet moves.
constexpr const char* SemblanceFloorSays =
    "On 24 traces at zero offset of 1 s at 2 ms that hold the same signal, at the default window of 24 "
    "ms, a constant level of 0.1 comes out at 0.194, a 25 Hz sine of that peak at 0.109 where it is "
    "highest away from the traces' first and last 100 ms, and a 25 Hz Ricker wavelet of that peak at "
    "500 ms at 0.095 at its peak, on the panel's first trace; within 0.0005 with the signals 10 % "
    "later, and the level at any sampling, while the sine's and the wavelet's "
    "figures depend on the sample interval, which changes the window's weights, and on their frequency";

/// A signal of a tenth on every trace of a zero-offset gather, scanned at the defaults: what the
/// denominator's floor leaves of its semblance on the panel's first trace.
Row SemblanceFloor(const StepInfo& step, Signal signal, Measure what, double figure)
{
    // A level has no frequency, so its Wavelet is 0, and the test passes over the wavelet moves
    // for it without their being listed. The same flag chooses the part of the sentence that is
    // quoted as neighbour words and the list of dependences, which for the sine and the Ricker
    // wavelet leaves only the later event to check.
    const bool level = signal == Signal::Level;
    return {step,
            SemblanceFloorSays,
            {.Traces = 24,
             .Length = 1000,
             .Wavelet = level ? 0.0 : 25.0,
             .Events = {{.Time = 500, .Height = 0.1, .Of = signal}}},
            {{step.Code, {}}},
            {{what, 0, figure, 0.0005}},
            0.0005,
            level ? "within 0.0005 with the signals 10 % later, and the level at any sampling"
                  : "the sine's and the wavelet's figures depend on the sample interval, which changes the "
                    "window's weights, and on their frequency",
            level ? std::vector<Move>{}
                  : std::vector<Move>{Move::HalfTheInterval, Move::WaveletHigher, Move::WaveletLower}};
}

// The two depths follow from the average velocity taken along a straight line between knees. It is
// 2000 m/s at 400 ms, 2500 at 800 and 3000 at 1200, so 2250 at 600 ms and 2750 at 1000 ms. Times
// the one-way times of 0.3 and 0.5 s this gives 675 and 1375 m.
constexpr const char* TimeDepthSays =
    "In three layers of 2000, 3000 and 4000 m/s, 400 ms (two-way) each, given by an RMS card with a knee at "
    "each boundary, 25 Hz Ricker reflectors half-way through the second and third layers, at 600 and 1000 ms "
    "on a trace of 1.6 s at 4 ms, at 700 and 1400 m, come out (where the output's largest magnitude lies near "
    "each, at an Increment of 5 m with InterpolationType 102, to the output's sample at 2 ms and for wavelets "
    "of 20 and 30 Hz) at 675 and 1375 m: 3.6 % and 1.8 % shallow.";

// The true depths are sums over the layers: 2000 * 0.2 + 3000 * 0.1 = 700 m, and 400 + 600 + 4000
// * 0.1 = 1400 m.
constexpr const char* TimeDepthBlockySays =
    "In the same model the two reflectors come out within 10 m of their depths, about one input sample, at 2 "
    "ms too and for wavelets of 20 and 30 Hz.";

/// The RMS velocity at a two-way time of three layers of 2000, 3000 and 4000 m/s, 400 ms each.
double LayersRms(double time)
{
    const double layers[] = {2000, 3000, 4000};
    double sum = 0;
    // Each layer counts with the part of it that lies above `time`, from 0 for a layer not yet
    // reached to its full 400 ms. At 800 ms the sum is (2000^2 + 3000^2) * 400, and its mean over
    // 800 ms is 6.5 million, an RMS velocity of about 2550 m/s.
    for (int layer = 0; layer < 3; ++layer)
        sum += layers[layer] * layers[layer] * std::clamp(time - 400 * layer, 0.0, 400.0);
    // At time 0 the quotient would be 0 / 0, so the first layer's velocity is given, which is also
    // what the RMS velocity is throughout that layer.
    return time > 0 ? std::sqrt(sum / time) : layers[0];
}

/// Reflectors inside the layers of an RMS card of a knee at each boundary, turned into depth: where each
/// comes out. The average velocity at a knee is exact, but between knees it grows like v - c / t, not along a
/// straight line, so that the smooth mode's straight line between the knees puts them shallower; the blocky
/// mode sums the layers, its first sample one sample deep.
Row TimeDepthReflectors(bool blocky, const char* says, double shallower, double deeper, double within,
                        const char* words)
{
    // The output is in depth, so From and To are metres here. The limit at 1050 m lies midway
    // between the true depths of 700 and 1400 m and gives each reflector a range of its own.
    // Samples of 5 m, 400 of them, reach 1995 m, below both. The knees stand at the layers'
    // boundaries, with one more at time 0.
    return {
        SbTimeDepth::Info,
        says,
        {.Length = 1600,
         .Interval = 4,
         .Events = {{600}, {1000}},
         .RmsCard =
             {{0, LayersRms(0)}, {400, LayersRms(400)}, {800, LayersRms(800)}, {1200, LayersRms(1200)}}},
        {{SbTimeDepth::Info.Code,
          {{"UseCardVelocity", true},
           {"UseBlockyVelocities", blocky},
           {"Increment", 5},
           {"NumberOutputSamples", 400},
           {"InterpolationType", 102}}}},
        {{.What = Measure::PlaceOfTheLargest, .Figure = shallower, .Rounding = within, .From = 0, .To = 1050},
         {.What = Measure::PlaceOfTheLargest,
          .Figure = deeper,
          .Rounding = within,
          .From = 1050,
          .To = 2000}},
        within,
        words,
        {Move::EventsLater}};
}

// The counts are the window's length in whole samples: 50 ms at 2 ms are 25, and 37 ms at 8 ms are
// 4, with the fraction dropped. The level is added from 800 ms to the trace's end, so the burst is
// still there in the last window.
constexpr const char* CoherentNoiseEndSays =
    "(at the default of 50 ms, the last 25 samples of 2 ms; at 37 ms on 8 ms samples, the last 4: of a 10 Hz "
    "sine of height 1 on 5 traces of 1 s, with a level of 10 added to the middle one from 800 ms on, at a "
    "MaxPcentVariation of 200, TraceStep 1 and SetToZero, the middle trace's last samples that come out as "
    "they went in, a count that follows the sample interval, the same with the sine at 8 and 12 Hz and the "
    "level from 880 ms)";

/// A burst to the end of the middle trace, which the trace's last window keeps: how many of its last samples
/// come out as they went in, at a WindowLength of `window` ms or, where it is 0, at the default.
Row CoherentNoiseEnd(double interval, double window, double left)
{
    // A window of 0 leaves the WindowLength out of the settings altogether, which is how a row
    // asks for the default. The level lies on trace 2, the middle of five, and the reading looks
    // at the same trace. The rounding and the tolerance are 0 because the figure is a count and
    // has to match exactly.
    return {
        SbCoherentNoiseAttenuation::Info,
        CoherentNoiseEndSays,
        {.Traces = 5,
         .Length = 1000,
         .Interval = interval,
         .Wavelet = 10,
         .Events = {{.Of = Signal::Sine}, {.Time = 800, .Height = 10, .Of = Signal::Step, .OnTrace = 2}}},
        {{SbCoherentNoiseAttenuation::Info.Code,
          With(window > 0 ? Settings{{"WindowLength", window}} : Settings{},
               {{"MaxPcentVariation", 200}, {"TraceStep", 1}, {"SetToZero", true}})}},
        {{Measure::SamplesLeftAsGiven, 2, left, 0}},
        0,
        "a count that follows the sample interval, the same with the sine at 8 and 12 Hz and the level from "
        "880 ms",
        {Move::HalfTheInterval}};
}

constexpr const char* FkkEndsSays =
    "On a line of 8 CMPs 12.5 m apart sliced over a window of 500 ms at 4 ms, a 25 Hz Ricker event 20 ms from "
    "either end of the window comes out within 0.0001 of its peak of what the line recorded from -1000 ms, "
    "with zeros before 0 ms, gives at the defaults, 0.004 with PhaseShift and 0.0005 in ApplyMode and in "
    "ApplyPreMigMode, with a TransformExpansion of 1, 1.5 or 2 (Frequency Slices, the slices read by slice "
    "number, the shaping, the slices read by CMP line, Frequency Slices To Time Traces to 496 ms), each within "
    "as much of itself at 2 ms, for wavelets of 20 and 30 Hz and with the event near the window's start 10 % "
    "later.";

/// A line sliced over its own window and shaped in the f-k-k domain, against the same line with zeros before
/// it: what the shaping spreads from an event near one end of the window does not come back at the other, at
/// most `off`.
Row FkkEnds(double at, const Settings& mode, double expansion, double off)
{
    // The bound is given as half of it with a rounding of the other half, so anything from 0 to
    // `off` passes. A MaxTime of 496 is the last sample of the window, 124 * 4 ms. The event at
    // 480 ms would move to 528 ms, outside the window of 500 ms, so the later event is left out
    // where `at` lies in the second half.
    return {SbFKKShaping::Info,
            FkkEndsSays,
            {.Traces = 8, .Spacing = 12.5, .Length = 500, .Interval = 4, .Events = {{at}}, .Stacked = true},
            {{SbFrequencySlice::Info.Code, {{"TransformExpansion", expansion}}},
             {ReadBack, ReadSlices(SlicesBySlice(""))},
             {SbFKKShaping::Info.Code, mode},
             {ReadBack, ReadSlices(SlicesByLine(""))},
             {SbFreqSliceToTimeTrace::Info.Code, {{"MaxTime", 496}}}},
            {{.What = Measure::OffThePaddedAbsolutely, .Trace = 0, .Figure = off / 2, .Rounding = off / 2}},
            off,
            "each within as much of itself at 2 ms, for wavelets of 20 and 30 Hz and with the event near the "
            "window's start 10 % later",
            at > 250 ? std::vector<Move>{Move::EventsLater} : std::vector<Move>{},
            {.Before = 1000}};
}

/// The shaping's modes, each with the most that the page gives for it.
const std::pair<Settings, double> FkkModes[] = {
    {{}, 0.0001},
    {{{"PhaseShift", true}}, 0.004},
    {{{"ReplaceMode", false}, {"ApplyMode", true}}, 0.0005},
    {{{"ReplaceMode", false}, {"ApplyPreMigMode", true}}, 0.0005},
};

constexpr const char* WinTraceAppendedSays =
    "A trace from 0 to 1200 ms at 2 ms with 25 Hz Ricker wavelets of height 1 at 250, 750 and 1050 ms comes "
    "out at the defaults 0.68 as strong at its last wavelet (the largest magnitude within 6 ms of it) as the "
    "same trace with 300 ms of zeros appended, whose third window holds them, and 0.63 with that wavelet at "
    "1150 ms: figures that follow where the wavelet lies in the window, the same at 1 ms and for wavelets of "
    "20 and 30 Hz.";

/// A window that reaches beyond the trace's end against the same trace with zeros appended, which it holds.
Row WinTraceAppended(double last, double figure)
{
    // The event that varies is put last in the list, since the measure takes the last event. Its
    // two places, 1050 and 1150 ms, both lie near the end of the 1200 ms trace. Moved 10 % later
    // the second would lie beyond the end, at 1265 ms.
    return {SbWinTrace::Info,
            WinTraceAppendedSays,
            {.Length = 1200, .Interval = 2, .Events = {{250}, {750}, {last}}},
            {{SbWinTrace::Info.Code, {}}},
            {{.What = Measure::LastAgainstThePadded, .Figure = figure, .Rounding = 0.005}},
            0.001,
            "the same at 1 ms and for wavelets of 20 and 30 Hz",
            {Move::EventsLater},
            {.After = 300}};
}

// The row's first reading is 1 because the padded trace keeps its burst and the plain one has
// zeros there, and the difference is divided by the padded output's largest magnitude, which is
// that burst. The second reading runs from trace 1 to the last and expects no difference at all.
constexpr const char* CoherentNoiseAcrossSays =
    "(a 10 Hz sine of height 1 on 5 traces of 1 s at 2 ms, with a level of 10 added to the first one from "
    "400 ms on, at a MaxPcentVariation of 200, TraceStep 1 and SetToZero: the first trace's samples that "
    "its level raises are set to zero, where the record padded with two zero traces at each side keeps them "
    "as they went in, the output lying off the padded record's by all of the padded output's largest "
    "magnitude, while the other traces come out the same in both; the same at 1 ms, with the sine at 8 and 12 "
    "Hz and the level from 440 ms)";

/// A burst on the record's first trace, whose neighbour across the record's end is its last trace, against
/// the record padded with zero traces, whose neighbours disable the test.
const Row CoherentNoiseAcross{
    SbCoherentNoiseAttenuation::Info,
    CoherentNoiseAcrossSays,
    {.Traces = 5,
     .Length = 1000,
     .Interval = 2,
     .Wavelet = 10,
     .Events = {{.Of = Signal::Sine}, {.Time = 400, .Height = 10, .Of = Signal::Step, .OnTrace = 0}}},
    {{SbCoherentNoiseAttenuation::Info.Code,
      {{"MaxPcentVariation", 200}, {"TraceStep", 1}, {"SetToZero", true}}}},
    {{.What = Measure::OffThePadded, .Trace = 0, .Figure = 1, .Rounding = 1e-6, .Through = 0},
     {.What = Measure::OffThePadded, .Trace = 1, .Figure = 0, .Rounding = 1e-6, .Through = -1}},
    0,
    "the same at 1 ms, with the sine at 8 and 12 Hz and the level from 440 ms",
    {},
    {.Sides = 2}};

constexpr const char* FkZonePaddedSays =
    "On 17 traces 25 m apart of 1 s at 2 ms, extended to 22 wavenumbers, with a flat 25 Hz Ricker event at "
    "400 ms and one dipping 4 ms a trace from 200 ms, with DoAGC off, the output lies up to 0.05 of the "
    "padded output's largest magnitude from what the same record with 48 zero traces at each side gives "
    "where it rejects a zone of 2 to 30 cycles per km on one side of an FK mute card, 0.16 where it passes "
    "it, 0.21 with UsePositiveK and 0.27 with UseNegativeK; the same within 0.01 at 1 ms, for wavelets of "
    "20 and 30 Hz and with the events 10 % later.";

/// A short record against the same record with zero traces at each side, filtered by the zone of a card or
/// by a half of the wavenumbers.
Row FkZonePadded(Settings more, bool zone, double off)
{
    // The pair of equal limits stands for no card: RunRoad links an F-K mute card only where the
    // two differ. The rows for UsePositiveK and UseNegativeK pass false and so run without one.
    // The 48 zero traces at each side make a record of 17 + 96 = 113 traces, and the difference is
    // taken over the 17.
    return {SbFKFilter::Info,
            FkZonePaddedSays,
            {.Traces = 17,
             .Spacing = 25,
             .Length = 1000,
             .Events = {{400}, {.Time = 200, .MsPerTrace = 4}},
             .FkZone = zone ? std::pair{2.0, 30.0} : std::pair{0.0, 0.0}},
            {{SbFKFilter::Info.Code, With(FkLine, more)}},
            {{.What = Measure::OffThePadded, .Trace = 0, .Figure = off, .Rounding = 0.005, .Through = -1}},
            0.01,
            "the same within 0.01 at 1 ms, for wavelets of 20 and 30 Hz and with the events 10 % later",
            {},
            {.Sides = 48}};
}

constexpr const char* CoherencePaddedSays =
    "On 24 traces 25 m apart of 1 s at 4 ms, with a flat 25 Hz Ricker event at 300 ms and one dipping 8 ms a "
    "trace from 200 ms, the output lies up to 0.019 of the padded output's largest magnitude from what the "
    "same record with 1 s of zeros after it and 12 zero traces at each side gives at an exponent of 0.8, "
    "0.007 at 1.2, 0.010 at 1.5 and 0.007 at 2, and no more than rounding at 1, so that it does not grow with "
    "the exponent's distance from 1; the same within 0.003 at 2 ms, for wavelets of 20 and 30 Hz and with the "
    "events 10 % later.";

/// A record against the same record padded with zeros after it and zero traces at its sides, at an exponent.
Row CoherencePadded(double exponent, double off, double rounding)
{
    // At an exponent of 1 the row expects 0 with a rounding of 0.000001, and this is the check
    // that the padding itself does not change the output. Without it the other exponents' figures
    // could not be laid to the exponent.
    return {SbCoherenceEnhancement::Info,
            CoherencePaddedSays,
            {.Traces = 24,
             .Spacing = 25,
             .Length = 1000,
             .Interval = 4,
             .Events = {{300}, {.Time = 200, .MsPerTrace = 8}}},
            {{SbCoherenceEnhancement::Info.Code, {{"CoherenceExponent", exponent}}}},
            {{.What = Measure::OffThePadded, .Trace = 0, .Figure = off, .Rounding = rounding, .Through = -1}},
            0.003,
            "the same within 0.003 at 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % later",
            {},
            {.After = 1000, .Sides = 12}};
}

constexpr const char* ButterDipPaddedSays =
    "On 24 traces 25 m apart of 500 ms at 4 ms, with a flat 25 Hz Ricker event at 200 ms and one dipping 10 "
    "ms a trace from 100 ms, the output lies up to 0.08 of the padded output's largest magnitude from what "
    "the same record with 500 ms of zeros before and after it and 24 zero traces at each side gives at the "
    "defaults (dips of 4 to 40 ms a trace), 0.04 with DipType 102 at the default velocities (2.5 to 25 ms a "
    "trace, 25 m apart) and 0.46 with a maxFrequency of 1 (0.26 at 2 ms, a figure that follows the sample "
    "interval), the same within 0.01 at 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % later, "
    "and 0.0004 at the defaults from the record with the 24 zero traces at each side alone.";

/// A short record against the same record padded in time and at its sides, or at its sides alone.
Row ButterDipPadded(Settings settings, double interval, double off, std::vector<Move> dependsOn = {},
                    Padding padding = {.Before = 500, .After = 500, .Sides = 24})
{
    // The rounding and the neighbour tolerance follow the size of the figure. The row of 0.0004
    // would pass with any value up to 0.0054 under the common rounding of 0.005, so figures below
    // 0.01 get 0.00005 and 0.0001 instead.
    return {SbButterDipFilter::Info,
            ButterDipPaddedSays,
            {.Traces = 24,
             .Spacing = 25,
             .Length = 500,
             .Interval = interval,
             .Events = {{200}, {.Time = 100, .MsPerTrace = 10}}},
            {{SbButterDipFilter::Info.Code, std::move(settings)}},
            {{.What = Measure::OffThePadded,
              .Trace = 0,
              .Figure = off,
              .Rounding = off < 0.01 ? 0.00005 : 0.005,
              .Through = -1}},
            off < 0.01 ? 0.0001 : 0.01,
            "the same within 0.01 at 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % later",
            std::move(dependsOn),
            padding};
}

constexpr const char* CrossCorrelationLengthSays =
    "A 25 Hz Ricker wavelet of height 1 at 200 ms on a trace of 600 ms at 2 ms, correlated at the defaults "
    "with itself as the pilot, peaks at 300 ms of the output, where the same trace with 600 ms of zeros "
    "appended to it and to its pilot peaks at 500 ms, the ZeroLagTime; both peaks are 6.14, as the trace's "
    "transform is as long as the trace, a height that follows the sample interval and the wavelet's "
    "frequency, the places the same with the wavelet at 220 ms.";

/// A wavelet correlated with itself on a trace of `length` ms: where the output peaks, and how high.
Row CrossCorrelationLength(double length, double place)
{
    // The two rows do not use the padded run: zeros appended to the input and to its pilot are
    // simply a longer model, 1200 ms in place of 600. The place is expected exactly, with a
    // rounding of 0, as both peaks fall on samples of 2 ms. The height is marked as following the
    // wavelet and is checked with the later event only.
    Row row{
        SbCrossCorrelation::Info,
        CrossCorrelationLengthSays,
        {.Length = length, .Interval = 2, .Events = {{200}}},
        {{SbCrossCorrelation::Info.Code, {}}},
        {{.What = Measure::PlaceOfTheLargest, .Figure = place, .Rounding = 0, .From = 0, .To = 1000},
         {.What = Measure::LargestMagnitude, .Figure = 6.14, .Rounding = 0.005, .FollowsTheWavelet = true}},
        0.001,
        "the places the same with the wavelet at 220 ms",
        {Move::HalfTheInterval}};
    // The pilot is the input itself. RunRoad saves the model's traces as a dataset and links that
    // to the flow, so the step finds the same trace twice.
    row.LinksTheInput = true;
    return row;
}

// The event lies 10 ms before the end, 0.5 % of a record of 2 s and so inside the last 3 % that
// the sentence names. Moved 10 % later it would be at 2189 ms, off the record.
constexpr const char* KirchhoffEndSays =
    "a flat 25 Hz Ricker event at 1990 ms, 10 ms before the end of a line of 51 CMPs 12.5 m apart, of 2 s at "
    "4 ms, migrated in 2000 m/s, keeps within 6 ms of its time less than 0.0001 of what the line with 1 s of "
    "zeros appended images there, on the middle CMP and the first, the same at 2 ms and for wavelets of 20 "
    "and 30 Hz: a figure that holds while the event lies in the record's last 3 %";

/// A flat event in the record's last samples, against the record with zeros appended, on one CMP.
Row KirchhoffEnd(int cmp)
{
    // A figure of 0 with a rounding of 0.0001 is the page's less than 0.0001. The measure divides
    // by the padded line's image near the event, which has to be there for the quotient to mean
    // anything. The table asks for CMP 25, the middle of 51, and for the first.
    return {
        SbKirchhoffPostStack::Info,
        KirchhoffEndSays,
        {.Traces = 51, .Spacing = 12.5, .Length = 2000, .Interval = 4, .Events = {{1990}}, .Stacked = true},
        {{SbKirchhoffPostStack::Info.Code, {{"ConstantVelocityValue", 2000}}}},
        {{.What = Measure::LastAgainstThePadded, .Trace = cmp, .Figure = 0, .Rounding = 0.0001}},
        0.0001,
        "the same at 2 ms and for wavelets of 20 and 30 Hz: a figure that holds while the event lies in "
        "the record's last 3 %",
        {Move::EventsLater},
        {.After = 1000}};
}

// The 0.4 and 0.2 come from a flat event of height 1: over the 3 live levels its mean is 1, but
// with 2 zero traces in a window of 5 it is 0.6. At the second level 4 of 5 are live, so 1 against
// 0.8.
constexpr const char* VspSidesSays =
    "On the record above, at the default window of 5 levels, the moving average (FilterMethod 0) gives its "
    "first level 0.41 and its second 0.20 of the padded record's largest output on the record's own levels "
    "and times off those of the record with "
    "2 zero traces at each side, about what a flat event's mean over 3 and 4 levels against one over 5 gives "
    "(0.4 and 0.2 of its height), and its last two levels the same; the median (FilterMethod 1) gives its "
    "first two levels and its last 0.26 and its last but one 0.14; from the third level to the third from last both give what the padded record gives. With the "
    "events 10 % later each holds within 0.02, and the moving average's also at 2 ms and for wavelets of 20 "
    "and 30 Hz, while the median's follow the wavelet and the sample interval.";

/// The moving average or the median of the VSP record at its first, second and last levels, against the
/// record with zero traces at each side, which vote in their windows.
Row VspSeparationSides(int filter, double first, double second, double last, double lastButOne)
{
    // The four side levels are read one by one, since the median does not treat the two ends
    // alike. The fifth reading covers the traces 2 through -3 and expects no difference there,
    // which bounds the effect to half a window of 5 at each side.
    Row row{
        SbVspWavefieldSeparation::Info,
        VspSidesSays,
        {.Traces = 96,
         .Length = 2000,
         .Interval = 4,
         .Events = {{8}, {40}, {1990}, {.Time = 200, .MsPerTrace = 4}, {.Time = 1400, .MsPerTrace = -4}},
         .Levels = true},
        {{SbVspWavefieldSeparation::Info.Code, {{"FilterMethod", filter}}}},
        {{.What = Measure::OffThePadded, .Trace = 0, .Figure = first, .Rounding = 0.005, .Through = 0},
         {.What = Measure::OffThePadded, .Trace = 1, .Figure = second, .Rounding = 0.005, .Through = 1},
         {.What = Measure::OffThePadded, .Trace = -1, .Figure = last, .Rounding = 0.005, .Through = -1},
         {.What = Measure::OffThePadded, .Trace = -2, .Figure = lastButOne, .Rounding = 0.005, .Through = -2},
         {.What = Measure::OffThePadded, .Trace = 2, .Figure = 0, .Rounding = 1e-6, .Through = -3}},
        0.02,
        "With the events 10 % later each holds within 0.02, and the moving average's also at 2 ms and for "
        "wavelets of 20 and 30 Hz, while the median's follow the wavelet and the sample interval",
        {},
        {.Sides = 2}};
    // The moving average is held on all four moves, the median on the later events alone.
    if (filter != 0)
        row.DependsOn = {Move::HalfTheInterval, Move::WaveletHigher, Move::WaveletLower};
    return row;
}

constexpr const char* StoltEndsSays =
    "On the diffraction below (its apex at 800 ms in 2000 m/s under the middle of 201 traces 10 m apart, of "
    "1.6 s at 4 ms, 25 Hz Ricker wavelets), a TraceTaperLength of 20 makes the output lie up to 0.075 of the "
    "padded line's largest output on the line's own traces and times off that of the line with 20 zero "
    "traces at each side, where no taper "
    "leaves less than 0.0001; with a flat event of the same wavelet added at 1440 ms, a TimeTaperLength of 50 "
    "makes it lie up to 0.025 off that of the line with 200 ms of zeros after it, where no taper leaves less "
    "than 0.001, a figure that follows the flat event's place among the tapered samples, which are counted in "
    "samples; a MaxMigFreq of 5 Hz makes the diffraction's image lie up to 0.032 off that of the line "
    "with 800 ms of zeros after it, one of 20 Hz 0.0066 and the default of 90 Hz 0.0009. At 2 ms, for "
    "wavelets of 20 and 30 Hz and with the events 10 % later, the tapers' figures hold within 0.008 and the "
    "cuts' within 0.002.";

/// The Stolt page's diffraction, with a flat event near the end where `late`, migrated with a taper or a cut
/// against the line padded by hand, which takes the tapered traces or samples, or lengthens the transform.
Row StoltEnds(const Settings& more, Padding padding, double off, double rounding, double neighbours,
              bool late = false, std::vector<Move> dependsOn = {})
{
    // The flat event is added on demand, because the figures of the time taper need energy among
    // the last samples, while the figures of the trace taper and of the frequency cut are given
    // for the diffraction alone. At 1440 ms it lies inside the last 200 ms, and 10 % later, at
    // 1584 ms, it is still on the trace.
    std::vector<Event> events{{.Time = 800, .Velocity = 2000, .Apex = 100}};
    if (late)
        events.push_back({1440});
    // The padding in the taper rows matches the taper's length: 20 traces at each side for a
    // TraceTaperLength of 20, and 200 ms, which is 50 samples of 4 ms, for a TimeTaperLength of
    // 50. In the padded line the taper so falls on the zeros, and the difference shows what it
    // does to live traces and samples.
    return {SbStoltMigration::Info,
            StoltEndsSays,
            {.Traces = 201, .Spacing = 10, .Length = 1600, .Interval = 4, .Events = events, .Stacked = true},
            {{SbStoltMigration::Info.Code, With({{"BackgroundVelocity", 2000}}, more)}},
            {{.What = Measure::OffThePadded, .Trace = 0, .Figure = off, .Rounding = rounding}},
            neighbours,
            "At 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % later, the tapers' figures hold "
            "within 0.008 and the cuts' within 0.002",
            std::move(dependsOn),
            padding};
}

// The prediction's 20 ms are why the reach is 150 ms for spiking and 170 ms for predictive
// deconvolution. Both are handed to DeconLater as the limit between its two readings.
constexpr const char* DeconLaterSays =
    "On a trace of 1 s at 2 ms with 25 Hz Ricker reflections at 30, 100, 240, 410, 530, 700 and 880 ms of 0.5, "
    "-0.8, 1, 0.6, -0.5, 1 and -0.7, against the same trace recorded from 200 ms earlier, which also holds "
    "reflections at -150 and -60 ms of 1 and -0.7, the output within the operator's reach of the start (150 "
    "ms, and 170 ms with the prediction's 20) lies off the earlier trace's up to 0.48 of the latter's "
    "largest output on the later trace's times by spiking deconvolution at the defaults and 0.32 by "
    "predictive, and the later samples, which the "
    "gate's scaling to its input's RMS moves with them, up to 0.034 and 0.042; a gate of 300 ms gives 0.31 "
    "and 0.035 by spiking deconvolution and 0.32 and 0.036 by predictive, and one of 10 ms 0.39 and 0.043 "
    "and 0.35 and 0.055, so that what a gate holds to design from moves the figures without an order: "
    "figures that follow the wavelet, the sampling and the reflections' times.";

/// A trace against the same trace recorded from earlier, within the operator's reach of its start and beyond.
Row DeconLater(const StepInfo& step, double gate, double reach, double within, double beyond)
{
    // The two events at negative times are heard only in the padded run, whose Recorded flag lets
    // Build lay signal before time 0 and not zeros. The second reading starts 1 ms after the
    // reach, so that the sample at the limit counts in the first one alone. A gate of 0 leaves the
    // setting out and takes the default. All moves are left out, and the tolerance of 0 is unused.
    return {step,
            DeconLaterSays,
            {.Length = 1000,
             .Interval = 2,
             .Events = {{.Time = -150},
                        {.Time = -60, .Height = -0.7},
                        {.Time = 30, .Height = 0.5},
                        {.Time = 100, .Height = -0.8},
                        {.Time = 240},
                        {.Time = 410, .Height = 0.6},
                        {.Time = 530, .Height = -0.5},
                        {.Time = 700},
                        {.Time = 880, .Height = -0.7}}},
            {{step.Code, gate > 0 ? Settings{{"Window1Length", gate}} : Settings{}}},
            {{.What = Measure::OffThePadded, .Trace = 0, .Figure = within, .Rounding = 0.005, .To = reach},
             {.What = Measure::OffThePadded,
              .Trace = 0,
              .Figure = beyond,
              .Rounding = 0.0005,
              .From = reach + 1,
              .To = 1000}},
            0,
            "figures that follow the wavelet, the sampling and the reflections' times",
            {Move::HalfTheInterval, Move::WaveletHigher, Move::WaveletLower, Move::EventsLater},
            {.Before = 200, .Recorded = true}};
}

constexpr const char* DmoAfterSays =
    "On a record of one offset of 1000 m, 64 CMPs 12.5 m apart, of 1 s at 4 ms, with 25 Hz Ricker events flat "
    "at 600 ms and dipping 4 ms a CMP from 200 ms, at a DMO_Velocity of 2000, the output lies off that of "
    "the same record with 500 ms of zeros after it by about 0.0012 of the latter's largest output on the "
    "record's own times, and with 32 ms after it by about 0.0009, as much on the first 8 CMPs as on the middle "
    "ones and the last 8; each within 0.0005 at 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % "
    "later.";

/// A record of one offset against the same record with zeros after it, on the line's first, middle and last
/// CMPs.
Row DmoAfter(double after, double off)
{
    // The three readings divide the 64 CMPs without overlap: 0 through 7, 8 through 55 and 56
    // through 63, with the last ones counted from the end. Equal figures on all three show that
    // the difference does not gather at the line's sides. The Offset of 1000 m puts source and
    // receiver 500 m to either side of each midpoint.
    return {SbFKDMO::Info,
            DmoAfterSays,
            {.Traces = 64,
             .Spacing = 12.5,
             .Length = 1000,
             .Interval = 4,
             .Events = {{600}, {.Time = 200, .MsPerTrace = 4}},
             .Stacked = true,
             .Offset = 1000},
            {{SbFKDMO::Info.Code, {{"DMO_Velocity", 2000}}}},
            {{.What = Measure::OffThePadded, .Trace = 0, .Figure = off, .Rounding = 0.0001, .Through = 7},
             {.What = Measure::OffThePadded, .Trace = 8, .Figure = off, .Rounding = 0.0001, .Through = -9},
             {.What = Measure::OffThePadded, .Trace = -8, .Figure = off, .Rounding = 0.0001, .Through = -1}},
            0.0005,
            "each within 0.0005 at 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % later",
            {},
            {.After = after}};
}

// The two readings split the record at the first energy window. Up to 38 ms the figure is 1, a
// difference as large as the largest value that is compared; from 40 ms on it is 0 to within 1e-6.
// At half the interval the sample at 39 ms lies between the two readings and is read by neither.
constexpr const char* PickTraceSays =
    "On 4 traces of 500 ms at 2 ms with a 30 Hz Ricker wavelet at 20 ms, at the defaults (an energy window of "
    "40 ms), the pick trace of the same record with 100 ms of zeros before it reaches its largest value over "
    "the record's times within the record's first 38 ms, where the record's own lies off it by all of that "
    "value; from 40 ms on the two are "
    "the same, at 1 ms, for wavelets of 24 and 36 Hz and with the wavelet at 22 ms too.";

/// The characteristic function of a record whose arrival lies in its first energy window, against that of
/// the record with zeros before it.
const Row PickTraceStart{
    SbFirstArrivals::Info,
    PickTraceSays,
    {.Traces = 4, .Length = 500, .Interval = 2, .Wavelet = 30, .Events = {{20}}},
    {{SbFirstArrivals::Info.Code, {{"ItOutputsPickTrace", true}, {"OutputPickTimes", false}}}},
    {{.What = Measure::OffThePadded, .Trace = 0, .Figure = 1, .Rounding = 0.005, .To = 38},
     {.What = Measure::OffThePadded, .Trace = 0, .Figure = 0, .Rounding = 1e-6, .From = 40, .To = 500}},
    1e-6,
    "from 40 ms on the two are the same, at 1 ms, for wavelets of 24 and 36 Hz and with the wavelet at 22 ms "
    "too",
    {},
    {.Before = 100}};

// The wavelet's energy is the same in both runs, but the mean over 2000 ms is half of that over
// 1000 ms. The RMS so falls by the square root of 2, about 1.41, and the scale to unit RMS rises
// by as much.
constexpr const char* StaticsScaleSays =
    "On 4 traces of 1 s at 2 ms with a 25 Hz Ricker wavelet at 500 ms, at the defaults, the same traces with 1 "
    "s of zeros appended leave their wavelet 1.41 times as high, the square root of the ratio of the two "
    "lengths, within 0.001 at 1 ms, for wavelets of 20 and 30 Hz and with the wavelet at 550 ms.";

/// Traces scaled to unit RMS over all of their samples, against the same traces with zeros appended.
const Row StaticsScale{
    SbMcReceiverStatics::Info,
    StaticsScaleSays,
    {.Traces = 4, .Length = 1000, .Interval = 2, .Events = {{500}}},
    {{SbMcReceiverStatics::Info.Code, {}}},
    {{.What = Measure::PaddedAgainstTheLast, .Trace = 0, .Figure = 1.41, .Rounding = 0.005},
     {.What = Measure::PaddedAgainstTheLast, .Trace = -1, .Figure = 1.41, .Rounding = 0.005}},
    0.001,
    "within 0.001 at 1 ms, for wavelets of 20 and 30 Hz and with the wavelet at 550 ms",
    {},
    {.After = 1000}};

// The test knows a row by its place in this array, so a row put in between shifts the numbers of
// those behind it in the test names. The array is filled at program start, after the objects
// defined above it in this file, as these are initialized in the order in which they stand. The
// rows that call the helpers rely on that.
const Row Table[] = {
    {SbFKFilter::Info,
     FkFilterSays,
     FkModel,
     {{SbFKFilter::Info.Code, With(FkLine, {{"UsePositiveK", true}})}},
     {{Measure::LargestMagnitude, 0, 0.8, 0.05},
      {Measure::LargestMagnitude, -1, 0.8, 0.05},
      {Measure::MsOffOfTheLargest, 0, 6, 1, true},
      {Measure::EnvelopePeak, 0, 0.90, 0.005},
      {Measure::SampleAtEvent, 0, 0.258, 0.005},
      {Measure::SampleAtEvent, 48, 0.258, 0.005}},
     0.03,
     FkNeighbours},
    {SbFKFilter::Info,
     FkFilterSays,
     FkModel,
     {{SbFKFilter::Info.Code, With(FkLine, {{"UseNegativeK", true}})}},
     {{Measure::LargestMagnitude, 0, 1.1, 0.05},
      {Measure::LargestMagnitude, -1, 1.1, 0.05},
      {Measure::MsOffOfTheLargest, 0, 4, 1, true},
      {Measure::EnvelopePeak, 0, 1.14, 0.005},
      {Measure::SampleAtEvent, 0, 0.742, 0.005},
      {Measure::SampleAtEvent, 48, 0.742, 0.005}},
     0.03,
     FkNeighbours},
    FkVelocityPass(17, 0.83, 0.85),
    FkVelocityPass(48, 0.93, 0.96),
    FkVelocityPass(96, 1.0, 1.05),
    FkVelocityReject(17),
    FkVelocityReject(48),
    FkVelocityReject(96),
    QFilterSpike(50, false, 0.52),
    QFilterSpike(500, false, 0.64),
    QFilterSpike(50, true, 0.60),
    QFilterSpike(500, true, 0.08),
    TauPPair({}, {}, 0.001, 0.001, 0.001),
    TauPPair({{"SplitSpread", false}}, {}, 0.001, 0.001, 0.001),
    TauPPair({{"ParabolicTransform", false}}, {{"ParabolicTransform", false}}, 0.24, 0.005, 0.02),
    TauPPair({{"UseVelocityRange", true}}, {}, 0.27, 0.005, 0.002, TauPVelocitySays,
             "within 0.002 at 2 ms, for wavelets of 16 and 24 Hz and with the events 10 % later"),
    Decomposition(SbWigner::Info, WignerSays, {}, 0.6, 0.05, 0, CrossTerm, AllMoves),
    Decomposition(SbWindowedWigner::Info, WindowedWignerSays, {{"WindowLength", 4000}}, 0.18, 0.005, 0,
                  CrossTerm, AllMoves),
    Decomposition(SbCohensClass::Info, CohensClassSays, {{"KernelWidth", 0}}, 0.53, 0.005, 0.01,
                  CohensNeighbours),
    StftRow(0),
    StftRow(1),
    StftRow(2),
    StftRow(3),
    StftRow(4),
    StftRow(5),
    StoltFocus(1, 9, 0.5, 8.6),
    StoltFocus(0.8, 6.4, 0.05, 6.1),
    StoltFocus(1.2, 6.4, 0.05, 5.1),
    StoltFocus(0.6, 5, 0.5, 4.9),
    StoltFocus(1.4, 5, 0.5, 4.3),
    PspiEnds(1, 1, 0.52, 0.005, 0.03),
    PspiEnds(40, 55, 0.002, 0.0005, 0.0015),
    PspiPreStackLevel(31, 93),
    PspiPreStackLevel(61, 337),
    PspiPreStackPoint(),
    PspiPreStackDip(15, 0.96, 0.02),
    PspiPreStackDip(30, 0.78, 0.03),
    PspiPreStackDip(45, 0.45, 0.07),
    StoltVzTimes(1, 15, 0, 0, 1.5),
    StoltVzTimes(1, 30, 0, 0, 1.5),
    StoltVzTimes(1, 45, 3, 7, 0.5),
    StoltVzTurn(1, 15, 0, 1),
    StoltVzTurn(1, 30, 0, 1),
    StoltVzTurn(1, 45, 14, 0.5, {Move::WaveletHigher, Move::EventsLater}),
    StoltVzTurn(1, -1, 46, 0.5),
    StoltVzTimes(0.8, 15, 0, 0, 2),
    StoltVzTimes(0.8, 30, 0, 0, 2),
    StoltVzTimes(0.8, 45, 0, 0, 2),
    StoltVzTurn(0.8, 15, 0, 1),
    StoltVzTurn(0.8, 30, 0, 1),
    StoltVzTurn(0.8, 45, 4, 0.5, {Move::EventsLater}),
    StoltVzTurn(0.8, -1, 5, 0.5, {Move::WaveletLower, Move::EventsLater}),
    StoltVzTimes(0.6, 45, -7, -6, 0.5),
    StoltVzTurn(0.6, -1, 50, 0.5, {Move::WaveletLower, Move::EventsLater}),
    PspiVzPlane(1, 15, 1, 0.03, 1, 0.03, 0.015),
    PspiVzPlane(1, 30, 1, 0.03, 1, 0.03, 0.015),
    PspiVzPlane(5, 15, 1, 0.03, 1, 0.03, 0.015),
    PspiVzPlane(5, 30, 1, 0.03, 1, 0.03, 0.015),
    // The range at the default step spans both planes: the 15-degree plane's most is its top, the
    // 30-degree plane's least its bottom.
    PspiVzPlane(10, 15, 0.975, 0.04, 1.01, 0.005, 0.015),
    PspiVzPlane(10, 30, 0.94, 0.005, 0.975, 0.04, 0.08),
    PspiVzPlane(1, 45, 0.95, 0.005, 0.97, 0.005, 0.08),
    PspiVzPlane(2, 45, 0.94, 0.005, 0.96, 0.005, 0.08),
    PspiVzPlane(5, 45, 0.88, 0.0005, 0.895, 0.0005, 0.08),
    PspiVzPlane(10, 45, 0.56, 0.005, 0.72, 0.005, 0.13),
    FxyMedianSides(),
    FootprintPadded({}, 0.59, 0.005,
                    {Move::HalfTheInterval, Move::WaveletHigher, Move::WaveletLower, Move::EventsLater}),
    FootprintPadded({{"NoiseThreshold", 4}}, 0.005, 0.0005, {}),
    FootprintPadded({{"NoiseRemoval", false}}, 0.005, 0.0005, {}),
    KirchhoffLevel,
    FxDeconSides,
    ResampleStart,
    QuadraturePhase,
    WindowedAgcLimit,
    WindowedAgcTrailing,
    SpecWhiteEnds,
    Decomposition(SbStockwell::Info, StockwellSays, {}, 0, 0.000001, 0.000001, StockwellNeighbours, {}),
    AmpEqualPadded(AmpEqualAppendedSays, AmpEqualNeighbours, {{100}, {500}}, {.After = 250}, 0.71, 1),
    AmpEqualPadded(AmpEqualEarlierSays, "the same within 0.001 at 1 ms and for wavelets of 20 and 30 Hz",
                   {{100}, {900}, {500}}, {.Before = 250}, 1, 1),
    // Recorded from another time, as many samples long (the padding's zeros in front, its end cut, or the
    // other way round); the last event is the one measured.
    AmpEqualPadded(AmpEqualEarlierSays, "the same within 0.001 at 1 ms and for wavelets of 20 and 30 Hz",
                   {{100}, {900}, {500}}, {.Before = 250, .After = -250}, 0.82, 0.82, {Move::EventsLater}),
    AmpEqualPadded(AmpEqualEarlierSays, "the same within 0.001 at 1 ms and for wavelets of 20 and 30 Hz",
                   {{100}, {900}, {500}}, {.Before = -250, .After = 250}, 0.82, 0.82, {Move::EventsLater}),
    RadialAppended(24, 4, 0, 0.00001),
    RadialAppended(24, 2, 0.026, 0.0005),
    RadialAppended(48, 4, 0.005, 0.0005),
    RadialAppended(48, 2, 0.067, 0.0005),
    TauPWhitening(0, 0.0025, 0.00005, 0.0015),
    TauPWhitening(0.1, 0, 0.00001, 0.00001),
    TauPWhitening(0.25, 0, 0.00001, 0.00001),
    VspDeconEarly,
    VspSeparationPadded({.After = 1000}, 0.28, 0.005, 0.01),
    VspSeparationPadded({.Before = 1000}, 0.16, 0.005, 0.01),
    VspSeparationPadded({.Before = 1000, .After = 1000, .Sides = 48}, 0.35, 0.005, 0.01),
    VspSeparationPadded({.Sides = 48}, 0.006, 0.0005, 0.0002),
    AutopickerLead(1, 16, 17),
    AutopickerLead(2, 14, 16),
    GaborLast(GaborEvents, 1000,
              {{.What = Measure::LastAgainstAnEvent,
                .Figure = 4.5,
                .Rounding = 0.05,
                .Neighbours = 0.15,
                .Against = 1},
               {.What = Measure::LastAgainstThePadded, .Figure = 0.73, .Rounding = 0.005}}),
    GaborLast(GaborEvents, 2000, {{.What = Measure::LastAgainstThePadded, .Figure = 0.6, .Rounding = 0.05}}),
    GaborLast({{40}, {1990}}, 1000,
              {{.What = Measure::LastAgainstAnEvent,
                .Figure = 4.6,
                .Rounding = 0.05,
                .Neighbours = 0.15,
                .Against = 0},
               {.What = Measure::LastAgainstThePadded, .Figure = 0.71, .Rounding = 0.005}}),
    GaborLast({{40}, {1990}}, 2000,
              {{.What = Measure::LastAgainstThePadded, .Figure = 0.69, .Rounding = 0.005}}),
    FxNoiseSides,
    RadonPrimary,
    NostretchPadded({.Before = 500, .After = 500}, 0.002, {}),
    NostretchPadded({.Before = 500}, 0.001, {}),
    NostretchPadded({.After = 500}, 0.002, {}),
    AutopickerPadded(1, {.Before = 100}, 30,
                     {Move::HalfTheInterval, Move::WaveletHigher, Move::WaveletLower}),
    AutopickerPadded(2, {.Before = 100}, 32,
                     {Move::HalfTheInterval, Move::WaveletHigher, Move::WaveletLower}),
    AutopickerPadded(1, {.Sides = 8}, 0, {}),
    AutopickerPadded(2, {.Sides = 8}, 0, {}),
    AdaptiveRadonPrimary,
    AdaptiveRadonFitted,
    AmpEqualBeside,
    SphDivPadded,
    SemblanceFloor(SbSemblance::Info, Signal::Level, Measure::SampleAtEvent, 0.194),
    SemblanceFloor(SbSemblance::Info, Signal::Sine, Measure::LargestInside, 0.109),
    SemblanceFloor(SbSemblance::Info, Signal::Ricker, Measure::SampleAtEvent, 0.095),
    SemblanceFloor(SbEtaSemblance::Info, Signal::Level, Measure::SampleAtEvent, 0.194),
    SemblanceFloor(SbEtaSemblance::Info, Signal::Sine, Measure::LargestInside, 0.109),
    SemblanceFloor(SbEtaSemblance::Info, Signal::Ricker, Measure::SampleAtEvent, 0.095),
    TimeDepthReflectors(false, TimeDepthSays, 675, 1375, 2.5,
                        "to the output's sample at 2 ms and for wavelets of 20 and 30 Hz"),
    TimeDepthReflectors(
        true, TimeDepthBlockySays, 700, 1400, 10,
        "within 10 m of their depths, about one input sample, at 2 ms too and for wavelets of 20 "
        "and 30 Hz"),
    CoherentNoiseEnd(2, 0, 25),
    CoherentNoiseEnd(8, 37, 4),
    WinTraceAppended(1050, 0.68),
    WinTraceAppended(1150, 0.63),
    CoherentNoiseAcross,
    FkZonePadded({}, true, 0.05),
    FkZonePadded({{"FilterType", 1}}, true, 0.16),
    FkZonePadded({{"UsePositiveK", true}}, false, 0.21),
    FkZonePadded({{"UseNegativeK", true}}, false, 0.27),
    CoherencePadded(0.8, 0.019, 0.0005),
    CoherencePadded(1.2, 0.007, 0.0005),
    CoherencePadded(1.5, 0.010, 0.0005),
    CoherencePadded(2, 0.007, 0.0005),
    CoherencePadded(1, 0, 0.000001),
    ButterDipPadded({}, 4, 0.08),
    ButterDipPadded({{"DipType", 102}}, 4, 0.04),
    ButterDipPadded({{"maxFrequency", 1}}, 4, 0.46, {Move::HalfTheInterval}),
    ButterDipPadded({{"maxFrequency", 1}}, 2, 0.26, {Move::HalfTheInterval}),
    ButterDipPadded({}, 4, 0.0004, {}, {.Sides = 24}),
    CrossCorrelationLength(600, 300),
    CrossCorrelationLength(1200, 500),
    FkkEnds(20, FkkModes[0].first, 1, FkkModes[0].second),
    FkkEnds(480, FkkModes[0].first, 1, FkkModes[0].second),
    FkkEnds(20, FkkModes[0].first, 1.5, FkkModes[0].second),
    FkkEnds(480, FkkModes[0].first, 1.5, FkkModes[0].second),
    FkkEnds(20, FkkModes[0].first, 2, FkkModes[0].second),
    FkkEnds(480, FkkModes[0].first, 2, FkkModes[0].second),
    FkkEnds(20, FkkModes[1].first, 1, FkkModes[1].second),
    FkkEnds(480, FkkModes[1].first, 1, FkkModes[1].second),
    FkkEnds(20, FkkModes[1].first, 1.5, FkkModes[1].second),
    FkkEnds(480, FkkModes[1].first, 1.5, FkkModes[1].second),
    FkkEnds(20, FkkModes[1].first, 2, FkkModes[1].second),
    FkkEnds(480, FkkModes[1].first, 2, FkkModes[1].second),
    FkkEnds(20, FkkModes[2].first, 1, FkkModes[2].second),
    FkkEnds(480, FkkModes[2].first, 1, FkkModes[2].second),
    FkkEnds(20, FkkModes[2].first, 1.5, FkkModes[2].second),
    FkkEnds(480, FkkModes[2].first, 1.5, FkkModes[2].second),
    FkkEnds(20, FkkModes[2].first, 2, FkkModes[2].second),
    FkkEnds(480, FkkModes[2].first, 2, FkkModes[2].second),
    FkkEnds(20, FkkModes[3].first, 1, FkkModes[3].second),
    FkkEnds(480, FkkModes[3].first, 1, FkkModes[3].second),
    FkkEnds(20, FkkModes[3].first, 1.5, FkkModes[3].second),
    FkkEnds(480, FkkModes[3].first, 1.5, FkkModes[3].second),
    FkkEnds(20, FkkModes[3].first, 2, FkkModes[3].second),
    FkkEnds(480, FkkModes[3].first, 2, FkkModes[3].second),
    KirchhoffEnd(25),
    KirchhoffEnd(0),
    VspSeparationSides(0, 0.41, 0.20, 0.41, 0.20),
    VspSeparationSides(1, 0.26, 0.26, 0.26, 0.14),
    StoltEnds({{"TraceTaperLength", 20}}, {.Sides = 20}, 0.075, 0.0005, 0.008),
    StoltEnds({}, {.Sides = 20}, 0, 0.0001, 0.0001),
    StoltEnds({{"TimeTaperLength", 50}}, {.After = 200}, 0.025, 0.0005, 0.008, true,
              {Move::HalfTheInterval, Move::EventsLater}),
    StoltEnds({}, {.After = 200}, 0, 0.001, 0.001, true),
    StoltEnds({{"MaxMigFreq", 5}}, {.After = 800}, 0.032, 0.0005, 0.002),
    StoltEnds({{"MaxMigFreq", 20}}, {.After = 800}, 0.0066, 0.00005, 0.002),
    StoltEnds({}, {.After = 800}, 0.0009, 0.00005, 0.002),
    DeconLater(SbSpikingDecon::Info, 0, 150, 0.48, 0.034),
    DeconLater(SbSpikingDecon::Info, 300, 150, 0.31, 0.035),
    DeconLater(SbSpikingDecon::Info, 10, 150, 0.39, 0.043),
    DeconLater(SbSpikingMultiChannelDecon::Info, 0, 150, 0.48, 0.034),
    DeconLater(SbSpikingMultiChannelDecon::Info, 300, 150, 0.31, 0.035),
    DeconLater(SbSpikingMultiChannelDecon::Info, 10, 150, 0.39, 0.043),
    DeconLater(SbPredictiveDecon::Info, 0, 170, 0.32, 0.042),
    DeconLater(SbPredictiveDecon::Info, 300, 170, 0.32, 0.036),
    DeconLater(SbPredictiveDecon::Info, 10, 170, 0.35, 0.055),
    DeconLater(SbPredictiveMultiChannelDecon::Info, 0, 170, 0.32, 0.042),
    DeconLater(SbPredictiveMultiChannelDecon::Info, 300, 170, 0.32, 0.036),
    DmoAfter(500, 0.0012),
    DmoAfter(32, 0.0009),
    PickTraceStart,
    StaticsScale,
    DeconLater(SbPredictiveMultiChannelDecon::Info, 10, 170, 0.35, 0.055),
};

// Decides whether the test runs the road a second time on the padded model. A measure that looks
// at the padded output has to be named here, or Read would be handed a null pointer for it.
// LeastPeakAtTheFirst is left out because it reads the plain output only.
bool AgainstThePadded(Measure measure)
{
    return measure == Measure::OffThePadded || measure == Measure::OffThePaddedAbsolutely ||
           measure == Measure::MostPaddedPeakAtTheCorners ||
           measure == Measure::LeastPaddedPeakOnTheOtherSides || measure == Measure::OffThePaddedOfItsOwn ||
           measure == Measure::LastAgainstThePadded || measure == Measure::PicksOffThePadded ||
           measure == Measure::PaddedAgainstTheLast;
}

/// The largest magnitude within 6 ms of `time`, on samples `interval` ms apart of which the first lies at
/// `start` ms.
double PeakNear(const std::vector<double>& samples, double start, double interval, double time)
{
    // The 1e-6 keeps a sample at exactly 6 ms from being lost to rounding: for an event at 1990 ms
    // on samples of 4 ms, those at 1984, 1988, 1992 and 1996 ms count. Where no sample lies that
    // near, the result is 0.
    double peak = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(start + static_cast<double>(i) * interval - time) <= 6 + 1e-6)
            peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

// The model's velocity that rises with depth, v(z) = v0 + g z: the rays are arcs of circles.
double VelocityAt(const Model& model, double depth) { return model.SurfaceVelocity + model.Gradient * depth; }

/// The vertical two-way time of a depth, ms.
double VerticalTime(const Model& model, double depth)
{
    // The two-way time is twice the integral of dz / v, 2 / g * ln(v / v0) in seconds, and the
    // 2000 holds the factor 2 and the ms. It divides by the gradient, so the case of a constant
    // velocity has to be taken before this is called, as VerticalTimeUnder and Moved do.
    return 2000 / model.Gradient * std::log(VelocityAt(model, depth) / model.SurfaceVelocity);
}

/// The depth of a vertical two-way time in ms.
double DepthOfTime(const Model& model, double time)
{
    // This is VerticalTime solved for the depth. Moved uses it to put an event 10 % later: 500 m
    // at about 520 ms becomes 572 ms, and that is about 554 m and not 550, as the velocity rises
    // on the way.
    return model.SurfaceVelocity * (std::exp(model.Gradient * time / 2000) - 1) / model.Gradient;
}

/// The one-way time in seconds from a point of the surface to a point `x` m along the line from it and
/// `depth` m down.
double OneWayTime(const Model& model, double x, double depth)
{
    // This is the closed form for the travel time along a circular ray where the velocity grows
    // linearly. Straight down, with x = 0, it comes to ln(v / v0) / g, half of what VerticalTime
    // gives before its change to ms. The argument of acosh is 1 at no distance and larger
    // elsewhere.
    const double g = model.Gradient;
    return std::acosh(1 + g * g * (x * x + depth * depth) /
                              (2 * model.SurfaceVelocity * VelocityAt(model, depth))) /
           g;
}

double PlaneDepthAt(const Model& model, const Event& event, double x)
{
    // The dip is in degrees and a positive one deepens the plane towards higher trace numbers,
    // with event.Depth reached at trace Apex. At 45 degrees and 12.5 m a trace, the plane through
    // 500 m at trace 75 lies at 300 m under trace 59. Beyond its outcrop the depth turns negative,
    // and ZeroOffsetTime has to allow for that.
    return event.Depth + (x - model.Spacing * event.Apex) * std::tan(event.Dip * std::numbers::pi / 180);
}

/// The zero-offset two-way time in ms of an event in depth at a trace: of a plane, the least over its
/// points, which a search along it finds.
double ZeroOffsetTime(const Model& model, const Event& event, int trace)
{
    const double x = model.Spacing * trace;
    // A point has one path to each trace, so no search is needed; the time down is doubled and
    // turned into ms.
    if (event.Point)
        return 2000 * OneWayTime(model, x - model.Spacing * event.Apex, event.Depth);
    // Points of the plane at or above the surface give a time of 1e9, larger than any real one, so
    // that the search for the least turns away from them.
    const auto time = [&](double s) {
        const double z = PlaneDepthAt(model, event, s);
        return z > 0 ? OneWayTime(model, s - x, z) : 1e9;
    };
    // The bracket reaches 3000 m to either side of the trace. The search finds the point of least
    // time only if it lies inside, so a model with deeper or steeper planes has to be checked
    // against this reach.
    double left = x - 3000, right = x + 3000;
    for (int i = 0; i < 200; ++i) {
        // Each turn drops a third of the bracket, the one beyond the worse of the two probes.
        // After 200 turns 6000 m have shrunk by (2/3)^200, below what a double can tell apart.
        // Where both probes lie above the surface the times are equal and the left third goes,
        // which is the side on which a plane of positive dip comes out.
        const double a = left + (right - left) / 3, b = right - (right - left) / 3;
        (time(a) < time(b) ? right : left) = time(a) < time(b) ? b : a;
    }
    return 2000 * time((left + right) / 2);
}

/// Where the migrated event lies on a trace in time: the vertical time of its point straight under it.
double VerticalTimeUnder(const Model& model, const Event& event, int trace)
{
    // A point is imaged at its own depth on whatever trace is asked for, while a plane is taken at
    // its depth straight under the trace. For a plane of 45 degrees at trace 59 of the line in
    // v(z), 300 m deep, the result is about 320 ms.
    const double depth = event.Point ? event.Depth : PlaneDepthAt(model, event, model.Spacing * trace);
    // CMP gathers in the event's own constant velocity.
    if (model.Gradient == 0 && event.Velocity > 0)
        return 2000 * depth / event.Velocity;
    return VerticalTime(model, depth);
}

/// The model's wavelet and its quadrature on `count` samples `interval` ms apart, its peak at `time` ms.
std::pair<std::vector<double>, std::vector<double>> Wavelets(int count, double time, double interval,
                                                             double frequency)
{
    // The transform is at least twice as long as the samples wanted. Its periodic wrap then falls
    // mostly on the second half, which is thrown away, and not on the wavelet's slowly falling
    // quadrature.
    std::vector<numerics::complex> analytic(
        static_cast<std::size_t>(numerics::pfa_valid_length_even(2 * count)));
    for (std::size_t i = 0; i < analytic.size(); ++i)
        analytic[i] = static_cast<float>(Ricker(interval * static_cast<double>(i) - time, frequency));
    // The signal is replaced in place by its analytic signal. The imaginary part has the sign x -
    // i H[x], so for cos(wt) it is -sin(wt), and a cos(p) times the wavelet plus a sin(p) times
    // this quadrature is a wavelet turned to cos(wt + p). FitNear and Build both count on that
    // sign.
    numerics::analytic_signal(analytic);
    std::pair<std::vector<double>, std::vector<double>> wavelets;
    // Only the first `count` samples are kept, so the result has the length of the trace that it
    // is to be compared with or added to.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        wavelets.first.push_back(analytic[i].real());
        wavelets.second.push_back(analytic[i].imag());
    }
    return wavelets;
}

// A Height of 0 stands for no fit yet: the searches replace the best fit only by a higher one. The
// heights are never negative, since a wavelet turned upside down shows as a phase of 180 degrees.
struct Fit
{
    double Time = 0;  ///< ms
    double Phase = 0; ///< degrees; 0 for the wavelet as the model lays it
    double Height = 0;
};

/// The model's wavelet, turned in phase and shifted, that fits the trace best within 40 ms of it, its time
/// sought every 0.1 ms within 10 ms of `near`: a least-squares fit of a cos(p) wavelet + a sin(p) quadrature.
Fit FitNear(const std::vector<double>& samples, double near, const Model& model, double interval)
{
    const int count = static_cast<int>(samples.size());
    Fit best;
    // The 1e-9 makes sure that the last of the 201 trial times is still taken after a hundred
    // tenths have been added up with rounding. Times are counted from the trace's first sample as
    // 0, so this is meant for traces that start there.
    for (double time = near - 10; time <= near + 10 + 1e-9; time += 0.1) {
        const auto [wavelet, quadrature] = Wavelets(count, time, interval, model.Wavelet);
        double inPhase = 0, across = 0, energy = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The window moves with the trial time and is 40 ms to either side, so each trial
            // weighs the same part of the wavelet and the heights can be compared.
            if (std::abs(interval * static_cast<double>(i) - time) > 40)
                continue;
            inPhase += samples[i] * wavelet[i];
            across += samples[i] * quadrature[i];
            // One energy serves for both parts, as the quadrature is taken to have the wavelet's
            // energy. Round the trial time the wavelet is even and its quadrature odd, so their
            // product sums to about 0 and each projection can be solved for alone.
            energy += wavelet[i] * wavelet[i];
        }
        // The two projections are the sides of a right triangle: its hypotenuse over the energy is
        // the amplitude, its angle the phase. Where no sample lies in the window the quotient is 0
        // / 0, and as a comparison with it is false, that trial is passed over.
        if (const double height = std::hypot(inPhase, across) / energy; height > best.Height)
            best = {time, std::atan2(across, inPhase) * 180 / std::numbers::pi, height};
    }
    return best;
}

/// The highest of the fits sought about three times 10 ms apart round `near`.
Fit HighestNear(const std::vector<double>& samples, double near, const Model& model, double interval)
{
    // Three searches of 10 ms to either side, centred 10 ms apart, cover 20 ms on either side of
    // `near`, the reach that PspiVzSays names. Of equal heights the first is kept. An image
    // without any match leaves the height at 0.
    Fit highest;
    for (const double about : {near - 10, near, near + 10})
        if (const Fit fit = FitNear(samples, about, model, interval); fit.Height > highest.Height)
            highest = fit;
    return highest;
}

/// The model's traces, with zeros before and after them and zero traces at each side where padded.
TestData Build(const Model& model, const Padding& padding = {})
{
    // The padding counts into the length and may be negative, which cuts samples off instead. A
    // trace of 1000 ms with 250 ms before and -250 after still has 500 samples of 2 ms, but starts
    // 250 ms earlier.
    const int samples =
        static_cast<int>(std::lround((padding.Before + model.Length + padding.After) / model.Interval));
    // For a single trace this is 0, and the parabolic moveout below is then left out, as it
    // divides by the last offset.
    const double lastOffset = model.Spacing * (model.Traces - 1);
    const int lines = model.Lines > 0 ? model.Lines + 2 * padding.Lines : 1;
    // The times of the events in depth, trace by trace.
    std::vector<std::vector<double>> depthTimes(model.Events.size());
    // The arrival times are worked out once for each trace, because the function below is called
    // for every sample and the search for a plane's time takes 200 steps. The list of an event
    // without a depth stays empty and is not looked at.
    for (std::size_t e = 0; e < model.Events.size(); ++e)
        if (model.Events[e].Depth > 0)
            for (int trace = 0; trace < model.Traces; ++trace)
                depthTimes[e].push_back(ZeroOffsetTime(model, model.Events[e], trace));
    // The traces are made with the padding's own zeros and start at -Before, so an event keeps its
    // time on the plain and on the padded traces. The readings have to allow for that first sample
    // when they turn an index into a time.
    TestData data = MakeDelayedGathers(
        {.Records = lines,
         .Traces = model.Traces + 2 * padding.Sides,
         .Samples = samples,
         .SampleInterval = static_cast<float>(model.Interval),
         .OffsetInterval = static_cast<float>(model.Spacing)},
        static_cast<float>(-padding.Before),
        [&model, &padding, &depthTimes, lastOffset](const TraceHeaderValues& header, double time) {
            // Channels count from 1 and the padding's traces come first, so the model's own trace
            // 0 is channel Sides + 1. Traces of the padding come out negative or beyond the last,
            // and get zeros.
            const int trace = header.Channel - 1 - padding.Sides;
            const int line = model.Lines > 0 ? header.FieldFile - 1 - padding.Lines : 0;
            // Without Recorded the padding holds zeros, as if laid by hand; with it the trace was
            // recorded from earlier, and events before time 0 are laid too. DeconLater needs that
            // for its reflections at -150 and -60 ms.
            const double first = padding.Recorded ? -padding.Before : 0.0;
            // The upper limit is the model's last sample even where padding follows, so a wavelet
            // that runs over the end is cut at the same sample in both runs. If its tail were laid
            // into the padding, the two inputs would differ in more than zeros.
            if (time < first - 1e-6 || time > model.Length - model.Interval + 1e-6 || trace < 0 ||
                trace >= model.Traces || line < 0 || line >= std::max(model.Lines, 1))
                return 0.0;
            double sample = 0;
            for (std::size_t e = 0; e < model.Events.size(); ++e) {
                const Event& event = model.Events[e];
                // A point's wavelet is turned by 45 degrees and needs its quadrature, which is
                // worked out for a whole trace at a time. The points are therefore added after the
                // traces are made.
                if (event.Point)
                    continue;
                // The Bend is the moveout in ms at the last offset and goes with the square of the
                // offset, so it is a quarter of that at half the offset.
                const double bend =
                    lastOffset > 0 ? event.Bend * std::pow(std::abs(header.Offset) / lastOffset, 2) : 0.0;
                double at = event.Time + event.MsPerTrace * trace + event.MsPerLine * line + bend;
                // A velocity puts the event on a hyperbola about its Apex and replaces the time
                // just worked out, with its slope and bend. The 4 x^2 / v^2 are the way to the
                // point and back. In 2000 m/s, 1000 m from an apex at 800 ms, the time is the root
                // of 0.64 + 1, about 1281 ms.
                if (event.Velocity > 0) {
                    const double x = model.Spacing * (trace - event.Apex);
                    at = 1000 *
                         std::sqrt(std::pow(event.Time / 1000, 2) + 4 * x * x / std::pow(event.Velocity, 2));
                }
                // A depth comes last and overrules both kinds of time above, so an event is
                // described either by its time or by its depth.
                if (event.Depth > 0)
                    at = depthTimes[e][static_cast<std::size_t>(trace)];
                // A negative OnTrace means that the event lies on all traces. The burst of the
                // coherent noise rows is bound to one trace in this way.
                if (event.OnTrace >= 0 && event.OnTrace != trace)
                    continue;
                // A level takes no notice of the time, and a sine runs over the whole trace, with
                // `at` setting only its phase. A step begins at its time. For a Ricker signal with
                // a Wavelet of 0 a spike is laid, on the sample that lies less than half an
                // interval from the event.
                if (event.Of == Signal::Level)
                    sample += event.Height;
                else if (event.Of == Signal::Step)
                    sample += time >= at - 1e-6 ? event.Height : 0.0;
                else if (event.Of == Signal::Sine)
                    sample +=
                        event.Height * std::sin(2 * std::numbers::pi * model.Wavelet * (time - at) / 1000);
                else
                    sample += event.Height * (model.Wavelet > 0
                                                  ? Ricker(time - at, model.Wavelet)
                                                  : (std::abs(time - at) < model.Interval / 2 ? 1.0 : 0.0));
            }
            return sample;
        });
    // A point's waves along a line carry its wavelet turned by 45 degrees.
    for (std::size_t e = 0; e < model.Events.size(); ++e)
        if (model.Events[e].Point)
            data.Change([&](SeismicTrace& trace) {
                // The padding's traces are passed over here once more, since this runs over the
                // finished traces and not within the function above.
                const int index = trace.Header.Channel - 1 - padding.Sides;
                if (index < 0 || index >= model.Traces)
                    return;
                const std::span<double> samples = trace.Samples();
                // The wavelet is placed by the distance from the trace's first sample, so the
                // padding before the record is added to the arrival time.
                const auto [wavelet, quadrature] =
                    Wavelets(static_cast<int>(samples.size()),
                             padding.Before + depthTimes[e][static_cast<std::size_t>(index)], model.Interval,
                             model.Wavelet);
                // The root of a half times the sum of wavelet and quadrature is the wavelet turned
                // by 45 degrees with its height unchanged, since cos and sin of 45 degrees are
                // both 0.707. The samples are added to, so points and other events can stand in
                // one model.
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] += model.Events[e].Height * std::sqrt(0.5) * (wavelet[i] + quadrature[i]);
            });
    return data;
}

/// The two-way time in ms of an event of CMP gathers at a midpoint and offset in m: a level reflector's
/// hyperbola, or a point's time from the source down to it and up to the receiver, in the event's velocity.
double GatherTime(const Model& model, const Event& event, double midpoint, double offset)
{
    // Here a plane is measured at an offset, where Build needs only the zero offset. The wave from
    // a source to a plane and on to a receiver is as long as the straight way from the source's
    // mirror image to the receiver, so no search along the plane is needed.
    if (!event.Point && event.Depth > 0) {
        // A plane: the distance from the source's mirror image in it to the receiver.
        const double dip = event.Dip * std::numbers::pi / 180;
        const double nx = -std::sin(dip), nz = std::cos(dip);
        const double source = midpoint - offset / 2, receiver = midpoint + offset / 2;
        // This is the source's signed distance from the plane along its unit normal, negative
        // above it. Twice that along the normal leads to the image. For a level plane 200 m deep
        // and an offset of 200 m the way is hypot(200, 400) = 447 m, or 224 ms in 2000 m/s.
        const double across = (source - model.Spacing * event.Apex) * nx - event.Depth * nz;
        return 1000 * std::hypot(receiver - (source - 2 * across * nx), 2 * across * nz) / event.Velocity;
    }
    // A point under a pair of source and receiver has a way down and a way up of different
    // lengths, so the two are added and not doubled.
    if (event.Point) {
        const double apex = model.Spacing * event.Apex;
        return 1000 *
               (std::hypot(midpoint - offset / 2 - apex, event.Depth) +
                std::hypot(midpoint + offset / 2 - apex, event.Depth)) /
               event.Velocity;
    }
    // The offset is the whole distance from source to receiver, so it enters without the 4 that
    // Build has for a distance to an apex. Without a velocity the event is flat across the gather.
    return event.Velocity > 0 ? 1000 * std::hypot(event.Time / 1000, offset / event.Velocity) : event.Time;
}

/// The model's CMP gathers, by CMP and offset with a record at each CMP, as a 2-D line's survey gives them.
TestData Gathers(const Model& model)
{
    const int samples = static_cast<int>(std::lround(model.Length / model.Interval));
    // The offsets lie evenly about 0: 21 of them 20 m apart start at -200 m and end at 200 m. For
    // an odd number the middle one is the zero offset.
    const double first = -model.OffsetSpacing * (model.Offsets - 1) / 2;
    const auto offsetOf = [&model, first](int channel) {
        return first + model.OffsetSpacing * (channel - 1);
    };
    // A record is a CMP here and a channel is an offset, so the midpoint comes from FieldFile and
    // the offset from Channel. Padding has no part in this: the gathers are laid as the model
    // gives them.
    TestData data = MakeGathers(
        {.Records = model.Traces,
         .Traces = model.Offsets,
         .Samples = samples,
         .SampleInterval = static_cast<float>(model.Interval)},
        [&](const TraceHeaderValues& header, double time) {
            const double midpoint = model.Spacing * (header.FieldFile - 1);
            double sample = 0;
            // The events of gathers are laid as Ricker wavelets in phase, whatever their signal is
            // called. A point is not turned by 45 degrees here, which is the difference from a
            // line of single traces.
            for (const Event& event : model.Events)
                sample +=
                    event.Height * Ricker(time - GatherTime(model, event, midpoint, offsetOf(header.Channel)),
                                          model.Wavelet);
            return sample;
        });
    // The headers are written after the samples, as FieldFile and Channel have to be as they were
    // made for the function above. The source lies half the offset before the midpoint and the
    // receiver half behind it, so Offset and the two coordinates agree.
    data.Change([&](SeismicTrace& trace) {
        TraceHeaderValues& header = trace.Header;
        const int cmp = header.FieldFile - 1;
        const double offset = offsetOf(header.Channel);
        header.CmpLine = 1;
        header.Cmp = header.CmpLocation = static_cast<float>(cmp + 1);
        header.CmpEasting = model.Spacing * cmp;
        header.Offset = static_cast<float>(offset);
        header.SourceEasting = header.CmpEasting - offset / 2;
        header.ReceiverEasting = header.CmpEasting + offset / 2;
    });
    data.Description.CmpInterval = static_cast<float>(model.Spacing);
    // The sort order has to describe the traces as they are made: CMP after CMP, with the offsets
    // rising within each. A record begins where the primary key changes.
    data.Description.SortKeys = {TraceHeaderKey::Cmp, TraceHeaderKey::Offset, TraceHeaderKey::None,
                                 TraceHeaderKey::None, RecordFlag::OnPrimary};
    data.UpdateDescription();
    return data;
}

/// The model's traces as a stacked 2-D line where it is one.
TestData Input(const Model& model, const Padding& padding)
{
    // CMP gathers come first and return at once, so the flags for a stacked line, a cube or
    // levels, and the padding too, do not touch a model with offsets.
    if (model.Offsets > 0)
        return Gathers(model);
    TestData data = Build(model, padding);
    // The CMPs are numbered from the first trace that is there, the padding's included. On a
    // padded line the model's first trace so has the number Sides + 1, and the coordinates go on
    // at the same spacing through the padding.
    if (model.Stacked) {
        data.Change([&model](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            const int index = header.Channel - 1;
            header.Cmp = header.CmpLocation = static_cast<float>(index + 1);
            header.CmpEasting = model.Spacing * index;
            // The offset is 0 on a zero-offset line and 1000 m in the DMO rows, and the source and
            // the receiver are set half of it to either side, so that a step finds the same offset
            // from either.
            header.Offset = static_cast<float>(model.Offset);
            header.SourceEasting = header.CmpEasting - model.Offset / 2;
            header.ReceiverEasting = header.CmpEasting + model.Offset / 2;
        });
        data.Description.CmpInterval = static_cast<float>(model.Spacing);
        data.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation,
                                     TraceHeaderKey::None, TraceHeaderKey::None, RecordFlag::OnPrimary};
        data.UpdateDescription();
    }
    if (model.Lines > 0) {
        // Lines and locations count from 1, the padding's first, as a user's cube of a grid's bins.
        data.Change([&model](SeismicTrace& trace) {
            TraceHeaderValues& header = trace.Header;
            header.CmpLine = static_cast<float>(header.FieldFile);
            header.CmpLocation = static_cast<float>(header.Channel);
            header.Cmp = static_cast<float>((header.FieldFile - 1) * 100000 + header.Channel);
            header.Offset = 0;
            header.CmpEasting = model.Spacing * (header.Channel - 1);
            header.CmpNorthing = model.Spacing * (header.FieldFile - 1);
            header.SourceEasting = header.ReceiverEasting = header.CmpEasting;
            header.SourceNorthing = header.ReceiverNorthing = header.CmpNorthing;
        });
        // The three marks tell the steps that this is a stacked cube, sorted by line and then by
        // location. They are set before UpdateDescription, as in the other kinds of input.
        data.Description.Dimension = 3;
        data.Description.Stacked = true;
        data.Description.SortKeys = {TraceHeaderKey::CmpLine, TraceHeaderKey::CmpLocation,
                                     TraceHeaderKey::None, TraceHeaderKey::None, RecordFlag::OnPrimary};
        data.UpdateDescription();
    }
    if (model.Levels)
        data.Description.GroupInterval = 0;
    return data;
}

/// An RMS velocity card of one function at CMP 1 of line 1, laid into the project's auxiliary files as a
/// user lays one; its path for the card step.
QString LayCard(const TemporaryProject& project, const std::vector<Knee>& knees,
                const char* kind = "13 KAJ 3.0 RMS (Stacking) Velocity File")
{
    // The card has columns of ten characters. Nine significant digits and a point fill a column
    // entirely, as in 2549.50976, so two numbers may stand without a blank between them and are
    // told apart by their columns alone.
    const auto line = [](std::initializer_list<double> numbers) {
        QByteArray text;
        for (const double number : numbers)
            text += QByteArray::number(number, 'g', 9).leftJustified(10);
        return text + '\n';
    };
    // The number of knees is written ahead of them and has to agree with the lines that follow,
    // which is why it is taken from the list itself.
    QByteArray card =
        CardHead(kind, "CMP") + line({1}) + line({1, 1, static_cast<double>(knees.size()), 0, 0});
    for (const Knee& knee : knees)
        card += line({knee.Time, knee.Velocity});
    // The file name is fixed, so a second card in the same project would overwrite the first. A
    // model therefore gives either an RMS card or a velocity that rises with depth, and each run
    // has a project of its own.
    return project.Write("Auxiliary/v.txt", card);
}

/// An F-K mute card of one zone over every frequency, between the wavenumbers `zone` in cycles per km, laid
/// into the project's auxiliary files as a user lays one; its path for the card step.
QString LayFkZone(const TemporaryProject& project, std::pair<double, double> zone)
{
    const auto [low, high] = zone;
    // The four points go round the rectangle in order: along the low wavenumber, up to the high
    // one and back. The 4 on the line before them is their number, and a point more or less has to
    // change it too.
    return project.Write("Auxiliary/fk.txt", CardHead("9 KAJ 3.0 FK Mute File", "CMP") +
                                                 NumberLines({{1}, {1, 1, 4}}) +
                                                 NumberLines({{0, low}, {240, low}, {240, high}, {0, high}}));
}

/// The road run on the model, padded or not, as a user's flows run it: a stacked line in a 2-D survey of its
/// CMP spacing.
JobOutput RunRoad(const Row& row, const Model& model, bool padded = false)
{
    // A cube needs a 3-D survey and everything else a 2-D one. The midpoint spacing is given to
    // the survey for stacked lines and gathers only, where the headers carry CMPs at that spacing.
    TestJob job(model.Lines > 0 ? SurveyType::ThreeD : SurveyType::TwoD, [&model](SurveyRecord& survey) {
        if (model.Stacked || model.Offsets > 0)
            survey.MidpointDimension = model.Spacing;
    });
    // The roads name their steps by code, so the job's registry is given every built-in step to
    // make from one. The code is captured by value, as each maker outlives its turn of the loop.
    for (const int code : BuiltInSteps().Codes())
        job.Flow.Registry.Add(code, [code] { return BuiltInSteps().Make(code); });
    // The padded run has its padding laid into the input here. Everything after that is the same
    // road on longer or wider traces.
    const TestData input = Input(model, padded ? row.Padded : Padding{});
    // The input is saved from the very data that the job reads, so in the padded run the linked
    // dataset is padded as well, and its traces and headers agree with those in the flow.
    if (row.LinksTheInput)
        SaveDataset(job.Project, "input.sgy", input);
    // A pointer is used because the flow changes on the way: after a ReadBack the steps have to go
    // into the new flow.
    FlowBuilder* flow = &job.Input(input);
    for (std::size_t i = 0; i < row.Road.size(); ++i) {
        Settings settings = row.Road[i].second;
        // A ReadBack closes the flow with a step that writes a file, runs the job, and opens a new
        // flow that reads the file. The file exists only after the run, so the run has to stand
        // between the two.
        if (row.Road[i].first == ReadBack) {
            // The place in the road makes the name, so two ReadBacks in one road write two files,
            // for the road of five entries flow1.sgy and flow3.sgy.
            const QString written = QString("flow%1.sgy").arg(i);
            flow->Then<SbSeismicFile>({{"FileName", written}});
            RequireCompleted(job.Run(row.Workers));
            flow = &job.NewFlow();
            // The settings of the ReadBack entry give the order in which the file is read. Its
            // name is added here, as it is known only now.
            flow->Then<SbSeismicFile>(With(settings, {{"FileName", written}}));
            continue;
        }
        // Only the last step of the road gets the padded settings, and only in the padded run. The
        // rows of Decomposition use this to widen the processing to the padding's times.
        if (padded && i + 1 == row.Road.size())
            settings.insert(settings.end(), row.PaddedSettings.begin(), row.PaddedSettings.end());
        flow->Then(row.Road[i].first, settings);
    }
    if (row.LinksTheInput)
        flow->Link<SbSeismicFile>({{"FileName", "input.sgy"}});
    if (!model.RmsCard.empty())
        flow->Link<SbVelocityFunction>({{"FileName", LayCard(job.Project, model.RmsCard)}});
    if (model.SurfaceVelocity > 0) {
        // The interval velocity at each vertical two-way time: v0 e^(g t / 2).
        std::vector<Knee> knees;
        // The card is given in knots of 20 ms, on to 200 ms beyond the trace, so no sample of the
        // record lies past the last knot. At 520 ms the formula gives 1800 * e^0.13, about 2050
        // m/s, the velocity at 500 m.
        for (double time = 0; time <= model.Length + 200; time += 20)
            knees.push_back({time, model.SurfaceVelocity * std::exp(model.Gradient * time / 2000)});
        flow->Link<SbVelocityFunction>(
            {{"FileName", LayCard(job.Project, knees, "13 KAJ 3.0 Interval Velocity File")}});
    }
    // Equal limits mean that the model has no zone, and then no card is linked.
    if (model.FkZone.first != model.FkZone.second)
        flow->Link<SbFKMute>({{"FileName", LayFkZone(job.Project, model.FkZone)}});
    JobOutput output = RequireCompleted(job.Run(row.Workers));
    // The pre-stack migration hands its image out as one record, the records before it empty.
    if (model.Offsets > 0)
        std::erase_if(output.Records, [](const SeismicRecord& record) { return record.TraceCount() == 0; });
    return output;
}

/// The most that the reading's traces of `own` lie from those of `padded`, cut back to the model's traces and
/// times, against the largest magnitude of the latter there.
double OffThePadded(const JobOutput& own, const JobOutput& padded, const Model& model, const Padding& padding,
                    const Reading& reading)
{
    // Negative traces count from the end of the plain output, so -1 is the last one whatever the
    // model's number of traces. The padded output is never indexed that way, as its last traces
    // are padding.
    const auto onTheLine = [&](int trace) {
        return trace < 0 ? own.Records.at(0).TraceCount() + trace : trace;
    };
    // The padded model's sample nearest to each of the model's own, at the output's interval.
    const double interval =
        own.Description.SampleInterval > 0 ? own.Description.SampleInterval : model.Interval;
    // The shift is rounded to whole output samples. For the resampled trace 250 / 4 = 62.5 becomes
    // 63, so each sample is compared with one that lies 2 ms later on the padded trace. That
    // difference in place is what the row for the resampling measures.
    const auto shift = static_cast<std::size_t>(std::lround(padding.Before / interval));
    double peak = 0, ownPeak = 0, off = 0;
    const int traces = own.Records.at(0).TraceCount();
    // These three counts make sure that the outputs still have the shape of their inputs. A step
    // that dropped or joined traces would otherwise be compared trace against the wrong trace.
    EXPECT_EQ(padded.Records.at(0).TraceCount(), traces + 2 * padding.Sides);
    const int lines = model.Lines > 0 ? model.Lines : 1;
    EXPECT_EQ(own.Records.size(), static_cast<std::size_t>(lines));
    EXPECT_EQ(padded.Records.size(), static_cast<std::size_t>(lines + 2 * padding.Lines));
    const int from = onTheLine(reading.Trace), through = onTheLine(reading.Through);
    for (int line = 0; line < lines; ++line)
        for (int trace = 0; trace < traces; ++trace) {
            const std::vector<double> x = own.Samples(line, trace),
                                      y = padded.Samples(line + padding.Lines, trace + padding.Sides);
            // The loop runs over the plain trace's samples and stops where either trace ends, so
            // what the step gives within the padding itself does not count, neither in the
            // difference nor in the peak.
            for (std::size_t t = 0; t < x.size() && t + shift < y.size(); ++t) {
                // The peak is taken over all of the model's traces and times, also those outside
                // the reading. Several readings of one row are so measured against the same peak,
                // and a quiet stretch is not blown up by its own small size.
                peak = std::max(peak, std::abs(y[t + shift]));
                ownPeak = std::max(ownPeak, std::abs(x[t]));
                const double time = static_cast<double>(t) * interval;
                // A range that is empty or turned round stands for no limit in time. The 1e-6 lets
                // the samples at the limits themselves count.
                const bool read =
                    reading.To <= reading.From || (time >= reading.From - 1e-6 && time <= reading.To + 1e-6);
                if (trace >= from && trace <= through && read)
                    off = std::max(off, std::abs(x[t] - y[t + shift]));
            }
        }
    if (reading.What == Measure::OffThePaddedAbsolutely)
        return off;
    // The plain output's peak is used where the page gives its figure as a share of the output
    // itself and not of the padded one.
    if (reading.What == Measure::OffThePaddedOfItsOwn)
        peak = ownPeak;
    // A silent output has no peak to divide by. The result of 1e9 then fails the reading, where a
    // 0 could pass for perfect agreement.
    return peak > 0 ? off / peak : 1e9;
}

/// The correlation of the output within 50 ms of the model's last event with the model's wavelet `lag` ms
/// after it, both of zeros elsewhere on the trace.
double MatchAt(const std::vector<double>& samples, const Model& model, double lag)
{
    const Event& last = model.Events.back();
    std::vector<double> wavelet(samples.size()), window(samples.size());
    // Both the wavelet and the output are cut to the same 50 ms round the event's own time, which
    // does not move with the lag. Outside they stay 0, so other events on the trace have no
    // weight.
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (const double time = static_cast<double>(i) * model.Interval;
            std::abs(time - last.Time) < 50 + 1e-6) {
            wavelet[i] = Ricker(time - last.Time - lag, model.Wavelet);
            window[i] = samples[i];
        }
    return Correlation(wavelet, window);
}

/// The lag, to the sample within 20 ms, at which the output about the last event best matches its wavelet.
double BestLag(const std::vector<double>& samples, const Model& model)
{
    // The search starts from no lag and takes only a better match, so of equal ones the first
    // found stays. Steps are whole samples, which for the VSP row at 1 ms are 41 trials from -20
    // to 20. A negative lag means that the output comes early.
    double best = 0;
    const int reach = static_cast<int>(std::lround(20 / model.Interval));
    for (int k = -reach; k <= reach; ++k)
        if (MatchAt(samples, model, k * model.Interval) > MatchAt(samples, model, best))
            best = k * model.Interval;
    return best;
}

// These two measures divide by the height of a level reflector's image. The test runs the road a
// third time for them with the dip set to 0, and ReadFits uses that output without asking whether
// it is there.
bool AgainstTheLevel(Measure measure)
{
    return measure == Measure::LeastAgainstTheLevel || measure == Measure::MostAgainstTheLevel;
}

/// The model with its first event made level.
Model Levelled(Model model)
{
    // The depth at Apex stays as it is, so the level reflector passes through the same point as
    // the dipping one and is imaged there at the same vertical time. Only the first event is made
    // level, as the fits look at no other.
    model.Events.front().Dip = 0;
    return model;
}

/// The fits of the first event in depth on the reading's traces, and of the level one on its trace `Apex`.
double ReadFits(const JobOutput& output, const Model& model, const Reading& reading, const JobOutput* level)
{
    const Event& event = model.Events.front();
    const int traces = output.Records.at(0).TraceCount();
    const int from = reading.Trace < 0 ? traces + reading.Trace : reading.Trace;
    const int through = reading.Through < 0 ? traces + reading.Through : reading.Through;
    const double interval = output.Description.SampleInterval;
    double levelHeight = 0;
    // The level image is read at trace Apex, where plane and level reflector meet, and once for
    // all traces of the reading. The heights of several CMPs are so divided by one and the same
    // number.
    if (AgainstTheLevel(reading.What)) {
        const Model levelled = Levelled(model);
        levelHeight =
            HighestNear(level->Samples(0, event.Apex),
                        VerticalTimeUnder(levelled, levelled.Events.front(), event.Apex), model, interval)
                .Height;
    }
    double least = 1e9, most = -1e9;
    // The step is held to at least 1, because an Every of 0 would keep the loop at the same trace
    // for ever.
    for (int trace = from; trace <= through; trace += std::max(reading.Every, 1)) {
        const double vertical = VerticalTimeUnder(model, event, trace);
        const std::vector<double> samples = output.Samples(0, trace);
        double value = 0;
        // Heights are sought within 20 ms of the vertical time and delays and turns within 10 ms,
        // as the sentences of PSPI and of Stolt say. A delay is the fitted time less the vertical
        // one, so late is positive; a turn loses its sign.
        if (AgainstTheLevel(reading.What)) {
            const Fit fit = HighestNear(samples, vertical, model, interval);
            value = fit.Height / levelHeight;
        } else {
            const Fit fit = FitNear(samples, vertical, model, interval);
            value = reading.What == Measure::MostTurned ? std::abs(fit.Phase) : fit.Time - vertical;
        }
        least = std::min(least, value);
        most = std::max(most, value);
    }
    // The two measures that ask for the least get it, and the other three, the most turned among
    // them, get the most.
    return reading.What == Measure::LeastLate || reading.What == Measure::LeastAgainstTheLevel ? least : most;
}

/// The samples of a cube's trace by its line and location, counted from 0, whatever records the output
/// holds it in.
std::vector<double> CubeTrace(const JobOutput& output, int line, int location)
{
    // The trace is looked for by its line and location in the header and not by its position,
    // because a step may give the cube back in other records than it came in. Both headers count
    // from 1.
    for (const SeismicRecord& record : output.Records)
        for (const SeismicTrace& trace : record)
            if (std::lround(trace.Header.CmpLine) == line + 1 &&
                std::lround(trace.Header.CmpLocation) == location + 1)
                return {trace.Samples().begin(), trace.Samples().end()};
    // A trace that is not there is reported as a failure of the test, and the empty list returned
    // lets the reading go on with a peak of 0 and not stop the whole row.
    ADD_FAILURE() << "no trace at line " << line + 1 << ", location " << location + 1;
    return {};
}

// The measures are taken in groups, and those that need more than a single trace return early.
// What is left at the end is read from one trace in one pass. `padded` and `level` are null unless
// the test has run the road for them, which AgainstThePadded and AgainstTheLevel decide.
double Read(const JobOutput& output, const Model& model, const Reading& reading, const JobOutput* padded,
            const Padding& padding, const JobOutput* level = nullptr)
{
    if (reading.What == Measure::LeastPeakAtTheFirst || reading.What == Measure::MostPaddedPeakAtTheCorners ||
        reading.What == Measure::LeastPaddedPeakOnTheOtherSides) {
        const double first = model.Events.front().Time;
        const int lines = std::max(model.Lines, 1);
        // The model's own peak as its samples hold it, on every trace alike.
        const TestData given = Input(model, {});
        // The peak is measured on the input as well, since an event seldom falls on a sample:
        // moved to 330 ms on samples of 4 ms its highest samples are at 328 and 332, below the
        // height of 1. Divided by this the reading shows what the step keeps and not what the
        // sampling loses.
        const double own = PeakNear(given.Samples(0, 0), 0, model.Interval, first);
        // The distance counts from 0 at the nearer of the two sides, so one function serves both
        // ends of the lines and of the traces.
        const auto fromTheSide = [](int index, int count) { return std::min(index, count - 1 - index); };
        double least = 1e9, most = 0;
        for (int line = 0; line < lines; ++line)
            for (int trace = 0; trace < model.Traces; ++trace) {
                double peak = 0;
                if (reading.What == Measure::LeastPeakAtTheFirst) {
                    peak =
                        PeakNear(CubeTrace(output, line, trace), 0, output.Description.SampleInterval, first);
                } else {
                    const int fromLine = fromTheSide(line, lines),
                              fromTrace = fromTheSide(trace, model.Traces);
                    if (fromLine > 0 && fromTrace > 0)
                        continue;
                    // A sum of at most 1 is met by the corner trace itself and by its neighbour
                    // along either side, three traces at each corner. Of the 50 outermost traces
                    // of 7 lines by 20 locations this makes 12, and the other 38 belong to the
                    // other measure.
                    const bool corner = fromLine + fromTrace <= 1;
                    if (corner != (reading.What == Measure::MostPaddedPeakAtTheCorners))
                        continue;
                    // The same place in the padded cube lies further in by the padding's lines and
                    // traces, and its trace starts at -Before.
                    peak = PeakNear(CubeTrace(*padded, line + padding.Lines, trace + padding.Sides),
                                    -padding.Before, padded->Description.SampleInterval, first);
                }
                least = std::min(least, peak);
                most = std::max(most, peak);
            }
        // For the corners the most is asked for, to show that all of them lose the event. For the
        // other two measures it is the least, to show that every trace keeps it.
        return (reading.What == Measure::MostPaddedPeakAtTheCorners ? most : least) / own;
    }
    if (reading.What == Measure::LeastLate || reading.What == Measure::MostLate ||
        reading.What == Measure::MostTurned || AgainstTheLevel(reading.What))
        return ReadFits(output, model, reading, level);
    if (reading.What == Measure::LastAgainstThePadded) {
        const int trace =
            reading.Trace < 0 ? output.Records.at(0).TraceCount() + reading.Trace : reading.Trace;
        // The last event is the last in the model's list. Both outputs are searched at the same
        // time, and the padded one is told that its first sample lies at -Before, so the padding
        // does not shift the place.
        const double last = model.Events.back().Time;
        return PeakNear(output.Samples(0, trace), 0, model.Interval, last) /
               PeakNear(padded->Samples(0, trace + padding.Sides), -padding.Before, model.Interval, last);
    }
    if (reading.What == Measure::PicksOffThePadded) {
        double most = 0;
        // The picks are times in the header word UserDefined1 and are compared directly, as both
        // outputs give them on the same scale. The padded shot's traces are taken from behind the
        // padding at its side.
        for (int trace = 0; trace < output.Records.at(0).TraceCount(); ++trace)
            most = std::max(most, std::abs(double{output.Trace(0, trace).Header.UserDefined1} -
                                           padded->Trace(0, trace + padding.Sides).Header.UserDefined1));
        return most;
    }
    if (reading.What == Measure::PaddedAgainstTheLast) {
        const int trace =
            reading.Trace < 0 ? output.Records.at(0).TraceCount() + reading.Trace : reading.Trace;
        const double last = model.Events.back().Time;
        // This is the reciprocal of LastAgainstThePadded, for pages that say how much stronger or
        // weaker the padded traces come out.
        return PeakNear(padded->Samples(0, trace + padding.Sides), -padding.Before, model.Interval, last) /
               PeakNear(output.Samples(0, trace), 0, model.Interval, last);
    }
    if (reading.What == Measure::LeftNearTheEvent || reading.What == Measure::LeftFarOff) {
        const int traces = output.Records.at(0).TraceCount();
        const int from = reading.Trace < 0 ? traces + reading.Trace : reading.Trace;
        const int through = reading.Through < 0 ? traces + reading.Through : reading.Through;
        const double event = model.Events.front().Time;
        double left = 0;
        for (int trace = from; trace <= through; ++trace) {
            const std::vector<double> samples = output.Samples(0, trace);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const double off = std::abs(static_cast<double>(i) * model.Interval - event);
                // The 50 ms nearest to the event are the wavelet's own and belong to neither
                // measure. From there to 200 ms is near, and all beyond it is far off.
                if (reading.What == Measure::LeftNearTheEvent ? off > 50 && off <= 200 : off > 200)
                    left = std::max(left, std::abs(samples[i]));
            }
        }
        return left;
    }
    if (reading.What == Measure::SamplesLeftAsGiven) {
        const int trace =
            reading.Trace < 0 ? output.Records.at(0).TraceCount() + reading.Trace : reading.Trace;
        // The input is made again from the model, which gives the same samples that the job was
        // run on.
        const std::vector<double> out = output.Samples(0, trace), given = Input(model, {}).Samples(0, trace);
        std::size_t left = 0;
        // The count starts at the last sample and stops at the first that was changed, so it is
        // the length of the untouched end and not the number of all untouched samples. The 1e-5
        // allows for samples that have been through single precision.
        while (left < out.size() && left < given.size() &&
               std::abs(out[out.size() - 1 - left] - given[given.size() - 1 - left]) < 1e-5)
            ++left;
        return static_cast<double>(left);
    }
    if (reading.What == Measure::PlaceOfTheLargest) {
        const double interval = output.Description.SampleInterval;
        const std::vector<double> samples = output.Samples(
            0, reading.Trace < 0 ? output.Records.at(0).TraceCount() + reading.Trace : reading.Trace);
        // Starting from -1 makes the first sample in the range count even if it is 0, so the place
        // returned lies in the range if any sample does. The interval is the output's own, which
        // for a trace turned into depth is in metres.
        double largest = -1, at = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (const double place = static_cast<double>(i) * interval;
                place >= reading.From && place <= reading.To && std::abs(samples[i]) > largest) {
                largest = std::abs(samples[i]);
                at = place;
            }
        return at;
    }
    // This has to come after the special measures above, because AgainstThePadded is true for them
    // too and would send them all to OffThePadded.
    if (AgainstThePadded(reading.What))
        return OffThePadded(output, *padded, model, padding, reading);
    if (reading.What == Measure::LeastLeadOfThePicks || reading.What == Measure::MostLeadOfThePicks) {
        const Event& event = model.Events.front();
        double least = 1e9, most = -1e9;
        for (const SeismicTrace& trace : output.Records.at(0)) {
            // The peak's time on each trace follows from the model by its channel, and the lead is
            // positive where the pick comes before the peak. The least and the most over the
            // record give the two ends of the page's range.
            const double lead =
                event.Time + event.MsPerTrace * (trace.Header.Channel - 1) - trace.Header.UserDefined1;
            least = std::min(least, lead);
            most = std::max(most, lead);
        }
        return reading.What == Measure::LeastLeadOfThePicks ? least : most;
    }
    if (reading.What == Measure::LargestOfAll) {
        double largest = 0;
        for (int trace = 0; trace < output.Records.at(0).TraceCount(); ++trace)
            for (const double sample : output.Samples(0, trace))
                largest = std::max(largest, std::abs(sample));
        return largest;
    }
    // What remains is read from a single trace of the first record, and the loop below gathers
    // what the different measures need at once.
    const int traces = output.Records.at(0).TraceCount();
    const std::vector<double> samples =
        output.Samples(0, reading.Trace < 0 ? traces + reading.Trace : reading.Trace);
    const double event = model.Events.front().Time;
    const Event& last = model.Events.back();
    double largest = 0, largestAt = 0, after = 0, nearTheLast = 0, inside = 0;
    // The end is one interval past the last sample. A trace of 1 s so has its inside from 100 ms
    // to just before 900 ms, away from what a window does at either end.
    const double end = static_cast<double>(samples.size()) * model.Interval;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double time = static_cast<double>(i) * model.Interval;
        if (std::abs(samples[i]) > largest) {
            largest = std::abs(samples[i]);
            largestAt = time;
        }
        // This begins 100 ms after the first event, so a spike and its near side lobes are left
        // out, and the noise behind them is what is read.
        if (time >= event + 100)
            after = std::max(after, std::abs(samples[i]));
        if (time >= 100 && time < end - 100)
            inside = std::max(inside, std::abs(samples[i]));
        if (std::abs(time - last.Time) <= 100)
            nearTheLast = std::max(nearTheLast, std::abs(samples[i]));
    }
    switch (reading.What) {
    case Measure::LargestMagnitude: return largest;
    case Measure::SampleAtEvent:
        // The sample keeps its sign, unlike the magnitudes, so an event that is turned over shows
        // as a negative figure. The time is rounded to the nearest sample, and a time beyond the
        // trace throws.
        return samples.at(static_cast<std::size_t>(std::lround(event / model.Interval)));
    case Measure::LargestFromAfter: return after;
    case Measure::LargestInside: return inside;
    case Measure::GainAtTheLastEvent: return nearTheLast / last.Height;
    case Measure::MatchAtTheLastEvent: return MatchAt(samples, model, 0);
    // The best lag is looked for first and the match measured there. The measure below turns the
    // sign of the same lag, so that early counts as positive.
    case Measure::BestMatchAtTheLastEvent: return MatchAt(samples, model, BestLag(samples, model));
    case Measure::MsEarlyOfTheBestMatch: return -BestLag(samples, model);
    case Measure::LastAgainstAnEvent:
        return PeakNear(samples, 0, model.Interval, last.Time) /
               PeakNear(samples, 0, model.Interval,
                        model.Events.at(static_cast<std::size_t>(reading.Against)).Time);
    // The distance has no sign, so a peak 4 ms early and one 4 ms late both read as 4.
    case Measure::MsOffOfTheLargest: return std::abs(largestAt - event);
    // These measures have returned above and are listed only to name them all. There is no default
    // label, so a compiler that checks switches over enumerations can point to a new measure that
    // has no case.
    case Measure::OffThePadded:
    case Measure::OffThePaddedAbsolutely:
    case Measure::OffThePaddedOfItsOwn:
    case Measure::LeastLeadOfThePicks:
    case Measure::MostLeadOfThePicks:
    case Measure::LastAgainstThePadded:
    case Measure::PicksOffThePadded:
    case Measure::PaddedAgainstTheLast:
    case Measure::LeftNearTheEvent:
    case Measure::LeftFarOff:
    case Measure::PlaceOfTheLargest:
    case Measure::SamplesLeftAsGiven:
    case Measure::LeastPeakAtTheFirst:
    case Measure::MostPaddedPeakAtTheCorners:
    case Measure::LeastPaddedPeakOnTheOtherSides:
    case Measure::LeastLate:
    case Measure::MostLate:
    case Measure::MostTurned:
    case Measure::LeastAgainstTheLevel:
    case Measure::MostAgainstTheLevel:
    case Measure::LargestOfAll: return 0;
    case Measure::EnvelopePeak:
    case Measure::PhaseAtTheEnvelopesPeak: {
        // The transform is lengthened to one that the FFT can take, and the samples beyond the
        // trace stay 0. The peak is then sought among the trace's own samples only.
        std::vector<numerics::complex> analytic(
            static_cast<std::size_t>(numerics::pfa_valid_length_even(static_cast<int>(samples.size()))));
        for (std::size_t i = 0; i < samples.size(); ++i)
            analytic[i] = static_cast<float>(samples[i]);
        numerics::analytic_signal(analytic);
        std::size_t peak = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (std::abs(analytic[i]) > std::abs(analytic[peak]))
                peak = i;
        // The analytic signal is x - i H[x]: its argument is the phase's negative.
        return reading.What == Measure::EnvelopePeak ? std::abs(analytic[peak])
                                                     : -std::arg(analytic[peak]) * 180 / std::numbers::pi;
    }
    }
    return 0;
}

// The model is taken by value, so a row's own model stays as it was for the next move. Each move
// changes one thing, which lets a failure be laid to it.
Model Moved(Model model, Move move)
{
    switch (move) {
    case Move::HalfTheInterval: model.Interval /= 2; break;
    case Move::WaveletHigher: model.Wavelet *= 1.2; break;
    case Move::WaveletLower: model.Wavelet *= 0.8; break;
    case Move::EventsLater:
        // An event's time and depth are moved, while its slope, its bend and its velocity stay.
        // For the autopicker's arrivals 87.3 ms becomes 96.03 and the 7.3 ms a trace remain. In a
        // velocity that rises with depth it is the vertical time that grows by 10 %.
        for (Event& event : model.Events) {
            event.Time *= 1.1;
            // In a constant velocity, 10 % deeper.
            if (event.Depth > 0)
                event.Depth = model.Gradient > 0 ? DepthOfTime(model, 1.1 * VerticalTime(model, event.Depth))
                                                 : 1.1 * event.Depth;
        }
        break;
    }
    return model;
}

const char* NameOf(Move move)
{
    switch (move) {
    case Move::HalfTheInterval: return "at half the sample interval";
    case Move::WaveletHigher: return "with a wavelet 20 % higher";
    case Move::WaveletLower: return "with a wavelet 20 % lower";
    case Move::EventsLater: return "with the events 10 % later";
    }
    return "";
}

} // namespace

// The tags go first and the white space last, since taking out a tag can leave two blanks side by
// side. A tag is removed without a blank in its place, so words that only a tag divides run
// together. Of the entities only the ampersand is turned back, so a sentence with another one
// would have to be written here with it.
QString PlainDetails(const StepInfo& step)
{
    static const QRegularExpression markup("<[^>]*>");
    return QString(QString(step.Summary) + " " + step.Details)
        .remove(markup)
        .replace("&amp;", "&")
        .simplified();
}

// The span looks into the table itself, which lives as long as the program, so the test can keep a
// reference to a row.
std::span<const Row> Rows() { return Table; }

} // namespace figures

// Each row of the frame: its sentence on its step's page, its figures measured by its road on its model, and
// on the model moved a little within the row's tolerance, unless the sentence says that the figure depends on
// that move.
class FigureFrame : public testing::TestWithParam<std::size_t>
{};

// A failed expectation does not stop the test here: a row whose sentence is no longer on its page
// still has its figures measured, and the report shows both. The sentence is put on the trace of
// each failure, as the test's own name carries only the row's number.
TEST_P(FigureFrame, EachRowIsMeasuredByItsRoadOnItsModelAndItsNeighbours)
{
    using namespace figures;
    constexpr Move Moves[] = {Move::HalfTheInterval, Move::WaveletHigher, Move::WaveletLower,
                              Move::EventsLater};
    const Row& row = Rows()[GetParam()];
    SCOPED_TRACE(row.Says);
    EXPECT_THAT(PlainDetails(row.Step).toStdString(), testing::HasSubstr(row.Says));
    EXPECT_THAT(row.Says, testing::HasSubstr(row.NeighbourWords));
    // The extra runs are made only where a reading asks for them, as each is a whole road with its
    // files. They are decided for the row at once, so that its readings share the same outputs.
    const bool padded = std::ranges::any_of(
        row.Readings, [](const Reading& reading) { return AgainstThePadded(reading.What); });
    const bool level = std::ranges::any_of(
        row.Readings, [](const Reading& reading) { return AgainstTheLevel(reading.What); });
    struct Outputs
    {
        JobOutput Own;
        std::optional<JobOutput> Padded, Level;
    };
    const auto run = [&](const Model& model) {
        // The three runs differ in one thing each from the first: the second has the padding, the
        // third the dip taken out. The neighbours below go through the same function, so a moved
        // model is compared with its own padded and level runs and not with those of the row.
        return Outputs{RunRoad(row, model), padded ? std::optional(RunRoad(row, model, true)) : std::nullopt,
                       level ? std::optional(RunRoad(row, Levelled(model))) : std::nullopt};
    };
    const auto read = [&](const Outputs& outputs, const Model& model, const Reading& reading) {
        return Read(outputs.Own, model, reading, outputs.Padded ? &*outputs.Padded : nullptr, row.Padded,
                    outputs.Level ? &*outputs.Level : nullptr);
    };
    const auto own = run(row.Of);
    // The measured figures are kept, because the neighbours are held against them. A figure that
    // was rounded for the page would use up part of a small tolerance before the model had moved.
    std::vector<double> figures;
    for (const Reading& reading : row.Readings) {
        figures.push_back(read(own, row.Of, reading));
        EXPECT_NEAR(figures.back(), reading.Figure, reading.Rounding)
            << "measure " << static_cast<int>(reading.What) << " on trace " << reading.Trace;
    }
    for (const Move move : Moves) {
        const bool wavelet = move == Move::WaveletHigher || move == Move::WaveletLower;
        // A move is passed over if the page says that the figure depends on it, or if it would
        // change the wavelet of a model that has none, where 0 times 1.2 is still 0 and the run
        // would only repeat the first.
        if (std::ranges::find(row.DependsOn, move) != row.DependsOn.end() || (wavelet && row.Of.Wavelet == 0))
            continue;
        const Model neighbour = Moved(row.Of, move);
        const auto moved = run(neighbour);
        for (std::size_t i = 0; i < row.Readings.size(); ++i) {
            const Reading& reading = row.Readings[i];
            if (wavelet && reading.FollowsTheWavelet)
                continue;
            // A time is read to the sample: at half the interval, to within one of the model's samples.
            const double share = reading.Neighbours > 0 ? reading.Neighbours : row.NeighbourTolerance;
            // These are the readings of times that fall on samples. PlaceOfTheLargest is not among
            // them and goes by the row's tolerance, which is in the output's own units.
            const bool time = reading.What == Measure::MsOffOfTheLargest ||
                              reading.What == Measure::MsEarlyOfTheBestMatch ||
                              reading.What == Measure::LeastLeadOfThePicks ||
                              reading.What == Measure::MostLeadOfThePicks ||
                              reading.What == Measure::PicksOffThePadded;
            // A time gets one interval of the row's model, not of the moved one: 2 ms for samples
            // of 2 ms, also when they are halved to 1. Otherwise the share is multiplied by the
            // figure where the row is relative, or stands as a plain difference, so 0.06 on an
            // envelope of 9 means 0.54 or 0.06.
            const double tolerance = time           ? row.Of.Interval
                                     : row.Relative ? share * std::abs(figures[i])
                                                    : share;
            EXPECT_NEAR(read(moved, neighbour, reading), figures[i], tolerance)
                << NameOf(move) << ", measure " << static_cast<int>(reading.What) << " on trace "
                << reading.Trace;
        }
    }
}

// One test is made for each row, with the index as its parameter, so rows pass and fail on their
// own. The number follows the table's size, and a new row needs no entry here.
INSTANTIATE_TEST_SUITE_P(Rows, FigureFrame, testing::Range<std::size_t>(0, figures::Rows().size()));
