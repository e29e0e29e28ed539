/*
 * Plays the device's side of SCSI tape commands: Execute picks a handler by the operation code,
 * and the handler works on m_drive and gives a status. Handlers that deliver data leave the byte
 * count in m_transferred, which Execute clears first. Outcomes of the drive pass through Report,
 * which chooses the sense codes and has Check write them into m_sense. ModeSelect sets
 * m_blockLength, on which later reads and writes in fixed-block mode depend; 0 means
 * variable-length blocks.
 */
#include "voklib/devices/tapelayer/ScsiTarget.h"

#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {

// Most significant byte first: 01 00 00 gives 65536. Needs at least five bytes, which Execute's
// length test guarantees.
int Length24(std::span<const std::uint8_t> cdb) { return (cdb[2] << 16) | (cdb[3] << 8) | cdb[4]; }

/// Bytes 2 to 4 as a signed count.
std::int32_t SignedLength24(std::span<const std::uint8_t> cdb)
{
    const int value = Length24(cdb);
    // Bit 23 is the sign: FF FF FE is 16777214, less 16777216 gives -2.
    return value & 0x800000 ? value - 0x1000000 : value;
}

QByteArray Padded(const QString& text, int width)
{
    // Converting first makes the width count bytes. Longer texts are cut and shorter ones filled
    // with blanks, so the fields of the INQUIRY answer keep their places.
    return text.toLatin1().left(width).leftJustified(width, ' ');
}

} // namespace

ScsiTarget::Status ScsiTarget::Check(const Condition& condition)
{
    m_sense.fill(0);
    // 0x70 marks fixed-format sense for the current command. Bit 7 says that the information bytes
    // are valid, which keeps a residual of 0 apart from no residual at all.
    m_sense[0] = 0x70 | (condition.Information ? 0x80 : 0);
    m_sense[2] =
        static_cast<std::uint8_t>((condition.FileMark ? 0x80 : 0) | (condition.EndOfMedium ? 0x40 : 0) |
                                  (condition.IncorrectLength ? 0x20 : 0) | condition.Key);
    qToBigEndian(condition.Information.value_or(0), &m_sense[3]);
    // The additional length counts the bytes that follow byte 7.
    m_sense[7] = SenseSize - 8;
    m_sense[12] = condition.Asc;
    m_sense[13] = condition.Ascq;
    return CheckCondition;
}

ScsiTarget::Status ScsiTarget::Give(std::span<char> data, std::span<const char> bytes)
{
    m_transferred = static_cast<int>(std::min(data.size(), bytes.size()));
    std::copy_n(bytes.begin(), m_transferred, data.begin());
    return Good;
}

ScsiTarget::Status ScsiTarget::Execute(std::span<const std::uint8_t> cdb, std::span<char> data)
{
    m_transferred = 0;
    // Handlers index the command block without further tests, so short ones are refused here: six
    // bytes at least, and ten for operation codes from 0x20 up.
    if (cdb.size() < 6 || (cdb[0] >= 0x20 && cdb.size() < 10))
        return Illegal();
    const bool medium = m_drive.Settings().HasMedium;
    // Commands that touch the tape answer "not ready, medium not present" when there is none.
    // Those called without this wrapper, such as INQUIRY and the mode commands, also work on an
    // empty drive.
    const auto ready = [&](auto run) { return medium ? run() : Check({.Key = NotReady, .Asc = 0x3A}); };
    switch (cdb[0]) {
    case 0x00: return ready([] { return Good; });
    case 0x12: return Inquiry(cdb, data);
    case 0x1A: return ModeSense(cdb, data);
    case 0x55: return ModeSelect(cdb, data);
    case 0x05: return BlockLimits(data);
    case 0x08: return ready([&] { return Read(cdb, data); });
    case 0x0A: return ready([&] { return Write(cdb, data); });
    case 0x10: return ready([&] { return WriteFileMarks(cdb); });
    case 0x11: return ready([&] { return Space(cdb); });
    case 0x01: return ready([&] { return Report(m_drive.Rewind()); });
    case 0x19: return ready([&] { return Report(m_drive.Erase()); });
    // Bit 0 of byte 4 tells a load from an unload.
    case 0x1B: return Report(cdb[4] & 1 ? m_drive.Load() : m_drive.Unload());
    default: return Check({.Key = IllegalRequest, .Asc = 0x20});
    }
}

