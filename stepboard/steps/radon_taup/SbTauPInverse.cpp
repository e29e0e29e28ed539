/*
 * Turns records of tau-p traces into gathers of offset traces by a damped least-squares inverse in
 * the frequency domain. InitializeJob runs first and fixes the output description, the offsets'
 * source, the FFT length and the frequency band. For each record ProcessRecord then fits the live
 * ray parameters to a regular grid, takes the offsets from the linked record or from the regular
 * axis, lets Invert compute the samples, and writes headers and time window. Records without a
 * usable grid are tallied in shared counts, from which EndOfData decides whether the job achieved
 * anything.
 */
#include "steps/radon_taup/SbTauPInverse.h"

#include "engine/ParameterTable.h"
#include "numerics/LinearSolvers.h"
#include "steps/kit/DatasetAgreement.h"
#include "steps/kit/TraceAxis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using numerics::complex;
using numerics::dcomplex;

const StepInfo SbTauPInverse::Info{
    .Code = 647,
    .Title = "Tau-P Inverse Transform",
    .Help = "FilteringSteps.html#TauPInverseTransform",
    .Summary = "Brings tau-p gathers back to offsets by a least-squares inverse, at the offsets of a linked "
               "dataset or at a regular axis.",
    .MultiThread = true,
    .Details =
        "<p>The model is the least-squares solution, frequency by frequency, of the tau-p traces that Tau-P "
        "Transform made: the gather that comes back has the input's own amplitude, band-passed by the window "
        "of this step's four filter frequencies and by that of the forward step. Where both pass a frequency "
        "whole, the gather comes back as it went in, for events whose moveout lies in the forward step's "
        "range and whose stack lay within its traces: Tau-P Transform makes its traces longer than the "
        "gather by what its range reaches, so an event in the gather's first or last samples comes back as "
        "one in its middle does. Pre-whitening weakens the least-squares fit a little. Without it, the system of "
        "a frequency whose ray parameters the offsets hardly tell apart is near singular, and the rounding "
        "of the samples shows in the output: a gather of 24 traces 100 m apart of 2 s at 4 ms, with flat 20 Hz "
        "Ricker events at 40 and 1920 ms, transformed with SplitSpread off from a MinTime of -100 to a "
        "MaxTime of 400 ms, comes back about 0.0025 of its peak apart from the same gather recorded from 100 "
        "ms earlier, against within 0.00001 at 0.1 percent and at the default 0.25; at 2 ms, for wavelets of "
        "16 and 24 Hz and with the events 10 % later, the first, which the samples' rounding sets, lies within "
        "0.0015 of itself and the others within 0.00001.</p>"
        "<p>At a regular offset axis its traces take the gather's own times back, the first time and the "
        "count of samples that Tau-P Transform keeps in <i>User defined 3</i> and <i>4</i>, where every "
        "tau-p trace gives the same; a dataset of tau-p traces without them, or of gathers of different "
        "times, comes back sampled as the tau-p traces, the times before and after the gather "
        "included. With OriginalOffsets set, the output takes the description of the linked "
        "dataset, and each trace the samples at the linked trace's own times, which must lie within the "
        "tau-p traces' times: the linked record of a record's number, which must lie at its record "
        "keys, chooses the offsets and the number of the traces output, their start and their length. The job "
        "learns it only as the step "
        "begins, so the steps after it are judged against what they receive when its segment starts, not "
        "at the job's start.</p>",
    .SpansPanel = true,
};

SbTauPInverse::SbTauPInverse() : SbProcessingStep(Info) {}

