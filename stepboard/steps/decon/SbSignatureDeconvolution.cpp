/*
 * Shifts each trace by a fixed time and convolves it with a spiking inverse filter designed from a
 * signature. The signature comes from a linked dataset or from a sweep trace of the record itself,
 * and SignatureType decides when it is designed: once in InitializeJob, once a record, or once a
 * trace. All of these end in DesignOperator, which leaves the filter's response in m_response and
 * its success in m_hasOperator. ProcessRecord applies whatever was designed last, so a design has
 * to come before the traces that it serves.
 */
#include "steps/decon/SbSignatureDeconvolution.h"

#include "numerics/Phase.h"
#include "steps/decon/DeconOperator.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cstdlib>

const StepInfo SbSignatureDeconvolution::Info{
    .Code = 2307,
    .Title = "Signature Deconvolution",
    .Help = "WaveletShapingSteps.html#SignatureDeconvolution",
    .Summary = "Convolves each trace with the spiking inverse filter of a known source signature.",
    .MultiThread = true,
    .Details =
        "<p>With SignatureType 0 the first trace of a linked signature dataset serves every trace. With "
        "SignatureType 1 or 2 the dataset pairs with the input by record number and, with SignatureType 2, "
        "by the trace's place in the record; a record or trace that lies at other keys is refused. A "
        "signature trace that ends before SignatureStartTime plus SignatureLength counts as zeros past "
        "its end, as the signature has ended there, so that a dataset of shorter traces designs the "
        "operator of what they hold.</p>"
        "<p>A TimeShift of the trace's length or more, either way, moves all that the trace holds out of "
        "it: the output trace is all zeros, and the console warns of it.</p>",
};

void SbSignatureDeconvolution::Describe(ParameterTable& table)
{
    table.Add("PrewhiteningPercent", PrewhiteningPercent, "white noise, in percent of the zero lag")
        .AtLeast(0);
    table
        .Add("SignatureStartTime", SignatureStartTime,
             "where the signature starts in its trace, ms on that trace's axis")
        .Samples();
    table.Add("SignatureLength", SignatureLength, "length of the signature, ms").Samples();
    // The message is built from the values as they stand when the table is described.
    table.Add("FilterLength", FilterLength, "length of the inverse filter, ms; at most the signature's")
        .Samples()
        .AtMost("SignatureLength")
        .Needs("at least one sample interval of the input")
        .Otherwise(
            QString("Signature length (%1) must be greater than or equal to inverse filter length (%2): "
                    "FilterLength must be at most SignatureLength")
                .arg(SignatureLength)
                .arg(FilterLength));
    table.Add("TimeShift", TimeShift, "delay of the output, ms").Samples();
    table.Add("UseAuxiliarySignature", SignaturePort, "a dataset of signatures is linked").RecordsLink();
    // SignatureType both decides whether the port is wanted and how its dataset is matched with
    // the input: by its first record, by the first trace of each record, or by records of the same
    // number.
    table
        .Add("SignatureType", SignatureType,
             "from the linked dataset: 0 its first trace, 1 the first of the record with the same number, "
             "2 the same trace of that record; 3 a sweep trace of the record itself")
        .OneOf(
            {Source::LinkedPerDataset, Source::LinkedPerRecord, Source::LinkedPerTrace, Source::SweepTrace})
        .Chooses(SignaturePort, SignatureType != Source::SweepTrace)
        .Matches(SignaturePort, {{Source::LinkedPerDataset, AuxiliaryPort::Matching::FirstRecord},
                                 {Source::LinkedPerRecord, AuxiliaryPort::Matching::FirstTraceOfRecord},
                                 {Source::LinkedPerTrace, AuxiliaryPort::Matching::RecordsByNumber}});
    table.Add("SignatureTrace", SignatureTrace, "number of the sweep trace in its record, from 1")
        .AtLeast(1)
        .CheckedIf(SignatureType == Source::SweepTrace, "with SignatureType 3")
        .Needs("at most the traces of a record");
    table.Add("FirstKilledTrace", FirstKilledTrace, "lowers the declared traces per record; none is removed");
    table.Add("LastKilledTrace", LastKilledTrace, "likewise; 0 declares no change");
}

void SbSignatureDeconvolution::GetParameters(StepParameterList& parameters) const
{
    // The step's own parameters come first, followed by one entry with the file name for each
    // linked step of the port's type.
    SbProcessingStep::GetParameters(parameters);
    for (const KajStep* linked : GetAuxiliaryBranchSteps()) {
        if (linked->GetTypeCode() == SignaturePort.Code)
            parameters.push_back({"VibroseisSignatures", linked->GetFileName(), ParameterType::String});
    }
}

