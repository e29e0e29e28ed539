/*
 * Compares a signal window with a noise window for each record, in one of two ways. In the time
 * domain, Accumulate gathers masked samples or per-trace measures in two lanes, and Finished
 * reduces them to the values behind the ratios and flags. In the spectral mode, mean spectra of
 * two channel ranges are summed over a band and their areas compared. InitializeJob fixes the
 * mode, mutes and buffers on which the record methods depend. Each non-empty record adds a row to
 * the journal, which FinalizeJob writes between head and total.
 */
#include "steps/quality/SbSignal2NoiseAttribute.h"

#include "engine/ParameterTable.h"
#include "numerics/PfaLengths.h"
#include "numerics/Reductions.h"
#include "project/KajProject.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/MeasureWords.h"
#include "steps/kit/TimeWindow.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

const StepInfo SbSignal2NoiseAttribute::Info{
    .Code = 1218,
    .Title = "S/N Attribute",
    .Help = "QualityAnalysisSteps.html#SignaltoNoiseAttribute",
    .Summary =
        "Writes the ratios of a signal window's energy, RMS and mean magnitude to a noise window's, or the "
        "overlap of their spectra, into headers and a report.",
    .Details =
        "<p>Besides the keys that it is given, the measures are written into six VSP keys: the signal's "
        "energy, RMS and mean magnitude into VSP measured depth (key 56, bytes 171-174 of the standard "
        "layout), VSP true depth (57, bytes 209-212) and VSP one way time (58, bytes 213-214), the "
        "noise's into VSP one way time from ground level (59, bytes 61-64), from the seismic reference "
        "datum (60, bytes 93-94, the word of the Sub-weathering velocity) and VSP two way time ground "
        "level (61, bytes 105-108, the words of Lag A and Lag B). A VSP's own values in those keys, "
        "and whatever those bytes held, are replaced (see <a href=\"headerkeys.html\">Header "
        "keys</a>). A measure that the integer word of its key cannot hold, such as the energy of field "
        "amplitudes in counts, goes instead into a User defined word, which holds a float: the signal's "
        "energy, RMS and mean magnitude into User defined 7, 8 and 9 (keys 46 to 48), the noise's into "
        "User defined 10, 11 and 12 (49 to 51). The job warns of each such measure, naming the word that "
        "it could not fill, and that word keeps the value that the trace brought.</p>"
        "<p>With a noise record, trace k of the linked dataset's first record is the noise of trace k of "
        "every record, and its noise window is the whole of that trace, however long.</p>"
        "<p>A window of times that starts at or past the traces' end holds nothing and is refused by its "
        "start, but a noise window whose end comes before its start is turned round, so that one that "
        "starts past the traces and ends within them runs from its end to theirs. A spectral window that "
        "starts before the traces or past their end starts at their first sample, and one that ends before "
        "its start or past the traces ends with them.</p>",
    .WritesFiles = true,
};

namespace {

const QString Hyphens = QString(120, '-') + "\n";
/// The headers that receive the signal's and the noise's energy, RMS and mean absolute value.
constexpr int FirstMeasureKey = 56;
/// The headers, of floats, that receive a measure that its integer word cannot hold.
constexpr int FirstUnheldMeasureKey = 46;
// The order is that of the measure index, 0 to 5, which also counts up from both key blocks and
// orders the measures array in TimeDomain. A change to one needs the same change in the others.
constexpr const char* MeasureNames[] = {
    "the signal's energy", "the signal's RMS", "the signal's mean magnitude",
    "the noise's energy",  "the noise's RMS",  "the noise's mean magnitude"};

float ToFloat(double value) { return static_cast<float>(value); }

} // namespace