ScsiTarget::Status ScsiTarget::Inquiry(std::span<const std::uint8_t> cdb, std::span<char> data)
{
    const TapeDriveSettings& settings = m_drive.Settings();
    QByteArray answer(36, '\0');
    answer[0] = 0x01; // sequential-access device
    answer[1] = char(0x80);
    answer[2] = 0x05;
    answer[3] = 0x02;
    // The count of bytes after this one: 36 - 5 = 31.
    answer[4] = 31;
    answer.replace(8, 8, Padded(settings.Vendor, 8));
    answer.replace(16, 16, Padded(settings.Product, 16));
    answer.replace(32, 4, "0001");
    // The answer is cut to the allocation length in byte 4, so a request for 5 bytes gets the
    // first five and is still Good.
    return Give(data.first(std::min<std::size_t>(cdb[4], data.size())), answer);
}

ScsiTarget::Status ScsiTarget::ModeSense(std::span<const std::uint8_t> cdb, std::span<char> data)
{
    QByteArray answer(12, '\0');
    // The length byte does not count itself: 12 - 1 = 11.
    answer[0] = 11;
    answer[2] = char((m_drive.Settings().WriteProtected ? 0x80 : 0) | 0x10);
    answer[3] = 8;
    // The block length has three bytes, 9 to 11, but is written as four from byte 8; the next line
    // then clears byte 8, which is not part of it. A length of 512 gives 00 02 00 in bytes 9 to
    // 11.
    qToBigEndian(static_cast<quint32>(m_blockLength), answer.data() + 8);
    answer[8] = 0;
    return Give(data.first(std::min<std::size_t>(cdb[4], data.size())), answer);
}

// The parameter list length is in bytes 7 and 8; bytes 2 to 6 are reserved.
ScsiTarget::Status ScsiTarget::ModeSelect(std::span<const std::uint8_t> cdb, std::span<char> data)
{
    if (std::any_of(cdb.begin() + 2, cdb.begin() + 7, [](std::uint8_t byte) { return byte != 0; }))
        return Illegal();
    const std::size_t length = (cdb[7] << 8) | cdb[8];
    if (length == 0)
        return Good;
    if (length > data.size() || length < 8)
        return Check({.Key = IllegalRequest, .Asc = 0x1A});
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::size_t descriptors = (bytes[6] << 8) | bytes[7];
    // The list is an 8-byte header followed by the descriptors. With this test, a descriptor
    // length of 8 or more guarantees that bytes 13 to 15 below lie within the list: 8 + 8 needs a
    // length of 16.
    if (8 + descriptors > length)
        return Check({.Key = IllegalRequest, .Asc = 0x26});
    if (descriptors >= 8) {
        const int block = (bytes[13] << 16) | (bytes[14] << 8) | bytes[15];
        const TapeDriveSettings& settings = m_drive.Settings();
        // Zero is outside the drive's limits but allowed, as it selects variable-length blocks. A
        // refused size leaves m_blockLength as it was.
        if (block != 0 && (block < settings.MinimumBlock || block > settings.MaximumBlock))
            return Check({.Key = IllegalRequest, .Asc = 0x26});
        m_blockLength = block;
    }
    return Good;
}

ScsiTarget::Status ScsiTarget::BlockLimits(std::span<char> data)
{
    QByteArray answer(6, '\0');
    const TapeDriveSettings& settings = m_drive.Settings();
    // The maximum takes three bytes and the minimum two, most significant first: a maximum of
    // 65536 is sent as 01 00 00.
    answer[1] = char(settings.MaximumBlock >> 16);
    answer[2] = char(settings.MaximumBlock >> 8);
    answer[3] = char(settings.MaximumBlock);
    answer[4] = char(settings.MinimumBlock >> 8);
    answer[5] = char(settings.MinimumBlock);
    return Give(data, answer);
}

ScsiTarget::Status ScsiTarget::Report(TapeImage::Outcome outcome, std::optional<std::int32_t> information)
{
    using enum TapeImage::Outcome;
    switch (outcome) {
    case Done: return Good;
    case FileMark: return Check({.FileMark = true, .Information = information, .Ascq = 0x01});
    case EndOfData: return Check({.Key = BlankCheck, .Information = information, .Ascq = 0x05});
    case BeginningOfTape: return Check({.EndOfMedium = true, .Information = information, .Ascq = 0x04});
    case EarlyWarning: return Check({.EndOfMedium = true, .Information = 0, .Ascq = 0x02});
    case EndOfMedium:
        return Check({.Key = VolumeOverflow, .EndOfMedium = true, .Information = information, .Ascq = 0x02});
    case WriteProtected: return Check({.Key = DataProtect, .Asc = 0x27});
    case NoMedium: return Check({.Key = NotReady, .Asc = 0x3A});
    case Damaged:
    case Failed: break;
    }
    return Check({.Key = MediumError, .Asc = 0x11});
}

