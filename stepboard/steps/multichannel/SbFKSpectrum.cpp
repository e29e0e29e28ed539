/*
 * Pads a record with zeros in time and across the traces, takes its two-dimensional Fourier
 * transform and writes the amplitudes in decibels, one output trace for each wavenumber.
 * InitializeJob settles the trace spacing and the transform lengths, and ProcessRecord sizes its
 * arrays by them, so InitializeJob has to run first. DescribeGiven works out the number of
 * frequencies on its own by the same rule as InitializeJob, so the two must be changed together.
 */
#include "steps/multichannel/SbFKSpectrum.h"

#include "numerics/Pfa.h"
#include "steps/kit/TraceAxis.h"
#include "voklib/containers/Fft.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// With MultiThread set, ProcessRecord keeps its panels in local variables and changes none of the
// fields that InitializeJob fills.
const StepInfo SbFKSpectrum::Info{
    .Code = 615,
    .Title = "F-K Spectrum",
    .Help = "FilteringSteps.html#FKSpectrum",
    .Summary = "Replaces each record by its F-K amplitude spectrum in decibels.",
    .MultiThread = true,
};

// The limits on UserTraceSpacing and ZeroDBExponential are tied to their switches, so a leftover
// value that the job doesn't use raises no objection.
void SbFKSpectrum::Describe(ParameterTable& table)
{
    table
        .Add("InputAmplitudeTreatment", InputAmplitudeTreatment,
             "0 true amplitudes, 1 each trace scaled to a mean absolute amplitude of 1")
        .OneOf({InputAmplitudes::True, InputAmplitudes::Relative});
    table
        .Add("OutputAmplitudeTreatment", OutputAmplitudeTreatment,
             "0 amplitude, 1 decibel; decibels are written for both")
        .OneOf({OutputScale::Amplitude, OutputScale::Decibel});
    table.Add("SpecifyTraceSpacing", SpecifyTraceSpacing, "use UserTraceSpacing, not the group interval");
    table.Add("UserTraceSpacing", UserTraceSpacing, "trace spacing, m or ft; 0 is taken as 1")
        .AtLeast(0)
        .CheckedIf(SpecifyTraceSpacing, "with SpecifyTraceSpacing on");
    table.Add("SetZeroDBValue", SetZeroDBValue,
              "take 0 dB from the two values below, not each record's mean");
    table.Add("ZeroDBValue", ZeroDBValue,
              "fraction of the 0 dB reference; a reference that is not above 0 is warned of, and 1 is "
              "taken");
    // The reference is a single-precision number.
    table.Add("ZeroDBExponential", ZeroDBExponential, "decimal exponent of the 0 dB reference")
        .Between(-37, 38)
        .CheckedIf(SetZeroDBValue, "with SetZeroDBValue on");
}

QString SbFKSpectrum::InputObjection(const DatasetDescription& input) const
{
    // A transform length shorter than the trace means that no valid length can hold it.
    // InitializeJob makes the same comparison for the trace count.
    return numerics::pfa_valid_length_even(input.SamplesPerTrace) < input.SamplesPerTrace
               ? "the records are too large for the transform"
               : QString();
}

bool SbFKSpectrum::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    float spacing = UserTraceSpacing;
    if (!SpecifyTraceSpacing) {
        spacing = InputData().GroupInterval;
        // The upper bound of 1000 applies to the group interval alone, not to a spacing given by
        // the user. An interval of 0 passes here and is replaced below.
        if (spacing < 0 || spacing > 1000)
            return Fail(
                QString("Group Interval %1 used for Trace Spacing is unassigned or invalid.  Please specify "
                        "Trace Spacing directly.")
                    .arg(spacing, 0, 'g', 6));
    }
    // The wavenumber step divides by the spacing, so 0 can't be kept.
    if (spacing == 0) {
        WarnOnce(QString("%1: the trace spacing, 0 of %2, is taken as 1.")
                     .arg(GetName())
                     .arg(SpecifyTraceSpacing ? "UserTraceSpacing" : "the input's group interval"));
        spacing = 1;
    }
    // This only warns: the stored value stays as it is, and ProcessRecord puts 1 in its place when
    // it works out the reference.
    if (SetZeroDBValue && !(ZeroDBValue > 0))
        WarnOnce(QString("%1: the 0 dB reference, %2e%3, is no amplitude, and 1 is taken.")
                     .arg(GetName())
                     .arg(ZeroDBValue)
                     .arg(ZeroDBExponential));

    m_wavenumbers = numerics::pfa_valid_length_even(std::max(1, TracesPerRecord()));
    m_timeLength = numerics::pfa_valid_length_even(SamplesPerTrace());
    if (m_wavenumbers < TracesPerRecord())
        return Refuse("the records are too large for the transform");
    // The transform of real samples is complete with the frequencies from 0 to Nyquist, so a
    // length of 720 gives 361 of them.
    m_frequencies = m_timeLength / 2 + 1;
    // In cycles per unit of distance: 48 wavenumbers at a spacing of 25 give 1 / 1200, about
    // 0.00083.
    m_wavenumberStep = 1 / (static_cast<float>(m_wavenumbers) * spacing);
    // Needs m_wavenumbers, which becomes the output's traces per record.
    DescribeSpectrum();
    SetOutputRule(OutputRule::Shaped);
    return true;
}

