/*
 * Sums the frequency slices of a stacked section into one shared image and hands that image out on
 * the slices above the band. InitializeJob checks the input, sizes the grid and has BuildRun
 * settle the band, the shares and the velocity planes before the first record. ProcessRecord then
 * sends each slice by its frequency to Migrate, which carries the wavefield down step by step and
 * adds its part to the image, or to WriteImage, which copies out one share. Slices must come in
 * rising order, since the image has to be complete before its first share leaves.
 */
#include "steps/migration/SbPSPIMigration.h"

#include "numerics/CheckedConversion.h"
#include "numerics/PfaLengths.h"
#include "project/KajProject.h"
#include "steps/kit/FrequencySlices.h"
#include "steps/kit/PortWarnings.h"
#include "steps/migration/PspiSettings.h"
#include "steps/migration/PspiSlices.h"
#include "voklib/kernels/trigrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// SurveyReads names the three survey dimensions from which SetGeometry takes its spacings, so a
// change of one belongs in the other too.
const StepInfo SbPSPIMigration::Info{
    .Code = 913,
    .Title = "PSPI Post Stack Migration",
    .Help = "MigrationSteps.html#PSPIMigration",
    .Summary = "Migrates frequency slices of a stacked line or volume to time or depth by phase shift plus "
               "interpolation, and gives the image as slices.",
    .MultiThread = true,
    .Details =
        "<p>Takes frequency slices (dataset kind 42) of a stacked line or cube, which Frequency Slices "
        "makes in processing mode, read by Slice number and CMP line with a record at each slice number: "
        "a 2-D line is a record of one trace for each frequency, a cube a record of a trace for each CMP "
        "line. Its output is time slices (dataset kind 32), a trace for each CMP line at each output "
        "time or depth, which the slices above the band carry out: Time Slices To Traces turns them into "
        "traces, Frequency Slices To Time Traces does not take them. A job migrates one line or cube: "
        "every frequency slice that the job reads adds to its one image.</p>\n<p>The image has the stack's "
        "scale and phase: the slices hold the spectrum's frequencies from 0 Hz to Nyquist divided by the "
        "transform's length, and every frequency between them counts twice, for itself and its negative "
        "twin. A flat reflector at zero dip comes out as it went in, away from the ends of the line.</p>\n"
        "<p>Before the migration the data are tapered towards the ends of a line, and in a cube towards its "
        "first and last lines too, by a raised cosine over 50 CMPs (or lines), or over a quarter of a "
        "shorter axis, so that the ends add no diffractions of their own. A flat reflector keeps its "
        "level from there in and falls to a few thousandths of it at the end traces of a long line. A "
        "dipping reflector is imaged updip of the data that hold it, so that near the downdip end its "
        "image comes from tapered data and weakens over the taper's length and the lateral shift of its "
        "migration: on a line of 41 CMPs 25 m apart, of 256 samples of 4 ms, in 2000 m/s at the step's "
        "defaults, a 25 Hz Ricker plane dipping 20 degrees, whose image runs from 320 ms at the updip end "
        "to 684 ms at the downdip end, comes out 0.47 as high 12 CMPs from the downdip end as in the middle "
        "of a line of 81 CMPs that holds it, 0.85 as high 15 CMPs from that end, and 1.02 to 1.05 as high "
        "from 18 to 20 CMPs in. Migrate an area wider than the one to be interpreted.</p>\n"
        "<p>The taper stands on the line's own CMPs, not on zero CMPs beyond it, so that the image near "
        "its ends is not that of the line padded with zero CMPs: on 96 CMPs 25 m apart, of 256 samples of 4 "
        "ms, in 2000 m/s (UseConstantVelocity, MaxTime 1020), with 25 Hz Ricker events flat at 400 ms and "
        "dipping 4 ms a CMP from 200 ms at the "
        "first CMP, the first and last 24 are tapered, and, by the road below, the image at the second CMP "
        "lies up to 0.52 of the padded line's largest image amplitude off that of the line padded with 48 zero "
        "CMPs at each side. From 40 CMPs in the two differ by the end diffractions of the padded line alone, "
        "up to 0.002 of it; the first holds within 0.03 and the second within 0.0015 at 2 ms, for wavelets of "
        "20 and 30 Hz and with the events 10 % later. A trace far stronger than the others that lies "
        "within the taper is weakened there, while the padded line migrates it whole, and its migration "
        "reaches far in: with the sixth of 257 CMPs a hundred times as strong as the rest, the two differ "
        "by up to 0.97 of the padded line's largest image amplitude 40 CMPs in, and by up to 0.92 on 96 "
        "CMPs.</p>\n"
        "<p>The images of a step's samples are interpolated between the wavefield at its top and the one "
        "carried to its bottom, which takes more from steeper dips. Where the velocity rises from 1800 "
        "m/s at the surface by 0.5 m/s for every metre down, given by an interval velocity card, on a "
        "line of 151 CMPs 12.5 m apart, of 1 s at 4 ms, with 25 Hz Ricker planes through a level "
        "reflector's depth of 500 m at the middle CMP, each on a line of its own, by the road below with "
        "MaxTime 1000, measured there and 8 and 16 CMPs before it by the input's wavelet, turned and "
        "shifted, that best fits the image within 20 ms of the vertical time of the plane's point under "
        "the CMP, against the same fit of the level reflector at the middle CMP, planes of 15 and 30 "
        "degrees at 400 to 520 ms come out within 0.03 of the level reflector's height with a "
        "<code>MigrationStep</code> of 1 or 5, and 0.94 to 1.01 as high at the default of 10; a plane of "
        "45 degrees at 320 to 520 ms comes out 0.95 to 0.97 as high with a step of 1, 0.94 to 0.96 with "
        "2, 0.880 to 0.895 with 5, and 0.56 to 0.72 with 10. These hold within 0.015, those of the "
        "30-degree plane at 10 and of the 45-degree plane within 0.08 (at 10 within 0.13), for wavelets "
        "of 20 and 30 Hz and with the reflectors 10 % deeper in time; they follow the sample interval. Take a smaller step where "
        "steep dips matter.</p>\n" STEPBOARD_PSPI_TIMES_HTML STEPBOARD_SLICE_ROADS_HTML,
    .SurveyReads = "MidpointDimension InlineDimension CrosslineDimension",
    .SpansPanel = true,
};

