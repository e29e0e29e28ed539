/*
 * Compares the amplitude spectrum of each live trace with a pilot spectrum, writes the semblance
 * and a bad-trace flag into its headers, and sounds an alarm for a bad one. InitializeJob sets up
 * the transform and filters in every copy of the step, while the original alone puts the alarm,
 * the pilot spectra and the log's head into the shared Job. ProcessRecord copies the input,
 * removes levels if asked, takes one spectrum per trace and lets CompareRecord choose the pilot.
 * Settings that look back at earlier records make the copies wait for their turn. The log's lines
 * gather by record number and are written in FinalizeJob.
 */
#include "steps/quality/SbSpectralCompare.h"

#include "engine/ParameterTable.h"
#include "engine/SbAuxiliary.h"
#include "numerics/Butterworth.h"
#include "numerics/PfaLengths.h"
#include "numerics/Reductions.h"
#include "project/KajProject.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/ReportWindow.h"
#include "steps/kit/Reports.h"
#include "steps/kit/RequiredLink.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

// The step declares itself MultiThread, so state that passes from one record to another, such as
// the window of prior spectra or the log's lines, belongs in the shared Job. A plain member would
// be seen by one copy only.
const StepInfo SbSpectralCompare::Info{
    .Code = 1217,
    .Title = "Spectral Comparison",
    .Help = "QualityAnalysisSteps.html#SpectralComparison",
    .Summary =
        "Flags the traces whose amplitude spectrum departs from a pilot's, logs them and sounds an alarm.",
    .MultiThread = true,
    .Details =
        "<p>The analysis window starts at the traces' first sample where StartTime lies before them or "
        "past their end, and ends with them where EndTime lies before its start or past them. The DC "
        "window is held to the traces, and one that starts at or past their end is refused by "
        "DCMinTime.</p>",
    .WritesFiles = true,
};

namespace {

// The rule brings its own line end, but text put before it has to end its line itself.
const QString Hyphens = QString(120, '-') + "\n";

QString TimeStamp() { return "Time stamp :\t" + QDateTime::currentDateTime().toString(Qt::TextDate) + "\n"; }

} // namespace

