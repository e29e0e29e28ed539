/*
 * Keeps a byte position in the image file and turns each drive command into steps over
 * length-framed items. Next and Previous look at the item on either side of the position without
 * moving it; ReadBlock, SpaceOver and SpaceToEndOfData then advance it by the size found. Writes
 * go through Append, which checks medium, protection and capacity before it touches the file.
 * Settings are consulted on each call, so a medium or path changed between calls takes effect on
 * the next one.
 */
#include "voklib/devices/tapelayer/TapeImage.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr qint64 WordSize = 4;

QByteArray Word(quint32 value)
{
    QByteArray bytes(WordSize, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

bool TapeImage::OpenImage()
{
    // An open file is kept while the path stays the same; another path closes it and opens the new
    // one, but leaves the position as it was. Unbuffered access lets a read see bytes that another
    // writer has just appended.
    if (m_file.isOpen() && m_file.fileName() == m_settings.ImagePath)
        return true;
    m_file.close();
    m_file.setFileName(m_settings.ImagePath);
    const QIODevice::OpenMode mode = m_settings.WriteProtected ? QIODevice::ReadOnly : QIODevice::ReadWrite;
    return m_file.open(mode | QIODevice::Unbuffered);
}

TapeImage::Outcome TapeImage::Ready() const
{
    return m_settings.HasMedium ? Outcome::Done : Outcome::NoMedium;
}

bool TapeImage::ReadWord(qint64 at, quint32& word)
{
    char bytes[WordSize];
    // A short read counts as a failure, so callers check the file size first where running out of
    // bytes has a meaning of its own.
    if (!m_file.seek(at) || m_file.read(bytes, WordSize) != WordSize)
        return false;
    word = qFromLittleEndian<quint32>(bytes);
    return true;
}

// A block of 5 bytes at position 0 takes 13 bytes: header at 0, data at 4, trailer at 9. With a
// file size of 12 the result is End, with 13 it is Block.
TapeImage::Found TapeImage::Next()
{
    if (!OpenImage())
        return {Item::Failed};
    const qint64 size = m_file.size();
    quint32 length = 0;
    if (m_position + WordSize > size)
        return {Item::End};
    if (!ReadWord(m_position, length))
        return {Item::Failed};
    if (length == 0)
        return {Item::FileMark};
    // Tested before the size check, so that a nonsense length is reported as damage and not
    // mistaken for an unfinished last block.
    if (length > LargestBlock)
        return {Item::Damaged};
    if (m_position + 2 * WordSize + length > size) // still being written
        return {Item::End};
    quint32 trailer = 0;
    if (!ReadWord(m_position + WordSize + length, trailer))
        return {Item::Failed};
    return trailer == length ? Found{Item::Block, length} : Found{Item::Damaged};
}

// Works from the trailer: at position 13 the word at 9 says 5, so the block starts at 13 - 8 - 5 =
// 0, where the header must say 5 too. End here means the beginning of the tape.
TapeImage::Found TapeImage::Previous()
{
    if (!OpenImage())
        return {Item::Failed};
    if (m_position == 0)
        return {Item::End};
    quint32 length = 0;
    // Also catches a position left beyond the end of an image that has become shorter.
    if (m_position < WordSize || m_position > m_file.size())
        return {Item::Damaged};
    if (!ReadWord(m_position - WordSize, length))
        return {Item::Failed};
    if (length == 0)
        return {Item::FileMark};
    const qint64 start = m_position - 2 * WordSize - length;
    if (length > LargestBlock || start < 0)
        return {Item::Damaged};
    quint32 header = 0;
    if (!ReadWord(start, header))
        return {Item::Failed};
    return header == length ? Found{Item::Block, length} : Found{Item::Damaged};
}

TapeImage::Outcome TapeImage::OutcomeOf(Item item)
{
    switch (item) {
    case Item::End: return Outcome::EndOfData;
    case Item::Damaged: return Outcome::Damaged;
    default: return Outcome::Failed;
    }
}

TapeImage::Read TapeImage::ReadBlock(std::span<char> destination)
{
    if (const Outcome ready = Ready(); ready != Outcome::Done)
        return {ready};
    const Found next = Next();
    switch (next.What) {
    case Item::Block: {
        const qint64 copied = std::min<qint64>(next.Length, std::ssize(destination));
        if (!m_file.seek(m_position + WordSize) || m_file.read(destination.data(), copied) != copied)
            return {Outcome::Failed};
        // The whole block is passed even if the destination took only part of it; the rest can be
        // read only after spacing back. A failed read leaves the position alone.
        m_position += 2 * WordSize + next.Length;
        return {Outcome::Done, next.Length};
    }
    case Item::FileMark: m_position += WordSize; return {Outcome::FileMark};
    default: return {OutcomeOf(next.What)};
    }
}

TapeImage::Outcome TapeImage::Append(qint64 at, const QByteArray& bytes)
{
    if (const Outcome ready = Ready(); ready != Outcome::Done)
        return ready;
    if (m_settings.WriteProtected)
        return Outcome::WriteProtected;
    if (!OpenImage())
        return Outcome::Failed;
    const qint64 end = at + bytes.size();
    // Checked before writing, so a full medium keeps its image and position unchanged.
    if (end > m_settings.Capacity)
        return Outcome::EndOfMedium;
    // The resize drops whatever was recorded after the new item, as on a real tape, where a write
    // ends the recorded data.
    if (!m_file.seek(at) || m_file.write(bytes) != bytes.size() || !m_file.resize(end))
        return Outcome::Failed;
    m_position = end;
    // With a capacity of 1048576 the zone starts at 983040: a write ending there gives Done, one
    // byte further gives EarlyWarning. The data are written in both cases.
    return end > m_settings.Capacity - EarlyWarningZone ? Outcome::EarlyWarning : Outcome::Done;
}

TapeImage::Outcome TapeImage::WriteBlock(std::span<const char> source)
{
    // An empty block is refused because its length of 0 would read back as a file mark.
    if (source.empty() || std::ssize(source) > LargestBlock)
        return Outcome::Failed;
    const QByteArray length = Word(static_cast<quint32>(source.size()));
    return Append(m_position,
                  length + QByteArray(source.data(), static_cast<qsizetype>(source.size())) + length);
}

TapeImage::Outcome TapeImage::WriteFileMarks(int count)
{
    // Three marks are 12 zero bytes. A count of 0 or less adds none, but Append still cuts the
    // image at the position.
    return Append(m_position, QByteArray(WordSize * std::max(count, 0), '\0'));
}

TapeImage::Space TapeImage::SpaceBlocks(qint64 count) { return SpaceOver(count, Item::Block); }

TapeImage::Space TapeImage::SpaceFiles(qint64 count) { return SpaceOver(count, Item::FileMark); }

// Counts the items of kind `counted`; a file mark met while counting blocks ends the space past it.
TapeImage::Space TapeImage::SpaceOver(qint64 count, Item counted)
{
    if (const Outcome ready = Ready(); ready != Outcome::Done)
        return {ready};
    Space space;
    const bool forward = count > 0;
    // For blocks A and B, a mark and block C, a space of 3 blocks from the start passes A, B and
    // the mark, then returns FileMark with Done at 2. When marks are counted, blocks are passed
    // uncounted. A count of 0 does nothing.
    while (space.Done < std::abs(count)) {
        const Found item = forward ? Next() : Previous();
        if (item.What == Item::Block) {
            m_position += (forward ? 1 : -1) * (2 * WordSize + item.Length);
        } else if (item.What == Item::FileMark) {
            m_position += forward ? WordSize : -WordSize;
            if (counted == Item::Block) {
                space.What = Outcome::FileMark;
                return space;
            }
        } else {
            space.What = !forward && item.What == Item::End ? Outcome::BeginningOfTape : OutcomeOf(item.What);
            return space;
        }
        if (item.What == counted)
            ++space.Done;
    }
    return space;
}

// Walks item by item because only the lengths tell where the data end. It stops before a partial
// last block, so the next write replaces that block.
TapeImage::Outcome TapeImage::SpaceToEndOfData()
{
    if (const Outcome ready = Ready(); ready != Outcome::Done)
        return ready;
    for (;;) {
        const Found item = Next();
        if (item.What == Item::Block)
            m_position += 2 * WordSize + item.Length;
        else if (item.What == Item::FileMark)
            m_position += WordSize;
        else
            return item.What == Item::End ? Outcome::Done : OutcomeOf(item.What);
    }
}

TapeImage::Outcome TapeImage::Rewind()
{
    if (const Outcome ready = Ready(); ready != Outcome::Done)
        return ready;
    m_position = 0;
    return Outcome::Done;
}

TapeImage::Outcome TapeImage::Erase()
{
    if (const Outcome ready = Ready(); ready != Outcome::Done)
        return ready;
    if (m_settings.WriteProtected)
        return Outcome::WriteProtected;
    // The minimum keeps a position beyond the end from making the file longer.
    if (!OpenImage() || !m_file.resize(std::min(m_position, m_file.size())))
        return Outcome::Failed;
    return Outcome::Done;
}

TapeImage::Outcome TapeImage::Unload()
{
    if (const Outcome ready = Ready(); ready != Outcome::Done)
        return ready;
    // Later operations except Load now give NoMedium, since Ready sees the cleared flag.
    m_position = 0;
    m_settings.HasMedium = false;
    m_file.close();
    return Outcome::Done;
}

TapeImage::Outcome TapeImage::Load()
{
    // No Ready check, as this call is what makes the drive ready. The file is opened by the next
    // operation that needs it; with a medium already in, this is just a rewind.
    m_settings.HasMedium = true;
    m_position = 0;
    return Outcome::Done;
}
