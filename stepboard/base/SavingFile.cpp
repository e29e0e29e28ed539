#include "base/SavingFile.h"

#include "base/FileSync.h"
#include "base/FileWriting.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <filesystem>

namespace {

constexpr int MostNameAttempts = 100;
constexpr const char* TemporaryMark = ".sbtmp-";
constexpr const char* TemporarySuffix = ".part";

QString TemporaryName(const QString& targetName)
{
    return '.' + targetName + TemporaryMark + QString::number(QRandomGenerator::global()->generate(), 36) +
           TemporarySuffix;
}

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
        setFileName(target.dir().filePath(TemporaryName(target.fileName())));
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

QString SavingFile::TemporaryPath(const QString& target)
{
    const QFileInfo resolved(ResolvedPath(target));
    for (int attempt = 0; attempt < MostNameAttempts; ++attempt) {
        const QString path = resolved.dir().filePath(TemporaryName(resolved.fileName()));
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            return path;
    }
    return {};
}

bool SavingFile::IsTemporaryName(const QString& fileName, const QString& targetName)
{
    static const QString form = QStringLiteral(R"(\.sbtmp-[0-9a-z]+(\.[A-Za-z]+)?)");
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QRegularExpression::escape('.' + targetName) + form));
    return pattern.match(fileName).hasMatch();
}

FileResult SavingFile::RemoveLeftovers(const QString& target, QStringList* removed)
{
    const QFileInfo resolved(ResolvedPath(target));
    const QDir folder = resolved.dir();
    const QString prefix = '.' + resolved.fileName() + TemporaryMark;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || !IsTemporaryName(name, resolved.fileName()))
            continue;
        QFile file(folder.filePath(name));
        if (!file.remove())
            return FileResult::Failure(
                QString("cannot remove %1: %2").arg(file.fileName(), file.errorString()));
        if (removed)
            removed->append(file.fileName());
    }
    return {};
}
