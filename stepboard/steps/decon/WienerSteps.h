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
    "that reach of its start otherwise, and, through the gate's scaling, the later ones a little otherwise "
    "too. On a trace of 1 s at 2 ms with 25 Hz Ricker reflections at 30, 100, 240, 410, 530, 700 and 880 ms "
    "of 0.5, -0.8, 1, 0.6, -0.5, 1 and -0.7, against the same trace recorded from 200 ms earlier, which also "
    "holds reflections at -150 and -60 ms of 1 and -0.7, the output within the operator's reach of the start "
    "(150 ms, and 170 ms with the prediction's 20) lies off the earlier trace's up to 0.48 of the latter's "
    "largest output on the later trace's times by spiking deconvolution at the defaults and 0.32 by "
    "predictive, and the later samples, "
    "which the gate's scaling to its input's RMS moves with them, up to 0.034 and 0.042; a gate of 300 ms "
    "gives 0.31 and 0.035 by spiking deconvolution and 0.32 and 0.036 by predictive, and one of 10 ms 0.39 "
    "and 0.043 and 0.35 and 0.055, so that what a gate holds to design from moves the figures without an "
    "order: figures that follow the wavelet, the sampling and the reflections' times.</p>";

// Ties a step's identity to the shared SbDecon by passing it Info and a set of options. The four
// structs here add no state and override nothing, so they differ only in their Info and in which
// of the Predictive and MultiChannel options they set; a change to how the filtering works belongs
// in SbDecon and reaches all four.
struct SbSpikingDecon : SbDecon
{
    // Static and constexpr, so that it is complete before the constructor hands it to the base; an
    // ordinary member would not be initialized until after the base had run.
    static constexpr StepInfo Info{
        .Code = 2309,
        .Title = "Spiking Deconvolution",
        .Help = "WaveletShapingSteps.html#SpikingDeconvolution",
        .Summary = "Compresses the wavelet of each trace with operators designed from that trace.",
        .MultiThread = true,
        .Details = DeconAmplitudeDetails,
    };
    // The empty braces name no option, so Predictive and MultiChannel both keep the defaults of
    // the options' type.
    SbSpikingDecon() : SbDecon(Info, {}) {}
};

// Differs from SbSpikingDecon in the Predictive option alone; the design still goes trace by
// trace, as MultiChannel is left at its default.
struct SbPredictiveDecon : SbDecon
{
    // Details points at the same text as in the other three, so an edit to DeconAmplitudeDetails
    // for one step changes the help of all of them.
    static constexpr StepInfo Info{
        .Code = 2304,
        .Title = "Predictive Deconvolution",
        .Help = "WaveletShapingSteps.html#PredictiveDeconvolution",
        .Summary = "Removes reverberations from each trace with operators designed from that trace.",
        .MultiThread = true,
        .Details = DeconAmplitudeDetails,
    };
    // Options are set by name, and one that is not named keeps its default, so a new option in
    // SbDecon leaves this step as it is until it is named here.
    SbPredictiveDecon() : SbDecon(Info, {.Predictive = true}) {}
};

// The record-wise counterpart of SbSpikingDecon: one operator design serves the record rather than
// a single trace.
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
    // Predictive is left out, which is what keeps this step a spiking one.
    SbSpikingMultiChannelDecon() : SbDecon(Info, {.MultiChannel = true}) {}
};

// Combines both options: prediction as in SbPredictiveDecon, designed over the record as in
// SbSpikingMultiChannelDecon.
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
    // Designated initializers must follow the order in which the options are declared, so
    // Predictive has to stay before MultiChannel.
    SbPredictiveMultiChannelDecon() : SbDecon(Info, {.Predictive = true, .MultiChannel = true}) {}
};
