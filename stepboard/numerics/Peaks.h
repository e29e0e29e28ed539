// Where a trace peaks and crosses zero, to a fraction of a sample.
#pragma once

#include <span>
#include <vector>

namespace numerics {

struct Peak
{
    float Position = 0;
    float Value = 0;
};

enum class Extremum { Minimum, Maximum };

/// The extremum, with its position counted from 1. Of equal ones the first sample wins, else the last.
/// `refine` fits a parabola, except at either end.
Peak peak_refine(std::span<const float> samples, bool refine, Extremum extremum);
Peak peak_refine_d(std::span<const double> samples, bool refine, Extremum extremum);

/// The vertex of the parabola through the inner sample `centre` and its neighbours, counted from 0.
/// If the three lie on a line, that sample.
Peak parabola_vertex(std::span<const float> samples, int centre);
Peak parabola_vertex_d(std::span<const double> samples, int centre);

/// Position 0, every upward crossing and every later sample that is exactly zero.
std::vector<float> zero_crossings(std::span<const float> samples);

} // namespace numerics
