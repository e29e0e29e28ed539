/*
 * Designs a deconvolution operator, or a minimum-phase wavelet, for each combination of
 * surface-consistent terms and applies it to the traces or writes it out in their place.
 * InitializeJob has the linked log spectra read once, then sizes the transforms and work arrays
 * from them. For each record, ProcessRecord first has every live trace checked for its terms, then
 * looks up those terms, sums their log spectra with the mean and turns the sum into a design.
 * Designs are cached by their terms, and m_spectrum and m_sequence are scratch space that each new
 * design overwrites.
 */
#include "steps/decon/SbSCDeconvolution.h"

#include "numerics/PfaLengths.h"
#include "numerics/VecComplex.h"
#include "steps/decon/DeconOperator.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/Units.h"

#include <QFile>

using numerics::complex;

// With MultiThread on, copies of the step share one set of term spectra, while the scratch arrays,
// the cached designs and the current response are members of each copy.
const StepInfo SbSCDeconvolution::Info{
    .Code = 2311,
    .Title = "Surface Consistent Deconvolution",
    .Help = "WaveletShapingSteps.html#SurfaceConsistentDeconvolution",
    .Summary = "Deconvolves each trace with an operator designed from its surface-consistent terms.",
    .MultiThread = true,
    .Details =
        "<p>The kinds of term that the linked spectra lack are passed over, so that spectra of the mean "
        "alone design every trace from the mean. Spectra of fewer frequencies, as far apart as the "
        "input's sample interval makes them, are those of a decomposition over a shorter transform, "
        "and are taken as they are. A term is known by its station's line and location, or its offset: of two "
        "spectra that a record holds for one term, the first serves.</p>"
        "<p>A trace takes the offset term of its own bin, of the width that the decomposition wrote with "
        "the spectra: a live trace whose bin the spectra lack is refused, naming the trace and the bin. "
        "Spectra that do not give the width give a trace the term of the bin that they hold whose edge "
        "lies nearest to its offset on the side of offset 0.</p>",
};

void SbSCDeconvolution::Describe(ParameterTable& table)
{
    table.Add("OperatorType", OperatorType, "101 spiking, 102 predictive")
        .OneOf({Operator::Spiking, Operator::Predictive});
    // A spiking operator does not use PredictionLength, so its range is checked for type 102
    // alone. A value below one sample is accepted here and raised to one sample in
    // PrepareOperator.
    table
        .Add("PredictionLength", PredictionLength,
             "prediction distance of a predictive operator, ms; below one sample, one sample, as spiking")
        .AtLeast(0)
        .Needs("with FilterLength, no longer than the input's traces")
        .CheckedIf(OperatorType == Operator::Predictive, "with OperatorType 102");
    table.Add("WhiteNoise", WhiteNoise, "in percent of the zero lag").AtLeast(0);
    table.Add("FilterLength", FilterLength, "length of the prediction filter, ms")
        .Needs("at least one sample interval of the input, and with the prediction distance shorter than "
               "the input's traces");
    table.Add("OutputType", OutputType, "0 deconvolved traces, 1 the operators, 2 the minimum-phase wavelets")
        .OneOf({Product::Traces, Product::Operators, Product::Wavelets});
    table.AddPort(SpectraPort);
}

