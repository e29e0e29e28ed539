// The form that the amplitude and frequency analyses share: the analysis type, the measures, the table
// of the three windows and the report file. Its check boxes store into the step as they are clicked.
#pragma once

#include "steps/quality/WindowAnalysis.h"
#include "widgets/form/Form.h"

namespace Ui {

struct WindowAnalysisParts
{
    /// The radio buttons of the measures, by their code.
    Form Attributes;
    QString AttributeTip;
    /// The radio button beside single-channel, which is never on.
    Form Average;
    /// Of the report file, or a disabled one.
    Form Report;
};

Form WindowAnalysisUi(SbWindowAnalysis& step, const WindowAnalysisParts& parts);

/// For a step that writes its report: the check box, the chooser, and two boxes that are never used.
Form ReportFileGroup(SbWindowAnalysis& step, bool& outputReport);

} // namespace Ui
