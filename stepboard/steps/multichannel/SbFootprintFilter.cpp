/*
 * Filters time slices in the two-dimensional wavenumber domain, a record for each slice, with
 * lines as rows and locations as columns. InitializeJob checks the sort keys, then fixes the
 * transform lengths and the high-cut taper that ProcessRecord relies on. ProcessRecord sets the
 * slice among zeros, transforms it, applies the taper, removes spikes and transforms back. Spike
 * removal works on amplitudes alone and ends in a real gain for each wavenumber, from SpikeMask or
 * ReplacedAmplitudes, so the phases are kept. Both searches repeat over overlapping patches until
 * a pass changes nothing or Iterations is used up.
 */
#include "steps/multichannel/SbFootprintFilter.h"

#include "numerics/CheckedConversion.h"
#include "numerics/PfaLengths.h"
#include "steps/kit/FrequencySlices.h"
#include "steps/kit/PanelExtension.h"
#include "voklib/containers/Fft.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using Spectrum = kaj::KAJmat<std::complex<float>>;

const StepInfo SbFootprintFilter::Info{
    .Code = 639,
    .Title = "Poststack Footprint Filtering",
    .Help = "FilteringSteps.html#FootprintFilter",
    .Summary = "Attenuates the acquisition footprint of slices of a stacked volume in the wavenumber domain.",
    .MultiThread = true,
    .Details =
        "<p>Takes time slices (dataset kind 32), which Time Slices makes: a record for each slice time, "
        "a trace for each CMP line, a sample for each CMP location, read back by Slice number and CMP "
        "line with a record at each slice number. Traces of a stack are refused, as are frequency "
        "slices. It gives time slices of the same layout, which Time Slices To Traces turns back into "
        "the cube. A footprint stands in a slice's spectrum as isolated spikes; so does a steep dipping "
        "event or a diffraction in a small cube, which the patch test takes for one at the default "
        "threshold: in slices of a few tens of lines raise NoiseThreshold and "
        "ExclusionZonePercent.</p>\n"
        "<p>Each slice is transformed with as many zero lines and locations again, so that neither the high "
        "cut nor a removed spike brings one side of the map onto the other: the high cut alone gives what "
        "the cube padded by hand with zero lines and locations gives, where its taper spans several of the "
        "extended slice's wavenumbers. A high cut below two over the extended slice's lines or locations, in "
        "fractions of Nyquist, is sampled by its first wavenumbers alone, which the map's size sets, and keeps "
        "little more than the map's mean spread over the extended slice: its output then follows how many zero "
        "lines and locations lie round the map. The patch test "
        "judges the spectrum of the slice with its zeros, whose spikes depend on how many zeros there are, "
        "so at its default threshold it can take other spikes for a footprint in the padded cube than in "
        "the cube itself: on a cube of 15 lines by 72 locations of 60 samples of 4 ms, with 25 Hz Ricker "
        "events flat at 8, 40 and 230 ms and one dipping 4 ms a line and 2 ms a location from 60 ms, by the "
        "road below, the output lies at the defaults up to 0.59 of the events' height off that of the cube "
        "padded by hand with 30 zero lines and locations at each side, a figure that follows the spikes "
        "that the patch test takes, and so the sample interval, the wavelet and the events' times (0.70 at "
        "2 ms, 0.46 for a wavelet of 20 Hz), and 0.005 off it with a NoiseThreshold of 4 or with "
        "NoiseRemoval off, within 0.002 at 2 ms, for wavelets of 20 and 30 Hz and with the events 10 % "
        "later.</p>\n" STEPBOARD_SLICE_ROADS_HTML,
    .SpansPanel = true,
};

