/*
 * Loads and saves the record through a temporary SurveyDescriptionXml built on its FilePath.
 */
#include "project/SurveyRecord.h"

#include "project/SurveyDescriptionXml.h"

// Assigns a fresh record, so fields added later reset too, from their member initialisers.
void SurveyRecord::SetDefaults() { *this = SurveyRecord(FilePath); }

FileResult SurveyRecord::Load() { return SurveyDescriptionXml(FilePath).Read(*this); }

FileResult SurveyRecord::Save() const
{
    if (FilePath.isEmpty())
        return FileResult::Failure("the survey has no description file");
    return SurveyDescriptionXml(FilePath).Write(*this);
}
