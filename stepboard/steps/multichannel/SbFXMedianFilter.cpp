/*
 * Smooths f-x amplitudes across the traces of a record by a running median and, on request, blends
 * the result into the input over a time aperture. InitializeJob plans the transform and the first
 * weights, so it must run before ProcessRecord, which pads the record, transforms it, swaps the
 * amplitudes and transforms back. The matrices and weights are members kept from one record to the
 * next and renewed when their shape or axis changes.
 */
#include "steps/multichannel/SbFXMedianFilter.h"

#include "numerics/CheckedConversion.h"
#include "steps/multichannel/FxMedian.h"

const StepInfo SbFXMedianFilter::Info{
    .Code = 642,
    .Title = "F-X Median Filter",
    .Help = "FilteringSteps.html#FXMedianFilter",
    .Summary = "Gives each trace the median f-x amplitude of its neighbours, keeping its own phase.",
    .MultiThread = true,
    .SpansPanel = true,
};

void SbFXMedianFilter::Describe(ParameterTable& table)
{
    table.Add("FilterWidth", FilterWidth, "median window across traces").Count().AtLeast(1);
    DescribePanesAndAperture(table, {PanesHeight, UseWindow, WindowStart, WindowEnd, TaperLength});
}

QString SbFXMedianFilter::InputObjection(const DatasetDescription& input) const
{
    return PaneHeightObjection(PanesHeight, input.SampleInterval, input.SamplesPerTrace);
}

bool SbFXMedianFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // Rounded to whole samples: 500 ms at 2 ms gives panes of 250.
    const int paneSamples = numerics::round_to(PanesHeight / SampleInterval());
    m_transform = kaj::FxTransform(SamplesPerTrace(), paneSamples);
    if (UseWindow) {
        m_weightAxis = TraceAxis::Of(InputData());
        m_weights = ApertureWeights(m_weightAxis, WindowStart, WindowEnd, TaperLength);
    }
    return true;
}

bool SbFXMedianFilter::ProcessRecord()
{
    // The transform takes the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    // The first live trace gives the axis for the whole record; with none alive the first trace
    // does, so the record must hold at least one trace.
    const auto live = std::ranges::find(Input(), false, &SeismicTrace::IsDead);
    const TraceAxis axis = TraceAxis::Of(live != Input().end() ? *live : Input()[0]);
    // The weights are counted in samples, so a record on another axis needs them worked out again.
    if (UseWindow && axis != m_weightAxis) {
        m_weightAxis = axis;
        m_weights = ApertureWeights(axis, WindowStart, WindowEnd, TaperLength);
    }
    const int traces = Input().TraceCount();
    const int samples = SamplesPerTrace();
    const int lead = PaneLeadingSamples(axis, m_transform.hop);
    // Zeros after the record as far as the panes after its last sample reach: the panes that hold its end
    // stand whole, as in a longer record, rather than the last of them being fitted to end with it.
    const int trail = m_transform.span + m_transform.hop;
    // Only the middle samples columns are overwritten for each record, so the zeros at both sides
    // last from the allocation. A changed lead changes the column count too, which brings a fresh
    // zeroed matrix and leaves no old samples in the padding.
    if (m_input.rows != traces || m_input.cols != lead + samples + trail)
        m_input = kaj::KAJmat<float>(traces, lead + samples + trail, 0.0F);
    for (int row = 0; row < traces; ++row)
        Input()[row].GetSamples(std::span(m_input.m[row] + lead, samples));

    m_transform.forward(m_input, m_spectra);
    // Works on m_spectra in place, between the forward and inverse transforms.
    ReplaceAmplitudesByMedians(m_spectra, FilterWidth, 1, m_amplitudes, m_medians);
    m_transform.inverse(m_spectra, m_output);

    for (int row = 0; row < traces; ++row) {
        std::span<float> filtered(m_output.m[row] + lead, samples);
        if (UseWindow) {
            const float* input = m_input.m[row] + lead;
            // Weight 1 gives the filtered sample and weight 0 the input: at 0.25, a filtered 8
            // over an input of 4 becomes 2 + 3 = 5.
            for (int sample = 0; sample < samples; ++sample)
                filtered[sample] =
                    filtered[sample] * m_weights[sample] + input[sample] * (1 - m_weights[sample]);
        }
        Output()[row].SetSamples(filtered);
    }
    return true;
}
