/*
 * Migrates one 2-D line slice by slice, each record being a single frequency of every CMP and
 * offset. Setup fixes the transform grid, the velocities of each depth step and one image shared
 * by the copies of the step. A slice inside the pass band is tapered, laid on a periodic
 * half-offset axis and continued downward step by step, giving a private set of image samples that
 * is added to the shared image in the slice's turn. Slices must arrive in rising frequency,
 * because the first one above the high cut hands the image out and everything later yields empty
 * records.
 */
#include "steps/migration/Sb2DPreStackPSPIMigration.h"

#include "numerics/PfaLengths.h"
#include "project/KajProject.h"
#include "steps/kit/FrequencySlices.h"
#include "steps/kit/PortWarnings.h"
#include "steps/migration/PspiSettings.h"
#include "steps/migration/PspiSlices.h"
#include "voklib/containers/Fft.h"
#include "voklib/kernels/trigrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

const StepInfo Sb2DPreStackPSPIMigration::Info{
    .Code = 916,
    .Title = "PSPI 2D Pre-Stack Migration",
    .Help = "MigrationSteps.html#PSPIPreStackMigration",
    .Summary = "Migrates frequency slices of a pre-stack 2-D line to time or depth by phase shift plus "
               "interpolation in midpoint and half-offset.",
    .MultiThread = true,
    .TakesSection = true,
    .Details =
        "<p>Takes frequency slices (dataset kind 42) of a pre-stack 2-D line in midpoint and offset, in two "
        "flows: (1) Seismic File reading the CMP gathers, before moveout, by CMP and Offset with a record "
        "at each CMP, every gather holding every offset from the smallest to the largest at one increment "
        "(regularise them first where they do not), then Frequency Slices in processing mode, which makes "
        "a trace for each frequency from 0 Hz to Nyquist of each CMP, with two samples (the real and the "
        "imaginary part) for each offset, then Seismic File writing the slices; (2) Seismic File reading "
        "them by Slice number and CMP, a record at each slice number, then this step, then Seismic File "
        "writing the image. The image is one record of a trace for each CMP, in time or depth, handed out "
        "when the first slice above <code>HighCutFrequency</code> arrives; the records before it are "
        "empty.</p>\n"
        "<p>The image at each time or depth is the wavefield continued down to it at zero half-offset, "
        "where the offsets of a reflection's Fresnel zone in half-offset have gathered. It is not at the "
        "stack's scale, but grows with the count of the offsets and their span: on a line of 41 CMPs 10 m "
        "apart, of 600 ms at 4 ms, whose gathers hold a level 25 Hz Ricker reflector of height 1 at 400 ms "
        "in 2000 m/s, by the road above with <code>MaxTime</code> 520, <code>Padding</code> 0 and "
        "<code>UseConstantVelocity</code> at 2000 m/s, the image's envelope peaks at 93 at the middle CMP "
        "from 31 offsets from -300 to 300 m, and at 337 from 61 offsets from -600 to 600 m, within 1 % at 2 "
        "ms; the figures follow the wavelet and the reflector's time. Every frequency between 0 Hz and Nyquist counts twice, for itself and its "
        "negative twin, as the slices hold only the one. Scale the image with a gain step where its level "
        "must compare with a stack's.</p>\n"
        "<p>A dipping reflector comes out weaker than a level one at the same depth: under a dip the "
        "offsets gathered at zero half-offset span a narrower range of reflection angles, and the image "
        "grows with that range. With reflections of one height at every offset the level falls about as the "
        "cosine of the dip to the power 1.5: on a line of 201 CMPs 10 m apart, of 1500 ms at 4 ms, whose gathers of 31 offsets from "
        "-300 to 300 m hold a 25 Hz plane in 2000 m/s through 500 m under the 91st CMP, by the road above "
        "with Frequency Slices' <code>UseTraceBinning</code> at a <code>BinningValueIncrement</code> of 20 m, "
        "<code>MaxTime</code> 640, <code>Padding</code> 24 and <code>UseConstantVelocity</code> at 2000 m/s, "
        "with a <code>MigrationStep</code> of 1, planes of 15, 30 and 45 degrees come out 0.95, 0.80 and 0.59 "
        "as high there as a level reflector at that depth. The images of a "
        "step's samples are interpolated between its top and its bottom, which takes more from steeper dips: "
        "on a line of 61 CMPs 10 m apart, of 400 ms at 4 ms, whose gathers of 21 offsets from -200 to 200 m "
        "hold a 25 Hz plane in 2000 m/s through a depth of 200 m under the 21st CMP, by the road above with "
        "<code>MaxTime</code> 280, <code>Padding</code> 0 and <code>UseConstantVelocity</code> at 2000 m/s, "
        "at the default step of 10 samples, planes of 15, 30 and 45 degrees come out 0.96, 0.78 and 0.45 as "
        "high there as a level reflector at that depth, within 0.02, 0.03 and 0.07 for wavelets of 20 and 30 "
        "Hz and with the planes 10 % deeper; the figures follow the sample interval, which sets a step's "
        "thickness. Where the velocity rises from 1800 m/s at the surface by 0.5 m/s for every "
        "metre down, on a line of 151 CMPs 12.5 m apart, of 1000 ms at 4 ms, whose gathers of 61 offsets from "
        "-750 to 750 m hold a 25 Hz plane through 500 m under the 76th CMP, by the road above with Frequency "
        "Slices' <code>UseTraceBinning</code> at a <code>BinningValueIncrement</code> of 25 m and the velocity "
        "from an interval card, at the default step, with <code>MaxTime</code> 1000 (or in depth "
        "<code>MaxDepth</code> 1000 and <code>DzOut</code> 4), at the 60th, 68th, 76th and 84th CMPs a plane "
        "of 15 degrees comes out 0.91 to 0.97 as high as a level reflector at the 76th, in time or depth, one of 30 "
        "degrees 0.71 to 0.79 as high, and one of 45 degrees 0.36 to 0.47 as high, up to 12 ms (in depth "
        "13.4 m) from its place and turned by up to 83 degrees.</p>\n"
        "<p>Gathering the offsets at zero half-offset turns a reflection's wavelet by 45 degrees, as a "
        "Kirchhoff summation along a line does; the step turns every slice back by as much, so that a "
        "reflector comes out zero phase at its time or depth. A point diffractor, gathered along the line "
        "of CMPs as well, keeps about 45 degrees, as it does in the post-stack Kirchhoff migration: one 400 m "
        "under the middle of a line of 41 CMPs 10 m apart, of 560 ms at 4 ms, whose gathers of 21 offsets "
        "from -200 to 200 m carry a 25 Hz Ricker wavelet in 2000 m/s, by the road above with "
        "<code>MaxTime</code> 480, <code>Padding</code> 0 and <code>UseConstantVelocity</code> at 2000 m/s, "
        "comes out at the CMP over it with a phase of -44 degrees, as a cos(wt + p), where its envelope "
        "peaks, within 0.5 degrees at 2 ms, for wavelets of 20 and 30 Hz and with it 10 % deeper.</p>\n"
        "<p>The traces at each end of the line are tapered before the migration, so that its ends add no "
        "event of their own: a tenth of the line's CMPs, and at most 100, at each end, by a half cosine "
        "that rises from near 0 at the end trace to 1.</p>\n" STEPBOARD_PSPI_TIMES_HTML,
    .SurveyReads = "MidpointDimension CrosslineDimension",
};

