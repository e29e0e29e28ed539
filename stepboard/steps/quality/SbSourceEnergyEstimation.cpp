/*
 * Compares the amplitude below the early mute with the noise above it and reports one ratio per
 * record. InitializeJob turns the data window into samples, loads the mutes and fetches a journal
 * shared with the step's copies. For each trace, ProcessRecord looks up the mute and asks Levels
 * for two RMS values, then sums them over the record, writes the ratio into all output headers and
 * adds a journal line. FinalizeJob writes the collected lines once, from the original step only.
 */
#include "steps/quality/SbSourceEnergyEstimation.h"

#include "engine/ParameterTable.h"
#include "numerics/Reductions.h"
#include "project/KajProject.h"
#include "steps/kit/ReportWindow.h"
#include "steps/kit/RequiredLink.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <cmath>

const StepInfo SbSourceEnergyEstimation::Info{
    .Code = 1213,
    .Title = "Source Energy Estimation",
    .Help = "QualityAnalysisSteps.html#SourceEnergyEstimation",
    .Summary = "Writes the ratio of the energy below the early mute to the noise above it, per record, into "
               "headers and a report.",
    .MultiThread = true,
    .WritesFiles = true,
};

namespace {

// The six titles must keep the order in which ReportLine writes its values.
const char* const ReportTitles =
    "Field File        ShotLine          ShotLoc         Energy/Noise        AvgEnergy            AvgNoise   \n";

} // namespace

void SbSourceEnergyEstimation::Describe(ParameterTable& table)
{
    table.AddPath("FileName", FileName, ProjectFolder::Report, "the report");
    table.Add("HeaderSpace", HeaderSpace, "header key that receives the ratio").Key();
    table
        .Add("NoiseStartTime", NoiseStartTime,
             "only traces muted above this time count, ms on the trace's axis")
        .Samples();
    table.Add("NoiseLengthInSamples", NoiseLengthInSamples, "longest noise window, from the first sample")
        .Count();
    table.Add("SignalStartTime", SignalStartTime, "start of the data window below the mute, ms").Samples();
    table.Add("SignalLengthInSamples", SignalLengthInSamples, "length of the data window, samples").Count();
    table.Add("StartOffset", StartOffset, "least offset that counts");
    table.Add("EndOffset", EndOffset, "largest offset that counts").AtLeast("StartOffset");
    table.Add("DisplayReportWindow", DisplayReportWindow, "signal a report window");
    table.AddPort(MutePort);
}

QString SbSourceEnergyEstimation::GetFileName() const { return Reports::ReportPath(*this, FileName); }

void SbSourceEnergyEstimation::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(static_cast<TraceHeaderKey>(HeaderSpace));
}

// A window that starts after the trace starts at its first sample, and one that runs past it ends with it.
bool SbSourceEnergyEstimation::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const int samples = SamplesPerTrace();
    // The start is a distance below the mute, so it is converted without the trace's own axis: 100
    // ms at 2 ms gives 50 samples. A start equal to the trace length is kept and leaves a data
    // length of 0, which Levels rejects, as it does a negative start.
    const auto start = [&](double time) {
        const int sample = numerics::truncate_to(time / SampleInterval());
        return sample > samples ? 0 : sample;
    };
    m_dataStart = start(SignalStartTime);
    m_dataLength = std::min(SignalLengthInSamples, samples - m_dataStart);

    // Copies need the mutes and the journal too, so both are set before the early return; the
    // report's name and file are checked by the original alone.
    if (!OpenedAndLinked(*this, m_mutes.Load(*this, MutePort), m_mutes,
                         "Source Energy Estimation step requires an early mute file. Please select the "
                         "appropriate early mute file."))
        return false;
    m_journal = &Shared<Reports::Journal>();
    if (IsCopy())
        return true;
    Console()->Message(QString("\tTrace start time %1\n").arg(InputData().StartValue, 0, 'g'));
    if (GetFileName().isEmpty())
        return Refuse("the report file name is empty");
    if (!Reports::TryReport(*this, GetFileName(), "FileName"))
        return false;
    return true;
}

// The noise window's threshold is a time on the trace's own axis, as the mute's time is.
int SbSourceEnergyEstimation::NoiseStartIn(const TraceAxis& axis) const
{
    const int sample = axis.SampleTowardFirst(NoiseStartTime);
    return sample > axis.Samples ? 0 : sample;
}

