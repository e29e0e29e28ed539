// The reader and writer of the descriptions that give a file's columns. The SPS, VSP and pick formats
// are dialects of it.
#pragma once

#include "voklib/cards/FormatDescription.h"
#include "voklib/cards/SurveyColumnLayout.h"

class ColumnFormat : public FormatDescription
{
protected:
    /// What follows the name in a field element. Attributes are taken by position, not by name.
    enum class FieldAttributes {
        StartAndWidth, ///< These files have no "ReadPointId" either.
        StartAndEnd,
        LoadStartAndEnd, ///< A field without the first of them is loaded.
    };

    struct Dialect
    {
        Root FileRoot;
        const char* RecordElement;
        const char* FieldElement;
        FieldAttributes Attributes;
        /// Whether a "Point ID" field without a load flag turns `ReadPointId` on.
        bool PointIdImpliesReading;
    };

    using FormatDescription::FormatDescription;

    /// Changes only what the file names, and nothing unless the whole file is sound.
    Contents::Outcome ApplyFile(const QString& path, const Dialect& dialect, SurveyColumnLayout& layout);
    /// The same for the description's own file.
    bool ReadLayout(const Dialect& dialect, SurveyColumnLayout& layout);
    bool WriteLayout(const Dialect& dialect, const SurveyColumnLayout& layout, const QString& description);

private:
    static void ApplyStartOfFile(const XmlElement& element, SurveyColumnLayout& layout);
    static void ApplyField(const XmlElement& element, const Dialect& dialect, SurveyColumnLayout& layout);
    static XmlElement FieldElement(const SurveyColumnLayout::Field& field, const Dialect& dialect);
};