// The sort keys gain the channel, which numbers the wavenumbers, below the key that starts a record.
void SbFKSpectrum::DescribeSpectrum()
{
    SeismicData& output = DescribeOutput();
    output.TracesPerRecord = m_wavenumbers;
    DataSortKeys& keys = output.SortKeys;
    // All traces of a spectrum carry the header of the record's first trace, so the old keys below
    // the record key no longer tell them apart. The channel takes the first place below it, and
    // the places after that are cleared.
    switch (keys.Flag) {
    case RecordFlag::OnPrimary:
        keys.Secondary = TraceHeaderKey::Channel;
        keys.Tertiary = keys.Quaternary = TraceHeaderKey::None;
        break;
    case RecordFlag::OnSecondary:
        keys.Tertiary = TraceHeaderKey::Channel;
        keys.Quaternary = TraceHeaderKey::None;
        break;
    case RecordFlag::OnTertiary: keys.Quaternary = TraceHeaderKey::Channel; break;
    default: break;
    }
}

bool SbFKSpectrum::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const int traces = Input().TraceCount();
    // Each trace fills one row of the panel, so a larger record would write past its last row.
    if (traces > m_wavenumbers)
        return Refuse("a record has more traces than the dataset's traces per record");

    const int samples = SamplesPerTrace();
    // Starts as zeros, which remain in the rows of dead and absent traces and in the samples past
    // the end of each trace.
    kaj::KAJmat<float> panel(m_wavenumbers, m_timeLength, 0.0F);
    for (int trace = 0; trace < traces; ++trace) {
        if (!Input()[trace].IsDead())
            Input()[trace].GetSamples(std::span(panel.m[trace], samples));
    }
    if (InputAmplitudeTreatment == InputAmplitudes::Relative) {
        for (int row = 0; row < traces; ++row) {
            const std::span<float> values(panel.m[row], samples);
            float sum = 0;
            for (const float value : values)
                sum += std::abs(value);
            // A trace of zeros gets a divisor above 0 and stays zero. Otherwise the divisor is the
            // mean magnitude over the trace's own samples, without the padding: samples 2 and -4
            // have a mean of 3 and become 0.67 and -1.33.
            const float mean = (sum == 0 ? 1 : sum) / static_cast<float>(samples);
            for (float& value : values)
                value /= mean;
        }
    }

    kaj::KAJmat<std::complex<float>> spectra;
    kaj::rfft2(panel, -1, spectra, kaj::BothDimensions);
    // Centred on wavenumber 0, from Nyquist down to 0 Hz.
    kaj::KAJmat<float> amplitudes(m_wavenumbers, m_frequencies);
    double total = 0;
    for (int row = 0; row < m_wavenumbers; ++row) {
        // The transform puts wavenumber 0 first and the negative ones in its second half. With 8
        // wavenumbers, row 0 reads 4, which is wavenumber -4, row 4 reads 0 and row 7 reads 3.
        const int source = (row + m_wavenumbers / 2) % m_wavenumbers;
        for (int column = 0; column < m_frequencies; ++column) {
            const float amplitude = std::abs(spectra.m[source][column]);
            amplitudes.m[row][m_frequencies - 1 - column] = amplitude;
            total += amplitude;
        }
    }
    const double count = static_cast<double>(m_wavenumbers) * m_frequencies;
    // A value of 2.5 with exponent 3 sets 0 dB at 2500 for every record. Without it the reference
    // is the mean over the whole spectrum, so levels are relative to their own record and don't
    // compare between records.
    float reference = SetZeroDBValue ? ZeroDBValue * std::pow(10.0F, static_cast<float>(ZeroDBExponential))
                                     : static_cast<float>(total / (count < 2 ? 1 : count));
    // A silent record has a mean of 0, which can't be divided by. The negated test also catches a
    // reference that is not a number.
    if (!(reference > 0))
        reference = 1;

    for (int row = 0; row < m_wavenumbers; ++row) {
        SeismicTrace& trace = Output().AddTrace();
        // The spectrum is the whole record's, and live though the record's first trace is dead.
        trace.Header = Input()[0].Header;
        trace.Header.TraceType = LiveTraceType;
        trace.Header.SetValue(TraceHeaderKey::Channel, row);
        // The signed wavenumber times a million: with 8 wavenumbers at a spacing of 25, row 0 gets
        // -4 x 0.005 x 1000000 = -20000, and row 4 gets 0.
        trace.Header.SetValue(TraceHeaderKey::Offset,
                              static_cast<float>(row - m_wavenumbers / 2) * m_wavenumberStep * 1000000.0F);
        std::span<float> values(amplitudes.m[row], m_frequencies);
        // A tenth of the reference gives -20 dB. The floor of FLT_MIN keeps the logarithm finite
        // for an amplitude of 0, which comes out near -759 dB.
        for (float& value : values)
            value = 20 * std::log10(std::max(value / reference, FLT_MIN));
        trace.SetSamples(values);
    }
    return true;
}

// A trace for each wavenumber, a sample for each frequency of the traces' padded transform.
bool SbFKSpectrum::DescribeGiven(DatasetDescription& data) const
{
    const int timeLength = numerics::pfa_valid_length_even(data.SamplesPerTrace);
    if (timeLength < data.SamplesPerTrace)
        return false;
    data.Kind = DatasetKind::FkSpectrum;
    data.SamplesPerTrace = timeLength / 2 + 1;
    // The interval turns from milliseconds into hertz: 720 samples at 2 ms last 1.44 s, so the
    // frequencies lie about 0.69 Hz apart. The padded length counts here, not the trace's own.
    data.SampleInterval = 1 / (static_cast<float>(timeLength) * data.SampleInterval / 1000);
    return true;
}