void SbTauPInverse::Describe(ParameterTable& table)
{
    table.Add("ParabolicTransform", ParabolicTransform,
              "the input holds a parabolic transform; false: linear");
    table.Add("OriginalOffsets", SeismicPort,
              "output at the offsets of the linked dataset's records; off: at a regular offset axis");
    table.Add("FilterLowCut", FilterLowCut, "band-pass corner, Hz: the weight starts to rise").AtLeast(0);
    table.Add("FilterLowPass", FilterLowPass, "band-pass corner, Hz: the weight reaches 1");
    table.Add("FilterHighPass", FilterHighPass, "band-pass corner, Hz: the weight starts to fall");
    table.Add("FilterHighCut", FilterHighCut, "band-pass corner, Hz: the weight reaches 0")
        .Needs("at most the input's Nyquist frequency");
    // Only the first corner has a lower bound of its own; the ascending order extends it to the
    // other three.
    table.Rising({"FilterLowCut", "FilterLowPass", "FilterHighPass", "FilterHighCut"});
    // Invert multiplies the zero lag by 1 plus a hundredth of this value, so 0.25 gives a factor
    // of 1.0025 and 0 leaves the system undamped.
    table.Add("PercentPreWhiten", PercentPreWhiten, "pre-whitening, percent of the zero lag").Between(0, 50);
}

// Testing the highest corner is enough, since Describe asks for the four in rising order. At 4 ms
// the Nyquist frequency is 125 Hz.
QString SbTauPInverse::InputObjection(const DatasetDescription& input) const
{
    return HighCutObjection(FilterHighCut, input.SampleInterval);
}

bool SbTauPInverse::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    const float interval = SampleInterval();
    // In the linear case the division by the interval makes ray times offset a shift in samples,
    // to go with the radians per sample in Invert. At 4 ms the factor is 0.0025, so a ray value of
    // 10 at offset 1000 gives 25 samples, or 100 ms.
    m_scale = ParabolicTransform ? 0.001F : 0.01F / interval;
    m_counts = &Shared<RecordCounts>();

    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    if (SeismicPort.InUse) {
        if (!OpenOffsets())
            return false;
        // The assignment below replaces the whole description, header keys included, so the key
        // map that the output already has is set aside and put back.
        const TraceHeaderKeyMap keys = output.HeaderKeys;
        static_cast<DatasetDescription&>(output) = *m_offsets;
        output.HeaderKeys = keys;
    } else if (!SetRegularOffsets()) {
        // If the regular axis stands but GatherAxis finds no common gather times, neither branch
        // changes the sampling and the output keeps that of the tau-p traces. ProcessRecord tests
        // m_gather again to choose between the two.
        return false;
    } else if ((m_gather = GatherAxis(InputData()))) {
        output.StartValue = m_gather->Start;
        output.SamplesPerTrace = m_gather->Samples;
    }

    const RecordFlag flag = output.SortKeys.Flag;
    // The flag serves as an index below, into the sort keys and into an array of three entries, so
    // any other value has to be turned away first.
    if (flag != RecordFlag::OnPrimary && flag != RecordFlag::OnSecondary && flag != RecordFlag::OnTertiary)
        return Fail("The Sort record flag must be on the Primary, Secondary or Tertiary keys only.\n");
    m_recordKey = output.SortKeys.Keys()[static_cast<int>(flag)];
    if (!SeismicPort.InUse) {
        // The key that follows the record key becomes Channel, because the output traces are
        // numbered along the offset axis: with the flag on Primary, it is Secondary that changes.
        // A linked dataset brings its own sort keys and trace count instead.
        TraceHeaderKey* const traceOrder[] = {&output.SortKeys.Secondary, &output.SortKeys.Tertiary,
                                              &output.SortKeys.Quaternary};
        *traceOrder[static_cast<int>(flag)] = TraceHeaderKey::Channel;
        output.TracesPerRecord = static_cast<int>(m_regularOffsets.size());
    }

    // The length is taken from the same sample count that ProcessRecord gives its rows, not from
    // the possibly shorter gather set in the output description.
    m_fftLength = TaupFftLength(SamplesPerTrace());
    // The spacing is in Hz, with the interval in ms: a length of 1000 samples at 4 ms gives bins
    // 0.25 Hz apart.
    const float binSpacing = 1000 / (static_cast<float>(m_fftLength) * interval);
    m_band = MakeTaupBand(FilterLowCut, FilterLowPass, FilterHighPass, FilterHighCut, binSpacing);
    // This is the phase advance per sample for one bin, which suits ray parameters already scaled
    // to shifts in samples.
    m_radiansPerBin = static_cast<float>(2 * std::numbers::pi / m_fftLength);
    return true;
}

