/*
 * Correlates the traces of vibroseis records with a pilot sweep in the frequency domain.
 * InitializeJob turns the lengths into samples and opens the pilot dataset if one is used. For
 * each record, ProcessRecord chooses a transform length, PreparePilot makes the pilot's spectrum
 * at that length, and Correlate treats the traces one by one in shared work buffers.
 * BeyondTheRecord and DescribeGiven do the same length arithmetic from a description, so that bad
 * lengths can be refused without processing a record. A pilot from a linked dataset is kept
 * between records, and one from the record itself is made anew each time.
 */
#include "steps/kit/VibroseisCorrelation.h"

#include "base/RecordBudget.h"
#include "numerics/CheckedConversion.h"
#include "numerics/Pfa.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/RequiredLink.h"

#include <algorithm>
#include <cmath>

namespace {

const QString PilotProblem =
    "A problem occurred with the input pilot. Please check parameters and files and resubmit.";

} // namespace

void VibroseisCorrelationStep::DescribeCorrelation(ParameterTable& table, const QString& outputLengthName)
{
    // Kept because later refusals must name the output length by the same row name as the table.
    m_outputLengthName = outputLengthName;
    // The default is a sweep of 10 s, for field records that hold it and the listening time after it.
    table.Add("PilotLength", PilotLength, "length of the sweep, ms")
        .Needs("at least one sample interval, and, without extended correlation, shorter than the input's "
               "traces, which hold the sweep and the listening time");
    table.Add("MinPhaseComp", MinPhaseComp, "make the correlated data minimum phase");
    table.Add("ExtendedCorrelation", ExtendedCorrelation,
              QString("output %1 of correlated data").arg(outputLengthName));
    table.Add(outputLengthName, OutputTraceLength, "output trace length with extended correlation, ms")
        .NotZero()
        .CheckedIf(ExtendedCorrelation, "with ExtendedCorrelation on")
        .Otherwise(
            QString("invalid output trace length specified in user parameters: %1 must be other than 0, "
                    "not 0")
                .arg(outputLengthName))
        .Needs("with extended correlation, at least one sample interval");
    table.Add("PercentWhitening", PercentWhitening, "pre-whitening of the minimum-phase operator, percent")
        .AtLeast(0)
        .CheckedIf(MinPhaseComp, "with MinPhaseComp on");
    table.Add("UseAuxiliaryPilot", PilotPort, "take the pilot from the linked dataset");
    // The pilot type also governs the linked port: types 0 and 1 need it and differ in how its
    // records are matched, while type 3 takes the pilot from the record and leaves the port out.
    table
        .Add(
            "PilotType", PilotType,
            "0 record 1 of the linked dataset, 1 its record of the same number, 3 trace SweepTrace of the record")
        .OneOf({Pilot::PerDataset, Pilot::PerRecord, Pilot::FromRecord})
        .Chooses(PilotPort, PilotType != Pilot::FromRecord)
        .Matches(PilotPort, {{Pilot::PerDataset, AuxiliaryPort::Matching::FirstRecord},
                             {Pilot::PerRecord, AuxiliaryPort::Matching::FirstTraceOfRecord}})
        .Otherwise(QString("%1 PilotType must be one of 0, 1, 3, not %2")
                       .arg(PilotProblem)
                       .arg(static_cast<int>(PilotType)));
    table.Add("SweepTrace", SweepTrace, "the pilot's trace in the record, from 1")
        .AtLeast(1)
        .CheckedIf(PilotType == Pilot::FromRecord, "with PilotType 3");
    table.Add("FirstKilledTrace", FirstKilledTrace, "first trace of a range to kill; kept, without effect");
    table.Add("LastKilledTrace", LastKilledTrace, "last trace of that range; kept, without effect");
    table.Add("Bypass", Bypass, "the step is passed over");
    table.Add("UseSweepLibrary", UseSweepLibrary, "kept, without effect");
    // Gives the linked dataset's file name, or an empty text where nothing is linked. The setter
    // drops what it is given, as the name follows from the link.
    table
        .AddComputed<QString>(
            "VibroseisPilots",
            [this] {
                const SbProcessingStep* const linked = LinkedDatasetStep(PilotPort);
                return linked ? linked->GetFileName() : QString();
            },
            [](const QString&) {}, "the linked pilot dataset")
        .OnlyWritten();
}

