// What the record edit steps have in common: which traces the exclusion zones leave, the samples of a
// window, and the layout of their reports.
#pragma once

#include "engine/ParameterTable.h"
#include "steps/kit/LinkedCard.h"
#include "steps/kit/Reports.h"
#include "voklib/geometry/ExclusionZone.h"
#include "voklib/geometry/WindowDefinition.h"

#include <optional>
#include <vector>

class SbAuxiliary;
class SbProcessingStep;
struct DatasetDescription;

namespace RecordEdit {

using Reports::CanWriteReport;
using Reports::Journal;
using Reports::Now;
using Reports::ReportPath;
using Reports::ReportStream;
using Reports::Stars;
using Reports::TimeFormat;
using Reports::WriteReport;

QString General(float value);

/// Without a zone card every trace is used. Leaving the zones out wins over keeping only them.
bool UsesTrace(const LinkedCard<ExclusionZone>& zones, bool exclusive, bool inclusive,
               const SeismicTrace& trace);

/// The samples from First to before End.
struct SampleRange
{
    int First = 0;
    int End = 0;
};

// The windows' times, the table's and the card's, are times on the trace's own axis.

/// A table window takes the traces in its offset range, up to the sample at its end time.
std::optional<SampleRange> TableRange(float start, float end, float offsetStart, float offsetEnd,
                                      const SeismicTrace& trace);
/// A card's window ends before the sample at its bottom, and before the last sample.
std::optional<SampleRange> CardRange(const WindowDefinition& card, const SeismicTrace& trace);

/// The start of a record's line: the time, and the field file and source of its first trace.
void WriteRecordStart(ReportStream& out, const SeismicTrace& first);
/// The titles of the record lines, after "Begin reporting".
void WriteRecordTitles(ReportStream& out, const char* timeTitle);

/// Written for the flow editor: the file of the card that is linked to the port.
void DescribeLinkedFile(ParameterTable& table, const char* name, const SbAuxiliary* linked);

/// A row a window of the window table, as many as NumberOfWindows says.
ParameterTable::Entry& AddWindowRow(ParameterTable& table, const QString& name, std::vector<float>& values,
                                    const QString& meaning);

/// The columns of one kind of table window: its times on the trace's axis and its absolute offsets.
struct WindowColumns
{
    std::vector<float>&Start, &End, &OffsetStart, &OffsetEnd;
};
/// The rows of the windows of a kind ("Signal", "Noise"), each end held to its start where the windows
/// come from the table: a window whose end comes before its start measures no trace.
void AddWindowRows(ParameterTable& table, const QString& kind, const WindowColumns& columns, bool fromTable);

/// A window's times, the start and the end held to the record and the end to the start.
struct TimeWindow
{
    float Start, End, OffsetStart, OffsetEnd;
};
/// The window held to the end of the record, at `recordEnd` on the trace's axis.
TimeWindow ClampedWindow(float start, float end, float offsetStart, float offsetEnd, float recordEnd);
/// Where the records of `input` end on their traces' axis: their first sample's time and their length,
/// cut to whole milliseconds.
float RecordEnd(const DatasetDescription& input);

/// With criteria 0 all windows must fail, with 1 any; 2 only analyses. A record without windows passes.
bool FailsByCriteria(int criteria, int failingWindows, int windows);

/// The table of the windows, each row a window's times and offsets.
void WriteWindowTable(ReportStream& out, const char* introduction, std::initializer_list<const char*> titles,
                      int wideTitle, int rowEndWidth, const std::vector<std::vector<float>>& rows);

} // namespace RecordEdit
