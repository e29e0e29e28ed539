#include "numerics/Diffusion.h"

#include "Signals.h"

using namespace numerics;
using testing::Each;
using testing::ElementsAre;

namespace {

constexpr int Size = 48;

/// The rms difference of two sections, away from their edges.
double InnerDifference(const Floats& first, const Floats& second)
{
    constexpr int margin = 12;
    double sum = 0;
    for (int trace = margin; trace < Size - margin; ++trace) {
        for (int sample = margin; sample < Size - margin; ++sample)
            sum += std::pow(first[trace * Size + sample] - second[trace * Size + sample], 2);
    }
    return std::sqrt(sum) / (Size - 2 * margin);
}

} // namespace

TEST(Diffusion, RemovesNoiseAndKeepsEventsOfAnyDip)
{
    const auto noise = Noise(Size * Size);
    for (const auto& [across, along] : {std::pair(0.4, 0.4), {0.4, -0.4}, {0.5, 0}, {0, 0.5}}) {
        for (const bool useAlignment : {false, true}) {
            const auto events = Sampled(
                Size * Size, [&](int k) { return std::sin(across * (k / Size) + along * (k % Size)); });
            const auto noisy = Sampled(Size * Size, [&](int k) { return events[k] + 0.3 * noise[k]; });
            auto section = noisy;
            for (int iteration = 0; iteration < 8; ++iteration)
                diffusion_filter_2d(matrix_view(section.data(), Size, Size), 1, 2, 0.25, useAlignment);
            EXPECT_LT(InnerDifference(section, events), 0.55 * InnerDifference(noisy, events))
                << across << ", " << along;
            for (const int edge : {5, 5 * Size, 6 * Size - 1, Size * Size - 5})
                EXPECT_EQ(section[edge], noisy[edge]);
        }
    }
}

TEST(Diffusion, AGradientAcrossTheTracesDiffusesOnlyAlongThem)
{
    const Floats section{0, 0, 0, 1, 1, 1, 4, 4, 4};
    const GradientField gradient = gradient_2d(matrix_view(section.data(), 3, 3));
    EXPECT_THAT(gradient.Across, ElementsAre(0, 1, 0, 2, 2, 2, 0, 3, 0));
    const TensorField diffusion = orientation_tensor_2d(structure_tensor_2d(gradient));
    EXPECT_THAT(diffusion.Along, ElementsAre(0, 1, 0, 1, 1, 1, 0, 1, 0));
    EXPECT_THAT(diffusion.Across, Each(0));
    EXPECT_THAT(diffusion.Mixed, Each(0));
}

TEST(Diffusion, LeavesConstantAndNarrowSectionsAlone)
{
    for (const auto& [traces, original] :
         {std::pair(6, Floats(36, 3)), {2, Noise(36)}, {1, Noise(36)}, {36, Noise(36)}}) {
        auto section = original;
        diffusion_filter_2d(matrix_view(section.data(), traces, 36 / traces), 1, 0, 0.25, true);
        EXPECT_EQ(section, original);
    }
}
