/*
 * Carries map fields between a QDataStream and memory, checks record counts and drives the
 * progress display.
 */
#include "voklib/maps/MapStream.h"

#include "numerics/CheckedConversion.h"

namespace {

constexpr int RecordsPerProgressReport = 500;

} // namespace

MapStream::MapStream(QIODevice& device, VokConsole* console) : m_stream(&device), m_console(console) {}

MapStream::~MapStream()
{
    if (m_showsProgress)
        m_console->ClearProgress();
}

void MapStream::IntegerRanges(std::initializer_list<ValueRange*> ranges)
{
    for (ValueRange* range : ranges) {
        // Working on integer copies leaves the caller's range unchanged when writing.
        int minimum = numerics::truncate_to(range->Minimum);
        int maximum = numerics::truncate_to(range->Maximum);
        Fields(minimum, maximum);
        if (IsReading())
            *range = {static_cast<double>(minimum), static_cast<double>(maximum)};
    }
}

void MapStream::BeginRecords(const QString& loadingText, std::size_t total)
{
    m_showsProgress = true;
    m_console->InitProgress(IsReading() ? loadingText : "Writing output file...", static_cast<int>(total),
                            false);
}

std::size_t MapStream::CheckedCount(int count, int itemBytes)
{
    // Tested before the records are allocated, and in 64 bits: 300,000,000 records of 56 bytes
    // need 16,800,000,000, past what an int holds. A count refused here becomes 0, which empties
    // the vector.
    if (count < 0 || qint64{count} * itemBytes > m_stream.device()->bytesAvailable())
        MarkUnsound();
    return IsSound() ? count : 0;
}

void MapStream::CountRecord()
{
    // Reports at records 0, 500, 1000 and so on.
    if (m_recordsDone % RecordsPerProgressReport == 0)
        m_console->UpdateProgress(m_recordsDone);
    ++m_recordsDone;
}