// Opens the linked dataset and checks it through the lambda before its description is used.
// InitializeJob dereferences m_offsets directly afterwards, so success here must mean that a
// dataset is held.
bool SbTauPInverse::OpenOffsets()
{
    const auto agrees = [this](const SegyData& offsets) {
        const int levels = InputData().SortKeys.Tertiary != TraceHeaderKey::None ? 2 : 1;
        // The tau-p traces begin before the gather and end after it: the gather's times need only lie
        // within theirs.
        const TraceAxis gather = TraceAxis::Of(offsets), taup = TraceAxis::Of(InputData());
        // Half a sample of slack at both ends absorbs rounding in the recorded times: tau-p traces
        // from -100 ms at 4 ms accept a gather that starts at -102 ms or later.
        if (gather.Start < taup.Start - 0.5F * taup.Interval ||
            gather.LastTime() > taup.LastTime() + 0.5F * taup.Interval) {
            Console()->Error(QString("The linked dataset's traces, from %1 to %2 ms, reach beyond the tau-p "
                                     "traces, from %3 to %4 ms.")
                                 .arg(gather.Start)
                                 .arg(gather.LastTime())
                                 .arg(taup.Start)
                                 .arg(taup.LastTime()),
                             true);
            return FailJob();
        }
        // The comparison is made against a copy of the input description carrying the linked start
        // time, so that a start differing from the tau-p traces', which the test above allows,
        // raises no objection. The record length is left out of the comparison for the same
        // reason.
        DatasetDescription judged = InputData();
        judged.StartValue = offsets.StartValue;
        const QString objection =
            LinkedDatasetObjection(offsets, judged, NamedOnPort(offsets.DataFileName(), SeismicPort.Label),
                                   {.SortLevels = levels, .RecordLength = false});
        if (objection.isEmpty())
            return true;
        Console()->Error(objection, true);
        return FailJob();
    };
    if (!m_offsets.Open(*this, SeismicPort,
                        {.Records = LinkedRecords::AsSelected,
                         .NoFile = "%1 file name is unassigned or invalid.  Correct and resubmit.",
                         .Check = agrees,
                         .Times = LinkedTimes::Own}))
        return false;
    // Open returning true does not by itself show that a dataset is linked, so the handle is
    // tested too.
    if (!m_offsets)
        return Refuse("OriginalOffsets asks for a linked Seismic File, and none is linked");
    return true;
}

// Rebuilds the offset axis from header ranges: User defined 2 supplies its two ends and User
// defined 1 the spacing. The result is shared by all records.
bool SbTauPInverse::SetRegularOffsets()
{
    const HeaderRange range = InputData().Ranges[TraceHeaderKey::UserDefined2];
    // Written as a negation so that a NaN limit fails too; a range holding a single offset is
    // refused as well.
    if (!(range.Minimum < range.Maximum))
        return Fail("The dataset does not contain the offset range (in userDefined2).");
    const HeaderRange intervals = InputData().Ranges[TraceHeaderKey::UserDefined1];
    const auto first = static_cast<float>(range.Minimum);
    const auto last = static_cast<float>(range.Maximum);
    // Where the recorded intervals vary, the midpoint of the smallest and largest is taken.
    const float spacing =
        (static_cast<float>(intervals.Minimum) + static_cast<float>(intervals.Maximum)) * 0.5F;
    if (!(spacing > 0))
        return Refuse("the offset intervals in User defined 1 are not above 0");
    // Offsets 0 to 2300 at spacing 100 give 24 traces. When the range is no whole multiple of the
    // spacing, rounding lets the last offset miss the maximum by up to half a spacing: 0 to 2350
    // gives 25 traces, ending at 2400.
    const double count = std::round((last - first) / spacing) + 1;
    // Tested while the count is still a double, before it is converted and memory is taken for it.
    if (count > 100000)
        return Refuse("the regular offset axis would have more than 100000 offsets");
    m_regularOffsets.resize(static_cast<std::size_t>(count));
    // Multiplying by the index, rather than adding the spacing repeatedly, keeps rounding errors
    // from building up along the axis.
    for (std::size_t k = 0; k < m_regularOffsets.size(); ++k)
        m_regularOffsets[k] = first + static_cast<float>(k) * spacing;
    return true;
}