void SbSignal2NoiseAttribute::Describe(ParameterTable& table)
{
    // The mode is worked out from the switches here, because m_mode is not set before
    // InitializeJob. The checks below are bound to it, so a bad value that belongs to a mode not
    // in use does not stop the job.
    const bool spectrum = ChosenMode() == Mode::Spectrum;
    // The step's own words where the window's ends are out of order; the common form for anything else.
    const auto windowOrder = [](const char* name, const char* other, double least, double value) {
        // An empty text means that the ends are in order. The names fill %1 and %2 together, then
        // the two numbers fill %3 and %4: an end of 500 against a start of 800 reads "must be at
        // least FreqSignalStartTime, 800, not 500".
        if (value >= least)
            return QString();
        return QString(
                   "Incorrect window definition for spectral comparison: %1 must be at least %2, %3, not %4")
            .arg(name, other)
            .arg(least)
            .arg(value);
    };
    // Only the mode of the linked noise reads the noise dataset; the flag of the mode that counts says why
    // it is not used.
    const Mode chosen = ChosenMode();
    table.Add("SpecifyWindows", SpecifyWindows, "windows of given times and channels")
        .Chooses(NoisePort, chosen != Mode::UserWindows);
    table.Add("UseAuxiliaryNoise", UseAuxiliaryNoise, "the noise from record 1 of the linked dataset")
        .Chooses(NoisePort, chosen != Mode::None);
    table.Add("UseSpectrum", UseSpectrum, "compare the mean amplitude spectra")
        .Chooses(NoisePort, chosen != Mode::Spectrum);
    table.Add("ChangeNoiseWindow", ChangeNoiseWindow, "take the noise window anew for each record");
    // A signal window that ends where it starts, or before, holds no sample, and every value would be 0.
    const bool windows = ChosenMode() == Mode::UserWindows, auxiliary = ChosenMode() == Mode::AuxiliaryNoise,
               velocity = ChosenMode() == Mode::Velocity;
    table.Add("SignalStartTime", SignalStartTime, "signal window start, ms on the trace's axis")
        .InTrace()
        .CheckedIf(windows, "with SpecifyWindows on, UseSpectrum and SpecifyVelocity off");
    table.Add("SignalEndTime", SignalEndTime, "signal window end, ms on the trace's axis")
        .Above("SignalStartTime")
        .CheckedIf(windows, "with SpecifyWindows on, UseSpectrum and SpecifyVelocity off");
    // A start past the trace's end with an end before it turns the window round, to the trace's end.
    table.Add("NoiseStartTime", NoiseStartTime, "noise window start, ms on the trace's axis")
        .InTrace()
        .CheckedIf(
            windows && NoiseEndTime >= NoiseStartTime,
            "with SpecifyWindows on, UseSpectrum and SpecifyVelocity off, and NoiseEndTime at or after it");
    table.Add("NoiseEndTime", NoiseEndTime,
              "noise window end, ms on the trace's axis; one before NoiseStartTime turns the window round");
    table
        .Add("AuxiliaryWindowStart", AuxiliaryWindowStart,
             "signal window start with a noise record, ms on the trace's axis")
        .InTrace()
        .CheckedIf(auxiliary, "with UseAuxiliaryNoise on, and no other mode");
    table
        .Add("AuxiliaryWindowEnd", AuxiliaryWindowEnd,
             "signal window end with a noise record, ms on the trace's axis")
        .Above("AuxiliaryWindowStart")
        .CheckedIf(auxiliary, "with UseAuxiliaryNoise on, and no other mode");
    table.Add("SignalMinChannel", SignalMinChannel, "lowest signal channel")
        .As(ParameterType::Float)
        .Count()
        .AtMost("SignalMaxChannel")
        .CheckedIf(windows, "with SpecifyWindows on, UseSpectrum and SpecifyVelocity off");
    table.Add("SignalMaxChannel", SignalMaxChannel, "highest signal channel")
        .As(ParameterType::Float)
        .Count()
        .AtLeast("SignalMinChannel")
        .CheckedIf(windows, "with SpecifyWindows on, UseSpectrum and SpecifyVelocity off");
    table.Add("NoiseMinChannel", NoiseMinChannel, "lowest noise channel").As(ParameterType::Float).Count();
    table.Add("NoiseMaxChannel", NoiseMaxChannel, "highest noise channel").As(ParameterType::Float).Count();
    table.Add("AuxiliaryMinChannel", AuxiliaryMinChannel, "lowest signal channel with a noise record")
        .AtMost("AuxiliaryMaxChannel")
        .CheckedIf(auxiliary, "with UseAuxiliaryNoise on, and no other mode");
    table.Add("AuxiliaryMaxChannel", AuxiliaryMaxChannel, "highest signal channel with a noise record")
        .AtLeast("AuxiliaryMinChannel")
        .CheckedIf(auxiliary, "with UseAuxiliaryNoise on, and no other mode");
    table.Add("SpecifyVelocity", SpecifyVelocity, "windows below a linear moveout")
        .Chooses(NoisePort, chosen != Mode::Velocity);
    table.Add("VelocitySignal", VelocitySignal, "velocity of that moveout, offset units per second")
        .Above(0)
        .CheckedIf(velocity, "with SpecifyVelocity on and UseSpectrum off");
    table.Add("VelSignalStart", VelSignalStart, "signal window start below the moveout, ms");
    table.Add("VelSignalLength", VelSignalLength, "signal window length, ms")
        .Above(0)
        .CheckedIf(velocity, "with SpecifyVelocity on and UseSpectrum off");
    table.Add("VelNoiseStart", VelNoiseStart, "noise window start below the moveout, ms");
    table.Add("VelNoiseLength", VelNoiseLength, "noise window length, ms")
        .Above(0)
        .CheckedIf(velocity, "with SpecifyVelocity on and UseSpectrum off");
    table.Add("VelSignalWindowMinCh", VelSignalWindowMinCh, "lowest signal channel")
        .As(ParameterType::Float)
        .Count();
    table.Add("VelSignalWindowMaxCh", VelSignalWindowMaxCh, "highest signal channel")
        .As(ParameterType::Float)
        .Count()
        .AtLeast("VelSignalWindowMinCh")
        .CheckedIf(velocity, "with SpecifyVelocity on and UseSpectrum off");
    table.Add("VelNoiseWindowMinCh", VelNoiseWindowMinCh, "kept in the flow: the noise takes every trace")
        .As(ParameterType::Float)
        .Count();
    table.Add("VelNoiseWindowMaxCh", VelNoiseWindowMaxCh, "kept in the flow")
        .As(ParameterType::Float)
        .Count();
    table.Add("MinimumSNRatio", MinimumSNRatio, "a lower ratio raises its flag");
    table.Add("TopMute", TopMute, "time left out at the top of each trace, ms").AtLeast(0).Samples();
    table.Add("BottomMute", BottomMute, "time left out at the bottom of each trace, ms")
        .Samples()
        .Needs("at most the length of the trace");
    // The text for a refusal is put together when Describe runs, whether or not the check fails,
    // and so shows the value of that moment.
    table
        .Add("OverlappingArea", OverlappingArea,
             "least noise area that makes a record good, % of the signal's")
        .Above(0)
        .AtMost(100)
        .CheckedIf(spectrum, "with UseSpectrum on")
        .Otherwise(
            QString("Incorrect percentage of overlapping area: %1; OverlappingArea must be above 0, and at "
                    "most 100")
                .arg(OverlappingArea));
    table.Add("MinimumFrequency", MinimumFrequency, "lower edge of the compared band, Hz")
        .AtLeast(0)
        .CheckedIf(spectrum, "with UseSpectrum on");
    table.Add("MaximumFrequency", MaximumFrequency, "upper edge of the compared band, Hz")
        .AtLeast("MinimumFrequency")
        .CheckedIf(spectrum, "with UseSpectrum on")
        .Otherwise(
            QString("Incorrect frequency window to compute spectrum: MaximumFrequency must be at least "
                    "MinimumFrequency, %1, not %2")
                .arg(MinimumFrequency)
                .arg(MaximumFrequency));
    table.Add("FreqSignalStartTime", FreqSignalStartTime,
              "spectral signal window start, ms on the trace's axis");
    table.Add("FreqSignalEndTime", FreqSignalEndTime, "spectral signal window end, ms on the trace's axis")
        .AtLeast("FreqSignalStartTime")
        .CheckedIf(spectrum, "with UseSpectrum on")
        .Otherwise(
            windowOrder("FreqSignalEndTime", "FreqSignalStartTime", FreqSignalStartTime, FreqSignalEndTime));
    table.Add("FreqNoiseStartTime", FreqNoiseStartTime,
              "spectral noise window start, ms on the trace's axis");
    table.Add("FreqNoiseEndTime", FreqNoiseEndTime, "spectral noise window end, ms on the trace's axis")
        .AtLeast("FreqNoiseStartTime")
        .CheckedIf(spectrum, "with UseSpectrum on")
        .Otherwise(
            windowOrder("FreqNoiseEndTime", "FreqNoiseStartTime", FreqNoiseStartTime, FreqNoiseEndTime));
    table.Add("FreqSignalMinChannel", FreqSignalMinChannel, "lowest spectral signal channel")
        .As(ParameterType::Float)
        .Count();
    table.Add("FreqSignalMaxChannel", FreqSignalMaxChannel, "highest spectral signal channel")
        .As(ParameterType::Float)
        .Count()
        .AtLeast("FreqSignalMinChannel")
        .CheckedIf(spectrum, "with UseSpectrum on")
        .Otherwise(windowOrder("FreqSignalMaxChannel", "FreqSignalMinChannel", FreqSignalMinChannel,
                               FreqSignalMaxChannel));
    table.Add("FreqNoiseMinChannel", FreqNoiseMinChannel, "lowest spectral noise channel")
        .As(ParameterType::Float)
        .Count();
    table.Add("FreqNoiseMaxChannel", FreqNoiseMaxChannel, "highest spectral noise channel")
        .As(ParameterType::Float)
        .Count();
    table.Add("HeaderSpacePower", HeaderSpacePower, "header key of the energy ratio").Key();
    table.Add("HeaderSpaceRMS", HeaderSpaceRMS, "header key of the RMS ratio").Key();
    table.Add("HeaderSpaceAbsolute", HeaderSpaceAbsolute, "header key of the mean-absolute ratio").Key();
    table
        .Add("HeaderSpaceAvgPowFlag", HeaderSpaceAvgPowFlag,
             "header key of the energy flag, and the record flag")
        .Key();
    table.Add("HeaderSpaceAvgRMSFlag", HeaderSpaceAvgRMSFlag, "header key of the RMS flag").Key();
    table.Add("HeaderSpaceAvgAbsFlag", HeaderSpaceAvgAbsFlag, "header key of the mean-absolute flag").Key();
    table.Add("AppendToReport", AppendToReport, "append to an existing report");
    table
        .Add("CalculationMethod", CalculationMethod,
             "0 over the whole record, 1 trace by trace, then averaged")
        .OneOf({Calculation::RecordBasis, Calculation::TraceByTrace});
    table.AddPath("ReportFileName", ReportFileName, ProjectFolder::Report, "the report");
    table.Add("HasAuxiliarySeismic", NoisePort, "a noise dataset is linked").RecordsLink();
}

