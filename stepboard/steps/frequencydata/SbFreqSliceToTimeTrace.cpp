/*
 * Rebuilds time traces by gathering a record's frequency slices into one spectrum for each grid
 * position and transforming each spectrum back. The job's start checks the sort keys, reads the
 * slices' layout, describes the output, opens the linked original data and chooses the output
 * length, in that order, because each stage uses what the ones before it found. For each record
 * Transform fills the spectra and traces, and ProcessRecord then hands the traces out, either one
 * for each grid position or one for each matching original trace. DescribeGiven works out the
 * output's shape from a description alone, without the members that the job's start sets.
 */
#include "steps/frequencydata/SbFreqSliceToTimeTrace.h"

#include "engine/ParameterTable.h"
#include "numerics/CheckedConversion.h"
#include "numerics/PfaLengths.h"
#include "steps/frequencydata/RestoredHeaders.h"
#include "voklib/containers/Fft.h"

#include <cmath>

using numerics::truncate_to;
using enum TraceHeaderKey;

// The details are adjacent string literals joined into one text, so the macro in their middle must
// itself expand to a string literal.
const StepInfo SbFreqSliceToTimeTrace::Info{
    .Code = 422,
    .Title = "Frequency Slices To Time Traces",
    .Help = "DisplaySteps.html#FrequencySlicestoTimeTraces",
    .Summary = "Turns records of frequency slices back into time traces.",
    .MultiThread = true,
    .Details =
        "<p>Takes frequency slices (dataset kind 42), which Frequency Slices makes in processing mode, "
        "with every bin from 0 Hz, read by the key that formed their records and Slice number, a record "
        "at each change of that key. Time slices, such as the image of PSPI Post Stack Migration, are "
        "refused, as are traces: Time Slices To Traces turns time slices into traces. It makes traces at "
        "the scale of the data that was sliced (dataset kind 9 where the slices ran along the CMP "
        "locations of CMP lines, else 31), each carrying the grid's key at its own position.</p>\n" STEPBOARD_SLICE_ROADS_HTML
        "<p>Its traces start where the window that Frequency Slices transformed starts, which the slices "
        "record: at the delay of the traces that were sliced, or at the initial time that it selected. They "
        "run to MaxTime, a time on that axis; with the original traces linked and MaxTime 0, they hold as "
        "many samples as the original traces. The job learns it only as the step begins, so the steps after it "
        "are judged against what they receive when its segment starts, not at the job's start.</p>"
        "<p>With RestoreHeaders the original traces choose the places that are output: each original trace "
        "at a place of the slices' grid takes the trace rebuilt there, with its whole header, and one off "
        "the grid is left out. The places of the slices that the original record lacks are named in a "
        "warning, and a record that shares none with the slices is refused.</p>",
};

void SbFreqSliceToTimeTrace::Describe(ParameterTable& table)
{
    table
        .Add("MaxTime", MaxTime,
             "time of the output traces' last sample, ms; 0 with RestoreHeaders takes the original's length")
        .Needs("at least 8.5 sample intervals after the slices' start, and at most what their transform "
               "holds");
    table.Add("RestoreHeaders", SeismicPort,
              "take the traces and their headers from the linked original data");
}

// Accepts slices sorted directly below the key that forms the records. On refusal the message
// names the key that is out of place, or stays empty where no single key can be blamed;
// InitializeJob then supplies the full explanation.
bool SbFreqSliceToTimeTrace::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    if (IsCopy())
        return true;
    const QString step = "Frequency Slices To Traces step requires ";
    if (keys.Flag == RecordFlag::OnPrimary) {
        if (keys.Secondary == SliceNumber)
            return true;
        // Sorted by Slice Number and then CMP Line, the input gets the advice to swap. Sorted by
        // Slice Number alone, it matches neither branch and is refused with an empty message.
        if (keys.Primary != SliceNumber)
            message =
                step + "the Secondary key to be Slice Number if the record flag is on the Primary sort key";
        else if (keys.Secondary != None)
            message =
                step + "Slice Number to be Secondary sort key - swap with the current Secondary sort key!";
        return false;
    }
    // The same test one key lower: a volume key stands first, the record key second and Slice
    // Number third.
    if (keys.Flag == RecordFlag::OnSecondary) {
        if (keys.Tertiary == SliceNumber)
            return true;
        if (keys.Secondary != SliceNumber)
            message =
                step + "the Tertiary key to be Slice Number if the record flag is on the Secondary sort key";
        else if (keys.Tertiary != None)
            message =
                step + "Slice Number to be Tertiary sort key - swap with the current Secondary sort key!";
        return false;
    }
    // Other record flags pass here, and InitializeJob refuses them with a message of its own.
    return true;
}

