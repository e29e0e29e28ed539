// The summation of post-stack Kirchhoff time migration, at the cost of its arithmetic: one output trace
// gathers, at each of its samples, the value of an input trace at the two-way time of the diffraction
// hyperbola through that sample, weighted for obliquity and spreading and band-limited against operator
// aliasing. The eight-point tapered sinc reading takes its weights from the tables of SincTable, at a fine
// step (a 1,024th of a sample), with linear interpolation between them in single precision, so that no sine
// is left in the loop; the per-sample geometry of one input trace runs as a loop over contiguous arrays that
// the compiler vectorises.
//
// A summation is set up once for a job and only read afterwards, so that any number of threads may use it
// at once, each with a `KirchhoffSummation::Trace` of its own.
#pragma once

#include "voklib/kernels/KirchhoffKernels.h"

#include <span>
#include <vector>

namespace kaj {

class KirchhoffSummation
{
public:
    struct Settings
    {
        int Samples = 0;
        double Interval = 0; ///< Seconds.
        double Start = 0;    ///< Seconds: the time of the first sample, the traces' delay.
        float Nyquist = 0;
        float TraceSpacing = 0; ///< Of the anti-alias limit.
        double Latest = 0;      ///< Seconds on the traces' axis; later diffraction times contribute nothing.
        bool LimitDip = false;
        float DipCosine = 0; ///< The cosine of the steepest ray summed.
        bool ApplyDirectivity = true;
        bool ApplyAntiAlias = true;
        bool ThreeD = false;          ///< Obliquity to the power 2, not 1.5.
        std::vector<float> Spreading; ///< A weight for each sample.
    };

    /// What one output trace derives from its velocities, and room for the geometry of one input trace.
    class Trace
    {
    public:
        explicit Trace(int samples);

    private:
        friend class KirchhoffSummation;
        std::vector<float> m_slownesses; ///< 1/v² where v > 0, else 0.
        std::vector<float> m_usable;     ///< 1 where v > 0, else 0.
        std::vector<float> m_squares;    ///< v².
        std::vector<float> m_times;      ///< Of the diffraction, seconds.
        std::vector<float> m_weights;    ///< 0 where nothing is summed.
        std::vector<float> m_bands;      ///< Cut-off over Nyquist.
        float m_fastest = 0;             ///< The highest usable velocity.
    };

    explicit KirchhoffSummation(Settings settings);

    int Samples() const { return m_settings.Samples; }

    /// Before the input traces are added: the output trace's velocity at each sample; where one is not
    /// above 0 nothing is summed.
    void SetVelocities(std::span<const float> velocities, Trace& trace) const;
    /// Adds, at each sample after time 0, the contribution of an input trace at horizontal distance x.
    void Add(float x, std::span<const float> input, Trace& trace, std::span<float> sums) const;

    /// The value of `samples` at time t through the eight-point tapered sinc whose cut-off is `band` times
    /// the Nyquist frequency, at unit gain for a constant. The window shrinks symmetrically at the trace's
    /// ends; 0 when nothing is left of it.
    float Read(std::span<const float> samples, float t, float band) const;

private:
    static constexpr int Steps = SincTable::Steps;
    static constexpr int Window = SincTable::Width;

    /// The first sample to which an input trace at distance x may contribute; Samples() for none.
    int FirstReached(float x, const Trace& trace) const;
    float ReadWindow(const float* first, float fraction, float band) const;
    static float Total(const float (&terms)[Window]);
    float ReadEdge(std::span<const float> samples, double position, float band) const;

    Settings m_settings;
    float m_latest = 0;
    int m_first = 1;         ///< The first sample after time 0.
    std::vector<float> m_t0; ///< Vertical two-way time of each sample, seconds.
    std::vector<float> m_t0Squares;
    const SincTable* m_table = &SincTable::Shared(); ///< The weights of the reading.
};

} // namespace kaj
