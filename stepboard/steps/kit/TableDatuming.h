// Kirchhoff datuming of the traces of a 2-D shot gather over a traveltime table dataset (see
// TraveltimeTables.h). Each trace is summed into a gather on the record's receiver line with the tables of
// the two table positions that bracket its place, blended by distance: the ray-traced tables less an
// analytic reference in a medium whose velocity grows linearly with depth, and that reference. The
// reference tables of a position are made when a trace first needs them, and the pair of ray-traced
// tables in hand serves every trace between the same two positions.
#pragma once

#include "steps/kit/TraveltimeTables.h"
#include "voklib/kernels/Datuming.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

struct TableDatumingSettings
{
    float SurfaceVelocity = 1500; ///< Of the reference medium, at depth 0.
    float Gradient = 0;
    float HighCut = 0;   ///< Hz.
    float MaxOffset = 0; ///< Traces farther from their source are left out.
    float LateralAperture = 0;
    float AngleAperture = 60; ///< Degrees.
    bool AntiAlias = true;
    int Direction = 1; ///< 1 downward, -1 upward.
};

/// The table of a position, from 0, in milliseconds: a row of depths for each lateral node. `side` is 0 for
/// the first of a pair and 1 for the second, so that a reader can keep one of each. False fails the job,
/// with the message given.
using TableReader = std::function<bool(int position, int side, numerics::MatrixView<float> rows)>;

/// What a record gives the datuming.
struct DatumingRecord
{
    int Traces = 0;
    int Samples = 0;
    float SampleInterval = 0; ///< Seconds.
    float FirstReceiver = 0;  ///< Lateral place of the gather's first trace.
    float ReceiverSpacing = 0;
    std::vector<float> DatumDepths;  ///< Two at each lateral node of the tables: present, target.
    std::vector<float> DatumDips;    ///< Of the present datum, at each lateral node.
    std::vector<float> SourceDepths; ///< Of the present datum, at each table position.
};

enum class DatumResult { Summed, LeftOut, ReadFailed, BeyondSurface, BelowRange, FilterFailed };

class TableDatuming
{
public:
    TableDatuming(const TableGrid& grid, const TableDatumingSettings& settings, TableReader read);

    /// Begins a record, with a gather of zeros.
    void Begin(DatumingRecord record);
    /// Sums the samples of a trace from `source`, placed at `position`, into the gather; a trace outside
    /// the positions or beyond the largest offset is left out.
    DatumResult Datum(std::span<const float> samples, float source, float position);
    /// Row `trace` of the gather, scaled by the receiver spacing over the root of 2 pi.
    std::vector<float> ScaledRow(int trace) const;

private:
    const kaj::ReferenceTables& ReferenceOf(int position);
    bool LoadResiduals(int pair);

    TableGrid m_grid;
    TableDatumingSettings m_settings;
    TableReader m_read;
    kaj::DatumingFilter m_filter;

    DatumingRecord m_record;
    int m_offsets = 0; ///< Rows of the reference tables.
    std::map<int, kaj::ReferenceTables> m_references;
    int m_pair = -1; ///< The table positions k and k + 1 whose residuals are in hand.
    numerics::WorkArray<float, 2> m_residualA, m_residualB, m_residual;
    std::optional<kaj::ReferenceTables> m_blended;
    numerics::WorkArray<float, 2> m_gather;
};