// The gather's axis, as every tau-p trace records it, where it lies within the tau-p traces' own.
std::optional<TraceAxis> SbTauPInverse::GatherAxis(const DatasetDescription& taup)
{
    const HeaderRange start = taup.Ranges[TraceHeaderKey::UserDefined3];
    const HeaderRange samples = taup.Ranges[TraceHeaderKey::UserDefined4];
    // Equal minimum and maximum mean that one value holds throughout the dataset. The count must
    // also be whole and within the trace length, so the conversion to int below loses nothing.
    if (!(start.Minimum == start.Maximum && samples.Minimum == samples.Maximum && samples.Minimum >= 1 &&
          samples.Minimum <= taup.SamplesPerTrace && samples.Minimum == std::trunc(samples.Minimum)))
        return std::nullopt;
    const TraceAxis gather{.Start = static_cast<float>(start.Minimum),
                           .Interval = taup.SampleInterval,
                           .Samples = static_cast<int>(samples.Minimum)};
    const TraceAxis traces = TraceAxis::Of(taup);
    const double first = traces.Position(gather.Start);
    // Positions are in samples, with half a sample of slack at the ends. For tau-p traces from
    // -100 ms at 4 ms, a gather from 0 ms starts at position 25, and 500 samples then need a trace
    // of at least 525.
    if (!(first > -0.5 && first + gather.Samples < traces.Samples + 0.5))
        return std::nullopt;
    return gather;
}

// A job that gave back nothing is no success: most often the ray parameters were lost on the way, in a
// file whose header layout has no word for them.
void SbTauPInverse::EndOfData()
{
    const int records = m_counts->Records;
    // A job with no records is not failed, nor is one where at least one record gave output.
    if (records > 0 && m_counts->PassedOver == records)
        Fail(
            QString("%1: every record (%2) was passed over, since none had two distinct live ray parameters. "
                    "Check that the input's Ray parameter header holds the values of the forward "
                    "transform.")
                .arg(Info.Title)
                .arg(records));
}

// The ray parameter and the four user-defined words describe the tau-p traces and have no meaning
// on offset traces. SetRegularOffsets and GatherAxis read them from the input's description, so
// dropping them from the output does not disturb those.
void SbTauPInverse::RegisterOutputHeaders()
{
    TraceHeaderKeyMap& keys = Output().Dataset->HeaderKeys;
    keys.DeclareAddedKey(TraceHeaderKey::Channel);
    keys.DeclareAddedKey(TraceHeaderKey::Offset);
    keys.DeclareRemovedKey(TraceHeaderKey::RayParameter);
    keys.DeclareRemovedKey(TraceHeaderKey::UserDefined1);
    keys.DeclareRemovedKey(TraceHeaderKey::UserDefined2);
    keys.DeclareRemovedKey(TraceHeaderKey::UserDefined3);
    keys.DeclareRemovedKey(TraceHeaderKey::UserDefined4);
}