/// The image that every copy adds to, each in its record's turn: one plane of lines by locations for each
/// output sample.
struct SbPSPIMigration::Image
{
    // Indexed by output sample from 0. The instance that is not a copy sizes it in InitializeJob;
    // after that Migrate adds to it and WriteImage reads it, both only once WaitForTurn has
    // succeeded.
    std::vector<KAJmat<float>> Samples;
};

void SbPSPIMigration::Describe(ParameterTable& table)
{
    DescribeMode(table);
    table.Add("SpecifyLineSpacing", SpecifyLineSpacing, "take LineSpacing, not the survey's (3-D)");
    table.Add("TraceSpacing", TraceSpacing, "distance between CMP locations")
        .Needs("above 0 where it stands in for a spacing that the input or the survey lacks");
    table.Add("LineSpacing", LineSpacing, "distance between CMP lines")
        .Needs("above 0 where it stands in for a spacing that the input or the survey lacks");
    DescribeBand(table);
    table.Add("HighCutFrequency", HighCutFrequency, "Hz; above it the slices carry the image out")
        .Needs("below the slices' last frequency by a tenth of the output's samples in slices, or it is "
               "lowered to that, with a warning");
    DescribeBandEnd(table);
    // The range bounds the padding alone. Whether padding and CMPs together still fit a transform
    // is known only with the input's geometry, so SetGeometry checks the sum.
    table.Add("Padding", Padding, "CMP locations, and lines in 3-D, added before the transforms")
        .Between(0, numerics::LongestPfaLength)
        .Needs(QString("with the CMP locations, and in 3-D with the CMP lines, at most %1")
                   .arg(numerics::LongestPfaLength));
    DescribeVelocity(table, HasCard(VelocityPort));
    table.Add("OutputVelocityField", OutputVelocityField, "give the sampled velocities instead of an image");
}

