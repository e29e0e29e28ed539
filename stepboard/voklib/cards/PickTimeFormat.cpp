/*
 * Translates between a card's column layout and the named fields of a format description. One
 * table pairs each name with a card field and serves both directions. DescribedPart turns the
 * layout into a list of names and columns, the base class reads or writes that list, and
 * SetDescribedPart carries a list back into the layout.
 */
#include "voklib/cards/PickTimeFormat.h"

#include <array>

namespace {

struct DescribedField
{
    const char* Name;
    CardField Role;
};

// In the order of writing. A VSP layout has neither a field file nor a channel.
constexpr std::array<DescribedField, 17> DescribedFields{{
    {"Field File", CardField::FieldFile},
    {"Source line", CardField::SourceLine},
    {"Source location", CardField::SourceLocation},
    {"Source easting", CardField::SourceEasting},
    {"Source northing", CardField::SourceNorthing},
    {"Source elevation", CardField::SourceElevation},
    {"Source depth", CardField::SourceDepth},
    {"Source uphole", CardField::SourceUphole},
    {"Receiver line", CardField::ReceiverLine},
    {"Receiver location", CardField::ReceiverLocation},
    {"Receiver easting", CardField::ReceiverEasting},
    {"Receiver northing", CardField::ReceiverNorthing},
    {"Receiver elevation", CardField::ReceiverElevation},
    {"Offset", CardField::Offset},
    {"Pick time", CardField::Time},
    {"Trace Id", CardField::TraceIndex},
    {"Channel", CardField::Channel},
}};

} // namespace

PickTimeFormat::PickTimeFormat(const QString& pickFile, const char* rootName)
    : ColumnFormat(pickFile), m_dialect{{rootName, "This is not a first break format file"},
                                        "FirstBreakRecord",
                                        "FirstBreakField",
                                        FieldAttributes::StartAndWidth,
                                        false}
{}

bool PickTimeFormat::Read(CardColumnLayout& layout)
{
    // The description is read into a separate part that starts with the present columns, so a
    // failure has changed nothing in `layout`.
    SurveyColumnLayout part = DescribedPart(layout);
    if (!ReadLayout(m_dialect, part))
        return false;
    SetDescribedPart(layout, part);
    return true;
}

bool PickTimeFormat::Write(const CardColumnLayout& layout, const QString& description)
{
    // The pop_back below relies on the channel being the last entry of DescribedFields. An entry
    // added after it would be dropped in its place.
    SurveyColumnLayout part = DescribedPart(layout);
    // The channel is written only where it has been moved.
    if (layout[CardField::Channel] == CardColumnLayout().SetFirstBreakDefaults()[CardField::Channel])
        part.Fields.pop_back();
    return WriteLayout(m_dialect, part, description);
}

SurveyColumnLayout PickTimeFormat::DescribedPart(const CardColumnLayout& layout)
{
    SurveyColumnLayout part{.FirstLine = layout.FirstLine};
    // Fields that the layout lacks are left out, and the others keep the order of the table.
    for (const auto& [name, role] : DescribedFields) {
        if (!layout.Has(role))
            continue;
        part.Fields.push_back({name, layout[role].Start});
        part.Fields.back().SetWidth(layout[role].Width);
    }
    return part;
}

void PickTimeFormat::SetDescribedPart(CardColumnLayout& layout, const SurveyColumnLayout& part)
{
    layout.FirstLine = part.FirstLine;
    // Fields are matched by name, so their order in `part` does not matter, and one that is absent
    // there leaves its columns as they are.
    for (const auto& [name, role] : DescribedFields) {
        if (const SurveyColumnLayout::Field* field = part.Find(name))
            layout.Set(role, {field->StartColumn, field->Width()});
    }
}