void SbFootprintFilter::Describe(ParameterTable& table)
{
    table.Add("ApplyHighCut", ApplyHighCut, "apply the radial high-cut taper");
    // BuildTaper divides by the difference of the two radii, so this one must stay strictly below
    // the other. The check applies only with ApplyHighCut on, which is also the only case in which
    // the taper is built.
    table
        .Add("HighPassFrequencyPercent", HighPassFrequencyPercent,
             "radius up to which the taper is 1, percent of Nyquist")
        .Above(0)
        .Below("HighCutFrequencyPercent")
        .CheckedIf(ApplyHighCut, "with ApplyHighCut on");
    table
        .Add("HighCutFrequencyPercent", HighCutFrequencyPercent,
             "radius from which the taper is 0, percent of Nyquist")
        .AtMost(100)
        .CheckedIf(ApplyHighCut, "with ApplyHighCut on");
    table.Add("NoiseRemoval", NoiseRemoval, "remove isolated spikes of the amplitude spectrum");
    table.Add("NoiseThreshold", NoiseThreshold, "spike threshold, standard deviations")
        .AtLeast(1)
        .CheckedIf(NoiseRemoval, "with NoiseRemoval on");
    // SpikeMask moves its patches by half this width in whole samples, and ForEachPatch divides by
    // that step: a width of 1 would give a step of 0, hence the minimum of 2.
    table.Add("PatchWidth", PatchWidth, "side of the square patch, spectrum samples")
        .Count()
        .AtLeast(2)
        .CheckedIf(NoiseRemoval, "with NoiseRemoval on");
    table.Add("Iterations", Iterations, "most passes of the patch test")
        .AtLeast(1)
        .Count()
        .CheckedIf(NoiseRemoval, "with NoiseRemoval on");
    table.Add("ExclusionZonePercent", ExclusionZonePercent, "protected low wavenumbers, percent of Nyquist")
        .Above(0)
        .AtMost(100)
        .CheckedIf(NoiseRemoval, "with NoiseRemoval on");
    table.Add("ReplaceNoise", ReplaceNoise, "true: spikes take the patch median; false: they become 0");
    table.Add("ApplyMask", ApplyMask, "zero again what was exactly 0 in the input");
}

bool SbFootprintFilter::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    using enum TraceHeaderKey;
    // A copy of the step passes without a test of its keys.
    if (IsCopy())
        return true;
    // Two layouts pass: slice number over CMP line with records on the primary key, or, for
    // several volumes, the same pair one level down with records on the secondary key. The result
    // is read from whether `message` is empty, so the caller must hand it in empty.
    if (keys.Primary == SliceNumber) {
        if (keys.Secondary != CmpLine)
            message =
                "Footprint Filter step requires the input data file \nSecondary sort key to be CMP Line";
        else if (keys.Flag != RecordFlag::OnPrimary)
            message =
                "Footprint Filter step requires records to be created at \nchange in Slice Number (Primary "
                "sort key)";
    } else if (keys.Secondary == SliceNumber) {
        if (keys.Tertiary != CmpLine)
            message = "Footprint Filter step requires the input data file \nTertiary sort key to be CMP Line";
        else if (keys.Flag != RecordFlag::OnSecondary)
            message = "Footprint Filter step requires records to be created at \nchange in Slice Number "
                      "(Secondary sort key)";
    } else {
        message =
            QString("Footprint Filter step requires that the\nsort keys of the input data file must be set "
                    "to:") +
            "\n\n  Primary sort key - Slice Number\n  Secondary sort key - CMP Line\n  Create record at - "
            "Change in primary" +
            "\n      or (for multiple volumes)\n  Secondary sort key - Slice Number\n  Tertiary sort key - "
            "CMP Line\n  Create record at - Change in secondary";
    }
    return message.isEmpty();
}

QString SbFootprintFilter::InputObjection(const DatasetDescription& input) const
{
    return SliceInputObjection(input, SliceInput::TimeSlices, Info.Title);
}

bool SbFootprintFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (QString message; !CheckInputSortKeys(InputData().SortKeys, message))
        return Fail(message);

    const float first = InputData().MinHeaderValue(TraceHeaderKey::CmpLine);
    const float last = InputData().MaxHeaderValue(TraceHeaderKey::CmpLine);
    const int increment = InputData().Grid.LineIncrement;
    const float step = increment > 0 && increment <= 20 ? static_cast<float>(increment) : 1.0F;
    const int lines = std::max(1, numerics::truncate_to((last - first) / step + 1));
    // The larger of the header range and the record size sets the length, so that usual records
    // share one transform length and one taper. ProcessRecord handles a record that is larger
    // still.
    m_lineLength = SliceLength(std::max(lines, TracesPerRecord()));
    m_locationLength = SliceLength(SamplesPerTrace());
    if (m_locationLength == 0 || m_lineLength == 0)
        return Refuse("the slices are too large for the transform");
    // The taper takes its column count from m_locationLength, so that must be set first.
    if (ApplyHighCut)
        BuildTaper(m_lineLength);
    return true;
}

