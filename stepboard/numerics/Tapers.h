// Cosine windows, and the gates that mute a zone of a trace with tapered edges.
#pragma once

#include "numerics/Strided.h"

#include <span>

namespace numerics {

enum class WindowShape { Hanning = 0, Hamming = 1, Blackman = 2, Zero = 3 };

/// 1 at the angle 0, least at pi. The Blackman shape is one minus the textbook curve. A code outside the
/// list gives the plain cosine.
double window_value(WindowShape shape, double angle);

/// One period over the 2 n values of `window`: 1 at the start, least at n.
void window_function(std::span<float> window, WindowShape shape);
void window_function_d(std::span<double> window, WindowShape shape);

/// One period that is 0 at the start and 1 at n. Any shape but Hanning leaves `taper` as it is.
void hann_taper(std::span<float> taper, WindowShape shape = WindowShape::Hanning);

/// Mutes `start` to `end`, inclusive. Inside the zone the gain falls from 1 at `start` and rises to 1 at
/// `end`, over `taperLength` samples; an edge within that length of the trace's ends has no taper, but
/// for a rise near the top.
void taper_trace(FloatsIn x, WindowShape shape, int taperLength, int start, int end, FloatsOut y);
void taper_trace_d(DoublesIn x, WindowShape shape, int taperLength, int start, int end, DoublesOut y);

/// Mutes `start` to `end` - 1 with the caller's ramps. With r the lesser of the zone's length and half
/// the table's, sample start + k gets ramps[k] and sample end - k gets ramps[r + k], for k below r. An
/// edge within r samples of its end of the trace has no ramp.
void taper_multiply(FloatsIn x, FloatsOut y, int start, int end, std::span<const float> ramps);
void taper_multiply_d(DoublesIn x, DoublesOut y, int start, int end, std::span<const double> ramps);

} // namespace numerics
