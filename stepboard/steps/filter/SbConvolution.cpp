#include "steps/filter/SbConvolution.h"

#include "numerics/PfaLengths.h"
#include "numerics/Reductions.h"

const StepInfo SbConvolution::Info{
    .Code = 631,
    .Title = "Convolution",
    .Help = "FilteringSteps.html#Convolution",
    .Summary = "Convolves every trace with the first trace of a linked dataset, centred on its peak.",
    .MultiThread = true,
};

bool SbConvolution::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const SeismicTrace* const filter = OpenPilots("the filter trace") ? ReadPilot(1) : nullptr;
    if (!filter)
        return false;

    std::vector<float> taps(filter->SampleCount());
    filter->GetSamples(taps);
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
