// What the SPS and the VSP relation card share: records in the order of `RecordNumber` and `FromChannel`.
#pragma once

#include "voklib/geometry/ChannelIndex.h"
#include "voklib/geometry/RecordCard.h"

#include <algorithm>
#include <optional>
#include <utility>

template <class Record>
class RelationCard : public RecordCard<Record>
{
public:
    /// The first record of the field record whose channel range holds the channel, or null. It lasts
    /// until the card is loaded again or cleared.
    const Record* FindRelationByRecord(int recordNumber, int channel) const
    {
        return RecordAt(m_byRecordNumber.Find(recordNumber, channel));
    }

    /// Appends a record with undefined numbers to the table.
    void AddRelation() { this->AppendBlankRecord(); }

protected:
    using RecordCard<Record>::RecordCard;

    const Record* RecordAt(std::optional<int> place) const
    {
        return place ? &this->LoadedRecords()[*place] : nullptr;
    }

    void Arrange(std::vector<Record>& records) override
    {
        for (Record& record : records)
            record.ChannelIncrement = std::max(record.ChannelIncrement, 1);

        const auto order = [](const Record& record) {
            return std::pair(record.RecordNumber, record.FromChannel);
        };
        if (!std::ranges::is_sorted(records, {}, order))
            std::ranges::stable_sort(records, {}, order);
        m_byRecordNumber = ChannelIndex(records, &Record::RecordNumber);
    }

private:
    ChannelIndex m_byRecordNumber;
};
