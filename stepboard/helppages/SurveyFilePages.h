// The files of the SPS and VSP card steps on their help pages: the default columns of each, from the layout
// that its reader starts from, and a short example as its writer writes it.
#pragma once

#include <QString>

/// The section of the step's entry on its file, or nothing for a step without one.
QString SurveyFileHtml(int code);
