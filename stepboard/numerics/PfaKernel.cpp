// The self-sorting, in-place prime-factor algorithm (Good and Thomas; Temperton's form). The length is
// split into mutually prime factors, and one pass for each factor transforms short groups of elements.
// There are no twiddle factors, no reordering and no scratch array.
#include "numerics/PfaKernel.h"

#include "numerics/PfaLengths.h"
#include "numerics/Require.h"
#include "numerics/ShortTransforms.h"

#include <array>

namespace numerics {
namespace {

/// Goes round the members of a group in a fixed step. Each group starts its round elsewhere.
template <int Factor>
class Round
{
public:
    Round(int memberStep, int startStep, std::ptrdiff_t memberStride) : m_startStep(startStep)
    {
        for (int visit = 0; visit < Factor; ++visit)
            m_offsets[visit] = m_offsets[visit + Factor] = visit * memberStep % Factor * memberStride;
    }

    std::ptrdiff_t operator[](int visit) const { return m_offsets[m_start + visit]; }

    void next_group()
    {
        m_start += m_startStep;
        if (m_start >= Factor)
            m_start -= Factor;
    }

private:
    std::array<std::ptrdiff_t, 2 * Factor> m_offsets;
    std::ptrdiff_t m_start = 0;
    int m_startStep;
};

int inverse_modulo(int value, int modulus)
{
    int inverse = 1;
    while (inverse * value % modulus != 1)
        ++inverse;
    return inverse;
}

// Group g consists of the elements g, g + groups, g + 2 groups ..., and element e enters its transform
// as value number e mod Factor (or its negative, for a negative sign). The results are stored from the
// place of value 0 on, which leaves the whole transform in natural order.
template <class Real, int Factor>
[[gnu::flatten]] void pass(int sign, const PfaBatch<Real>& batch)
{
    const int groups = batch.Length / Factor;
    const int rotation = inverse_modulo(groups % Factor, Factor);
    const std::ptrdiff_t memberStride = groups * batch.ElementStride;
    Round<Factor> inputs(sign < 0 ? Factor - rotation : rotation, sign < 0 ? 1 : Factor - 1, memberStride);
    Round<Factor> outputs(1, Factor - rotation, memberStride);

    const auto transformGroup = [&](std::complex<Real>* members) {
        short_transforms::Group<Real, Factor> values;
#pragma GCC unroll 16
        for (int member = 0; member < Factor; ++member)
            values[member] = {members[inputs[member]].real(), members[inputs[member]].imag()};
        values = short_transforms::transform<Real, Factor>(values);
#pragma GCC unroll 16
        for (int member = 0; member < Factor; ++member)
            members[outputs[member]] = {values[member].Re, values[member].Im};
    };
    for (int group = 0; group < groups; ++group, inputs.next_group(), outputs.next_group()) {
        for (int sequence = 0; sequence < batch.Sequences; ++sequence)
            transformGroup(batch.Values + group * batch.ElementStride + sequence * batch.SequenceStride);
    }
}

template <class Real>
struct FactorPass
{
    int Factor;
    void (*Run)(int sign, const PfaBatch<Real>& batch);
};

template <class Real, int... Factors>
constexpr std::array PassesFor{FactorPass<Real>{Factors, pass<Real, Factors>}...};

/// Higher powers come first, so the factors that a length gets are mutually prime.
template <class Real>
constexpr auto pfa_factor_table = PassesFor<Real, 16, 13, 11, 9, 8, 7, 5, 4, 3, 2>;

} // namespace

template <class Real>
void run_pfa_passes(int sign, const PfaBatch<Real>& batch)
{
    if (batch.Length < 2)
        return;
    require(LongestPfaLength % batch.Length == 0, "the length is not valid for a prime-factor transform");
    int rest = batch.Length;
    for (const auto& [factor, run] : pfa_factor_table<Real>) {
        if (rest % factor == 0) {
            rest /= factor;
            run(sign, batch);
        }
    }
}

template void run_pfa_passes(int, const PfaBatch<float>&);
template void run_pfa_passes(int, const PfaBatch<double>&);

} // namespace numerics