// Both the trial at the start and the writing at the end take the path from here, so the path that
// was tried is the one written.
QString SbSignal2NoiseAttribute::GetFileName() const { return Reports::ReportPath(*this, ReportFileName); }

// The spectra are compared whenever that is asked for; of the time-domain windows, the first set wins.
SbSignal2NoiseAttribute::Mode SbSignal2NoiseAttribute::ChosenMode() const
{
    // The order of these tests is the order of precedence, and WarnOfModesNotUsed repeats it in
    // its list.
    if (UseSpectrum)
        return Mode::Spectrum;
    if (SpecifyVelocity)
        return Mode::Velocity;
    if (SpecifyWindows)
        return Mode::UserWindows;
    if (UseAuxiliaryNoise)
        return Mode::AuxiliaryNoise;
    return Mode::None;
}

// The dialog sets one of the four; a flow written by hand may set more, and is told which one counts.
void SbSignal2NoiseAttribute::WarnOfModesNotUsed()
{
    // The list must stay in the order of ChosenMode's tests, since the first one set is reported
    // as the one in use. With SpecifyWindows and UseAuxiliaryNoise both on, the warning says that
    // SpecifyWindows is used, and not UseAuxiliaryNoise.
    const std::pair<bool, const char*> modes[] = {{UseSpectrum, "UseSpectrum"},
                                                  {SpecifyVelocity, "SpecifyVelocity"},
                                                  {SpecifyWindows, "SpecifyWindows"},
                                                  {UseAuxiliaryNoise, "UseAuxiliaryNoise"}};
    QStringList set;
    for (const auto& [isSet, name] : modes) {
        if (isSet)
            set << name;
    }
    if (set.size() > 1)
        WarnOnce(QString("%1: %2 are all set, but one mode places the windows: %3 is used, and not %4.")
                     .arg(GetName(), set.join(", "), set.first(), set.mid(1).join(", ")));
}

void SbSignal2NoiseAttribute::RegisterOutputHeaders()
{
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    // The keys are declared whatever the mode is, although the spectral comparison writes
    // HeaderSpaceAvgPowFlag alone.
    for (const int key : {HeaderSpacePower, HeaderSpaceRMS, HeaderSpaceAbsolute, HeaderSpaceAvgPowFlag,
                          HeaderSpaceAvgRMSFlag, HeaderSpaceAvgAbsFlag})
        keys.DeclareAddedKey(static_cast<TraceHeaderKey>(key));
    for (int key = FirstMeasureKey; key < FirstMeasureKey + 6; ++key)
        keys.DeclareAddedKey(static_cast<TraceHeaderKey>(key));
}

QString SbSignal2NoiseAttribute::InputObjection(const DatasetDescription& input) const
{
    // The length is cut to whole milliseconds before the comparison: 3001 samples at 0.5 ms make
    // 1500.5 ms, which counts as 1500. InitializeJob derives m_recordLength in the same way. An
    // empty text returned means no objection.
    const int recordLength =
        numerics::truncate_to(static_cast<float>(input.SamplesPerTrace) * input.SampleInterval);
    if (BottomMute <= static_cast<float>(recordLength))
        return {};
    return QString(
               "Incorrect Top or Bottom mute definition: BottomMute must be at most the record length, %1 ms, "
               "not %2")
        .arg(recordLength)
        .arg(BottomMute);
}

