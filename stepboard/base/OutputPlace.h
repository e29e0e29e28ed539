// Where an output goes: the name as a job gives it, and the file that the name leads to through any links,
// resolved once. Beside that file lie the output's hidden companions, named after it: the lock that a job
// takes on it, and the temporary files that a job writes and then renames over it. Every part of writing an
// output (the claim, the removal of what a killed job left, the new file's name and the rename) works from
// one such value, so that all of them concern the same file.
//
// A temporary file is named `.<target's name>.sbtmp-<random>.part`; other files that belong with it, such
// as the temporary file of its own index, may take its name with another suffix. A file that replaces a
// temporary file is a temporary file of the same target, never one of the temporary file.
#pragma once

#include "base/FileWriting.h"

#include <QString>
#include <QStringList>

#include <optional>

class OutputPlace
{
public:
    /// Resolves the name's links, which need not lead to a file that exists yet.
    explicit OutputPlace(const QString& name);

    /// As named.
    const QString& Name() const { return m_name; }
    /// The file that the name leads to, whose folder holds the companions.
    const QString& Target() const { return m_target; }
    QString Folder() const;
    QString TargetName() const;

    /// The lock file: hidden, beside the target.
    QString LockPath() const;
    /// The name of the lock file of a file named `fileName`.
    static QString LockName(const QString& fileName);

    /// A name, not yet taken, for a new file that is to replace the target. Empty if none was found.
    QString TemporaryPath() const;
    /// A fresh temporary name for the target, which may be taken already.
    QString NewTemporaryPath() const;
    /// Whether the file name (without its folder) is that of a temporary file for a target of the name
    /// given, with any suffix of letters.
    static bool IsTemporaryName(const QString& fileName, const QString& targetName);
    /// Whether the file name (without its folder) is of what a killed writer of a target of the name given
    /// can leave beside it: a temporary file of the target, or of a temporary file of it (to any depth),
    /// or of a companion file named after the target (`.<target's name>.<letters>`, such as an append's
    /// journal), or the lock of a temporary file.
    static bool IsLeftoverName(const QString& fileName, const QString& targetName);
    /// A quick look at the name's start, before IsLeftoverName.
    static bool MayBeLeftover(const QString& fileName, const QString& targetName);
    /// Removes what killed writers left beside the target (IsLeftoverName). Only for a caller that holds the
    /// output's lock, so that no live job's file is removed. Says in `removed` what it removed; fails with
    /// the first file that it could not.
    FileResult RemoveLeftovers(QStringList* removed = nullptr) const;

    /// Makes the target's folder, and those above it, where they are missing; never `mustExist` (nor a folder
    /// in it) when that folder holds the target and is missing itself. The reason on failure.
    FileResult MakeFolder(const QString& mustExist = {}) const;

    /// Renames a closed new file beside the target over it, with the target's permissions if it exists.
    /// The reason in the system's words on failure.
    std::optional<QString> PutInPlace(const QString& newFile) const;

private:
    QString m_name;
    QString m_target;
};