bool VibroseisCorrelationStep::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float interval = SampleInterval();
    // Must come before the conversions to whole samples below, so that lengths out of all
    // proportion are refused while they are still floating point.
    if (const QString beyond = BeyondTheRecord(interval, SamplesPerTrace(), TracesPerRecord());
        !beyond.isEmpty())
        return Refuse(beyond);
    // A sweep of 10000 ms at 2 ms is 5000 samples. A sweep shorter than one interval truncates to
    // 0 and is refused below.
    m_sweepSamples = numerics::truncate_to(PilotLength / interval);
    // Zero means that no pilot is ready, so the first record has to fetch one.
    m_pilotNumber = 0;
    if (m_sweepSamples < 1)
        return Refuse(QString("PilotLength must be at least one sample interval, %1 ms, not %2")
                          .arg(interval)
                          .arg(PilotLength));
    if (PilotType == Pilot::FromRecord) {
        m_pilotSamples = m_sweepSamples;
    } else if (PilotType == Pilot::PerDataset || PilotType == Pilot::PerRecord) {
        // The pilot is correlated whole, however long its traces are.
        LinkedDataset::Options options{.Times = LinkedTimes::SameStart};
        options.Check = [this, interval](const SegyData& pilots) {
            // The tolerance is relative: at 2 ms the intervals may differ by 0.0002 ms. A larger
            // difference would stretch the pilot against the data.
            if (std::abs(pilots.SampleInterval - interval) <= interval * 1e-4F)
                return true;
            return Fail(SampleIntervalMismatch("the pilot dataset's sample interval is not the data's",
                                               NamedOnPort(pilots.DataFileName(), PilotPort.Label),
                                               pilots.SampleInterval, interval));
        };
        if (!OpenedAndLinked(*this, m_pilots.Open(*this, PilotPort, options), m_pilots, PilotProblem))
            return false;
        // The pilot's length now comes from its dataset, but PilotLength still sets the output
        // length below when correlation is not extended.
        m_pilotSamples = m_pilots->SamplesPerTrace;
    } else {
        return Fail(PilotProblem);
    }

    // Without extended correlation the sweep's length is taken off the trace and the listening
    // time remains: 7000 input samples less a sweep of 5000 leave 2000.
    m_outputSamples = ExtendedCorrelation ? numerics::truncate_to(OutputTraceLength / interval)
                                          : SamplesPerTrace() - m_sweepSamples;
    if (m_outputSamples < 1)
        return Refuse(OutputLengthObjection(interval, SamplesPerTrace()));
    DescribeOutput();
    return true;
}

// A trace of no samples is refused as one of fewer.
QString VibroseisCorrelationStep::OutputLengthObjection(float interval, int inputSamples) const
{
    const QString cause =
        ExtendedCorrelation
            ? QString("%1 must be at least one sample interval, %2 ms, not %3")
                  .arg(m_outputLengthName)
                  .arg(interval)
                  .arg(OutputTraceLength)
            : QString("without extended correlation, PilotLength must be shorter than the input's traces, %1 "
                      "ms, not %2")
                  .arg(static_cast<float>(inputSamples) * interval)
                  .arg(PilotLength);
    return "invalid correlation - number of samples output is less than 0, check user parameters: " + cause;
}

