/*
 * Looks through a step's input record for a trace whose CMP line differs from the first trace's,
 * and warns about the first such pair.
 */
#include "steps/stack/BinAcrossLines.h"

#include "steps/kit/SurveyBinGrid.h"

void WarnOfBinAcrossLines(SbProcessingStep& step)
{
    const SeismicRecord& record = step.Input();
    if (!HoldsThreeDData(step) || record.IsEmpty())
        return;
    const TraceHeaderValues& first = record[0].Header;
    for (const SeismicTrace& trace : record) {
        if (trace.Header.CmpLine == first.CmpLine)
            continue;
        step.WarnOnce(
            "bin across lines",
            QString("%1: record %2 of this 3-D data gathers traces of CMP lines %3 and %4 into the bin of "
                    "CMP line %3 and CMP location %5, and stacks them as one. In 3-D data a bin is a "
                    "CMP line and a CMP location: sort by CMP line and CMP location, with a new record "
                    "at each change of CMP location.")
                .arg(step.GetInfo().Title)
                .arg(record.RecordNumber)
                .arg(first.CmpLine)
                .arg(trace.Header.CmpLine)
                .arg(static_cast<double>(first.CmpLocation)));
        return;
    }
}
