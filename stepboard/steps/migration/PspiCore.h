// Phase shift plus interpolation: a frequency's wavefield on the CMP grid is carried down through a step
// by the phase shifts of one to three reference velocities, whose results are interpolated at the local
// velocity, and a lateral phase term carries the local velocity itself. Wavefields are planes of lines
// (rows; one in 2-D) by CMP locations (columns), padded to transform lengths.
#pragma once

#include "voklib/containers/KAJmat.h"

#include <complex>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace pspi {

using Plane = KAJmat<std::complex<float>>;

/// Runs `work(first, end)` over pieces that cover [0, count) once, on the threads of a step's job: what the
/// step's ShareWork does.
using Share = std::function<void(int count, const std::function<void(int first, int end)>& work)>;

/// Planes of fewer elements are carried through a step on one thread: below this the hand-overs between
/// threads cost more than they give.
inline constexpr int SharedPlaneElements = 1 << 18;

struct Band
{
    float LowCut = 0;
    float LowPass = 0;
    float HighPass = 0;
    float HighCut = 0;

    /// The weight of frequency f, none when f is not migrated: at or below LowCut, above HighCut. The
    /// tapers are raised cosines; a taper of no width gives 0 at its cut.
    std::optional<float> Weight(float f) const;
};

/// One velocity when they are equal, two when they lie within a factor 1.4, else three, ascending.
std::vector<float> ReferenceVelocities(float lowest, float highest);

/// The wavenumbers of a plane's columns and rows; a plane of one row has no row transform.
struct Wavenumbers
{
    int Columns = 0;
    float ColumnStep = 0;
    int Rows = 1;
    float RowStep = 0;
};

/// exp(i·(kz − k)·dz) with kz = sqrt(k² − kh²) where kh ≤ k; elsewhere exp(−damping·sqrt(K)·dz − i·k·dz),
/// with K = kh² − k² along a line and kh² over an area. The operator is even: index n − j holds the value
/// of wavenumber j, and the Nyquist index that of wavenumber 0. Along a line a single evanescent
/// wavenumber stays 0.
void PhaseShiftOperator(const Wavenumbers& grid, float k, float dz, float damping, Plane& op);

/// out[i] = a[i] · b[i] for `count` elements, the same values as std::complex's product, in loops that the
/// compiler vectorises; `out` may be `a`.
void Multiply(const std::complex<float>* a, const std::complex<float>* b, std::complex<float>* out,
              std::size_t count);

/// Lagrange interpolation of the reference wavefields at the local velocity, which is one value for the
/// whole plane or one for each element. The rows are shared among the threads of `share`.
void InterpolateWavefields(const Share& share, std::span<const Plane> references,
                           std::span<const float> velocities, const KAJmat<float>& local, Plane& out);

/// The rows [first, end) of InterpolateWavefields, on the caller's thread; `out` has its shape already.
void InterpolateRows(std::span<const Plane> references, std::span<const float> velocities,
                     const KAJmat<float>& local, Plane& out, int first, int end);

/// The wavefield carried by each operator: the wavefield transformed forward (kaj::fft2 with sign -1 along
/// `dimension`), times the operator, and transformed back (sign +1), with the values that those give. The
/// rows and columns are shared among the threads of `share`, in a few passes.
std::vector<Plane> ExtrapolateReferences(const Share& share, const Plane& wavefield,
                                         std::span<const Plane> operators, int dimension);

/// ExtrapolateReferences into planes that the caller keeps from step to step: `spectrum` takes the
/// transformed wavefield and `extrapolated` the wavefield of each operator, each reshaped where it must be.
void ExtrapolateReferences(const Share& share, const Plane& wavefield, std::span<const Plane> operators,
                           int dimension, Plane& spectrum, std::vector<Plane>& extrapolated);

/// Carries `wavefield` down through one step of `levels` output samples: each reference's operator over
/// the whole step, the interpolation at the local velocity, and then for every level the lateral phase
/// factor `lens` (one value, or one for each element). Level j's image, of the first `rows` by `columns`,
/// blends the real parts of the extrapolated wavefield and of the top one carried by the lens alone.
/// Gives the wavefield at the bottom of the step. The rows and columns are shared among the threads of the
/// step's job.
Plane ExtrapolateStep(const Share& share, const Plane& wavefield, std::span<const Plane> operators,
                      std::span<const float> references, const KAJmat<float>& local, const Plane& lens,
                      int levels, int rows, int columns, std::span<KAJmat<float>> images);

/// A 50-point raised cosine over the first and last CMP locations of the data's rows, and in 3-D over the
/// first and last lines; over a quarter of an axis of fewer than 200, so that its ends never meet.
void TaperEdges(Plane& wavefield, int rows, int columns);

/// Fills the padding of a velocity plane, whose data lie in the first rows and columns, by running from
/// the last data value of each row and column back towards the first, as if they continued periodically.
void PadVelocity(KAJmat<float>& velocity, int rows, int columns);

} // namespace pspi