/// The image that every copy adds to, each in its slice's turn, and whether it has gone out.
struct Sb2DPreStackPSPIMigration::Image
{
    // Indexed by output sample first and CMP second, the opposite of a trace, so WriteImage
    // gathers each trace across the rows. Row 0 stays at zero, since Migrate images from sample 1
    // down.
    std::vector<std::vector<float>> Samples; ///< For each output sample, of every CMP.
    bool Written = false;
};

namespace {

/// CMPs tapered at each end of the line: a tenth of its CMPs, at most this many.
constexpr int EdgeTaper = 100;

/// Midpoint rows whose images are summed together.
constexpr int SummedRows = 4;
constexpr int EdgeTaperShare = 10;

/// Gathering a reflection's offsets at zero half-offset along the line sums them as a Kirchhoff summation
/// along a line does, which turns the wavelet by 45 degrees; each slice is turned back by as much. With the
/// sign e^(-iωt) of the slices' transform, a turn of the wavelet by -45 degrees is a factor e^(iπ/4).
const std::complex<float> OffsetTurnBack = std::polar(1.0F, static_cast<float>(std::numbers::pi / 4));

} // namespace

void Sb2DPreStackPSPIMigration::Describe(ParameterTable& table)
{
    DescribeMode(table);
    table.Add("TraceSpacing", TraceSpacing, "distance between CMPs")
        .Needs("above 0 where it stands in for a spacing that the input or the survey lacks");
    DescribeBand(table);
    table.Add("HighCutFrequency", HighCutFrequency, "Hz; the first slice above it hands the image out")
        .Needs("below the last frequency of the slices");
    DescribeBandEnd(table);
    table.Add("Padding", Padding, "CMPs added before the midpoint transform")
        .Between(0, numerics::LongestPfaLength)
        .Needs(QString("with the CMPs, at most %1").arg(numerics::LongestPfaLength));
    DescribeVelocity(table, HasCard(VelocityPort));
    table.Add("UseCMPVelocity", UseCMPVelocity, "image in depth at each CMP's velocity, not along the legs");
}

// Migrate puts trace j of a record into midpoint row j and takes the whole record as one
// frequency. That holds only with a record for each slice number and the traces in CMP order
// within it.
bool Sb2DPreStackPSPIMigration::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using enum TraceHeaderKey;
    if (IsCopy() ||
        (keys.Primary == SliceNumber && keys.Secondary == Cmp && keys.Flag == RecordFlag::OnPrimary))
        return true;
    message =
        "2D Pre-stack PSPI Migration step requires that the\nsort keys of the input data file must be set "
        "to:\n\n  Primary sort key - Slice Number\n  Secondary sort key - CMP\n  Create record at - Change "
        "in primary";
    return false;
}