// Conditions and messages are worked out from the members as they stand at this call, so the table
// speaks for the settings of that moment. A parameter that matters only with some switch or pilot
// type carries a CheckedIf, which keeps a leftover value of an unused option from stopping the
// job.
void SbSpectralCompare::Describe(ParameterTable& table)
{
    table.AddPath("AlarmFileName", AlarmFileName, ProjectFolder::Program, "the alarm's sound, an mp3 file");
    table.Add("OutputReport", OutputReport, "write the quality log");
    table.Add("Volume", Volume, "of the alarm, 0 to 100").Between(0, 100);
    // Only the two pilot types that read a dataset ask for the pilot port; the other four draw
    // their pilot from the input records.
    table
        .Add(
            "SignatureType", SignatureType,
            "the pilot: 101 the pilot dataset's first trace, 102 a channel, 103 prior traces, 104 the receiver "
            "line, 105 a range of channels, 106 the pilot trace of the record's header value")
        .OneOf({Pilot::DatasetTrace, Pilot::RecordChannel, Pilot::PriorTraces, Pilot::ReceiverLine,
                Pilot::ChannelMean, Pilot::MatchingHeader})
        .Chooses(PilotPort, SignatureType == Pilot::DatasetTrace || SignatureType == Pilot::MatchingHeader);
    table.Add("HasAuxiliarySeismic", PilotPort, "a pilot dataset is linked").RecordsLink();
    table.Add("UseAuxiliaryPilot", UseAuxiliaryPilot, "kept in the flow");
    table.Add("AppendToReport", AppendToReport, "append to an existing log");
    table.Add("DisplayReportWindow", DisplayReportWindow, "signal a report window");
    // Channels count from 1 here and in the messages; CompareRecord subtracts 1 to index the
    // traces.
    table.Add("SignatureChannelNumber", SignatureChannelNumber, "the pilot channel, from 1")
        .AtLeast(1)
        .CheckedIf(SignatureType == Pilot::RecordChannel, "with a pilot of a record's channel");
    table.Add("MaxSignatureChannelNumber", MaxSignatureChannelNumber, "last channel of the mean pilot")
        .AtLeast("MinSignatureChannelNumber")
        .CheckedIf(SignatureType == Pilot::ChannelMean, "with a pilot of a channel's mean")
        .Otherwise(QString("Incorrect range of channel number: MaxSignatureChannelNumber must be at least "
                           "MinSignatureChannelNumber, %1, not %2")
                       .arg(MinSignatureChannelNumber)
                       .arg(MaxSignatureChannelNumber));
    table.Add("UseScaleSpectra", UseScaleSpectra, "compare only the bins above the baseline");
    table.Add("ScaleSpectraValue", ScaleSpectraValue, "the baseline, dB");
    table.Add("MinSignatureChannelNumber", MinSignatureChannelNumber, "first channel of the mean pilot")
        .AtLeast(1)
        .CheckedIf(SignatureType == Pilot::ChannelMean, "with a pilot of a channel's mean")
        .Otherwise(
            QString("Incorrect Minimum Channel number: MinSignatureChannelNumber must be at least 1, not %1")
                .arg(MinSignatureChannelNumber));
    table.Add("ApplyLowCut", ApplyLowCut, "low-cut filter before the spectra");
    // The two corners are compared only when both filters are on, since a lone filter has no other
    // corner to agree with. The Nyquist limit depends on the input and is left to InputObjection.
    table.Add("LowCutFrequency", LowCutFrequency, "low-cut corner, Hz")
        .AtMost("HighCutFrequency")
        .CheckedIf(ApplyLowCut && ApplyHighCut, "with ApplyLowCut and ApplyHighCut on")
        .Otherwise(
            QString("Low-cut higher than high-cut: LowCutFrequency must be at most HighCutFrequency, %1, "
                    "not %2")
                .arg(HighCutFrequency)
                .arg(LowCutFrequency))
        .Needs("at most the input's Nyquist frequency");
    // A roll-off below 3 dB an octave gives the filter no pole, and a negative one no more.
    table.Add("LowCutRolloff", LowCutRolloff, "dB per octave, 6 for each pole; below 3 no filter")
        .AtLeast(0)
        .CheckedIf(ApplyLowCut, "with ApplyLowCut on");
    table.Add("ApplyHighCut", ApplyHighCut, "high-cut filter before the spectra");
    table.Add("HighCutFrequency", HighCutFrequency, "high-cut corner, Hz")
        .Above(0)
        .CheckedIf(ApplyHighCut, "with ApplyHighCut on")
        .Needs("at most the input's Nyquist frequency");
    table.Add("HighCutRolloff", HighCutRolloff, "dB per octave, 6 for each pole; below 3 no filter")
        .AtLeast(0)
        .CheckedIf(ApplyHighCut, "with ApplyHighCut on");
    // A semblance is a share from 0 to 100 %: above, every trace would fail.
    table.Add("SpectralSembCutoff", SpectralSembCutoff, "least semblance of a good trace, %").Between(0, 100);
    table.Add("NumberOfPriorTracesInWindow", NumberOfPriorTracesInWindow, "traces of the rolling window")
        .Count()
        .AtLeast(1)
        .CheckedIf(SignatureType == Pilot::PriorTraces, "with a pilot of the prior traces")
        .Otherwise(QString("Number of traces in moving window mus be greater than zero: "
                           "NumberOfPriorTracesInWindow must be at least 1, not %1")
                       .arg(NumberOfPriorTracesInWindow));
    table.Add("StartTime", StartTime, "start of the analysis window, ms on the trace's axis").Samples();
    table
        .Add("EndTime", EndTime,
             "end of the analysis window, ms; one before StartTime, or beyond the trace, is its end")
        .Needs("at least one sample interval after StartTime");
    table.Add("StartTimeSignature", StartTimeSignature,
              "kept in the flow, without effect: pilots use the analysis window");
    table.Add("EndTimeSignature", EndTimeSignature, "kept in the flow, without effect");
    table.Add("PercentFailedTrace", PercentFailedTrace, "kept in the flow, without effect");
    table.Add("HeaderLocSpecSemblance", HeaderLocSpecSemblance, "header key of the semblance").Key();
    table.Add("HeaderLocSignature", HeaderLocSignature, "header key that matches pilot traces to records")
        .Key();
    table.Add("HeaderLocFlag", HeaderLocFlag, "header key of the flag, 1 for a bad trace").Key();
    // Without a linked pilot step the pointer is null: the getter then yields an empty name and
    // the entry is not written at all.
    const SbProcessingStep* pilots = LinkedDatasetStep(PilotPort);
    table
        .AddComputed<QString>(
            "SignatureTrace", [pilots] { return pilots ? pilots->GetFileName() : QString(); },
            [](const QString&) {}, "the linked pilot dataset's file, for the flow editor")
        .OnlyWritten()
        .WrittenIf(pilots != nullptr);
    table.Add("UseRemoveDCBias", UseRemoveDCBias, "remove each trace's level before the spectra");
    table.Add("DCMinTime", DCMinTime, "start of the level's window, ms on the trace's axis")
        .InTrace()
        .CheckedIf(UseRemoveDCBias && DCCalcDCWindow, "with UseRemoveDCBias and DCCalcDCWindow on");
    table.Add("DCMaxTime", DCMaxTime, "end of the level's window, ms")
        .Needs("with DCCalcDCWindow, at least one sample interval after DCMinTime");
    table.Add("DCCalcDCWindow", DCCalcDCWindow, "take the level in the window, else over the trace");
    table.Add("DCBiasType", DCBiasType, "0 median, 1 mean, 2 (minimum + maximum) / 2")
        .OneOf({LevelEstimator::Median, LevelEstimator::Mean, LevelEstimator::MidRange});
    table.Add("DCUseRunningAverage", DCUseRunningAverage, "average the levels over the channels before");
    table.Add("DCChannelsToAverage", DCChannelsToAverage, "twice the channels of that average").Count();
    table.Add("DCUseGatherAverage", DCUseGatherAverage, "average each channel's level over prior records");
    table.Add("DCGathersToAverage", DCGathersToAverage, "records of that average").Count();
}

