/*
 * Describes the columns of the relation records as a table of fields for `RelationCard`, and
 * narrows its lookup by record and channel to the channels that were recorded.
 */
#include "voklib/geometry/VspObserverCard.h"

#include <cstdint>

namespace {

VspObserverCard::Fields RelationFields()
{
    using Record = VspRelationRecord;
    return {
        {"Point ID", &Record::PointId},
        {"Record number", &Record::RecordNumber, RangeField::RecordNumber},
        {"Source line", &Record::SourceLine, RangeField::SourceLine},
        {"Source location", &Record::SourceLocation, RangeField::SourceLocation},
        {"From channel", &Record::FromChannel, RangeField::FromChannel},
        {"To channel", &Record::ToChannel, RangeField::ToChannel},
        {"Channel increment", &Record::ChannelIncrement, RangeField::ChannelIncrement},
        {"Receiver line", &Record::ReceiverLine, RangeField::ReceiverLine},
        {"From receiver", &Record::FromReceiver, RangeField::FromReceiver},
        {"To receiver", &Record::ToReceiver, RangeField::ToReceiver},
        {"Receiver increment", &Record::ReceiverIncrement},
    };
}

} // namespace

VspObserverCard::VspObserverCard(VokConsole* console, const QString& fileName, SurveyColumnLayout layout)
    : RelationCard(console, fileName, std::move(layout), Family::Vsp, SurveyFileKind::Relations,
                   RelationFields())
{}

const VspRelationRecord* VspObserverCard::FindRecord(int recordNumber, int channel) const
{
    const VspRelationRecord* record = FindRelationByRecord(recordNumber, channel);
    // With channels from 1 by 3, channel 7 is recorded (6 % 3 is 0) and channel 5 is not (4 % 3 is
    // 1). The null test must come first, the increment of at least 1 keeps the remainder defined,
    // and 64 bits keep the difference of two ints from overflowing.
    const bool recorded =
        record && (std::int64_t{channel} - record->FromChannel) % record->ChannelIncrement == 0;
    return recorded ? record : nullptr;
}