// The order matters to the result: with slice number as primary key the frequencies of the band
// arrive before the slices that carry the image out, and with a record at each change of it one
// record holds all CMP lines of one frequency. Copies skip the check.
bool SbPSPIMigration::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using enum TraceHeaderKey;
    if (IsCopy() ||
        (keys.Primary == SliceNumber && keys.Secondary == CmpLine && keys.Flag == RecordFlag::OnPrimary))
        return true;
    message =
        "PSPI Migration step requires that the\nsort keys of the input data file must be set to:\n\n  Primary "
        "sort key - Slice Number\n  Secondary sort key - CMP Line\n  Create record at - Change in primary";
    return false;
}

// Sets the CMP grid and the transform grid from the input's description and the survey, and
// refuses the job where they disagree. BuildRun and Migrate rely on these members, so this has to
// succeed before either runs.
bool SbPSPIMigration::SetGeometry()
{
    const DatasetDescription& data = InputData();
    // The grid along the slices' traces, as the slices record it.
    m_locations = data.TraceKeyCount;
    m_firstLocation = data.TraceKeyFirst;
    // The spacing in CMP numbers, not in distance: 41 locations from 101 to 141 give 40 / 40 = 1.
    // A single location has no spacing, and the 1 avoids a division by zero.
    m_locationIncrement = m_locations > 1
                              ? (data.TraceKeyLast - data.TraceKeyFirst) / static_cast<float>(m_locations - 1)
                              : 1.0F;
    // A complex value takes two samples, so a slice over 41 locations must have 82 samples per
    // trace.
    if (SamplesPerTrace() / 2 != m_locations) {
        return Fail(QString("\n Expected %1 cmp locations per trace, but %2 complex samples read \n")
                        .arg(m_locations)
                        .arg(SamplesPerTrace() / 2));
    }
    const SurveyRecord survey = Survey();
    const int columns = numerics::pfa_valid_length_even(m_locations + Padding);
    // A length below the one asked for means that the sum exceeds the longest transform. Without
    // this check the rows of the wavefield could be shorter than the data copied into them.
    if (columns < m_locations + Padding)
        return Refuse(QString("Padding of %1 and the %2 CMP locations are more than the transform takes, %3")
                          .arg(Padding)
                          .arg(m_locations)
                          .arg(numerics::LongestPfaLength));
    float dx = 0, dy = 0;
    switch (Project()->SurveyDimension) {
    case SurveyType::ThreeD: {
        m_threeD = true;
        if (!IsCopy())
            Console()->Message("\n 3D Phase Shift Plus Interpolation post-stack migration \n");
        dx = SpecifyTraceSpacing ? TraceSpacing : static_cast<float>(survey.CrosslineDimension);
        // Written as a negated comparison so that a NaN spacing is refused along with zero and
        // negative ones; the wavenumber step below divides by it.
        if (!(dx > 0))
            return Fail("The input group interval is bad - Specify the trace spacing manually. " +
                        StandInFault(SpecifyTraceSpacing, "TraceSpacing", "SpecifyTraceSpacing",
                                     {"CrosslineDimension"}));
        dy = SpecifyLineSpacing ? LineSpacing : static_cast<float>(survey.InlineDimension);
        if (!(dy > 0))
            return Fail(
                "The input line spacing is bad - Specify the line spacing manually. " +
                StandInFault(SpecifyLineSpacing, "LineSpacing", "SpecifyLineSpacing", {"InlineDimension"}));
        m_lines = CmpStationCount(data, TraceHeaderKey::CmpLine);
        m_firstLine = static_cast<float>(data.Ranges[TraceHeaderKey::CmpLine].OrZero().Minimum);
        m_lineIncrement = static_cast<float>(data.Grid.LineIncrement);
        // Each trace of a slice is one CMP line, so the record size must equal the line count.
        // ProcessRecord checks the same of each record that actually arrives.
        if (TracesPerRecord() != m_lines) {
            return Fail(QString("\n Expected %1 cmp lines, but %2 complex samples read \n")
                            .arg(m_lines)
                            .arg(TracesPerRecord()));
        }
        const int rows = numerics::pfa_valid_length_even(m_lines + Padding);
        if (rows < m_lines + Padding)
            return Refuse(QString("Padding of %1 and the %2 CMP lines are more than the transform takes, %3")
                              .arg(Padding)
                              .arg(m_lines)
                              .arg(numerics::LongestPfaLength));
        // The grid holds each axis's length and its wavenumber step, 2π over the padded width: 240
        // columns 25 apart give 2π / 6000, about 0.00105. The step follows the padded length, not
        // the number of CMPs.
        m_grid = {columns, static_cast<float>(TwoPi / (double{dx} * columns)), rows,
                  static_cast<float>(TwoPi / (double{dy} * rows))};
        return true;
    }
    case SurveyType::TwoD:
        m_threeD = false;
        if (!IsCopy())
            Console()->Message("\n 2D Phase Shift Plus Interpolation post-stack migration \n");
        dx = SpecifyTraceSpacing ? TraceSpacing : static_cast<float>(survey.MidpointDimension);
        if (!(dx > 0))
            return Fail("The input group interval is bad. " +
                        StandInFault(SpecifyTraceSpacing, "TraceSpacing", "SpecifyTraceSpacing",
                                     {"MidpointDimension"}));
        m_lines = 1;
        m_firstLine = static_cast<float>(data.Ranges[TraceHeaderKey::CmpLine].OrZero().Minimum);
        m_lineIncrement = 1;
        // A line is a grid of one row with a crossline wavenumber step of 0, so Migrate runs the
        // same code for 2-D and 3-D.
        m_grid = {columns, static_cast<float>(TwoPi / (double{dx} * columns)), 1, 0};
        return true;
    default: return Refuse("the survey is neither 2D nor 3D");
    }
}

