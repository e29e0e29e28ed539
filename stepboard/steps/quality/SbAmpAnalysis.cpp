/*
 * Turns the samples of each active window into one number and puts it into the header key that the
 * window names. InitializeJob sets up the windows, the shared journal and the report's head;
 * ProcessRecord then measures either trace by trace or over the whole record, and adds the
 * matching lines to the journal. FinalizeJob joins head and journal into the report file. Copies
 * of the step measure and add lines too, but only the original tests the report path, makes the
 * head and writes the file.
 */
#include "steps/quality/SbAmpAnalysis.h"

#include "engine/ParameterTable.h"
#include "numerics/OrderStatistics.h"
#include "numerics/Reductions.h"
#include "project/KajProject.h"
#include "steps/kit/MeasureWords.h"

#include <algorithm>
#include <cmath>

const StepInfo SbAmpAnalysis::Info{
    .Code = 1203,
    .Title = "Amplitude Analysis",
    .Help = "QualityAnalysisSteps.html#AmplitudeAnalysis",
    .Summary =
        "Measures an amplitude attribute in up to three windows of each trace, or of the whole record, "
        "into trace headers, and may report the values.",
    .MultiThread = true,
    .Details = "<p>A measure that the integer word of its key cannot hold, such as the energy of field "
               "amplitudes in counts, leaves that key as the trace brought it, with a warning that names the "
               "word; the report holds the value. The User defined keys, the defaults, hold floats.</p>",
    .WritesFiles = true,
};

namespace {

// Both lists are indexed by the number of the Measure, so their order must follow the enum: 1
// gives the energy in each. A new measure needs an entry in both, a case in Measured and a higher
// upper bound in Holds.
const char* const MeasureNames[] = {"  RMS Amplitude \n",     "  Energy \n",
                                    "  Median Magnitude \n",  "  Average Magnitude \n",
                                    "  Maximum Amplitude \n", "  Maximum Magnitude \n"};

/// For the warnings.
const char* const MeasureWords[] = {"the RMS amplitude",     "the energy",
                                    "the median magnitude",  "the average magnitude",
                                    "the maximum amplitude", "the maximum magnitude"};

// Keeps columns apart by writing an empty text at a width of 3, where the title row has its bars.
void Gap(Reports::ReportStream& out) { out.Width(3) << ""; }

} // namespace

void SbAmpAnalysis::Describe(ParameterTable& table)
{
    table.AddPath("FileName", FileName, ProjectFolder::Report, "the report");
    table.Add("OutputReport", OutputReport, "write the report");
    DescribeChoices(table);
    DescribeWindows(table);
}

// InitializeJob tests this path and FinalizeJob writes to it, so both must ask here to be sure of
// meaning the same file.
QString SbAmpAnalysis::GetFileName() const { return Reports::ReportPath(*this, FileName); }

// For the samples 3 and -4 the sum of squares is 25, so the energy is 25 and the RMS amplitude is
// the root of 12.5, about 3.54. The average magnitude is 3.5, the maximum amplitude 3, as the sign
// counts, and the maximum magnitude 4.
double SbAmpAnalysis::Measured(Measure measure, std::span<const double> samples)
{
    // Without this the averages would divide 0 by 0. MultiChannel relies on it when no live trace
    // reaches a window.
    if (samples.empty())
        return 0;
    const auto count = static_cast<double>(samples.size());
    switch (measure) {
    case Measure::RmsAmplitude: return std::sqrt(numerics::vec_sum_squares_d(samples) / count);
    case Measure::Energy: return numerics::vec_sum_squares_d(samples);
    case Measure::MedianMagnitude: return numerics::vec_median_d(samples);
    case Measure::AverageMagnitude: return numerics::vec_sum_abs_d(samples) / count;
    case Measure::MaximumAmplitude: return numerics::vec_max_d(samples);
    case Measure::MaximumMagnitude: return numerics::vec_max_abs_d(samples);
    }
    // Reached when AttributeType, cast to a Measure without a check, is none of the six numbers;
    // the measure is then 0.
    return 0;
}

bool SbAmpAnalysis::InitializeJob(SeismicRecord*, SeismicRecord*)
{
    if (!InitializeWindows())
        return false;
    // Taken before the return for copies, since they add their records' lines through it as well.
    m_journal = &Shared<Reports::Journal>();
    if (IsCopy() || !OutputReport)
        return true;
    // Tried before the first record, so that a report that cannot be written stops the job at its
    // start and not after all the work.
    if (!Reports::TryReport(*this, GetFileName(), "FileName"))
        return false;
    // Made now and kept until FinalizeJob, because the head carries the time at which reporting
    // starts.
    m_head = ReportHead();
    return true;
}