// Returns the noise and the data level in that order, or nothing when the trace's offset or
// windows rule it out. Both offset limits are inclusive.
std::optional<std::pair<double, double>> SbSourceEnergyEstimation::Levels(const SeismicTrace& trace,
                                                                          int muteSample) const
{
    const int noiseStart = NoiseStartIn(TraceAxis::Of(trace));
    const int noiseLength = std::min(NoiseLengthInSamples, SamplesPerTrace() - noiseStart);
    const float offset = trace.Header.Offset;
    if (offset < StartOffset || offset > static_cast<float>(EndOffset))
        return std::nullopt;
    if (noiseStart < 0 || m_dataStart < 0 || m_dataLength < 1)
        return std::nullopt;
    // Noise is read from the first sample and stops at the mute. In a trace of 1000 samples with
    // the mute at 300, a longest window of 500 and a threshold at 400, it takes 300 samples. A
    // data start of 50 and length of 200 then covers samples 350 to 549.
    const int noiseSamples = std::min(noiseLength, muteSample);
    const int dataStart = muteSample + m_dataStart;
    // A mute at sample 0 leaves no noise samples and would divide by zero below. A data window
    // running past the end drops the trace instead of being shortened, so all counted traces use
    // the same data length.
    if (noiseSamples < 1 || dataStart + m_dataLength > SamplesPerTrace())
        return std::nullopt;
    const std::span<const double> samples = trace.Samples();
    // Both levels are root mean squares, not summed energies: samples 3 and 4 give the square root
    // of 25 / 2, about 3.54.
    const double noise = std::sqrt(numerics::vec_sum_squares_d(samples.first(noiseSamples)) / noiseSamples);
    const double data =
        std::sqrt(numerics::vec_sum_squares_d(samples.subspan(dataStart, m_dataLength)) / m_dataLength);
    return std::pair(noise, data);
}

bool SbSourceEnergyEstimation::ProcessRecord()
{
    const int samples = SamplesPerTrace();
    double noiseSum = 0, dataSum = 0;
    int counted = 0;
    TraceHeaderValues source;
    m_muteSamples.clear();
    for (const SeismicTrace& trace : Input()) {
        const float muteTime = m_mutes->MuteTimeAtTrace(trace, InputData().Dimension);
        const TraceAxis axis = TraceAxis::Of(trace);
        const int muteSample = std::clamp(axis.SampleTowardFirst(muteTime), 0, samples - 1);
        // Stored before any trace is skipped, because the output loop below reads these values by
        // trace position.
        m_muteSamples.push_back(muteSample);
        if (trace.IsDead() || muteSample >= NoiseStartIn(axis))
            continue;
        // The report line names the last live trace that passed the mute test, even if Levels then
        // gave nothing for it.
        source = trace.Header;
        if (const auto levels = Levels(trace, muteSample)) {
            noiseSum += levels->first;
            dataSum += levels->second;
            ++counted;
        }
    }
    Measured measured;
    // The ratio is taken between the sums, so noisy traces weigh more than in a mean of ratios:
    // data 6 and 4 over noise 1 and 3 give 10 / 4 = 2.5, not 3.67. With no noise at all the ratio
    // is 0, but the data level is still reported.
    if (counted > 0 && noiseSum > 0)
        measured = {static_cast<float>(dataSum / noiseSum), dataSum / counted, noiseSum / counted};
    else if (counted > 0)
        measured = {0, dataSum / counted, 0};

    // A record in which no trace counted adds its line as well.
    m_journal->Add(CurrentRecordNumber(), ReportLine(source, measured));
    if (DisplayReportWindow) {
        const QString text = QString("\tField File %1\tSource Line %2\tSource Location %3\n")
                                 .arg(source.FieldFile)
                                 .arg(source.SourceLine)
                                 .arg(static_cast<int>(source.SourceLocation));
        RunInTurn([this, text] { EmitUpdateDisplayReport(text, Qt::black); });
    }
    // Dead and skipped traces receive the record's ratio too. The mute is stored as the clamped
    // sample index found above.
    for (int index = 0; SeismicTrace & trace : Output()) {
        trace.SetHeaderValueDouble(static_cast<TraceHeaderKey>(HeaderSpace), measured.Ratio);
        trace.Header.EarlyMuteTime = m_muteSamples[index++];
    }
    return true;
}

QString SbSourceEnergyEstimation::ReportLine(const TraceHeaderValues& source, const Measured& measured) const
{
    // The gaps have a fixed width whatever the length of the values, so columns can shift from
    // line to line.
    const QString blanks15(15, ' '), blanks13(13, ' ');
    QString line;
    QTextStream out(&line);
    out << source.FieldFile << blanks15 << source.SourceLine << blanks15
        << static_cast<int>(source.SourceLocation) << blanks15 << measured.Ratio << blanks13
        << measured.Energy << blanks13 << measured.Noise << "\n";
    out.flush();
    return line;
}

void SbSourceEnergyEstimation::PostModelessDialog()
{
    if (DisplayReportWindow && !IsCopy())
        emit PostStepModelessDialog(this);
}

void SbSourceEnergyEstimation::FinalizeJob()
{
    // The journal holds the lines of all copies, so a copy that went on would write the same
    // report again.
    if (IsCopy())
        return;
    if (DisplayReportWindow)
        CloseReportWindow(*this);
    if (WritesProducts())
        Reports::WriteReport(*this, GetFileName(), false, ReportTitles + m_journal->Text());
}