bool SbPSPIMigration::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    // The chain stops at the first failure, and its order counts: BuildRun below reads the output
    // count, the number of steps and the CMP grid, which must all stand by then.
    if (!ReadSlicesAndSettings() || !CountOutput() || !SetGeometry() || !LoadVelocity())
        return false;

    m_run = SharedBuilt<Run>([this](Run& run) { return BuildRun(run); });
    if (!m_run)
        return FailJob();
    m_image = &Shared<Image>();
    // Only one instance may size the image, as a later assign by a copy would wipe what others had
    // added.
    if (!IsCopy()) {
        m_image->Samples.assign(static_cast<std::size_t>(m_outputCount),
                                KAJmat<float>(m_lines, m_locations, 0.0F));
        if (OutputVelocityField && m_card) {
            for (int k = 0; k < m_outputCount; ++k) {
                // The velocity step that covers output sample k, matching the ranges that Migrate
                // fills. With a MigrationStep of 10, samples 1 to 10 give step 0 and sample 11
                // gives step 1. Sample 0 with a MigrationStep of 1 would give -1, hence the lower
                // bound; the upper bound keeps the index within the planes sampled.
                const int step = std::min(m_steps - 1, std::max(0, (k - 1) / MigrationStep));
                m_image->Samples[static_cast<std::size_t>(k)] =
                    m_run->Velocity[static_cast<std::size_t>(step)];
            }
        }
    }

    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    // The image is real, so an output trace has one sample per location, half of the input's
    // count.
    output.SetSamplesPerTrace(m_locations);
    // How many of the image's slices a record hands out follows from the band that the run settles.
    output.TracesPerRecord = m_lines * m_run->PerRecord;
    return true;
}

