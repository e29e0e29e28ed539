/*
 * Saves whole files by way of SavingFile and answers questions about paths. Contents held in
 * memory and copies of files both go through the ReplaceFile that takes a callback, which commits
 * only after the callback has reported success. ReplaceWithCopy asks IsSameFile first, and that in
 * turn falls back on ResolvedPath for files that do not exist yet.
 */
#include "base/FileWriting.h"

#include "base/SavingFile.h"
#include "base/VokConsole.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace {

constexpr qint64 CopyBlockBytes = 1 << 20;
// Ends the loop in ResolvedPath when links lead round in a circle.
constexpr int MostLinksFollowed = 40;

std::filesystem::path NativePath(const QString& path) { return path.toStdU16String(); }

} // namespace

FileResult ReplaceFile(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    SavingFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::Failure(file.errorString());
    // A write that failed, as on a full disk, is named in the system's words; Finish finds what the
    // buffer still held, and the new file goes with the SavingFile.
    if (!write(file))
        return FileResult::Failure(file.Finish() ? QString("the contents could not be written")
                                                 : file.errorString());
    // The one place where the target is replaced; the returns above leave without a commit.
    return file.commit() ? FileResult{} : FileResult::Failure(file.errorString());
}

FileResult ReplaceFile(const QString& path, const QByteArray& contents)
{
    // A short write counts as a failure. Empty contents write 0 of 0 bytes and succeed.
    return ReplaceFile(path, [&](QIODevice& file) { return file.write(contents) == contents.size(); });
}

FileResult ReplaceWithCopy(const QString& source, const QString& target)
{
    QFile input(source);
    // Opened before the comparison, so an unreadable source is reported even when both paths are
    // the same.
    if (!input.open(QIODevice::ReadOnly))
        return FileResult::Failure(input.errorString());
    if (IsSameFile(source, target))
        return {};

    const FileResult result = ReplaceFile(target, [&](QIODevice& output) {
        QByteArray block(CopyBlockBytes, Qt::Uninitialized);
        qint64 count = 0;
        // A file of 2.5 MiB arrives as blocks of 1, 1 and 0.5 MiB, then a count of 0.
        while ((count = input.read(block.data(), block.size())) > 0) {
            if (output.write(block.data(), count) != count)
                return false;
        }
        // read gives 0 at the end but -1 on an error; false then keeps a partial copy from being
        // committed.
        return count == 0;
    });
    // A read error goes first, since the result of ReplaceFile knows only about the writing side.
    return input.error() == QFile::NoError ? result : FileResult::Failure(input.errorString());
}

QString NotARegularFile(const QString& path)
{
    namespace fs = std::filesystem;
    if (path.isEmpty())
        return {};
    std::error_code error;
    // Follows links, and reports trouble through the error code instead of throwing. A path with
    // nothing there has the type not_found and ends in the default case.
    const fs::file_status status = fs::status(NativePath(path), error);
    const auto is = [&](const char* kind) {
        return QString("%1 is %2, not a regular file").arg(Printable(path), kind);
    };
    switch (status.type()) {
    case fs::file_type::directory: return is("a folder");
    case fs::file_type::character: return is("a character device");
    case fs::file_type::block: return is("a block device");
    case fs::file_type::fifo: return is("a pipe (FIFO)");
    case fs::file_type::socket: return is("a socket");
    case fs::file_type::unknown: return is("of a kind that the system does not tell");
    default: return {};
    }
}

QString ResolvedPath(const QString& path)
{
    QFileInfo file(path);
    // Followed by hand because weakly_canonical resolves only what exists, and the last link may
    // point to a file still to be created.
    for (int links = 0; links < MostLinksFollowed && file.isSymLink(); ++links)
        file.setFile(file.symLinkTarget());

    std::error_code error;
    const auto resolved = std::filesystem::weakly_canonical(NativePath(file.absoluteFilePath()), error);
    return error ? file.absoluteFilePath() : QString::fromStdU16String(resolved.generic_u16string());
}

bool IsSameFile(const QString& first, const QString& second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    std::error_code error;
    // equivalent also recognises hard links but fails when a file is missing; the resolved names
    // then decide.
    return std::filesystem::equivalent(NativePath(first), NativePath(second), error) ||
           ResolvedPath(first) == ResolvedPath(second);
}

QString WithSuffix(const QString& path, const QString& suffix)
{
    const int dot = path.lastIndexOf('.');
    const int nameStart = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1;
    // A dot before nameStart belongs to a folder: with ".txt", "data.v1/line" has its dot at 4 and
    // its name at 8, and becomes "data.v1/line.txt". Of "a.tar.gz" just ".gz" is replaced.
    return (dot >= nameStart ? path.left(dot) : path) + suffix;
}
