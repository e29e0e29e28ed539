/*
 * Opens the shared frequency edit dialog with the dominant frequency step's texts, choices and
 * three extra table columns.
 */
#include "steps/noise/FrequencyEditDialog.h"
#include "steps/noise/SbDomFreqEdit.h"

void SbDomFreqEdit::EditParameters()
{
    using namespace Ui;
    // The options are designated initialisers, which must keep the order in which the struct
    // declares its fields. The columns take the vectors that ProcessRecord reads by window.
    FrequencyEditDialog(*this,
                        {.DefaultReport = DefaultReport,
                         .RowTitle = "\n Window",
                         .WholeTraceText = "Use all data (no window)",
                         .UnknownSource = WindowSource::WholeTrace,
                         .UnknownCriteria = EditCriteria::AnalysisOnly,
                         .OffersAnalysisOnly = true,
                         .WholeTraceLocksTable = true},
                        {LimitColumn("Min dominant \n frequency", MinDomFrequency),
                         LimitColumn("Max dominant \n frequency", MaxDomFrequency),
                         HeaderColumn("Output header", OutputHeader)})
        .exec();
}
