// UTM forward of a million points of one zone against PROJ's. The aim is a `ratio` of at most 2.
#include "voklib/kernels/GeodeticConverter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <proj.h>
#include <vector>

namespace {

constexpr int PointCount = 1000000;
constexpr double Radian = std::numbers::pi / 180;

/// Points of zone 32 north: 6 to 12 degrees east, 40 to 70 north, in radians.
struct Points
{
    std::vector<double> Longitudes, Latitudes;

    Points()
    {
        for (int index = 0; index < PointCount; ++index) {
            Longitudes.push_back((6.0 + 6.0 * (index % 1000) / 1000) * Radian);
            Latitudes.push_back((40.0 + 30.0 * (index / 1000) / 1000) * Radian);
        }
    }
};

template <class Convert>
double Seconds(Convert convert)
{
    const auto start = std::chrono::steady_clock::now();
    convert();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void UtmForwardAgainstProj(benchmark::State& state)
{
    const Points points;
    std::vector<double> eastings(PointCount), northings(PointCount);
    std::vector<double> x, y;
    PJ* const proj = proj_create(PJ_DEFAULT_CTX, "+proj=utm +zone=32 +ellps=WGS84");
    GeodeticConverter converter;

    double ownTime = INFINITY, projTime = INFINITY;
    for (auto _ : state) {
        ownTime = std::min(ownTime, Seconds([&] {
                               int zone = 0;
                               bool north = true;
                               for (int index = 0; index < PointCount; ++index)
                                   converter.geodeticToUtm(points.Latitudes[index], points.Longitudes[index],
                                                           zone, north, eastings[index], northings[index]);
                           }));
        x = points.Longitudes;
        y = points.Latitudes;
        projTime =
            std::min(projTime, Seconds([&] {
                         proj_trans_generic(proj, PJ_FWD, x.data(), sizeof(double), PointCount, y.data(),
                                            sizeof(double), PointCount, nullptr, 0, 0, nullptr, 0, 0);
                     }));
        benchmark::DoNotOptimize(eastings.data());
        benchmark::DoNotOptimize(x.data());
    }
    proj_destroy(proj);
    state.counters["ms"] = ownTime * 1000;
    state.counters["proj_ms"] = projTime * 1000;
    state.counters["ratio"] = ownTime / projTime;
}

BENCHMARK(UtmForwardAgainstProj)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
