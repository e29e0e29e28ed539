/*
 * Raises the amplitudes of a record's two-dimensional spectrum to a power, keeps their phases and
 * transforms back. InitializeJob fixes the padded trace length for the whole job, while
 * ProcessRecord chooses the number of rows for each record, loads the panel, transforms it,
 * applies the power, inverts and writes the real parts out. The panel is kept from one record to
 * the next, so LoadPanel has to clear what the last one left.
 */
#include "steps/filter/SbCoherenceEnhancement.h"

#include "numerics/Pfa.h"
#include "steps/kit/PanelExtension.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>

using numerics::Along;
using numerics::complex;

const StepInfo SbCoherenceEnhancement::Info{
    .Code = 608,
    .Title = "Coherence Enhancement Filter",
    .Help = "FilteringSteps.html#CoherenceEnhancementFilter",
    .Summary = "Strengthens coherent events by raising a record's FK amplitudes to a power.",
    .MultiThread = true,
    .Details =
        "<p>Before the transform the record is extended with as many zero traces as it holds and its "
        "traces with as many zero samples as they hold, so that what the power spreads beyond one side or "
        "end of the record dies away there rather than coming round at the other. The output is not "
        "scaled back: with an exponent other than 1 the level of the record changes, and a record scaled by "
        "k "
        "comes out scaled by k to the power CoherenceExponent.</p>"
        "<p>With an exponent other than 1 the power is taken of the record's spectrum on the bins of its "
        "transform, which zeros added by hand make finer, and the power of a finer spectrum is no finer "
        "sampling of the power, so that the output of a record differs from that of the record padded with "
        "zeros. On 24 traces 25 m apart of 1 s at 4 ms, with a flat 25 Hz Ricker event at 300 ms and one "
        "dipping 8 ms a trace from 200 ms, the output lies up to 0.019 of the padded output's largest "
        "magnitude from what the same record with 1 s of zeros after it and 12 zero traces at each side "
        "gives at an exponent of 0.8, 0.007 at 1.2, 0.010 at 1.5 and 0.007 at 2, and no more than rounding "
        "at 1, so that it does not grow with the exponent's distance from 1; the same within 0.003 at 2 ms, "
        "for wavelets of 20 and 30 Hz and with the events 10 % later.</p>",
    .SpansPanel = true,
};

void SbCoherenceEnhancement::Describe(ParameterTable& table)
{
    table.Add("CoherenceExponent", CoherenceExponent,
              "exponent of the FK amplitudes; 1 changes nothing; any value, samples that grow beyond what a "
              "sample holds being warned of and written as 0");
}

QString SbCoherenceEnhancement::InputObjection(const DatasetDescription& input) const
{
    // A length of 0 means that no transform is long enough. InitializeJob makes the same call for
    // m_paddedSamples, so the arguments of the two must stay alike.
    return ExtendedLength(input.SamplesPerTrace, input.SamplesPerTrace, TransformParity::Even) == 0
               ? "the traces are too long for the transform"
               : QString();
}

bool SbCoherenceEnhancement::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The record is extended by its own length and its own trace count, and the transform takes the next
    // even length from there.
    m_paddedSamples = ExtendedLength(SamplesPerTrace(), SamplesPerTrace(), TransformParity::Even);
    m_unheld.Start(*this, "%1 samples were beyond what a sample can hold, the amplitudes raised to "
                          "CoherenceExponent having grown too large, and were written as 0.");
    return true;
}

bool SbCoherenceEnhancement::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // A record with fewer traces than usual is still padded as a full one: with 24 traces per
    // record, one of 20 gets at least 48 rows, like its neighbours. A record with more than the
    // usual count gets rows for its own.
    const int traces = std::max(TracesPerRecord(), Input().TraceCount());
    const int rows = ExtendedLength(traces, traces, TransformParity::Even);
    // A length of 0, for no transform, is below the count of any record that holds traces, so this
    // also keeps the row index of the loops within the panel.
    if (rows < Input().TraceCount())
        return Refuse("a record has too many traces for the transform");

    LoadPanel(rows);
    // The inverse undoes the two directions in reverse order with the opposite sign, and the
    // scaling follows once. With an exponent of 1 the record then comes back unchanged but for
    // rounding.
    for (const Along direction : {Along::Rows, Along::Columns})
        numerics::pfa_2d_complex(1, direction, m_panel);
    RaiseAmplitudes();
    for (const Along direction : {Along::Columns, Along::Rows})
        numerics::pfa_2d_complex(-1, direction, m_panel);
    numerics::pfa_scale(m_panel);

    for (int row = 0; SeismicTrace & trace : Output()) {
        // Only as many values as the trace has samples are taken, which drops the padding. The
        // input is real and bins of opposite frequency and wavenumber get the same factor, so the
        // imaginary part holds nothing but rounding.
        std::ranges::transform(m_panel[row++].first(trace.Samples().size()), trace.Samples().begin(),
                               [](complex value) { return value.real(); });
        m_unheld.Replace(trace.Samples());
    }
    return true;
}

void SbCoherenceEnhancement::LoadPanel(int rows)
{
    // m_paddedSamples does not change within a job, so an equal size means an equal number of
    // rows. The clearing is needed because the last record's inverse transform also filled the
    // padding. The product is formed as ptrdiff_t since it could overflow an int.
    if (std::ssize(m_panel) == std::ptrdiff_t{rows} * m_paddedSamples)
        std::ranges::fill(m_panel, complex());
    else
        m_panel = numerics::WorkArray<complex, 2>(m_paddedSamples, rows);

    for (int row = 0; const SeismicTrace& trace : Input())
        std::ranges::transform(trace.Samples(), m_panel[row++].begin(),
                               [](double sample) { return complex(static_cast<float>(sample)); });
}

// A value of 0 has no phase, and stays 0 whatever the exponent.
void SbCoherenceEnhancement::RaiseAmplitudes()
{
    // The power is taken of the squared amplitude, hence the half, and multiplies the value
    // itself, hence the minus 1. For 3+4i and an exponent of 2, the square is 25, the factor
    // 25^0.5 = 5 and the result 15+20i, whose amplitude is 25 = 5^2.
    const double halfPower = (CoherenceExponent - 1.0) / 2;
    for (complex& value : m_panel) {
        const numerics::dcomplex exact = value;
        const double square = exact.real() * exact.real() + exact.imag() * exact.imag();
        // With an exponent below 1 the power of 0 would be infinite, and its product with 0 not a
        // number.
        if (square > 0)
            value = complex(exact * std::pow(square, halfPower));
    }
}
