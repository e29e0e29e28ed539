// What the tests of the containers share: short type names, a matrix literal and the captured reports.
#pragma once

#include "voklib/containers/KAJmat.h"
#include "voklib/containers/KAJvec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

using Floats = KAJvec<float>;
using Panel = KAJmat<float>;
using Complex = std::complex<float>;

inline constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr int LargestInt = std::numeric_limits<int>::max();
inline constexpr int SmallestInt = std::numeric_limits<int>::min();

template <class T = float>
KAJmat<T> Matrix(int rows, int cols, const std::type_identity_t<KAJvec<T>>& values)
{
    return reshape(values, rows, cols);
}

template <class T>
std::pair<int, int> Shape(const KAJmat<T>& matrix)
{
    return {matrix.rows, matrix.cols};
}

/// What `action` writes to standard error, as if nothing had been reported before.
inline std::string ReportedText(const std::function<void()>& action)
{
    kaj::forgetVecErrors();
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

/// The lines that identify the checks which `action` fails, in order.
inline std::vector<int> Reports(const std::function<void()>& action)
{
    const std::string marker = " at line ";
    std::istringstream text(ReportedText(action));
    std::vector<int> lines;
    for (std::string report; std::getline(text, report);)
        lines.push_back(std::stoi(report.substr(report.rfind(marker) + marker.size())));
    return lines;
}
