/*
 * Opens the shared frequency edit dialog with the frequency range step's texts, choices and four
 * extra table columns.
 */
#include "steps/noise/FrequencyEditDialog.h"
#include "steps/noise/SbFrequencyEdit.h"

void SbFrequencyEdit::EditParameters()
{
    using namespace Ui;
    // The designated initialisers must follow the order of the struct's fields. Limits and header
    // keys each come as a minimum and a maximum column, filled from the vectors that ProcessRecord
    // indexes by window.
    FrequencyEditDialog(*this,
                        {.DefaultReport = DefaultReport,
                         .RowTitle = "\n Ratio",
                         .WholeTraceText = "Use full trace",
                         .UnknownSource = WindowSource::Table,
                         .UnknownCriteria = EditCriteria::AllWindows,
                         .OffersAnalysisOnly = false,
                         .WholeTraceLocksTable = false,
                         .ShowsReportWindow = false},
                        {LimitColumn("Minimum \n frequency", MinFrequency),
                         LimitColumn("Maximum \n frequency", MaxFrequency),
                         HeaderColumn("Minimum frequency \n output header", MinOutputHeader),
                         HeaderColumn("Maximum frequency \n output header", MaxOutputHeader)})
        .exec();
}