QString SbFreqSliceToTimeTrace::InputObjection(const DatasetDescription& input) const
{
    return SliceInputObjection(input, SliceInput::FrequencySlices, Info.Title);
}

// The members set here hold for the whole job, and ProcessRecord relies on their sizes agreeing.
// ReadLayout and ChooseLength report their own errors, so their false is simply passed on.
bool SbFreqSliceToTimeTrace::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (QString message; !CheckInputSortKeys(InputData().SortKeys, message)) {
        // Where no single key is out of place, the whole order that the step reads is named.
        Console()->Error(
            message.isEmpty()
                ? QString("The input's sort keys do not suit the step, which takes slices sorted by "
                          "CMP Line and then Slice Number with a record at each change in CMP Line "
                          "(Primary sort key), or, for several volumes, by a volume key, CMP Line "
                          "and Slice Number with a record at each change in CMP Line (Secondary "
                          "sort key).")
                : message,
            true);
        return FailJob();
    }
    const RecordFlag flag = InputData().SortKeys.Flag;
    if (flag != RecordFlag::OnPrimary && flag != RecordFlag::OnSecondary) {
        Console()->Error("The Sort record flag must be on the Primary or Secondary keys only.\n", true);
        return FailJob();
    }
    // The record key is the first sort key or, with a volume key before it, the second. Its value
    // later ties a slice record to the original record.
    m_recordKey = InputData().SortKeys.Keys()[flag == RecordFlag::OnPrimary ? 0 : 1];
    if (!ReadLayout())
        return false;

    SetOutputRule(OutputRule::Shaped);
    SeismicData& output = DescribeOutput();
    const TraceHeaderKey traceKey = m_layout.Grid.Key;
    output.SliceSpacing = SampleInterval();
    output.TracesPerRecord = m_layout.Grid.Count;
    output.StartValue = m_layout.StartTime;
    const DataSortKeys keys = InputData().SortKeys;
    // The grid's key takes the place of Slice Number in the sort order. Input sorted by CMP Line
    // and Slice Number on a CMP Location grid gives output sorted by CMP Line and CMP Location.
    output.SortKeys =
        flag == RecordFlag::OnSecondary
            ? DataSortKeys{keys.Primary, keys.Secondary, traceKey, None, RecordFlag::OnSecondary}
            : DataSortKeys{keys.Primary, traceKey, None, None, RecordFlag::OnPrimary};
    output.Kind =
        m_recordKey == CmpLine && traceKey == CmpLocation ? DatasetKind::Stack : DatasetKind::Seismic;
    // The original must be open before ChooseLength, which may take its number of samples.
    if (SeismicPort.InUse && !restored_headers::Open(*this, SeismicPort, output, m_original))
        return false;
    if (!ChooseLength())
        return false;
    output.SetSamplesPerTrace(m_outputSamples);
    // A real transform of even length n has n / 2 + 1 independent bins, so a length of 2000 needs
    // 1001 columns.
    m_spectra.resize(m_layout.Grid.Count, m_transformLength / 2 + 1);
    m_slice.resize(m_layout.Grid.Count);
    return true;
}

// The slices must be dense from 0 Hz: slice n holds bin n - 1 of the transform.
bool SbFreqSliceToTimeTrace::ReadLayout()
{
    QString problem;
    const std::optional<FrequencySliceLayout> layout = FrequencySliceLayout::Read(InputData(), problem);
    if (!layout) {
        Console()->Error(problem, true);
        return FailJob();
    }
    m_layout = *layout;
    const double spacing = m_layout.BinSpacing;
    // An increment of up to one and a half bins counts as dense. With a spacing of 0.25 Hz, slices
    // 0.25 Hz apart pass and slices 0.5 Hz apart are refused. Writing the first test as a negation
    // also catches a spacing that is not a number.
    if (!(spacing > 0) || m_layout.FirstFrequency != 0 || m_layout.FrequencyIncrement > 1.5 * spacing) {
        Console()->Error(
            "The Input data frequency slices must be densely sampled to convert to time traces.\n", true);
        return FailJob();
    }
    const int key = KeyCode(m_layout.Grid.Key);
    if (key <= 0 || key > 100) {
        Console()->Error(
            QString("The output data trace key as stored in the input frequency slice data: %1 is "
                    "invalid.")
                .arg(key),
            true);
        return FailJob();
    }
    const DatasetDescription& input = InputData();
    // A single position needs no increment, so the increment is tested only for two or more.
    if (input.TraceKeyCount < 1 || input.TraceKeyCount > 1000000 ||
        input.TraceKeyFirst > input.TraceKeyLast ||
        (input.TraceKeyCount > 1 && !(m_layout.Grid.Increment > 0))) {
        Console()->Error(
            "The output data trace key range as stored in the input frequency slice data is invalid.", true);
        return FailJob();
    }
    // A slice holds a real and an imaginary sample for each position, so a grid of 200 positions
    // expects 400 samples. A mismatch only warns.
    if (SamplesPerTrace() != 2 * m_layout.Grid.Count && !IsCopy())
        Console()->Warning(
            "The number of trace samples does not match the dataset extent of CMP locations!\n", true);
    // The highest frequency is 500 divided by the interval in ms. At 2 ms that is 250 Hz; with
    // bins 0.25 Hz apart it lies 1000 steps up, which makes 1001 bins after the 1 for bin zero and
    // the 0.5 for rounding.
    const double bins = static_cast<float>(500.0 / SampleInterval()) / spacing + 1.5;
    // The bounds are tested before the conversion to an integer, and a value that is not a number
    // fails them too. The upper one keeps the transform length below 2 to the power 24.
    if (!(bins >= 2 && bins < 1 << 23))
        return Refuse("the slices give no valid transform length");
    // Inverts length / 2 + 1: 1001 bins give a length of 2000.
    m_transformLength = 2 * truncate_to(bins) - 2;
    // The length follows from the slices' spacing and cannot be rounded to a convenient one, as
    // that would move every bin to another frequency. It must therefore already be valid for the
    // transform.
    if (numerics::pfa_valid_length_even(m_transformLength) != m_transformLength)
        return Refuse(QString("the slices give the transform length %1, which cannot be transformed")
                          .arg(m_transformLength));
    return true;
}

