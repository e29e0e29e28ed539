// The kernels of Stolt's frequency-wavenumber migration: the stretch of the time axis that lets one
// constant velocity stand for a velocity that varies with time, the mapping of one wavenumber column from
// the recorded frequencies to the migrated ones, and the taper of a record's edges. Times are in seconds,
// velocities in distance units per second, frequencies in hertz and wavenumbers in radians per distance
// unit.
#pragma once

#include "numerics/Complex.h"
#include "numerics/WorkArray.h"

#include <span>
#include <vector>

namespace kaj {

/// tau[i]² = (2/vref²) ∫ t·v(t)² dt from 0 to sample i's time, by the trapezoid rule, with v the RMS
/// velocity: a diffraction's curvature at its apex, t·v_rms(t)², is then that of the reference velocity.
void stoltStretchTimes(float vref, std::span<const float> v, float dt, std::span<float> tau);

struct StoltStretchTables
{
    std::vector<float> StretchedTimes; ///< Of each input sample; empty for a constant velocity.
    std::vector<float> InputTimes;     ///< At which the stretched time reaches k·StretchedInterval.
    int OutputCount = 0;
    float StretchedInterval = 0;

    bool IsConstant() const { return StretchedTimes.empty(); }
};

/// No tables, OutputCount n and StretchedInterval dt for a constant velocity. Otherwise the stretched times,
/// an interval that resolves `fmax` at the smallest stretched step, and the times at which the stretched
/// axis reaches each of its samples.
StoltStretchTables stoltStretch(float vref, float fmax, std::span<const float> v, float dt);

/// What one migration of columns of `samples` complex time samples needs, made once for many columns.
class StoltColumnWork
{
public:
    StoltColumnWork(int samples, float dt);

    int samples() const { return m_samples; }

private:
    friend void stoltMigrateColumn(StoltColumnWork& work, float k, float v, float stretch, float fmax,
                                   std::span<const numerics::complex> in, std::span<numerics::complex> out);

    int m_samples;
    float m_dt;
    numerics::WorkArray<numerics::complex> m_input;  ///< The input spectrum, finely sampled.
    numerics::WorkArray<numerics::complex> m_output; ///< The migrated spectrum.
    numerics::WorkArray<float> m_mapped;             ///< The input frequency of each output frequency.
};

/// Maps one column of time samples at wavenumber k from its recorded frequencies to the migrated ones, for
/// velocity v and stretch factor `stretch` (1 for a constant velocity), keeping frequencies up to
/// min(fmax, Nyquist). `in` and `out` hold work.samples() values and may be the same.
void stoltMigrateColumn(StoltColumnWork& work, float k, float v, float stretch, float fmax,
                        std::span<const numerics::complex> in, std::span<numerics::complex> out);

/// A Hamming-shaped taper, 0.54 + 0.46·cos, over the first and last `edgeTraces` of a record of
/// `traceCount` traces and over the last `endSamples` samples of each trace: `trace` is trace `index`.
void traceEdgeTaper(int edgeTraces, int endSamples, int traceCount, int index, std::span<float> trace);

} // namespace kaj
