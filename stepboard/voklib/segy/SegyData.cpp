/*
 * Opens SEG-Y files for reading, writing or appending, and settles the layout that access to the
 * traces rests on: where they start, how long each is and how many there are. Reading goes through
 * ReadHeaders, which works out the shape from the headers or, with an index, relies on what
 * reading the index has set. Writing goes through ShapeAfter, which must succeed before the device
 * is opened. The layout is filled in stages: the later ones use the sample format, trace length
 * and start of data left by the earlier ones, so their order matters.
 */
#include "voklib/segy/SegyData.h"

#include "voklib/segy/SegyFileStart.h"
#include "voklib/segy/SegySamples.h"
#include "voklib/segy/SegyTraceLength.h"
#include "voklib/seismic/CutFieldFile.h"
#include "voklib/seismic/Ebcdic.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

// Trace lengths are kept as int, so SetTraceShape refuses a longer one.
constexpr qint64 LargestCount = std::numeric_limits<int>::max();
// The most that one header read may ask for, 256 MiB; it also keeps the size within an int in
// ReadHeaderBytes.
constexpr qint64 LargestTextHeaders = 1 << 28;
/// A longer trace is believed only if the file holds one.
constexpr qint64 LongestUnseenTrace = 1 << 24;

/// How a flow reads traces of the `fitting` shape, where the file's headers give another.
QString OverrideThatReads(const SegyTraceShape& fitting, int sampleSize, int samplesPerTrace)
{
    // The advice names one word or both. Where 500 samples of 4 bytes were expected and 1,000 of 2
    // bytes fit, both are to be overridden, the count with 1000.
    QString advice = ". To read the file so, set Override in the flow's SEG-Y format";
    const bool otherFormat = fitting.SampleSize != sampleSize;
    if (otherFormat) {
        // Only the size of a fitting sample is known, not its encoding, so one code of that size
        // is suggested; a size other than 4 or 2 is taken as one byte.
        const SampleFormat code = fitting.SampleSize == 4   ? SampleFormat::IeeeFloat
                                  : fitting.SampleSize == 2 ? SampleFormat::Int16
                                                            : SampleFormat::Int8;
        advice += QString(" on the binary header's \"Sample format\" word with %1 as its OverrideValue")
                      .arg(static_cast<int>(code));
        if (code == SampleFormat::IeeeFloat)
            advice += " (1 for IBM floats, 2 for 4-byte integers)";
    }
    if (fitting.Samples != samplesPerTrace)
        advice += QString("%1 on the \"Samples per trace\" word with %2 as its OverrideValue")
                      .arg(otherFormat ? " and" : " on the binary header's")
                      .arg(fitting.Samples);
    return advice;
}

/// The text that the bytes of a text header hold. Zeros pad it: those at its end end the text, and those
/// among ASCII text, as some recorders leave them between their lines, read as blanks.
QString TextOfHeader(QByteArray bytes, SegyTextCode code)
{
    if (code == SegyTextCode::Ebcdic) {
        EbcdicToAscii(bytes);
    } else {
        // `end` lies just past the last byte that is not zero, and only zeros before it become
        // blanks: A 0 B 0 0 gives end 3 and the text "A B". Left as zeros, they would end the text
        // at the first gap.
        const auto end = bytes.size() - (std::find_if(bytes.crbegin(), bytes.crend(),
                                                      [](char byte) { return byte != '\0'; }) -
                                         bytes.crbegin());
        std::replace(bytes.begin(), bytes.begin() + end, '\0', ' ');
    }
    return QString::fromUtf8(bytes.constData()); // Up to the first zero byte.
}

/// Without the zeros that pad the bytes, which read as dots.
QString UnpaddedText(const QString& text, const QByteArray& bytes)
{
    // Counted in the raw bytes, because the converted text no longer tells padding from real dots.
    // A header of zeros alone gives an empty text.
    int length = bytes.size();
    while (length > 0 && bytes[length - 1] == '\0')
        --length;
    return text.left(length);
}

/// The source's bytes, where the text to be written is still theirs and the file to be written has their
/// code and size: a copy changes no byte of them. Text that the program writes or converts goes through
/// the table.
QByteArray KeptTextHeader(const DatasetDescription& source, const SegyFormat& format, const QString& text)
{
    const QByteArray& bytes = source.CurrentFileTextBytes;
    const SegyTextCode code = source.CurrentFileTextIsEbcdic ? SegyTextCode::Ebcdic : SegyTextCode::Ascii;
    // The text is compared by decoding the source's bytes again, just as DescribeTextHeader
    // obtained it. One edited character is enough for an empty result, and WriteTextHeader then
    // converts the text instead.
    if (bytes.size() != format.TextHeaderSize || code != format.TextHeaderCode ||
        !format.TextHeaderText.isEmpty() || text != UnpaddedText(TextOfHeader(bytes, code), bytes))
        return {};
    return bytes;
}

} // namespace

SegyData::SegyData(VokConsole* console, const SegyFormat& format)
    : SeismicData(std::make_unique<DiskDevice>(console)), m_format(format)
{
    FormatKind = DataFormatKind::Segy;
    m_currentRecord = 1;
    m_currentTrace = 1;
}

SegyData::SegyData(VokConsole* console, const QString& path, OpenMode mode, const SegyFormat& format)
    : SegyData(console, format)
{
    m_valid = CheckOpenMode(path, mode, false) && OpenDevice(path, mode) && ReadHeaders();
}

SegyData::SegyData(VokConsole* console, const QString& path, IndexMode mode, AbortTest abortRequested)
    : SegyData(console, SegyFormat())
{
    // Set before the opening starts, so that it is already in place while the index is read.
    AbortRequested = std::move(abortRequested);
    m_valid = OpenThroughIndex(path, OpenMode::Read, mode);
}

