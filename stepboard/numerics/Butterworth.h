// Recursive Butterworth filters: cascades of second-order sections, by the bilinear transform. A cutoff
// is the half-power frequency of one pass in radians per sample, 2 pi f dt.
#pragma once

#include "numerics/Strided.h"

#include <span>
#include <vector>

namespace numerics {

inline constexpr int MaxButterworthPoles = 30;

enum class FilterPass { Low = 0, High = 1 };

/// y[k] = A0 x[k] + A1 x[k-1] + A2 x[k-2] - B1 y[k-1] - B2 y[k-2]
struct Biquad
{
    double A0 = 1;
    double A1 = 0;
    double A2 = 0;
    double B1 = 0;
    double B2 = 0;
};

/// How many traces of one length a filter takes side by side on this processor: 8 where it has vectors of
/// four doubles, else 4. Fewer go one by one.
int butterworth_lanes();

/// A filter designed once, for any number of traces and threads. Applying it allocates nothing.
class ButterworthDesign
{
public:
    /// Leaves traces as they are.
    ButterworthDesign() = default;
    /// The pole count is limited to 1 ... 30, the cutoff to 0 ... pi.
    ButterworthDesign(FilterPass pass, double cutoff, int poles);

    /// The samples over which the response of one pass to an impulse falls to `fraction` of its size, by
    /// its most lightly damped pole; 0 for a filter that leaves traces as they are, and INT_MAX where a
    /// pole lies on the unit circle.
    int decay_samples(double fraction) const;
    /// One pass from rest. With `zeroPhase` a second one runs backwards, which squares the gain.
    void apply(FloatsOut samples, bool zeroPhase = false) const;
    void apply(DoublesOut samples, bool zeroPhase = false) const;
    /// Each of `traces`, up to `widest` side by side (see butterworth_lanes): the same result as one by
    /// one, and faster.
    void apply(std::span<const std::span<double>> traces, bool zeroPhase = false,
               int widest = butterworth_lanes()) const;
    /// Float traces as the float form above gives them: rounded to float where it rounds.
    void apply(std::span<const std::span<float>> traces, bool zeroPhase = false,
               int widest = butterworth_lanes()) const;
    /// Each of `designs` in turn, as one apply after the other, but with fewer moves of the samples.
    static void apply_in_turn(std::span<const ButterworthDesign> designs,
                              std::span<const std::span<double>> traces, bool zeroPhase = false,
                              int widest = butterworth_lanes());
    static void apply_in_turn(std::span<const ButterworthDesign> designs,
                              std::span<const std::span<float>> traces, bool zeroPhase = false,
                              int widest = butterworth_lanes());

private:
    std::vector<Biquad> m_sections;
};

/// 6 dB an octave for each pole, to the nearest count. Below 3 dB that is 0 or less.
int butterworth_pole_count(float decibelsPerOctave);

/// Fills `poles`, two for each pole of the filter: the stable ones and their mirror images.
void butterworth_sections(double cutoff, std::span<complex> poles);
void butterworth_sections_d(double cutoff, std::span<dcomplex> poles);

/// One section from element 2 on, y[0] and y[1] being given.
void recursive_biquad(FloatsIn x, const Biquad& section, FloatsOut y);
void recursive_biquad_d(DoublesIn x, const Biquad& section, DoublesOut y);
/// One section from rest.
void biquad_section(FloatsIn x, const Biquad& section, FloatsOut y);
void biquad_section_d(DoublesIn x, const Biquad& section, DoublesOut y);

// Design and application in one call, for a filter that is used once.

void butterworth_filter(FloatsOut samples, int poles, FilterPass pass, double cutoff);
void butterworth_filter_d(DoublesOut samples, int poles, FilterPass pass, double cutoff);
void butterworth_highpass(std::span<float> samples, double cutoff, int poles, bool zeroPhase);
void butterworth_highpass_d(std::span<double> samples, double cutoff, int poles, bool zeroPhase);
void butterworth_lowpass(std::span<float> samples, double cutoff, int poles, bool zeroPhase);
void butterworth_lowpass_d(std::span<double> samples, double cutoff, int poles, bool zeroPhase);
/// Frequencies in Hz, slopes in dB an octave.
void butterworth_bandpass(std::span<float> samples, double lowFrequency, int lowSlope, double highFrequency,
                          int highSlope, double intervalSeconds, bool zeroPhase);

} // namespace numerics
