// Finding, reading and writing the records and traces of a SEG-Y dataset.
#include "voklib/segy/SegyData.h"
#include "voklib/segy/SegySamples.h"
#include "voklib/segy/SegyTraceDecoder.h"
#include "voklib/segy/TraceRowTally.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

/// Calls `transfer(place, run)` for each stretch of `fileTraces` that is one piece of the file, until it
/// gives false.
template <typename Transfer>
bool ForEachRun(const std::vector<int>& fileTraces, Transfer transfer)
{
    // Each pass takes the longest stretch of traces that ascend by one, so a repeated, skipped or
    // descending trace starts a new run. For 4, 5, 6, 9, 2, 3 the calls are (0, {4, 3}), (3, {9,
    // 1}) and (4, {2, 2}). `place` counts within the list, not within the file, and an empty list
    // gives true without a call.
    const int count = static_cast<int>(fileTraces.size());
    for (int place = 0; place < count;) {
        TraceRun run{fileTraces[place], 1};
        while (place + run.Count < count && fileTraces[place + run.Count] == run.First + run.Count)
            ++run.Count;
        if (!transfer(place, run))
            return false;
        place += run.Count;
    }
    return true;
}

} // namespace

/// A record past the last one fails without a word: callers use that to find the end.
bool SegyData::CheckRecordNumber(int record) const
{
    if (record < 1)
        return FailForFile(DeviceStatus::BadRequest,
                           "requested a record number less than 1 within disk file: ");
    if (!m_valid)
        return FailForFile(DeviceStatus::BadRequest, "the dataset is not open: ");
    if (m_headerOnly)
        return NeedIndexRows();
    if (record > Records)
        m_status = DeviceStatus::BadRequest;
    // Records appended after the index was read lie past its RecordCount() and are found by
    // RunOfRecord, so only a record within that count has to be listed.
    if (record <= Records && ReadsThroughIndex() && record <= m_index->RecordCount() &&
        !m_index->PositionsOf(record))
        return FailForFile(
            DeviceStatus::BadIndex,
            QString("the index does not list record %1 whole, and must be rebuilt, for file: ").arg(record));
    return record <= Records;
}

// The number is 64 bits wide so that a caller can add a record's start to it and have the sum
// checked before it is narrowed to int.
bool SegyData::CheckTraceNumber(qint64 trace, int traceCount) const
{
    if (trace < 1)
        return FailForFile(DeviceStatus::BadRequest,
                           "requested a trace number less than 1 within disk file: ");
    if (trace > traceCount) {
        return FailForFile(DeviceStatus::BadRequest,
                           "requested a trace number greater than the number of traces within disk file: ");
    }
    return true;
}

/// For a record that the index does not know: where it was appended, or else where it lies if all records
/// have the same size. It has only the traces that the file holds.
TraceRun SegyData::RunOfRecord(int record) const
{
    // The appended runs belong to the last records of the dataset, so Records and this list must
    // grow together. With 12 records, two of them appended, record 11 gives 0, record 12 gives 1,
    // and record 10 gives -1 and is worked out from the fixed size below.
    const qint64 appended = record - (Records - std::ssize(m_appendedRecords)) - 1;
    if (appended >= 0 && appended < std::ssize(m_appendedRecords))
        return m_appendedRecords[appended];

    // The product is taken in 64 bits and then held within the file. With 100 traces per record
    // and 250 in the file, record 3 starts at 200 and has 50 traces, while record 4 is held at 250
    // and has none.
    const qint64 start = (qint64{record} - 1) * TracesPerRecord;
    const int first = static_cast<int>(std::clamp<qint64>(start, 0, m_layout.TraceCount));
    return {first, record < 1 ? 0 : std::clamp(TracesPerRecord, 0, m_layout.TraceCount - first)};
}

int SegyData::TraceCountOf(int record) const
{
    if (ReadsThroughIndex() && record <= m_index->RecordCount()) {
        const std::optional<RecordPositions> positions = m_index->PositionsOf(record);
        return positions ? positions->Count : 0;
    }
    return RunOfRecord(record).Count;
}

/// The trace of the file that is the record's `number`-th.
int SegyData::TraceOfRecord(int record, int number) const
{
    // `number` counts from 1 and the result from 0. The index gives a place in its own order,
    // which TraceAt turns into a trace of the file; callers take a negative answer as an order
    // that could not be read. An unlisted record gives 0, which is also the file's first trace, so
    // the record must be checked beforehand.
    if (ReadsThroughIndex() && record <= m_index->RecordCount()) {
        const std::optional<RecordPositions> positions = m_index->PositionsOf(record);
        return positions ? m_index->TraceAt(positions->First + number - 1) : 0;
    }
    return RunOfRecord(record).First + number - 1;
}

SegyData::TraceList SegyData::TracesOfRecord(int record) const
{
    if (ReadsThroughIndex() && record <= m_index->RecordCount()) {
        // The index is asked for the record's positions once here, where TraceOfRecord would ask
        // again for each trace.
        const RecordPositions positions = m_index->PositionsOf(record).value_or(RecordPositions{});
        TraceList fileTraces(positions.Count);
        for (int place = 0; int& fileTrace : fileTraces)
            fileTrace = m_index->TraceAt(positions.First + place++);
        return fileTraces;
    }
    TraceList fileTraces(TraceCountOf(record));
    for (int number = 1; int& fileTrace : fileTraces)
        fileTrace = TraceOfRecord(record, number++);
    return fileTraces;
}