// The pilot, the traces and the extended output are transformed together, each trace in a buffer of their
// length, and the output record holds the correlated traces: both are held to what a record may take,
// naming the row that makes them long.
QString VibroseisCorrelationStep::BeyondTheRecord(float interval, int inputSamples, int traces) const
{
    // The lengths below divide by the interval, so one that is zero, negative or not a number
    // gives no objection here.
    if (!(interval > 0))
        return {};
    // Worked out in double precision, where a huge length cannot overflow before it is compared.
    // Negative lengths add nothing to the sum. A length that is not a number makes the sum fail
    // the comparison and is therefore refused.
    const double sweep = PilotLength / static_cast<double>(interval);
    const double extended = ExtendedCorrelation ? OutputTraceLength / static_cast<double>(interval) : 0;
    // At 2 ms, a sweep of 10000 ms, 7500 input samples and an output of 5000 ms add up to 5000 +
    // 7500 + 2500 = 15000 samples. The second limit below is on the output record and comes into
    // play only with extended correlation, since the output is otherwise no longer than the input.
    const double length = std::max(sweep, 0.0) + inputSamples + std::max(extended, 0.0);
    if (length <= ParameterTable::MostCount &&
        extended * std::max(traces, 1) * RecordSampleBytes <= static_cast<double>(RecordBudgetBytes))
        return {};
    const QString rows = ExtendedCorrelation ? QString("PilotLength %1 ms and %2 %3 ms")
                                                   .arg(PilotLength)
                                                   .arg(m_outputLengthName)
                                                   .arg(OutputTraceLength)
                                             : QString("PilotLength %1 ms").arg(PilotLength);
    return QString("%1 make traces of %2 samples at the input's interval of %3 ms, with the input's %4, "
                   "which with %5 traces a record are more than one record may take (%6 samples a trace, "
                   "%7 MiB a record)")
        .arg(rows)
        .arg(std::max(extended, length), 0, 'f', 0)
        .arg(interval)
        .arg(inputSamples)
        .arg(std::max(traces, 1))
        .arg(ParameterTable::MostCount)
        .arg(RecordBudgetBytes >> 20);
}

QString VibroseisCorrelationStep::InputObjection(const DatasetDescription& input) const
{
    if (const QString beyond =
            BeyondTheRecord(input.SampleInterval, input.SamplesPerTrace, input.TracesPerRecord);
        !beyond.isEmpty())
        return beyond;
    // Works on a copy, so the caller's description stays as it was. Where DescribeGiven fails
    // there is no objection from here; only a length that was worked out and came to less than one
    // sample gives one.
    DatasetDescription given = input;
    return DescribeGiven(given) && given.SamplesPerTrace < 1
               ? OutputLengthObjection(input.SampleInterval, input.SamplesPerTrace)
               : QString();
}

// The correlated traces: as long as the output trace length, or the input's less the pilot's.
bool VibroseisCorrelationStep::DescribeGiven(DatasetDescription& data) const
{
    const float interval = data.SampleInterval;
    // Tested as a floating-point number before anything is converted. A zero interval makes this
    // infinite or not a number, which the negated comparison catches, and the description is then
    // returned unchanged.
    const float samples =
        ExtendedCorrelation ? OutputTraceLength / interval : data.SamplesPerTrace - PilotLength / interval;
    if (!(std::abs(samples) <= ParameterTable::MostCount))
        return false;
    // Truncates the pilot's length on its own, as InitializeJob does, so that the described length
    // equals the one produced. With 1000 samples and a pilot of 501 ms at 2 ms, 250.5 becomes 250
    // and 750 samples remain; truncating the difference of 749.5 would give 749.
    data.SamplesPerTrace = ExtendedCorrelation
                               ? numerics::truncate_to(OutputTraceLength / interval)
                               : data.SamplesPerTrace - numerics::truncate_to(PilotLength / interval);
    return true;
}

// Returns a pointer into the input record or the linked one, not a copy, or null after a failure.
// PreparePilot copies the samples at once, so nothing holds on to the pointer.
const SeismicTrace* VibroseisCorrelationStep::FetchPilot()
{
    const int number = Input().RecordNumber;
    const SeismicRecord* record = &Input();
    // SweepTrace counts from 1 and the record's traces from 0. For a linked pilot this is replaced
    // by 0, its record's first trace.
    int trace = SweepTrace - 1;
    if (PilotType != Pilot::FromRecord) {
        record = m_pilots.Read(*this, PilotType == Pilot::PerDataset ? 1 : number);
        if (!record)
            return nullptr;
        // A pilot record of the same number pairs with the record only where it lies at its record keys:
        // one of another shot would correlate this one with that one's sweep.
        if (PilotType == Pilot::PerRecord) {
            if (const QString mismatch = PairedRecordMismatch(
                    *record, Input(), PairingKeys::Of(InputData().SortKeys), m_pilots.Named(), false);
                !mismatch.isEmpty()) {
                Refuse(mismatch);
                return nullptr;
            }
        }
        trace = 0;
    }
    // Catches a SweepTrace beyond the record as well as a record with no traces, before the trace
    // is indexed.
    if (trace < 0 || trace >= record->TraceCount()) {
        // The record's own pilot is the trace that the flow names.
        const QString which = PilotType == Pilot::FromRecord
                                  ? QString("  SweepTrace is %1, and the record holds %2 traces.")
                                        .arg(SweepTrace)
                                        .arg(record->TraceCount())
                                  : QString();
        Console()->Error(
            QString("Record %1 does not contain a pilot trace. Please check input parameters and files "
                    "and resubmit.")
                    .arg(number) +
                which,
            true);
        FailJob();
        return nullptr;
    }
    return &(*record)[trace];
}