bool SbSCDeconvolution::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // In the working directory. The job does not depend on it.
    QFile log(QString("errormessages%1.txt").arg(ThreadIndex()));
    log.open(QIODevice::ReadWrite | QIODevice::Text);
    // The result is there for callers that want it; none here looks at it, so a log that cannot be
    // opened or written does not stop the job.
    const auto note = [&log](const char* line) { return log.isOpen() && log.write(line) > 0; };
    note("initialize sb sc decon \n");

    auto& spectra = Shared<TermSpectra>();
    // Only the original reads the dataset; a copy takes the shared spectra as the original left
    // them, so the original has to be initialized first.
    if (!IsCopy()) {
        note("before ReadFile sb sc decon \n");
        if (!ReadSpectra(spectra))
            return false;
    }
    m_spectra = &spectra;
    // N frequencies belong to a transform of 2N samples, which has N + 1 bins: the stored ones and
    // the Nyquist bin. ReadSpectra has to come first, since it refuses an empty mean and lengths
    // that the transform cannot take.
    m_termTransform = SpectralFilter(2 * std::ssize(spectra.Mean()));
    m_spectrum = SpectralFilter::Spectrum(m_termTransform.BinCount());
    m_sequence = numerics::WorkArray<float>(m_termTransform.Length());
    // Wavelets come from the term transform alone and are not applied to traces, so they need
    // neither the operator's filter nor its prediction settings.
    if (OutputType != Product::Wavelets) {
        if (OperatorType == Operator::Predictive && SamplesIn(PredictionLength, SampleInterval()) < 1)
            WarnOnce(QString("PredictionLength of %1 ms is less than a sample of %2 ms: it is read as one "
                             "sample, as spiking deconvolution predicts")
                         .arg(PredictionLength)
                         .arg(SampleInterval()));
        PrepareOperator();
    }

    note("Init aux file done sb sc decon \n");
    return true;
}

bool SbSCDeconvolution::ReadSpectra(TermSpectra& spectra)
{
    LinkedDataset dataset;
    if (!dataset.Open(*this, SpectraPort))
        return false;
    // Open can succeed with no dataset behind it, so its presence is a separate test.
    if (!dataset)
        return Fail("A problem occurred opening required auxiliary seismic file.  Correct and resubmit.");

    spectra.Named = dataset.Named();
    int firstFieldFile = 0;
    // Records count from 1, and those beyond MostRecords are left unread.
    for (int number = 1; number <= std::min(dataset->NumberOfRecords(), TermSpectra::MostRecords); ++number) {
        const SeismicRecord* const record = dataset.Read(*this, number);
        if (!record)
            return false;
        if (record->IsEmpty()) {
            return Fail(QString("Auxiliary Seismic record %1 does not contain any traces. Please check input "
                                "parameters and files and resubmit.")
                            .arg(number));
        }
        // Kept for the message below, which shows the field file that was found where the mean's
        // was expected. The record is known to have a first trace by now.
        if (number == 1)
            firstFieldFile = (*record)[0].Header.FieldFile;
        spectra.Add(*record);
    }

    if (const std::optional<double> width = spectra.UnusableBinWidth())
        return Refuse(
            QString("the residual spectra, the dataset linked to the \"%1\" port, give their offset "
                    "bins a width of %2 (in %3), by which their own offset terms have no bin "
                    "number: the dataset is damaged")
                .arg(SpectraPort.Label)
                .arg(*width, 0, 'g', 6)
                .arg(TraceHeaderKeyName(OffsetBinWidthKey)));
    if (spectra.Mean().empty())
        return Refuse(PortMismatch{
            .Words = "the residual spectra have no mean spectrum, which is the record of "
                     "field file 1",
            .Named = dataset.Named(),
            .Differences = {{"field file", QString::number(firstFieldFile), "1", "the mean spectrum's"}}}
                          .Told());
    // For example, 360 frequencies mean a transform of 720 samples. A length that the transform
    // routine would round up cannot have come from a decomposition, and would put the bins at
    // other frequencies than the stored ones.
    const int transformLength = 2 * dataset->SamplesPerTrace;
    if (numerics::pfa_valid_length_even(transformLength) != transformLength)
        return Refuse(PortMismatch{
            .Words = "the residual spectra do not have the length of a decomposition's",
            .Named = dataset.Named(),
            .Differences = {{"frequencies", QString::number(dataset->SamplesPerTrace),
                             QString::number(numerics::pfa_valid_length_even(transformLength) / 2),
                             "the nearest decomposition's"}}}
                          .Told());
    // A decomposition's frequencies run to one bin below the Nyquist frequency of the data it decomposed.
    const double step = 1000 / (transformLength * static_cast<double>(SampleInterval()));
    // At 2 ms, 720 samples give a step of 1000 / (720 * 2) = 0.694 Hz. The tolerance of one part
    // in a thousand allows for rounding in the stored interval, but not for data sampled at
    // another interval.
    if (std::abs(dataset->SampleInterval - step) > 1e-3 * step)
        return Refuse(PortMismatch{
            .Words = QString("the residual spectra hold %1 frequencies, and a decomposition of data at the "
                             "input's %2 ms gives as many at another spacing")
                         .arg(dataset->SamplesPerTrace)
                         .arg(SampleInterval()),
            .Named = dataset.Named(),
            .Differences = {{"frequency spacing", QString("%1 Hz").arg(dataset->SampleInterval, 0, 'g', 6),
                             QString("%1 Hz").arg(step, 0, 'g', 6), "the decomposition's"}}}
                          .Told());
    return true;
}