// Sets the number of output samples and keeps it between 10 and the transform length. ReadLayout
// must have run, as the start time and the transform length come from there.
bool SbFreqSliceToTimeTrace::ChooseLength()
{
    if (SeismicPort.InUse && MaxTime <= 0) {
        m_outputSamples = m_original->SamplesPerTrace;
    } else {
        // Both ends count as samples, and the half rounds to the nearest one. From 0 to 4000 ms at
        // 2 ms the sum is 2001.5, which gives 2001 samples.
        const double samples = (double{MaxTime} - m_layout.StartTime) / SampleInterval() + 1.5;
        // A huge or unordered value becomes 1 << 30, which exceeds any transform length that
        // ReadLayout accepts, so the next test refuses it.
        m_outputSamples = samples < 1e9 ? truncate_to(samples) : 1 << 30;
    }
    if (m_outputSamples > m_transformLength) {
        const double most =
            m_layout.StartTime + std::trunc(m_transformLength * double{SampleInterval()} / 100) * 100;
        return Refuse(
            QString("The Maximum Time specified exceeds the data maximum ( %1 ): MaxTime must be at "
                    "most %1 ms, not %2")
                .arg(most)
                .arg(MaxTime));
    }
    // At 8.5 intervals after the start the sum above is 8.5 + 1.5, just 10 samples. With slices
    // that start at 0 and a 4 ms interval, that is a MaxTime of 34 ms.
    if (m_outputSamples < 10)
        return Refuse(QString("The Maximum Time specified is invalid: MaxTime must be at least 8.5 sample "
                              "intervals after the slices' start, %1 ms, not %2")
                          .arg(m_layout.StartTime + 8.5 * SampleInterval())
                          .arg(MaxTime));
    // The rows hold the full transform length, although only their first m_outputSamples samples
    // are output. The upper limit checked above keeps that part within the row.
    m_traces.resize(m_layout.Grid.Count, m_transformLength);
    return true;
}

void SbFreqSliceToTimeTrace::RegisterOutputHeaders()
{
    if (IsCopy())
        return;
    // The output traces are told apart by the grid's key and no longer by a slice number, so the
    // declared header keys change to match.
    Output().Dataset->HeaderKeys.DeclareAddedKey(m_layout.Grid.Key);
    Output().Dataset->HeaderKeys.DeclareRemovedKey(SliceNumber);
}

// Each grid position's spectrum back to time, without the scaling by 1 / nfft that the slices carry.
void SbFreqSliceToTimeTrace::Transform()
{
    // The matrix is reused from record to record. Clearing it makes a slice that this record lacks
    // count as zero instead of keeping the previous record's values.
    m_spectra.fill({});
    const int bins = m_spectra.cols;
    for (const SeismicTrace& trace : Input()) {
        const int bin = trace.Header.SliceNumber - 1;
        // The bin is a column index, so a slice number of 0 or one above the number of bins would
        // write outside the row.
        if (bin < 0 || bin >= bins) {
            WarnOnce("Slices beyond the transform's frequencies are left out.\n");
            continue;
        }
        ReadSlice(trace, m_slice);
        // A slice holds one frequency at all positions, so it fills a column. Once all slices are
        // in, each row is the spectrum of one position.
        for (int position = 0; position < std::ssize(m_slice); ++position)
            m_spectra[position][bin] = m_slice[position];
    }
    kaj::irfft2(m_spectra, 1, m_traces, kaj::AlongRows);
    const auto scale = static_cast<float>(m_transformLength);
    for (float& sample : m_traces)
        sample *= scale;
}