int SegyData::TracesInCurrentRecord() const
{
    // Without an index this is the nominal count, even where the last record of the file holds
    // fewer traces.
    return ReadsThroughIndex() ? TraceCountOf(m_currentRecord) : TracesPerRecord;
}

/// The trace count at the end of the data. Nothing, after an error, where no trace starts.
std::optional<int> SegyData::TraceAtPosition() const
{
    // A position behind the last whole trace counts as the end of the data, so bytes that trail
    // there do not make an error. With data from byte 3600 and traces of 1000 bytes, position 5600
    // is trace 2, and 5700 is an error if the data goes on beyond it.
    const qint64 position = std::min(m_device->Position(), m_layout.DataEnd());
    const qint64 offset = position - m_layout.DataStart;
    if (m_valid && m_device->IsOpen() && offset >= 0 && offset % m_layout.TraceLength == 0)
        return static_cast<int>(offset / m_layout.TraceLength);
    FailForFile(DeviceStatus::BadRequest,
                QString("no trace starts at byte position %1 within disk file: ").arg(position));
    return std::nullopt;
}

bool SegyData::SeekFileTrace(int fileTrace, int record, int number)
{
    // The current record and trace change only after the device has moved, so a failed seek leaves
    // them as they were.
    if (fileTrace < 0)
        return FailToReadOrder(record);
    if (!m_device->Seek(m_layout.BytePosition(fileTrace)))
        return TakeDeviceFailure();
    m_status = DeviceStatus::Success;
    m_currentRecord = record;
    m_currentTrace = number;
    return true;
}

bool SegyData::SeekRecord(int record)
{
    // The check has to come first, because TraceOfRecord gives a usable trace number even for a
    // record that is not listed.
    return CheckRecordNumber(record) && SeekFileTrace(TraceOfRecord(record, 1), record, 1);
}

bool SegyData::SeekRecordTrace(int record, int trace)
{
    if (ReadsThroughIndex() || m_headerOnly)
        return false;
    // The trace is counted on from the record's start and bounded by the file alone, so it may lie
    // in a later record. If the record starts at trace 200, its trace 3 is number 203 of the file
    // and the seek goes to 202. A record below 1 gives 0, which the check refuses.
    const qint64 numberInFile = record < 1 ? 0 : qint64{RunOfRecord(record).First} + trace;
    return CheckTraceNumber(numberInFile, m_layout.TraceCount) &&
           SeekFileTrace(static_cast<int>(numberInFile - 1), record, trace);
}

bool SegyData::SeekTraceInRecord(int trace)
{
    // This counts within the current record, so SeekRecord has to have set that record first.
    return ReadsThroughIndex() && CheckTraceNumber(trace, TraceCountOf(m_currentRecord)) &&
           SeekFileTrace(TraceOfRecord(m_currentRecord, trace), m_currentRecord, trace);
}

// The trace count taken as a trace number is the place just behind the last trace, where the next
// record would begin.
bool SegyData::SeekEnd() { return SeekFileTrace(m_layout.TraceCount, Records + 1, 1); }

bool SegyData::Decode(std::span<const char> bytes, int fileTrace, int number, SeismicTrace& trace) const
{
    TraceContext context{m_layout.BytePosition(fileTrace), number};
    context.KeepsSourceHeader = m_keepsSourceHeaders;
    // Traces appended since the index was read have no row yet and are decoded from their bytes
    // alone.
    if (ReadsThroughIndex() && fileTrace < m_index->Rows().RowCount()) {
        // ReadTraces can decode on several threads without the lock, so each thread needs its own
        // buffer. The row must stay there until the decoder has used it.
        thread_local std::vector<double> buffer;
        buffer.resize(m_index->Rows().ColumnCount());
        context.RowKeys = &m_index->Keys();
        context.Row = m_index->Rows().Row(fileTrace, buffer);
        if (context.Row.empty())
            return FailForFile(DeviceStatus::BadIndex, "the rows of the index cannot be read for file: ");
        if (!RowFitsTrace(context.Row, fileTrace))
            return false;
    }
    SegyTraceDecoder(m_format, *this, m_layout.AdditionalHeaderBytes).Decode(bytes, context, trace);
    WarnOfOddScalar(SegyKeyWord::CoordinateScalar, trace.Header.CoordinateScalar, context.BytePosition,
                    m_coordinateScalarWarning);
    WarnOfOddScalar(SegyKeyWord::ElevationScalar, trace.Header.ElevationScalar, context.BytePosition,
                    m_elevationScalarWarning);
    return true;
}