void SbFootprintFilter::RegisterOutputHeaders()
{
    Output().Dataset->HeaderKeys.DeclareAddedKey(TraceHeaderKey::SliceNumber);
}

// The slice is transformed with as many zeros again on each axis, so that what the taper or a removed spike
// spreads beyond one side of the map falls in them rather than on the map's other side.
int SbFootprintFilter::SliceLength(int count) { return ExtendedLength(count, count, TransformParity::Even); }

// 1 within the high-pass radius, 0 beyond the high-cut radius, linear between; radii in fractions of
// Nyquist on both axes.
void SbFootprintFilter::BuildTaper(int rows)
{
    const int columns = m_locationLength / 2 + 1;
    const float pass = HighPassFrequencyPercent * 0.01F;
    const float cut = HighCutFrequencyPercent * 0.01F;
    m_taper = kaj::KAJmat<float>(rows, columns);
    for (int row = 0; row < rows; ++row) {
        // Rows past the middle hold the negative line wavenumbers, so the distance to row 0 is
        // taken the shorter way round. With 8 rows, row 6 counts as 2 and gives 2 * 2 / 8 = 0.5 of
        // Nyquist, the same as row 2.
        const float lineWavenumber =
            2.0F * static_cast<float>(std::min(row, rows - row)) / static_cast<float>(rows);
        for (int column = 0; column < columns; ++column) {
            const float locationWavenumber =
                2.0F * static_cast<float>(column) / static_cast<float>(m_locationLength);
            const float radius = std::hypot(lineWavenumber, locationWavenumber);
            // Both differences are negative between the radii, so their ratio is positive. With
            // pass 0.6 and cut 0.8, a radius of 0.7 gives -0.1 / -0.2 = 0.5; a smaller radius than
            // 0.6 exceeds 1 and a larger one than 0.8 falls below 0, and the clamp holds both.
            m_taper.m[row][column] = std::clamp((radius - cut) / (pass - cut), 0.0F, 1.0F);
        }
    }
}

bool SbFootprintFilter::ProcessRecord()
{
    const int traces = Input().TraceCount();
    const int samples = SamplesPerTrace();
    if (Input()[0].Header.Value(TraceHeaderKey::SliceNumber) !=
        Input()[traces - 1].Header.Value(TraceHeaderKey::SliceNumber))
        Console()->Error("The Record key must be the Slice Number key.\n", true);

    // A record of more traces than the survey has lines gets a longer transform.
    const int rows = std::max(m_lineLength, SliceLength(traces));
    if (rows == 0)
        return Fail(
            QString("%1: a slice of %2 lines is too large for the transform.").arg(GetName()).arg(traces));
    // The test is for a different length, not a shorter one: after an oversized slice has
    // lengthened the taper, the next slice of usual size needs it built again at m_lineLength.
    if (ApplyHighCut && m_taper.rows != rows)
        BuildTaper(rows);

    // A dead trace leaves its row at zero rather than being closed up, so the rows after it keep
    // their place in the slice.
    kaj::KAJmat<float> slice(rows, m_locationLength, 0.0F);
    for (int trace = 0; trace < traces; ++trace) {
        if (!Input()[trace].IsDead())
            Input()[trace].GetSamples(std::span(slice.m[trace], samples));
    }
    // The zeros must be noted before the transforms, since the inverse writes over `slice`. The
    // flags cover the whole extended slice, in the storage order by which they are read back
    // below.
    std::vector<bool> empty;
    if (ApplyMask)
        std::ranges::transform(slice, std::back_inserter(empty), [](float value) { return value == 0; });

    Spectrum spectrum;
    kaj::rfft2(slice, -1, spectrum, kaj::BothDimensions);
    // The taper comes before the spike search, so wavenumbers it has set to 0 don't count as
    // positive there, and a patch at least half filled with them is passed over.
    if (ApplyHighCut) {
        for (int row = 0; row < spectrum.rows; ++row)
            for (int column = 0; column < spectrum.cols; ++column)
                spectrum.m[row][column] *= m_taper.m[row][column];
    }
    if (NoiseRemoval)
        RemoveNoise(spectrum);
    kaj::irfft2(spectrum, 1, slice, kaj::BothDimensions);
    if (ApplyMask) {
        for (int position = 0; position < slice.size(); ++position)
            if (empty[position])
                slice.data()[position] = 0;
    }

    // Only the part that held the map goes out; the rows and columns of added zeros, with whatever
    // the filter spread into them, are dropped.
    for (int trace = 0; trace < traces; ++trace) {
        if (!Output()[trace].IsDead())
            Output()[trace].SetSamples(std::span(slice.m[trace], samples));
    }
    return true;
}

