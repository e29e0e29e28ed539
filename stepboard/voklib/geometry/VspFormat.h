// The description of a VSP point or relation file. It has no load flags, and there is no default one.
#pragma once

#include "voklib/geometry/SurveyFileFormat.h"

class VspFormat : public SurveyFileFormat
{
public:
    explicit VspFormat(const QString& vspFile) : SurveyFileFormat(vspFile, PointDialect, RelationDialect) {}

private:
    static constexpr Dialect PointDialect{
        {"VspPointFormat", Refusal}, "PointRecord", "PointField", FieldAttributes::StartAndEnd, false};
    static constexpr Dialect RelationDialect{{"VspRelationFormat", Refusal},
                                             "RelationRecord",
                                             "RelationField",
                                             FieldAttributes::StartAndEnd,
                                             false};
};