// Settles what is the same for every record: the band, how the image is split over the slices
// above it, and the velocity plane of each step. The order is fixed, because the shares are
// counted from the high cut after it may have been lowered.
bool SbPSPIMigration::BuildRun(Run& run)
{
    run.Band = {LowCutFrequency, LowPassFrequency, HighPassFrequency, HighCutFrequency};
    pspi::Band& band = run.Band;
    const auto spareAbove = [&](float cut) {
        // The number of whole slices between a cut and the last slice. The small addition keeps a
        // quotient that should be whole from being truncated to one less: 99.99999 counts as 100.
        return numerics::truncate_to(double{m_lastFrequency - cut} / m_frequencyStep + 1e-4);
    };
    // A cut that leaves too few slices above it to carry the image out is lowered, and the job says so:
    // the migration runs, so this is a warning, not an error.
    if (10 * qint64{spareAbove(band.HighCut)} < m_outputCount) {
        band.HighCut = static_cast<float>(m_lastFrequency - double{m_frequencyStep} * (m_outputCount / 10));
        WarnOnce(QString("There are insufficient unused high frequencies for migrated data output above "
                         "HighCutFrequency %1 Hz, below the slices' last, %2 Hz. The maximum migration "
                         "frequency will be reduced to %3 Hertz.")
                     .arg(double{HighCutFrequency}, 0, 'g', 6)
                     .arg(double{m_lastFrequency}, 0, 'g', 6)
                     .arg(double{band.HighCut}, 0, 'g', 6));
    }
    // The corners are put in order from the top down, since each test uses the corner settled just
    // before it. With a high cut lowered to 75 Hz, corners of 71, 72 and 80 Hz become 65, 70 and
    // 70 Hz.
    if (band.HighPass >= band.HighCut)
        band.HighPass = band.HighCut - 5;
    if (band.LowPass >= band.HighPass)
        band.LowPass = band.HighPass;
    if (band.LowCut >= band.LowPass)
        band.LowCut = std::max(band.LowPass - 5, 0.0F);
    // Counted after the reduction, so that every slice above the band has its share of the image.
    const int spare = spareAbove(band.HighCut);
    // Reached, for example, with fewer than 10 output samples and a cut at the last slice: a tenth
    // of the count is then 0, so lowering the cut frees no slice. It also guards the division
    // below.
    if (spare < 1)
        return Refuse("the slices hold no frequency above the band to carry the image out");
    // Rounded up, so that the shares cover the whole image: 256 samples over 25 slices give 255 /
    // 25 + 1 = 11 a record, which fills 23 slices and leaves 3 samples for the 24th.
    run.PerRecord = (m_outputCount - 1) / spare + 1;
    // The slices after the one nearest the cut carry the image, a share each in slice order. Counted from
    // the slice numbers, not rounded from each slice's frequency: where the cut lies half way between two
    // slices, that rounding gave two slices one share and skipped the next.
    run.CutSlice = numerics::floor_to(double{band.HighCut - m_firstFrequency} / m_frequencyStep + 0.5) + 1;
    return SampleVelocity(run);
}

// Interpolates the velocity functions of the card to one plane of lines by locations for each
// migration step, and scales it. With no card it leaves the list empty, which Migrate takes as the
// sign to use the constant velocity.
bool SbPSPIMigration::SampleVelocity(Run& run)
{
    if (!m_card)
        return true;
    kaj::trigrid grid;
    KAJmat<float> functions;
    if (!SampleCardFunctions(grid, functions))
        return false;
    // The weights of the interpolation depend only on where the CMPs lie, so they are computed
    // once here and used for each step's values in the loop.
    if (m_threeD)
        grid.velocityCoefficients2(m_firstLocation, m_locationIncrement, m_locations, m_firstLine,
                                   m_lineIncrement, m_lines);
    else
        grid.velocityCoefficients(m_firstLocation, m_locationIncrement, m_locations);
    KAJvec<float> column(functions.rows);
    for (int s = 0; s < m_steps; ++s) {
        // The matrix has a row for each function and a column for each step, while the
        // interpolation wants one value per function, so a column is gathered for each step.
        for (int f = 0; f < functions.rows; ++f)
            column[f] = functions[f][s];
        KAJmat<float> slice;
        if (m_threeD) {
            grid.interpolatePoints(column, slice);
        } else {
            KAJvec<float> values;
            grid.getGridZ(column, values);
            // The 2-D interpolation returns a vector. It is copied into a matrix of one row, so
            // that later code indexes lines and locations alike for both survey types.
            slice = KAJmat<float>(1, m_locations);
            std::copy_n(values.begin(), m_locations, slice.begin());
        }
        // Tested before the scalar is applied; Migrate tests the scaled values again before it
        // divides by them.
        if (!(*std::min_element(slice.begin(), slice.end()) > 0)) {
            Console()->Message("\n ERROR: Negative or zero velocity calculated. \n");
            return false;
        }
        for (float& v : slice)
            v *= VelocityScalar;
        run.Velocity.push_back(std::move(slice));
    }
    return true;
}

