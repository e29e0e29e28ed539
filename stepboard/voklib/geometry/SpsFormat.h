// The description of an SPS point or relation file. Reading applies the user's default description for
// the kind of file and then the file's own; what both leave out keeps the value that it had.
#pragma once

#include "voklib/geometry/SurveyFileFormat.h"
#include "voklib/geometry/SurveyFileKind.h"

class SpsFormat : public SurveyFileFormat
{
public:
    SpsFormat(const QString& spsFile, SurveyFileKind kind)
        : SurveyFileFormat(spsFile, PointDialect, RelationDialect), m_kind(kind)
    {}

    /// The name, without ".fmt", to construct with in order to write the user's default description. Its
    /// folder may not exist yet.
    static QString DefaultName(SurveyFileKind kind);

private:
    static constexpr Dialect PointDialect{
        {"SpsPointFormat", Refusal}, "PointRecord", "PointField", FieldAttributes::LoadStartAndEnd, false};
    static constexpr Dialect RelationDialect{{"SpsRelationFormat", Refusal},
                                             "RelationRecord",
                                             "RelationField",
                                             FieldAttributes::LoadStartAndEnd,
                                             true};

    /// True when the file's own description was read and the default one, if any, was sound.
    bool ReadDialect(const Dialect& dialect, SurveyColumnLayout& layout) override;

    SurveyFileKind m_kind;
};