bool VibroseisCorrelationStep::PreparePilot(int length)
{
    // A linked pilot serves until another record of the pilot dataset is wanted.
    const int number = PilotType == Pilot::PerDataset  ? 1
                       : PilotType == Pilot::PerRecord ? Input().RecordNumber
                                                       : 0;
    // The number is 0 for a pilot taken from the record, which is therefore not reused. The length
    // has to match as well, because the spectrum has one bin per sample of the transform and
    // Correlate multiplies bin by bin.
    if (number != 0 && number == m_pilotNumber && length == m_pilotLength)
        return true;
    // Cleared before the fetch, so that a failure cannot leave an old number standing for a pilot
    // that was not replaced.
    m_pilotNumber = 0;
    const SeismicTrace* const sweep = FetchPilot();
    if (!sweep)
        return false;
    m_pilot.assign(length, 0.0);
    // The smallest of the trace, the transform and the pilot length. With type 3 and a sweep of
    // 5000 samples, only the first 5000 of a 7000-sample trace are taken, and the rest of the
    // buffer stays zero.
    const std::size_t taken = std::min<std::size_t>(
        {sweep->Samples().size(), std::size_t(length), std::size_t(std::max(m_pilotSamples, 0))});
    std::copy_n(sweep->Samples().begin(), taken, m_pilot.begin());
    // The transform works in place, so it gets a copy; the minimum-phase operator below still
    // needs the pilot in time.
    m_pilotSpectrum.assign(m_pilot.begin(), m_pilot.end());
    numerics::pfa_complex_d(+1, m_pilotSpectrum);
    if (MinPhaseComp)
        m_phase = MinimumPhaseOperator(m_pilot, length);
    m_pilotNumber = number;
    m_pilotLength = length;
    return true;
}

bool VibroseisCorrelationStep::ProcessRecord()
{
    // A record of the recorder that says it is not a vibroseis record passes uncorrelated.
    const bool passes =
        InputData().FormatKind == DataFormatKind::AutoSeis && Input().Source != SourceType::Vibroseis;
    // The transform correlates in a circle. Room for the sweep beside the trace keeps the negative
    // lags of a pilot no longer than PilotLength at the end of the buffer, apart from the positive
    // ones: 5000 + 7000 samples ask for a length of 12000. The extended output is added so that
    // its last lag is still within the buffer.
    const int length = numerics::pfa_valid_length_even(m_sweepSamples + SamplesPerTrace() +
                                                       (ExtendedCorrelation ? m_outputSamples : 0));
    m_output.assign(length, 0.0);
    // The pilot is copied here before the loop writes any trace, so rewriting the traces cannot
    // change it.
    if (!passes && !PreparePilot(length))
        return false;

    for (SeismicTrace& trace : Output()) {
        // Cleared for each trace, because a passing trace shorter than the output fills only part
        // of the buffer and would otherwise end in samples of the trace before it.
        std::ranges::fill(m_output, 0.0);
        if (passes)
            std::copy_n(trace.Samples().begin(),
                        std::min<std::size_t>(m_outputSamples, trace.Samples().size()), m_output.begin());
        else
            Correlate(trace.Samples(), m_pilotSpectrum, MinPhaseComp ? &m_phase : nullptr, length, m_output);
        // The length changes only after the samples have been read into the work buffer. Passing
        // records are cut or padded to the same length, so the output has one length throughout.
        trace.SetSampleCount(m_outputSamples);
        std::copy_n(m_output.begin(), m_outputSamples, trace.Samples().begin());
    }
    return true;
}

