// The description of an SPS point or relation file. Reading applies the user's default description for
// the kind of file and then the file's own; what both leave out keeps the value that it had.
#pragma once

#include "voklib/cards/ColumnFormat.h"
#include "voklib/geometry/SurveyFileKind.h"

class SpsFormat : public ColumnFormat
{
public:
    SpsFormat(const QString& spsFile, SurveyFileKind kind) : ColumnFormat(spsFile), m_kind(kind) {}

    /// The name, without ".fmt", to construct with in order to write the user's default description. Its
    /// folder may not exist yet.
    static QString DefaultName(SurveyFileKind kind);

    /// True when the file's own description was read and the default one, if any, was sound. After false,
    /// see `WarnOfError`.
    bool ReadPointFormat(SurveyColumnLayout& layout) { return ReadOverDefault(PointDialect, layout); }
    bool ReadRelationFormat(SurveyColumnLayout& layout) { return ReadOverDefault(RelationDialect, layout); }

    bool WritePointFormat(const SurveyColumnLayout& layout, const QString& description = {})
    {
        return WriteLayout(PointDialect, layout, description);
    }

    bool WriteRelationFormat(const SurveyColumnLayout& layout, const QString& description = {})
    {
        return WriteLayout(RelationDialect, layout, description);
    }

private:
    static constexpr const char* Refusal = "This is not a SPS format file";
    static constexpr Dialect PointDialect{
        {"SpsPointFormat", Refusal}, "PointRecord", "PointField", FieldAttributes::LoadStartAndEnd, false};
    static constexpr Dialect RelationDialect{{"SpsRelationFormat", Refusal},
                                             "RelationRecord",
                                             "RelationField",
                                             FieldAttributes::LoadStartAndEnd,
                                             true};

    bool ReadOverDefault(const Dialect& dialect, SurveyColumnLayout& layout);

    SurveyFileKind m_kind;
};