// The standard gives 1, 10, 100, 1000 or 10000 with either sign, and 0 for 1. Another scalar is applied as
// it stands, as it always has been, and said once.
void SegyData::WarnOfOddScalar(SegyKeyWord word, int scalar, qint64 tracePosition, const Once& once) const
{
    // A scalar of -100 has size 100 and passes. A scalar of 3 is reported as multiplying by 3, and
    // -3 as dividing by 3.
    const int size = std::abs(scalar);
    if (size <= 1 || size == 10 || size == 100 || size == 1000 || size == 10000)
        return;
    const SegyWordLocation location = m_format.Word(word);
    // A format that has no such word leaves here before `once` is asked, so it does not use up the
    // single warning.
    if (location.StartByte < 1 || !once.First())
        return;
    const bool coordinate = word == SegyKeyWord::CoordinateScalar;
    Console()->Warning(
        QString("the %1 scalar %2 at byte %3 of the file (byte %4 of a trace header) is none of 1, 10, 100, "
                "1000 or 10000 with either sign that the standard gives: the %5 are %6 %7 as it stands, in "
                "file: %8")
            .arg(coordinate ? "coordinate" : "elevation")
            .arg(scalar)
            .arg(tracePosition + location.StartByte)
            .arg(location.StartByte)
            .arg(coordinate ? "coordinates" : "elevations and depths")
            .arg(scalar > 0 ? "multiplied by" : "divided by")
            .arg(size)
            .arg(m_device->ShownPath()),
        true);
}

bool SegyData::FailToReadOrder(int record) const
{
    return FailForFile(
        DeviceStatus::BadIndex,
        QString("the index cannot be read where it lists the traces of record %1, and must be rebuilt, for "
                "file: ")
            .arg(record));
}

bool SegyData::RowFitsTrace(std::span<const double> row, int fileTrace) const
{
    // The first column of a row is the byte position of its trace. A double holds whole numbers
    // exactly up to 2^53, so comparing for equality is sound here. The row must not be empty,
    // which both callers check first.
    if (!m_index->ChecksRowsAsRead() || row.front() == static_cast<double>(m_layout.BytePosition(fileTrace)))
        return true;
    return FailForFile(
        DeviceStatus::BadIndex,
        QString("the index does not fit its data: its row of trace %1 is not that of the trace "
                "at byte %2, and it must be rebuilt, for file: ")
            .arg(fileTrace + 1)
            .arg(m_layout.BytePosition(fileTrace)));
}

bool SegyData::ReadRecordAt(SeismicRecord& record, int number)
{
    // With records 5 and 9 selected, number 2 reads record 9. A number past the selection becomes
    // the largest int, so that CheckRecordNumber takes it quietly as the end of the data; a number
    // below 1 is passed on unchanged and refused there with a message.
    if (number >= 1 && !m_selectedRecords.empty())
        number =
            number <= NumberOfRecords() ? m_selectedRecords[number - 1] : std::numeric_limits<int>::max();
    return ReadTraces(record, number);
}

bool SegyData::ReadRecord(SeismicRecord& record) { return ReadTraces(record, m_currentRecord); }

bool SegyData::ReadTraces(SeismicRecord& record, int number)
{
    // Nothing that is needed here changes in a file that is only read.
    std::unique_lock lock(m_mutex, std::defer_lock);
    if (m_device->Mode() != OpenMode::Read)
        lock.lock();
    if (!CheckRecordNumber(number))
        return false;
    if (ReadsThroughIndex() && number <= m_index->RecordCount() && !m_index->RecordEndsHold(number))
        return FailForFile(
            DeviceStatus::BadIndex,
            QString("the index does not list record %1 as its rows make it, and must be rebuilt, for file: ")
                .arg(number));

    // The traces are read by their positions in the file, so neither the current record nor the
    // current trace takes part or changes.
    const TraceList fileTraces = TracesOfRecord(number);
    if (std::ranges::any_of(fileTraces, [](int fileTrace) { return fileTrace < 0; }))
        return FailToReadOrder(number);
    const int count = static_cast<int>(fileTraces.size());
    // A first record without traces is read as an empty record. For a later one the check of trace
    // 1 against 0 traces always fails, and it supplies the message.
    if (count == 0 && number > 1)
        return CheckTraceNumber(1, 0);

    // Only a record that has neither a dataset nor samples yet takes this one; another keeps the
    // dataset it was given.
    if (!record.Dataset && record.SamplesPerTrace() == 0)
        record.Dataset = this;
    record.RecordNumber = number;
    record.ResizeForOverwrite(count);

    // A run of traces is read a piece at a time into a buffer of the thread's own, and each piece is
    // decoded while it is still in the cache. The buffer is kept, so that no record costs fresh pages.
    constexpr std::size_t pieceBytes = 256 * 1024;
    // With traces of 6240 bytes a piece is 262144 / 6240 = 42 traces. The inner maximum prevents a
    // division by zero, and the outer one still gives one trace where a single trace is longer
    // than a piece.
    const int pieceTraces =
        std::max(1, static_cast<int>(pieceBytes / std::max<std::size_t>(m_layout.SizeOf(1), 1)));
    thread_local std::vector<char> buffer;
    buffer.resize(m_layout.SizeOf(std::min(pieceTraces, std::max(count, 1))));
    bool rowFailed = false;
    const auto read = [&](int place, TraceRun run) {
        // A run of 100 traces in pieces of 42 is read as 42, 42 and 16. `at` is the trace's place
        // in the record, which differs from its place in the file wherever the record is made of
        // several runs.
        for (int done = 0; done < run.Count; done += pieceTraces) {
            const int traces = std::min(pieceTraces, run.Count - done);
            const std::span<char> bytes = m_layout.TraceBytes(buffer, 0, traces);
            if (!Disk().ReadAt(m_layout.BytePosition(run.First + done), bytes))
                return false;
            for (int trace = 0; trace < traces; ++trace) {
                const int at = place + done + trace;
                if (!Decode(m_layout.TraceBytes(bytes, trace), fileTraces[at], at + 1, record[at])) {
                    rowFailed = true;
                    return false;
                }
            }
        }
        return true;
    };
    // No half-read record is left behind. Where a row failed, Decode has already reported it, and
    // the device's state must not be taken as the reason instead.
    if (!ForEachRun(fileTraces, read)) {
        record.Clear();
        return !rowFailed && TakeDeviceFailure();
    }
    return true;
}

