// Kirchhoff datuming of 2-D prestack traces: a recorded trace is moved from the surface it was recorded
// on to a target datum by summing it, shifted by the traveltime from its position to the datum point below
// each output position, into every output trace within the aperture.
//
// The traveltimes have two parts. A reference part, analytic for a velocity that grows linearly with depth,
// carries the dependence on offset together with the ray parameter, spreading and takeoff angle that the
// weights need. A residual part, a ray-traced table less the reference, varies slowly and is interpolated
// laterally. Tables are rows of depth values: reference tables by absolute offset, residual tables by
// lateral position.
#pragma once

#include "numerics/ArrayView.h"
#include "numerics/WorkArray.h"

#include <span>
#include <vector>

namespace kaj {

/// The reference tables of one source: rows by absolute offset (row i at i * offsetInterval), columns by
/// depth (column j at firstDepth + j * depthInterval).
struct ReferenceTables
{
    ReferenceTables(int offsets, int depths)
        : time(depths, offsets), rayParameter(depths, offsets), spreading(depths, offsets),
          angle(depths, offsets)
    {}

    int offsets() const { return time.rows(); }
    int depths() const { return time.columns(); }

    numerics::WorkArray<float, 2> time;         ///< In the time unit of the velocities.
    numerics::WorkArray<float, 2> rayParameter; ///< Horizontal slowness at the source.
    numerics::WorkArray<float, 2> spreading;    ///< The integral of velocity along the ray.
    numerics::WorkArray<float, 2> angle;        ///< Takeoff angle at the source, radians from the vertical.
};

/// A medium whose velocity is sourceVelocity + gradient * (depth - sourceDepth).
struct ReferenceMedium
{
    float offsetInterval = 1;
    float depthInterval = 1;
    float firstDepth = 0;
    float sourceDepth = 0;
    float gradient = 0; ///< 0 or more.
    float sourceVelocity = 1;
};

/// Straight rays for no gradient, circular rays otherwise. Within one depth interval of the source the
/// distance is raised to that interval.
void referenceTraveltimeTables(const ReferenceMedium& medium, ReferenceTables& tables);

/// Decreases every row of `table` (row r at firstPosition + r * positionInterval) by the reference row
/// interpolated at the row's distance from the source; beyond the last reference row it extrapolates.
void subtractTraveltimeByOffset(float firstPosition, float positionInterval,
                                numerics::MatrixView<const float> reference, float offsetInterval,
                                numerics::MatrixView<float> table, float sourcePosition);

/// out = a * first + b * second, element by element; all three of one shape.
void blendTables(float a, float b, numerics::MatrixView<const float> first,
                 numerics::MatrixView<const float> second, numerics::MatrixView<float> out);

/// A regular axis.
struct DatumingAxis
{
    int count = 0;
    float first = 0;
    float interval = 1;

    float at(int index) const { return first + static_cast<float>(index) * interval; }
};

/// The trace filter's tables for one trace length, padding, sampling interval and high cut. Each caller
/// that filters concurrently holds one of its own.
class DatumingFilter
{
public:
    /// The longest transform: a longer one fails.
    static constexpr int LongestTransform = 720719;

    /// Band-limits the trace in place below highCut and gives it a half-derivative with a phase of +45
    /// degrees (sign +1) or -45 (sign -1); fills `integrated` (n + 2 * padding samples) with its doubly
    /// integrated copy, `padding` samples of negative time first. The interval and the high cut are in
    /// reciprocal units. False, with nothing changed, when the transform would be too long.
    bool prepare(std::span<float> trace, float interval, float highCut, int padding,
                 std::span<float> integrated, int sign);

private:
    bool Design(int samples, int padding, float interval, float highCut);

    int m_samples = -1, m_padding = -1;
    float m_interval = 0, m_highCut = 0;
    int m_length = 0; ///< Of the transform.
    int m_halfTaper = 0;
    int m_cutoff = 0;
    std::vector<float> m_taper, m_halfDerivative, m_doubleIntegral;
    std::vector<float> m_buffer;
    std::vector<numerics::complex> m_spectrum, m_filtered;
};

bool prepareDatumingTrace(DatumingFilter& filter, std::span<float> trace, float interval, float highCut,
                          int padding, std::span<float> integrated, int sign);

/// The trace to be datumed.
struct DatumingInput
{
    std::span<const float> samples;
    float timeOrigin = 0;   ///< Subtracted from the shift times.
    float interval = 1;     ///< In the time unit of the tables, seconds with velocities in m/s.
    float position = 0;     ///< Lateral.
    float surfaceAngle = 0; ///< Of the recording surface's normal, radians from the vertical.
};

/// The output traces, one row of as many samples as the input for each output position, summed into.
struct DatumingOutput
{
    numerics::MatrixView<float> traces;
    float first = 0;
    float spacing = 1; ///< Also the offset interval of the reference tables.
};

/// The target datum: rows of two depths (the present datum, the target) at each sample of the axis.
struct DatumingSurface
{
    DatumingAxis sampling;
    numerics::MatrixView<const float> depths;
};

struct DatumingSettings
{
    int padding = 1;          ///< The longest triangle half-length, in samples.
    float highCut = 0;        ///< In the reciprocal of the time unit.
    float aperture = 0;       ///< Lateral half-width.
    float angleAperture = 90; ///< Degrees.
    bool antiAlias = true;
    int sign = 1; ///< +1 downward, -1 upward.
};

/// The blended tables of the trace: reference tables by offset from it, and the residual by lateral
/// position, on the depth axis and the lateral axis given.
struct DatumingTables
{
    numerics::MatrixView<const float> time, rayParameter, angle, spreading;
    numerics::MatrixView<const float> residual;
    DatumingAxis depth;
    DatumingAxis lateral;
};

enum DatumingResult {
    DatumingDone = 1,
    DatumingBeyondSurface = -1, ///< The output positions reach past the datum's sampling.
    DatumingBelowRange = -2,    ///< A datum depth lies at or below the end of the vertical range.
    DatumingFilterFailed = -3,  ///< The padded trace is too long for the transform.
};

/// Sums the trace into the output traces within the aperture. `vertical` is the depth sampling on which
/// the datum is placed. Output positions summed before a DatumingBelowRange keep their contributions. The
/// trace is filtered with zeros before and after it, as far as the traveltimes read past its ends, so that
/// what the filter spreads there is summed too.
int datumTrace(DatumingFilter& filter, const DatumingInput& input, DatumingOutput& output,
               const DatumingAxis& vertical, const DatumingSurface& surface, const DatumingSettings& settings,
               const DatumingTables& tables);

} // namespace kaj
