// The form of every column analyzer.
#pragma once

#include "tools/columns/AnalyzerDescription.h"

namespace Ui {

/// It shows `layout` and stores nothing.
Form ColumnAnalyzerUi(const AnalyzerDescription& description, const SurveyColumnLayout& layout);

} // namespace Ui
