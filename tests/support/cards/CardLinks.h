// Card files written into the project by a test, and the card steps that read them linked to a flow.
#pragma once

#include "support/flow/TestJob.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <utility>

/// Writes a card's file at `path` in the project, and links its step to the last step of the flow.
template <class CardStep>
void LinkCardFile(TestJob& job, const QString& path, const QByteArray& contents)
{
    job.Flow.Link<CardStep>({{"FileName", job.Project.Write(path, contents)}});
}

/// Writes each file, by its name and what it holds, into the project's Survey folder, and links the card
/// step that reads it, in turn, to the last step of the flow.
template <class... CardSteps>
void LinkSurveyFiles(TestJob& job,
                     const std::array<std::pair<QString, QByteArray>, sizeof...(CardSteps)>& files)
{
    auto file = files.begin();
    ((LinkCardFile<CardSteps>(job, "Survey/" + file->first, file->second), ++file), ...);
}