void SbPSPIMigration::RegisterOutputHeaders() { DeclarePspiImageKeys(Output().Dataset->HeaderKeys); }

// Routes a slice by its frequency: weighted frequencies are migrated, those above the high cut
// carry the image, and the rest give nothing. Output starts empty, so a record that only adds to
// the image passes no traces on.
bool SbPSPIMigration::ProcessRecord()
{
    Output().Reset(0);
    const SeismicRecord& input = Input();
    const int slice = input[0].Header.SliceNumber;
    const std::optional<float> sliceFrequency = SliceFrequency();
    if (!sliceFrequency)
        return false;
    const float frequency = *sliceFrequency;
    // Migrate reads one trace for each line by index, so a short record would be read past its
    // end.
    if (input.TraceCount() != m_lines)
        return Refuse(QString("slice %1 has %2 traces, not one for each of the %3 CMP lines")
                          .arg(slice)
                          .arg(input.TraceCount())
                          .arg(m_lines));

    // When velocities are wanted no slice gets a weight. Nothing is migrated then, and the planes
    // laid down in InitializeJob leave unchanged through WriteImage.
    const std::optional<float> weight = OutputVelocityField ? std::nullopt : m_run->Band.Weight(frequency);
    if (weight)
        return Migrate(frequency, *weight * SpectrumSideWeight(frequency));
    // A slice below the low cut or right at the high cut has no part in the image and carries none
    // of it. Returning true keeps the job going.
    if (frequency <= m_run->Band.HighCut)
        return true;
    return WriteImage(slice);
}