bool SbAmpAnalysis::ProcessRecord()
{
    const int traces = Input().TraceCount();
    if (AnalysisType == Analysis::MultiChannel) {
        std::vector<double> values(m_active.size(), 0.0);
        MultiChannel(values);
        if (OutputReport)
            m_journal->Add(CurrentRecordNumber(), RecordLine(values));
        return true;
    }
    // One row a trace and one column an active window. The zeros are what the report shows
    // wherever SingleChannel stores nothing. The rows are counted on the input but filled by the
    // output's index, so both records must have the same number of traces.
    std::vector<std::vector<double>> values(traces, std::vector<double>(m_active.size(), 0.0));
    SingleChannel(values);
    if (OutputReport)
        m_journal->Add(CurrentRecordNumber(), TraceLines(values));
    return true;
}

// A dead trace, and a trace that a window misses, have 0 in the report; the dead one also in its headers.
void SbAmpAnalysis::SingleChannel(std::vector<std::vector<double>>& values)
{
    const auto measure = static_cast<Measure>(AttributeType);
    for (int index = 0; index < Output().TraceCount(); ++index) {
        SeismicTrace& trace = Output()[index];
        for (size_t slot = 0; slot < m_active.size(); ++slot) {
            const AnalysisWindow& window = Windows[m_active[slot]];
            const auto key = static_cast<TraceHeaderKey>(window.OutputHeaderField);
            if (trace.IsDead()) {
                trace.SetHeaderValueDouble(key, 0);
                continue;
            }
            // A window that has no place on this trace leaves the key as the trace brought it,
            // unlike a dead trace, whose key is set to 0.
            const std::optional<TimeWindow> placed = Place(window, trace);
            if (!placed)
                continue;
            const double value = Measured(measure, placed->Of(trace.Samples()));
            // The test is made on the float, the type of the User defined keys: an energy of 1e39
            // is finite as a double but beyond the largest float, about 3.4e38, and so counts as 0
            // in header and report.
            values[index][slot] = std::isfinite(static_cast<float>(value)) ? value : 0;
            if (Holds(key, values[index][slot],
                      QString("trace %1 of record %2").arg(index + 1).arg(CurrentRecordNumber())))
                trace.SetHeaderValueDouble(key, values[index][slot]);
        }
    }
}

// One value a window, over the joined windows of the live traces that it reaches, into every trace.
void SbAmpAnalysis::MultiChannel(std::vector<double>& values)
{
    const auto measure = static_cast<Measure>(AttributeType);
    for (size_t slot = 0; slot < m_active.size(); ++slot) {
        const AnalysisWindow& window = Windows[m_active[slot]];
        // Emptied for each window, or the samples of the window before would count again; the
        // vector keeps its capacity, which spares allocations from record to record.
        m_joined.clear();
        for (const SeismicTrace& trace : Output()) {
            if (trace.IsDead())
                continue;
            if (const std::optional<TimeWindow> placed = Place(window, trace)) {
                const auto samples = placed->Of(trace.Samples());
                m_joined.insert(m_joined.end(), samples.begin(), samples.end());
            }
        }
        // Measuring the joined samples weights each sample alike, not each trace. With magnitudes
        // 3 and 3 from one trace and 1 from another, the average is 7 / 3, about 2.33, and not 2,
        // the mean of the two traces' averages.
        const double value = Measured(measure, m_joined);
        values[slot] = std::isfinite(value) ? value : 0;
        const auto key = static_cast<TraceHeaderKey>(window.OutputHeaderField);
        // The value is the same for the whole record, so one test and one warning do for all its
        // traces; on failure none of them is changed.
        if (!Holds(key, values[slot], QString("record %1").arg(CurrentRecordNumber())))
            continue;
        for (SeismicTrace& trace : Output())
            trace.SetHeaderValueDouble(key, values[slot]);
    }
}

// A measure that the key's integer word cannot hold, as the energy of field amplitudes, leaves the key as
// the trace brought it, so that the record can be written; the report holds the value.
bool SbAmpAnalysis::Holds(TraceHeaderKey key, double value, const QString& of)
{
    // The text names the measure and its place, as in "the energy of trace 3 of record 12". The
    // clamp keeps the index within the six words when AttributeType is out of range.
    return HoldsOrWarns(*this, key, value, [&] {
        return QString("%1 of %2").arg(MeasureWords[std::clamp(AttributeType, 0, 5)], of);
    });
}