bool SegyData::ReadNextRecord(SeismicRecord& record, int number)
{
    // From the second number on, each record is the first one of the next file. ReadTraces numbers
    // it 1, so the caller's number is put in afterwards.
    if (number > 1 && !(OpenNextFile() && RereadHeaders()))
        return false;
    if (!ReadTraces(record, 1))
        return false;
    record.RecordNumber = number;
    m_currentRecord = number + 1;
    return true;
}

/// Reads the trace at the device's position, moves past it and says which one it was.
std::optional<int> SegyData::ReadTraceBytes(QByteArray& bytes)
{
    // The end of the data gives nothing, just as an error does. The status is set to success
    // first, so that a caller can tell the two apart by it.
    m_status = DeviceStatus::Success;
    const std::optional<int> fileTrace = TraceAtPosition();
    if (!fileTrace || *fileTrace == m_layout.TraceCount)
        return std::nullopt;

    bytes.resize(m_layout.TraceLength);
    if (!Disk().ReadAt(m_layout.BytePosition(*fileTrace), bytes)) {
        TakeDeviceFailure();
        return std::nullopt;
    }
    // ReadAt is given its position, so the device has to be moved on by this seek. Reading goes on
    // in the order of the file: the trace number keeps counting and the record number stays, even
    // past the record's last trace.
    return SeekFileTrace(*fileTrace + 1, m_currentRecord, m_currentTrace + 1) ? fileTrace : std::nullopt;
}

bool SegyData::ReadTrace(SeismicTrace& trace)
{
    // The number is taken before the read, which already moves m_currentTrace on to the next
    // trace.
    const int number = m_currentTrace;
    QByteArray bytes;
    const std::optional<int> fileTrace = ReadTraceBytes(bytes);
    return fileTrace && Decode(bytes, *fileTrace, number, trace);
}

bool SegyData::DecodeTraceHeader(QByteArray& bytes, SeismicTrace& trace)
{
    const std::optional<int> fileTrace = ReadTraceBytes(bytes);
    if (!fileTrace)
        return false;
    // DecodeForAnalysis is given only the bytes, so the position has to be set here. No row of the
    // index is used.
    trace.Header.BytePosition = m_layout.BytePosition(*fileTrace);
    SegyTraceDecoder(m_format, *this, m_layout.AdditionalHeaderBytes).DecodeForAnalysis(bytes, trace);
    return true;
}

bool SegyData::ReadTraceOfRecord(SeismicTrace& trace, int number)
{
    return ReadTraceAt(trace, m_currentRecord, number);
}

bool SegyData::ReadTraceAt(SeismicTrace& trace, int record, int number)
{
    // SeekRecord sets the current record that SeekTraceInRecord then counts in, so these steps
    // cannot change places. Without an index, HeaderFromIndexAt below does the seek and ReadTrace
    // reads from there.
    if (ReadsThroughIndex() || m_headerOnly)
        return SeekRecord(record) && SeekTraceInRecord(number) && ReadTrace(trace);
    return HeaderFromIndexAt(trace, record, number) && ReadTrace(trace);
}

bool SegyData::ReadTraceSharedAt(SeismicTrace& trace, int record, int number)
{
    // Nothing that is needed here changes in a file that is only read.
    std::unique_lock lock(m_mutex, std::defer_lock);
    if (m_device->Mode() != OpenMode::Read)
        lock.lock();
    // Unlike ReadTraceAt, this neither uses nor moves the current record and trace, so calls from
    // several threads do not upset each other's place.
    if (!CheckRecordNumber(record) || !CheckTraceNumber(number, TraceCountOf(record)))
        return false;
    const int fileTrace = TraceOfRecord(record, number);
    if (fileTrace < 0)
        return FailToReadOrder(record);
    thread_local std::vector<char> buffer;
    buffer.resize(m_layout.SizeOf(1));
    const std::span<char> bytes = m_layout.TraceBytes(buffer, 0, 1);
    if (!Disk().ReadAt(m_layout.BytePosition(fileTrace), bytes))
        return TakeDeviceFailure();
    return Decode(bytes, fileTrace, number, trace);
}

bool SegyData::HeaderFromIndex(SeismicTrace& trace, int position) const
{
    // `position` counts from 0 in the order of the index, which need not be the order of the file.
    if (!ReadsThroughIndex() || position < 0 || position >= m_index->TraceCount())
        return false;
    thread_local std::vector<double> buffer;
    buffer.resize(m_index->Rows().ColumnCount());
    const int fileTrace = m_index->TraceAt(position);
    const std::span<const double> row = m_index->Rows().Row(fileTrace, buffer);
    if (row.empty())
        return FailForFile(DeviceStatus::BadIndex, "the rows of the index cannot be read for file: ");
    if (!RowFitsTrace(row, fileTrace))
        return false;
    m_index->Keys().SetTraceFromRow(trace.Header, row);
    return true;
}