// Images one frequency at all output samples into planes of its own and adds them to the shared
// image only at the end. The costly part therefore needs no lock, and a record given up halfway
// leaves no partial sum behind.
bool SbPSPIMigration::Migrate(float frequency, float weight)
{
    const SeismicRecord& input = Input();
    // The plane has the padded size and starts at zero. Data fill only the first lines and
    // locations; what lies beyond is the padding.
    pspi::Plane wavefield(m_grid.Rows, m_grid.Columns, std::complex<float>());
    for (int i = 0; i < m_lines; ++i)
        ReadSlice(input[i], wavefield.rowSpan(i).first(static_cast<std::size_t>(m_locations)));
    const std::complex<float> factor = weight * FromTimeZero(frequency);
    for (std::complex<float>& value : wavefield)
        value *= factor;
    // Tapers by the extent of the data, not of the padded plane, and before the first step, so
    // that no untapered edge enters a transform.
    pspi::TaperEdges(wavefield, m_lines, m_locations);

    const auto omega = static_cast<float>(TwoPi * frequency);
    std::vector<KAJmat<float>> images(static_cast<std::size_t>(m_outputCount));
    // The segment's workers take a frequency each; where they are fewer than the job's threads, the
    // threads also share the work of each frequency of a large volume. The values are the same either way.
    pspi::Share share = [this](int count, const std::function<void(int, int)>& work) {
        // Work is called with a range from a first index up to, but not including, an end. It must
        // give the same result for any split, so it may write only to entries of its own indices;
        // the replacement below runs the whole range in one call.
        ShareWork(count, work);
    };
    if (ThreadCount() >= WorkThreads() ||
        static_cast<long long>(m_grid.Rows) * m_grid.Columns < pspi::SharedPlaneElements)
        share = [](int count, const std::function<void(int, int)>& work) { work(0, count); };
    std::vector<pspi::Plane> operators;
    std::vector<float> operatorReferences;
    float operatorThickness = 0;
    for (int s = 0; s < m_steps; ++s) {
        // Sample 0 is the surface, so the steps cover samples 1 and up. Each spans MigrationStep
        // samples but the last, which takes what remains: with 256 samples, a step of 10 and 26
        // steps, the last starts after sample 250 and spans 5. Where nothing remains the loop
        // ends.
        const int levels = s < m_steps - 1 ? MigrationStep : m_outputCount - s * MigrationStep - 1;
        if (levels < 1)
            break;
        if (GivesUpRecord())
            return false;
        KAJmat<float> local;
        if (m_run->Velocity.empty()) {
            // A single element stands for the whole plane where the velocity is constant, so its
            // lowest and highest values are equal.
            local = KAJmat<float>(1, 1, ConstantVelocityValue * VelocityScalar);
        } else {
            // The plane must match the padded wavefield. The zeros laid here have to be replaced
            // by PadVelocity, since one left over would fail the test for positive velocities
            // below.
            local = KAJmat<float>(m_grid.Rows, m_grid.Columns, 0.0F);
            const KAJmat<float>& top = m_run->Velocity[static_cast<std::size_t>(s)];
            for (int r = 0; r < m_lines; ++r)
                std::copy_n(top[r], m_locations, local[r]);
            pspi::PadVelocity(local, m_lines, m_locations);
        }
        const auto [lowest, highest] = std::minmax_element(local.begin(), local.end());
        if (!(*lowest > 0)) {
            Console()->Message("\n ERROR: Negative or zero velocity calculated. \n");
            return FailJob();
        }
        const std::vector<float> references = pspi::ReferenceVelocities(*lowest, *highest);

        // Exploding reflectors: the waves travel at half the velocity. The operators of the step above
        // serve again where its references and thickness were the same.
        const float thickness = static_cast<float>(levels) * m_outputStep;
        if (references != operatorReferences || thickness != operatorThickness) {
            // Resized before the work is shared, so that the threads write to separate elements of
            // a vector that no longer moves.
            operators.resize(references.size());
            share(static_cast<int>(references.size()), [&](int first, int end) {
                for (int i = first; i < end; ++i) {
                    const float half = references[static_cast<std::size_t>(i)] / 2;
                    // The operator wants a depth step. For a time image it is the two-way time at
                    // half the reference velocity: 10 samples of 4 ms at 2000 m/s give 40 × 0.001
                    // × 1000 = 40 m. Each reference thus gets its own thickness, while a depth
                    // image uses one for all.
                    const float dz =
                        m_depth ? thickness : static_cast<float>(double{thickness} * 0.001 * half);
                    pspi::PhaseShiftOperator(m_grid, omega / half, dz, DampingFactor,
                                             operators[static_cast<std::size_t>(i)]);
                }
            });
            operatorReferences = references;
            operatorThickness = thickness;
        }
        pspi::Plane lens;
        // The phase turned at vertical incidence over one output sample. In time it is the same at
        // any velocity, so one element is enough: 25 Hz over 4 ms gives 157.08 × 0.004 = 0.628
        // radians. In depth it varies with the local velocity, and the factor 2 stands for half of
        // it: 10 m at 2000 m/s gives 1.571 radians.
        if (!m_depth) {
            const float x = omega * m_outputStep * 0.001F;
            lens = pspi::Plane(1, 1, {std::cos(x), std::sin(x)});
        } else {
            lens = pspi::Plane(local.rows, local.cols);
            std::transform(local.begin(), local.end(), lens.begin(), [&](float v) {
                const float phase = 2 * omega * m_outputStep / v;
                return std::complex<float>(std::cos(phase), std::sin(phase));
            });
        }
        // Step s fills the samples right after those of the step above: with a MigrationStep of
        // 10, step 2 starts at sample 21. The wavefield returned becomes the top of the next step,
        // so the steps can't be reordered or run side by side.
        const std::size_t first = static_cast<std::size_t>(MigrationStep) * static_cast<std::size_t>(s) + 1;
        wavefield = pspi::ExtrapolateStep(share, wavefield, operators, references, local, lens, levels,
                                          m_lines, m_locations,
                                          std::span(images).subspan(first, static_cast<std::size_t>(levels)));
    }

    // Each frequency adds its part in its turn, so that the sums are the same at any worker count.
    if (!WaitForTurn())
        return false;
    // Starts at 1 because no step images sample 0, which stays zero in a migrated image. Planes
    // that no step filled are empty and skipped, as the sum below needs planes of equal size.
    for (std::size_t k = 1; k < images.size(); ++k) {
        if (images[k].rows == 0)
            continue;
        KAJmat<float>& sum = m_image->Samples[k];
        std::transform(sum.begin(), sum.end(), images[k].begin(), sum.begin(), std::plus<>());
    }
    return true;
}

