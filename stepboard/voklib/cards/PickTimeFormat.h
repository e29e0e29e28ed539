// The descriptions of first-break and VSP first-arrival pick files. The two differ in their root element
// and in their fields.
#pragma once

#include "voklib/cards/CardColumnLayout.h"
#include "voklib/cards/ColumnFormat.h"

class PickTimeFormat : public ColumnFormat
{
public:
    /// Changes only what the description names. After false, which leaves the layout as it was, see
    /// `WarnOfError`.
    bool Read(CardColumnLayout& layout);
    bool Write(const CardColumnLayout& layout, const QString& description = {});

    /// The part of a pick layout that a description holds, as a list of named fields, and the way back.
    static SurveyColumnLayout DescribedPart(const CardColumnLayout& layout);
    static void SetDescribedPart(CardColumnLayout& layout, const SurveyColumnLayout& part);

protected:
    PickTimeFormat(const QString& pickFile, const char* rootName);

private:
    Dialect m_dialect;
};

class FirstBreakTimeFormat : public PickTimeFormat
{
public:
    explicit FirstBreakTimeFormat(const QString& pickFile) : PickTimeFormat(pickFile, "FirstBreakTimeFormat")
    {}
};

class VspFirstArrivalTimeFormat : public PickTimeFormat
{
public:
    explicit VspFirstArrivalTimeFormat(const QString& pickFile)
        : PickTimeFormat(pickFile, "VspFirstArrivalTimeFormat")
    {}
};