// The fraction of the volume is dropped, so 75.9 plays at 75.
std::shared_ptr<AudioAlarm> SbSpectralCompare::MakeAlarm() const
{
    return MediaAlarm(AlarmFileName, static_cast<int>(Volume));
}

// Compare writes both of these keys into each live trace, so a header added there needs its
// declaration here as well.
void SbSpectralCompare::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(static_cast<TraceHeaderKey>(HeaderLocSpecSemblance));
    Output().Dataset->HeaderKeys.DeclareAddedKey(static_cast<TraceHeaderKey>(HeaderLocFlag));
}

// The windows and the filters' corners against the input's sampling, which need no trace.
QString SbSpectralCompare::InputObjection(const DatasetDescription& input) const
{
    // An empty string means no objection. The first failing check ends the search, so the user
    // sees one message at a time.
    const TraceAxis axis = TraceAxis::Of(input);
    // The window is tested after AnalysisWindow has mended it. What can still fail is a window
    // less than one sample long, for instance StartTime and EndTime falling on the same sample.
    if (const auto [start, end] = AnalysisWindow(axis, axis.Samples); end - start < 1)
        return QString("the analysis window from StartTime %1 ms to EndTime %2 ms holds no samples")
            .arg(StartTime)
            .arg(EndTime);
    const float nyquist = NyquistFrequency(axis.Interval);
    const auto aboveNyquist = [nyquist](const char* words, const char* name, float frequency) {
        return QString("%1 %2 must be at most %3 Hz, the input's Nyquist frequency, not %4")
            .arg(words, name)
            .arg(nyquist)
            .arg(frequency);
    };
    // A negative low-cut counts as 0, as it does in PrepareFilters, so the value checked is the
    // value used.
    if (ApplyLowCut && std::max(LowCutFrequency, 0.0F) > nyquist)
        return aboveNyquist("Lo-cut frequency exceeds Nyquist frequency.", "LowCutFrequency",
                            LowCutFrequency);
    if (ApplyHighCut && HighCutFrequency > nyquist)
        return aboveNyquist("High-cut frequency exceeds Nyquist frequency.", "HighCutFrequency",
                            HighCutFrequency);
    if (UseRemoveDCBias && DCCalcDCWindow && DcWindow(axis).Length < 1)
        return QString("the DC window from DCMinTime %1 ms to DCMaxTime %2 ms holds no samples")
            .arg(DCMinTime)
            .arg(DCMaxTime);
    return {};
}

// The order matters: the transform length, the spectra object and the filters must be ready before
// PreparePilots, which already runs pilot traces through Spectrum. The same goes for m_job, which
// the alarm, the pilots and the log are stored in.
bool SbSpectralCompare::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const int samples = SamplesPerTrace();
    const TraceAxis axis = TraceAxis::Of(InputData());
    // The transform is at least as long as it needs to be for a whole trace and even, so that a
    // spectrum has m_length / 2 + 1 bins with the Nyquist frequency in the last one.
    m_length = numerics::pfa_valid_length_even(samples);
    m_spectra = PeakNormalizedSpectrum(m_length);
    // Kept to move the pilot channels when a later record turns out to be shorter; see
    // CompareRecord.
    m_firstTraces = TracesPerRecord();
    PrepareFilters();
    if (UseRemoveDCBias) {
        m_dcWindow = DCCalcDCWindow ? DcWindow(axis) : LevelWindow{0, 0, samples};
        // Half of the channels asked for, rounded down: 10 gives 5, while 1 or less gives 0, which
        // switches the running average off.
        m_dcHalfWindow = DCUseRunningAverage ? std::max(DCChannelsToAverage, 1) / 2 : 0;
    }

    // Copies need the pointer too, so it is set before they leave. Past this point the shared
    // objects are filled once, by the original step; a copy doing the same would add the pilots a
    // second time.
    m_job = &Shared<Job>();
    if (IsCopy())
        return true;
    PrepareAlarm();
    return PreparePilots() && (!OutputReport || OpenLog());
}

// The DC window on the trace's own axis, cut to the trace.
LevelWindow SbSpectralCompare::DcWindow(const TraceAxis& axis) const
{
    return LevelWindow::Of(axis, DCMinTime, DCMaxTime);
}

void SbSpectralCompare::PrepareAlarm() { m_job->Alarm = MakeAlarm(); }

// Without an alarm object the flagging goes on silently.
void SbSpectralCompare::PlayAlarm() const
{
    if (m_job->Alarm)
        m_job->Alarm->Sound();
}