// Fits a regular grid to ray parameters in ascending order and gives each trace its bin. False is
// returned for a descending pair alone; a record with no usable step returns true with Count left
// at 0, which ProcessRecord takes as a record to pass over. Rays 0, 1, 2, 4 have steps 1, 1, 2,
// hence step 1, five bins and the places 0, 1, 2, 4, so a missing trace leaves a gap instead of
// stretching the grid.
bool SbTauPInverse::LayOutGrid(const std::vector<float>& rays, RayGrid& grid)
{
    grid = {};
    std::vector<float> steps;
    for (std::size_t i = 1; i < rays.size(); ++i) {
        if (rays[i] < rays[i - 1])
            return false;
        steps.push_back(rays[i] - rays[i - 1]);
    }
    if (steps.empty())
        return true;
    // The lower median ignores the wide steps that a few missing traces leave, where a mean would
    // be pulled up by them. nth_element reorders the steps, which are not needed in order
    // afterwards.
    const auto middle = steps.begin() + (std::ssize(steps) - 1) / 2;
    std::nth_element(steps.begin(), middle, steps.end());
    const float step = *middle;
    const float first = rays.front();
    // One is added because bins outnumber steps by one, and a half so that the later truncation
    // rounds to the nearest count.
    const float count = (rays.back() - first) / step + 1.5F;
    // A step of 0 makes the count infinite or NaN. The negated comparisons catch both, before a
    // conversion to int that would be undefined.
    if (!(step > 0) || !(count < 100000))
        return true;
    grid.First = first;
    grid.Step = step;
    grid.Count = static_cast<int>(count);
    // Each trace goes to the bin whose edge, half a step below its value, is the last not above it.
    for (const float ray : rays) {
        const float place = (ray - (first - step / 2)) / step;
        // The floor rounds to the nearest bin, and the clamp holds the end traces inside the grid
        // when rounding puts them just past it.
        grid.Bins.push_back(std::clamp(static_cast<int>(std::floor(place)), 0, grid.Count - 1));
    }
    return true;
}

// Pairs the input record with the linked record of the same number and returns null once the
// pairing fails. ProcessRecord calls it after the grid is known to be usable, so the input has a
// first trace to compare.
const SeismicRecord* SbTauPInverse::AuxiliaryRecord()
{
    const int number = Input().RecordNumber;
    const auto fail = [&](const char* problem) {
        Fail(QString(problem).arg(number) + " Please check input parameters and files and resubmit.");
        return nullptr;
    };
    // The number is compared with the dataset's record count first, so no read is attempted past
    // its end.
    if (number > m_offsets->NumberOfRecords()) {
        Fail(PortMismatch{
            .Words =
                QString(
                    "Auxiliary Seismic record %1 does not contain any traces. Please check input parameters and files and resubmit.")
                    .arg(number),
            .Named = m_offsets.Named(),
            .Record = number,
            .Trace = 0,
            .Differences = {{"records", QString::number(m_offsets->NumberOfRecords()),
                             QString("%1 or more").arg(number), "the input's"}}}
                 .Told());
        return nullptr;
    }
    const SeismicRecord* const record = m_offsets.Read(*this, number);
    if (!record)
        return nullptr;
    if (record->IsEmpty())
        return fail("Auxiliary Seismic record %1 does not contain any traces.");
    // Equal numbers do not prove that two records belong together, so the record key of their
    // first traces is compared as well, within the sort tolerance.
    const double wanted = Input().FirstTrace()->HeaderValueDouble(m_recordKey);
    const double held = record->FirstTrace()->HeaderValueDouble(m_recordKey);
    if (std::abs(held - wanted) > SortTolerance) {
        Fail(PortMismatch{
            .Words =
                QString(
                    "Auxiliary Seismic record %1 Record key value mismatch. Please check input parameters and files and resubmit.")
                    .arg(number),
            .Named = m_offsets.Named(),
            .Record = number,
            .Differences = {{TraceHeaderKeyName(m_recordKey), QString::number(held), QString::number(wanted),
                             "the input's"}}}
                 .Told());
        return nullptr;
    }
    return record;
}

