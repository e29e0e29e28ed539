/*
 * Turns the first-arrival times of one receiver gather into the receiver's position, its elevation
 * and a water velocity, and writes them to the gather's traces. For each record, CollectPicks
 * builds a list of shots and times from a header key or from the card, Locate solves it by
 * singular value decomposition, and ProcessRecord acts on the outcome. A decomposition that does
 * not converge fails the job, while too few picks or an impossible velocity only lets the record
 * pass with a warning. Records are solved independently of each other.
 */
#include "steps/geometry/SbObsPositioning.h"

#include "engine/ParameterTable.h"
#include "numerics/Svd.h"

#include <cmath>

const StepInfo SbObsPositioning::Info{
    .Code = 720,
    .Title = "OBS receiver Positioning",
    .Help = "GeometrySteps.html#OBSPositioning",
    .Summary =
        "Finds each ocean-bottom receiver's position and elevation and the water velocity from the first "
        "arrivals of its shots, and gives them with offsets and midpoints to every trace of its gather.",
    .Links = RequiredLinks::Input,
};

namespace {

/// Three unknowns need three equations, which four picks give.
constexpr std::size_t LeastPicks = 4;
/// Singular values below this share of the largest do not count.
constexpr double SingularFloor = 1e-8;

} // namespace

SbObsPositioning::SbObsPositioning() : SbProcessingStep(Info) {}

void SbObsPositioning::Describe(ParameterTable& table)
{
    table.Add("CheckRange", CheckRange, "warn of a water velocity outside the range");
    table.Add("MinimumVelocity", MinimumVelocity, "lowest water velocity of the range, m/s")
        .AtLeast(0)
        .CheckedIf(CheckRange, "with CheckRange on");
    // A range in the wrong order would hold no velocity, and every receiver would be warned of.
    table.Add("MaximumVelocity", MaximumVelocity, "highest water velocity of the range, m/s")
        .AtLeast("MinimumVelocity")
        .CheckedIf(CheckRange, "with CheckRange on");
    table.Add("CteSrcDepth", CteSrcDepth, "kept for the dialog: the sources are always taken at one depth");
    table
        .Add("FirstArrivalsHeaderValue", FirstArrivalsHeaderValue,
             "header key of the first-arrival times, ms")
        .As(ParameterType::Integer);
    table.Add("FirstArrivalsFromHeader", FirstArrivalsFromHeader,
              "take the first arrivals from that header key");
    table.Add("FirstArrivalsFromCard", ArrivalsPort, "take the first arrivals from the first-break card");
}

bool SbObsPositioning::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!m_arrivals.Load(*this, ArrivalsPort))
        return false;
    // CollectPicks dereferences m_arrivals whenever the header switch is off, so a job without
    // either source of picks has to stop here.
    if (!FirstArrivalsFromHeader && !m_arrivals) {
        Console()->Message("There is a problem with your First Arrivals picks!", Qt::red);
        return FailJob();
    }
    return true;
}

// These are the headers that ProcessRecord overwrites; Attribute carries the computed water
// velocity.
void SbObsPositioning::RegisterOutputHeaders()
{
    using enum TraceHeaderKey;
    for (const TraceHeaderKey key :
         {Attribute, ReceiverEasting, ReceiverNorthing, ReceiverElevation, Offset, CmpEasting, CmpNorthing})
        Output().Dataset->HeaderKeys.DeclareAddedKey(key);
}

// Source depths are the magnitudes of the source elevations, from either source of picks.
std::vector<SbObsPositioning::Pick> SbObsPositioning::CollectPicks() const
{
    std::vector<Pick> picks;
    // The header key wins when both sources of picks are switched on.
    if (FirstArrivalsFromHeader) {
        for (const SeismicTrace& trace : Input()) {
            const TraceHeaderValues& header = trace.Header;
            // A header value of 0 means that the trace has no pick. Times come in milliseconds and
            // are solved in seconds, which makes the velocity metres per second for positions in
            // metres.
            if (const double time = header.Value(FirstArrivalsHeaderValue); time != 0)
                picks.push_back({header.SourceEasting, header.SourceNorthing,
                                 std::abs(header.SourceElevation), time * 0.001});
        }
    } else {
        for (const SeismicPick& pick : m_arrivals->PicksForGather(Input()))
            picks.push_back(
                {pick.SourceEasting, pick.SourceNorthing, std::abs(pick.SourceElevation), pick.Time * 0.001});
    }
    return picks;
}