bool SbSignatureDeconvolution::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // A sweep trace needs no dataset, so only the other types open one, and they stop here if that
    // fails.
    if (SignatureType == Source::SweepTrace)
        DeclareKilledTraces();
    else if (!OpenSignatures())
        return false;

    const int signatureSamples = SamplesIn(SignatureLength, SampleInterval());
    const int filterSamples = SamplesIn(FilterLength, SampleInterval());
    m_shiftSamples = SamplesIn(TimeShift, SampleInterval());
    // The shift is compared in whole samples, and its sign does not matter: with 1000 samples at 2
    // ms, 2000 ms or -2000 ms already empties the trace. The job still runs.
    if (std::abs(m_shiftSamples) >= SamplesPerTrace())
        WarnOnce("shift",
                 QString("%1: TimeShift %2 ms moves the traces by their whole length, %3 ms, or more: "
                         "every output trace is all zeros")
                     .arg(GetName())
                     .arg(TimeShift)
                     .arg(SampleInterval() * SamplesPerTrace()));
    // Room for a whole trace and the filter's tail keeps the convolution from wrapping round: 80
    // filter samples and 1000 trace samples ask for 1080.
    m_filter = SpectralFilter(std::ptrdiff_t{filterSamples} + SamplesPerTrace());
    m_response = SpectralFilter::Spectrum(m_filter.BinCount());
    m_signature = numerics::WorkArray<float>(signatureSamples);
    // A prediction distance of one sample makes the prediction error filter a spiking inverse.
    m_inverse = PredictionErrorFilter(1, filterSamples, PrewhiteningPercent);
    // Lags from half the signature's length on count as 0.
    m_correlation = Autocorrelation(std::min(signatureSamples / 2, m_inverse.Size()), signatureSamples);

    // One signature for the whole dataset is designed here, once and last, because the design
    // writes to the work arrays and filters set up above. The other types wait for ProcessRecord.
    return SignatureType != Source::LinkedPerDataset || DesignFromLinked(1, 1);
}

QString SbSignatureDeconvolution::InputObjection(const DatasetDescription& input) const
{
    // A filter shorter than one sample interval of the input would have no coefficients to design.
    return ShorterThan("FilterLength", FilterLength, input.SampleInterval);
}

// It is the signature type that asks for the dataset, whatever the port's flag says.
bool SbSignatureDeconvolution::OpenSignatures()
{
    const auto hasSameInterval = [this](const SegyData& signatures) {
        // The intervals must be exactly equal, since the signature's samples are used as they are,
        // without resampling.
        return signatures.SampleInterval == SampleInterval() ||
               Fail(SampleIntervalMismatch(
                   QString("Sample interval of signature (%1) not equal to sample interval of dataset (%2).  "
                           "Execution terminated.")
                       .arg(signatures.SampleInterval)
                       .arg(SampleInterval()),
                   NamedOnPort(signatures.DataFileName(), SignaturePort.Label), signatures.SampleInterval,
                   SampleInterval(), "the input's"));
    };
    // The sample interval is checked as part of opening. Opening can succeed with nothing linked,
    // so that case is refused separately.
    return m_signatures.Open(*this, SwitchedOn(SignaturePort),
                             {.Check = hasSameInterval, .Times = LinkedTimes::SameStart}) &&
           (m_signatures || Refuse("no seismic file of signatures is linked"));
}

void SbSignatureDeconvolution::DeclareKilledTraces()
{
    // With 0, the declared number of traces stays as it is.
    if (LastKilledTrace == 0)
        return;
    // The sum is taken in 64 bits, as killed trace numbers near the limits of int would overflow
    // it; the clamp below brings it back to between 0 and the input's own count.
    const qint64 declared = qint64{TracesPerRecord()} - FirstKilledTrace - LastKilledTrace + 1;
    DescribeOutput().TracesPerRecord = static_cast<int>(std::clamp<qint64>(declared, 0, TracesPerRecord()));
}

bool SbSignatureDeconvolution::ProcessRecord()
{
    const int record = Input().RecordNumber;
    // A sweep is designed before any trace of the record is mapped, so it is taken as recorded
    // even though the sweep trace is itself shifted and deconvolved afterwards.
    if ((SignatureType == Source::SweepTrace && !DesignFrom(Input(), SignatureTrace)) ||
        (SignatureType == Source::LinkedPerRecord && !DesignFromLinked(record, 1)))
        return false;

    int trace = 0;
    // Dead traces are mapped too, which keeps the counter in step with the traces' places in the
    // record. Without them, each signature after a dead trace would go to the wrong trace.
    return MapTraces<float>(DeadTraces::Process, [&](std::span<float> samples) {
        if (SignatureType == Source::LinkedPerTrace && !DesignFromLinked(record, ++trace))
            return false;
        // A shift of the whole trace or more moves all that it holds out of it.
        if (std::abs(m_shiftSamples) >= std::ssize(samples))
            std::ranges::fill(samples, 0.0f);
        else
            numerics::fft_shift(samples, m_shiftSamples, samples, numerics::ShiftMode::WholeSamples);
        // After a failed design the trace is still shifted, but not deconvolved.
        if (m_hasOperator)
            m_filter.Apply(m_response, samples);
        return true;
    });
}