// Opens a dataset with its range limits and, if given, an order of its own. Limits, supergathers
// and order are members that must be set before OpenThroughIndex, which sorts the rows once the
// index is read instead of sorting them twice.
SegyData::SegyData(VokConsole* console, const QString& path,
                   const std::array<RangeLimit, SortLevelCount>& limits, bool supergathers,
                   std::optional<DataSortKeys> order, AbortTest abortRequested)
    : SegyData(console, SegyFormat())
{
    AbortRequested = std::move(abortRequested);
    RangeLimits = limits;
    CreateSupergathers = supergathers;
    m_openingOrder = order;
    m_valid = OpenThroughIndex(path, OpenMode::Read, IndexMode::FullRead, true);
}

// Takes the files in the folder of `path` that share its suffix as one dataset, with one record
// for each file. The file left open is the first of them by name, which need not be `path` itself.
SegyData::SegyData(VokConsole* console, const QString& path, FileList, const SegyFormat& format)
    : SegyData(console, format)
{
    m_valid = OpenDevice(path, OpenMode::Read) && ListInputFiles(path) && OpenNextFile() && RereadHeaders();
}

// The shape is checked first: opening the device empties a file that exists.
SegyData::SegyData(VokConsole* console, const QString& path, OpenMode mode, const SegyFormat& format,
                   const DatasetDescription& shape, const QString& shownPath)
    : SegyData(console, format)
{
    m_shownPath = shownPath;
    if (!ShapeAfter(shape)) {
        Fail(
            DeviceStatus::BadRequest,
            QString(
                "the segy format cannot hold traces of %1 samples of sample format %2, or has a bad header size, for file: %3")
                .arg(shape.SamplesPerTrace)
                .arg(static_cast<int>(SampleFormatCode))
                .arg(Printable(shownPath.isEmpty() ? path : shownPath)));
        return;
    }
    // The headers are written one after the other without a seek, so they must go out in the order
    // in which they lie in the file; the traces follow at DataStart.
    m_valid = CheckOpenMode(shownPath.isEmpty() ? path : shownPath, mode, true) && OpenDevice(path, mode) &&
              WriteTextHeader() && WriteBinaryHeader();
    WarnOfFixedPointSamples();
}

// Appends to a dataset that has an index. The file is opened for reading first, which shows that
// it exists, and then again for update. The incoming shape must agree with it before the position
// moves to the end.
SegyData::SegyData(VokConsole* console, const QString& path, Appending, const DatasetDescription& incoming)
    : SegyData(console, SegyFormat())
{
    // Opening a file for writing would create it.
    m_valid = OpenDevice(SegyIndex::DataPath(path), OpenMode::Read) &&
              OpenThroughIndex(path, OpenMode::Update, IndexMode::FullRead) &&
              CheckAppendCompatibility(incoming) && CanAppend() && SeekEnd();
}

SegyData::~SegyData()
{
    // For a dataset that is destroyed without Close. The device is closed first, so that the stamp
    // is taken of the file as it finally stands; after Close it is no longer open and nothing is
    // done twice.
    if (m_device && m_device->IsOpen() && m_indexedData) {
        m_device->Close();
        KeepIndexStamp();
    }
}

bool SegyData::CanHold(const SegyFormat& format, const DatasetDescription& shape)
{
    // Tries the shape on a temporary object that opens no file, so the answer is the one that the
    // writing constructor would get.
    return SegyData(VokConsole::Silent(), format).ShapeAfter(shape);
}

bool SegyData::Close()
{
    // The pages beyond the end go back; the size stays.
    if (m_device->IsOpen() && m_reservedEnd > m_layout.DataEnd())
        static_cast<void>(Disk().Truncate(m_device->Size()));
    m_reservedEnd = 0;
    const bool closed = m_device->Close() || TakeDeviceFailure();
    KeepIndexStamp();
    return closed;
}

void SegyData::KeepIndexStamp()
{
    // Changing traces in place gives the data file a new stamp, while its index still holds the
    // former one. Where the size is the same, the new stamp is put into the index file, and
    // m_indexedData follows only if that succeeds.
    if (!m_indexedData || m_device->Mode() != OpenMode::Update)
        return;
    const std::optional<FileStamp> now = FileStamp::Of(DataFileName());
    // An append changes the size, and is indexed anew or cut back.
    if (!now || now->Size != m_indexedData->Size || *now == *m_indexedData)
        return;
    if (SegyIndexFile::Restamp(IndexFileName(), *m_indexedData, *now))
        m_indexedData = now;
}

// The path is put at the end, so the text has to stop where a file name fits, as in "in file: ".
bool SegyData::FailForFile(DeviceStatus status, const QString& text) const
{
    return Fail(status, text + Printable(m_device->ShownPath()));
}

/// A wrong mode would empty a file that is to be read, or put new headers before old traces.
bool SegyData::CheckOpenMode(const QString& path, OpenMode mode, bool creates) const
{
    const bool empties = mode == OpenMode::Write || mode == OpenMode::Rewrite;
    // Equal means allowed: an opening that creates needs a mode that empties the file, and one
    // that reads needs a mode that does not.
    return empties == creates ||
           Fail(DeviceStatus::BadRequest, "wrong open mode for disk file: " + Printable(path));
}

bool SegyData::OpenDevice(const QString& path, OpenMode mode)
{
    // The new device is complete before the assignment releases the former one, so both exist for
    // a moment when a file is reopened.
    m_device = std::make_unique<DiskDevice>(Console(), path, mode, m_shownPath);
    return m_device->IsOpen() || TakeDeviceFailure();
}

