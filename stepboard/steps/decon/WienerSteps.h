// Spiking and predictive deconvolution, each designed trace by trace or record by record.
#pragma once

#include "steps/decon/SbDecon.h"

/// What the help pages of the four say of the output's amplitude and of gates beyond the trace.
inline constexpr const char* DeconAmplitudeDetails =
    "<p>Each gate's output is scaled to the RMS amplitude of the input under the same gate weights, so that "
    "a deconvolved trace keeps its input's RMS amplitude, gate by gate; with one gate, the whole trace is "
    "scaled to the input's RMS. The output's energy holds its tail past the trace's end too, as the same trace "
    "with zeros after it holds it.</p>"
    "<p>A design window that its moveout carries past the trace's end is moved back into the trace, so that "
    "the same trace with zeros after it designs on other samples: with Moveout1Velocity 2000, the gate of 0 "
    "to 1000 ms on a trace of 1000 ms at an offset of 1000 m designs from the whole trace, and on the same "
    "trace with zeros after it from 500 ms on.</p>"
    "<p>A gate that begins before the trace and reaches into it designs from the part of it that the trace "
    "holds, as the same trace with zeros before it does. A gate that holds none of the trace is moved into "
    "it, and the job says where, so that the same trace padded with zeros over the gate, which has nothing "
    "to design from there, passes that gate's part unfiltered: on a trace from 1500 ms the gate of 0 to "
    "1000 ms designs from 1500 to 2500 ms, and on the same trace with 250 ms of zeros before it from 1250 "
    "to 2250 ms.</p>"
    "<p>A deconvolved sample takes the trace over the operator's length (and the prediction's) before it, so "
    "that the same trace recorded from a later time, which has lost those samples, gives the samples within "
    "that reach of its start otherwise, the more so the less a gate holds to design from.</p>";

struct SbSpikingDecon : SbDecon
{
    static constexpr StepInfo Info{
        .Code = 2309,
        .Title = "Spiking Deconvolution",
        .Help = "WaveletShapingSteps.html#SpikingDeconvolution",
        .Summary = "Compresses the wavelet of each trace with operators designed from that trace.",
        .MultiThread = true,
        .Details = DeconAmplitudeDetails,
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
        .Details = DeconAmplitudeDetails,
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
        .Details = DeconAmplitudeDetails,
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
        .Details = DeconAmplitudeDetails,
    };
    SbPredictiveMultiChannelDecon() : SbDecon(Info, {.Predictive = true, .MultiChannel = true}) {}
};