// The amplitudes are searched with line wavenumber 0 in the middle row; the low wavenumbers round it are
// left alone.
void SbFootprintFilter::RemoveNoise(Spectrum& spectrum) const
{
    const int rows = spectrum.rows;
    const int columns = spectrum.cols;
    kaj::KAJmat<float> amplitudes(rows, columns);
    float largest = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float amplitude = std::abs(spectrum.m[row][column]);
            // Moving the rows by half their number puts negative and positive line wavenumbers
            // side by side, so that a patch can span wavenumber 0. With 8 rows, row 7 goes to 3,
            // row 0 to 4 and row 1 to 5.
            amplitudes.m[(row + rows / 2) % rows][column] = amplitude;
            largest = std::max(largest, amplitude);
        }
    }
    // A slice without energy has no spikes to find, and its spectrum stays as it is.
    if (!(largest > 0))
        return;

    kaj::KAJmat<float> gains = ReplaceNoise ? ReplacedAmplitudes(amplitudes) : SpikeMask(amplitudes);
    // SpikeMask already gives gains of 0 or 1, while ReplacedAmplitudes gives new amplitudes,
    // which become gains on division by the old ones: a spike of 8 replaced by a median of 2 gets
    // 0.25. An amplitude of 0 is divided by 1 instead and stays 0.
    if (ReplaceNoise) {
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                gains.m[row][column] /= amplitudes.m[row][column] == 0 ? 1.0F : amplitudes.m[row][column];
    }
    // The protected zone is a rectangle round zero wavenumber, not a circle. With 200 rows, a
    // location length of 400 and 10 percent, it covers rows 90 to 110 and columns 0 to 20. Its
    // gains are reset only after the search, so its amplitudes still count in the statistics of
    // the patches that touch it.
    const double exclusion = ExclusionZonePercent * 0.01;
    const int firstRow = numerics::round_to(rows * 0.5 * (1 - exclusion));
    const int lastRow = numerics::round_to(rows * 0.5 * (1 + exclusion));
    const int lastColumn = numerics::round_to(m_locationLength * 0.5 * exclusion);
    for (int row = std::max(0, firstRow); row <= std::min(rows - 1, lastRow); ++row)
        for (int column = 0; column <= std::min(columns - 1, lastColumn); ++column)
            gains.m[row][column] = 1;
    // The gains lie in the shifted row order, so each spectrum row looks up its gain by the same
    // shift that placed its amplitude.
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            spectrum.m[row][column] *= gains.m[(row + rows / 2) % rows][column];
}

