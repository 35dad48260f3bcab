#pragma once

#include <QString>
#include <atomic>

// Copies of the database file, made while clients work: SQLite's online backup, a few pages at a
// time, so that another client waits at most a moment for the file. A copy is keyed like spr.res
// and opens with the program and the admin tool. Failures throw DbError; a failed copy leaves no
// file behind.
namespace FileBackup {

// Copies spr.res of `folder` into a new file `target`, which must not exist. `cancel`, when set
// from another thread, stops the copy (and removes what was written).
void copy(const QString& folder, const QString& target, const std::atomic<bool>* cancel = nullptr);

// Checks that a file is a usable copy: it opens with the program's key, the engine finds it
// sound, and its schema version is one this program knows. Throws DbError with the cause.
void verify(const QString& file);

// Puts the copy `file` back as spr.res of `folder`: checks it first (nothing is replaced when it
// fails), keeps the file it replaces in the folder's backups (returns that path; empty when there
// was no file), then copies it in through the engine, so clients that have the file open see the
// whole copy or none of it.
QString restore(const QString& file, const QString& folder);

// The folder of the copies beside spr.res.
QString backupsFolder(const QString& folder);

} // namespace FileBackup
