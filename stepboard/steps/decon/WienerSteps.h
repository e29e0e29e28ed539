// Spiking and predictive deconvolution, each designed trace by trace or record by record.
#pragma once

#include "steps/decon/SbDecon.h"

struct SbSpikingDecon : SbDecon
{
    static constexpr StepInfo Info{
        .Code = 2309,
        .Title = "Spiking Deconvolution",
        .Help = "WaveletShapingSteps.html#SpikingDeconvolution",
        .Summary = "Compresses the wavelet of each trace with operators designed from that trace.",
        .MultiThread = true,
    };
    SbSpikingDecon() : SbDecon(Info, {}) {}
};

struct SbPredictiveDecon : SbDecon
{
    static constexpr StepInfo Info{
        .Code = 2304,
        .Title = "Predictive Deconvolution",
        .Help = "WaveletShapingSteps.html#PredictiveDeconvolution",
        .Summary = "Removes reverberations from each trace with operators designed from that trace.",
        .MultiThread = true,
    };
    SbPredictiveDecon() : SbDecon(Info, {.Predictive = true}) {}
};

struct SbSpikingMultiChannelDecon : SbDecon
{
    static constexpr StepInfo Info{
        .Code = 2306,
        .Title = "Spiking Multichannel Deconvolution",
        .Help = "WaveletShapingSteps.html#SpikingMultichannelDeconvolution",
        .Summary = "Compresses the wavelet with operators designed from the whole record.",
        .MultiThread = true,
    };
    SbSpikingMultiChannelDecon() : SbDecon(Info, {.MultiChannel = true}) {}
};

struct SbPredictiveMultiChannelDecon : SbDecon
{
    static constexpr StepInfo Info{
        .Code = 2303,
        .Title = "Predictive Multichannel Deconvolution",
        .Help = "WaveletShapingSteps.html#PredicitveMultichannelDeconvolution",
        .Summary = "Removes reverberations with operators designed from the whole record.",
        .MultiThread = true,
    };
    SbPredictiveMultiChannelDecon() : SbDecon(Info, {.Predictive = true, .MultiChannel = true}) {}
};