// Records and traces count from 1.
bool SbSignatureDeconvolution::DesignFromLinked(int record, int trace)
{
    const SeismicRecord* const signatures = m_signatures.Read(*this, record);
    if (!signatures)
        return false;
    // This type pairs nothing with the input, and its design is made in InitializeJob, before
    // there is a record to compare keys with.
    if (SignatureType == Source::LinkedPerDataset)
        return DesignFrom(*signatures, trace);
    // The signatures pair with the input by the number of their record, and of their trace in it, so that
    // one recorded at another shot or channel would deconvolve these traces by that one's.
    const PairingKeys pairing = PairingKeys::Of(InputData().SortKeys);
    const auto liesAt = [&](const SeismicTrace& signature, const SeismicTrace& input,
                            std::span<const TraceHeaderKey> keys, int number) {
        // No difference means a match. Otherwise the first difference found goes into the refusal,
        // where a number of 0 marks a mismatch of the record rather than of one trace.
        const std::optional<PortMismatch::Difference> difference = KeyDifference(signature, input, keys);
        return !difference ||
               Refuse(PortMismatch{.Words = "the signatures are paired with the input by their "
                                            "number",
                                   .Named = m_signatures.Named(),
                                   .Record = record,
                                   .Trace = number,
                                   .Differences = {*difference}}
                          .Told());
    };
    // Without a first trace on both sides there are no keys to compare. If it is the signatures
    // that are empty, DesignFrom refuses them, as no trace number is in range.
    if (signatures->IsEmpty() || Input().IsEmpty())
        return DesignFrom(*signatures, trace);
    // The first traces stand for their records, so the record keys are compared only there.
    if (!liesAt(*signatures->FirstTrace(), *Input().FirstTrace(), pairing.Records, 0))
        return false;
    // The bounds keep both lookups within their records. A trace number past the last signature
    // gets through to DesignFrom, which refuses it with the counts.
    if (SignatureType == Source::LinkedPerTrace && trace <= signatures->TraceCount() &&
        trace <= Input().TraceCount() &&
        !liesAt((*signatures)[trace - 1], Input()[trace - 1], pairing.Traces, trace))
        return false;
    return DesignFrom(*signatures, trace);
}

bool SbSignatureDeconvolution::DesignFrom(const SeismicRecord& signatures, int trace)
{
    // Trace numbers run from 1 to the count, so trace 4 of a record of 3 is refused, and trace 3
    // is found at index 2.
    if (trace < 1 || trace > signatures.TraceCount()) {
        // The trace of each record's own sweep is the flow's; a linked file's follow the input's traces.
        if (SignatureType == Source::SweepTrace)
            return Refuse(
                QString("SignatureTrace must be a trace of the record, from 1 to %3, not %1: record "
                        "%2 has %3 traces")
                    .arg(trace)
                    .arg(signatures.RecordNumber)
                    .arg(signatures.TraceCount()));
        return Refuse(
            PortMismatch{.Words = QString("the signature is to be trace %1 of the record").arg(trace),
                         .Named = m_signatures.Named(),
                         .Record = signatures.RecordNumber,
                         .Trace = 0,
                         .Differences = {{"traces", QString::number(signatures.TraceCount()),
                                          QString::number(trace), "the signature's trace"}}}
                .Told());
    }
    DesignOperator(signatures[trace - 1]);
    return true;
}

// The operator is FilterLength long, so the last coefficient of the design takes no part.
void SbSignatureDeconvolution::DesignOperator(const SeismicTrace& signature)
{
    // What the signature's trace does not hold counts as 0.
    GetWindowSamples(signature, TraceAxis::Of(signature).SampleAtOrBefore(SignatureStartTime),
                     m_signature.span());
    // Add accumulates, so without clearing, the signatures of earlier records or traces would be
    // mixed into this one.
    m_correlation.Clear();
    m_correlation.Add(m_signature);

    // Only the autocorrelation enters the design, so the filter depends on the signature's
    // amplitude spectrum and not on its phase. It is the true inverse of a minimum-phase signature
    // only.
    m_hasOperator = m_inverse.Design(m_correlation.Lags());
    // When the design fails, m_response still holds the previous filter, or nothing yet. The flag
    // is what keeps ProcessRecord from applying it.
    if (m_hasOperator)
        m_filter.Transform(m_inverse.Coefficients().first(m_inverse.Size() - 1), m_response);
    else
        WarnOfMissingOperator(*this);
}