// The order matters: the grid and the CMP numbering must be complete before the velocities are
// built, because BuildVelocities samples them at m_firstCmp, m_cmpIncrement and Cmps, and
// m_outputCount must be known before the image is sized.
bool Sb2DPreStackPSPIMigration::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const DatasetDescription& data = InputData();
    if (!ReadSlicesAndSettings())
        return false;
    if (data.Dimension == 3)
        return Refuse(
            "the slices are of 3-D data, and the step migrates one 2-D line: make the frequency slices "
            "of one CMP line at a time, from a record of that line's traces");
    m_band = {LowCutFrequency, LowPassFrequency, HighPassFrequency, HighCutFrequency};
    // Only a slice above HighCutFrequency reaches WriteImage, so the input has to hold at least
    // one. With a high cut of 60 Hz, slices that end at 60 Hz are refused. The negated comparison
    // turns down a NaN as well.
    if (!(m_lastFrequency > HighCutFrequency))
        return Refuse("the slices end at or below HighCutFrequency, and no slice would hand out the image");

    if (!CountOutput())
        return false;
    Geometry& g = m_geometry;
    g.Depth = m_depth;
    g.OutputStep = m_outputStep;

    g.Cmps = CmpStationCount(data, TraceHeaderKey::Cmp);
    m_firstCmp = static_cast<float>(data.Ranges[TraceHeaderKey::Cmp].OrZero().Minimum);
    m_cmpIncrement = data.CmpNumberIncrement > 0 ? data.CmpNumberIncrement : 1;
    // Each CMP station must have its trace in the record, as rows are matched to CMPs by position
    // and not by the CMP number in the header.
    if (TracesPerRecord() != g.Cmps) {
        return Fail(QString("\n Expected %1 cmp lines, but %2 complex samples read \n")
                        .arg(g.Cmps)
                        .arg(TracesPerRecord()));
    }
    // Every offset takes two samples, the real and the imaginary part, so 122 samples are 61
    // offsets. Fewer than two would leave no increment to derive and would make the division below
    // one by zero.
    m_offsets = SamplesPerTrace() / 2;
    if (m_offsets < 2 || data.TraceKeyCount != m_offsets)
        return Refuse("the slices do not hold two or more offsets on an even grid");
    const float offsetStep = (data.TraceKeyLast - data.TraceKeyFirst) / static_cast<float>(m_offsets - 1);
    g.HalfOffsetStep = offsetStep / 2;
    if (!(g.HalfOffsetStep > 0))
        return Refuse("the offsets of the slices must rise");
    // Offsets of -600 to 600 m at 20 m give half-offsets of -300 to 300 m at 10 m, and the axis
    // length below becomes 600 / 10 + 1.5, cut to 61: one for the end point and a half against
    // rounding. Where all offsets are positive, the axis is still stretched back to zero.
    m_halfOffsetFirst = data.TraceKeyFirst / 2;
    m_halfOffsetLast = data.TraceKeyLast / 2;
    // The axis reaches from zero half-offset, where the image is taken, to the farthest offset on either
    // side.
    const int n = static_cast<int>(
        (std::max(m_halfOffsetLast, 0.0F) - std::min(m_halfOffsetFirst, 0.0F)) / g.HalfOffsetStep + 1.5F);
    // The half-offset axis is periodic. Continuation carries a dipping reflection's energy past the largest
    // half-offset, and with a quarter of the offsets' span of zeros it wraps round onto the smallest and
    // weakens the image at zero half-offset, by up to a tenth at 45 degrees where the offsets are few; half
    // their span holds it off. The image keeps the level that a quarter gives.
    const int quarter = numerics::pfa_valid_length_even(n + static_cast<int>(std::lround(n * 0.25F)));
    // For 61 half-offsets this asks for 61 + 31 = 92 columns, and the quarter above for 76, before
    // either goes to a valid transform length. The length must be even, since the operator is
    // built on one half of the columns and mirrored onto the other.
    g.HalfOffsets = numerics::pfa_valid_length_even(n + static_cast<int>(std::lround(n * 0.5F)));
    // The image is formed as HalfOffsets times the wavefield at zero half-offset, so this factor
    // leaves the quarter length times that value. Changing the padding alone therefore does not
    // change the image's level.
    g.ImageScale = static_cast<float>(quarter) / static_cast<float>(g.HalfOffsets);

    const SurveyRecord survey = Survey();
    // The spacing along the line is the crossline dimension in a 3-D project and the midpoint
    // dimension in a 2-D one. Any other project gives 0, which fails below unless the spacing is
    // specified by hand.
    const double surveySpacing = Project()->SurveyDimension == SurveyType::ThreeD ? survey.CrosslineDimension
                                 : Project()->SurveyDimension == SurveyType::TwoD ? survey.MidpointDimension
                                                                                  : 0;
    g.CmpSpacing = SpecifyTraceSpacing ? TraceSpacing : static_cast<float>(surveySpacing);
    if (!(g.CmpSpacing > 0))
        return Fail("The input group interval is bad - Specify the trace spacing manually. " +
                    StandInFault(SpecifyTraceSpacing, "TraceSpacing", "SpecifyTraceSpacing",
                                 {Project()->SurveyDimension == SurveyType::ThreeD ? "CrosslineDimension"
                                                                                   : "MidpointDimension"}));
    // The padding keeps energy that leaves one end of the line from wrapping straight onto the
    // other, as the midpoint axis is periodic too. A result shorter than the length asked for
    // means that no valid length is long enough, which the next check relies on.
    g.Midpoints = numerics::pfa_valid_length_even(g.Cmps + Padding);
    if (g.Midpoints < g.Cmps + Padding)
        return Refuse(QString("Padding of %1 and the %2 CMPs are more than the transform takes, %3")
                          .arg(Padding)
                          .arg(g.Cmps)
                          .arg(numerics::LongestPfaLength));
    if (g.HalfOffsets < n)
        return Refuse("the slices' offsets are more than the transform takes");
    // Radians per metre between neighbouring wavenumbers, 2π over the length of the periodic axis:
    // 100 midpoints 10 m apart give 2π / 1000, about 0.0063.
    g.MidpointWavenumber = static_cast<float>(TwoPi / (static_cast<float>(g.Midpoints) * g.CmpSpacing));
    g.HalfOffsetWavenumber =
        static_cast<float>(TwoPi / (static_cast<float>(g.HalfOffsets) * g.HalfOffsetStep));

    if (!LoadVelocity())
        return false;
    // The table is shared and not built into each copy's own members. Migrate only reads it, so
    // the copies can use it at the same time without a lock.
    m_velocities = SharedBuilt<Velocities>([this](Velocities& table) { return BuildVelocities(table); });
    if (!m_velocities)
        return FailJob();
    m_image = &Shared<Image>();
    // Only the original sizes and clears the image. A copy doing the same would wipe what other
    // slices may have added.
    if (!IsCopy())
        m_image->Samples.assign(static_cast<std::size_t>(m_outputCount),
                                std::vector<float>(static_cast<std::size_t>(g.Cmps)));

    SetOutputRule(OutputRule::Shaped);
    DescribeOutput().SetSamplesPerTrace(m_outputCount);
    return true;
}