// The log is tried now and written whole at the end of the job.
bool SbSpectralCompare::OpenLog()
{
    const QString folder = Project() ? Project()->GetReportDirectory() : QString();
    // The time and a random number make the name, so that jobs started in the same second do not
    // share a log. The three texts go in with a single arg call, which keeps a percent sign in the
    // folder's name from being taken for a place marker.
    m_job->LogPath = QString("%1/Line_%2_SpectralComparison_UniqueID%3.Log")
                         .arg(folder, QTime::currentTime().toString("hhmmss"),
                              QString::number(QRandomGenerator::global()->generate()));
    // A path that cannot be written stops the job here, before any record is processed, and not
    // after the last one.
    if (!Reports::CanWriteReport(m_job->LogPath))
        return Fail(QString("\tUnable to open output trace analysis report file   %1")
                        .arg(Printable(m_job->LogPath)));
    if (!Reports::ClaimFile(*this, m_job->LogPath))
        return false;
    // The head is composed now, so its time stamp is that of the job's start although the file is
    // written at the end.
    m_job->Head = LogHead();
    return true;
}

// Copies finish their records in no fixed order, hence the lock and the record number as key. A
// number that comes again replaces the lines stored for it before.
void SbSpectralCompare::AppendQualityRecords(std::vector<SpectralQualityRecord> records, int number)
{
    const std::scoped_lock lock(m_job->Lock);
    m_job->Records[number] = std::move(records);
}

// Called from FinalizeJob by the original step. LogText reads the shared records without taking
// the lock, so no copy may still be adding to them.
void SbSpectralCompare::CloseLog()
{
    Reports::WriteReport(*this, m_job->LogPath, AppendToReport, m_job->Head + LogText(), QByteArray());
}

// Poles from the roll-off, (r + 3) / 6.
// The corners lie at or below the Nyquist frequency, as InputObjection holds them.
void SbSpectralCompare::PrepareFilters()
{
    // No poles means no filter, which is what Filter tests, so both counts start at zero for a
    // filter that is switched off.
    m_lowPoles = m_highPoles = 0;
    if (ApplyLowCut) {
        m_lowCut = RadiansPerSample(std::max(LowCutFrequency, 0.0F), SampleInterval());
        // The 3 rounds to the nearest pole: 18 dB per octave gives 21 / 6 = 3.5, cut to 3 poles; 3
        // dB gives 1, and 2 dB gives 0.83, cut to none.
        m_lowPoles = std::max(numerics::truncate_to((LowCutRolloff + 3) / 6), 0);
    }
    if (ApplyHighCut) {
        m_highCut = RadiansPerSample(HighCutFrequency, SampleInterval());
        m_highPoles = std::max(numerics::truncate_to((HighCutRolloff + 3) / 6), 0);
    }
}

// The pilot dataset's first record is read once; its spectra serve every record and every copy.
bool SbSpectralCompare::PreparePilots()
{
    // The other pilot types are built from the input in CompareRecord and need nothing from here.
    if (SignatureType != Pilot::DatasetTrace && SignatureType != Pilot::MatchingHeader)
        return true;
    // Bin k of a spectrum stands for the frequency k / (m_length x interval). Pilot and input
    // share the transform length, so only an equal interval makes their bins comparable.
    const auto sameInterval = [this](const SegyData& pilots) {
        return pilots.SampleInterval == SampleInterval() ||
               Refuse(SampleIntervalMismatch("the pilot dataset is sampled otherwise than the input",
                                             NamedOnPort(pilots.DataFileName(), PilotPort.Label),
                                             pilots.SampleInterval, SampleInterval(), "the input's"));
    };
    if (!OpenedAndLinked(*this, m_pilotDataset.Open(*this, SwitchedOn(PilotPort), {.Check = sameInterval}),
                         m_pilotDataset, QString(CardLink::NoFile).arg(PilotPort.Label)))
        return false;
    const SeismicRecord* record = m_pilotDataset.Read(*this, 1);
    if (!record)
        return false;
    std::vector<float> samples;
    for (const SeismicTrace& trace : *record) {
        // Starts from zeros for each trace, because Spectrum filters the buffer in place and a
        // pilot may be shorter than the transform. A longer one is cut at the transform's length.
        samples.assign(m_length, 0);
        trace.GetSamples(std::span(samples).first(std::min<std::size_t>(trace.Samples().size(), m_length)));
        PilotSpectrumEntry& entry = m_job->Pilots.emplace_back();
        // The header is cut to a whole number here and again in CompareRecord, so both sides of
        // the match lose their fraction alike.
        entry.Key =
            numerics::truncate_to(trace.HeaderValueDouble(static_cast<TraceHeaderKey>(HeaderLocSignature)));
        Spectrum(samples, entry.Spectrum, TraceAxis::Of(trace));
        // One trace is the whole pilot for this type; matching by header needs every trace of the
        // record.
        if (SignatureType == Pilot::DatasetTrace)
            break;
    }
    return true;
}

