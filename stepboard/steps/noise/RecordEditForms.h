// The parts that the dialogs of the record edits share.
#pragma once

#include "engine/SbProcessingStep.h"
#include "widgets/form/Form.h"

namespace Ui {

struct ReportChoices
{
    QString& FileName;
    bool& AppendToReport;
    bool& SendReportViaFtp;
    bool& DisplayReportWindow;
};

/// The report file, its chooser and what is done with it.
Form RecordReport(const SbProcessingStep& step, const ReportChoices& report);
/// All the data, or the traces that the linked exclusion zones leave or keep.
Form SpatialApplication(AuxiliaryPort& zones, bool& inclusive, bool& exclusive);

} // namespace Ui