bool SbSignal2NoiseAttribute::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Empty records are asked for as well, because ProcessRecord counts them for the report's
    // total before it returns.
    ProcessEmptyRecords();
    // The mode is fixed here for the whole job and must come first, as the steps below and the
    // report's head branch on it.
    m_mode = ChosenMode();
    WarnOfModesNotUsed();
    m_processed = 0;
    m_recordLength = numerics::truncate_to(static_cast<float>(SamplesPerTrace()) * SampleInterval());
    m_journal = &Shared<Reports::Journal>();
    // The report is tried before any record is worked on, so that a path that fails ends the job
    // now and not after the last record.
    if (!Reports::TryReport(*this, GetFileName(), "ReportFileName"))
        return false;
    if (m_mode == Mode::Spectrum && !CheckSpectralParameters())
        return false;
    const int last = SamplesPerTrace() - 1;
    // Both mutes become sample indices, and the samples from m_topMute up to but without
    // m_bottomMute count. With 1500 samples at 2 ms, a top mute of 20 ms and a bottom mute of 100
    // ms give 10 and 1500 - 50 = 1450, so samples 10 to 1449 count. The clamp keeps a mute longer
    // than the trace within its indices.
    m_topMute = std::clamp(SamplesIn(TopMute, SampleInterval()), 0, last);
    m_bottomMute = std::clamp(
        numerics::truncate_to(static_cast<float>(SamplesPerTrace()) - BottomMute / SampleInterval()), 0,
        last);
    if (m_mode == Mode::AuxiliaryNoise && !OpenNoiseRecord())
        return false;
    // Without ChangeNoiseWindow the window is taken once, here, and serves all records. With it,
    // the record methods take it again each time, so one of the two must happen before m_noise is
    // used.
    if (!ChangeNoiseWindow && !TakeNoiseWindow())
        return false;
    // One trace's length is enough, because Accumulate masks one trace at a time and holds its
    // window within SamplesPerTrace().
    m_masked.assign(SamplesPerTrace(), 0);
    // The head is made at the start, so its time stamp is that of the job's beginning and not of
    // the writing.
    m_head = ReportHead();
    return true;
}

// The first record of the linked dataset, read once, at the input's sample interval.
bool SbSignal2NoiseAttribute::OpenNoiseRecord()
{
    // The intervals are compared exactly, without a tolerance. The refusal stands behind the ||,
    // so its text is built just for a mismatch, and its result becomes that of the check.
    const auto sameInterval = [this](const SegyData& noise) {
        return noise.SampleInterval == SampleInterval() ||
               Refuse(SampleIntervalMismatch("the noise dataset is sampled otherwise than the input",
                                             NamedOnPort(noise.DataFileName(), NoisePort.Label),
                                             noise.SampleInterval, SampleInterval(), "the input's"));
    };
    if (!m_noiseDataset.Open(*this, SwitchedOn(NoisePort),
                             {.Check = sameInterval, .Times = LinkedTimes::SameStart}))
        return false;
    // Open may succeed without a dataset to open, so its result alone does not show that there is
    // noise. The job is refused here, before m_noiseRecord is needed.
    if (!m_noiseDataset)
        return Refuse("the noise comes from an auxiliary record, but no seismic file of noise is linked");
    // The record is kept for the whole job, and a read that yields nothing ends the job. The
    // record methods may therefore use the pointer in this mode without a test.
    m_noiseRecord = m_noiseDataset.Read(*this, 1);
    return m_noiseRecord != nullptr;
}

// Trace k of the noise record is the noise of trace k of every record: a record whose trace has none, or
// one at other trace keys, would be measured against part of its noise or another trace's.
bool SbSignal2NoiseAttribute::CheckNoiseTraces()
{
    const SeismicRecord& noise = *m_noiseRecord;
    // This has to be asked for each record, since their trace counts can differ. It also guards
    // the noise[index] below. A noise record of 120 traces serves an input record of 96, leaving
    // 24 unused; the other way round the job is refused.
    if (noise.TraceCount() < Input().TraceCount())
        return Refuse(
            PortMismatch{.Words = "the noise record holds fewer traces than the input's record",
                         .Named = m_noiseDataset.Named(),
                         .Trace = 0,
                         .Differences = {{"traces", QString::number(noise.TraceCount()),
                                          QString::number(Input().TraceCount()),
                                          QString("record %1 of the input's").arg(CurrentRecordNumber())}},
                         .Why = "its trace k is the noise of the input's trace k"}
                .Told());
    const std::vector<TraceHeaderKey> keys = PairingKeys::WithinRecord(InputData().SortKeys);
    for (int index = 0; index < Input().TraceCount(); ++index)
        if (const std::optional<PortMismatch::Difference> difference =
                KeyDifference(noise[index], Input()[index], keys)) {
            // The difference is copied so that its "against" can name the record at hand. The
            // trace number is given from 1, while index counts from 0.
            PortMismatch::Difference held = *difference;
            held.Against = QString("record %1 of the input's").arg(CurrentRecordNumber());
            return Refuse(PortMismatch{.Words = "the noise record's traces pair with the input's by their "
                                                "place in the record",
                                       .Named = m_noiseDataset.Named(),
                                       .Trace = index + 1,
                                       .Differences = {held}}
                              .Told());
        }
    return true;
}