QString SbSCDeconvolution::InputObjection(const DatasetDescription& input) const
{
    // A wavelet's length comes from the spectra, so the filter settings have no bearing on it.
    if (OutputType == Product::Wavelets)
        return {};
    if (QString objection = ShorterThan("FilterLength", FilterLength, input.SampleInterval);
        !objection.isEmpty())
        return objection;
    // The operator and its lag are applied within each trace; longer, they would only ask for a transform
    // beyond any trace's.
    const double interval = input.SampleInterval;
    // The lag is at least one sample, as in PrepareOperator, so that this test judges the operator
    // that will really be designed.
    const double lag =
        OperatorType == Operator::Predictive ? std::max<double>(PredictionLength, interval) : interval;
    const double length = interval * input.SamplesPerTrace;
    // With traces of 2000 ms at 2 ms, a predictive filter of 180 ms and a distance of 24 ms make
    // 204 ms and pass. A spiking filter of 2000 ms is refused, since its lag adds 2 ms; 1998 ms
    // just fits.
    if (FilterLength + lag > length)
        return OperatorType == Operator::Predictive
                   ? QString(
                         "PredictionLength and FilterLength together are longer than the trace: %1 and %2 ms, "
                         "but the traces are %3 ms long")
                         .arg(PredictionLength)
                         .arg(FilterLength)
                         .arg(length)
                   : QString("FilterLength must be shorter than the trace, %1 ms, not %2")
                         .arg(length)
                         .arg(FilterLength);
    return {};
}

void SbSCDeconvolution::PrepareOperator()
{
    const int length = SamplesIn(FilterLength, SampleInterval());
    // Spiking deconvolution is prediction by one sample, so both types share one design path and
    // differ only in the lag.
    const int lag =
        OperatorType == Operator::Predictive ? std::max(SamplesIn(PredictionLength, SampleInterval()), 1) : 1;
    // The transform must hold a whole trace and the operator's tail, or the end of the convolution
    // would wrap round onto the start of the trace. With 90 filter samples, a lag of 12 and 1000
    // trace samples it is asked for 1102.
    m_filter = SpectralFilter(std::ptrdiff_t{length} + lag + SamplesPerTrace());
    m_response = SpectralFilter::Spectrum(m_filter.BinCount());
    m_errorFilter = PredictionErrorFilter(lag, length, WhiteNoise);
}

namespace {

/// In the order of TermKinds.
constexpr const char* TermNames[] = {"source", "receiver", "CMP", "offset"};

} // namespace

