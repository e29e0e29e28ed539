/*
 * Sums input traces into one output gather per record through kaj::datumTrace, with traveltime
 * tables blended to each trace's place. Begin comes first: it sizes the tables and the gather and
 * drops what the record before left behind. Datum then chooses a pair of table positions, has
 * LoadResiduals and ReferenceOf supply what is not yet in hand, blends both into shared work
 * arrays and hands the trace to the summation. ScaledRow reads the gather afterwards. The calls
 * share those work arrays, so they must follow one another and not overlap.
 */
#include "steps/kit/TableDatuming.h"

#include "numerics/CheckedConversion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

/// The datum is placed to this share of a table depth interval.
constexpr int DatumPlacesPerDepth = 100;

// Snaps a blend weight within 0.01 of a node onto it, so 0.995 gives 1 and the other node drops
// out. It also bounds the weight: a place before the first node gives 0 and one past the last
// gives 1, so the blends hold the end value and do not extrapolate.
float Snapped(float fraction)
{
    if (fraction <= 0.01F)
        return 0;
    if (fraction >= 0.99F)
        return 1;
    return fraction;
}

} // namespace

TableDatuming::TableDatuming(const TableGrid& grid, const TableDatumingSettings& settings, TableReader read)
    : m_grid(grid), m_settings(settings), m_read(std::move(read))
{}

void TableDatuming::Begin(DatumingRecord record)
{
    m_record = std::move(record);
    const double lateralExtent = static_cast<double>(m_grid.LateralCount - 1) * m_grid.LateralInterval;
    const double lastSource =
        m_grid.FirstPositionOffset + static_cast<double>(m_grid.PositionCount - 1) * m_grid.PositionSpacing;
    const double reach =
        std::min(std::max(lastSource, lateralExtent - m_grid.FirstPositionOffset),
                 0.5 * m_settings.MaxOffset + static_cast<double>(m_settings.LateralAperture));
    // One row for each receiver spacing within reach, plus two: a reach of 1000 at a spacing of 25
    // gives 42 rows. The cap of 1.0e7 comes before the conversion, so that a tiny spacing cannot
    // exceed an int. Reference tables and the blend all take this count, which keeps their shapes
    // equal.
    m_offsets = numerics::truncate_to<int>(std::trunc(std::min(reach / m_record.ReceiverSpacing, 1.0e7))) + 2;
    const int lateral = m_grid.LateralCount;
    const int depths = m_grid.DepthCount;
    // The references depend on the record's receiver spacing and source depths, and the residuals
    // have those references taken off, so neither may outlive the record. A pair of -1 matches no
    // real pair and makes the first trace load its tables.
    m_references.clear();
    m_pair = -1;
    m_residualA = numerics::WorkArray<float, 2>(depths, lateral);
    m_residualB = numerics::WorkArray<float, 2>(depths, lateral);
    m_residual = numerics::WorkArray<float, 2>(depths, lateral);
    m_blended.emplace(m_offsets, depths);
    m_gather = numerics::WorkArray<float, 2>(m_record.Samples, m_record.Traces);
}

const kaj::ReferenceTables& TableDatuming::ReferenceOf(int position)
{
    auto found = m_references.find(position);
    if (found == m_references.end()) {
        // A std::map leaves its elements in place when others are added, so a reference returned
        // here stays valid while Datum asks for the next position, until Begin clears the map.
        found = m_references.try_emplace(position, m_offsets, m_grid.DepthCount).first;
        const float depth = m_record.SourceDepths[static_cast<std::size_t>(position)];
        // The source velocity is that of the linear medium at the source's depth: 1500 at the
        // surface with a gradient of 0.5 gives 1600 at depth 200.
        kaj::referenceTraveltimeTables(
            {.offsetInterval = m_record.ReceiverSpacing,
             .depthInterval = m_grid.DepthInterval,
             .firstDepth = m_grid.FirstDepth,
             .sourceDepth = depth,
             .gradient = m_settings.Gradient,
             .sourceVelocity = m_settings.SurfaceVelocity + m_settings.Gradient * depth},
            found->second);
    }
    return found->second;
}

// The residual tables of positions k and k + 1: the tables in seconds, less the reference of each.
bool TableDatuming::LoadResiduals(int pair)
{
    for (int side = 0; side < 2; ++side) {
        numerics::WorkArray<float, 2>& residual = side == 0 ? m_residualA : m_residualB;
        const int position = pair + side;
        if (!m_read(position, side, residual))
            return false;
        // The scaling from milliseconds must come before the subtraction, because the reference is
        // in seconds: 850 becomes 0.85.
        for (float& time : residual)
            time /= 1000;
        const float place =
            m_grid.FirstPositionOffset + static_cast<float>(position) * m_grid.PositionSpacing;
        kaj::subtractTraveltimeByOffset(m_grid.FirstLateral, m_grid.LateralInterval,
                                        ReferenceOf(position).time.view(), m_record.ReceiverSpacing, residual,
                                        place);
    }
    m_pair = pair;
    return true;
}