// Prepares the spectral path and returns true in each case; the ranges of the frequencies and
// windows are checked through the parameter table. The buffers made here are used again for each
// trace, so this must run before SpectralComparison.
bool SbSignal2NoiseAttribute::CheckSpectralParameters()
{
    const int samples = SamplesPerTrace();
    const int length = numerics::pfa_valid_length_even(samples);
    // The interval is in milliseconds, hence the 1000. At 2 ms the Nyquist is 1 / (2 * 2 / 1000) =
    // 250 Hz, and a transform length of 1000 spreads it over 500 bins of 0.5 Hz.
    const auto nyquist = static_cast<float>(1 / (2 * static_cast<double>(SampleInterval()) / 1000));
    m_frequencyStep = nyquist / static_cast<float>(length / 2);
    m_spectra = PeakNormalizedSpectrum(length);
    // m_samples holds a whole trace, from which both windows are cut, while m_spectrum has the
    // transform's length, which may be greater.
    m_samples.assign(samples, 0);
    m_spectrum.assign(length, 0);
    return true;
}

// The noise window's times are held to each trace as it is measured.
bool SbSignal2NoiseAttribute::TakeNoiseWindow()
{
    // The whole window is set anew, channels too, so a cut made below for an earlier record does
    // not last.
    m_noise = {NoiseStartTime, NoiseEndTime, static_cast<float>(NoiseMinChannel),
               static_cast<float>(NoiseMaxChannel)};
    if (NoiseMinChannel > TracesPerRecord())
        return Refuse(
            QString("Incorrect noise channel window start defition: NoiseMinChannel must be at most "
                    "the %1 traces of a record, not %2")
                .arg(TracesPerRecord())
                .arg(NoiseMinChannel));
    // The upper channel is cut where the lower one is refused: with 240 traces to a record,
    // channels 200 to 500 become 200 to 240, but a lower channel of 241 stops the job.
    m_noise.HighChannel = std::min(m_noise.HighChannel, static_cast<float>(TracesPerRecord()));
    return true;
}

QString SbSignal2NoiseAttribute::ReportHead() const
{
    QString head = "Time stamp :\t" + QDateTime::currentDateTime().toString(Qt::TextDate) + "\n" + Hyphens;
    if (CalculationMethod == Calculation::RecordBasis)
        head += "Using record based method for calculating for signal and noise estimates.\n" + Hyphens;
    else if (CalculationMethod == Calculation::TraceByTrace)
        head += "Using trace by trace calculation then averaging method for calculating for signal and noise "
                "estimates.\n\n" +
                Hyphens;
    const char* line = m_mode == Mode::Velocity         ? "Calculation performed in window based on velocity."
                       : m_mode == Mode::UserWindows    ? "Calculation performed in user-defined window."
                       : m_mode == Mode::AuxiliaryNoise ? "Noise window defined from auxiliary record."
                       : m_mode == Mode::Spectrum       ? "Frequency spectrum used for S/N ratio comparison."
                                                        : nullptr;
    // Without a mode there is no line to add, and the head ends before the column titles.
    if (!line)
        return head;
    head += QString(line) + "\n" + Hyphens;
    // The titles must match the rows in number and order: five cells for SpectralComparison, seven
    // for TimeDomain.
    if (m_mode == Mode::Spectrum)
        return head + Row({"ffid", "Area of signal spectrum", "Area of noise spectrum",
                           "S/N Attribute - Flag", "S/N Attribute - Flag"});
    return head +
           Row({"ffid", "S/N Attribute - AvgPower", "S/N Attribute - AvgRMS", "S/N Attribute - AvgAbsolute",
                "S/N AvgPower - Flag", "S/N AvgRMS - Flag", "S/N AvgAbsolute - Flag"});
}

// Centred cells of 22 and bars of 3, and a line end of 3 that also opens the next line with a space.
QString SbSignal2NoiseAttribute::Row(std::initializer_list<QString> cells) const
{
    QString text;
    Reports::ReportStream out(text);
    out.Align(QTextStream::AlignCenter);
    for (const QString& cell : cells) {
        out.Width(22) << cell;
        out.Width(3) << "|";
    }
    out.Width(3) << "\n";
    return text;
}

// The window's times are times on the trace's own axis, which ends a record's length after its first
// sample: a time beyond that end is brought back to it, and a noise window whose start then lies after its
// end is turned round.
SbSignal2NoiseAttribute::Window SbSignal2NoiseAttribute::HeldTo(Window window, const TraceAxis& axis,
                                                                Side side) const
{
    // On a trace that starts at 0 and lasts 3000 ms, a noise window from 3500 to 2500 first
    // becomes 3000 to 2500 and is then turned round to 2500 to 3000. The cut has to come before
    // the turn. A signal window is not turned, and one left with its start at or after its end
    // adds nothing in Accumulate.
    const float end = axis.Start + static_cast<float>(m_recordLength);
    window.Start = std::min(window.Start, end);
    window.End = std::min(window.End, end);
    if (side == Side::Noise && window.Start > window.End)
        std::swap(window.Start, window.End);
    return window;
}

void SbSignal2NoiseAttribute::Lanes::Clear()
{
    // Clearing keeps the memory of the vectors, so later records of the same size need no new
    // allocation.
    Samples.clear();
    Energies.clear();
    Rms.clear();
    Absolute.clear();
}

