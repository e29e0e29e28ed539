// Begins a flow with the SEG-D records of a tape drive, which a recorder may still be writing: every tape
// file is copied, block by block, into a numbered archive file beside the base name, and the copies are
// read as they appear. While the tape holds no new record the step polls the drive until one arrives or
// the job is stopped.
#pragma once

#include "base/OutputLock.h"
#include "base/SavingFile.h"
#include "steps/fieldinput/FieldInputStep.h"

#include <QFile>
#include <QTextStream>

#include <memory>
#include <vector>

class ScsiPort;
class TapeDevice;

class SbVTapeInput : public FieldInputStep
{
public:
    static const StepInfo Info;
    static constexpr const char* NoDrive = "Virtual Tape Input";
    static constexpr int CopyBufferSize = 524288;

    QString DisplayName = NoDrive; ///< Of the drive to read, as the registry lists it.
    QString TargetDir;             ///< Base name of the archive copies: a path ending in ".sgd".
    bool StripAux = true;
    bool UseDelay = false;
    int DelayTime = 10; ///< Seconds between polls once the tape has no more records.

    SbVTapeInput() : FieldInputStep(Info) {}

    void TakeTapeDrives(ScsiPort* drives) override { m_drives = drives; }
    ScsiPort* TapeDrives() const { return m_drives; }
    /// The drive to read; the dialog sets it.
    TapeDevice* InputTape = nullptr;

    bool InitializeJob(SeismicRecord* input, SeismicRecord* output) override;
    bool ProcessRecord() override;
    void FinalizeJob() override;
    void EditParameters() override;
    bool CheckFiles() const override { return true; }
    QString GetFileName() const override { return DisplayName; }
    /// The archive of copies, which the input adds to.
    QStringList OutputsToClaim(DatasetRole) const override
    {
        return TargetDir.contains(".sgd") ? QStringList(TargetDir) : QStringList();
    }

    /// The base name up to its last ".", then "_", the number in five digits and ".sgd".
    QString CopyPath(int number) const;
    /// One more than the largest number of the archive copies beside the base name, of any base name.
    static int FindNextSequence(const QString& targetDir);
    /// The field file number in the general header that starts a record's first block.
    static int FieldFileNumber(std::span<const char> block);

private:
    enum class Copy { Made, Stopped, Failed };
    enum class FirstBlock { Found, None, Failed };

    void Describe(ParameterTable& table) override;
    std::span<const TraceHeaderKey> DeclaredKeys() const override;

    bool OpenTape();
    void OpenDeveloperLog();
    void Log(const QString& line);
    Copy CopyNextRecord();
    FirstBlock ReadFirstBlock();
    /// The bytes of the next block, in the copy buffer; 0 at a file mark or the end of the data; -1 when
    /// the read failed.
    qint64 ReadTapeBlock();
    /// -1, after the error.
    qint64 RefuseBlock(const QString& text);
    Copy CopyRestOfRecord();
    bool WriteToCopy(qint64 count);
    /// False when what was written may not have reached the disk.
    bool CloseCopy();
    /// Sleeps; false when the job ends meanwhile.
    bool Pause(std::chrono::milliseconds pause);

    ScsiPort* m_drives = nullptr;
    std::vector<char> m_copyBuffer;
    int m_fileMarks = 0;
    int m_fieldFile = 0;
    int m_copyNumber = 0;
    int m_blocksRead = 0;   ///< Of the record being copied.
    qint64 m_lastBlock = 0; ///< Bytes of the last block read.
    bool m_copyError = false;
    QString m_copyPath;
    std::unique_ptr<SavingFile> m_copy; ///< Put in place once it is whole, so that a copy is whole or absent.
    std::unique_ptr<OutputLock> m_archive;
    bool m_waitingShown = false;
    bool m_skipBack = false;
    QFile m_logFile;
    QTextStream m_log;
};