// The column titles at the end must stay in step with the fields LogText writes in each line. The
// default branch returns without them.
QString SbSpectralCompare::LogHead() const
{
    QString head;
    if (AppendToReport)
        head += "\n\n" + Hyphens + TimeStamp() + Hyphens;
    head += TimeStamp() + Hyphens;
    switch (SignatureType) {
    case Pilot::DatasetTrace:
        head += "Spectral semblance using a single auxiliary signature from seismic file.";
        break;
    case Pilot::MatchingHeader:
        head +=
            "Spectral semblance using a auxiliary signature from seismic file and match source number with "
            "headerkey in seismic.";
        break;
    case Pilot::RecordChannel:
        head +=
            QString("Spectral semblance using a signature from input seismic data.\nChannel group used for "
                    "comparison:\t%1")
                .arg(SignatureChannelNumber);
        break;
    case Pilot::ChannelMean:
        head +=
            QString(
                "Spectral semblance using a mean signature from input seismic data.\nChannel groups used for "
                "comparison:\t%1\t%2")
                .arg(MinSignatureChannelNumber)
                .arg(MaxSignatureChannelNumber);
        break;
    case Pilot::PriorTraces:
        head +=
            QString("Spectral semblance using a rolling window of prior traces\nNumber of traces in rolling "
                    "window.\t%1")
                .arg(NumberOfPriorTracesInWindow);
        break;
    case Pilot::ReceiverLine: head += "Spectral semblance using a split between receiver lines."; break;
    default: return head;
    }
    return head +
           "\nFFID CHAN_GROUP YEAR JDAY HOUR MIN SEC  SPECTRAL_SEMBLANCE TRACE_QUALITY QUALITY_FLAG\n\n" +
           Hyphens;
}

// Works in place, so callers pass a buffer of their own and not the samples of a record.
void SbSpectralCompare::Filter(std::span<float> samples) const
{
    if (m_lowPoles > 0)
        numerics::butterworth_highpass(samples, m_lowCut, m_lowPoles, true);
    if (m_highPoles > 0)
        numerics::butterworth_lowpass(samples, m_highCut, m_highPoles, true);
}

// Of the analysis window of the filtered samples, which are as long as the transform. The bins up to the
// Nyquist hold the largest magnitude of a real trace's spectrum, and the semblance takes those below it.
void SbSpectralCompare::Spectrum(std::span<float> samples, std::vector<float>& spectrum,
                                 const TraceAxis& axis)
{
    // The whole trace is filtered before the window is cut out, so the filter runs in on the
    // samples outside the window and not on its first ones. The zeros added to reach the
    // transform's length are left out.
    Filter(samples.first(std::min<std::size_t>(samples.size(), SamplesPerTrace())));
    spectrum.resize(m_length / 2 + 1);
    // The window is looked up for each trace, since its axis may begin at another time than that
    // of its neighbours.
    const auto [start, end] = AnalysisWindow(axis, SamplesPerTrace());
    m_spectra.Compute(samples.subspan(start, end - start), spectrum);
}

// The analysis window on the trace's own axis, from its first sample where it starts before or past the
// trace, to its end where it ends before its start or past the trace.
std::pair<int, int> SbSpectralCompare::AnalysisWindow(const TraceAxis& axis, int samples) const
{
    // The end is exclusive. On a trace that starts at 0 ms with 2 ms sampling, 100 to 500 ms gives
    // samples 50 to 250, which is 200 samples. With 1000 samples and an EndTime of 60 ms, the end
    // at 30 lies before the start, and the window runs from 50 to 1000.
    int start = axis.SampleTowardFirst(StartTime);
    int end = axis.SampleTowardFirst(EndTime);
    if (start < 0 || start > samples)
        start = 0;
    if (end < start || end > samples)
        end = samples;
    return {start, end};
}

// Yields a share from 0 to 1 for magnitudes that are not negative. Without a baseline all the bins
// count; with one, only those where both trace and pilot rise above it.
float SbSpectralCompare::Semblance(std::span<const float> trace, std::span<const float> pilot, int bins,
                                   std::optional<int> baseline)
{
    if (!baseline) {
        const float semblance = SpectralSemblance(pilot.first(bins), trace.first(bins));
        // A value that is not finite must become 0: NaN is not less than any cutoff, so Compare
        // would otherwise take the trace for a good one.
        return std::isfinite(semblance) ? semblance : 0;
    }
    // Above T dB: S + 1e-9 / M > 10^(T / 20), M the largest of the spectra and of the pilot's square.
    const float largestPilot = numerics::vec_max_abs(pilot);
    const double largest = std::max({static_cast<double>(numerics::vec_max_abs(trace)), double{largestPilot},
                                     double{largestPilot} * largestPilot});
    // A largest value of zero would divide by zero, so the offset is left out then.
    const double offset = largest > 0 ? 1e-9 / largest : 0;
    // The baseline is an amplitude level: -40 dB gives 10^-2 = 0.01, and -20 dB gives 0.1.
    const double threshold = std::pow(10.0, *baseline / 20.0) - offset;
    double sum = 0, squares = 0;
    for (int bin = 0; bin < bins; ++bin) {
        // Written as a negation so that a bin holding NaN is skipped too, since its comparison is
        // false.
        if (!(trace[bin] > threshold && pilot[bin] > threshold))
            continue;
        const float both = pilot[bin] + trace[bin];
        sum += both * both;
        squares += trace[bin] * trace[bin] + pilot[bin] * pilot[bin];
    }
    // Two equal bins of 1 give 4 / (2 x 2) = 1, while a pilot of 1 and a trace of 0.5 give 2.25 /
    // (2 x 1.25) = 0.9. If no bin passed the baseline, the result is 0 and not a division by zero.
    return squares > 0 ? static_cast<float>(sum / (2 * squares)) : 0;
}

