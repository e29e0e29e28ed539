/*
 * Ties the members of a relation record to named fields, with a range where one is checked, and
 * gives that table to the base card. Once the base has arranged the records, an index by source
 * line is built, which FindRelation searches.
 */
#include "voklib/geometry/SpsObserverCard.h"

namespace {

SpsObserverCard::Fields RelationFields()
{
    using Record = SpsRelationRecord;
    // Channels have an undefined value of their own, so their cells need a format that names it.
    constexpr CellFormat channel = CellFormat().EmptyAt(Record::UndefinedChannel);
    SpsObserverCard::Fields fields{
        {"Point ID", &Record::PointId},
        {"Tape", &Record::Tape},
        {"Record number", &Record::RecordNumber, RangeField::RecordNumber},
        {"Record increment", &Record::RecordIncrement},
        {"Instrument code", &Record::InstrumentCode},
        {"Source line", &Record::SourceLine, RangeField::SourceLine},
        {"Source location", &Record::SourceLocation, RangeField::SourceLocation},
        {"Source index", &Record::SourceIndex},
        {"From channel", &Record::FromChannel, RangeField::FromChannel, channel},
        {"To channel", &Record::ToChannel, RangeField::ToChannel, channel},
        {"Channel increment", &Record::ChannelIncrement, RangeField::ChannelIncrement},
        {"Receiver line", &Record::ReceiverLine, RangeField::ReceiverLine},
        {"From receiver", &Record::FromReceiver, RangeField::FromReceiver},
        {"To receiver", &Record::ToReceiver, RangeField::ToReceiver},
        {"Receiver index", &Record::ReceiverIndex},
    };
    // A relation is found by its record and channels, and names its stations by line and point.
    for (RecordField<Record>& field : fields) {
        using enum RangeField;
        const std::optional<RangeField> range = field.Range;
        // Giving a field a range thus also makes it required. The channel increment is excepted,
        // as a record starts with an increment of 1.
        field.Required = range && range != ChannelIncrement;
    }
    return fields;
}

} // namespace

SpsObserverCard::SpsObserverCard(VokConsole* console, const QString& fileName, SurveyColumnLayout layout)
    : RelationCard(console, fileName, std::move(layout), Family::Sps, SurveyFileKind::Relations,
                   RelationFields())
{}

void SpsObserverCard::Arrange(std::vector<SpsRelationRecord>& records)
{
    RelationCard::Arrange(records);
    // Built after the base's Arrange, which may change the records; an index made before it could
    // lead to the wrong ones.
    m_bySourceLine = ChannelIndex(records, &SpsRelationRecord::SourceLine);
}