bool SegyData::HeaderFromIndexAt(SeismicTrace& trace, int record, int number)
{
    // Without an index no header is filled in; the dataset is only moved to the trace. The bound
    // is tested first so that a trace past the end of the file fails without the message that
    // SeekRecordTrace would give.
    if (!ReadsThroughIndex())
        return qint64{RunOfRecord(record).First} + number <= m_layout.TraceCount &&
               SeekRecordTrace(record, number);

    const std::optional<RecordPositions> positions = m_index->PositionsOf(record);
    if (!positions || number < 1 || number > positions->Count)
        return false;
    return HeaderFromIndex(trace, positions->First + number - 1);
}

// The encoded record keeps pointers to the given traces, and WriteRun stores their byte positions
// through them, so the traces must outlive the writing. The dataset's place is not touched, which
// lets callers encode before they take the lock.
void SegyData::Encode(std::span<SeismicTrace> traces, bool withDeadTraces, int firstNumber,
                      EncodedRecord& encoded) const
{
    encoded.Traces.clear();
    encoded.Unheld.clear();
    for (SeismicTrace& trace : traces) {
        // Traces left out here take no number. If the second of three traces is dead and skipped,
        // the third is encoded in place 1 and, counted from 1, as number 2.
        if (withDeadTraces || !trace.IsDead())
            encoded.Traces.push_back(&trace);
    }
    encoded.Bytes.resize(m_layout.SizeOf(static_cast<int>(encoded.Traces.size())));
    encoded.MaximumAbsoluteAmplitude = NoAmplitude;

    const SegyTraceEncoder encoder(m_format, *this, m_warnings);
    if (m_tallyKeys) {
        // An encoded record may be used again for the next one, so its rows are built anew only if
        // the keys have changed and are otherwise just cleared.
        if (encoded.Rows.Keys().Keys() != m_tallyKeys->Keys())
            encoded.Rows = TraceRowTally(*m_tallyKeys);
        encoded.Rows.Clear();
    }
    WrittenSamples::Tally tally;
    const double limit = WrittenSamples::Limit(SampleFormatCode != SampleFormat::IbmFloat &&
                                               SampleFormatCode != SampleFormat::IeeeFloat);
    for (int place = 0; SeismicTrace * trace : encoded.Traces) {
        // What the file cannot hold is written as 0, here where every writer of samples passes, and stays
        // 0 in the record for the steps that follow.
        WrittenSamples::Clear(trace->Samples().first(std::clamp(SamplesPerTrace, 0, trace->SampleCount())),
                              limit, tally, !trace->IsDead());
        const std::span<char> bytes = m_layout.TraceBytes(encoded.Bytes, place);
        const float largest = encoder.Encode(*trace, firstNumber + place, bytes, encoded.Unheld);
        encoded.MaximumAbsoluteAmplitude = std::max(encoded.MaximumAbsoluteAmplitude, largest);
        if (m_tallyKeys) {
            // The encoder's magnitude is that of the samples written where the trace has no more.
            const bool written =
                trace->SampleCount() == SamplesPerTrace && SamplesInFile() >= SamplesPerTrace;
            // A trace of 1200 samples in a dataset of 1000 passes no magnitude, because its
            // largest sample may be among those that are not written. TallyTrace then searches the
            // encoded bytes.
            TallyTrace(bytes, written ? LargestDecodedMagnitude(largest, SampleFormatCode) : std::nullopt,
                       encoded.Rows);
        }
        ++place;
    }
    if (m_written)
        m_written->Add(tally);
}

// The header is decoded from the bytes as a scan of the file decodes it, without the trace's place, which
// only the write gives; the samples' largest magnitude is found among their words, unless it is known.
void SegyData::TallyTrace(std::span<const char> bytes, std::optional<float> largest,
                          TraceRowTally& rows) const
{
    thread_local SeismicTrace decoded;
    const std::size_t headerSize = std::clamp<qint64>(m_format.TraceHeaderSize, 0, std::ssize(bytes));
    // Only the header is wanted, so the thread's trace is kept without samples and the decoder is
    // given the header bytes alone.
    decoded.SetSampleCount(0);
    SegyTraceDecoder(m_format, *this).Decode(bytes.first(headerSize), {}, decoded);

    if (largest) {
        rows.Take(decoded.Header, *largest);
        return;
    }
    const std::span<const char> samples = bytes.subspan(headerSize);
    // The smaller of the two counts is searched, and never more than the bytes at hand: 1000
    // samples of 4 bytes make 4000 bytes, cut to the length of the trace if that is less.
    const qint64 sampleCount = std::min(SamplesInFile(), std::max(SamplesPerTrace, 0));
    const qint64 used =
        std::clamp<qint64>(sampleCount * SampleSize(SampleFormatCode), 0, std::ssize(samples));
    rows.Take(decoded.Header, LargestDecodedMagnitude(samples.first(static_cast<std::size_t>(used)),
                                                      SampleFormatCode, m_format.Endian()));
}

