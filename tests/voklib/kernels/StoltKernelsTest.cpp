#include "voklib/kernels/StoltKernels.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <vector>

using numerics::complex;

TEST(StoltKernels, StretchOfALinearVelocityFollowsTheIntegral)
{
    // v = vref·(1 + t): τ² = (2/vref²)∫t·v² dt = t² + 4t³/3 + t⁴/2.
    const float dt = 0.004F;
    std::vector<float> v(501);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = 2000 * (1 + static_cast<float>(i) * dt);
    std::vector<float> tau(v.size());
    kaj::stoltStretchTimes(2000, v, dt, tau);
    for (std::size_t i = 0; i < v.size(); i += 50) {
        const double t = static_cast<double>(i) * dt;
        EXPECT_NEAR(tau[i], std::sqrt(t * t + 4 * t * t * t / 3 + t * t * t * t / 2), 1e-5) << i;
    }

    const kaj::StoltStretchTables tables = kaj::stoltStretch(2000, 125, v, dt);
    ASSERT_FALSE(tables.IsConstant());
    EXPECT_NEAR(tables.StretchedInterval, tau[1], 1e-6);
    EXPECT_EQ(tables.InputTimes.size(), static_cast<std::size_t>(tables.OutputCount));

    const std::vector<float> constant(10, 1500);
    const kaj::StoltStretchTables none = kaj::stoltStretch(1500, 125, constant, dt);
    EXPECT_TRUE(none.IsConstant());
    EXPECT_EQ(none.OutputCount, 10);
    EXPECT_EQ(none.StretchedInterval, dt);
}

TEST(StoltKernels, ZeroWavenumberMapsEveryFrequencyOntoItself)
{
    const int nt = 200;
    const float dt = 0.004F;
    std::vector<complex> column(nt);
    for (int i = 0; i < nt; ++i) {
        const double t = (i - 100) * double{dt};
        const double a = std::numbers::pi * 25 * t;
        column[static_cast<std::size_t>(i)] = static_cast<float>((1 - 2 * a * a) * std::exp(-a * a));
    }
    kaj::StoltColumnWork work(nt, dt);
    std::vector<complex> migrated(nt);
    kaj::stoltMigrateColumn(work, 0, 2000, 1, 125, column, migrated);
    for (int i = 0; i < nt; ++i)
        EXPECT_NEAR(std::abs(migrated[i] - column[i]), 0, 0.02) << i;
}

// A real column is the sum of a wavenumber and its negative twin, which the mapping treats alike: it
// migrates to a real column at every wavenumber, and at the zero wavenumber to itself, however late its
// event lies in the column. Output frequencies a thousandth of a bin off the transform's bins turn the
// phase with time, 0.003 to 0.006 of the peak off real at the event; zero frequency taken from one of
// the two that map onto it, 0.0004.
TEST(StoltKernels, ARealColumnMigratesToARealColumn)
{
    const float dt = 0.002F;
    for (const int nt : {500, 501}) {
        std::vector<complex> column(static_cast<std::size_t>(nt));
        for (int i = 0; i < nt; ++i) {
            const double a = std::numbers::pi * 25 * (i - 0.9 * nt) * double{dt};
            column[static_cast<std::size_t>(i)] = static_cast<float>((1 - 2 * a * a) * std::exp(-a * a));
        }
        kaj::StoltColumnWork work(nt, dt);
        for (const float stretch : {1.0F, 0.6F}) {
            for (const float k : {0.0F, 0.002F, 0.05F}) {
                std::vector<complex> migrated(column.size());
                kaj::stoltMigrateColumn(work, k, 2000, stretch, 90, column, migrated);
                double imaginary = 0, off = 0;
                for (std::size_t i = 0; i < column.size(); ++i) {
                    imaginary = std::max(imaginary, double{std::abs(migrated[i].imag())});
                    off = std::max(off, double{std::abs(migrated[i] - column[i])});
                }
                EXPECT_LT(imaginary, 2e-4) << nt << " samples, stretch " << stretch << ", k " << k;
                if (k == 0) {
                    EXPECT_LT(off, 0.003) << nt << " samples, stretch " << stretch;
                }
            }
        }
    }
}

TEST(StoltKernels, EdgeTaperWeightsTheOuterTracesAndTheLastSamples)
{
    const std::vector<float> expected{0.08F, 0.31F, 0.77F, 1, 1, 1, 1, 0.77F, 0.31F, 0.08F};
    for (int index = 0; index < 10; ++index) {
        std::vector<float> trace(4, 1.0F);
        kaj::traceEdgeTaper(3, 2, 10, index, trace);
        EXPECT_NEAR(trace[0], expected[index], 0.005) << index;
        EXPECT_NEAR(trace[2], expected[index] * 0.54F, 0.005) << index;
        EXPECT_NEAR(trace[3], expected[index] * 0.08F, 0.005) << index;
    }
    std::vector<float> untouched(4, 2.0F);
    kaj::traceEdgeTaper(0, 0, 10, 0, untouched);
    EXPECT_EQ(untouched, std::vector<float>(4, 2.0F));
}
