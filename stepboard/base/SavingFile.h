// A file that replaces another only once it is whole. It is written under a new name beside its target,
// flushed to the disk, closed and checked, and only then renamed over the target, so that the target
// holds either its old contents or all the new ones. Qt's own saving file overlooks a failed flush to
// the disk and a failed close.
#pragma once

#include <QFile>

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

private:
    bool Discard(const QString& reason);

    QString m_target;
    bool m_pending = false;
};
