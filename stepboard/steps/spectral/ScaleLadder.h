// The ladder of wavelet scales that the wavelet steps share: NumberOfOctaves octaves below the mother
// wavelet's frequency, NumberOfTones scales to an octave, of Gaussians GaussianFactor wide.
#pragma once

#include "engine/ParameterTable.h"

/// The ladder's three rows, in their order in the flow.
template <class Step>
void DescribeScaleLadder(ParameterTable& table, Step& step)
{
    table.Add("NumberOfOctaves", step.NumberOfOctaves, "octaves of scales below the mother wavelet")
        .Above(0)
        .Needs("one that leaves a scale below the Nyquist frequency of the input");
    table.Add("NumberOfTones", step.NumberOfTones, "scales to an octave").Above(0);
    table
        .Add("GaussianFactor", step.GaussianFactor,
             "width factor of the wavelet's Gaussian; larger is narrower")
        .Above(0);
}