// Opens the data file, checks the index against it, reads the index, sorts if needed, and then
// reads the headers and tests that both fit. Failures after m_index has been set reset it, so that
// no index stays behind in a dataset that did not open.
bool SegyData::OpenThroughIndex(const QString& path, OpenMode openMode, IndexMode indexMode,
                                bool withinLimits)
{
    if (!OpenDevice(SegyIndex::DataPath(path), openMode))
        return false;

    // Set ahead of the checks, so that a plain return of false below leaves a bad index as the
    // status. ReadHeaders sets it to Success when it starts.
    m_status = DeviceStatus::BadIndex;
    if (openMode == OpenMode::Read)
        SegyIndex::Settle(Console(), path);
    const IndexCheck check = SegyIndex::Check(path);
    if (check.State == IndexState::Old) {
        Console()->Warning("Old format index file encountered, must be rebuilt.", true);
        return false;
    }
    if (check.State == IndexState::Stale)
        return FailForFile(DeviceStatus::BadIndex,
                           QString("the index was not built from the data file beside it (%1), and must be "
                                   "rebuilt, for file: ")
                               .arg(check.Reason));
    if (check.State == IndexState::Damaged)
        return FailForFile(DeviceStatus::BadIndex,
                           QString("the index is cut short or damaged (%1), and must be rebuilt, for file: ")
                               .arg(check.Reason));
    // An index of an earlier state of the data limits the size that CountTraces works with, so
    // traces added since are not counted. A current index gives the stamp that KeepIndexStamp
    // compares with later.
    if (check.EarlierData)
        m_sizeLimit = check.EarlierData->Size;
    else if (check.State == IndexState::Current)
        m_indexedData = FileStamp::Of(SegyIndex::DataPath(path));
    auto index = std::make_unique<SegyIndex>(*this);
    index->ReadAsOf(check.EarlierData);
    if (withinLimits)
        index->LeaveUnsortedOnReading();
    // A file that is only read, or appended to, is read in the order that its index holds, where that is
    // its own: an append needs no other, and takes nothing of the traces that are there.
    if (!index->ReadDiskFile(indexMode, openMode == OpenMode::Read || openMode == OpenMode::Update))
        return false;

    m_index = std::move(index);
    m_headerOnly = indexMode == IndexMode::HeaderOnly;
    // Rows that the index holds in no order of its own are sorted here, as far as the read takes them, in
    // the order that the read asks for: no whole sort by the index's keys comes first.
    if (m_index->OpenedUnsorted()) {
        // The order given to the constructor comes first; without one, SortKeys is used as it
        // stands after the index was read.
        if (!SetSortKeysWithinLimits(m_openingOrder.value_or(SortKeys))) {
            m_index.reset();
            return false;
        }
        m_sortedOnOpening = m_openingOrder.has_value();
    }
    // ReadHeaders does not work out the trace length of an indexed dataset, yet needs it to find
    // the extended headers and to count the traces, so it is handed over here.
    m_layout.TraceLength = TraceLength;
    BytesPerSample = static_cast<float>(SampleSize(SampleFormatCode));
    if (!ReadHeaders()) {
        m_index.reset();
        return false;
    }
    if (!m_headerOnly && !m_index->FitsData()) {
        m_index.reset();
        // ReadHeaders has left Success here, so the bad index has to be recorded again.
        m_status = DeviceStatus::BadIndex;
        return false;
    }
    return true;
}

// Gives the first disagreement as a text, or an empty text if there is none. Doubles hold the int
// and float values exactly, so there is no tolerance: 2 ms against 2.002 ms is refused.
QString SegyData::AppendRefusal(const DatasetDescription& existing, const DatasetDescription& incoming,
                                const QString& file)
{
    const auto number = [](double value) { return QString::number(value); };
    const std::tuple<double, double, const char*> agreements[] = {
        {incoming.SamplesPerTrace, existing.SamplesPerTrace, "number of samples"},
        {incoming.SampleInterval, existing.SampleInterval, "sample interval"},
        {incoming.Dimension, existing.Dimension, "survey dimension"},
        {static_cast<int>(incoming.Kind), static_cast<int>(existing.Kind), "dataset type"},
        {static_cast<int>(incoming.SampleFormatCode), static_cast<int>(existing.SampleFormatCode),
         "sample format"},
    };
    for (const auto& [given, held, what] : agreements) {
        if (given != held)
            return QString(
                       "%1 for new output does not match \nexisting dataset for appending to file: %2: %3 "
                       "against the dataset's %4")
                .arg(what, file, number(given), number(held));
    }
    return {};
}

// Collects the distinct values of one key, cut to whole numbers. The set is empty without an index
// or such a column, and also if a block cannot be read, so a caller does not get part of the
// values as if they were all.
std::set<int> SegyData::IndexedValues(TraceHeaderKey key) const
{
    std::set<int> values;
    const std::optional<int> column = m_index ? m_index->Keys().ColumnOf(key) : std::nullopt;
    if (!column)
        return values;
    const auto columns = static_cast<std::size_t>(m_index->Keys().ColumnCount());
    const bool read = m_index->Rows().ForEachBlock([&](int, std::span<const double> cells) {
        // The rows of a block lie one after another, so steps of the column count stay in one
        // column: with 5 columns, column 2 is found in cells 2, 7 and 12.
        for (auto cell = static_cast<std::size_t>(*column); cell < cells.size(); cell += columns)
            values.insert(static_cast<int>(cells[cell]));
        return true;
    });
    return read ? values : std::set<int>();
}