DatumResult TableDatuming::Datum(std::span<const float> samples, float source, float position)
{
    const float firstSource = m_grid.FirstPositionOffset;
    const float lastSource =
        firstSource + static_cast<float>(m_grid.PositionCount - 1) * m_grid.PositionSpacing;
    // Besides leaving traces out, this keeps the table position computed below from being negative
    // or past the last one. A trace exactly at the largest offset is kept.
    if (std::min(source, position) < firstSource || std::max(source, position) > lastSource ||
        std::abs(position - source) > m_settings.MaxOffset)
        return DatumResult::LeftOut;

    const float u = (position - firstSource) / m_grid.PositionSpacing;
    // The pair stops at the last but one position so that pair + 1 exists, which needs at least
    // two positions. With five positions 100 apart from 0, a place of 250 gives pair 2 and weight
    // 0.5, and the last place, 400, gives pair 3 and weight 1.
    const int pair = std::min(numerics::truncate_to<int>(std::trunc(u)), m_grid.PositionCount - 2);
    const float weight = Snapped(u - static_cast<float>(pair));
    // Tables are read again only when the pair changes, so traces that come in order of position
    // cost the fewest reads. The blend below is still made for each trace, as its weight differs.
    if (pair != m_pair && !LoadResiduals(pair))
        return DatumResult::ReadFailed;
    kaj::blendTables(1 - weight, weight, m_residualA, m_residualB, m_residual);
    const kaj::ReferenceTables& near = ReferenceOf(pair);
    const kaj::ReferenceTables& far = ReferenceOf(pair + 1);
    kaj::ReferenceTables& blended = *m_blended;
    // The references take the same weights as the residuals, so that the two blended parts still
    // add up to the blend of the full tables.
    kaj::blendTables(1 - weight, weight, near.time, far.time, blended.time);
    kaj::blendTables(1 - weight, weight, near.rayParameter, far.rayParameter, blended.rayParameter);
    kaj::blendTables(1 - weight, weight, near.spreading, far.spreading, blended.spreading);
    kaj::blendTables(1 - weight, weight, near.angle, far.angle, blended.angle);

    // The dip of the present datum at the position.
    const float u2 = (position - m_grid.FirstLateral) / m_grid.LateralInterval;
    const int column = std::clamp(numerics::truncate_to<int>(std::trunc(u2)), 0, m_grid.LateralCount - 2);
    const float w2 = Snapped(u2 - static_cast<float>(column));
    const float dip = (1 - w2) * m_record.DatumDips[static_cast<std::size_t>(column)] +
                      w2 * m_record.DatumDips[static_cast<std::size_t>(column) + 1];

    std::vector<float> trace(samples.begin(), samples.end());
    const float interval = m_record.SampleInterval;
    // The padding is in samples: an aperture of 60 degrees, a spacing of 25, a velocity of 1500
    // and an interval of 0.004 s give 0.866 * 2 * 25 / 6 = 7.2, cut to 7. The clamp gives at least
    // one sample and keeps the conversion within an int.
    const auto padding = numerics::truncate_to<int>(std::clamp(
        std::trunc(std::sin(static_cast<double>(m_settings.AngleAperture) * std::numbers::pi / 180) * 2 *
                   m_record.ReceiverSpacing / (m_settings.SurfaceVelocity * static_cast<double>(interval))),
        1.0, 1.0e6));
    kaj::DatumingOutput output{
        .traces = m_gather, .first = m_record.FirstReceiver, .spacing = m_record.ReceiverSpacing};
    const kaj::DatumingAxis depths{m_grid.DepthCount, m_grid.FirstDepth, m_grid.DepthInterval};
    // The finer depth axis spans the same range as the tables: 11 depths at 10 become 1001 places
    // at 0.1. The depth view reads two values per lateral node straight from DatumDepths, which
    // must hold that many.
    const int result = kaj::datumTrace(
        m_filter,
        {.samples = trace, .timeOrigin = 0, .interval = interval, .position = position, .surfaceAngle = dip},
        output,
        {(m_grid.DepthCount - 1) * DatumPlacesPerDepth + 1, m_grid.FirstDepth,
         m_grid.DepthInterval / DatumPlacesPerDepth},
        {.sampling = {m_grid.LateralCount, m_grid.FirstLateral, m_grid.LateralInterval},
         .depths = numerics::matrix_view<const float>(m_record.DatumDepths.data(), m_grid.LateralCount, 2)},
        {.padding = padding,
         .highCut = m_settings.HighCut,
         .aperture = m_settings.LateralAperture,
         .angleAperture = m_settings.AngleAperture,
         .antiAlias = m_settings.AntiAlias,
         .sign = m_settings.Direction},
        {.time = blended.time,
         .rayParameter = blended.rayParameter,
         .angle = blended.angle,
         .spreading = blended.spreading,
         .residual = m_residual,
         .depth = depths,
         .lateral = {m_grid.LateralCount, m_grid.FirstLateral, m_grid.LateralInterval}});
    switch (result) {
    case kaj::DatumingBeyondSurface: return DatumResult::BeyondSurface;
    case kaj::DatumingBelowRange: return DatumResult::BelowRange;
    case kaj::DatumingFilterFailed: return DatumResult::FilterFailed;
    default: return DatumResult::Summed;
    }
}

// Scales a copy, so the gather itself stays unscaled and can take more traces or be read again. A
// spacing of 25 gives a factor of about 9.97.
std::vector<float> TableDatuming::ScaledRow(int trace) const
{
    const auto scale = static_cast<float>(1.0 / std::sqrt(6.283185307179586) * m_record.ReceiverSpacing);
    const std::span<const float> row = m_gather[trace];
    std::vector<float> scaled(row.begin(), row.end());
    for (float& sample : scaled)
        sample *= scale;
    return scaled;
}