// Only the positive frequencies below the last two bins are kept, so the real part of the result carries
// half the amplitude of the two-sided correlation. Lag 0 comes first.
void VibroseisCorrelationStep::Correlate(std::span<const double> trace, const Spectrum& pilot,
                                         const Spectrum* phase, int length, std::span<double> output)
{
    Spectrum& product = m_product;
    // Also zeroes the padding behind the trace, which the circular correlation needs.
    product.assign(static_cast<std::size_t>(length), {});
    std::copy_n(trace.begin(), std::min<std::size_t>(trace.size(), length), product.begin());
    numerics::pfa_complex_d(+1, product);
    for (int bin = 0; bin < length; ++bin) {
        // The conjugate makes this a correlation and not a convolution. At a length of 12, bins 0
        // to 4 are kept and 5 to 11 are set to zero. The operator, where there is one, has modulus
        // 1 in the kept bins and so turns their phase only.
        if (bin <= length / 2 - 2)
            product[bin] *= std::conj(pilot[bin]) * (phase ? (*phase)[bin] : std::complex<double>(1.0));
        else
            product[bin] = 0;
    }
    numerics::pfa_complex_d(-1, product);
    // Dividing by the length undoes the gain of a forward and an inverse transform. The output
    // must have room for the full length, not just for the lags used later.
    for (int lag = 0; lag < length; ++lag)
        output[lag] = product[lag].real() / length;
}

// The phase of the minimum-phase wavelet whose power spectrum is the pilot's, from the folded cepstrum of
// the whitened power spectrum.
VibroseisCorrelationStep::Spectrum
VibroseisCorrelationStep::MinimumPhaseOperator(std::span<const double> pilot, int length) const
{
    double peak = 0;
    for (const double sample : pilot)
        peak = std::max(peak, std::abs(sample));
    Spectrum values(length);
    // Scaling by the peak leaves the phase alone and keeps the powers in a moderate range. A pilot
    // of zeros is passed on as it is, to avoid dividing by zero.
    for (int index = 0; index < length; ++index)
        values[index] = peak > 0 ? pilot[index] / peak : pilot[index];
    numerics::pfa_complex_d(+1, values);

    std::vector<double> power(length);
    double total = 0;
    for (int bin = 0; bin < length; ++bin)
        total += power[bin] = std::norm(values[bin] / double(length));
    // White noise at every frequency, and a floor that keeps the logarithm finite.
    const double white = PercentWhitening / 100 * total / length;
    // For a pilot of zeros this is still about 1e-312 and not 0, so its logarithm is finite.
    const double floor = std::max(total / length, 1e-300) * 1e-12;
    Spectrum cepstrum(length);
    for (int bin = 0; bin < length; ++bin)
        cepstrum[bin] = std::log(std::max(power[bin] + white, floor));
    numerics::pfa_complex_d(-1, cepstrum);

    // Folds the cepstrum onto its first half, which is what makes the result minimum phase. At a
    // length of 8, values 0 to 3 are doubled, 4 is kept and 5 to 7 are cleared. Doubling value 0
    // changes only the size of the result, not its angle.
    for (int index = length / 2 + 1; index < length; ++index)
        cepstrum[index] = 0;
    for (int index = 0; index < length / 2; ++index)
        cepstrum[index] *= 2.0;
    numerics::pfa_complex_d(+1, cepstrum);

    Spectrum phasors(length);
    for (int bin = 0; bin < length; ++bin) {
        // The division makes up for the unscaled inverse transform above. The logarithm was of
        // power, so the angle belongs to a spectrum shaped like the pilot's power, which is what a
        // sweep correlated with itself has.
        const std::complex<double> minimum = std::exp(cepstrum[bin] / double(length));
        const double angle = std::atan2(minimum.imag(), minimum.real());
        // Below the middle bin only the angle is kept, so the operator leaves amplitudes as they
        // are. The bins from the middle on keep their size, but Correlate sets those to zero.
        phasors[bin] = std::polar(bin < length / 2 ? 1.0 : std::abs(minimum), angle);
    }
    return phasors;
}
