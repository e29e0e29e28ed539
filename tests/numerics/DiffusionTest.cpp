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

// The largest step that the filter's scales give (StructureScale 99, of which an eighth is the step) smooths
// as a step of at most a half taken over and over does: nothing grows, however many iterations, where one
// explicit step that long made the finest patterns grow at every iteration, to a billion times the input.
TEST(Diffusion, ALongStepSmoothsAndNeverGrows)
{
    const auto noise = Noise(Size * Size);
    const auto input =
        Sampled(Size * Size, [&](int k) { return std::sin(0.4 * (k % Size)) + 0.3 * noise[k]; });
    const auto largest = [](const Floats& values) {
        return std::ranges::max(values, {}, [](float value) { return std::abs(value); });
    };
    for (const bool useAlignment : {false, true}) {
        auto section = input;
        for (int iteration = 0; iteration < 54; ++iteration)
            diffusion_filter_2d(matrix_view(section.data(), Size, Size), 1, 99, 99 * 0.125F, useAlignment);
        EXPECT_LE(std::abs(largest(section)), 1.05 * std::abs(largest(input))) << useAlignment;
        // A step of 2 is four of a half on the same structure.
        auto once = input, inHalves = input;
        const auto view = [](Floats& values) { return matrix_view(values.data(), Size, Size); };
        const TensorField tensor = tensor_smooth_2d(3, structure_tensor_2d(gradient_2d(view(once))));
        const Field weights =
            tensor_alignment_2d(structure_tensor_2d(gradient_2d(view(once))), tensor, false);
        diffusion_update_2d(2, orientation_tensor_2d(tensor), weights, view(once));
        for (int half = 0; half < 4; ++half)
            diffusion_update_2d(0.5, orientation_tensor_2d(tensor), weights, view(inHalves));
        EXPECT_EQ(once, inHalves);
    }
}