// Gives true or false only where the index can tell. Without an index, with traces not ordered by
// the key, or after a failed read it gives nullopt, which a caller must not take for false. A
// field file key that does not lead the order is answered by HoldsFieldFile.
std::optional<bool> SegyData::IndexHoldsValue(TraceHeaderKey key, int value) const
{
    if (m_index && key == TraceHeaderKey::FieldFile && !m_index->IsFileOrderFirstBy(key))
        return m_index->HoldsFieldFile(value);
    if (!m_index || !m_index->IsFileOrderFirstBy(key))
        return std::nullopt;
    // The traces stand in the order of the key's values: those whose whole number is `value` lie from the
    // first above value - 1 on, until value + 1.
    bool read = true;
    const auto valueAt = [&](int position) {
        const int trace = m_index->TraceAt(position);
        // Once a read has failed, `read` stays false and the 0.0 given instead decides nothing:
        // both loops end and the answer is nullopt.
        const std::optional<double> at = trace < 0 ? std::nullopt : m_index->SortValue(trace, 0);
        read = read && at.has_value();
        return at.value_or(0.0);
    };
    int low = 0, high = m_index->TraceCount();
    while (low < high && read) {
        const int middle = low + (high - low) / 2;
        // The search starts above value - 1 because the cast to int cuts towards zero: for value
        // 0, a cell of -0.5 also counts as 0 and lies before it.
        if (valueAt(middle) <= value - 1.0)
            low = middle + 1;
        else
            high = middle;
    }
    // The run may begin with values that cut to another whole number: for value 7, 6.5 becomes 6
    // and is passed over until 7 or 7.2 comes.
    for (int position = low; position < m_index->TraceCount() && read; ++position) {
        const double at = valueAt(position);
        // Written as a negation, the test also ends the scan at NaN, for which every comparison is
        // false.
        if (!(at < value + 1.0))
            break;
        if (read && static_cast<int>(at) == value)
            return true;
    }
    return read ? std::optional(false) : std::nullopt;
}

SampleFormat SegyData::WrittenSampleFormat(const SegyFormat& format)
{
    const auto& word = format.SampleFormatWord;
    // The source's sample format plays no part: without an override, samples are written as IEEE
    // floats.
    return word.Override ? word.OverrideValue : SampleFormat::IeeeFloat;
}

bool SegyData::CheckAppendCompatibility(const DatasetDescription& incoming) const
{
    const QString refusal = AppendRefusal(*this, incoming, Printable(m_device->ShownPath()));
    return refusal.isEmpty() || Fail(DeviceStatus::BadRequest, refusal);
}

bool SegyData::ListInputFiles(const QString& path)
{
    const QFileInfo first(path);
    const QDir folder = first.dir();
    // suffix() is the part after the last dot, so line.1.sgy selects *.sgy. The sorting by name
    // sets the order in which OpenNextFile takes the files.
    for (const QString& name : folder.entryList({"*." + first.suffix()}, QDir::Files, QDir::Name))
        m_inputFiles << folder.filePath(name);
    Records = m_inputFiles.size();
    return Records > 0 ||
           FailForFile(DeviceStatus::BadRequest, "there are no files with the suffix of file: ");
}

bool SegyData::OpenNextFile()
{
    // An exhausted list gives false without a message. A file leaves the list only after it has
    // been opened.
    if (m_inputFiles.isEmpty() || !OpenDevice(m_inputFiles.first(), OpenMode::Read))
        return false;
    m_inputFiles.removeFirst();
    return true;
}

bool SegyData::RereadHeaders()
{
    // ReadHeaders takes the open file for a whole dataset and sets Records to 1, so the number of
    // files is kept here and put back even after a failure.
    const int fileCount = Records;
    const bool succeeded = ReadHeaders();
    Records = fileCount;
    GeometryAssigned = false;
    m_currentRecord = 1;
    return succeeded;
}

/// Leaves the device at the first trace.
bool SegyData::ReadHeaders()
{
    m_status = DeviceStatus::Success;
    // Clears what an earlier file has left, as the same object may read several files in turn;
    // SetTraceShape would add old additional header bytes to the new trace length.
    m_layout.TraceCount = 0;
    m_layout.AdditionalHeaderBytes = 0;
    if (!m_format.HasSoundSizes())
        return FailForFile(DeviceStatus::BadRequest, "the segy format gives a bad header size for file: ");
    if (!ReadTextHeader() || !ReadBinaryHeader())
        return false;
    // With an index, the trace length is known and only the headers and the count are left to
    // find. ReadExtendedTextHeaders goes before the other two because it sets DataStart, which
    // both subtract from the file size.
    if (!(IsIndexed() ? ReadExtendedTextHeaders() && TakeAdditionalTraceHeaders(SamplesPerTrace) &&
                            CountTraces() && TakeIndexedSampleFormat()
                      : TakeShapeFromBinaryHeader()))
        return false;
    return m_device->Seek(m_layout.DataStart) || TakeDeviceFailure();
}

bool SegyData::ReadHeaderBytes(qint64 position, qint64 size, QByteArray& bytes) const
{
    // Tested before the resize, so that no memory is taken for bytes that the file does not have
    // and the size fits an int.
    if (position + size > m_device->Size() || size > LargestTextHeaders)
        return FailForFile(DeviceStatus::ReadFailed, "the segy headers are longer than the file: ");
    bytes.resize(static_cast<int>(size));
    return Disk().ReadAt(position, bytes) || TakeDeviceFailure();
}

bool SegyData::ReadTextHeader()
{
    if (!ReadHeaderBytes(0, m_format.TextHeaderSize, m_rawTextHeaders))
        return false;
    // The code has to be settled before the next line decodes the bytes by it.
    TakeTextHeaderCode();
    m_textHeader = TextOfHeader(m_rawTextHeaders, m_format.TextHeaderCode);
    return true;
}