// Fills one row of velocities for each migration step, with a value at each CMP. Without a
// velocity card the table stays empty and the call still succeeds; Migrate takes the empty table
// as the sign to use the constant velocity.
bool Sb2DPreStackPSPIMigration::BuildVelocities(Velocities& table)
{
    if (!m_card)
        return true;
    kaj::trigrid grid;
    KAJmat<float> functions;
    if (!SampleCardFunctions(grid, functions))
        return false;
    // The weights that carry the card's functions to the CMPs depend on positions alone, so they
    // are set once here and serve every step; only the column of values changes in the loop.
    grid.velocityCoefficients(m_firstCmp, m_cmpIncrement, m_geometry.Cmps);
    KAJvec<float> column(functions.rows);
    for (int s = 0; s < m_steps; ++s) {
        for (int f = 0; f < functions.rows; ++f)
            column[f] = functions[f][s];
        KAJvec<float> values;
        grid.getGridZ(column, values);
        std::vector<float> row(values.begin(), values.begin() + m_geometry.Cmps);
        // The velocities divide later on, in ω/v and in the slownesses, so a zero would give
        // infinite phases. The negated test on the smallest value covers the entire row.
        if (!(*std::ranges::min_element(row) > 0)) {
            Console()->Message("\n ERROR: Negative or zero velocity calculated. \n");
            return false;
        }
        // The scalar is applied here for card velocities and in Migrate for the constant one, so
        // Extrapolate receives scaled values either way and must not scale again.
        for (float& v : row)
            v *= VelocityScalar;
        table.Rows.push_back(std::move(row));
    }
    return true;
}

void Sb2DPreStackPSPIMigration::RegisterOutputHeaders()
{
    DeclarePspiImageKeys(Output().Dataset->HeaderKeys);
}

// Sorts slices into three cases: one with a band weight is migrated, one without a weight up to
// HighCutFrequency is passed over, and one above it triggers the image. The first two leave an
// empty output record.
bool Sb2DPreStackPSPIMigration::ProcessRecord()
{
    // Emptying the output first means that each early return hands on no traces; only WriteImage
    // enlarges it again.
    Output().Reset(0);
    const SeismicRecord& input = Input();
    const int slice = input[0].Header.SliceNumber;
    const std::optional<float> sliceFrequency = SliceFrequency();
    if (!sliceFrequency)
        return false;
    const float frequency = *sliceFrequency;
    // More traces would run past the rows meant for CMPs. Fewer are accepted: the remaining rows
    // of the wavefield stay at zero.
    if (input.TraceCount() > m_geometry.Cmps)
        return Refuse(QString("slice %1 has more traces than the dataset has CMPs").arg(slice));
    for (const SeismicTrace& trace : input) {
        // ReadSlice fills m_offsets complex values from each trace, so every trace is checked for
        // its two samples per offset before any is read.
        if (static_cast<int>(trace.Samples().size()) != 2 * m_offsets) {
            Console()->Message("\n ERROR: Unexpected frequency slice trace length. \n");
            return FailJob();
        }
    }
    if (const std::optional<float> weight = m_band.Weight(frequency))
        return Migrate(frequency, *weight * SpectrumSideWeight(frequency));
    if (frequency <= HighCutFrequency)
        return true;
    return WriteImage();
}