// A trace takes the spectra of its own terms, of each kind that the dataset holds: without one it would be
// designed from the others alone. A dead trace, or one of zeros, gives zeros with any operator.
bool SbSCDeconvolution::CheckTerms()
{
    for (int index = 0; index < Input().TraceCount(); ++index) {
        const SeismicTrace& trace = Input()[index];
        const TraceHeaderValues& header = trace.Header;
        // A trace without samples also counts as all zeros here and is passed over.
        if (header.IsDead() ||
            std::ranges::all_of(trace.Samples(), [](double sample) { return sample == 0; }))
            continue;
        for (const TermKind kind : TermKinds) {
            // A kind that the whole dataset lacks is no objection; only a kind that it holds for
            // other traces and not for this one is.
            if (!m_spectra->Has(kind) || m_spectra->FindTermTrace(header, kind))
                continue;
            const TermKey station = StationKey(header, kind);
            QString at = kind == TermKind::Offset
                             ? QString("offset %1").arg(header.Offset)
                             : QString("line %1, location %2").arg(station.Line).arg(station.Location);
            // The bin's edges can be told only for an offset term, and only when the spectra yield
            // a bin for that offset; otherwise the message gives the offset alone.
            if (const auto bin =
                    kind == TermKind::Offset ? m_spectra->OffsetBinOf(header.Offset) : std::nullopt)
                at += QString(" of the bin%1 from %2 to %3")
                          .arg(m_spectra->HasSignedOffsets() ? "" : " of absolute offsets")
                          .arg(bin->first)
                          .arg(bin->second);
            return Refuse(PortMismatch{
                .Words = QString("trace %1 of record %2 has no %3 term in the residual spectra")
                             .arg(index + 1)
                             .arg(CurrentRecordNumber())
                             .arg(TermNames[static_cast<std::size_t>(kind)]),
                .Named = m_spectra->Named,
                .Record = m_spectra->RecordOf(kind),
                .Trace = 0,
                .Differences = {{QString("%1 terms").arg(TermNames[static_cast<std::size_t>(kind)]), "none",
                                 at, "the trace's"}},
                .Why = "each trace takes the spectra of its own terms"}
                              .Told());
        }
    }
    return true;
}

bool SbSCDeconvolution::ProcessRecord()
{
    // The whole record is checked before any trace is mapped, so a missing term refuses it before
    // any of its traces is deconvolved.
    if (!CheckTerms())
        return false;
    return MapTraces<float>(DeadTraces::Process, [this](std::span<float> samples, const SeismicTrace& trace) {
        const TraceTerms terms = TermsOf(trace.Header);
        // The reference points into the cache, which a later call may clear, so it is used up
        // within this trace.
        const std::vector<float>& designed = DesignFor(terms);
        // The response is transformed anew only when the terms differ from the last trace's.
        // m_responseTerms starts out empty, which equals no set of terms, so the first trace
        // always gets its transform. Clearing the cache does no harm here, as the same terms give
        // the same design.
        if (OutputType == Product::Traces) {
            // Neighbouring traces often share all their terms.
            if (std::exchange(m_responseTerms, terms) != terms)
                m_filter.Transform(designed, m_response);
            m_filter.Apply(m_response, samples);
        } else {
            // A design shorter than the trace is followed by zeros, and a longer one is cut at the
            // trace's end.
            std::ranges::fill(samples, 0.0F);
            std::copy_n(designed.begin(), std::min(designed.size(), samples.size()), samples.begin());
        }
    });
}

SbSCDeconvolution::TraceTerms SbSCDeconvolution::TermsOf(const TraceHeaderValues& header)
{
    TraceTerms terms;
    std::ranges::transform(TermKinds, terms.begin(), [&](TermKind kind) {
        const TermSpectra::Spectrum* const term = m_spectra->FindTermTrace(header, kind);
        // CheckTerms has already refused live traces with nonzero samples that lack a term, so
        // what is left to warn of is a live trace of zeros.
        if (!term && m_spectra->Has(kind) && !header.IsDead()) {
            WarnOnce(
                "missing term",
                QString("%1: some traces lack a term in the residual spectra, and are designed without it.")
                    .arg(GetName()));
        }
        return term;
    });
    return terms;
}