bool SbTauPInverse::ProcessRecord()
{
    // The transform combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    const SeismicRecord& input = Input();
    // The rays are gathered in trace order with dead traces skipped. The samples are read below
    // with the same test and order, which is what makes grid.Bins[i] belong to row i.
    std::vector<float> rays;
    for (const SeismicTrace& trace : input)
        if (!trace.IsDead())
            rays.push_back(trace.HeaderValue(TraceHeaderKey::RayParameter) * m_scale);
    RayGrid grid;
    if (!LayOutGrid(rays, grid))
        return Fail("Record not sorted by Ray Parameter values: Please resort and rerun.\n");
    ++m_counts->Records;
    if (grid.Count < 1) {
        // Returning true without filling Output lets the job go on past the record; the tally is
        // what EndOfData later compares with the record count.
        ++m_counts->PassedOver;
        WarnOnce(QString("%1: records with fewer than two distinct live ray parameters are passed over "
                         "without traces.")
                     .arg(Info.Title));
        return true;
    }

    const SeismicRecord* auxiliary = nullptr;
    if (SeismicPort.InUse && !(auxiliary = AuxiliaryRecord()))
        return false;
    std::vector<float> offsets;
    if (auxiliary)
        for (const SeismicTrace& trace : *auxiliary)
            offsets.push_back(trace.HeaderValue(TraceHeaderKey::Offset));
    else
        offsets = m_regularOffsets;
    // For a parabolic transform the coordinate is the offset squared with its sign kept, so -200
    // becomes -40000 and the two sides of a split spread stay apart.
    std::vector<float> coordinates;
    for (const float offset : offsets)
        coordinates.push_back(ParabolicTransform ? offset * std::abs(offset) : offset);

    const int samples = SamplesPerTrace();
    numerics::WorkArray<float, 2> rows(samples, static_cast<int>(rays.size()));
    int row = 0;
    for (const SeismicTrace& trace : input)
        if (!trace.IsDead())
            trace.GetSamples(rows[row++]);
    const int count = static_cast<int>(offsets.size());
    numerics::WorkArray<float, 2> output(samples, count);
    if (!Invert(grid, rows, coordinates, output))
        return false;

    // A linked trace takes the samples at its own times, which the tau-p traces, longer than the gather
    // that they were made from, hold.
    const float start = input.FirstTrace()->Header.StartTime;
    std::vector<float> values;
    // Trace numbers follow from the record number and the nominal traces per record, with no
    // running counter: at 24 traces per record, record 3 starts at 49. Widening to 64 bits before
    // the product avoids int overflow.
    const qint64 before = qint64(CurrentRecordNumber() - 1) * Output().Dataset->TracesPerRecord;
    Output().Reset(count);
    for (int j = 0; j < count; ++j) {
        SeismicTrace& trace = Output()[j];
        if (auxiliary) {
            const SeismicTrace& linked = (*auxiliary)[j];
            trace.CopyHeader(linked, true);
            // The index in the tau-p trace at which the linked trace begins: a start of 0 ms
            // against -100 ms at 4 ms gives 25.
            const auto first =
                static_cast<int>(std::lround((linked.Header.StartTime - start) / SampleInterval()));
            values.assign(linked.SampleCount(), 0.0F);
            // The bounds keep both t and first + t inside their arrays, and samples that the tau-p
            // trace does not cover stay at the zero just assigned.
            for (int t = std::max(0, -first); t < std::min(linked.SampleCount(), samples - first); ++t)
                values[t] = output[j][first + t];
        } else {
            trace.CopyHeader(*input.FirstTrace());
            trace.Header.Channel = j + 1;
            trace.Header.Offset = offsets[j];
            if (m_gather) {
                const auto first =
                    static_cast<std::ptrdiff_t>(std::lround((m_gather->Start - start) / SampleInterval()));
                // GatherAxis judged the dataset's description, whereas this start time comes from
                // the record's own first trace, so the window is checked again before iterators
                // are formed from it.
                if (first < 0 || first + m_gather->Samples > samples)
                    return Refuse(
                        QString("the tau-p traces of record %1, from %2 ms, do not hold the times of "
                                "the gather that they record, from %3 ms")
                            .arg(Input().RecordNumber)
                            .arg(start)
                            .arg(m_gather->Start));
                values.assign(output[j].begin() + first, output[j].begin() + first + m_gather->Samples);
                trace.Header.StartTime = m_gather->Start;
                trace.SetSampleCount(m_gather->Samples);
            } else {
                values.assign(output[j].begin(), output[j].end());
            }
        }
        // Type and number are set after the header copy, which would otherwise overwrite them with
        // those of the source trace, possibly a dead one.
        trace.Header.TraceType = LiveTraceType;
        trace.Header.SetValue(TraceHeaderKey::TraceNumber, static_cast<double>(before + j + 1));
        trace.SetSamples(values);
    }
    return true;
}

