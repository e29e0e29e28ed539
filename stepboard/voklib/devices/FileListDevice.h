// The files of one folder that end in one suffix, whatever its case, in the order of their names. The
// device holds one of them at a time, the first after construction; WaitForNextFile moves to the next.
#pragma once

#include "voklib/devices/DiskDevice.h"

#include <QStringList>

class FileListDevice : public DiskDevice
{
public:
    /// `suffix` with its dot, such as ".sgd"; ".*" takes every file that has a suffix. The first file is
    /// open unless there is none.
    FileListDevice(VokConsole* console, const QString& folder, const QString& suffix);

    /// The names, without the folder, in the order in which they are served.
    static QStringList FilesOf(const QString& folder, const QString& suffix);

    bool HasDataArrived() const override { return IsOpen(); }
    /// Opens the next file; false after the last, or when the job is being stopped.
    bool WaitForNextFile(const AbortTest& abort) override;
    int FileCount() const override { return static_cast<int>(m_files.size()); }

    const QStringList& Files() const { return m_files; }
    /// From 0; -1 before the first file.
    int FileIndex() const { return m_index; }

private:
    QString m_folder;
    QStringList m_files;
    int m_index = -1;
};
