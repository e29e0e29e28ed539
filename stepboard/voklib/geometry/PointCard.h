// What the SPS and the VSP point card share: records in the order of `LineName` and `PointNumber`.
#pragma once

#include "voklib/geometry/RecordCard.h"

#include <algorithm>
#include <span>
#include <utility>

template <class Record>
class PointCard : public RecordCard<Record>
{
public:
    /// The first record of the point, or null. It lasts until the card is loaded again or cleared.
    const Record* FindPoint(int line, int point) const
    {
        const std::span<const Record> records = RecordsOfPoint(line, point);
        return records.empty() ? nullptr : &records.front();
    }

    /// Appends a record without line, point and coordinates to the table.
    void AddPoint() { this->AppendBlankRecord(); }

    /// The number of runs of records with one line.
    int LineCount() const
    {
        const std::vector<Record>& records = this->Records();
        int count = 0;
        for (std::size_t i = 0; i < records.size(); ++i)
            count += i == 0 || records[i].LineName != records[i - 1].LineName;
        return count;
    }

protected:
    using RecordCard<Record>::RecordCard;

    std::span<const Record> RecordsOfPoint(int line, int point) const
    {
        const auto found =
            std::ranges::equal_range(this->LoadedRecords(), std::pair(line, point), {}, Station);
        return {found.begin(), found.end()};
    }

private:
    static constexpr auto Station = [](const Record& record) {
        return std::pair(record.LineName, record.PointNumber);
    };

    void Arrange(std::vector<Record>& records) override
    {
        if (!std::ranges::is_sorted(records, {}, Station))
            std::ranges::stable_sort(records, {}, Station);
    }
};