namespace {

/// How many frequencies a piece of the systems' shared work holds.
constexpr int FrequenciesAPiece = 16;

} // namespace

// Per frequency: U on the regular grid, the first row G of LᴴL from the output coordinates, the model M
// solving (LᴴL + pre-whitening) M = U, and D = L M at the output. L[x][p] = e^(+iωxp).
bool SbTauPInverse::Invert(const RayGrid& grid, numerics::MatrixView<const float> rows,
                           const std::vector<float>& coordinates, numerics::MatrixView<float> output) const
{
    const int bins = m_band.Length();
    const int live = rows.rows();
    numerics::WorkArray<complex, 2> spectra(bins, live);
    // The work is shared out by trace, and a piece writes just its own rows of the spectra, so the
    // pieces need no locking.
    if (!ShareWork(
            live,
            [&](int first, int end) {
                const numerics::MatrixView<complex> some = RowsOf<complex>(spectra, first, end);
                BandSpectra(RowsOf<const float>(rows, first, end), m_fftLength, m_band.FirstBin, some);
                ApplyWindow(m_band, some);
            },
            TransformRowsAPiece))
        return false;
    // Grid positions without a live trace remain zero and enter the system as zero data. If
    // several traces fall in one bin, the last one copied stands.
    numerics::WorkArray<complex, 2> regular(bins, grid.Count);
    for (int i = 0; i < live; ++i)
        std::ranges::copy(spectra[i], regular[grid.Bins[i]].begin());

    std::vector<double> frequencies(bins);
    for (int k = 0; k < bins; ++k)
        frequencies[k] = m_band.Frequency(k, m_radiansPerBin);
    // Phases along the grid by recurrence, for the bins from `firstBin` to `endBin`:
    // e^(iωX(first + k step)) = e^(iωX first) (e^(iωX step))^k.
    struct Phases
    {
        std::vector<dcomplex> Phase, Step;
    };
    // Sine and cosine are evaluated once per coordinate and frequency here; advance then moves
    // along the grid with one complex product per step. Double precision keeps the error of the
    // repeated products small until the values are narrowed to the samples' type.
    const auto startPhases = [&](Phases& phases, double coordinate, double first, int firstBin, int endBin) {
        phases.Phase.resize(endBin - firstBin);
        phases.Step.resize(endBin - firstBin);
        for (int k = firstBin; k < endBin; ++k) {
            phases.Phase[k - firstBin] = std::polar(1.0, frequencies[k] * coordinate * first);
            phases.Step[k - firstBin] = std::polar(1.0, frequencies[k] * coordinate * grid.Step);
        }
    };
    const auto advance = [](Phases& phases) {
        for (std::size_t k = 0; k < phases.Phase.size(); ++k)
            phases.Phase[k] *= phases.Step[k];
    };

    // Each frequency's row of LᴴL and its system on their own, over a block of them. The solver runs
    // along the block's frequencies in its inner loops, so a block holds several at any thread count:
    // blocks of one frequency cost a third more.
    numerics::WorkArray<complex, 2> model(bins, grid.Count);
    if (!ShareWork(
            bins,
            [&](int first, int end) {
                const int width = end - first;
                numerics::WorkArray<complex, 2> firstRows(width, grid.Count), sides(width, grid.Count),
                    solution(width, grid.Count);
                Phases phases;
                for (const float coordinate : coordinates) {
                    // The start is 0 instead of grid.First because an element of LᴴL depends on
                    // the difference between two ray parameters alone. That is also why the
                    // regular grid makes the matrix Toeplitz and its first row sufficient.
                    startPhases(phases, coordinate, 0, first, end);
                    for (int lag = 0; lag < grid.Count; ++lag) {
                        const std::span<complex> lagRow = firstRows[lag];
                        for (int k = 0; k < width; ++k)
                            lagRow[k] += complex(phases.Phase[k]);
                        advance(phases);
                    }
                }
                // The zero lag sums a phase of 1 per offset, so 24 offsets give 24, and 0.25
                // percent raises it to 24.06. The added diagonal steadies frequencies at which the
                // ray parameters are hard to tell apart.
                for (complex& zeroLag : firstRows[0])
                    zeroLag *= PercentPreWhiten * 0.01F + 1;
                // The block's frequencies are copied into arrays of the block's width, matching
                // firstRows as the solver takes them. The solution goes back to the same columns
                // of the model, which no other block writes.
                for (int p = 0; p < grid.Count; ++p)
                    std::copy_n(regular[p].begin() + first, width, sides[p].begin());
                numerics::toeplitz_hermitian_columns(firstRows, sides, solution);
                for (int p = 0; p < grid.Count; ++p)
                    std::copy_n(solution[p].begin(), width, model[p].begin() + first);
            },
            FrequenciesAPiece))
        return false;

    const int count = static_cast<int>(coordinates.size());
    numerics::WorkArray<complex, 2> modelled(bins, count);
    return ShareWork(
        count,
        [&](int first, int end) {
            Phases phases;
            for (int j = first; j < end; ++j) {
                const std::span<complex> trace = modelled[j];
                // Here the phases start at the true first ray parameter, unlike in the system
                // above, because the moveout itself now matters and not just differences between
                // rays.
                startPhases(phases, coordinates[j], grid.First, 0, bins);
                for (int p = 0; p < grid.Count; ++p) {
                    const std::span<const complex> values = model[p];
                    // The model is summed one ray at a time with frequency in the inner loop, so a
                    // single phase vector serves the whole trace and is advanced once per ray.
                    for (int k = 0; k < bins; ++k)
                        trace[k] += complex(phases.Phase[k]) * values[k];
                    advance(phases);
                }
            }
            RowsFromBand(RowsOf<complex>(modelled, first, end), m_fftLength, m_band.FirstBin,
                         RowsOf<float>(output, first, end));
        },
        TransformRowsAPiece);
}

// Traces at the offsets of a regular axis, sampled as the input's. At the offsets of a linked dataset the
// description is that dataset's, which the job opens only at its start.
bool SbTauPInverse::DescribeGiven(DatasetDescription& data) const
{
    // False says that the output cannot be described yet, as it depends on the linked dataset.
    if (SeismicPort.InUse)
        return false;
    // Uses the same GatherAxis rule as InitializeJob, so the description given ahead of the run
    // agrees in start and length with what the job sets up.
    if (const std::optional<TraceAxis> gather = GatherAxis(data)) {
        data.StartValue = gather->Start;
        data.SamplesPerTrace = gather->Samples;
    }
    return true;
}