// Turns one window of one trace into what the chosen calculation needs and appends it to the
// lanes. It reads the window's times alone: the caller has already chosen the trace by its channel
// or place, and passes the window through HeldTo first.
void SbSignal2NoiseAttribute::Accumulate(const Window& window, const SeismicTrace& trace, Lanes& lanes)
{
    const std::span<const double> samples = trace.Samples();
    const TraceAxis axis = TraceAxis::Of(trace);
    // The window takes the samples from first up to but without end: 100 to 200 ms at 2 ms, on an
    // axis from 0, are samples 50 to 99. The end is held to SamplesPerTrace(), the length of
    // m_masked, and to the samples that this trace really has.
    const int first = std::max(axis.SampleTowardFirst(window.Start), 0);
    const int end =
        std::min({SamplesPerTrace(), axis.SampleTowardFirst(window.End), static_cast<int>(samples.size())});
    // A trace that the window misses adds no entry, so it does not pull down the trace-by-trace
    // means as a zero would. This also keeps the divisions by count below from a count of 0.
    if (first >= end)
        return;
    // The mute leaves the samples from the top mute to before the bottom one.
    const auto masked = std::span(m_masked).subspan(first, end - first);
    for (int sample = first; sample < end; ++sample)
        masked[sample - first] = sample >= m_topMute && sample < m_bottomMute ? samples[sample] : 0;
    // Muted samples stay in the count as zeros. In a window of 100 samples of amplitude 1 with 20
    // of them muted, the energy is 80 and the RMS is the root of 80 / 100, about 0.894, not 1.
    const auto count = static_cast<double>(masked.size());
    switch (CalculationMethod) {
    case Calculation::RecordBasis:
        // The record basis needs every sample until Finished runs, so this lane grows with the
        // record's traces and window. The other method keeps three numbers for each trace.
        lanes.Samples.insert(lanes.Samples.end(), masked.begin(), masked.end());
        break;
    case Calculation::TraceByTrace: {
        const double squares = numerics::vec_sum_squares_d(masked);
        lanes.Energies.push_back(ToFloat(squares));
        lanes.Rms.push_back(ToFloat(std::sqrt(squares / count)));
        lanes.Absolute.push_back(ToFloat(numerics::vec_sum_abs_d(masked) / count));
        break;
    }
    }
}

// The two methods give different results. Take two traces of 100 samples with RMS 1 and 3. Trace
// by trace, the RMS is their mean, 2, and the energy the mean of 100 and 900, 500. On the record
// basis the energy is the sum, 1000, and the RMS is the root of 1000 / 200, about 2.236, so longer
// traces weigh more.
SbSignal2NoiseAttribute::Measures SbSignal2NoiseAttribute::Finished(const Lanes& lanes) const
{
    const auto mean = [](const std::vector<double>& values) {
        // No trace reached the window, and the mean would be 0 divided by 0. The value 0 then
        // makes the ratio 0 as well.
        return values.empty() ? 0.0 : numerics::vec_sum_d(values) / static_cast<double>(values.size());
    };
    if (CalculationMethod == Calculation::TraceByTrace)
        return {mean(lanes.Energies), mean(lanes.Rms), mean(lanes.Absolute)};
    if (lanes.Samples.empty())
        return {};
    const double squares = numerics::vec_sum_squares_d(lanes.Samples);
    const auto count = static_cast<double>(lanes.Samples.size());
    return {ToFloat(squares), ToFloat(std::sqrt(squares / count)),
            ToFloat(numerics::vec_sum_abs_d(lanes.Samples) / count)};
}

// A measure goes into its VSP key where the key's integer word can hold it, and else into a User defined
// word of floats, so that the record can still be written.
std::array<TraceHeaderKey, 6> SbSignal2NoiseAttribute::MeasureKeys(std::span<const double, 6> measures)
{
    // The index picks the same place in both key blocks: the signal's RMS, index 1, goes into key
    // 57 or else 47, and the noise's energy, index 3, into 59 or else 49. The choice is made for
    // each measure and record, so a later record may put the same measure into the other key.
    std::array<TraceHeaderKey, 6> keys{};
    for (int measure = 0; measure < 6; ++measure) {
        const auto key = static_cast<TraceHeaderKey>(FirstMeasureKey + measure);
        // The test is made on the value rounded to float, and the warning shows that same value.
        const double held = ToFloat(measures[measure]);
        if (StandardWordHolds(key, held)) {
            keys[measure] = key;
            continue;
        }
        keys[measure] = static_cast<TraceHeaderKey>(FirstUnheldMeasureKey + measure);
        // The first argument tells the measures apart, so each of the six can warn for itself,
        // while the record number in the text is no part of it and does not cause a new warning
        // for each record.
        WarnOnce(
            QString("unheld measure %1").arg(measure),
            UnheldMeasure(GetName(),
                          QString("%1 of record %2").arg(MeasureNames[measure]).arg(CurrentRecordNumber()),
                          held, key,
                          QString(": it is written into \"%1\", of floats, and \"%2\" is left as it was")
                              .arg(TraceHeaderKeyName(keys[measure]), TraceHeaderKeyName(key))));
    }
    return keys;
}

bool SbSignal2NoiseAttribute::CheckSignalChannels(const Window& signal)
{
    // Equal limits are allowed and choose a single channel. The result of Refuse is passed on as
    // the answer, and the callers end the record's work on false.
    return signal.LowChannel <= signal.HighChannel ||
           Refuse(
               QString("Incorrect signal channel definition: the lowest signal channel, %1, lies above the "
                       "highest, %2")
                   .arg(signal.LowChannel)
                   .arg(signal.HighChannel));
}

bool SbSignal2NoiseAttribute::ProcessRecord()
{
    // Empty records are counted too, so this stands before the return. That return is also what
    // lets the methods below read Input()[0] for the report's row.
    ++m_processed;
    if (Input().IsEmpty())
        return true;
    if (m_mode == Mode::Spectrum) {
        if (ChangeNoiseWindow && !TakeNoiseWindow())
            return false;
        SpectralComparison();
        return true;
    }
    return TimeDomain();
}

