// What the help pages of the semblance scans say of their moveout and of their denominator's floor.
#pragma once

// One string made of adjacent literals, so each piece must carry the space before the next word.
// The quoted results rest on the floor of 1, the default window of 24 ms and the trace count, and
// have to be worked out again if one of these changes. The level's figure follows from the
// formula: 24 traces at 0.1 give M·a² = 24 · 0.01 = 0.24, and 0.24 / 1.24 = 0.194. At an amplitude
// of 10 the same traces give 2400 / 2401, so there the floor hardly shows.
inline constexpr const char* SemblancePage =
    "<p>The moveout counts each sample's time on the gather's own axis, which all its live traces "
    "must share. Samples before 0 ms have no moveout and stay at 0.</p>"
    "<p>The semblance window is laid on that axis too, to the ends of the traces: near the first sample "
    "it takes the moved samples that the same gather recorded from 0 ms holds before it (what lies before "
    "a trace's first sample being zeros), near the last the zeros of a longer record, and before 0 ms no "
    "trace is live. The same gather recorded from another time gives the same semblance at the same "
    "times.</p>"
    "<p>The denominator adds 1 to every sample's sum of squares, a floor that keeps silence from "
    "counting as coherent. It is an amplitude of the data as they stand: a coherent event of "
    "amplitude a on M traces gives M·a²/(1 + M·a²) of the semblance that it would give without it, "
    "so that amplitudes in counts come out as coherent as they are, and amplitudes scaled to "
    "fractions of a unit lower. "
    "On 24 traces at zero offset of 1 s at 2 ms that hold the same signal, at the default window of 24 "
    "ms, a constant level of 0.1 comes out at 0.194, a 25 Hz sine of that peak at 0.109 where it is "
    "highest away from the traces' first and last 100 ms, and a 25 Hz Ricker wavelet of that peak at "
    "500 ms at 0.095 at its peak, on the panel's first trace; within 0.0005 with the signals 10 % "
    "later, and the level at any sampling, while the sine's and the wavelet's "
    "figures depend on the sample interval, which changes the window's weights, and on their "
    "frequency: a sine or a wavelet has less energy in the window than a level of its peak.</p>"
    "<p>Each sample's sum of squares is taken over the traces live at that sample, from where their mute "
    "begins to open, so that a window across the opening mute weighs each sample by its own traces and "
    "every semblance lies from 0 to 1.</p>";
