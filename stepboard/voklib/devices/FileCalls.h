// What the disk devices need of the operating system and Qt does not offer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <span>

/// Reads at a position without moving the file's own, so that threads need no lock. Gives the number of
/// bytes read, which is short only at the end of the file, or -1 with the system's error code set.
qint64 ReadFileAt(int descriptor, qint64 position, std::span<char> destination);

class QString;

/// Gives the file the memory for the bytes from `position` on, without changing its size, where it lies on
/// a file system held in memory: there a write spends most of its time taking new pages, and pages taken
/// beforehand leave it only the copy. False where the file lies elsewhere, or the system would not.
bool ReserveMemoryPages(int descriptor, qint64 position, qint64 length);

/// Creates the file `path`, open for writing, only where no entry of that name exists, and never through
/// a link. Gives its descriptor, or -1; `taken` then says whether something (a file, a folder, a link,
/// even one that leads nowhere) already has the name.
int CreateNewFile(const QString& path, bool& taken);

/// Whether the entry `path`, not followed where it is a link, is still the file open at `descriptor`.
bool IsOpenFile(const QString& path, int descriptor);

void CloseFile(int descriptor);

/// Opens the data file at `path` so that the opening cannot wait (a pipe put at the name would hold it until
/// a writer came), with the flags of `mode` as QFile takes them, and checks what it opened: a regular file
/// only. Gives the descriptor, blocking again as any, or -1: `objection` then says what stands there, or is
/// empty with the system's error in errno.
int OpenDataFile(const QString& path, int mode, QString& objection);

/// The names, as the system holds them, of the files in `folder` (links followed) that Qt cannot name:
/// their bytes do not come back from the text that Qt decodes them to, so a path made of that text leads
/// elsewhere or nowhere.
QList<QByteArray> FilesWithoutQtNames(const QString& folder);
