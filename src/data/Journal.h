#pragma once

#include "Engine.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The journal of changes (schema version 5): every write of the program or the admin tool appends
// one entry in the transaction of that write, so that the entry is there exactly when the write is.
// Each entry's hash covers its content and the previous entry's hash; an entry changed or removed
// afterwards breaks the chain, and firstBrokenEntry() finds where. The database itself refuses an
// UPDATE or DELETE of an entry (triggers named fixedRule).
namespace Journal {

// Who made the write: the signed-in user's id and name as they are at the write, or the admin tool.
struct Author {
    QVariant id; // null for the admin tool
    QString name;
};

// One changed field; a null value is no value (the row did not exist, or the field was empty).
struct Change {
    QString field;
    QVariant before;
    QVariant after;
};

struct Entry {
    Author author;
    QString action;      // a code of JournalActions
    QString recordTable; // empty: none (a whole-base action)
    QVariant recordId;   // null: none
    QList<Change> changes;
};

// The schema version that brought the journal.
constexpr int sinceVersion = 5;

// The name with which the database refuses to change or delete an entry (the file's trigger
// message, the server's constraint name).
inline const QString fixedRule = QStringLiteral("journal_fixed");

// The server's advisory lock that appenders take in turn: "ocenki" in ASCII.
constexpr qint64 appendLockKey = 0x6f63656e6b69;

// What a refused change of an entry tells the user.
QString fixedRefusal();

// The statements that make the database refuse changes of entries (part of schema version 5).
QString protectionScript(Engine::Dialect dialect);

// User `user` as the database holds him now (his name read in the caller's transaction).
Author userOf(Engine& engine, qint64 user);
// The admin tool run by the operating system's user: "ocenki-db (ivanov)".
Author adminTool();

// Whether the database has a journal (schema version 5 on); an older one keeps none.
bool exists(Engine& engine);

// Appends the entry, inside the caller's open transaction; returns its id, or 0 for a database
// without a journal. Fills in the moment, the host and the hash; takes the journal's write lock first
// (the file's transaction holds it from its start; on a server an advisory lock of the transaction),
// so that appenders at the same time chain one after another.
qint64 append(Engine& engine, const Entry& entry);

// A value as the journal stores it: a flag as 0 or 1, a date as ГГГГ-ММ-ДД; empty for a null one.
QString valueText(const QVariant& value);

// The changes as stored: a compact JSON array, one object per field, in their order.
QString changesText(const QList<Change>& changes);

// The hash of an entry from its stored texts (null ones as empty texts), after `previousHash`.
QString hashOf(const QString& previousHash, const QStringList& fields);

// The first entry whose hash does not fit its content and the entry before it, in id order.
struct Broken {
    qint64 id = 0;
    QString moment; // as stored (UTC)
    QString userName;
    QString action;
};
std::optional<Broken> firstBrokenEntry(Engine& engine);

// "Журнал изменений: запись 17 (12.12.2026 10:15, Иванов И. И., Оценка эксперта) изменена или удалена
// после записи: её подпись не сходится."
QString brokenSentence(const Broken& broken);

} // namespace Journal
