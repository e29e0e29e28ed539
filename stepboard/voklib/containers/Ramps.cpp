/*
 * Fills vectors, matrices and volumes with arithmetic sequences. Each container is treated as one
 * flat span, so a single loop serves them all. The counting forms create the container and pass it
 * through a helper, while the forms with a first value and a step resize the caller's vector.
 */
#include "voklib/containers/Ramps.h"

#include <span>

namespace kaj {
namespace {

template <class T>
void fillWithSequence(std::span<T> values, T first, T step)
{
    // Each value comes from its index and not from the one before, so rounding errors do not build
    // up. With first 10 and step 0.5 the values are 10, 10.5, 11.
    for (int i = 0; i < std::ssize(values); ++i)
        values[i] = static_cast<T>(i) * step + first;
}

template <class Array>
Array counting(Array values)
{
    // The element type is named because a span parameter cannot deduce it from a container.
    fillWithSequence<typename Array::value_type>(values, 0, 1);
    return values;
}

} // namespace

KAJvec<float> ramp(int count) { return counting(KAJvec<float>(count)); }
KAJvec<double> dramp(int count) { return counting(KAJvec<double>(count)); }
ivec iramp(int count) { return counting(ivec(count)); }

// A 2 by 3 matrix holds 0, 1, 2 in its first row and 3, 4, 5 in its second.
KAJmat<float> ramp(int rows, int cols) { return counting(KAJmat<float>(rows, cols)); }
KAJmat<double> dramp(int rows, int cols) { return counting(KAJmat<double>(rows, cols)); }
KAJmat<int> iramp(int rows, int cols) { return counting(KAJmat<int>(rows, cols)); }

KAJmat3<float> ramp(int slices, int rows, int cols) { return counting(KAJmat3<float>(slices, rows, cols)); }
KAJmat3<double> dramp(int slices, int rows, int cols)
{
    return counting(KAJmat3<double>(slices, rows, cols));
}
KAJmat3<int> iramp(int slices, int rows, int cols) { return counting(KAJmat3<int>(slices, rows, cols)); }

KAJvec<float> ramp(int count, float first, float step)
{
    KAJvec<float> values;
    ramp(count, first, step, values);
    return values;
}

void ramp(int count, float first, float step, KAJvec<float>& out)
{
    out.resize(count);
    fillWithSequence<float>(out, first, step);
}

void dramp(int count, double first, double step, KAJvec<double>& out)
{
    out.resize(count);
    fillWithSequence<double>(out, first, step);
}

} // namespace kaj