// Tapers the ends of the line, then rotates each row so that zero half-offset falls in column 0,
// where Extrapolate takes the image. It must run before the transform along the rows, as both the
// taper and the rotation work on half-offsets and not on their wavenumbers.
void Sb2DPreStackPSPIMigration::PrepareWavefield(pspi::Plane& wavefield, int traces) const
{
    // A line of 41 CMPs gets a taper of 4 rows at each end, weighted about 0.15, 0.5, 0.85 and 1.
    // Under 10 CMPs the width is 0 and nothing is tapered.
    const int width = std::min(EdgeTaper, m_geometry.Cmps / EdgeTaperShare);
    for (int k = 0; k < width; ++k) {
        const auto weight = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * (k + 1) / width));
        // The far end is counted from the traces that came and not from the CMP count, so a short
        // record is tapered at its own last trace. The bounds check skips rows that fall before
        // the first one when there are very few traces.
        for (const int row : {k, traces - 1 - k}) {
            if (row >= 0 && row < wavefield.rows)
                for (std::complex<float>& value : wavefield.rowSpan(row))
                    value *= weight;
        }
    }
    // Each offset goes to the column of its half-offset on the periodic axis.
    const int count = wavefield.cols;
    // With half-offsets from -300 m at 10 m the shift is -30: column 30, at zero, moves to column
    // 0, and column 0 wraps to column count - 30. Adding or taking off a whole count below changes
    // no destination; it only keeps the shift small.
    int shift = static_cast<int>(std::lround(m_halfOffsetFirst / m_geometry.HalfOffsetStep)) % count;
    if (shift > count / 2)
        shift -= count;
    if (shift < -count / 2)
        shift += count;
    if (shift == 0)
        return;
    // The rotation needs a second row, because writing in place would overwrite values not yet
    // moved. In the index, count is added after the first remainder since C++ gives a negative
    // remainder for a negative sum.
    std::vector<std::complex<float>> row(static_cast<std::size_t>(count));
    for (int r = 0; r < wavefield.rows; ++r) {
        const std::span<std::complex<float>> values = wavefield.rowSpan(r);
        for (int c = 0; c < count; ++c)
            row[static_cast<std::size_t>(((c + shift) % count + count) % count)] = values[c];
        std::ranges::copy(row, values.begin());
    }
}

// Builds the phase shift through a thickness dz at one reference wavenumber k = ω/v, as the
// product of a source and a receiver leg. The vertical phase k·dz is taken out of both legs;
// Extrapolate puts it back level by level at the local velocity.
void Sb2DPreStackPSPIMigration::BuildExtrapolationOperator(float k, float dz, pspi::Plane& op) const
{
    const Geometry& g = m_geometry;
    const int nm = g.Midpoints, half = g.HalfOffsets / 2;
    const float k2 = k * k;
    // The same removal of k·dz for the damped branch, which has no square-root phase to combine it
    // with. Without it the two branches would disagree once the vertical phase is restored.
    const std::complex<float> turn(std::cos(-k * dz), std::sin(-k * dz));
    // One leg at midpoint wavenumber km and half-offset wavenumber kh, on the half grid.
    KAJmat<std::complex<float>> leg(nm, half);
    const pspi::Share share = Sharer();
    share(nm, [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            // Rows past the middle stand for negative wavenumbers, the order in which a discrete
            // transform lays them out: of 100 rows, row 1 is +1 step and row 99 is -1 step.
            const float km = static_cast<float>(i <= nm / 2 ? i : i - nm) * g.MidpointWavenumber;
            for (int c = 0; c < half; ++c) {
                const float kh = static_cast<float>(c) * g.HalfOffsetWavenumber;
                const float sum = km / 2 + kh / 2;
                // With k = 0.1 and a sum of 0.06, the root is 0.08 and the phase is -0.02 for each
                // metre of dz. At a sum of 0 the phase is 0 and the leg is 1. Beyond k the root
                // would be imaginary, and the wave is made to decay with depth instead of growing.
                const float s = sum * sum;
                leg[i][c] = s <= k2 ? std::polar(1.0F, (std::sqrt(k2 - s) - k) * dz)
                                    : std::exp(-DampingFactor * std::sqrt(s) * dz) * turn;
            }
        }
    });
    // The source leg is the receiver leg at −km.
    op = pspi::Plane(nm, 2 * half, std::complex<float>());
    // A second pass, because each row needs the leg of its mirror row, which another thread may
    // have computed; all legs have to be finished first.
    share(nm, [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const int mirror = (nm - i) % nm;
            for (int c = 0; c < half; ++c)
                op[i][c] = leg[i][c] * leg[mirror][c];
            // Reversing the sign of kh merely swaps the source and the receiver leg, so the
            // product is the same and the negative half is copied. With 2 * half = 8, columns 1, 2
            // and 3 go to 7, 6 and 5.
            for (int c = 1; c < half; ++c)
                op[i][2 * half - c] = op[i][c];
            // The middle column is on neither half of the grid, so it takes its neighbour's value;
            // otherwise it would stay at zero and remove that wavenumber.
            op[i][half] = op[i][half - 1];
        }
    });
}

// The segment's workers take a slice each; where they are fewer than the job's threads, the threads also
// share the work of each slice of a large line. The values are the same either way.
pspi::Share Sb2DPreStackPSPIMigration::Sharer() const
{
    // Small planes, and jobs with a slice in hand for every thread, run the work in one call on
    // the current thread. Otherwise the piece size is rounded up: 100 rows among 8 threads go out
    // 13 at a time, the last piece being shorter.
    const long long elements = static_cast<long long>(m_geometry.Midpoints) * m_geometry.HalfOffsets;
    if (ThreadCount() >= WorkThreads() || elements < pspi::SharedPlaneElements)
        return [](int count, const std::function<void(int, int)>& work) { work(0, count); };
    // One piece a thread: the pieces cost alike, and each hand-over costs.
    return [this](int count, const std::function<void(int, int)>& work) {
        ShareWork(count, work, (count + WorkThreads() - 1) / WorkThreads());
    };
}

