// The self-sorting, in-place prime-factor algorithm (Good and Thomas; Temperton's form). The length is
// split into mutually prime factors, and one pass for each factor transforms short groups of elements.
// There are no twiddle factors, no reordering and no scratch array. Several groups, or one group of
// several sequences, go through the short transforms at once, one in each lane of a vector.
#include "numerics/PfaKernel.h"

#include "numerics/PfaLengths.h"
#include "numerics/Require.h"
#include "numerics/ShortTransforms.h"

#include <algorithm>
#include <array>
#include <cstring>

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

/// As many numbers as one vector register of 16 bytes holds: one part of as many values.
template <class Real>
struct Lanes;

template <>
struct Lanes<float>
{
    static constexpr int Count = 4;
    using Part = float __attribute__((vector_size(16)));
};

template <>
struct Lanes<double>
{
    static constexpr int Count = 2;
    using Part = double __attribute__((vector_size(16)));
};

/// Two values as one vector: a float value fills a double, a double value a whole vector.
template <class Real>
[[gnu::always_inline]] inline typename Lanes<Real>::Part load_two(const std::complex<Real>* first,
                                                                  const std::complex<Real>* second)
{
    using Part = typename Lanes<Real>::Part;
    using Doubles = double __attribute__((vector_size(16)));
    if constexpr (Lanes<Real>::Count == 4) {
        double low;
        double high;
        std::memcpy(&low, first, sizeof low);
        std::memcpy(&high, second, sizeof high);
        return reinterpret_cast<Part>(Doubles{low, high});
    } else {
        (void)second;
        Part both;
        std::memcpy(&both, first, sizeof both);
        return both;
    }
}

template <class Real>
[[gnu::always_inline]] inline void store_two(typename Lanes<Real>::Part values, std::complex<Real>* first,
                                             std::complex<Real>* second)
{
    using Doubles = double __attribute__((vector_size(16)));
    if constexpr (Lanes<Real>::Count == 4) {
        const auto both = reinterpret_cast<Doubles>(values);
        const double low = both[0];
        const double high = both[1];
        std::memcpy(static_cast<void*>(first), &low, sizeof low);
        std::memcpy(static_cast<void*>(second), &high, sizeof high);
    } else {
        (void)second;
        std::memcpy(static_cast<void*>(first), &values, sizeof values);
    }
}

/// The values at groups[lane] + offset, their real parts in one vector and their imaginary parts in
/// another.
template <class Real>
[[gnu::always_inline]] inline short_transforms::Pair<typename Lanes<Real>::Part>
gather(std::complex<Real>* const* groups, std::ptrdiff_t offset)
{
    if constexpr (Lanes<Real>::Count == 4) {
        const auto low = load_two<Real>(groups[0] + offset, groups[1] + offset);
        const auto high = load_two<Real>(groups[2] + offset, groups[3] + offset);
        return {__builtin_shufflevector(low, high, 0, 2, 4, 6),
                __builtin_shufflevector(low, high, 1, 3, 5, 7)};
    } else {
        const auto low = load_two<Real>(groups[0] + offset, nullptr);
        const auto high = load_two<Real>(groups[1] + offset, nullptr);
        return {__builtin_shufflevector(low, high, 0, 2), __builtin_shufflevector(low, high, 1, 3)};
    }
}

template <class Real>
[[gnu::always_inline]] inline void scatter(short_transforms::Pair<typename Lanes<Real>::Part> values,
                                           std::complex<Real>* const* groups, std::ptrdiff_t offset)
{
    if constexpr (Lanes<Real>::Count == 4) {
        store_two<Real>(__builtin_shufflevector(values.Re, values.Im, 0, 4, 1, 5), groups[0] + offset,
                        groups[1] + offset);
        store_two<Real>(__builtin_shufflevector(values.Re, values.Im, 2, 6, 3, 7), groups[2] + offset,
                        groups[3] + offset);
    } else {
        store_two<Real>(__builtin_shufflevector(values.Re, values.Im, 0, 2), groups[0] + offset, nullptr);
        store_two<Real>(__builtin_shufflevector(values.Re, values.Im, 1, 3), groups[1] + offset, nullptr);
    }
}

/// The group of one pass whose first member is at `members`, with the members' offsets in the order in
/// which they enter the short transform and in which its results are stored.
template <class Real, int Factor, class Offsets>
void transform_group(std::complex<Real>* members, const Offsets& inputs, const Offsets& outputs)
{
    short_transforms::Group<Real, Factor> values;
#pragma GCC unroll 16
    for (int member = 0; member < Factor; ++member)
        values[member] = {members[inputs[member]].real(), members[inputs[member]].imag()};
    values = short_transforms::transform<Real, Factor>(values);
#pragma GCC unroll 16
    for (int member = 0; member < Factor; ++member)
        members[outputs[member]] = {values[member].Re, values[member].Im};
}

