// The dialog of the record edits by frequency: the window table, whose limits and headers are the step's
// own, the choices of windows, calculation and criteria, and the report.
#pragma once

#include "steps/kit/StepDialog.h"
#include "steps/noise/FrequencyRecordEdit.h"

#include <vector>

namespace Ui {

/// Where the two dialogs differ, apart from their own columns.
struct FrequencyEditLayout
{
    /// The report's name in the project's report folder, where the step has none yet.
    const char* DefaultReport;
    const char* RowTitle;
    const char* WholeTraceText;
    /// The choices that are on for a code that no button has.
    FrequencyRecordEdit::WindowSource UnknownSource;
    FrequencyRecordEdit::EditCriteria UnknownCriteria;
    bool OffersAnalysisOnly;
    /// Whether the whole trace, like the card, uses the table only for the first window's limits; else it
    /// keeps the whole table.
    bool WholeTraceLocksTable;
    bool ShowsReportWindow = true;
};

/// A limit of the window table, in Hz.
Form LimitColumn(Words heading, std::vector<float>& values);
Form HeaderColumn(Words heading, std::vector<int>& keys);

} // namespace Ui

class FrequencyEditDialog : public StepDialog
{
public:
    /// `limits` follow the table's times and offsets. Gives the step its default report first.
    FrequencyEditDialog(FrequencyRecordEdit& step, const Ui::FrequencyEditLayout& layout,
                        std::vector<Ui::Form> limits);

private:
    bool CheckValues() override;
    void AfterStoring() override;

    FrequencyRecordEdit& m_step;
    Ui::FrequencyEditLayout m_layout;
    const FrequencyRecordEdit::WindowSource m_sourceShown;
};
