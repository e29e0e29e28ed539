#include "steps/multichannel/Sb3DMedianFilter.h"

#include "numerics/CheckedConversion.h"
#include "steps/kit/TraceAxis.h"
#include "voklib/kernels/MedianFilters.h"

#include <algorithm>

const StepInfo Sb3DMedianFilter::Info{
    .Code = 640,
    .Title = "3D Median Filter",
    .Help = "FilteringSteps.html#ThreeDimensionalMedianFilter",
    .Summary = "Gives every sample of a volume the median of a box of traces, lines and samples round it.",
    .MultiThread = true,
    .Details =
        "<p>Each trace runs half the box's height of zeros beyond its first and last samples, as a volume "
        "padded by hand with zero samples would. Across the volume's first and last lines and traces the "
        "box stays within the volume: near them a trace takes the median of a box of the volume's own "
        "traces, not of zero traces beyond its sides, so that an event flat across the lines and traces "
        "comes out on the volume's first and last lines and traces as it does inside it.</p>",
    .SpansPanel = true,
};

void Sb3DMedianFilter::Describe(ParameterTable& table)
{
    table.Add("RemoveMedian", RemoveMedian, "output the data minus the median instead of the median");
    table.Add("WindowWidth", WindowWidth, "box along the trace key, trace positions; below 1 acts as 1")
        .Count();
    table.Add("WindowDepth", WindowDepth, "box across records, lines; below 1 acts as 1").Count();
    table.Add("WindowHeight", WindowHeight, "box in time, samples; below 1 acts as 1").Count();
}

bool Sb3DMedianFilter::CheckInputSortKeys(DataSortKeys keys, QString& message) const
{
    if (IsCopy())
        return true;
    if (keys.Quaternary != TraceHeaderKey::None)
        message = "The Quaternary Sort Key cannot be used with the 3D Median Filter step";
    else if (keys.Tertiary != TraceHeaderKey::None && keys.Flag != RecordFlag::OnSecondary)
        message =
            "3D Median Filter step requires the record flag be the Secondary Key \n when the trace key is "
            "the Tertiary sort key)";
    else if (keys.Tertiary == TraceHeaderKey::None && keys.Secondary != TraceHeaderKey::None &&
             keys.Flag != RecordFlag::OnPrimary)
        message =
            "3D Median Filter step requires the record flag be the Primary Key \n when the trace key is "
            "the Secondary sort key)";
    else
        return true;
    return false;
}

bool Sb3DMedianFilter::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    m_depth = std::max(1, WindowDepth);
    for (const auto& [name, size] : {std::pair{"WindowWidth", WindowWidth},
                                     {"WindowDepth", WindowDepth},
                                     {"WindowHeight", WindowHeight}}) {
        if (size < 1)
            WarnOnce(QString("%1: %2 %3 is taken as 1.").arg(GetName(), name).arg(size));
    }
    if (!DeriveGeometry())
        return false;
    // The box reaches half its height before a sample and at most as far after it. A box of more than
    // twice the trace holds more zeros than samples wherever it stands, as it does with the trace's own
    // length of zeros on each side.
    m_timePad = std::min(std::max(1, WindowHeight) / 2, SamplesPerTrace());
    m_volume = &Shared<HeldLines<Line>>();
    SetOutputRule(OutputRule::Shaped);
    ProcessEmptyRecords();
    return true;
}

// Records on the primary key are the lines of one volume; records on the secondary key are the lines of
// a volume for each primary value. The extents come from the reader's range limits, or else from the
// dataset's header ranges.
bool Sb3DMedianFilter::DeriveGeometry()
{
    const DataSortKeys keys = InputData().SortKeys;
    if (keys.Flag != RecordFlag::OnPrimary && keys.Flag != RecordFlag::OnSecondary)
        return Refuse("the records must begin on a change of the primary or the secondary sort key");
    const int lineLevel = keys.Flag == RecordFlag::OnPrimary ? 0 : 1;
    m_traceKey = keys.Keys()[lineLevel + 1];
    if (m_traceKey == TraceHeaderKey::None)
        return Refuse("the input has no sort key that orders the traces of a line");

    const auto extent = [&](int level, float& minimum, float& interval) {
        const RangeLimit& limit = InputData().RangeLimits[level];
        const TraceHeaderKey key = keys.Keys()[level];
        const float first =
            limit.Limited ? static_cast<float>(limit.Minimum) : InputData().MinHeaderValue(key);
        const float last =
            limit.Limited ? static_cast<float>(limit.Maximum) : InputData().MaxHeaderValue(key);
        minimum = first;
        interval = static_cast<float>(std::max(1, limit.Increment));
        return std::max(1, numerics::round_to((last - first) / interval) + 1);
    };
    float unused = 0;
    float unusedInterval = 0;
    m_lines = extent(lineLevel, unused, unusedInterval);
    m_positions = std::max(extent(lineLevel + 1, m_traceMinimum, m_traceInterval), TracesPerRecord());
    return true;
}

