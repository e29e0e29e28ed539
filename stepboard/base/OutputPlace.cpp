#include "base/OutputPlace.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <filesystem>

namespace {

constexpr int MostNameAttempts = 100;
constexpr const char* TemporaryMark = ".sbtmp-";
constexpr const char* TemporarySuffix = ".part";

} // namespace

OutputPlace::OutputPlace(const QString& name) : m_name(name), m_target(ResolvedPath(name)) {}

QString OutputPlace::Folder() const { return QFileInfo(m_target).path(); }

QString OutputPlace::TargetName() const { return QFileInfo(m_target).fileName(); }

QString OutputPlace::LockPath() const { return QDir(Folder()).filePath(LockName(TargetName())); }

QString OutputPlace::LockName(const QString& fileName) { return '.' + fileName + ".lock"; }

QString OutputPlace::NewTemporaryPath() const
{
    return QDir(Folder()).filePath('.' + TargetName() + TemporaryMark +
                                   QString::number(QRandomGenerator::global()->generate(), 36) +
                                   TemporarySuffix);
}

QString OutputPlace::TemporaryPath() const
{
    for (int attempt = 0; attempt < MostNameAttempts; ++attempt) {
        const QString path = NewTemporaryPath();
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            return path;
    }
    return {};
}

bool OutputPlace::IsTemporaryName(const QString& fileName, const QString& targetName)
{
    static const QString form = QStringLiteral(R"(\.sbtmp-[0-9a-z]+(\.[A-Za-z]+)?)");
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QRegularExpression::escape('.' + targetName) + form));
    return pattern.match(fileName).hasMatch();
}

FileResult OutputPlace::RemoveLeftovers(QStringList* removed) const
{
    const QDir folder(Folder());
    const QString targetName = TargetName();
    const QString prefix = '.' + targetName + TemporaryMark;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || !IsTemporaryName(name, targetName))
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

std::optional<QString> OutputPlace::PutInPlace(const QString& newFile) const
{
    if (QFile::exists(m_target))
        QFile::setPermissions(newFile, QFile::permissions(m_target));
    std::error_code failure;
    std::filesystem::rename(newFile.toStdU16String(), m_target.toStdU16String(), failure);
    if (failure)
        return QString::fromStdString(failure.message());
    return std::nullopt;
}