void SegyData::TallyWrittenTraces()
{
    // IndexAppendedTraces builds its keys in the same way and compares them, so the two must be
    // kept alike.
    TraceHeaderKeyMap keys = HeaderKeys;
    keys.AddKey(TraceHeaderKey::None);
    m_tallyKeys = keys;
    m_tallyFirst = 0;
    m_tallyAppends = false;
    m_writtenRows =
        m_layout.TraceCount == 0 ? std::make_unique<TraceRowTally>(keys, IndexFileMaker(keys)) : nullptr;
}

// The rows of what is appended go into a file beside the index, a block at a time, until the index takes
// them, so that the append holds no more for a long tape than for a short one; the file goes with the
// append, and a killed append's goes with the next job that writes the dataset, as any unfinished index.
void SegyData::TallyAppendedTraces()
{
    if (!ReadsThroughIndex())
        return;
    // The index's own keys are used and not HeaderKeys, since the new rows have to continue the
    // rows it has. They begin at the first trace behind the present data.
    m_tallyKeys = m_index->Keys();
    m_tallyFirst = m_layout.TraceCount;
    m_tallyAppends = true;
    const QString path = IndexFileName();
    TraceRowTally::FileMaker makeFile;
    if (QFileInfo(path).fileName() != ".indx" && !IsSameFile(path, DataFileName()))
        makeFile = [path, columns = m_tallyKeys->ColumnCount()] {
            // No room is left for a header, unlike in IndexFileMaker, because these rows go into
            // an index that already has one.
            return IndexFileUnderway::Begin(path, 0, columns);
        };
    m_writtenRows = std::make_unique<TraceRowTally>(*m_tallyKeys, std::move(makeFile));
}

std::optional<bool> SegyData::IndexAppendedSoFar()
{
    if (!m_writtenRows || m_writtenRows->RowCount() == 0)
        return true;
    // This takes the gathered rows away whatever comes of it, so an append that goes on needs a
    // new tally, which is started below.
    const std::optional<bool> added = IndexAppendedTraces();
    if (!added || !*added)
        return added;
    m_index->ReadAsOf(std::nullopt);
    if (!m_index->ReadDiskFile(IndexMode::FullRead, true)) {
        m_index.reset();
        return FailForFile(DeviceStatus::BadIndex,
                           "the index cannot be read again as it was added to, for file: ");
    }
    // The place is set back to the end of the data, and the new tally starts at the present trace
    // count, so that the next record continues the index just read.
    m_currentRecord = Records + 1;
    m_currentTrace = 1;
    TallyAppendedTraces();
    return true;
}

std::optional<bool> SegyData::IndexAppendedTraces()
{
    const std::unique_ptr<TraceRowTally> appended = std::move(m_writtenRows);
    TraceHeaderKeyMap keys = HeaderKeys;
    keys.AddKey(TraceHeaderKey::None);
    // The rows can be used only if they start right behind the index's last row, reach the last
    // trace of the file and have the same keys. With 1000 rows in the index and 240 gathered, the
    // file must hold 1240 traces. Otherwise nothing is returned and the index is not added to.
    if (!appended || !ReadsThroughIndex() || !m_tallyAppends || m_tallyFirst != m_index->Rows().RowCount() ||
        m_tallyFirst + appended->RowCount() != m_layout.TraceCount ||
        appended->Keys().Keys() != m_index->Keys().Keys() || keys.Keys() != m_index->Keys().Keys())
        return std::nullopt;
    // Nothing since the last time, of an append that went on: the index holds it all.
    if (appended->RowCount() == 0)
        return SegyIndex::Check(DataFileName()).State == IndexState::Current ? std::optional(true)
                                                                             : std::nullopt;
    // The extremes are asked for before TakeRows hands the gathered rows over.
    const TraceExtremes extremes = appended->Extremes();
    const std::optional<BuiltRows> rows = appended->TakeRows();
    const std::optional<FileStamp> data = FileStamp::Of(DataFileName());
    if (!rows || !data)
        return std::nullopt;
    const std::optional<bool> indexed = m_index->AppendRows(rows->Rows, extremes, *data);
    if (indexed && *indexed) {
        m_writtenSinceIndexing = false;
        // These runs were kept to find records that the index did not list. It has them now, and
        // the list starts again with the next append.
        m_appendedRecords.clear();
    }
    return indexed;
}

// The rows go into the index file as they are written, behind room for the header that the index will
// have; where the file cannot be made, or the header turns out otherwise, the index writes them anew. What
// the header needs is taken now, before the workers start.
TraceRowTally::FileMaker SegyData::IndexFileMaker(const TraceHeaderKeyMap& keys) const
{
    const QString path = IndexFileName();
    if (QFileInfo(path).fileName() == ".indx" || IsSameFile(path, DataFileName()))
        return nullptr;
    // This header is never written; only its length is used, to know where the rows begin.
    SegyIndexFile header;
    header.DatasetName = IndexedName();
    header.Format = m_format;
    header.Keys = keys;
    header.BuiltFrom = FileStamp{};
    // Everything is captured by value, since the function is called after this method has
    // returned.
    return [path, size = header.HeaderBytes().size(), columns = keys.ColumnCount(),
            fieldFiles = keys.ColumnOf(TraceHeaderKey::FieldFile)] {
        return IndexFileUnderway::Begin(path, size, columns, fieldFiles);
    };
}