// The samples that the spectra are taken of, less each trace's level when asked. The levels of prior
// records are averaged in record order.
bool SbSpectralCompare::WorkingCopy()
{
    const int traces = Input().TraceCount();
    m_working.resize(traces);
    for (int index = 0; index < traces; ++index) {
        // The buffer is as long as the transform, and what lies past the trace's samples stays
        // zero.
        m_working[index].assign(m_length, 0);
        Input()[index].GetSamples(std::span(m_working[index]).first(SamplesPerTrace()));
    }
    // Levels have to go before the spectra are taken, because Spectrum filters the working samples
    // in place.
    if (UseRemoveDCBias)
        ApplyDCRemoval();
    // One transform a trace, dead ones too, which may be pilots.
    m_traceSpectra.resize(traces);
    for (int index = 0; index < traces; ++index)
        Spectrum(m_working[index], m_traceSpectra[index], TraceAxis::Of(Input()[index]));
    return true;
}

// With h half the channels of the average, the first and the last h traces share the mean of theirs, and
// the traces between take the mean of the h levels up to their own.
void SbSpectralCompare::ApplyDCRemoval()
{
    const int traces = Input().TraceCount();
    std::vector<double> levels;
    for (const SeismicTrace& trace : Input()) {
        // The window's times on the trace's own axis, as far as it holds them.
        const auto window = m_dcWindow.SamplesOf(trace, DCCalcDCWindow);
        if (DCCalcDCWindow && window.empty())
            WarnOfTraceOutsideTheDcWindow(trace);
        // A trace whose axis misses the window altogether has level 0 and so keeps its samples as
        // they are.
        levels.push_back(window.empty() ? 0 : EstimateLevel(DCBiasType, window));
    }
    // Held to half the traces so that the groups at the two ends never overlap. With 6 traces and
    // a half of 2, channels 0 and 1 share the mean of levels 0 and 1, channel 2 takes levels 1 and
    // 2, channel 3 takes 2 and 3, and channels 4 and 5 share the last two.
    if (const int half = std::min(m_dcHalfWindow, traces / 2); half > 0) {
        const auto meanOf = [&](int first, int count) {
            double sum = 0;
            for (int channel = first; channel < first + count; ++channel)
                sum += levels[channel];
            return sum / count;
        };
        // The means go into a second vector, since each of them must be taken of the levels as
        // measured and not of ones already averaged.
        std::vector<double> averaged(traces);
        for (int channel = 0; channel < traces; ++channel)
            averaged[channel] = channel < half             ? meanOf(0, half)
                                : channel >= traces - half ? meanOf(traces - half, half)
                                                           : meanOf(channel - half + 1, half);
        levels = averaged;
    }
    // Comes after the average over channels, so it is the smoothed levels that enter the history.
    // ProcessRecord has waited for the record's turn by then, which keeps that history in order.
    if (DCUseGatherAverage)
        m_job->Levels.Average(levels, std::max(DCGathersToAverage, 1));
    for (int index = 0; index < traces; ++index)
        for (int sample = 0; sample < SamplesPerTrace(); ++sample)
            m_working[index][sample] = static_cast<float>(Input()[index].Samples()[sample] - levels[index]);
}

void SbSpectralCompare::WarnOfTraceOutsideTheDcWindow(const SeismicTrace& trace)
{
    WarnOnce("trace outside the DC window",
             GetName() + ": " +
                 TraceOutsideTheLevelWindow(trace, CurrentRecordNumber(), "DCMinTime", DCMinTime, "DCMaxTime",
                                            DCMaxTime));
}

// Takes indices from 0 into the spectra of the current record, so WorkingCopy must have run. A
// single index gives that trace's own spectrum, and an empty list gives zeros.
void SbSpectralCompare::MeanSpectrum(const std::vector<int>& traces, std::vector<float>& mean)
{
    mean.assign(m_length / 2 + 1, 0);
    for (const int trace : traces)
        std::ranges::transform(mean, m_traceSpectra[trace], mean.begin(), std::plus());
    if (!traces.empty())
        for (float& value : mean)
            value /= static_cast<float>(traces.size());
}

