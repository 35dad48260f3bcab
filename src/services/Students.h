#pragma once

#include "Refusal.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class TDataModule3;

// The students directory: adding a student, deleting one, and adding the students of a class list
// at once. Who may: the roles that see the directory (a tutor, a head, an administrator) add and
// delete; only a head or an administrator loads a class list. Each is read from the user's row as
// the database holds it at the write.
namespace Students {

struct NewStudent {
    QString fio;
    qint32 year = 0; // of birth
};

// Why a student may not be added as typed: StudentIncomplete for a blank name or a year that is
// missing (`year` empty: not a whole number) or no pupil's, InputProblem (with its sentence in
// `detail`) for a name the input rules refuse; None when he may.
Outcome validity(const QString& fio, std::optional<qint32> year);

// Adds the student (ADOQuery18) for user `user`; the outcome's key is the new student's.
Outcome add(TDataModule3& dataModule, qint64 user, const QString& fio, std::optional<qint32> year);

// Deletes student `key` (ADOQuery20) for user `user`; a null key deletes nothing. A student that
// projects refer to throws DbError(Referenced), and nothing is deleted.
Outcome remove(TDataModule3& dataModule, qint64 user, const QVariant& key);

// Told while a class list waits for another client's read of the file to end before it is stored
// again: how long it has waited and the most it will wait, in milliseconds. Returns false when the
// user gives up. It runs between two attempts, with no transaction open, so it may show the wait.
using WaitForCommit = std::function<bool(qint64 waitedMs, qint64 timeoutMs)>;

// Adds every student of a class list for user `user`, all in one transaction: either all of them
// are stored or, on a refusal or an error, none (DbError is thrown then). On the file a commit that
// finds other clients reading is rolled back and the list stored again after a pause, for at most
// the connection's busy timeout in all, as a single write waits, and then fails as Busy; `waiting` is told meanwhile,
// and giving up there fails it as InputRefused. The outcome's rows are the students added. `requestKey` is the key of
// the user's request (RequestKeys::make), the same when he sends the list again after an outcome that was not known: a
// list whose key is stored already adds nothing again (Arrival::Before), and a commit whose answer the connection lost
// returns what the database holds (OnceOnly).
Outcome addAll(TDataModule3& dataModule, qint64 user, const QList<NewStudent>& students, const QString& requestKey = {},
               const WaitForCommit& waiting = {});

} // namespace Students
