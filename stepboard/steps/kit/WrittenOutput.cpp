#include "steps/kit/WrittenOutput.h"

void ReportWrittenOutput(const SbProcessingStep& step, const WrittenSamples& written, const QString& name,
                         bool hadRecords, bool appends)
{
    const auto warn = [&](const QString& text) {
        step.Console()->Warning(QString("%1: output %2 %3").arg(step.GetName(), Printable(name), text));
    };
    if (const long long unheld = written.Unheld(); unheld > 0)
        warn(QString("was given %1 samples that were not numbers, or were too large for a dataset to hold, "
                     "and were written as 0.")
                 .arg(unheld));
    if (!hadRecords)
        return;
    if (written.Traces() == 0)
        warn(appends ? "was given no trace to append, though the job processed records."
                     : "holds no trace, though the job processed records.");
    else if (written.LiveTraces() > 0 && !written.HeldSignal() && step.InputHeldSignal())
        warn(QString("%1 no sample that is not 0, though the job's input held samples that were not.")
                 .arg(appends ? "was given" : "holds"));
}

void ReportWrittenOutput(const SbProcessingStep& step, const DatasetWriter& writer, bool hadRecords)
{
    ReportWrittenOutput(step, writer.Written(), writer.OutputPath(), hadRecords, writer.IsAppending());
}