/// The bytes say more than a layout that was written for many files.
void SegyData::TakeTextHeaderCode()
{
    // Where the bytes do not tell a code, the one that the format states stays in force.
    const std::optional<SegyTextCode> code = TextCodeOf(m_rawTextHeaders);
    if (!code || *code == m_format.TextHeaderCode)
        return;
    const auto name = [](SegyTextCode code) { return code == SegyTextCode::Ascii ? "ASCII" : "EBCDIC"; };
    Console()->Warning(
        QString("the text header is in %1, not in the %2 of the segy format, and is read as "
                "%1, in file: %3")
            .arg(name(*code), name(m_format.TextHeaderCode), Printable(m_device->ShownPath())));
    m_format.TextHeaderCode = *code;
}

QString SegyData::UnpaddedTextHeader() const
{
    // Extended text headers are added to m_rawTextHeaders later, so only its first TextHeaderSize
    // bytes belong to this text.
    return UnpaddedText(m_textHeader, m_rawTextHeaders.left(m_format.TextHeaderSize));
}

void SegyData::DescribeTextHeader()
{
    // These three belong together: KeptTextHeader decodes the bytes with the code and compares the
    // result with the text to decide whether a copy may keep the bytes.
    CurrentFileTextHeader = UnpaddedTextHeader();
    CurrentFileTextBytes = m_rawTextHeaders.left(m_format.TextHeaderSize);
    CurrentFileTextIsEbcdic = m_format.TextHeaderCode == SegyTextCode::Ebcdic;
}

bool SegyData::ReadBinaryHeader()
{
    if (!ReadHeaderBytes(m_format.TextHeaderSize, m_format.BinaryHeaderSize, BinaryHeaderImage))
        return false;
    // A file with an index is not tested again, and below its byte order stays as m_format has it.
    if (!IsIndexed()) {
        const QString reason =
            NotSegyReason(m_rawTextHeaders + BinaryHeaderImage, m_format.TextHeaderSize,
                          m_format.SampleFormatWord.Location, m_device->Size(),
                          m_format.SampleFormatWord.Override ? SampleFormatStatement::Made
                                                             : SampleFormatStatement::Possible);
        if (!reason.isEmpty())
            return FailForFile(DeviceStatus::WrongKind, reason + ", in file: ");
    }
    // Has to come before Decode, which reads the words in the order that m_format gives.
    if (!IsIndexed() && m_format.ByteOrderFromData)
        m_format.ByteOrder = SegyBinaryHeader::FindByteOrder(BinaryHeaderImage, m_format, Console());
    SwapBytes = m_format.Endian() != std::endian::native;
    m_binaryHeader = SegyBinaryHeader::Decode(BinaryHeaderImage, m_format);
    SortBlockPresent = m_binaryHeader.SortBlock.has_value();
    return true;
}

/// Needs the start of the traces; `samplesPerTrace` are those of the trace length.
bool SegyData::TakeAdditionalTraceHeaders(int samplesPerTrace)
{
    // The length given here leaves additional headers out: 1,000 samples of 4 bytes behind a
    // 240-byte header make 4,240 bytes. The bytes found go straight into the layout, but the trace
    // length does not change here.
    const SegyTraceExtent traces{m_device->Size() - m_layout.DataStart,
                                 m_format.TraceHeaderSize +
                                     qint64{samplesPerTrace} * SampleSize(SampleFormatCode)};
    QString warning;
    const SegyHeaderResult additional =
        AdditionalTraceHeaderBytes(m_binaryHeader, traces, m_layout.AdditionalHeaderBytes, warning);
    if (!additional.Succeeded)
        return FailForFile(DeviceStatus::ReadFailed, additional.Refusal + ", in file: ");
    if (!warning.isEmpty() && !IsIndexed())
        Console()->Warning(warning + ", in file: " + Printable(m_device->ShownPath()));
    return true;
}

/// Needs the start of the traces and the sample format. A flow that states the count is believed.
bool SegyData::TakeTraceSampleCount(int& samplesPerTrace)
{
    constexpr SegyWordLocation TraceSamplesWord{115, SegyDataType::Int16};
    // Places count from 1. With DataStart 3600 the word takes the offsets 3714 and 3715, and
    // wordEnd is 3716, the smallest file size that holds it.
    const qint64 wordEnd = m_layout.DataStart + TraceSamplesWord.StartByte + 1;
    // A file that ends before the word keeps the count from the binary header.
    if (m_format.SamplesPerTraceWord.Override || m_device->Size() < wordEnd)
        return true;
    QByteArray word(2, '\0');
    if (!Disk().ReadAt(wordEnd - 2, word))
        return TakeDeviceFailure();
    // The place is 1 because the word was read into an array of its own. The cast keeps counts
    // above 32,767 positive.
    const int traceHeaderCount =
        static_cast<quint16>(HeaderWordInt(word, {1, SegyDataType::Int16}, m_format.Endian()));
    const SegyTraceExtent traces{m_device->Size() - m_layout.DataStart,
                                 qint64{m_format.TraceHeaderSize} + m_layout.AdditionalHeaderBytes};
    const SegySampleCount count =
        TraceSampleCount(samplesPerTrace, traceHeaderCount, traces, SampleSize(SampleFormatCode));
    if (!count.Refusal.isEmpty())
        return FailForFile(DeviceStatus::ReadFailed, count.Refusal + ", in file: ");
    if (!count.Warning.isEmpty())
        Console()->Warning(count.Warning + ", in file: " + Printable(m_device->ShownPath()));
    samplesPerTrace = count.Samples;
    return true;
}

