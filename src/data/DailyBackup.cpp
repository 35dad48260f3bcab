#include "DailyBackup.h"

#include "DbError.h"
#include "FileBackup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <cerrno>
#include <exception>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace DailyBackup {

namespace {

QByteArray claimText() {
    return QSysInfo::machineHostName().toUtf8() + ' ' + QByteArray::number(QCoreApplication::applicationPid());
}

// Whether the claim was left by a program of this computer that has ended (killed half-way): its
// text names the computer and the process.
bool claimedByAnEndedProgram(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> words = file.read(1024).trimmed().split(' ');
    if (words.size() != 2 || words[0] != QSysInfo::machineHostName().toUtf8())
        return false; // another computer's program: only its age tells
    bool ok = false;
    const qint64 pid = words[1].toLongLong(&ok);
    return ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool isStale(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && (info.lastModified().secsTo(QDateTime::currentDateTime()) >= staleClaimMinutes * 60 ||
                             claimedByAnEndedProgram(path));
}

// Removes a claim left behind by a program that ended half-way. Two programs that both found it
// stale must not each remove the other's fresh claim: each locks the stale file it opened and
// removes it only while the name still leads to that same file, still stale.
void removeStaleClaim(const QString& path) {
    QFile stale(path);
    if (!stale.open(QIODevice::ReadOnly) || ::flock(stale.handle(), LOCK_EX) != 0)
        return;
    struct stat opened {};
    struct stat named {};
    const QByteArray name = QFile::encodeName(path);
    if (::fstat(stale.handle(), &opened) == 0 && ::stat(name.constData(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino && isStale(path))
        QFile::remove(path);
    ::flock(stale.handle(), LOCK_UN);
}

// Claims the day: a file that only one process can create. Returns false when another holds it.
bool claim(const QString& path) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup)) {
            file.write(claimText());
            return true;
        }
        // Gone since the open found it (another program removed a stale claim, or gave the day
        // back): tried again. A folder that does not take files fails every time, the claim never
        // there; the caller tells it.
        if (!QFileInfo::exists(path))
            continue;
        if (!isStale(path))
            return false;
        removeStaleClaim(path);
    }
    return false;
}

// Gives the day back: the claim is removed only while it is still this program's own (a copy that
// took longer than a stale claim's age may have lost it to another program).
void release(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.read(1024).trimmed() == claimText()) {
        file.close();
        QFile::remove(path);
    }
}

void keepTheLast(const QDir& backups, int count) {
    static const QRegularExpression daily(QStringLiteral("^spr-\\d{4}-\\d{2}-\\d{2}\\.res$"));
    QStringList copies = backups.entryList({QStringLiteral("spr-*.res")}, QDir::Files, QDir::Name);
    copies.removeIf([](const QString& name) { return !daily.match(name).hasMatch(); });
    for (qsizetype i = 0; i + count < copies.size(); ++i)
        QFile::remove(backups.filePath(copies[i]));
}

} // namespace

QString fileNameOf(const QDate& day) {
    return QStringLiteral("spr-%1.res").arg(day.toString(Qt::ISODate));
}

Outcome run(const QString& folder, const QDate& today, const std::atomic<bool>* cancel) {
    const QDir backups(FileBackup::backupsFolder(folder));
    const QString target = backups.filePath(fileNameOf(today));
    if (QFileInfo::exists(target))
        return {Outcome::What::AlreadyThere, target, {}};
    if (!FileBackup::makeBackupsFolder(folder))
        return {Outcome::What::Failed, target,
                QStringLiteral("не удалось создать папку %1").arg(QDir::toNativeSeparators(backups.path()))};
    const QString claimPath = target + QStringLiteral(".claim");
    if (!claim(claimPath)) {
        if (QFileInfo::exists(target)) // made by another program while this one tried
            return {Outcome::What::AlreadyThere, target, {}};
        if (!QFileInfo::exists(claimPath))
            return {Outcome::What::Failed, target,
                    QStringLiteral("папка %1 закрыта для записи").arg(QDir::toNativeSeparators(backups.path()))};
        return {Outcome::What::MadeElsewhere, target, {}};
    }
    if (QFileInfo::exists(target)) { // another program finished the day's copy a moment ago
        release(claimPath);
        return {Outcome::What::AlreadyThere, target, {}};
    }
    // Written under a name of its own and renamed when whole, so a day's copy is never half a file.
    const QString partial = target + QStringLiteral(".part");
    Outcome outcome{Outcome::What::Made, target, {}};
    try {
        QFile::remove(partial);
        FileBackup::copy(folder, partial, cancel);
        if (!QFile::rename(partial, target))
            throw DbError(DbError::Kind::General,
                          QStringLiteral("не удалось переименовать %1").arg(QDir::toNativeSeparators(partial)));
        keepTheLast(backups, keptCopies);
    } catch (const DbError& error) {
        outcome = {Outcome::What::Failed, target, error.engineText(), error.kind() == DbError::Kind::Damaged};
    } catch (const std::exception& error) { // out of memory, say: told like any other failure
        outcome = {Outcome::What::Failed, target, QString::fromLocal8Bit(error.what())};
    }
    // A copy that failed removed itself; one that could not be renamed is removed here.
    if (outcome.what == Outcome::What::Failed)
        QFile::remove(partial);
    release(claimPath);
    return outcome;
}

} // namespace DailyBackup
