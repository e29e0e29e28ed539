/*
 * Holds the parts that record edits share, as free functions without state of their own. For
 * measuring, UsesTrace picks the traces, TableRange and CardRange turn a window's times into
 * samples of one trace, and FailsByCriteria turns the count of failing windows into a verdict. The
 * parameter functions add rows to a step's table, and the Write functions lay out the report as
 * columns of set widths, so titles and values have to be changed together.
 */
#include "steps/noise/RecordEdit.h"

#include "engine/ParameterTable.h"
#include "engine/SbAuxiliary.h"
#include "engine/SbProcessingStep.h"
#include "steps/kit/TraceAxis.h"
#include "steps/kit/Units.h"

#include <algorithm>
#include <cmath>

namespace RecordEdit {

// Six significant digits, with an exponent where the number is large: 0.5 gives "0.5" and 1234567
// gives "1.23457e+06".
QString General(float value) { return QString::number(static_cast<double>(value), 'g', 6); }

bool UsesTrace(const LinkedCard<ExclusionZone>& zones, bool exclusive, bool inclusive,
               const SeismicTrace& trace)
{
    if (!zones)
        return true;
    // The receiver's position decides, not the source's, so traces of one record can lie on both
    // sides of a zone's edge.
    const bool inside = zones->ContainsPoint({trace.Header.ReceiverEasting, trace.Header.ReceiverNorthing});
    if (exclusive)
        return !inside;
    if (inclusive)
        return inside;
    return true;
}

namespace {

std::optional<SampleRange> Ended(int first, int last, int samples)
{
    // Cuts the end at the trace's length: 90 to 300 in a trace of 250 samples becomes 90 to 250. A
    // range left without samples turns into nullopt, so callers never get an empty SampleRange.
    const int end = std::min(samples, last);
    return first < end ? std::optional(SampleRange{first, end}) : std::nullopt;
}

} // namespace

std::optional<SampleRange> TableRange(float start, float end, float offsetStart, float offsetEnd,
                                      const SeismicTrace& trace)
{
    // Both limits of the offset range belong to it, and the sign of the offset plays no part: a
    // trace at -500 is taken by a range from 500 to 1000.
    const float offset = std::abs(trace.Header.Offset);
    if (offset < offsetStart || offset > offsetEnd)
        return std::nullopt;
    const TraceAxis axis = TraceAxis::Of(trace);
    // A start before the trace is moved to sample 0. The end stays as it is, since an end before
    // the trace leaves no range in Ended.
    return Ended(std::max(axis.SampleAtOrBefore(start), 0), axis.SampleAtOrBefore(end), axis.Samples);
}

std::optional<SampleRange> CardRange(const WindowDefinition& card, const SeismicTrace& trace)
{
    const OutlineWindow times = card.WindowAtTrace(trace);
    const TraceAxis axis = TraceAxis::Of(trace);
    return Ended(axis.SampleInTrace(times.Top), axis.SampleInTrace(times.Bottom), axis.Samples);
}

void WriteRecordStart(ReportStream& out, const SeismicTrace& first)
{
    const TraceHeaderValues& header = first.Header;
    out << "\n";
    out.Width(30) << Now();
    out.Align(QTextStream::AlignCenter).Fixed();
    out.Width(16).Decimals(0) << header.FieldFile;
    out.Width(3) << "";
    out.Width(16) << header.SourceLine;
    out.Width(3) << "";
    // The cast drops a fraction of the location, so 101.5 is written as 101.
    out.Width(16) << static_cast<int>(header.SourceLocation);
    out.Width(3) << "";
    out.Width(18).Decimals(2) << header.SourceEasting;
    out.Width(3) << "";
    out.Width(18) << header.SourceNorthing;
    // No line end is written, so that the caller can go on with its own columns; the next record's
    // leading line feed ends this line.
    out.Width(3) << "";
}

void WriteRecordTitles(ReportStream& out, const char* timeTitle)
{
    out.Width(24).Align(QTextStream::AlignLeft) << "\n\nBegin reporting.....";
    out.Width(36).Align(QTextStream::AlignCenter) << "\n"
                                                  << "\n"
                                                  << timeTitle;
    for (const char* title :
         {"Field file number", "Source line", "Source location", "Source easting", "Source northing"}) {
        out.Width(3) << "|";
        out.Width(18) << title;
    }
    out.Width(3) << "|";
}

void DescribeLinkedFile(ParameterTable& table, const char* name, const SbAuxiliary* linked)
{
    // The getter keeps the pointer and asks for the name when it is called, so the card must live
    // as long as the table uses this entry. The setter ignores what it is given.
    table
        .AddComputed<QString>(
            name, [linked] { return linked ? linked->GetFileName() : QString(); }, [](const QString&) {},
            "the linked card's file, for the flow editor")
        .OnlyWritten()
        .WrittenIf(linked != nullptr);
}

ParameterTable::Entry& AddWindowRow(ParameterTable& table, const QString& name, std::vector<float>& values,
                                    const QString& meaning)
{
    // Returns the entry so that AddWindowRows can chain its checks to it.
    return table.AddRows(name + "%1", values, meaning).Matching({name}).Required("NumberOfWindows");
}

void AddWindowRows(ParameterTable& table, const QString& kind, const WindowColumns& columns, bool fromTable)
{
    // For the kind "Signal" the rows are named SignalWindowStart%1 and so on, the texts say
    // "signal window", and the checks name SignalWindowType.
    const QString window = kind.toLower() + " window";
    const QString checked = "with " + kind + "WindowType 0";
    AddWindowRow(table, kind + "WindowStart", columns.Start, "ms on the trace's axis")
        .InTrace()
        .CheckedIf(fromTable, checked);
    AddWindowRow(table, kind + "WindowEnd", columns.End, "ms on the trace's axis")
        .AtLeast(kind + "WindowStart%1")
        .CheckedIf(fromTable, checked);
    AddWindowRow(table, kind + "OffsetStart", columns.OffsetStart, "least absolute offset of the " + window);
    AddWindowRow(table, kind + "OffsetEnd", columns.OffsetEnd, "largest absolute offset of the " + window)
        .AtLeast(kind + "OffsetStart%1")
        .CheckedIf(fromTable, checked);
}

TimeWindow ClampedWindow(float start, float end, float offsetStart, float offsetEnd, float recordEnd)
{
    // The start is cut first because the end is then held to the cut start. With a record end of
    // 2000, a window from 2500 to 3000 becomes 2000 to 2000, for which TableRange finds no
    // samples.
    start = std::min(start, recordEnd);
    end = std::max(std::min(end, recordEnd), start);
    return {start, end, offsetStart, offsetEnd};
}

float RecordEnd(const DatasetDescription& input)
{
    const TraceAxis axis = TraceAxis::Of(input);
    // Only the length is cut, not the start: 1501 samples at 0.5 ms last 750.5 ms and count as
    // 750.
    return axis.Start + std::trunc(static_cast<float>(axis.Samples) * axis.Interval);
}

bool FailsByCriteria(int criteria, int failingWindows, int windows)
{
    switch (criteria) {
    // Without the first test a record with no windows would fail, as 0 equals 0. With two of three
    // windows failing, criteria 0 passes the record and criteria 1 fails it.
    case 0: return windows > 0 && failingWindows == windows;
    case 1: return failingWindows > 0;
    default: return false;
    }
}

void WriteWindowTable(ReportStream& out, const char* introduction, std::initializer_list<const char*> titles,
                      int wideTitle, int rowEndWidth, const std::vector<std::vector<float>>& rows)
{
    out.Width(24).Align(QTextStream::AlignLeft) << introduction;
    out.Width(10).Align(QTextStream::AlignCenter) << "\n\n"
                                                  << "Estimate";
    for (int column = 0; const char* title : titles) {
        out.Width(3) << "|";
        // wideTitle counts the titles from 0; a number that matches no column leaves all titles at
        // the same width.
        out.Width(column++ == wideTitle ? 24 : 22) << title;
    }
    // A narrow line end follows a closing bar.
    if (rowEndWidth == 3)
        out.Width(3) << "|";
    out.Width(rowEndWidth) << "\n";
    for (int window = 0; const std::vector<float>& row : rows) {
        out.Width(10).Decimals(0) << ++window;
        for (const float value : row) {
            out.Width(3) << "";
            out.Width(22).Decimals(1) << value;
        }
        out.Width(rowEndWidth) << "\n";
    }
}

} // namespace RecordEdit
