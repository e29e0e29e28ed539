// A file that replaces another only once it is whole. It is written under a new name beside its target,
// flushed to the disk, closed and checked, and only then renamed over the target, so that the target
// holds either its old contents or all the new ones. Qt's own saving file overlooks a failed flush to
// the disk and a failed close.
//
// The new file's name is hidden and marked, `.<target's name>.sbtmp-<random>.part`, so that what a killed
// job leaves can be told from anything else and removed by the next job that writes the target (while it
// holds the target's OutputLock). Other files of a job that belong with the new one, such as its index,
// may take the same name with another suffix.
#pragma once

#include "base/FileWriting.h"

#include <QFile>
#include <QStringList>

class SavingFile : public QFile
{
public:
    /// Links in the target's path are followed: the file that they lead to is the one replaced.
    explicit SavingFile(const QString& target);
    /// Without a commit the new file is removed and the target stays as it was.
    ~SavingFile() override;
    SavingFile(const SavingFile&) = delete;
    SavingFile& operator=(const SavingFile&) = delete;

    /// Creates the new file; only writing is offered.
    bool open(OpenMode mode) override;
    /// Replaces the target with what was written. False, with errorString() saying why, leaves the target
    /// as it was.
    bool commit();

    const QString& Target() const { return m_target; }

    /// A name, not yet taken, for a new file that is to replace `target`: in the folder of the file that
    /// `target` leads to, and of the form that RemoveLeftovers recognises. Empty if none was found.
    static QString TemporaryPath(const QString& target);
    /// Whether the file name (without its folder) is that of a temporary file for the target's name, with
    /// any suffix of letters.
    static bool IsTemporaryName(const QString& fileName, const QString& targetName);
    /// Removes the temporary files that jobs left beside the file that `target` leads to: the new file and
    /// anything named with it. Only for a caller that holds the target's OutputLock, so that no live job's
    /// file is removed. Says in `removed` what it removed; fails with the first file that it could not.
    static FileResult RemoveLeftovers(const QString& target, QStringList* removed = nullptr);

private:
    bool Discard(const QString& reason);

    QString m_target;
    bool m_pending = false;
};