pspi::Plane Sb2DPreStackPSPIMigration::ExtrapolateStep(const pspi::Plane& wavefield,
                                                       std::span<const float> velocities, int levels,
                                                       float omega,
                                                       std::span<std::vector<float>> images) const
{
    // Fresh scratch space holds no keys, so the operators are built anew for this one step.
    // Migrate keeps one SliceWork across its steps instead, which lets them be reused.
    SliceWork work;
    Extrapolate(wavefield, velocities, levels, omega, images, work);
    return std::move(work.Bottom);
}

// The midpoint rows and the half-offset columns are shared among the job's threads; what each computes
// is its own rows' or columns' alone.
void Sb2DPreStackPSPIMigration::Extrapolate(const pspi::Plane& wavefield, std::span<const float> velocities,
                                            int levels, float omega, std::span<std::vector<float>> images,
                                            SliceWork& work) const
{
    // Continues the wavefield through one step of several output samples: it extrapolates with a
    // few reference velocities, interpolates between the results at the local velocity, restores
    // the vertical phase sample by sample and images each one. The continued wavefield is left in
    // work.Bottom for the next step.
    const Geometry& g = m_geometry;
    const int nm = g.Midpoints, nh = g.HalfOffsets;
    const auto [lowest, highest] = std::ranges::minmax(velocities);
    const std::vector<float> references = pspi::ReferenceVelocities(lowest, highest);
    const float thickness = static_cast<float>(levels) * g.OutputStep;
    // With UseCMPVelocity, Migrate has already transformed the rows to half-offset wavenumbers, so
    // only the midpoint direction is left to transform. Otherwise the wavefield arrives in
    // half-offset and both directions are needed.
    const int axes = UseCMPVelocity ? kaj::DownColumns : kaj::BothDimensions;
    const pspi::Share share = Sharer();

    std::vector<std::pair<float, float>> keys;
    // In time the thickness is in two-way milliseconds and becomes metres at each reference
    // velocity: 40 ms at 2000 m/s is 40 × 0.001 × 2000 / 2 = 40 m. In depth it is used as it is.
    for (const float v : references) {
        // Each leg travels at the velocity itself: k = ω/v.
        const float dz = g.Depth ? thickness : static_cast<float>(double{thickness} * 0.001 * v / 2);
        keys.emplace_back(omega / v, dz);
    }
    // The operators depend on these pairs, besides the grid and the damping that stay fixed for
    // the job. Under a constant velocity, consecutive steps of equal thickness reuse them, while a
    // thinner last step or a change of velocity rebuilds the set.
    if (keys != work.Keys) {
        work.Operators.resize(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            BuildExtrapolationOperator(keys[i].first, keys[i].second, work.Operators[i]);
        work.Keys = keys;
    }
    pspi::ExtrapolateReferences(share, wavefield, work.Operators, axes, work.Spectrum, work.References);
    const std::vector<pspi::Plane>& extrapolated = work.References;

    // The line's velocities run across the padding from the last CMP's back towards the first's.
    std::vector<float> extended(velocities.begin(), velocities.end());
    // With 4 padding rows, 2400 m/s at the last CMP and 2000 at the first, the padding gets 2400,
    // 2300, 2200 and 2100, which leads on to 2000 where the periodic axis closes. A jump there
    // would scatter energy back into the line.
    const int pad = nm - g.Cmps;
    for (int k = 0; k < pad; ++k)
        extended.push_back(velocities.back() + static_cast<float>(k) *
                                                   (velocities.front() - velocities.back()) /
                                                   static_cast<float>(pad));
    KAJmat<float>& local = work.Local;
    local.resize(nm, nh);
    for (int j = 0; j < nm; ++j)
        std::fill_n(local[j], nh, extended[static_cast<std::size_t>(j)]);

    // The slownesses at a cell's source and receiver, c·dh/dx CMPs before and after its own, along the
    // line extended at its ends by their values.
    const auto slowness = [&](float position) {
        const float clamped = std::clamp(position, 0.0F, static_cast<float>(g.Cmps - 1));
        // Held to the last CMP but one, so that below + 1 stays inside the line: among 5 CMPs,
        // position 4 gives below 3 and fraction 1. A single CMP has no neighbour, and the branches
        // below then use its velocity alone.
        const int below = std::min(static_cast<int>(clamped), g.Cmps - 2 < 0 ? 0 : g.Cmps - 2);
        const float fraction = g.Cmps > 1 ? clamped - static_cast<float>(below) : 0;
        const float v = g.Cmps > 1 ? velocities[below] * (1 - fraction) + velocities[below + 1] * fraction
                                   : velocities[0];
        return 1 / v;
    };
    // The vertical phase of one output sample in midpoint row j.
    // Each row of the factor, of the local velocities and of the bottom is written whole in every step.
    pspi::Plane& factor = work.Factor;
    factor.resize(nm, nh);
    // Gives back the vertical phase that the operators took from both legs, for one output sample.
    // In time it is ω times the sample interval whatever the velocity: 25 Hz and 4 ms give 2π × 25
    // × 0.004, about 0.63 radians.
    const auto factorRow = [&](int j) {
        if (!g.Depth) {
            std::fill_n(factor[j], nh, std::polar(1.0F, omega * g.OutputStep / 1000));
        } else if (UseCMPVelocity) {
            std::fill_n(factor[j], nh,
                        std::polar(1.0F, 2 * omega * g.OutputStep / extended[static_cast<std::size_t>(j)]));
        } else {
            // A half-offset of 50 m at a CMP spacing of 10 m is 5 CMPs, so row 20 takes its
            // slownesses from CMP indices 15 and 25. The phase changes with half-offset, which is
            // why this mode has to keep the rows in half-offset and not in wavenumbers.
            for (int c = 0; c < nh; ++c) {
                const float h = static_cast<float>(c < nh / 2 ? c : c - nh) * g.HalfOffsetStep;
                const float shift = h / g.CmpSpacing;
                const float position = j < g.Cmps ? static_cast<float>(j) : static_cast<float>(g.Cmps - 1);
                const float sum = slowness(position + shift) + slowness(position - shift);
                factor[j][c] = std::polar(1.0F, omega * g.OutputStep * sum);
            }
        }
    };

    pspi::Plane& bottom = work.Bottom;
    bottom.resize(nm, nh);
    pspi::Plane& top = work.Top;
    top.resize(nm, nh);
    for (int level = 1; level <= levels; ++level)
        images[static_cast<std::size_t>(level - 1)].assign(static_cast<std::size_t>(g.Cmps), 0);
    // Each midpoint row is interpolated and carried through the levels on its own. The top is carried only
    // where it is imaged: in the CMPs' rows, and without the half-offset transform at half-offset 0 alone.
    const std::size_t topColumns = UseCMPVelocity ? static_cast<std::size_t>(nh) : 1;
    share(nm, [&](int first, int end) {
        // The bottom now holds the diffraction of the whole step but none of its vertical phase.
        // Applying the factor once for each level brings it to the full wavefield at the last
        // level, ready for the next step.
        pspi::InterpolateRows(extrapolated, references, local, bottom, first, end);
        // A few rows at a time, so that their sums over the half-offset wavenumbers, each in its own order,
        // run side by side.
        for (int from = first; from < end; from += SummedRows) {
            // Padding rows are carried along but not imaged. With 41 CMPs, rows 40 to 43 give an
            // imaged count of 1, and a group that starts at row 44 gives 0.
            const int to = std::min(from + SummedRows, end),
                      imaged = std::max(std::min(to, g.Cmps) - from, 0);
            for (int j = from; j < to; ++j)
                factorRow(j);
            for (int level = 1; level <= levels; ++level) {
                // The top copy gets the vertical phase without any diffraction. At level 1 it is
                // read from the untouched input wavefield and afterwards from itself, so the
                // factor accumulates.
                for (int j = from; j < to; ++j) {
                    if (j < g.Cmps)
                        pspi::Multiply(level == 1 ? wavefield[j] : top[j], factor[j], top[j], topColumns);
                    pspi::Multiply(bottom[j], factor[j], bottom[j], static_cast<std::size_t>(nh));
                }
                if (imaged == 0)
                    continue;
                // nh times the wavefield at half-offset 0: its sum over half-offset wavenumbers, or its own
                // column.
                std::array<float, SummedRows> bottomSums{}, topSums{};
                std::array<const std::complex<float>*, SummedRows> bottoms{}, tops{};
                for (int i = 0; i < imaged; ++i) {
                    bottoms[i] = bottom[from + i];
                    tops[i] = top[from + i];
                }
                if (!UseCMPVelocity) {
                    for (int i = 0; i < imaged; ++i) {
                        bottomSums[i] = static_cast<float>(nh) * bottoms[i][0].real();
                        topSums[i] = static_cast<float>(nh) * tops[i][0].real();
                    }
                } else if (imaged == SummedRows) {
                    // The loops are swapped against the branch below, but each row still adds its
                    // columns in rising order, so a row's sum does not depend on how many rows
                    // share its group. That keeps the image the same however the rows are split
                    // among threads.
                    for (int c = 0; c < nh; ++c)
                        for (int i = 0; i < SummedRows; ++i) {
                            bottomSums[i] += bottoms[i][c].real();
                            topSums[i] += tops[i][c].real();
                        }
                } else {
                    for (int i = 0; i < imaged; ++i)
                        for (int c = 0; c < nh; ++c) {
                            bottomSums[i] += bottoms[i][c].real();
                            topSums[i] += tops[i][c].real();
                        }
                }
                // At level 3 of 10 the image is 0.3 of the bottom and 0.7 of the top; at level 10
                // it is the bottom alone, which has exactly the diffraction of the full step.
                const float below = static_cast<float>(level) / static_cast<float>(levels);
                const float above = static_cast<float>(levels - level) / static_cast<float>(levels);
                for (int i = 0; i < imaged; ++i)
                    images[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(from + i)] =
                        g.ImageScale * (bottomSums[i] * below + topSums[i] * above);
            }
        }
    });
}

// Does all the heavy work on buffers of its own and touches the shared image only after its turn
// has come, so copies can migrate different slices side by side.
bool Sb2DPreStackPSPIMigration::Migrate(float frequency, float weight)
{
    const Geometry& g = m_geometry;
    const SeismicRecord& input = Input();
    // Starting from zeros leaves the padding in both directions, and the rows of absent traces,
    // empty.
    pspi::Plane wavefield(g.Midpoints, g.HalfOffsets, std::complex<float>());
    for (int j = 0; j < input.TraceCount(); ++j)
        ReadSlice(input[j], wavefield.rowSpan(j).first(static_cast<std::size_t>(m_offsets)));
    const std::complex<float> factor = weight * FromTimeZero(frequency) * OffsetTurnBack;
    for (std::complex<float>& value : wavefield)
        value *= factor;
    PrepareWavefield(wavefield, input.TraceCount());
    // One transform serves all the steps: in this mode the vertical phase is the same along a row,
    // so it can be applied in half-offset wavenumbers and no step needs to transform back.
    if (UseCMPVelocity)
        kaj::fft2(wavefield, -1, kaj::AlongRows);

    const auto omega = static_cast<float>(TwoPi * frequency);
    std::vector<std::vector<float>> images(static_cast<std::size_t>(m_outputCount));
    const std::vector<float> constant(static_cast<std::size_t>(g.Cmps),
                                      ConstantVelocityValue * VelocityScalar);
    SliceWork work;
    for (int s = 0; s < m_steps; ++s) {
        // The last step takes what is left. With 126 output samples, 13 steps and a MigrationStep
        // of 10, the last one has 126 - 1 - 120 = 5 levels.
        const int levels = s < m_steps - 1 ? MigrationStep : m_outputCount - 1 - s * MigrationStep;
        if (levels < 1)
            break;
        if (GivesUpRecord())
            return false;
        const std::vector<float>& velocities =
            m_velocities->Rows.empty() ? constant : m_velocities->Rows[static_cast<std::size_t>(s)];
        // Sample 0 lies at the surface, above the first step, so step 0 fills samples 1 to 10 and
        // step 1 fills 11 to 20 at a MigrationStep of 10.
        const std::size_t first = static_cast<std::size_t>(s) * static_cast<std::size_t>(MigrationStep) + 1;
        Extrapolate(wavefield, velocities, levels, omega,
                    std::span(images).subspan(first, static_cast<std::size_t>(levels)), work);
        // Makes this step's bottom the top of the next without copying. The old wavefield becomes
        // scratch space, which is harmless because Extrapolate writes its bottom anew.
        std::swap(wavefield, work.Bottom);
    }

    // Each slice adds its part in its turn, so that the sums are the same at any worker count.
    if (!WaitForTurn())
        return false;
    // Starts at 1 as sample 0 receives no part. The size test passes over samples that no step
    // reached, whose vectors are still empty.
    for (std::size_t k = 1; k < images.size(); ++k) {
        std::vector<float>& sum = m_image->Samples[k];
        if (images[k].size() == sum.size())
            std::transform(sum.begin(), sum.end(), images[k].begin(), sum.begin(), std::plus<>());
    }
    return true;
}

// Turns the shared image into one record with a trace for each CMP, using the first trace of the
// current slice as the pattern for the headers.
bool Sb2DPreStackPSPIMigration::WriteImage()
{
    // Every lower slice is in the image by the time this one's turn comes.
    if (!WaitForTurn())
        return false;
    // Further slices above the high cut come here as well and must give empty records. The flag is
    // read and set within the slice's turn, so two copies cannot both find it unset.
    if (m_image->Written)
        return true;
    const SeismicTrace& lead = Input()[0];
    const int cmps = m_geometry.Cmps;
    Output().Reset(cmps);
    std::vector<float> samples(static_cast<std::size_t>(m_outputCount));
    for (int j = 0; j < cmps; ++j) {
        SeismicTrace& trace = Output()[j];
        trace.CopyHeader(lead, false);
        TraceHeaderValues& header = trace.Header;
        // Must follow the header copy, which would otherwise leave the lead trace's CMP on every
        // trace. With a first CMP of 101 and an increment of 2, trace index 3 gets 107.
        header.Cmp = header.CmpLocation = m_firstCmp + static_cast<float>(j) * m_cmpIncrement;
        header.TraceType = 1;
        header.Offset = 0;
        for (int k = 0; k < m_outputCount; ++k)
            samples[static_cast<std::size_t>(k)] =
                m_image->Samples[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
        trace.SetSamples(samples);
        m_unheld.Replace(trace.Samples());
        trace.AssignTraceNumber();
    }
    m_image->Written = true;
    return true;
}

// A stacked line of the image, a trace for each CMP of the slices, at each output time or depth from 0.
bool Sb2DPreStackPSPIMigration::DescribeGiven(DatasetDescription& data) const
{
    // Count and step are both worked out while the description is still that of the slices, since
    // the lines below overwrite its kind, interval and sample count. On a false return the
    // description is left as it came.
    const std::optional<int> count = OutputCount(data);
    if (data.Kind != DatasetKind::FrequencySlices || !count)
        return false;
    const float step = OutputStep(data);
    data.Kind = DatasetKind::Stack;
    data.SamplesPerTrace = *count;
    data.SampleInterval = step;
    data.SliceSpacing = step;
    data.TracesPerRecord = CmpStationCount(data, TraceHeaderKey::Cmp);
    data.StartValue = 0;
    // Matches what WriteImage hands out: the CMP line as primary key with a record at each change
    // puts the whole line into one record, its traces in CMP order.
    data.SortKeys = {.Primary = TraceHeaderKey::CmpLine,
                     .Secondary = TraceHeaderKey::Cmp,
                     .Tertiary = TraceHeaderKey::None,
                     .Quaternary = TraceHeaderKey::None,
                     .Flag = RecordFlag::OnPrimary};
    return true;
}
