// The description of a VSP point or relation file. It has no load flags, and there is no default one.
#pragma once

#include "voklib/cards/ColumnFormat.h"

class VspFormat : public ColumnFormat
{
public:
    explicit VspFormat(const QString& vspFile) : ColumnFormat(vspFile) {}

    /// Change only what the description names. After false, which leaves the layout as it was, see
    /// `WarnOfError`.
    bool ReadPointFormat(SurveyColumnLayout& layout) { return ReadLayout(PointDialect, layout); }
    bool ReadRelationFormat(SurveyColumnLayout& layout) { return ReadLayout(RelationDialect, layout); }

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
        {"VspPointFormat", Refusal}, "PointRecord", "PointField", FieldAttributes::StartAndEnd, false};
    static constexpr Dialect RelationDialect{{"VspRelationFormat", Refusal},
                                             "RelationRecord",
                                             "RelationField",
                                             FieldAttributes::StartAndEnd,
                                             false};
};
