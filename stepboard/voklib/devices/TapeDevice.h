// A tape drive as a byte device: block reads and writes, positioning by blocks and files, file marks and
// the marks that the last read met. Drives come from the registry (ScsiPort) and keep their position and
// open state between the dialogs and the jobs that use them, one user at a time.
#pragma once

#include "voklib/devices/VokDevice.h"

class TapeDevice : public VokDevice
{
public:
    using VokDevice::Read;

    /// Whether the drive has a medium and answers.
    virtual bool IsReady() = 0;
    /// One block of up to the maximum block size into Buffer().
    bool Read() { return ReadBuffer(0); }
    virtual bool Rewind() = 0;
    virtual bool Unload() = 0;
    /// Negative counts move toward the beginning.
    virtual bool SkipBlocks(int count) = 0;
    virtual bool SkipFiles(int count) = 0;
    virtual bool SkipToEndOfData() = 0;
    virtual bool WriteFileMarks(int count) = 0;
    virtual bool Erase() = 0;

    /// A count of 0 reads one block of up to the maximum block size.
    bool ReadBuffer(int count) override;
    bool WriteBuffer(int count) override;
    std::span<char> Buffer() override { return m_buffer; }
    qint64 Size() const override { return 1; }
    qint64 Position() const override { return 1; }
    bool Seek(qint64) override { return true; }
    bool AtEnd() const override { return EofMark; }
    QString Directory() const override { return {}; }

    void SetConsole(VokConsole* console) { m_console = console ? console : VokConsole::Silent(); }
    /// Four blanks, the drive id, twelve blanks, the model name: what lists, stores and finds the drive.
    void UpdateDisplayName();
    /// Drives of the open-reel kind read blocks of at most 64000 bytes.
    bool CheckOpenReel();

    bool IsValid() const { return m_valid; }
    /// Vendor, a blank, product.
    const QString& ModelName() const { return m_modelName; }
    const QString& DriveId() const { return m_driveId; }
    const QString& DisplayName() const { return m_displayName; }
    int CurrentBlock() const { return m_currentBlock; }
    int CurrentFile() const { return m_currentFile; }
    qint64 LastReadCount() const { return m_bytesRead; }
    int MinimumBlockSize() const { return m_minimumBlock; }
    int MaximumBlockSize() const { return m_maximumBlock; }
    bool EndOfTapeWarning() const { return m_endOfTapeWarning; }
    bool IsOpenReel() const { return m_openReel; }
    void ForceOpenReel(bool force) { m_forceOpenReel = force; }

    bool EofMark = false; ///< The last read met a file mark.
    bool EodMark = false; ///< The last read or skip met the end of the recorded data.

protected:
    explicit TapeDevice(VokConsole* console);

    /// While a command runs on the GUI thread, the wait cursor shows.
    class WaitCursor
    {
    public:
        WaitCursor();
        ~WaitCursor();
        Q_DISABLE_COPY_MOVE(WaitCursor)

    private:
        bool m_shown = false;
    };

    /// "s" unless the count is 1, as in "block%2".
    static QString Plural(qint64 count) { return count == 1 ? QString() : QStringLiteral("s"); }
    void ClearMarks() { EofMark = EodMark = m_endOfTapeWarning = false; }

    bool m_valid = false;
    QString m_modelName;
    QString m_driveId;
    QString m_displayName;
    int m_currentBlock = 1;
    int m_currentFile = 1;
    bool m_endOfTapeWarning = false;
    int m_minimumBlock = 0;
    int m_maximumBlock = 0;
    bool m_forceOpenReel = false;
    bool m_openReel = false;
    std::span<char> m_buffer;
};
