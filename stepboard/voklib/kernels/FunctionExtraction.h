// Thins a densely sampled function, such as a trace of a velocity field, to its knee points: the samples
// whose polyline follows it within a tolerance.
#pragma once

#include "voklib/containers/KAJvec.h"

namespace kaj {

/// How far the samples lie from the polyline.
struct ExtractionErrors
{
    float Largest = 0;
    float Mean = 0;
};

/// `knees` gets ascending sample numbers, the first and the last among them. A segment grows by `step`
/// samples at a time until one strays by `tolerance`; that sample is the next knee.
///
/// A tolerance that is not positive is replaced by autoTolerance; if it stays 0, every sample is a knee.
/// So is every sample of a function that has at most `maxPoints`, which limits nothing otherwise.
void extractFunctions(const KAJvec<float>& x, const KAJvec<float>& y, float& tolerance, int step,
                      int maxPoints, ivec& knees, ExtractionErrors* errors = nullptr);

/// About the mean change from one sample to the next.
float autoTolerance(const KAJvec<float>& y);

/// The area under the polyline through the chosen samples, or through all if none is chosen.
float trapezoidArea(const KAJvec<float>& x, const KAJvec<float>& y, const ivec& chosen = {});

} // namespace kaj
