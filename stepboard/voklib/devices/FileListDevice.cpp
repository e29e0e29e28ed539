/*
 * Lists the matching files of a folder once, at construction, and then opens them one after
 * another through DiskDevice::OpenFile.
 */
#include "voklib/devices/FileListDevice.h"

#include <QDir>

FileListDevice::FileListDevice(VokConsole* console, const QString& folder, const QString& suffix)
    : DiskDevice(console), m_folder(folder), m_files(FilesOf(folder, suffix))
{
    m_kind = DeviceKind::Disk;
    // The empty abort test means that nothing can stop the first opening.
    if (!m_files.isEmpty())
        WaitForNextFile({});
}

QStringList FileListDevice::FilesOf(const QString& folder, const QString& suffix)
{
    QStringList names;
    if (suffix.isEmpty())
        return names;
    const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // ".*" takes any name with a suffix.
    const bool any = suffix == ".*";
    for (const QString& name : all) {
        // A position above 0 leaves out names whose only dot comes first: ".profile" has no
        // suffix, "a.sgd" has one.
        if (any ? name.lastIndexOf('.') > 0
                : name.endsWith(suffix, Qt::CaseInsensitive) && name.size() > suffix.size())
            names << name;
    }
    return names;
}

bool FileListDevice::WaitForNextFile(const AbortTest& abort)
{
    if (abort && abort())
        return false;
    if (m_index + 1 >= m_files.size()) {
        m_isOpen = false;
        return false;
    }
    // Advances before the opening, so a file that fails to open is not tried again.
    ++m_index;
    return OpenFile(QDir(m_folder).filePath(m_files[m_index]), OpenMode::Read);
}
