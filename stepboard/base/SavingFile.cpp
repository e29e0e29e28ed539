#include "base/SavingFile.h"

#include "base/FileSync.h"
#include "base/FileWriting.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>

namespace {

constexpr int MostNameAttempts = 100;

std::filesystem::path NativePath(const QString& path) { return path.toStdU16String(); }

} // namespace

SavingFile::SavingFile(const QString& target) : m_target(ResolvedPath(target)) {}

SavingFile::~SavingFile()
{
    if (m_pending)
        Discard({});
}

bool SavingFile::open(OpenMode mode)
{
    if (m_pending || (mode & ReadOnly) || (mode & Append)) {
        setErrorString("a saving file is opened once, and for writing only");
        return false;
    }
    const QFileInfo target(m_target);
    for (int attempt = 0; attempt < MostNameAttempts; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate(), 36);
        setFileName(target.dir().filePath('.' + target.fileName() + '.' + suffix));
        if (QFile::open(mode | NewOnly)) {
            m_pending = true;
            return true;
        }
        if (!exists())
            return false;
    }
    return false;
}

bool SavingFile::commit()
{
    if (!m_pending)
        return false;
    if (error() != NoError || !flush())
        return Discard(errorString());
    if (QFile::exists(m_target))
        setPermissions(QFile::permissions(m_target));
    if (const std::optional<QString> reason = SyncToDisk(handle()))
        return Discard(*reason);
    close();
    if (error() != NoError)
        return Discard(errorString());

    std::error_code failure;
    std::filesystem::rename(NativePath(fileName()), NativePath(m_target), failure);
    if (failure)
        return Discard(QString::fromStdString(failure.message()));
    m_pending = false;
    return true;
}

bool SavingFile::Discard(const QString& reason)
{
    m_pending = false;
    close();
    QFile::remove(fileName());
    if (!reason.isEmpty())
        setErrorString(reason);
    return false;
}