std::optional<BuiltRows> SegyData::TakeWrittenRows(const TraceHeaderKeyMap& keys)
{
    const std::unique_ptr<TraceRowTally> written = std::move(m_writtenRows);
    // Only a tally that began at trace 0 and covers every trace can stand for a whole index. One
    // that fails the test is dropped, as it has already been moved out of the member.
    if (!written || m_tallyAppends || m_tallyFirst != 0 || written->RowCount() != m_layout.TraceCount ||
        written->Keys().Keys() != keys.Keys())
        return std::nullopt;
    // Without rows the dataset's extremes stay as they are.
    if (written->RowCount() > 0)
        written->Extremes().Store(*this);
    return written->TakeRows();
}

void SegyData::EncodeRecord(SeismicRecord& record, EncodedRecord& encoded) const
{
    Encode(record.Traces(), WriteDeadTraces, 1, encoded);
}

bool SegyData::CanWrite() const
{
    if (!m_valid || !m_device->IsOpen() || m_device->Mode() == OpenMode::Read)
        return FailForFile(DeviceStatus::WriteFailed, "the dataset is not open for writing: ");
    if (m_layout.AdditionalHeaderBytes > 0)
        return FailForFile(DeviceStatus::BadRequest,
                           "traces with additional trace headers cannot be written, in file: ");
    // A header of 240 bytes and 1500 samples of 4 bytes make 6240. In a file with traces of that
    // length, 1501 samples make 6244 and are refused, while fewer samples are allowed.
    if (m_format.TraceHeaderSize + qint64{SamplesPerTrace} * SampleSize(SampleFormatCode) >
        m_layout.TraceLength)
        return FailForFile(DeviceStatus::BadRequest, "the traces have become longer than those of file: ");
    return true;
}

bool SegyData::CanAppend() const
{
    return !m_layout.EndsInPartialTrace ||
           FailForFile(DeviceStatus::BadRequest, "cannot append after the partial last trace of file: ");
}

bool SegyData::Append(const EncodedRecord& encoded)
{
    const TraceRun run{m_layout.TraceCount, static_cast<int>(encoded.Traces.size())};
    // A record that has no traces left, for example because all were dead and skipped, succeeds
    // without counting as a record.
    if (run.Count == 0)
        return true;
    // WriteRun also asks HoldsWords, but asking here refuses the record before anything is
    // written, so that the clean-up after a failed write is not needed.
    if (!CanWrite() || !CanAppend() || !HoldsWords(encoded))
        return false;
    // Subtracting from the limit avoids the overflow that adding the two counts could cause.
    if (run.Count > MostTraces - run.First)
        return FailForFile(DeviceStatus::BadRequest,
                           QString("a dataset holds at most %1 traces; there are too many traces for file: ")
                               .arg(MostTraces));

    if (!WriteRun(encoded, 0, run)) {
        // The trace count has not grown yet, so DataEnd() is still the old end and the cut removes
        // whatever part was written. If the cut fails as well, the file is marked as ending in a
        // partial trace and CanAppend refuses every later append.
        m_layout.EndsInPartialTrace = !Disk().Truncate(m_layout.DataEnd());
        return false;
    }
    m_appendedRecords.push_back(run);
    // The tally compares its own end with the run's first trace, and its failure does not undo the
    // append.
    TallyAppended(encoded, run);
    m_layout.TraceCount += run.Count;
    // Write-back starts once at least m_writeBackPart bytes have gathered since the last start,
    // and a part of 0 turns it off.
    if (m_writeBackPart > 0 && m_layout.DataEnd() - m_writtenBack >= m_writeBackPart) {
        Disk().StartWriteBack(m_writtenBack, m_layout.DataEnd());
        m_writtenBack = m_layout.DataEnd();
    }
    TotalTraces = m_layout.TraceCount;
    // Records grows by one for the one run added above, which keeps the arithmetic of RunOfRecord
    // right.
    ++Records;
    m_currentRecord = Records + 1;
    m_currentTrace = 1;
    return true;
}

/// Without the rows of every trace, the index is left to a scan; so also where memory runs short.
void SegyData::TallyAppended(const EncodedRecord& encoded, TraceRun run)
{
    if (!m_writtenRows)
        return;
    if (!m_tallyKeys || encoded.Rows.RowCount() != run.Count ||
        encoded.Rows.Keys().Keys() != m_writtenRows->Keys().Keys() ||
        m_tallyFirst + m_writtenRows->RowCount() != run.First) {
        StopTallying();
        return;
    }
    // The traces are already in the file by now, so running out of memory here gives up the tally
    // and not the append.
    try {
        if (!m_writtenRows->Append(encoded.Rows, run.First, m_layout))
            StopTallying();
    } catch (const std::bad_alloc&) {
        StopTallying();
    }
}

bool SegyData::HoldsWords(const EncodedRecord& encoded) const
{
    return encoded.Unheld.isEmpty() ||
           FailForFile(DeviceStatus::BadRequest,
                       encoded.Unheld + ", and its record is not written to file: ");
}

