// A 2-D line shot end-on over plane reflectors, with traveltimes that are known exactly. Stations lie on
// line 1 along the easting axis, station n at n times the group interval; a CMP's number is the sum of
// its source's and its receiver's station.
#pragma once

#include "support/flow/TestData.h"

struct Reflector
{
    double Time = 0;     ///< Two-way at zero offset and easting 0, ms.
    double Velocity = 0; ///< Stacking velocity, m/s.
    double Slope = 0;    ///< Of the zero-offset time, ms per metre.
    double Amplitude = 1;

    double TimeAt(double midpoint, double offset = 0) const;
};

struct SyntheticSurvey
{
    int Shots = 8; ///< One at every station from 1 on.
    int Channels = 12;
    int Samples = 500;
    float SampleInterval = 4;
    double GroupInterval = 50;
    double PeakFrequency = 25;
    double NoiseRms = 0;
    std::vector<Reflector> Reflectors = {{400, 1800}, {800, 2200, 0.05, -0.8}, {1400, 2800, 0, 0.6}};

    /// In field file and channel order.
    TestData ShotGathers() const;
    /// The same traces by CMP line, CMP location and offset.
    TestData CmpGathers() const;
};
