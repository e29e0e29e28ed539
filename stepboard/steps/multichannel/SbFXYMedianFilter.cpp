#include "steps/multichannel/SbFXYMedianFilter.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/FrequencySlices.h"
#include "steps/multichannel/FxMedian.h"
#include "voklib/kernels/MedianFilters.h"

#include <algorithm>
#include <optional>

const StepInfo SbFXYMedianFilter::Info{
    .Code = 643,
    .Title = "F-X-Y Median Filter",
    .Help = "FilteringSteps.html#FXYMedianFilter",
    .Summary = "Gives each trace of a volume the median f-x amplitude of a box of neighbouring lines and "
               "traces, keeping its own phase.",
    .MultiThread = true,
    .Details =
        "<p>Each pane is transformed with its own length of zeros after it, and the traces run a pane of "
        "zeros beyond their first and last samples, so that a trace's ends are filtered as its middle "
        "is and nothing comes round from one end of a pane to the other. A plane event keeps its "
        "amplitudes from trace to trace only while the whole of it lies in one pane: where a dipping "
        "event crosses a pane's end within the box, the traces of the box hold different parts of it, "
        "and their median amplitudes under each trace's own phase write false events, the stronger the "
        "steeper the dip: a plane dipping a sample a trace along both lines and locations comes through "
        "nearly whole, one dipping two or three samples a trace leaves false events, and shorter panes "
        "leave less.</p>\n"
        "<p>The box stays within the volume's first and last lines and traces, and there the edges repeat "
        "the nearest median: on a cube of 7 lines by 20 locations of 600 ms at 4 ms with flat 25 Hz Ricker "
        "events at 300 and 590 ms, at the defaults, the first keeps its peak of 1, as its samples hold it "
        "(the largest magnitude within 6 ms of it), on every trace, where the same cube padded by hand "
        "with two zero lines and locations at each side loses it wholly at each corner trace and the next "
        "one along either side, whose box holds more zeros than live traces, and keeps it on the other "
        "outermost traces; the same within 0.005 at 2 ms, for wavelets of 20 and 30 Hz and with the "
        "events 10 % later.</p>",
    .SpansPanel = true,
};

void SbFXYMedianFilter::Describe(ParameterTable& table)
{
    table.Add("FilterWidth", FilterWidth, "lines and trace positions of the median box; below 1 acts as 1")
        .Count();
    DescribePanesAndAperture(table, {PanesHeight, UseWindow, WindowStart, WindowEnd, TaperLength});
}

QString SbFXYMedianFilter::InputObjection(const DatasetDescription& input) const
{
    return PaneHeightObjection(PanesHeight, input.SampleInterval, input.SamplesPerTrace);
}

bool SbFXYMedianFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_depth = std::max(1, FilterWidth);
    if (FilterWidth < 1)
        WarnOnce(QString("%1: FilterWidth %2 is taken as 1, which leaves each amplitude as it is.")
                     .arg(GetName())
                     .arg(FilterWidth));
    if (!DeriveGeometry())
        return false;
    const int paneSamples = numerics::round_to(PanesHeight / SampleInterval());
    // The median of the amplitudes with each trace's own phase is a filter of each pane that can reach as
    // far as the pane is long: each pane is transformed with its own length of zeros after it.
    m_transform = kaj::FxTransform(SamplesPerTrace(), paneSamples, paneSamples);
    if (UseWindow) {
        m_weightAxis = TraceAxis::Of(InputData());
        m_weights = ApertureWeights(m_weightAxis, WindowStart, WindowEnd, TaperLength);
    }

    m_volume = &Shared<Volume>();
    SetOutputRule(OutputRule::Shaped);
    ProcessEmptyRecords();
    return true;
}

// The lines are the records; the trace key is the sort key below the one that starts a record. Its
// extent comes from the reader's range limits, or else from the dataset's header ranges.
bool SbFXYMedianFilter::DeriveGeometry()
{
    const DataSortKeys keys = InputData().SortKeys;
    const auto level = static_cast<int>(keys.Flag);
    if (level < 0 || level > 2)
        return Refuse("the records must begin on a change of the primary, secondary or tertiary sort key");
    m_traceKey = keys.Keys()[level + 1];
    if (m_traceKey == TraceHeaderKey::None)
        return Refuse("the input has no sort key that orders the traces of a line");

    const RangeLimit& limit = InputData().RangeLimits[level + 1];
    double minimum = limit.Minimum;
    double maximum = limit.Maximum;
    if (!limit.Limited) {
        minimum = InputData().MinHeaderValue(m_traceKey);
        maximum = InputData().MaxHeaderValue(m_traceKey);
    }
    m_traceMinimum = static_cast<float>(minimum);
    m_traceInterval = static_cast<float>(std::max(1, limit.Increment));
    const float span = (static_cast<float>(maximum) - m_traceMinimum) / m_traceInterval;
    m_positions = std::max({1, numerics::round_to(span) + 1, TracesPerRecord()});
    // A dataset of several volumes, one for each value of a key above the line key, holds their lines one
    // volume after another; each volume is filtered by itself.
    m_lines = SortLevelExtent::Of(InputData(), level).Count();
    m_lastRecord = InputData().Records;
    return true;
}