QString SbAmpAnalysis::ReportHead() const
{
    QString text;
    Reports::ReportStream out(text);
    out << "\n"
        << " Amplitude Analysis Report "
        << "\n"
        << " Time stamp at start of reporting: \t" + Reports::Now() << "\n";
    out.Fixed();
    bool anyMoveout = false, anyLimit = false;
    for (const AnalysisWindow& window : Windows) {
        anyMoveout = anyMoveout || window.ApplyLMO;
        anyLimit = anyLimit || window.LimitOffset;
    }
    if (!m_active.empty()) {
        out.Width(24).Align(QTextStream::AlignLeft)
            << "\n\nWindow definitions for amplitude analysis .....\n";
        out.Width(20) << "Window no.";
        for (const char* title : {"Start time (ms)", "Length (ms)"}) {
            out.Width(3) << "|";
            out.Width(20) << title;
        }
        out.Width(3) << "|";
        if (anyMoveout) {
            out.Width(20) << "Velocity";
            out.Width(3) << "|";
        }
        if (anyLimit) {
            out.Width(20) << "Start offset";
            out.Width(3) << "|";
            out.Width(20) << "End offset";
        }
        out << "\n";
        for (const int number : m_active) {
            const AnalysisWindow& window = Windows[number];
            out.Width(10).Decimals(0).Align(QTextStream::AlignCenter) << number + 1;
            Gap(out);
            std::vector<float> columns{window.StartTime, window.WindowLength};
            if (window.ApplyLMO)
                columns.push_back(window.Velocity);
            if (window.LimitOffset)
                columns.insert(columns.end(), {window.MinOffset, window.MaxOffset});
            for (const float value : columns) {
                out.Width(22).Decimals(2) << value;
                Gap(out);
            }
            out << "\n";
        }
    }
    // An AttributeType without a name leaves the line out instead of reading past the array.
    if (AttributeType >= 0 && AttributeType < static_cast<int>(std::size(MeasureNames)))
        out << MeasureNames[AttributeType];
    out << "\n";
    out << (AnalysisType == Analysis::MultiChannel
                ? "Multichannel analysis    (Field File, Src Line, Src Location, Src Easting, Src Northing, "
                : "Single channel analysis  (Field File, Channel, Src Line, Src Location, Src Easting, Src "
                  "Northing, ");
    // These titles follow the order of m_active, as do the values in TraceLines and RecordLine, so
    // the columns match. Windows are counted from 0 inside and from 1 in the report.
    for (const int number : m_active)
        out << QString("    Window #%1 attribute ").arg(number + 1);
    out << " )  \n"
        << "\n";
    return text;
}

namespace {

// The first trace's header stands for the source of the whole record. An empty record keeps the
// zeros, as there is no trace 0 to read.
struct RecordSource
{
    double FieldFile = 0, SourceLine = 0, SourceLocation = 0, SourceEasting = 0, SourceNorthing = 0;

    explicit RecordSource(const SeismicRecord& record)
    {
        if (record.IsEmpty())
            return;
        const TraceHeaderValues& header = record[0].Header;
        FieldFile = header.FieldFile;
        SourceLine = header.SourceLine;
        // Cut to a whole number before it is printed without decimals, so 101.75 shows as 101 and
        // is not rounded up to 102.
        SourceLocation = std::trunc(header.SourceLocation);
        SourceEasting = header.SourceEasting;
        SourceNorthing = header.SourceNorthing;
    }
};

// Field file, then the channel when there is one, the source's line and location, and its coordinates.
void WriteSource(Reports::ReportStream& out, const RecordSource& source, const double* channel)
{
    out.Align(QTextStream::AlignCenter).Fixed();
    out.Width(8).Decimals(0) << source.FieldFile;
    Gap(out);
    // A null channel drops the column and its gap together, as the multichannel title in
    // ReportHead has no Channel.
    if (channel) {
        out.Width(8) << *channel;
        Gap(out);
    }
    out.Width(8) << source.SourceLine;
    Gap(out);
    out.Width(8) << source.SourceLocation;
    Gap(out);
    out.Width(12).Decimals(2) << source.SourceEasting;
    Gap(out);
    out.Width(12) << source.SourceNorthing;
    Gap(out);
}

} // namespace

QString SbAmpAnalysis::TraceLines(const std::vector<std::vector<double>>& values) const
{
    const RecordSource source(Input());
    QString text;
    Reports::ReportStream out(text);
    for (int index = 0; index < Input().TraceCount(); ++index) {
        // The line break comes before each line, since the head and the earlier records leave the
        // position to the line that follows.
        out << "\n";
        out.Width(30) << Reports::Now();
        const double channel = Input()[index].Header.Channel;
        WriteSource(out, source, &channel);
        for (const double value : values[index]) {
            out.Width(22).Decimals(12) << value;
            Gap(out);
        }
    }
    out << "\n";
    return text;
}

QString SbAmpAnalysis::RecordLine(const std::vector<double>& values) const
{
    QString text;
    Reports::ReportStream out(text);
    out << "\n";
    out.Width(30) << Reports::Now();
    WriteSource(out, RecordSource(Input()), nullptr);
    for (const double value : values) {
        out.Width(22).Decimals(12) << static_cast<float>(value);
        Gap(out);
    }
    return text;
}

void SbAmpAnalysis::FinalizeJob()
{
    // The journal is shared by the copies, so writing from one place puts their lines into one
    // file once.
    if (!IsCopy() && OutputReport && WritesProducts())
        Reports::WriteReport(*this, GetFileName(), false, m_head + m_journal->Text());
}