bool SbSignal2NoiseAttribute::TimeDomain()
{
    Window signal;
    // In the velocity mode the signal window stays unset here, because it depends on the offset of
    // each trace. Its channels are therefore checked inside the loop, and the check after this
    // skips that mode.
    if (m_mode == Mode::UserWindows) {
        signal = {SignalStartTime, SignalEndTime, static_cast<float>(SignalMinChannel),
                  static_cast<float>(SignalMaxChannel)};
        if (ChangeNoiseWindow && !TakeNoiseWindow())
            return false;
    } else if (m_mode == Mode::AuxiliaryNoise) {
        signal = {AuxiliaryWindowStart, AuxiliaryWindowEnd, AuxiliaryMinChannel, AuxiliaryMaxChannel};
    }
    if (m_mode != Mode::Velocity && !CheckSignalChannels(signal))
        return false;

    if (m_mode == Mode::AuxiliaryNoise && !CheckNoiseTraces())
        return false;

    // The lanes are members that outlast the record, and what the last one left in them would be
    // mixed into this one.
    m_signalLanes.Clear();
    m_noiseLanes.Clear();
    for (int index = 0; index < Input().TraceCount(); ++index) {
        const SeismicTrace& trace = Input()[index];
        // A dead trace adds to neither lane. With a noise record, the noise trace in the same
        // place is left out with it, so both sides rest on the same places.
        if (trace.IsDead())
            continue;
        if (m_mode == Mode::Velocity) {
            // Below the moveout of the offset's magnitude.
            const float moveout = LinearMoveoutTime(std::abs(trace.Header.Offset), VelocitySignal);
            // An offset of 1000 at a velocity of 2000 gives a moveout of 500 ms; with a start of
            // 100 and a length of 400 the signal window runs from 600 to 1000 ms. An offset of
            // -1000 gives the same.
            signal = {moveout + VelSignalStart, moveout + VelSignalStart + VelSignalLength,
                      static_cast<float>(VelSignalWindowMinCh), static_cast<float>(VelSignalWindowMaxCh)};
            // In this mode m_noise is written anew for each live trace, over whatever
            // TakeNoiseWindow put there. The windows of one trace must be used before the next one
            // comes.
            m_noise = {moveout + VelNoiseStart, moveout + VelNoiseStart + VelNoiseLength,
                       static_cast<float>(VelNoiseWindowMinCh), static_cast<float>(VelNoiseWindowMaxCh)};
            if (!CheckSignalChannels(signal))
                return false;
        }
        const TraceAxis axis = TraceAxis::Of(trace);
        const auto channel = static_cast<float>(trace.Header.Channel);
        // Both channel limits are included. The signal and noise tests are separate, so a trace
        // whose channel lies in both ranges adds to both lanes.
        if (channel >= signal.LowChannel && channel <= signal.HighChannel)
            Accumulate(HeldTo(signal, axis, Side::Signal), trace, m_signalLanes);
        // Each noise source has its own branch. With no mode set none of them applies, the noise
        // lanes stay empty, and the ratios come out as 0.
        if (m_mode == Mode::UserWindows) {
            if (channel >= m_noise.LowChannel && channel <= m_noise.HighChannel)
                Accumulate(HeldTo(m_noise, axis, Side::Noise), trace, m_noiseLanes);
        } else if (m_mode == Mode::Velocity) {
            Accumulate(HeldTo(m_noise, axis, Side::Noise), trace, m_noiseLanes);
        } else if (m_mode == Mode::AuxiliaryNoise && index < m_noiseRecord->TraceCount()) {
            // The whole of the noise trace, on its own axis.
            const SeismicTrace& noise = (*m_noiseRecord)[index];
            const TraceAxis noiseAxis = TraceAxis::Of(noise);
            const float noiseLength = static_cast<float>(noiseAxis.Samples) * noiseAxis.Interval;
            // The channel limits complete the Window, but nothing tests them: the noise trace was
            // chosen by its place in the record.
            const Window whole{noiseAxis.Start, noiseAxis.Start + noiseLength, 1,
                               static_cast<float>(m_noiseRecord->Dataset->TracesPerRecord)};
            Accumulate(HeldTo(whole, noiseAxis, Side::Noise), noise, m_noiseLanes);
        }
    }

    const Measures signalMeasures = Finished(m_signalLanes);
    const Measures noiseMeasures = Finished(m_noiseLanes);
    // A side without energy gives 0 and not an infinite or undefined ratio. A silent noise window
    // thus counts as below any positive MinimumSNRatio and raises the flags.
    const auto ratio = [](double signalValue, double noiseValue) {
        return signalValue == 0 || noiseValue == 0 ? 0.0 : signalValue / noiseValue;
    };
    // On the record basis the energies are sums, so their ratio also follows the sizes of the
    // windows. At equal amplitude, 200 signal samples against 100 of noise give an energy ratio of
    // 2, but ratios of 1 for RMS and mean magnitude.
    const double ratios[] = {ratio(signalMeasures.Energy, noiseMeasures.Energy),
                             ratio(signalMeasures.Rms, noiseMeasures.Rms),
                             ratio(signalMeasures.Absolute, noiseMeasures.Absolute)};
    // A flag is 1 just when the ratio lies below the minimum: with a minimum of 2, a ratio of 1.9
    // raises it and one of exactly 2 does not.
    const int flags[] = {MinimumSNRatio > ratios[0], MinimumSNRatio > ratios[1], MinimumSNRatio > ratios[2]};
    const double measures[] = {signalMeasures.Energy, signalMeasures.Rms, signalMeasures.Absolute,
                               noiseMeasures.Energy,  noiseMeasures.Rms,  noiseMeasures.Absolute};
    // The keys are settled once for the record, so all its traces carry a measure in the same
    // word.
    const std::array<TraceHeaderKey, 6> measureKeys = MeasureKeys(measures);
    // The values belong to the record and go to each of its traces, including the dead ones that
    // added nothing. If two settings name the same key, the later write stays: measures replace
    // ratios, and flags replace both.
    for (SeismicTrace& trace : Output()) {
        trace.SetHeaderValueDouble(static_cast<TraceHeaderKey>(HeaderSpacePower), ratios[0]);
        trace.SetHeaderValueDouble(static_cast<TraceHeaderKey>(HeaderSpaceRMS), ratios[1]);
        trace.SetHeaderValueDouble(static_cast<TraceHeaderKey>(HeaderSpaceAbsolute), ratios[2]);
        for (int measure = 0; measure < 6; ++measure)
            trace.SetHeaderValueDouble(measureKeys[measure], measures[measure]);
        trace.SetHeaderValueInt(static_cast<TraceHeaderKey>(HeaderSpaceAvgPowFlag), flags[0]);
        trace.SetHeaderValueInt(static_cast<TraceHeaderKey>(HeaderSpaceAvgRMSFlag), flags[1]);
        trace.SetHeaderValueInt(static_cast<TraceHeaderKey>(HeaderSpaceAvgAbsFlag), flags[2]);
    }
    const auto fixed = [](double value) { return QString::number(value, 'f', 6); };
    const auto flag = [](int raised) { return QString(raised ? " 1 " : " 0 "); };
    // The row takes the field file number of the first trace for the whole record, and prints it
    // with six decimals like the ratios. The journal gets the record number beside the text.
    m_journal->Add(CurrentRecordNumber(),
                   Row({fixed(Input()[0].Header.FieldFile), fixed(ratios[0]), fixed(ratios[1]),
                        fixed(ratios[2]), flag(flags[0]), flag(flags[1]), flag(flags[2])}));
    return true;
}

