// The description of a survey's point or relation file: two dialects of the column format, one for each
// kind of record. SpsFormat and VspFormat differ only in their dialects and in how a read begins.
#pragma once

#include "voklib/cards/ColumnFormat.h"

class SurveyFileFormat : public ColumnFormat
{
public:
    virtual ~SurveyFileFormat() = default;

    /// After false, see `WarnOfError`.
    bool ReadPointFormat(SurveyColumnLayout& layout) { return ReadDialect(*m_point, layout); }
    bool ReadRelationFormat(SurveyColumnLayout& layout) { return ReadDialect(*m_relation, layout); }

    bool WritePointFormat(const SurveyColumnLayout& layout, const QString& description = {})
    {
        return WriteLayout(*m_point, layout, description);
    }

    bool WriteRelationFormat(const SurveyColumnLayout& layout, const QString& description = {})
    {
        return WriteLayout(*m_relation, layout, description);
    }

protected:
    static constexpr const char* Refusal = "This is not a SPS format file";

    SurveyFileFormat(const QString& describedFile, const Dialect& point, const Dialect& relation)
        : ColumnFormat(describedFile), m_point(&point), m_relation(&relation)
    {}
    SurveyFileFormat(const SurveyFileFormat&) = default;
    SurveyFileFormat& operator=(const SurveyFileFormat&) = default;

    /// Changes only what the description names, and nothing after false.
    virtual bool ReadDialect(const Dialect& dialect, SurveyColumnLayout& layout)
    {
        return ReadLayout(dialect, layout);
    }

private:
    const Dialect* m_point;
    const Dialect* m_relation;
};
