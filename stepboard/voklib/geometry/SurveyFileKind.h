// What an SPS or VSP file holds. VSP surface points are sources, and downhole points are receivers.
#pragma once

#include <QString>

enum class SurveyFileKind { Sources = 0, Receivers = 1, Relations = 2 };

/// The record identification of the kind.
inline QString RecordLetterOf(SurveyFileKind kind)
{
    return kind == SurveyFileKind::Sources ? "S" : kind == SurveyFileKind::Receivers ? "R" : "X";
}