// Both ways of output share Transform and the closing steps in finish; they differ in where the
// headers come from and which positions are output.
bool SbFreqSliceToTimeTrace::ProcessRecord()
{
    const SeismicTrace& first = Input()[0];
    const double recordValue = first.HeaderValue(m_recordKey);
    const SliceGrid& grid = m_layout.Grid;
    Transform();

    // Must run after the header is copied, because the copy brings the sample count, start time
    // and record value of its source, and these are overwritten here.
    const auto finish = [&](SeismicTrace& trace, int row) {
        trace.SetSampleCount(m_outputSamples);
        trace.Header.StartTime = m_layout.StartTime;
        trace.SetHeaderValueDouble(m_recordKey, recordValue);
        if (row >= 0)
            trace.SetSamples(m_traces.rowSpan(row).first(m_outputSamples));
        else
            trace.ZeroSamples();
    };

    // Without original data every grid position gives a trace, with the header of the record's
    // first slice as its base.
    if (!SeismicPort.InUse) {
        Output().Resize(grid.Count);
        for (int row = 0; row < grid.Count; ++row) {
            SeismicTrace& trace = Output()[row];
            // The copy comes first, since the position and trace type set after it would otherwise
            // be overwritten by those of the slice.
            trace.CopyHeader(first, true);
            PlaceRebuiltTrace(trace, first, grid.Key, grid.ValueAt(row));
            trace.Header.TraceType = LiveTraceType;
            finish(trace, row);
        }
        return true;
    }

    // Looks for the original record by the value of the record key, not by its number.
    const SeismicRecord* original =
        restored_headers::Read(*this, m_original, m_recordKey, recordValue,
                               "Auxiliary Seismic record %1 Record key value mismatch.");
    if (!original)
        return false;
    // The original traces at the slices' places are restored; those off the slices' grid are left out, and
    // the places that the original line lacks are named.
    Output().Resize(0);
    // One mark for each grid position. Covers uses the marks to find the positions that no
    // original trace took.
    std::vector<bool> restored(static_cast<std::size_t>(grid.Count));
    for (const SeismicTrace& source : *original) {
        const double place = source.HeaderValueDouble(grid.Key);
        const int row = grid.PositionOf(place);
        // The nearest position is not enough; its value must also match. On a grid of 100, 102,
        // 104 an original trace at 103 is a full unit from any position and is skipped.
        if (row < 0 || row >= grid.Count || std::abs(grid.ValueAt(row) - place) >= 0.00001)
            continue;
        // Several original traces may share a place. Each gets its own copy of the rebuilt trace,
        // and the mark is merely set again.
        restored[static_cast<std::size_t>(row)] = true;
        SeismicTrace& trace = Output().AddTrace();
        trace.CopyHeader(source, true);
        LiveAtItsPlace(trace);
        finish(trace, row);
    }
    return restored_headers::Covers(*this, m_original, *original, grid, restored, recordValue, m_recordKey);
}

// Traces from the slices' start at their time sampling, to MaxTime; only the linked original traces' length,
// where MaxTime leaves it to them, waits for the job's start.
bool SbFreqSliceToTimeTrace::DescribeGiven(DatasetDescription& data) const
{
    // The length then depends on the linked data, which is not consulted here.
    if (SeismicPort.InUse && MaxTime <= 0)
        return false;
    QString problem;
    const std::optional<FrequencySliceLayout> layout = FrequencySliceLayout::Read(data, problem);
    if (!layout)
        return false;
    const RecordFlag flag = data.SortKeys.Flag;
    // The same sum as in ChooseLength, so both give the same length: from 100 to 1100 ms at 4 ms
    // it is 251.5, or 251 samples. The limits of 10 samples and of the transform length are left
    // to the job's start.
    const double samples = (double{MaxTime} - layout->StartTime) / data.SampleInterval + 1.5;
    if ((flag != RecordFlag::OnPrimary && flag != RecordFlag::OnSecondary) ||
        !(samples >= 1 && samples < 1e9))
        return false;
    const TraceHeaderKey recordKey = data.SortKeys.Keys()[flag == RecordFlag::OnPrimary ? 0 : 1];
    // The description is changed only from here on, after the last test, so a caller that gets
    // false still has it as it was.
    data.Kind =
        recordKey == CmpLine && layout->Grid.Key == CmpLocation ? DatasetKind::Stack : DatasetKind::Seismic;
    data.SamplesPerTrace = truncate_to(samples);
    data.StartValue = layout->StartTime;
    return true;
}
