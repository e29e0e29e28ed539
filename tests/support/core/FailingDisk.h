// A disk that fails one call: the k-th write, flush, seek or close of any file below a folder that is
// open for writing fails as on a full disk or a lost file system, whoever makes it, Qt included. Run an
// operation with k = 1, 2, ... until it makes no more calls than k, and every way in which a write can fail
// has been tried.
#pragma once

#include <QString>

#include <cerrno>
#include <string>

class FailingDisk
{
public:
    /// `failAt` counts from 1; 0 fails nothing and only counts.
    FailingDisk(const QString& folder, int failAt, int error = ENOSPC);
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    /// The calls counted so far.
    int Calls() const;
    /// Whether the call that was to fail was made.
    bool Failed() const { return Calls() >= m_failAt && m_failAt > 0; }
    /// What the failed call was, for a test's message: "write", "fsync", "lseek" or "close", and the file.
    static std::string FailedCall();

private:
    int m_failAt;
};
