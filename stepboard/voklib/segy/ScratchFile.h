// A file without a name, for what a job must put on the disk for a while: it is gone as soon as it is
// closed, and when the job ends however it ends, so that nothing of it is ever left behind.
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <span>

class ScratchFile
{
public:
    /// A new, empty file in `folder`; null where none can be made there, with `reason` saying why.
    static std::unique_ptr<ScratchFile> Create(const QString& folder, QString& reason);
    ~ScratchFile();
    Q_DISABLE_COPY_MOVE(ScratchFile)

    /// False where the bytes do not all go in, as on a full disk; Failure then says why.
    bool Write(qint64 position, std::span<const char> bytes);
    /// False where the bytes cannot all be read.
    bool Read(qint64 position, std::span<char> bytes) const;
    const QString& Failure() const { return m_failure; }

private:
    explicit ScratchFile(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
    QString m_failure;
};
