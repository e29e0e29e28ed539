/*
 * Convolves each trace in place with a filter that is read once, when the job starts.
 * InitializeJob hands the convolver the filter, the position of its peak and a gain, all of which
 * then serve every record.
 */
#include "steps/filter/SbConvolution.h"

#include "numerics/PfaLengths.h"
#include "numerics/Reductions.h"

const StepInfo SbConvolution::Info{
    .Code = 631,
    .Title = "Convolution",
    .Help = "FilteringSteps.html#Convolution",
    .Summary = "Convolves every trace with the first trace of a linked dataset, centred on its peak.",
    .MultiThread = true,
    .Details =
        "<p>The filter's largest sample is lag zero: a spike at a time gives the filter's peak at that time. "
        "The convolution reaches beyond neither end of the trace and brings nothing round from one end to "
        "the other. Its output is the convolution sum times the length of the transform over twice the "
        "trace (2002 for traces of 1000 samples), so that the same trace with zeros appended comes out at "
        "another scale.</p>"
        "<p>The filter trace is taken whole, wherever it starts and however long it is.</p>",
};

bool SbConvolution::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // ReadPilot is reached only once OpenPilots has succeeded; if either fails, the pointer is
    // null and the job does not start.
    const SeismicTrace* const filter = OpenPilots("the filter trace") ? ReadPilot(1) : nullptr;
    if (!filter)
        return false;

    std::vector<float> taps(filter->SampleCount());
    filter->GetSamples(taps);
    // Position counts from 1 and the convolver's lag-zero index from 0. For the samples 0, 2, 5, 1
    // the Position is 3 and `peak` is 2, the index of the 5. The float copy in `taps` serves this
    // search alone.
    const int peak = numerics::vec_absmax_index(taps).Position - 1;
    // The output has the scale of an unnormalised transform pair over twice the trace.
    const int gain = numerics::pfa_valid_length_even(2 * SamplesPerTrace());
    m_convolver.SetFilter(filter->Samples(), peak, gain, SamplesPerTrace());
    return true;
}

bool SbConvolution::ProcessRecord()
{
    return MapTraces<double>(DeadTraces::Process,
                             [this](std::span<double> samples) { m_convolver.Apply(samples, samples); });
}