bool Sb3DMedianFilter::ProcessRecord()
{
    // The filter combines the traces' samples at the same index.
    if (const QString objection = RecordAxisObjection(Input()); !objection.isEmpty())
        return Refuse(objection);
    Output().Clear();
    if (!WaitForTurn())
        return false;
    if (!Input().IsEmpty() && !EnterLine())
        return false;

    const int number = CurrentRecordNumber();
    const bool volumeEnds =
        (number - 1) % m_lines == m_lines - 1 || (InputData().Records > 0 && number >= InputData().Records);
    const std::vector<int> ready = m_volume->Ready(m_depth, volumeEnds);
    // What the medians of the lines that leave need is taken in turn, and they are computed after it,
    // beside the records of the other workers.
    std::vector<kaj::KAJmat<float>> slices;
    std::vector<Line> leaving;
    if (!ready.empty()) {
        for (const Line& line : m_volume->Lines)
            slices.push_back(line.Slice);
        for (const int line : ready)
            leaving.push_back(m_volume->Lines[line]);
    }
    if (volumeEnds)
        m_volume->Restart();
    EndTurn();
    if (!leaving.empty()) {
        ComputeMedians(slices, leaving);
        for (const Line& line : leaving)
            OutputLine(line, m_medians);
    }
    return true;
}

// One median over the box of every line held, at the trace positions of the lines that leave. Where the
// box would slide down the traces rather than along them, every position is filtered, so that equal
// values of other bits (0 and -0) come out as they always have.
void Sb3DMedianFilter::ComputeMedians(const std::vector<kaj::KAJmat<float>>& slices,
                                      const std::vector<Line>& leaving)
{
    const int width = std::max(1, WindowWidth);
    const int height = std::max(1, WindowHeight);
    if (kaj::medfiltgoesdown(m_positions, PaddedSamples(), width, height)) {
        kaj::ivec listed(static_cast<int>(slices.size()), 0);
        for (int index = 0; index < listed.size(); ++index)
            listed[index] = index;
        kaj::medfilt3(slices, listed, m_medians, width, height);
        return;
    }
    std::vector<const kaj::KAJmat<float>*> panels;
    for (const kaj::KAJmat<float>& slice : slices)
        panels.push_back(&slice);
    std::vector<int> positions;
    for (const Line& line : leaving) {
        for (const int position : line.Positions) {
            if (position >= 0)
                positions.push_back(position);
        }
    }
    // The rows are shared among the job's threads, each piece writing rows of its own into the medians,
    // which are sized first; a position that two lines hold is computed once.
    std::ranges::sort(positions);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    kaj::medfilt3rows(panels, {}, m_medians, width, height);
    const std::span<const int> rows(positions);
    ShareWork(static_cast<int>(rows.size()), [&](int first, int end) {
        kaj::medfilt3rows(panels, rows.subspan(first, end - first), m_medians, width, height);
    });
}

int Sb3DMedianFilter::PaddedSamples() const { return SamplesPerTrace() + 2 * m_timePad; }

// Dead traces and those outside the trace-key range are zeros in the slice. The slice holds zeros before
// and after the traces for as far as the box reaches, so that the first and last samples take the median
// of the box round them, as on traces that went on with zeros.
bool Sb3DMedianFilter::EnterLine()
{
    if (Input().TraceCount() > m_positions)
        return Fail(
            "A record contains too many traces. A preceding process may be incompatible with 3D Median "
            "Filter step\n");
    const int samples = SamplesPerTrace();
    Line line{.Slice = kaj::KAJmat<float>(m_positions, PaddedSamples(), 0.0F)};
    for (const SeismicTrace& trace : Input()) {
        const int position =
            numerics::round_to((trace.HeaderValue(m_traceKey) - m_traceMinimum) / m_traceInterval);
        const bool inside = position >= 0 && position < m_positions;
        if (inside && !trace.IsDead())
            trace.GetSamples(std::span(line.Slice.m[position] + m_timePad, samples));
        line.Headers.push_back(trace.Header);
        line.Positions.push_back(trace.IsDead() ? -1 : std::clamp(position, 0, m_positions - 1));
    }
    m_volume->Add(std::move(line), m_depth);
    return true;
}

// Each trace keeps its own header; a dead trace stays zero.
void Sb3DMedianFilter::OutputLine(const Line& line, const kaj::KAJmat<float>& medians)
{
    const int samples = SamplesPerTrace();
    std::vector<float> values(samples);
    for (std::size_t index = 0; index < line.Headers.size(); ++index) {
        SeismicTrace& trace = Output().AddTrace();
        trace.CopyHeaderFrom(line.Headers[index]);
        const int position = line.Positions[index];
        if (position < 0)
            continue;
        for (int sample = 0; sample < samples; ++sample) {
            const float median = medians.m[position][sample + m_timePad];
            values[sample] = RemoveMedian ? line.Slice.m[position][sample + m_timePad] - median : median;
        }
        trace.SetSamples(values);
    }
}