// For shots i and 0, (x_i - X)^2 + (y_i - Y)^2 + h^2 = v^2 t_i^2 differ by a linear equation in X, Y and v^2.
// The positions are taken about the shots' centroid, so that along a line of shots the least-norm answer
// puts the receiver on the line.
std::pair<std::optional<SbObsPositioning::Receiver>, bool>
SbObsPositioning::Locate(const std::vector<Pick>& picks)
{
    if (picks.size() < LeastPicks)
        return {std::nullopt, true};
    // Shots along a due-east line show why the centroid matters: their northings about it are all
    // 0, so the second column of the matrix is 0, the least-norm Y is 0, and adding the centroid
    // back puts the receiver on the line.
    double centreEast = 0, centreNorth = 0;
    for (const Pick& pick : picks) {
        centreEast += pick.Easting;
        centreNorth += pick.Northing;
    }
    centreEast /= static_cast<double>(picks.size());
    centreNorth /= static_cast<double>(picks.size());

    // Shot 0 is the reference that each other shot is subtracted from, so n picks give n - 1 rows,
    // and at least three. An error in the time of shot 0 therefore enters every row.
    const std::ptrdiff_t rows = std::ssize(picks) - 1;
    std::vector<double> matrix(static_cast<std::size_t>(rows) * 3), rightSide(static_cast<std::size_t>(rows));
    const double east0 = picks[0].Easting - centreEast, north0 = picks[0].Northing - centreNorth;
    const double time0 = picks[0].Time;
    for (std::ptrdiff_t row = 0; row < rows; ++row) {
        const Pick& pick = picks[static_cast<std::size_t>(row) + 1];
        const double east = pick.Easting - centreEast, north = pick.Northing - centreNorth;
        // Subtracting the equation of shot i from that of shot 0 cancels h^2, which holds only if
        // the sources share one depth. Halving both sides leaves (x0 - xi) X + (y0 - yi) Y + v^2
        // (t0^2 - ti^2) / 2 on the left, so the third unknown is the squared velocity.
        matrix[row * 3 + 0] = east0 - east;
        matrix[row * 3 + 1] = north0 - north;
        matrix[row * 3 + 2] = (time0 * time0 - pick.Time * pick.Time) * 0.5;
        rightSide[row] = ((east0 * east0 - east * east) + (north0 * north0 - north * north)) * 0.5;
    }
    std::vector<double> singular(3), right(9), solution(3);
    if (!numerics::svd_d(numerics::matrix_view(matrix.data(), rows, 3), singular,
                         numerics::matrix_view(right.data(), 3, 3)))
        return {std::nullopt, false};
    // The floor is relative to the largest value, because the columns mix distances with squared
    // times and have no common scale. A direction that the shots do not resolve is set to exactly
    // 0, so that rounding noise is not divided by and blown up into a huge position.
    const double largest = std::max({0.0, singular[0], singular[1], singular[2]});
    for (double& value : singular)
        if (value < largest * SingularFloor)
            value = 0;
    numerics::svd_backsubstitute_d(numerics::matrix_view<const double>(matrix.data(), rows, 3), singular,
                                   numerics::matrix_view<const double>(right.data(), 3, 3), rightSide,
                                   solution);
    // Written as a negation so that a NaN is rejected together with zero and negative squared
    // velocities, before the square root is taken.
    if (!(solution[2] > 0))
        return {std::nullopt, true};

    Receiver receiver{solution[0] + centreEast, solution[1] + centreNorth, 0, std::sqrt(solution[2])};
    double depths = 0;
    // Each pick gives its own depth estimate, and their mean is used. At 1500 m/s, a time of 0.5 s
    // is a path of 750 m; with 450 m of horizontal distance the receiver lies 600 m below the
    // source, and a source depth of 5 m makes that 605 m.
    for (const Pick& pick : picks) {
        const double east = pick.Easting - receiver.Easting, north = pick.Northing - receiver.Northing;
        // A time too short for the horizontal distance puts the receiver at the source's depth.
        const double below = solution[2] * pick.Time * pick.Time - (east * east + north * north);
        depths += std::sqrt(std::max(below, 0.0)) + pick.Depth;
    }
    // Depths are positive downward and elevations upward, hence the sign.
    receiver.Elevation = -depths / static_cast<double>(picks.size());
    return {receiver, true};
}

bool SbObsPositioning::ProcessRecord()
{
    const std::vector<Pick> picks = CollectPicks();
    const auto [receiver, converged] = Locate(picks);
    if (!converged) {
        Console()->Error(
            "No convergence in 30 iterations, check source Easting/Northing/Elevation and First break "
            "information on your input data",
            true);
        return FailJob();
    }
    // Serves the warning only; an empty record has no first trace to ask, so 0 stands in.
    const int fieldFile = Input().IsEmpty() ? 0 : Input()[0].Header.FieldFile;
    if (!receiver) {
        Console()->Warning(
            QString("%1: field file %2: its %3 first-arrival picks give no receiver position, so the "
                    "record passes unchanged.")
                .arg(GetName())
                .arg(fieldFile)
                .arg(picks.size()),
            false);
        return true;
    }
    // An odd velocity is only reported; the values are still written to the traces.
    if (CheckRange && (receiver->Velocity > MaximumVelocity || receiver->Velocity < MinimumVelocity))
        Console()->Warning(QString("The computed velocity (%1) is out of the specified range!")
                               .arg(receiver->Velocity, 0, 'g', 6),
                           true);

    for (SeismicTrace& trace : Output()) {
        TraceHeaderValues& header = trace.Header;
        header.ReceiverEasting = receiver->Easting;
        header.ReceiverNorthing = receiver->Northing;
        header.ReceiverElevation = receiver->Elevation;
        header.Attribute = receiver->Velocity;
        const auto distance = static_cast<float>(
            std::hypot(header.SourceEasting - receiver->Easting, header.SourceNorthing - receiver->Northing));
        // The offset is the horizontal distance, signed by the side of the source. A source 300 m
        // east and 400 m north of the receiver gets 500, one 300 m west gets -500, and one at the
        // same easting counts as negative.
        header.Offset = header.SourceEasting > receiver->Easting ? distance : -distance;
        header.CmpEasting = (receiver->Easting + header.SourceEasting) * 0.5;
        header.CmpNorthing = (receiver->Northing + header.SourceNorthing) * 0.5;
    }
    return true;
}