// A line's transforms are its own, and the medians across the lines need only their amplitudes: the turn
// enters the line into the volume and takes a copy of what the lines that leave need, and the rest is done
// after it, beside the other workers' records.
bool SbFXYMedianFilter::ProcessRecord()
{
    // The transform takes the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    Output().Clear();
    std::optional<Line> entering;
    if (!Input().IsEmpty() && !(entering = MakeLine()))
        return false;
    if (!WaitForTurn())
        return false;

    if (entering) {
        if (!CheckLineAxis(entering->Axis))
            return false;
        m_volume->Add(std::move(*entering), m_depth);
    }
    const int number = CurrentRecordNumber();
    const bool last = (number - 1) % m_lines == m_lines - 1 || (m_lastRecord > 0 && number >= m_lastRecord);
    const std::vector<int> ready = m_volume->Ready(m_depth, last);
    std::vector<Line> held;
    if (!ready.empty()) {
        for (std::size_t line = 0; line < m_volume->Lines.size(); ++line)
            held.push_back(Detached(m_volume->Lines[line],
                                    std::ranges::find(ready, static_cast<int>(line)) != ready.end()));
    }
    if (last)
        m_volume->Restart();
    EndTurn();
    if (!ready.empty()) {
        ComputeMedians(held, ready);
        for (const int line : ready)
            OutputLine(held[static_cast<std::size_t>(line)]);
    }
    return true;
}

SbFXYMedianFilter::Line SbFXYMedianFilter::Detached(const Line& line, bool leaves) const
{
    Line copy;
    copy.Occupied = line.Occupied;
    copy.Amplitudes = line.Amplitudes;
    copy.Rows.assign(m_positions, nullptr);
    for (int row = 0; row < copy.Amplitudes.rows; ++row)
        copy.Rows[copy.Occupied[row]] = copy.Amplitudes.m[row];
    if (leaves) {
        copy.Spectra = line.Spectra;
        copy.Headers = line.Headers;
        copy.Positions = line.Positions;
    }
    copy.Axis = line.Axis;
    copy.Lead = line.Lead;
    return copy;
}

// The box takes the lines' samples at the same index, so the lines of a volume share one axis.
bool SbFXYMedianFilter::CheckLineAxis(const TraceAxis& axis)
{
    if (m_volume->Lines.empty())
        return true;
    const TraceAxis& before = m_volume->Lines.back().Axis;
    if (axis.Start == before.Start && axis.Interval == before.Interval)
        return true;
    const auto number = [](float value) { return QString::number(static_cast<double>(value), 'g', 7); };
    return Fail(
        QString("%1: record %2 holds traces that start at %3 ms, %4 ms apart, and the line before it "
                "at %5 ms, %6 ms apart; the lines of a volume are filtered together sample by "
                "sample and must share one delay and one sample interval. Shift them to one delay "
                "first.")
            .arg(GetName())
            .arg(CurrentRecordNumber())
            .arg(number(axis.Start), number(axis.Interval), number(before.Start), number(before.Interval)));
}

