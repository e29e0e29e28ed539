// The survey description file, "Survey.xml": a flat list of named parameters.
#pragma once

#include "base/FileWriting.h"

#include <QString>

struct SurveyRecord;

/// The reason for a failure names the file.
class SurveyDescriptionXml
{
public:
    explicit SurveyDescriptionXml(QString path) : m_path(std::move(path)) {}

    /// A file that is missing, damaged or of another kind leaves the survey as it was.
    FileResult Read(SurveyRecord& survey) const;
    /// Of the geometry, only what belongs to the survey's dimension is written.
    FileResult Write(const SurveyRecord& survey) const;

    static QString Version() { return "1.0.0"; }

    static bool IsAssigned(int value);
    static bool IsAssigned(float value);
    static bool IsAssigned(double value);

private:
    QString m_path;
};
