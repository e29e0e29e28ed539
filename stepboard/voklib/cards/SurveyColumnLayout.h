// The column layout of a survey file (SPS, VSP, UKOOA P1/90): a first data line and, for each field, its
// first and last column and a load flag. Like CardColumnLayout it is a value.
#pragma once

#include "voklib/cards/FixedColumns.h"

#include <QString>

#include <vector>

struct SurveyColumnLayout
{
    struct Field
    {
        QString Name; ///< As in the format descriptions.
        int StartColumn = 1;
        int EndColumn = 1;
        bool Load = true;

        ColumnField Columns() const { return ColumnField::Between(StartColumn, EndColumn); }
        /// For the pick files, whose descriptions give a start and a width.
        int Width() const;
        void SetWidth(int width);

        bool operator==(const Field&) const = default;
    };

    static constexpr const char* PointIdName = "Point ID";

    /// Counts only while records are not recognised by their identifier.
    int FirstLine = 1;
    /// "Point ID" first, then the fields in the order of their record.
    std::vector<Field> Fields;

    /// Whether records are recognised by their identifier: the load flag of "Point ID".
    bool ReadPointId() const { return !Fields.empty() && Fields.front().Load; }
    /// Letter case is ignored. Null when there is no such field.
    Field* Find(const QString& name);
    const Field* Find(const QString& name) const;

    /// Each replaces the whole layout.
    SurveyColumnLayout& SetSpsPointDefaults();
    SurveyColumnLayout& SetSpsRelationDefaults();
    SurveyColumnLayout& SetUkooaDefaults() { return SetSpsRelationDefaults(); }
    SurveyColumnLayout& SetVspPointDefaults();
    SurveyColumnLayout& SetVspRelationDefaults();

    bool operator==(const SurveyColumnLayout&) const = default;
};