ScsiTarget::Status ScsiTarget::Read(std::span<const std::uint8_t> cdb, std::span<char> data)
{
    const bool fixed = cdb[1] & 1;
    const bool suppress = cdb[1] & 2;
    const int length = Length24(cdb);
    // `length` counts blocks in fixed mode and bytes otherwise: 4 blocks of 512 need room for 2048
    // bytes. Fixed mode needs a block length and does not go with the suppress bit.
    if ((fixed && (m_blockLength == 0 || suppress)) ||
        std::size_t(length) * (fixed ? m_blockLength : 1) > data.size())
        return Illegal();
    if (length == 0)
        return Good;
    if (!fixed) {
        const TapeImage::Read read = m_drive.ReadBlock(data.first(length));
        // No data came, so the whole requested length is the residual.
        if (read.What != TapeImage::Outcome::Done)
            return Report(read.What, length);
        m_transferred = static_cast<int>(std::min<qint64>(read.Length, length));
        // The suppress bit hides short blocks alone; a block longer than the request is still
        // reported.
        if (read.Length == length || (suppress && read.Length < length))
            return Good;
        // The residual is signed. A request for 1000 bytes that meets a block of 600 reports 400;
        // one that meets a block of 1500 transfers 1000 and reports -500.
        return Check(
            {.IncorrectLength = true, .Information = static_cast<std::int32_t>(length - read.Length)});
    }
    for (int block = 0; block < length; ++block) {
        const TapeImage::Read read =
            m_drive.ReadBlock(data.subspan(std::size_t(block) * m_blockLength, m_blockLength));
        if (read.What != TapeImage::Outcome::Done)
            return Report(read.What, length - block);
        m_transferred += static_cast<int>(std::min<qint64>(read.Length, m_blockLength));
        // A block of the wrong length has been consumed, hence one less than above: the third of 4
        // leaves 1.
        if (read.Length != m_blockLength)
            return Check({.IncorrectLength = true, .Information = length - block - 1});
    }
    return Good;
}

ScsiTarget::Status ScsiTarget::Write(std::span<const std::uint8_t> cdb, std::span<char> data)
{
    const bool fixed = cdb[1] & 1;
    const int length = Length24(cdb);
    if ((fixed && m_blockLength == 0) || std::size_t(length) * (fixed ? m_blockLength : 1) > data.size())
        return Illegal();
    if (length == 0)
        return Good;
    if (!fixed)
        return Report(m_drive.WriteBlock(data.first(length)), length);
    for (int block = 0; block < length; ++block) {
        const TapeImage::Outcome outcome =
            m_drive.WriteBlock(data.subspan(std::size_t(block) * m_blockLength, m_blockLength));
        if (outcome != TapeImage::Outcome::Done)
            return Report(outcome,
                          outcome == TapeImage::Outcome::EarlyWarning ? length - block - 1 : length - block);
    }
    return Good;
}

ScsiTarget::Status ScsiTarget::WriteFileMarks(std::span<const std::uint8_t> cdb)
{
    const int count = Length24(cdb);
    return Report(m_drive.WriteFileMarks(count), count);
}

ScsiTarget::Status ScsiTarget::Space(std::span<const std::uint8_t> cdb)
{
    const int code = cdb[1] & 7;
    // Code 3 goes to the end of the data and ignores the count; codes 0 and 1 below move by blocks
    // and by files.
    if (code == 3)
        return Report(m_drive.SpaceToEndOfData());
    if (code > 1)
        return Illegal();
    const std::int32_t count = SignedLength24(cdb);
    if (count == 0)
        return Good;
    const TapeImage::Space space = code == 0 ? m_drive.SpaceBlocks(count) : m_drive.SpaceFiles(count);
    // The residual keeps the direction of the request: -5 with 2 done leaves -3, and 5 with 2 done
    // leaves 3.
    const std::int32_t residual =
        (count > 0 ? 1 : -1) * (std::abs(count) - static_cast<std::int32_t>(space.Done));
    return Report(space.What, residual);
}