/// Writes the encoded traces from `place` on as the run of the file.
bool SegyData::WriteRun(const EncodedRecord& encoded, int place, TraceRun run)
{
    if (!HoldsWords(encoded))
        return false;
    // This is set before the write, since even a write that fails may have changed the file.
    m_writtenSinceIndexing = true;
    const qint64 position = m_layout.BytePosition(run.First);
    if (m_device->Position() != position && !m_device->Seek(position))
        return TakeDeviceFailure();
    if (!m_device->Write(m_layout.TraceBytes(encoded.Bytes, place, run.Count)))
        return TakeDeviceFailure();

    // The traces learn their positions only once the bytes are written, so after a failure they
    // keep their earlier ones.
    for (int i = 0; i < run.Count; ++i) {
        if (SeismicTrace* const trace = encoded.Traces[place + i])
            trace->Header.BytePosition = m_layout.BytePosition(run.First + i);
    }
    // The maximum only grows: overwriting the loudest trace with a quieter one does not lower it.
    MaximumAbsoluteAmplitude = std::max(MaximumAbsoluteAmplitude, encoded.MaximumAbsoluteAmplitude);
    return true;
}

bool SegyData::ReserveAhead(qint64 bytes, qint64 end)
{
    // As much as one call takes, so that a record that comes meanwhile waits little; and no less, so that
    // small records do not each make a call.
    const qint64 part = std::min<qint64>(4 << 20, bytes);
    // One failed reservation ends them all, as m_reserving then stays false.
    if (!m_reserving)
        return false;
    qint64 from = 0, to = 0;
    {
        // The range is worked out under the lock, but the reservation is made after it is
        // released, so that an append need not wait for it.
        const std::scoped_lock lock(m_mutex);
        if (!m_valid || !m_device->IsOpen() || m_device->Mode() == OpenMode::Read)
            return false;
        // With 16 MiB asked for, the data ending at 100 MiB and 104 MiB reserved, the next part is
        // 104 to 108 MiB. Once 116 MiB is reached nothing is left and the result is false; a
        // remainder shorter than a part is not reserved either.
        from = std::max(m_reservedEnd, m_layout.DataEnd());
        to = std::min({from + part, m_layout.DataEnd() + bytes, end});
        if (to - from < part)
            return false;
    }
    m_reserving = Disk().ReserveMemory(from, to);
    if (m_reserving)
        m_reservedEnd = to;
    return m_reserving;
}

bool SegyData::AppendRecord(const EncodedRecord& encoded)
{
    // The lock covers only the writing, so several threads can encode their records at the same
    // time and queue here.
    const std::scoped_lock lock(m_mutex);
    return Append(encoded);
}

bool SegyData::WriteRecord(SeismicRecord& record)
{
    EncodedRecord encoded;
    EncodeRecord(record, encoded);
    return AppendRecord(encoded);
}

bool SegyData::WriteRecordAt(SeismicRecord& record, int number)
{
    if (record.IsEmpty())
        return true;
    EncodedRecord encoded;
    // Dead traces are always kept here, because a rewritten record must have as many traces as the
    // one in the file, each in its own place.
    Encode(record.Traces(), true, 1, encoded);

    const std::scoped_lock lock(m_mutex);
    // Any number past the end appends the next record: with 10 records, number 15 writes record
    // 11.
    if (number > Records) {
        if (!Append(encoded))
            return false;
        TracesPerRecord = std::max(TracesPerRecord, record.TraceCount());
        return true;
    }
    if (!CheckRecordNumber(number) || !CanWrite())
        return false;
    // Rows already gathered would no longer match traces that are overwritten, so the tally is
    // given up.
    StopTallying();
    if (TraceCountOf(number) != record.TraceCount()) {
        return FailForFile(
            DeviceStatus::BadRequest,
            QString("cannot rewrite the %1 traces of record %2 with %3 traces within disk file: ")
                .arg(TraceCountOf(number))
                .arg(number)
                .arg(record.TraceCount()));
    }
    // The traces of a record may lie apart in the file, so each run is written by itself from its
    // place in the encoded bytes. If one fails, the runs before it stay written.
    return ForEachRun(TracesOfRecord(number),
                      [&](int place, TraceRun run) { return WriteRun(encoded, place, run); });
}

bool SegyData::WriteTrace(SeismicTrace& trace)
{
    const std::optional<int> fileTrace = CanWrite() ? TraceAtPosition() : std::nullopt;
    if (!fileTrace)
        return false;

    // The device's position decides: at the end of the data the trace becomes a new record of its
    // own, and anywhere else it replaces the trace that is there.
    const bool appends = *fileTrace == m_layout.TraceCount;
    if (!appends)
        StopTallying();
    EncodedRecord encoded;
    // An appended trace is the first of its record and gets number 1. A replaced one gets the
    // current number, which then moves on, as the device does with the write.
    Encode({&trace, 1}, true, appends ? 1 : m_currentTrace++, encoded);
    return appends ? Append(encoded) : WriteRun(encoded, 0, {*fileTrace, 1});
}

bool SegyData::WriteTraceAt(SeismicTrace& trace, int number)
{
    // With an index the trace is sought within the current record; without one it goes where the
    // device stands.
    return (!ReadsThroughIndex() || SeekTraceInRecord(number)) && WriteTrace(trace);
}