// Finds this slice's share from its distance to the cut slice and copies those image planes out,
// one trace for each line. With 256 samples at 11 a record, the first slice after the cut takes
// samples 0 to 10, the 23rd takes 242 to 252 and the 24th the remaining 253 to 255.
bool SbPSPIMigration::WriteImage(int slice)
{
    const int perRecord = m_run->PerRecord;
    const int m = slice - m_run->CutSlice;
    const int whole = m_outputCount / perRecord;
    // An empty range to begin with: the cut slice itself, and slices left over once the image is
    // used up, fall through both cases and give no traces.
    int first = 0, last = -1;
    if (m >= 1 && m <= whole) {
        first = (m - 1) * perRecord;
        last = m * perRecord - 1;
    } else if (m == whole + 1 && m_outputCount - whole * perRecord > 0) {
        first = whole * perRecord;
        last = m_outputCount - 1;
    }
    if (last < first)
        return true;
    // Every lower frequency is in the image by the time this record's turn comes.
    if (!WaitForTurn())
        return false;
    const SeismicTrace& lead = Input()[0];
    // Sized by the actual share, which for the last one can be smaller than the record size
    // announced in InitializeJob.
    Output().Reset((last - first + 1) * m_lines);
    int index = 0;
    for (int k = first; k <= last; ++k) {
        const KAJmat<float>& plane = m_image->Samples[static_cast<std::size_t>(k)];
        for (int l = 0; l < m_lines; ++l) {
            SeismicTrace& trace = Output()[index++];
            trace.CopyHeader(lead, false);
            TraceHeaderValues& header = trace.Header;
            // Output slices are numbered from 1, in agreement with the range that DescribeGiven
            // announces. The number copied from the lead trace is that of a frequency slice and
            // must not survive.
            header.SliceNumber = k + 1;
            header.CmpLine = m_firstLine + static_cast<float>(l) * m_lineIncrement;
            // Each slice lies where its first sample does; the lead slice's map position is its own
            // line's alone.
            header.CmpLocation = m_firstLocation;
            if (l > 0)
                header.CmpEasting = header.CmpNorthing = 0;
            header.TraceType = 1;
            header.Azimuth = 0;
            trace.AssignTraceNumber();
            trace.SetSamples(plane.rowSpan(l));
            m_unheld.Replace(trace.Samples());
        }
    }
    return true;
}

// Slices of the image at each output time or depth from 0, each trace a CMP line along its locations.
bool SbPSPIMigration::DescribeGiven(DatasetDescription& data) const
{
    const std::optional<int> count = OutputCount(data);
    if (data.Kind != DatasetKind::FrequencySlices || data.TraceKeyCount < 1 || !count)
        return false;
    data.Kind = DatasetKind::Slices;
    // One real sample for each location, where the input had a complex pair.
    data.SamplesPerTrace = data.TraceKeyCount;
    data.SliceSpacing = OutputStep(data);
    data.SortKeys = {.Primary = TraceHeaderKey::SliceNumber,
                     .Secondary = TraceHeaderKey::CmpLine,
                     .Tertiary = TraceHeaderKey::CmpLocation,
                     .Quaternary = TraceHeaderKey::None,
                     .Flag = RecordFlag::OnPrimary};
    data.Ranges[TraceHeaderKey::SliceNumber] = {1, static_cast<double>(*count)};
    data.StartValue = 0;
    return true;
}