// Only the positions that hold a trace are transformed: the spectra of the others are zero. The panes tile
// the traces' axis from 0 ms, so that the same times fall in the same panes whatever the traces' delay,
// and run a pane of zeros beyond the first and the last sample, so that the traces' ends are filtered in
// overlapping panes as their middles are, and as on traces that went on with zeros.
std::optional<SbFXYMedianFilter::Line> SbFXYMedianFilter::MakeLine()
{
    const int samples = SamplesPerTrace();
    if (Input().TraceCount() > m_positions) {
        Fail("A record contains too many traces. A preceding process may be incompatible with F-X-Y "
             "Median Filter step\n");
        return std::nullopt;
    }

    Line line;
    const auto live = std::ranges::find(Input(), false, &SeismicTrace::IsDead);
    line.Axis = TraceAxis::Of(live != Input().end() ? *live : Input()[0]);
    line.Lead = PaneLeadingSamples(line.Axis, m_transform.hop) + PaneMargin();
    for (const SeismicTrace& trace : Input()) {
        const float offset = (trace.HeaderValue(m_traceKey) - m_traceMinimum) / m_traceInterval;
        line.Headers.push_back(trace.Header);
        line.Positions.push_back(std::clamp(numerics::round_to(offset), 0, m_positions - 1));
    }
    line.Occupied = line.Positions;
    std::ranges::sort(line.Occupied);
    line.Occupied.erase(std::unique(line.Occupied.begin(), line.Occupied.end()), line.Occupied.end());

    m_slice.assign(static_cast<int>(line.Occupied.size()), line.Lead + samples + PaneMargin(), 0.0F);
    for (int index = 0; index < Input().TraceCount(); ++index)
        Input()[index].GetSamples(
            std::span(m_slice.m[RowOf(line, line.Positions[index])] + line.Lead, samples));
    m_transform.forward(m_slice, line.Spectra);
    line.Amplitudes = kaj::KAJmat<float>(line.Spectra.rows, line.Spectra.cols);
    line.Rows.assign(m_positions, nullptr);
    for (int row = 0; row < line.Spectra.rows; ++row) {
        float* const amplitudes = line.Amplitudes.m[row];
        for (int column = 0; column < line.Spectra.cols; ++column)
            amplitudes[column] = std::abs(line.Spectra.m[row][column]);
        line.Rows[line.Occupied[row]] = amplitudes;
    }
    return line;
}

int SbFXYMedianFilter::PaneMargin() const { return 2 * m_transform.hop; }

int SbFXYMedianFilter::RowOf(const Line& line, int position)
{
    return static_cast<int>(std::ranges::lower_bound(line.Occupied, position) - line.Occupied.begin());
}

// Over the lines held, depth by depth positions by one frequency; the edges repeat the nearest median.
// Only the positions that leave are filtered. A position without a trace has zero amplitudes, which
// the lines do not store. The amplitudes are never -0, so that the box gives the same values along the
// frequencies as down the positions.
//
// The positions are shared among the job's threads, each piece writing rows of its own into the medians,
// which are sized first; a position that two lines hold is filtered once.
void SbFXYMedianFilter::ComputeMedians(const std::vector<Line>& held, const std::vector<int>& ready)
{
    std::vector<kaj::RowPanel> amplitudes;
    for (const Line& line : held)
        amplitudes.push_back({line.Rows, line.Amplitudes.cols});
    std::vector<int> positions;
    for (const int line : ready)
        positions.insert(positions.end(), held[static_cast<std::size_t>(line)].Occupied.begin(),
                         held[static_cast<std::size_t>(line)].Occupied.end());
    std::ranges::sort(positions);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    kaj::medfilt3column(amplitudes, {}, m_medians, m_depth);
    const std::span<const int> rows(positions);
    ShareWork(static_cast<int>(rows.size()), [&](int first, int end) {
        kaj::medfilt3column(amplitudes, rows.subspan(first, end - first), m_medians, m_depth);
    });
}

void SbFXYMedianFilter::OutputLine(const Line& line)
{
    m_scaled = line.Spectra;
    for (int row = 0; row < m_scaled.rows; ++row) {
        const float* const medians = m_medians.m[line.Occupied[row]];
        const float* const amplitudes = line.Amplitudes.m[row];
        for (int column = 0; column < m_scaled.cols; ++column) {
            const float amplitude = amplitudes[column];
            m_scaled.m[row][column] *= medians[column] / (amplitude == 0 ? 1.0F : amplitude);
        }
    }
    // Another copy may have entered the line, with its zeros before the first sample.
    const int samples = SamplesPerTrace();
    if (m_transform.nt != line.Lead + samples + PaneMargin())
        m_transform.setup(line.Lead + samples + PaneMargin(), m_transform.wlen, m_transform.extension);
    m_transform.inverse(m_scaled, m_filtered);
    if (UseWindow) {
        if (line.Axis != m_weightAxis) {
            m_weightAxis = line.Axis;
            m_weights = ApertureWeights(line.Axis, WindowStart, WindowEnd, TaperLength);
        }
        m_transform.inverse(line.Spectra, m_slice);
        for (int row = 0; row < m_filtered.rows; ++row) {
            float* const filtered = m_filtered.m[row] + line.Lead;
            const float* const input = m_slice.m[row] + line.Lead;
            for (int sample = 0; sample < samples; ++sample)
                filtered[sample] =
                    filtered[sample] * m_weights[sample] + input[sample] * (1 - m_weights[sample]);
        }
    }

    for (std::size_t index = 0; index < line.Headers.size(); ++index) {
        SeismicTrace& trace = Output().AddTrace();
        trace.CopyHeaderFrom(line.Headers[index]);
        trace.SetSamples(std::span(m_filtered.m[RowOf(line, line.Positions[index])] + line.Lead, samples));
    }
}