namespace {

/// Calls `visit(firstRow, firstColumn)` for each square patch of `width`, `step` apart, the last moved
/// back to end at the last index.
void ForEachPatch(int rows, int columns, int width, int step, const std::function<void(int, int)>& visit)
{
    const auto starts = [&](int size) {
        std::vector<int> list;
        // For size 30, width 8 and step 4 this gives seven starts: 0, 4, 8, 12, 16, 20, and 24
        // moved back to 22, so that the last patch ends at index 29. Where the size is below the
        // width the start is held at 0, and the callers clip the patch at the edge.
        for (int patch = 0; patch < (size - step + 2) / step; ++patch)
            list.push_back(std::max(0, std::min(patch * step, size - width)));
        return list;
    };
    for (const int row : starts(rows))
        for (const int column : starts(columns))
            visit(row, column);
}

/// The upper median of the values above 0 and the spread round it, or false when no more than half the
/// patch is above 0.
bool PatchStatistics(const kaj::KAJmat<float>& values, int row, int column, int width, float& median,
                     float& spread)
{
    std::vector<float> positive;
    for (int r = row; r < std::min(row + width, values.rows); ++r)
        for (int c = column; c < std::min(column + width, values.cols); ++c)
            if (values.m[r][c] > 0)
                positive.push_back(values.m[r][c]);
    // The area is that of a full patch even where the edge clips it, so the missing cells count as
    // not positive. A width of 4 needs at least 9 positive values out of 16.
    const int area = width * width;
    if (std::ssize(positive) <= area / 2)
        return false;
    // Only the middle element is put in its sorted place, which is all the median needs. Of 10
    // values it is the sixth smallest.
    std::ranges::nth_element(positive, positive.begin() + std::ssize(positive) / 2);
    median = positive[positive.size() / 2];
    double sum = 0;
    // Unlike the median, this sum takes in the zero cells too, each adding the square of the
    // median. The divisor follows from the patch area, not from the number of values: 7 for a
    // width of 4, and at least 1 for the smallest patches.
    for (int r = row; r < std::min(row + width, values.rows); ++r)
        for (int c = column; c < std::min(column + width, values.cols); ++c)
            sum += (values.m[r][c] - median) * (values.m[r][c] - median);
    spread = static_cast<float>(std::sqrt(sum / std::max(1, area / 2 - 1)));
    return true;
}

} // namespace

kaj::KAJmat<float> SbFootprintFilter::SpikeMask(const kaj::KAJmat<float>& amplitudes) const
{
    kaj::KAJmat<float> mask(amplitudes.rows, amplitudes.cols, 1.0F);
    for (int iteration = 0; iteration < Iterations; ++iteration) {
        // Each pass starts from the original amplitudes with the spikes found so far set to 0, so
        // a large spike no longer raises the spread and a smaller one beside it can show in the
        // next pass. Within a pass only `mask` is written, so the order of the patches doesn't
        // affect the result.
        kaj::KAJmat<float> kept = amplitudes;
        for (int position = 0; position < kept.size(); ++position)
            kept.data()[position] *= mask.data()[position];
        bool changed = false;
        ForEachPatch(kept.rows, kept.cols, PatchWidth, PatchWidth / 2, [&](int row, int column) {
            float median = 0;
            float spread = 0;
            if (!PatchStatistics(kept, row, column, PatchWidth, median, spread))
                return;
            // The test is one-sided: with a median of 2, a spread of 1.5 and a threshold of 3,
            // values above 6.5 are removed, and low ones never are. One patch that finds a spike
            // is enough, whatever the overlapping ones give.
            for (int r = row; r < std::min(row + PatchWidth, kept.rows); ++r)
                for (int c = column; c < std::min(column + PatchWidth, kept.cols); ++c)
                    if (kept.m[r][c] - median > spread * NoiseThreshold && mask.m[r][c] != 0) {
                        mask.m[r][c] = 0;
                        changed = true;
                    }
        });
        // A pass without a change would be followed by identical ones.
        if (!changed)
            break;
    }
    return mask;
}

kaj::KAJmat<float> SbFootprintFilter::ReplacedAmplitudes(const kaj::KAJmat<float>& amplitudes) const
{
    kaj::KAJmat<float> replaced = amplitudes;
    for (int iteration = 0; iteration < Iterations; ++iteration) {
        bool changed = false;
        // The step is rounded up here and down in SpikeMask, so an odd width of 5 moves by 3
        // rather than 2.
        ForEachPatch(replaced.rows, replaced.cols, PatchWidth, (PatchWidth + 1) / 2,
                     [&](int row, int column) {
                         float median = 0;
                         float spread = 0;
                         if (!PatchStatistics(replaced, row, column, PatchWidth, median, spread))
                             return;
                         for (int r = row; r < std::min(row + PatchWidth, replaced.rows); ++r)
                             for (int c = column; c < std::min(column + PatchWidth, replaced.cols); ++c)
                                 if (replaced.m[r][c] - median > spread * NoiseThreshold) {
                                     // The median is written straight into the array being
                                     // searched, so later patches of the same pass already see it,
                                     // and the result depends on the order in which ForEachPatch
                                     // visits them.
                                     replaced.m[r][c] = median;
                                     changed = true;
                                 }
                     });
        if (!changed)
            break;
    }
    return replaced;
}
