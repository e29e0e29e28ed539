#include "base/OutputPlace.h"

#include "base/JobCommit.h"
#include "base/VokConsole.h"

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

namespace {

/// `.<name>.sbtmp-<random>` with any suffix of letters: the name's temporary file.
const QRegularExpression& TemporaryForm()
{
    static const QRegularExpression form(R"(^\.(.+)\.sbtmp-[0-9a-z]+(\.[A-Za-z]+)?$)");
    return form;
}

/// The name of which `fileName` is a temporary file, through every depth of temporary names of temporary
/// names, which writers once made; `fileName` itself when it is none.
QString Untemporary(const QString& fileName)
{
    QString name = fileName;
    for (QRegularExpressionMatch match = TemporaryForm().match(name); match.hasMatch();
         match = TemporaryForm().match(name))
        name = match.captured(1);
    return name;
}

} // namespace

QString OutputPlace::NewTemporaryPath() const
{
    // A file that is itself a temporary one, such as the new index of a new dataset, is replaced by another
    // temporary file of the same output, which the output's leftovers take in.
    return QDir(Folder()).filePath('.' + Untemporary(TargetName()) + TemporaryMark +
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

bool OutputPlace::IsLeftoverName(const QString& fileName, const QString& targetName)
{
    // The lock of a temporary file, which its writer took when writers claimed what they wrote.
    QString name = fileName.endsWith(".lock") ? fileName.mid(1, fileName.size() - 6) : fileName;
    // The target's, or that of a companion file named after it, such as an append's journal.
    static const QRegularExpression companion(R"(^\.(.+)\.[A-Za-z]+$)");
    for (QRegularExpressionMatch match = TemporaryForm().match(name); match.hasMatch();
         match = TemporaryForm().match(name)) {
        name = match.captured(1);
        const QRegularExpressionMatch companionMatch = companion.match(name);
        if (name == targetName || (companionMatch.hasMatch() && companionMatch.captured(1) == targetName))
            return true;
    }
    return false;
}

bool OutputPlace::MayBeLeftover(const QString& fileName, const QString& targetName)
{
    const QString start = targetName + '.';
    for (int dots = 1; dots < fileName.size() && fileName[dots - 1] == '.'; ++dots) {
        if (QStringView(fileName).mid(dots).startsWith(start))
            return true;
    }
    return false;
}

FileResult OutputPlace::RemoveLeftovers(QStringList* removed) const
{
    const QDir folder(Folder());
    const QString targetName = TargetName();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!MayBeLeftover(name, targetName) || !IsLeftoverName(name, targetName) ||
            IsHeldForCommit(folder.filePath(name)))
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

FileResult OutputPlace::MakeFolder(const QString& mustExist) const
{
    const QString folder = Folder();
    if (QFileInfo(folder).isDir())
        return {};
    const auto within = [&folder](const QString& other) {
        return !other.isEmpty() && (folder == other || folder.startsWith(other + '/'));
    };
    if ((within(mustExist) || within(ResolvedPath(mustExist))) && !QFileInfo(mustExist).isDir())
        return FileResult::Failure(QString("its folder lies in %1, which does not exist").arg(mustExist));
    if (!QDir().mkpath(folder))
        return FileResult::Failure(QString("its folder %1 cannot be made").arg(Printable(folder)));
    return {};
}

std::optional<QString> OutputPlace::PutInPlace(const QString& newFile) const
{
    return PlaceFile(newFile, m_target);
}