// With only one or two kinds of term in the dataset, many traces share all their terms.
const std::vector<float>& SbSCDeconvolution::DesignFor(const TraceTerms& terms)
{
    // The key is the set of pointers to the terms, not their values. That works because the
    // spectra stay put, unchanged, once the job is initialized.
    if (const auto known = m_designs.find(terms); known != m_designs.end())
        return known->second;

    constexpr size_t mostKept = 4096;
    // A full cache is emptied outright, which bounds memory without tracking use. Operators of 102
    // floats reach about 1.7 MB at 4096 entries.
    if (m_designs.size() == mostKept)
        m_designs.clear();
    SumLogSpectrum(terms);
    return m_designs[terms] = OutputType == Product::Wavelets ? EstimateWavelet() : DesignOperator();
}

// Into m_spectrum, whose Nyquist bin the terms do not have.
void SbSCDeconvolution::SumLogSpectrum(const TraceTerms& terms)
{
    // Copying the mean also wipes what the last design left in these bins. The Nyquist bin keeps
    // its old value until DesignOperator or EstimateWavelet sets it.
    std::ranges::copy(m_spectra->Mean(), m_spectrum.begin());
    // Adding logs multiplies amplitudes: a mean of 1.0 with terms of 0.5 and -0.2 sums to 1.3, an
    // amplitude of about 3.67.
    for (const TermSpectra::Spectrum* term : terms) {
        if (term)
            std::ranges::transform(*term, m_spectrum, m_spectrum.begin(), std::plus());
    }
}

// The autocorrelation is the transform of the power spectrum.
std::vector<float> SbSCDeconvolution::DesignOperator()
{
    const int nyquist = m_termTransform.BinCount() - 1;
    // Doubling the log amplitude squares the amplitude, so a sum of 1.3 becomes a power of
    // exp(2.6), about 13.5.
    for (complex& value : m_spectrum.span().first(nyquist))
        value = std::exp(2 * value.real());
    m_spectrum[nyquist] = 0;
    m_termTransform.TransformBack(m_spectrum, m_sequence);

    // The autocorrelation is symmetric, so the first half of the sequence holds all the lags that
    // matter. Its overall scale has no effect on the operator, as the white noise is a percentage
    // of the zero lag.
    if (!m_errorFilter.Design(m_sequence.span().first(nyquist))) {
        WarnOfMissingOperator(*this);
        // A single 1 is the operator that leaves a trace as it is.
        return {1};
    }
    // The coefficients are copied out because the next design reuses m_errorFilter.
    return {m_errorFilter.Coefficients().begin(), m_errorFilter.Coefficients().end()};
}

// Folding the cepstrum onto positive times gives the spectrum its minimum phase. The wavelet is left
// unscaled, as many times too large as it has samples.
std::vector<float> SbSCDeconvolution::EstimateWavelet()
{
    constexpr float nyquistLogAmplitude = -30;
    const int half = m_termTransform.Length() / 2;
    // The log of a zero amplitude is not finite, so the missing bin gets a tiny amplitude instead,
    // exp(-30) or about 1e-13.
    m_spectrum[half] = nyquistLogAmplitude;
    m_termTransform.TransformBack(m_spectrum, m_sequence);

    // With 720 samples, times 1 to 359 are doubled to take in their mirror images at 719 to 361.
    // Times 0 and 360 are their own mirrors and count once.
    for (int time = 1; time < half; ++time)
        m_sequence[time] *= 2;
    // Leaving out the samples after half drops the negative times. The real part of the result is
    // still the log amplitude, and the imaginary part is now the minimum phase.
    m_termTransform.Transform(m_sequence.span().first(half + 1), m_spectrum);
    numerics::vec_cexp(m_spectrum, m_spectrum);

    std::vector<float> wavelet(m_termTransform.Length());
    m_termTransform.TransformBack(m_spectrum, wavelet);
    // Multiplying by the length undoes the division that the inverse transform makes.
    for (float& sample : wavelet)
        sample *= static_cast<float>(wavelet.size());
    wavelet[half] = 0;
    return wavelet;
}