/// Needs the trace length.
bool SegyData::ReadExtendedTextHeaders()
{
    // Finds and keeps the extended text headers, and sets DataStart behind them. With a text
    // header of 3200 bytes, a binary one of 400 and one extended header of 3200, the traces start
    // at 6800.
    const SegyHeaderExtent extent{m_format.TextHeaderSize, m_format.BinaryHeaderSize, m_device->Size(),
                                  m_layout.TraceLength};
    QByteArray extended;
    const SegyHeaderResult result = ::ReadExtendedTextHeaders(
        m_binaryHeader, extent,
        [this](qint64 position, QByteArray& bytes) {
            return Disk().ReadAt(position, bytes) || TakeDeviceFailure();
        },
        extended);
    // Without a refusal text it was the read callback that failed; it has dealt with the device's
    // failure already, so no second message is given.
    if (!result.Succeeded)
        return !result.Refusal.isEmpty()
                   ? FailForFile(DeviceStatus::ReadFailed, result.Refusal + ", in file: ")
                   : false;
    m_rawTextHeaders += extended;
    m_layout.DataStart = extent.HeadersEnd() + extended.size();
    return true;
}

// Fixed point with gain is refused: its samples would be read as zeros.
bool SegyData::RefuseUnreadSampleFormat(SampleFormat code)
{
    if (code == SampleFormat::FixedPointWithGain)
        return FailForFile(DeviceStatus::ReadFailed,
                           "sample format 4 (fixed point with gain) is not read, in file: ");
    // True means that nothing was refused. A code that is merely undefined passes here as well,
    // and the callers warn of it.
    return !IsUnreadSampleFormat(code) ||
           FailForFile(DeviceStatus::ReadFailed,
                       QString("sample format %1 is not supported, in file: ").arg(static_cast<int>(code)));
}

void SegyData::WarnOfUndefinedSampleFormat(SampleFormat code) const
{
    Console()->Warning(
        QString("undefined sample format: %1. \nSample format will be set to IEEE floating point.")
            .arg(static_cast<int>(code)),
        true);
}

/// The index keeps the code that the samples are read by; a binary header without a code is told of at
/// every opening, as when the index was built.
bool SegyData::TakeIndexedSampleFormat()
{
    // Two codes are looked at: the one that the samples are read by, which can refuse the file,
    // and the one in the binary header, which leads to no more than a warning.
    if (!RefuseUnreadSampleFormat(SampleFormatCode))
        return false;
    const SampleFormat code = m_binaryHeader.SampleFormatCode;
    if (!m_format.SampleFormatWord.Override && SampleSize(code) == 0 && !IsUnreadSampleFormat(code))
        WarnOfUndefinedSampleFormat(code);
    return true;
}

// Works out the shape in two rounds. The count in the binary header gives a first trace length,
// which the search for extended headers needs. Additional trace headers and the first trace
// header's own count may then change it, so the shape is set again before the traces are counted.
bool SegyData::TakeShapeFromBinaryHeader()
{
    SampleFormat code = m_binaryHeader.SampleFormatCode;
    if (!RefuseUnreadSampleFormat(code))
        return false;
    if (SampleSize(code) == 0) {
        WarnOfUndefinedSampleFormat(code);
        code = SampleFormat::IeeeFloat;
    }
    int samplesPerTrace = m_binaryHeader.SamplesPerTrace;
    if (!SetTraceShape(code, samplesPerTrace)) {
        return FailForFile(DeviceStatus::ReadFailed,
                           QString("a trace cannot have %1 samples, in file: ").arg(samplesPerTrace));
    }
    // The order is needed: TakeTraceSampleCount may change samplesPerTrace through its reference,
    // and the second SetTraceShape brings the trace length into line with it and with the
    // additional headers. CountTraces divides by that length.
    if (!ReadExtendedTextHeaders() || !TakeAdditionalTraceHeaders(samplesPerTrace) ||
        !TakeTraceSampleCount(samplesPerTrace) || !SetTraceShape(code, samplesPerTrace) || !CountTraces() ||
        !CheckTraceLength(samplesPerTrace) || !TakeSampleInterval())
        return false;

    CheckFileSamples(samplesPerTrace);
    // Without an index nothing divides the traces into records, so the file is one record of them
    // all.
    Records = 1;
    TracesPerRecord = TotalTraces = m_layout.TraceCount;
    // CutBytes are those behind the last whole trace: 10,000 bytes of data with traces of 4,240
    // hold two, and 1,520 bytes are left over.
    const CutFieldFile cut{
        .FileName = Printable(QFileInfo(m_device->ShownPath()).fileName()),
        .WholeTraces = m_layout.TraceCount,
        .DeclaredDataTraces = m_binaryHeader.DataTracesPerEnsemble,
        .CutBytes = m_layout.EndsInPartialTrace ? m_device->Size() - m_layout.DataEnd() : 0,
        .TraceLength = m_layout.TraceLength,
        .RecordTraces = m_layout.TraceCount,
    };
    if (const QString text = cut.Text(); !text.isEmpty())
        Console()->Warning(text);
    return true;
}