void SbSpectralCompare::Compare(int index, const std::vector<float>& pilot,
                                std::vector<SpectralQualityRecord>& records)
{
    // A dead trace gets neither header nor a line in the log, though its spectrum may still have
    // been part of a pilot.
    SeismicTrace& trace = Output()[index];
    if (trace.IsDead())
        return;
    // One bin fewer than the spectrum holds: the Nyquist bin is left out.
    const float semblance = Semblance(m_traceSpectra[index], pilot, m_length / 2,
                                      UseScaleSpectra ? std::optional(ScaleSpectraValue) : std::nullopt);
    // The cutoff is a percentage and the semblance a share. A trace that lies exactly on the
    // cutoff is good.
    const bool bad = semblance < SpectralSembCutoff / 100;
    trace.SetHeaderValueInt(static_cast<TraceHeaderKey>(HeaderLocFlag), bad ? 1 : 0);
    trace.SetHeaderValueFloat(static_cast<TraceHeaderKey>(HeaderLocSpecSemblance), semblance);
    records.push_back({trace.Header.FieldFile, trace.Header.Channel, semblance, bad});
    if (bad)
        PlayAlarm();
}

// Chooses or builds the pilot for the record and compares the live traces with it. False ends the
// record with an error, or when the wait for its turn fails; a record without traces, or one
// without a usable pilot, passes without any comparison.
bool SbSpectralCompare::CompareRecord(std::vector<SpectralQualityRecord>& records)
{
    const int traces = Input().TraceCount();
    const auto all = [&](int first, int last) {
        std::vector<int> list;
        for (int trace = first; trace <= last; ++trace)
            list.push_back(trace);
        return list;
    };
    const auto channelBeyond = [this](int channel) {
        return Fail(
            QString("the requested Signature Channel Number (%1) is larger then the number of traces in the "
                    "input data")
                .arg(channel));
    };
    // A record shorter than the first one moves the pilot channels down by the difference.
    const auto adjusted = [&](int saved) {
        // With 240 traces in the first record and 200 in this one, channel 230 becomes 190.
        // Channel 150 still exists in the shorter record and stays as it is.
        return saved > traces && m_firstTraces > traces ? saved - (m_firstTraces - traces) : saved;
    };
    const auto compareAll = [&](const std::vector<float>& pilot) {
        for (int trace = 0; trace < traces; ++trace)
            Compare(trace, pilot, records);
    };
    if (traces == 0)
        return true;

    switch (SignatureType) {
    case Pilot::DatasetTrace:
    case Pilot::MatchingHeader: {
        if (m_job->Pilots.empty())
            return true;
        // The first trace speaks for the whole record, so its header value picks the pilot for all
        // of them.
        const int key = numerics::truncate_to(
            Input()[0].HeaderValueDouble(static_cast<TraceHeaderKey>(HeaderLocSignature)));
        // The first pilot trace stands in when no key matches. If several match, the last one
        // wins, as the loop does not stop at a hit.
        const auto* chosen = &m_job->Pilots.front();
        for (const PilotSpectrumEntry& pilot : m_job->Pilots)
            if (pilot.Key == key)
                chosen = &pilot;
        compareAll(chosen->Spectrum);
        break;
    }
    case Pilot::RecordChannel: {
        // The range is tested after the move, and it is the moved channel that the message names.
        const int channel = adjusted(SignatureChannelNumber);
        if (channel < 1 || channel > traces)
            return channelBeyond(channel);
        MeanSpectrum({channel - 1}, m_pilot);
        compareAll(m_pilot);
        break;
    }
    case Pilot::ChannelMean: {
        const int last = adjusted(MaxSignatureChannelNumber);
        // If the first channel lies beyond the record too, the range keeps its width: channels 210
        // to 230 with 240 traces at first and 200 now become 170 to 190. A first channel that
        // still exists is not moved.
        const int first = MinSignatureChannelNumber > traces && m_firstTraces > traces
                              ? last - (MaxSignatureChannelNumber - MinSignatureChannelNumber)
                              : MinSignatureChannelNumber;
        if (first < 1)
            return channelBeyond(first);
        if (last > traces)
            return channelBeyond(last);
        MeanSpectrum(all(first - 1, last - 1), m_pilot);
        compareAll(m_pilot);
        break;
    }
    case Pilot::PriorTraces: {
        // Each trace's spectrum joins the window, which the step and its copies keep in record order, with
        // the sum of its spectra.
        if (!UseRemoveDCBias || !DCUseGatherAverage)
            if (!WaitForTurn())
                return false;
        std::deque<std::vector<float>>& window = m_job->Window;
        std::vector<double>& sum = m_job->WindowSum;
        sum.resize(m_length / 2 + 1, 0.0);
        m_pilot.resize(sum.size());
        for (int trace = 0; trace < traces; ++trace) {
            // With a window of 3, the fourth trace pushes out the first. The oldest spectrum
            // leaves the sum before it leaves the window, so sum and window agree at each
            // comparison.
            if (std::ssize(window) == NumberOfPriorTracesInWindow) {
                std::ranges::transform(sum, window.front(), sum.begin(), std::minus());
                window.pop_front();
            }
            window.push_back(m_traceSpectra[trace]);
            std::ranges::transform(sum, window.back(), sum.begin(), std::plus());
            // The trace itself is already in the window, and until the window is full the mean is
            // taken over the spectra it holds. The job's first trace is therefore compared with
            // its own spectrum.
            const auto count = static_cast<double>(window.size());
            std::ranges::transform(sum, m_pilot.begin(),
                                   [count](double value) { return static_cast<float>(value / count); });
            Compare(trace, m_pilot, records);
        }
        break;
    }
    case Pilot::ReceiverLine: {
        // Dead traces are left out of the means here, unlike in the other pilots built from the
        // input.
        std::vector<int> live;
        std::map<float, std::vector<int>> lines;
        for (int trace = 0; trace < traces; ++trace) {
            if (Input()[trace].IsDead())
                continue;
            live.push_back(trace);
            lines[static_cast<float>(Input()[trace].Header.ReceiverLine)].push_back(trace);
        }
        if (live.empty())
            return true;
        std::vector<float> recordMean;
        MeanSpectrum(live, recordMean);
        // A line with fewer than LeastLineTraces live traces has too few for a mean of its own and
        // is measured against the mean of all the record's live traces. The test is made twice so
        // that m_pilot is read only for a line that has just filled it.
        for (const auto& [line, members] : lines) {
            if (std::ssize(members) >= LeastLineTraces)
                MeanSpectrum(members, m_pilot);
            for (const int trace : members)
                Compare(trace, std::ssize(members) >= LeastLineTraces ? m_pilot : recordMean, records);
        }
        break;
    }
    }
    return true;
}