/// The same for `count` groups at once, 2 to a full vector of them, the first members of which lie
/// `stride` apart. Lanes beyond `count` repeat the last group: they store what it stores.
template <class Real, int Factor, class Offsets>
void transform_groups(std::complex<Real>* first, std::ptrdiff_t stride, int count, const Offsets& inputs,
                      const Offsets& outputs)
{
    using Part = typename Lanes<Real>::Part;
    constexpr int lanes = Lanes<Real>::Count;
    std::array<std::complex<Real>*, lanes> groups;
    for (int lane = 0; lane < lanes; ++lane)
        groups[lane] = first + std::min(lane, count - 1) * stride;

    short_transforms::Group<Part, Factor> values;
#pragma GCC unroll 16
    for (int member = 0; member < Factor; ++member)
        values[member] = gather<Real>(groups.data(), inputs[member]);
    values = short_transforms::transform<Part, Factor>(values);
#pragma GCC unroll 16
    for (int member = 0; member < Factor; ++member)
        scatter<Real>(values[member], groups.data(), outputs[member]);
}

/// Transforms `count` groups, `stride` apart, whose members have the same offsets: a vector of them at a
/// time, and a single one alone.
template <class Real, int Factor, class Offsets>
void transform_run(std::complex<Real>* first, std::ptrdiff_t stride, int count, const Offsets& inputs,
                   const Offsets& outputs)
{
    constexpr int lanes = Lanes<Real>::Count;
    for (; count > 1; count -= lanes, first += lanes * stride)
        transform_groups<Real, Factor>(first, stride, std::min(count, lanes), inputs, outputs);
    if (count == 1)
        transform_group<Real, Factor>(first, inputs, outputs);
}

// Group g consists of the elements g, g + groups, g + 2 groups ..., and element e enters its transform
// as value number e mod Factor (or its negative, for a negative sign). The results are stored from the
// place of value 0 on, which leaves the whole transform in natural order.

/// The offsets of the members of group 0, in the order in which they enter its transform and in which
/// its results are stored.
template <int Factor>
struct Rounds
{
    Round<Factor> Inputs;
    Round<Factor> Outputs;
};

template <class Real, int Factor>
[[gnu::always_inline]] inline Rounds<Factor> rounds_of(int sign, const PfaBatch<Real>& batch)
{
    const int groups = batch.Length / Factor;
    const int rotation = inverse_modulo(groups % Factor, Factor);
    const std::ptrdiff_t memberStride = groups * batch.ElementStride;
    return {{sign < 0 ? Factor - rotation : rotation, sign < 0 ? 1 : Factor - 1, memberStride},
            {1, Factor - rotation, memberStride}};
}

/// Group by group, and each group of every sequence in turn.
template <class Real, int Factor>
[[gnu::always_inline]] inline void pass_alone(int sign, const PfaBatch<Real>& batch)
{
    auto [inputs, outputs] = rounds_of<Real, Factor>(sign, batch);
    const int groups = batch.Length / Factor;
    for (int group = 0; group < groups; ++group, inputs.next_group(), outputs.next_group()) {
        for (int sequence = 0; sequence < batch.Sequences; ++sequence)
            transform_group<Real, Factor>(batch.Values + group * batch.ElementStride +
                                              sequence * batch.SequenceStride,
                                          inputs, outputs);
    }
}

/// Group by group, the same group of several sequences at once.
template <class Real, int Factor>
[[gnu::flatten, gnu::noinline]] void pass_across_sequences(int sign, const PfaBatch<Real>& batch)
{
    auto [inputs, outputs] = rounds_of<Real, Factor>(sign, batch);
    const int groups = batch.Length / Factor;
    for (int group = 0; group < groups; ++group, inputs.next_group(), outputs.next_group())
        transform_run<Real, Factor>(batch.Values + group * batch.ElementStride, batch.SequenceStride,
                                    batch.Sequences, inputs, outputs);
}

/// The order in which a group's members enter and leave its transform comes round again every Factor
/// groups, so groups Factor apart are transformed at once, with the same offsets.
template <class Real, int Factor>
[[gnu::flatten, gnu::noinline]] void pass_across_groups(int sign, const PfaBatch<Real>& batch)
{
    auto [inputs, outputs] = rounds_of<Real, Factor>(sign, batch);
    const int groups = batch.Length / Factor;
    std::array<std::ptrdiff_t, Factor> inputOffsets;
    std::array<std::ptrdiff_t, Factor> outputOffsets;
    for (int phase = 0; phase < Factor; ++phase, inputs.next_group(), outputs.next_group()) {
        for (int member = 0; member < Factor; ++member) {
            inputOffsets[member] = inputs[member];
            outputOffsets[member] = outputs[member];
        }
        const int count = (groups - phase + Factor - 1) / Factor;
        for (int sequence = 0; sequence < batch.Sequences; ++sequence)
            transform_run<Real, Factor>(batch.Values + phase * batch.ElementStride +
                                            sequence * batch.SequenceStride,
                                        Factor * batch.ElementStride, count, inputOffsets, outputOffsets);
    }
}

template <class Real, int Factor>
[[gnu::flatten]] void pass(int sign, const PfaBatch<Real>& batch)
{
    const int groups = batch.Length / Factor;
    // Vectors are filled with sequences where there are enough, else with groups where most vectors get
    // all their lanes: the groups of one kind, Factor apart, number about groups / Factor.
    if (batch.Sequences >= Lanes<Real>::Count)
        pass_across_sequences<Real, Factor>(sign, batch);
    else if (groups >= std::max(2, Lanes<Real>::Count - 1) * Factor)
        pass_across_groups<Real, Factor>(sign, batch);
    else
        pass_alone<Real, Factor>(sign, batch);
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