/// Needs the trace length. A flow that states the sample format or the count is told only of traces that
/// differ in length.
bool SegyData::CheckTraceLength(int samplesPerTrace)
{
    const bool stated = m_format.SampleFormatWord.Override || m_format.SamplesPerTraceWord.Override;
    // BinaryCount stands beside SamplesPerTrace because the first trace header may have replaced
    // the count that the binary header gave.
    const SegyTraceLengthQuery query{
        .DataStart = m_layout.DataStart,
        .FileSize = m_device->Size(),
        .HeaderBytes = m_format.TraceHeaderSize + m_layout.AdditionalHeaderBytes,
        .SamplesPerTrace = samplesPerTrace,
        .SampleSize = SampleSize(SampleFormatCode),
        .SampleFormatCode = static_cast<int>(SampleFormatCode),
        .BinaryCount = m_binaryHeader.SamplesPerTrace,
        .Order = m_format.Endian(),
        .ShapeStated = stated,
    };
    const SegyTraceLengthResult result =
        ::CheckTraceLength(query, [this](qint64 position, QByteArray& bytes) {
            return Disk().ReadAt(position, bytes) || TakeDeviceFailure();
        });
    if (result.Succeeded)
        return true;
    // Here too, no text means that the callback's read failed and has been dealt with.
    if (result.Refusal.isEmpty())
        return false;
    QString refusal = result.Refusal;
    if (result.Fitting)
        refusal += OverrideThatReads(*result.Fitting, query.SampleSize, samplesPerTrace);
    return FailForFile(DeviceStatus::ReadFailed, refusal + ", in file: ");
}

/// Needs the start of the traces. Where the binary and the first trace header disagree, one rule picks
/// the interval; a flow that states one is believed.
bool SegyData::TakeSampleInterval()
{
    SampleInterval = m_binaryHeader.SampleInterval;
    const SegyBinaryWord<float>& word = m_format.SampleIntervalWord;
    if (word.Override) {
        // Decode has already put the override into SampleInterval, so it only has to be positive;
        // the first trace header is not asked.
        if (SampleInterval > 0)
            return true;
        return FailForFile(
            DeviceStatus::ReadFailed,
            QString("the flow's SEG-Y format states a sample interval of %1 ms in the Override "
                    "of the binary header's \"Sample interval\" word, and that is no positive "
                    "sample interval, in file: ")
                .arg(word.OverrideValue));
    }
    constexpr SegyWordLocation TraceIntervalWord{117, SegyDataType::Int16};
    // Stays 0 where the file ends before the word, so that a missing interval is treated like one
    // of zero.
    int traceInterval = 0;
    if (const qint64 wordStart = m_layout.DataStart + TraceIntervalWord.StartByte - 1;
        wordStart + 2 <= m_device->Size()) {
        QByteArray bytes(2, '\0');
        if (!Disk().ReadAt(wordStart, bytes))
            return TakeDeviceFailure();
        traceInterval =
            static_cast<quint16>(HeaderWordInt(bytes, {1, SegyDataType::Int16}, m_format.Endian()));
    }
    // For the messages, bytes are numbered from the start of the file: a two-byte word at 17
    // behind a text header of 3200 bytes is shown as 3217-3218.
    const int firstByte = m_format.TextHeaderSize + word.Location.StartByte;
    const QString binaryBytes = QString("%1-%2").arg(firstByte).arg(firstByte + word.Location.Width() - 1);
    const int binaryInterval = static_cast<int>(WholeMicroseconds(SampleInterval));
    const SegySampleInterval chosen = TraceSampleInterval(binaryInterval, traceInterval, binaryBytes);
    if (!chosen.Warning.isEmpty())
        Console()->Warning(chosen.Warning + ", in file: " + Printable(m_device->ShownPath()));
    // The standard reads the word as a signed 16-bit number: one with its top bit set is a negative
    // interval, which no trace can have, where taken unsigned it would read the traces at a wrong one.
    if (constexpr int largest = 0x7FFF; chosen.Microseconds > largest) {
        // Where both words hold the same value, the message names the binary header. The cast
        // further down shows the signed reading: 40,000 becomes -25,536.
        const bool binary = chosen.Microseconds == binaryInterval;
        return FailForFile(DeviceStatus::ReadFailed,
                           QString("the %1 sample interval word (bytes %2) holds %3, a negative interval of "
                                   "%4 microseconds as the standard reads the word, which no trace can have, "
                                   "in file: ")
                               .arg(binary ? "binary header's" : "first trace header's")
                               .arg(binary ? binaryBytes : QString("117-118"))
                               .arg(chosen.Microseconds)
                               .arg(static_cast<qint16>(chosen.Microseconds)));
    }
    if (chosen.Microseconds > 0) {
        // An interval equal to the binary header's is left as decoded, which keeps its exact
        // float; another one is turned into milliseconds, 2,000 into 2.
        if (chosen.Microseconds != binaryInterval)
            SampleInterval = static_cast<float>(chosen.Microseconds) / 1000;
        return true;
    }
    return FailForFile(
        DeviceStatus::ReadFailed,
        QString("neither the binary header (bytes %1: %2 microseconds) nor the first trace header (bytes "
                "117-118: %3 microseconds) gives a positive sample interval. To read the file, set Override "
                "in the flow's SEG-Y format on the binary header's \"Sample interval\" word "
                "with the interval in milliseconds as its OverrideValue, in file: ")
            .arg(binaryBytes)
            .arg(binaryInterval)
            .arg(traceInterval));
}

/// False if there can be no such trace.
bool SegyData::SetTraceShape(SampleFormat code, int samplesPerTrace)
{
    // The code changes even if the shape is refused, and the writing constructor names it in its
    // message. The lengths change only on success.
    SampleFormatCode = code;
    // Worked out in 64 bits, so that a huge count is compared with the limit before it could
    // overflow an int.
    const qint64 length = m_format.TraceHeaderSize + qint64{m_layout.AdditionalHeaderBytes} +
                          qint64{samplesPerTrace} * SampleSize(code);
    if (samplesPerTrace < 0 || SampleSize(code) == 0 || length < 1 || length > LargestCount)
        return false;
    BytesPerSample = static_cast<float>(SampleSize(code));
    TraceLength = m_layout.TraceLength = static_cast<int>(length);
    return true;
}