bool SbSpectralCompare::ProcessRecord()
{
    // The levels of prior records are kept in record order.
    if (UseRemoveDCBias && DCUseGatherAverage && !WaitForTurn())
        return false;
    if (!WorkingCopy())
        return false;
    std::vector<SpectralQualityRecord> records;
    if (!CompareRecord(records))
        return false;
    // Tells the report window of the pilot for the types that use one channel or a dataset trace.
    // The test for an empty record guards the access to its first trace.
    if (DisplayReportWindow && SignatureType != Pilot::PriorTraces && SignatureType != Pilot::ReceiverLine &&
        SignatureType != Pilot::ChannelMean && !Input().IsEmpty()) {
        const QString text =
            QString("\tField File %1\tPilot spectrum taken\n").arg(Input()[0].Header.FieldFile);
        // The text is captured by value and shown in the record's turn, so that messages of copies
        // working side by side appear in order.
        RunInTurn([this, text] { EmitUpdateDisplayReport(text, Qt::black); });
    }
    // The records are moved away here, so nothing after this may read them.
    if (OutputReport)
        AppendQualityRecords(std::move(records), CurrentRecordNumber());
    return true;
}

// Blocks of a hundred record numbers, each sorted by field file and channel. No header holds the recording
// time, which is 0.
QString SbSpectralCompare::LogText() const
{
    QString text;
    std::vector<SpectralQualityRecord> block;
    // Sorts, writes and empties the block. The sort is stable, so traces with the same field file
    // and channel keep the order they were gathered in. The five zeros fill the columns from YEAR
    // to SEC.
    const auto flush = [&] {
        std::ranges::stable_sort(
            block, [](const SpectralQualityRecord& first, const SpectralQualityRecord& second) {
                return std::tie(first.FieldFile, first.Channel) < std::tie(second.FieldFile, second.Channel);
            });
        for (const SpectralQualityRecord& record : block)
            text += QString("%1 %2 0 0 0 0 0 %3 %4 %5\n")
                        .arg(record.FieldFile)
                        .arg(record.Channel)
                        .arg(static_cast<double>(record.Semblance), 0, 'f', 6)
                        .arg(record.Bad ? "Bad_Trace" : "Good_Trace")
                        .arg(record.Bad ? 1 : 0);
        block.clear();
    };
    int blockNumber = 0;
    for (const auto& [number, records] : m_job->Records) {
        // Records 1 to 100 fall into block 0 and 101 to 200 into block 1. Sorting stays within a
        // block, so a field file whose records straddle the boundary is not brought together.
        if ((number - 1) / 100 != blockNumber) {
            flush();
            blockNumber = (number - 1) / 100;
        }
        block.insert(block.end(), records.begin(), records.end());
    }
    // The loop flushes only on a change of block, so the last one is still waiting here.
    flush();
    return text;
}

// One window serves the whole job, so copies do not ask for another.
void SbSpectralCompare::PostModelessDialog()
{
    if (DisplayReportWindow && !IsCopy())
        emit PostStepModelessDialog(this);
}

void SbSpectralCompare::FinalizeJob()
{
    // The window and the log belong to the job and not to a copy; without this return each copy
    // would write the log again.
    if (IsCopy())
        return;
    if (DisplayReportWindow)
        CloseReportWindow(*this);
    if (OutputReport && WritesProducts())
        CloseLog();
}
