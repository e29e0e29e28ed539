// A tape drive whose medium is a file. Each block is its length n (4 bytes, little-endian, 1 to 2^24 - 1),
// its n bytes and the length again, so the image can be read in both directions; a file mark is a length
// of 0. The recorded data end at the end of the file or before a last block that is not yet whole, so a
// recorder may append to the image while the drive reads it. A write cuts the image after what it wrote.
#pragma once

#include <QFile>
#include <QString>

#include <span>

struct TapeDriveSettings
{
    QString ImagePath;
    qint64 Capacity = qint64(1) << 32; ///< Bytes of the medium; the early warning is its last 64 KiB.
    bool WriteProtected = false;
    bool HasMedium = true;
    QString Vendor = "STEPBRD";
    QString Product = "FILE TAPE";
    int MinimumBlock = 1;
    int MaximumBlock = (1 << 24) - 1;
    int FixedBlock = 0; ///< The block length that the drive starts with; 0 is variable-length blocks.
};

class TapeImage
{
public:
    static constexpr int LargestBlock = (1 << 24) - 1;
    static constexpr qint64 EarlyWarningZone = 64 * 1024;

    enum class Outcome {
        Done,
        FileMark,        ///< A read or a block space met a file mark and passed it.
        EndOfData,       ///< Nothing recorded beyond the position.
        BeginningOfTape, ///< A backward space reached the beginning.
        EarlyWarning,    ///< Written, but within the last 64 KiB of the medium.
        EndOfMedium,     ///< Not written: the medium is full.
        WriteProtected,
        NoMedium,
        Damaged, ///< The image holds no valid block here.
        Failed,  ///< The image file could not be read or written.
    };

    struct Read
    {
        Outcome What = Outcome::Done;
        qint64 Length = 0; ///< Of the block on the medium; what was copied is at most the request.
    };

    struct Space
    {
        Outcome What = Outcome::Done;
        qint64 Done = 0; ///< Blocks or file marks passed, without sign.
    };

    explicit TapeImage(TapeDriveSettings settings) : m_settings(std::move(settings)) {}

    const TapeDriveSettings& Settings() const { return m_settings; }
    TapeDriveSettings& Settings() { return m_settings; }
    qint64 Position() const { return m_position; }

    /// Reads the next block into `destination`, up to its size, and moves past the block.
    Read ReadBlock(std::span<char> destination);
    Outcome WriteBlock(std::span<const char> source);
    Outcome WriteFileMarks(int count);
    /// Negative counts move toward the beginning. A block space stops after a file mark that it meets
    /// (before it, going backward); a file space stops after the last mark passed (before it, going back).
    Space SpaceBlocks(qint64 count);
    Space SpaceFiles(qint64 count);
    Outcome SpaceToEndOfData();
    Outcome Rewind();
    Outcome Erase();
    Outcome Unload();
    Outcome Load();

private:
    enum class Item { Block, FileMark, End, Damaged, Failed };
    struct Found
    {
        Item What;
        qint64 Length = 0; ///< Of a block's data.
    };

    static Outcome OutcomeOf(Item item);
    bool OpenImage();
    /// What follows the position, and what precedes it.
    Found Next();
    Found Previous();
    Space SpaceOver(qint64 count, Item counted);
    bool ReadWord(qint64 at, quint32& word);
    Outcome Append(qint64 at, const QByteArray& bytes);
    Outcome Ready() const;

    TapeDriveSettings m_settings;
    QFile m_file;
    qint64 m_position = 0;
};