bool SegyData::CountTraces()
{
    // The size limit leaves out what lies beyond the state of the data that the index describes.
    // The division drops a trace that is cut short at the end, which EndsInPartialTrace records.
    const qint64 fileSize = m_sizeLimit ? std::min(m_device->Size(), *m_sizeLimit) : m_device->Size();
    const qint64 dataSize = fileSize - m_layout.DataStart;
    const qint64 count = dataSize / m_layout.TraceLength;
    // Tested before the count is narrowed to int below.
    if (count > MostTraces)
        return FailForFile(
            IsIndexed() ? DeviceStatus::BadIndex : DeviceStatus::ReadFailed,
            QString("the file holds %1 traces of %2 bytes, more than the %3 that a dataset can "
                    "hold, in file: ")
                .arg(count)
                .arg(m_layout.TraceLength)
                .arg(MostTraces));
    // Without one whole trace, nothing in the file bears out so great a length. Up to 16 MiB it is
    // accepted, and the dataset is simply empty.
    if (count == 0 && m_layout.TraceLength > LongestUnseenTrace) {
        return FailForFile(IsIndexed() ? DeviceStatus::BadIndex : DeviceStatus::ReadFailed,
                           QString("traces of %1 bytes cannot be those of file: ").arg(m_layout.TraceLength));
    }
    m_layout.TraceCount = static_cast<int>(count);
    m_layout.EndsInPartialTrace = dataSize % m_layout.TraceLength != 0;
    return true;
}

/// False if the format cannot hold such traces.
bool SegyData::ShapeAfter(const DatasetDescription& shape)
{
    // The whole description is copied first and then what belongs to the source's own traces is
    // cleared: totals, amplitude, ranges and limits. In the other order the copy would bring them
    // back.
    Description() = shape;
    CopyHeaderKeys(shape.HeaderKeys);
    SetSamplesPerTrace(shape.SamplesPerTrace);
    TotalTraces = 0;
    Records = 0;
    MaximumAbsoluteAmplitude = NoAmplitude;
    Ranges = {};
    // The one range that is carried over; the others start empty for the traces to be written.
    Ranges[TraceHeaderKey::Attribute] = shape.Ranges[TraceHeaderKey::Attribute];
    RangeLimits = {};
    CreateSupergathers = false;
    Order = SortOrder::TraceNumber;
    FormatKind = DataFormatKind::Segy;
    PerFileSampleCount = false;
    SortBlockPresent = m_format.SortKeyBlock;

    // A new file has no data to find the order from, so an order that is not set has to be chosen
    // here, before Encode uses it.
    if (m_format.ByteOrder == SegyByteOrder::NotSet)
        m_format.ByteOrder = SegyByteOrder::BigEndian;
    SwapBytes = m_format.Endian() != std::endian::native;
    // A text in the format goes before the source's. The choice comes first because KeptTextHeader
    // compares the chosen text with the source's bytes.
    m_textHeader = m_format.TextHeaderText.isEmpty() ? shape.CurrentFileTextHeader : m_format.TextHeaderText;
    m_keptTextHeader = KeptTextHeader(shape, m_format, m_textHeader);

    // SetTraceShape adds this number to the trace length, and written traces have no additional
    // headers.
    m_layout.AdditionalHeaderBytes = 0;
    if (!SetTraceShape(WrittenSampleFormat(m_format), SamplesPerTrace) || !m_format.HasSoundSizes())
        return false;
    m_layout.DataStart = m_format.TextHeaderSize + m_format.BinaryHeaderSize;
    m_binaryHeader = {SamplesPerTrace, SampleInterval, SampleFormatCode};
    if (SortBlockPresent)
        m_binaryHeader.SortBlock = SortKeyBlock{SortKeys, Dimension};
    // Encodes the header on trial, so it has to be filled in by now. A count of 70,000 fails here
    // if its word has two bytes.
    return m_binaryHeader.SampleCountFits(m_format);
}

bool SegyData::WriteTextHeader()
{
    if (!m_keptTextHeader.isEmpty()) {
        m_rawTextHeaders = m_keptTextHeader;
    } else {
        // Latin-1 gives one byte for each character, and the text is then padded with zeros or cut
        // to exactly the header's size; another length would shift the binary header and the
        // traces. The padding is there before the conversion to EBCDIC and goes through it too.
        m_rawTextHeaders = m_textHeader.toLatin1().leftJustified(m_format.TextHeaderSize, '\0', true);
        if (m_format.TextHeaderCode == SegyTextCode::Ebcdic)
            TextToEbcdic(m_rawTextHeaders);
    }
    return m_device->Write(m_rawTextHeaders) || TakeDeviceFailure() ||
           Console()->Fail("failed to write segy text header.");
}

bool SegyData::WriteBinaryHeader()
{
    // The image is kept as a member, so the dataset holds the same bytes that go into the file.
    BinaryHeaderImage = m_binaryHeader.Encode(m_format);
    return m_device->Write(BinaryHeaderImage) || TakeDeviceFailure() ||
           Console()->Fail("failed to write segy binary header.");
}

void SegyData::WarnOfFixedPointSamples() const
{
    // First() is asked only after the format has matched; the other way round, datasets of other
    // formats would call it too.
    if (SampleFormatCode == SampleFormat::FixedPointWithGain && m_fixedPointWarning.First()) {
        Console()->Warning(
            "sample format 4 (fixed point with gain) is not supported: all samples are zeros in file: " +
            Printable(m_device->ShownPath()));
    }
}
