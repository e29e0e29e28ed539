/*
 * Makes two linear fits, one for each output column, from a shared matrix of two inputs and a
 * constant. The map coordinates are centred first, and the constant row is corrected afterwards so
 * that the result applies to coordinates as they were given.
 */
#include "voklib/maps/UtmToLineLocation.h"

#include "voklib/containers/Arithmetic.h"
#include "voklib/containers/Reductions.h"
#include "voklib/containers/SVD.h"
#include "voklib/containers/VecError.h"

#include <array>

namespace {

using VectorPair = std::array<KAJvec<double>, 2>;

constexpr int CoefficientCount = 3;
constexpr int ConstantRow = 2;

/// The numbers by which a report tells the four fits apart.
constexpr std::array MapFitReports{35, 37};
constexpr std::array GridFitReports{48, 50};

KAJmat<double> Fit(const VectorPair& inputs, const VectorPair& outputs, const std::array<int, 2>& reports)
{
    // The ones stay in the last column, whose coefficient is the constant term.
    KAJmat<double> design(inputs[0].size(), CoefficientCount, 1.0);
    design.setcolumn(0, inputs[0]);
    design.setcolumn(1, inputs[1]);
    // Both outputs have the same inputs, so one decomposition serves both solves.
    SVD decomposition(design);

    KAJmat<double> coefficients(CoefficientCount, 2);
    for (int output = 0; output < 2; ++output) {
        KAJvec<double> solution(CoefficientCount);
        if (!decomposition.solve(outputs[output], solution, SVD::DefaultThreshold))
            vecError(decomposition.message(), "utmstolineloc", reports[output]);
        coefficients.setcolumn(output, solution);
    }
    return coefficients;
}

} // namespace

// The map coordinates are fitted about their means, because their size would cost the fit its precision.
KAJmat<double> UtmToLineLocation(const KAJvec<double>& eastings, const KAJvec<double>& northings,
                                 const KAJvec<double>& lines, const KAJvec<double>& locations,
                                 bool lineLocationToUtm)
{
    const std::array centre{mean(eastings), mean(northings)};
    const VectorPair map{eastings - centre[0], northings - centre[1]};
    const VectorPair grid{lines, locations};

    KAJmat<double> fit = lineLocationToUtm ? Fit(grid, map, MapFitReports) : Fit(map, grid, GridFitReports);
    for (int output = 0; output < 2; ++output) {
        // Towards the map, the mean is added back. From the map, a(E - Ec) + b(N - Nc) + c has the
        // constant c - (a Ec + b Nc): with a = 0.1, b = 0, Ec = 5000 and c = 20 it becomes 20 -
        // 500 = -480.
        fit[ConstantRow][output] +=
            lineLocationToUtm ? centre[output] : -(fit[0][output] * centre[0] + fit[1][output] * centre[1]);
    }
    return fit;
}