// The samples that a spectral window holds on a trace's own axis. One that starts before the trace or
// after its end starts at its first sample; one that ends before its start or after the trace's end ends
// with the trace.
std::pair<int, int> SbSignal2NoiseAttribute::SpectralWindow(const TraceAxis& axis, float start,
                                                            float end) const
{
    const int samples = SamplesPerTrace();
    int first = axis.SampleTowardFirst(start);
    int last = axis.SampleTowardFirst(end);
    // The result keeps 0 <= first <= last <= samples, on which the subspan in SpectralComparison
    // relies. With 1500 samples at 2 ms from 0, a window from 1000 to 4000 ms gives 500 and 2000,
    // and the end is brought back to 1500. A start at 3200 ms gives sample 1600 and goes back to
    // 0.
    if (first < 0 || first > samples)
        first = 0;
    // This test uses the start as corrected above, so the order of the two matters.
    if (last < first || last > samples)
        last = samples;
    return {first, last};
}

// The mean spectra of the traces in the signal range and of those in the noise range, each range on its own,
// with the windows on each trace's own axis.
void SbSignal2NoiseAttribute::SpectralComparison()
{
    const int length = m_spectra.Length();
    // The sums are members and are set to zero for each record. They stay sums until the band loop
    // divides them by the trace counts.
    m_signalMean.assign(length, 0);
    m_noiseMean.assign(length, 0);
    int signalCount = 0, noiseCount = 0;
    const auto add = [&](std::pair<int, int> window, std::vector<float>& mean) {
        const auto [first, end] = window;
        // The samples come from m_samples, which must hold the trace at hand, and m_spectrum is
        // overwritten by each call. It has to be added to the sum before the next window is
        // computed.
        m_spectra.Compute(std::span<const float>(m_samples).subspan(first, end - first), m_spectrum);
        std::ranges::transform(mean, m_spectrum, mean.begin(), std::plus());
    };
    for (const SeismicTrace& trace : Input()) {
        trace.GetSamples(m_samples);
        const TraceAxis axis = TraceAxis::Of(trace);
        const int channel = trace.Header.Channel;
        // The two ranges are tested apart and each keeps its own count, so a channel in both adds
        // a spectrum to each side, and ranges of different sizes still compare as means.
        if (channel >= FreqSignalMinChannel && channel <= FreqSignalMaxChannel) {
            add(SpectralWindow(axis, FreqSignalStartTime, FreqSignalEndTime), m_signalMean);
            ++signalCount;
        }
        if (channel >= FreqNoiseMinChannel && channel <= FreqNoiseMaxChannel) {
            add(SpectralWindow(axis, FreqNoiseStartTime, FreqNoiseEndTime), m_noiseMean);
            ++noiseCount;
        }
    }
    float signalArea = 0, noiseArea = 0;
    // The loop leaves out the zero frequency, bin 0, and the Nyquist, bin length / 2.
    for (int bin = 1; bin < length / 2; ++bin) {
        const float frequency = static_cast<float>(bin) * m_frequencyStep;
        // Both edges are left out. With bins of 0.5 Hz and a band of 10 to 60 Hz, bins 21 to 119
        // count, 10.5 to 59.5 Hz. Equal edges hold no bin, both areas stay 0, and the record is
        // good.
        if (MinimumFrequency < frequency && frequency < MaximumFrequency) {
            // A range that no channel fell into keeps an area of 0 and is not divided by its count
            // of 0. The areas are plain sums over the bins, without the bin width, which would
            // cancel in their quotient.
            if (signalCount > 0)
                signalArea =
                    ToFloat(double{signalArea} + m_signalMean[bin] / static_cast<float>(signalCount));
            if (noiseCount > 0)
                noiseArea = ToFloat(double{noiseArea} + m_noiseMean[bin] / static_cast<float>(noiseCount));
        }
    }
    // No signal area makes a record good.
    const bool bad = signalArea > 0 && OverlappingArea > 100 * noiseArea / signalArea;
    // With OverlappingArea at 80 and a signal area of 50, a noise area of 35 gives 70 % and flag
    // 1, one of 45 gives 90 % and flag 0. A noise area above the signal's is more than 100 % and
    // passes any limit.
    for (SeismicTrace& trace : Output())
        trace.SetHeaderValueInt(static_cast<TraceHeaderKey>(HeaderSpaceAvgPowFlag), bad ? 1 : 0);
    const auto fixed = [](double value) { return QString::number(value, 'f', 6); };
    m_journal->Add(CurrentRecordNumber(),
                   Row({fixed(Input()[0].Header.FieldFile), fixed(signalArea), fixed(noiseArea),
                        bad ? " 1 " : " 0 ", bad ? "Bad record" : "Good record"}));
}

void SbSignal2NoiseAttribute::FinalizeJob()
{
    // Copies of the step and jobs that write no products leave the report alone, so it is written
    // once, by the step itself.
    if (IsCopy() || !WritesProducts())
        return;
    // The number of killed records is a fixed 0, as this step marks no trace dead. The processed
    // ones include those that were empty and have no row.
    const QString summary =
        QString(" Total number of records processed is %1   Total number of records killed is 0\n")
            .arg(m_processed) +
        QString(127, '-') + "\n";
    // The text goes out in one piece at the end of the job. AppendToReport decides whether an
    // existing report is kept in front of it.
    Reports::WriteReport(*this, GetFileName(), AppendToReport, m_head + m_journal->Text() + summary);
}
