#include "FileBackup.h"

#include "DatabaseFile.h"
#include "DbError.h"
#include "SqlCipherEngine.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>

namespace FileBackup {

namespace {

constexpr int pagesPerStep = 256;        // a step holds the source for about a millisecond
constexpr int pauseWhenBusyMs = 20;      // another client writes: let him finish
constexpr qint64 giveUpAfterMs = 600000; // clients that never stop writing

[[noreturn]] void fail(const QString& what, int code = 0) {
    throw DbError(DbError::Kind::General, what, code);
}

// Streams every page of `from` into `to`, both keyed alike. Other clients' writes to the source
// make the engine start over, which it does by itself.
void stream(sqlite3* to, sqlite3* from, const std::atomic<bool>* cancel) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        fail(QString::fromUtf8(sqlite3_errmsg(to)), sqlite3_errcode(to));
    QElapsedTimer clock;
    clock.start();
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (cancel && cancel->load()) {
            sqlite3_backup_finish(backup);
            fail(QStringLiteral("the copy was stopped"));
        }
        if (clock.elapsed() > giveUpAfterMs) {
            sqlite3_backup_finish(backup);
            fail(QStringLiteral("the file did not stay still long enough to be copied"));
        }
        rc = sqlite3_backup_step(backup, pagesPerStep);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(pauseWhenBusyMs);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        fail(QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(" (") + QString::fromUtf8(sqlite3_errmsg(to)) +
                 QStringLiteral(")"),
             rc);
}

void removeWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

QString sourcePath(const QString& folder) {
    return QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(DatabaseFile::fileName);
}

} // namespace

QString backupsFolder(const QString& folder) {
    return QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(QStringLiteral("backups"));
}

void copy(const QString& folder, const QString& target, const std::atomic<bool>* cancel) {
    if (QFileInfo::exists(target))
        fail(QStringLiteral("%1 already exists; it is not overwritten").arg(QDir::toNativeSeparators(target)));
    auto source =
        SqlCipherEngine::open(sourcePath(folder), DatabaseFile::password, SqlCipherEngine::OpenMode::ExistingFile);
    try {
        {
            auto copy = SqlCipherEngine::open(target, DatabaseFile::password, SqlCipherEngine::OpenMode::CreateFile);
            // The copy holds what spr.res holds: the same group, nobody else.
            QFile::setPermissions(target, QFile::permissions(sourcePath(folder)));
            stream(copy->handle(), source->handle(), cancel);
        }
        if (!QFileInfo(target).size())
            fail(QStringLiteral("the copy of %1 came out empty").arg(QDir::toNativeSeparators(sourcePath(folder))));
    } catch (...) {
        removeWithJournal(target);
        throw;
    }
}

void verify(const QString& file) {
    if (!QFileInfo::exists(file))
        throw DbError(DbError::Kind::FileMissing, QStringLiteral("%1 does not exist").arg(file));
    auto engine = SqlCipherEngine::open(file, DatabaseFile::password, SqlCipherEngine::OpenMode::ExistingFile);
    DatabaseFile::checkVersion(*engine);
    const ResultTable integrity = engine->select(QStringLiteral("PRAGMA integrity_check"), {});
    if (integrity.rowCount != 1 || integrity.columns[0].text(0) != QLatin1String("ok"))
        throw DbError(DbError::Kind::Damaged, QStringLiteral("%1: %2").arg(
                                                  file, integrity.rowCount ? integrity.columns[0].text(0) : QString()));
}

QString restore(const QString& file, const QString& folder) {
    verify(file);
    const QString live = sourcePath(folder);
    QString kept;
    if (QFileInfo::exists(live)) {
        QDir().mkpath(backupsFolder(folder));
        kept = QDir(backupsFolder(folder))
                   .filePath(QStringLiteral("spr-before-restore-%1.res")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
        copy(folder, kept);
    }
    auto from = SqlCipherEngine::open(file, DatabaseFile::password, SqlCipherEngine::OpenMode::ExistingFile);
    auto to = SqlCipherEngine::open(live, DatabaseFile::password,
                                    kept.isEmpty() ? SqlCipherEngine::OpenMode::CreateFile
                                                   : SqlCipherEngine::OpenMode::ExistingFile);
    stream(to->handle(), from->handle(), nullptr);
    return kept;
}

} // namespace FileBackup
