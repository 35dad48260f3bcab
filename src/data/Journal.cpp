#include "Journal.h"

#include "DbError.h"
#include "JournalActions.h"
#include "ServerOwnerFunctions.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace Journal {

namespace {

// Entries read at a time while the chain is followed.
constexpr int batchRows = 2000;

const QString storedColumns =
    QStringLiteral("id, moment, user_id, user_name, host, action, record_table, record_id, changes, hash");

QString jsonString(const QString& text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            quoted += QLatin1String("\\\"");
            break;
        case '\\':
            quoted += QLatin1String("\\\\");
            break;
        case '\n':
            quoted += QLatin1String("\\n");
            break;
        case '\r':
            quoted += QLatin1String("\\r");
            break;
        case '\t':
            quoted += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                quoted += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString jsonValue(const QVariant& value) {
    return value.isNull() ? QStringLiteral("null") : jsonString(valueText(value));
}

// Looked up once, with the reentrant call: other threads (the day's copy) may read the user database too.
QString operatingSystemUser() {
    static const QString name = [] {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
        return qEnvironmentVariable("USER", QStringLiteral("?"));
    }();
    return name;
}

} // namespace

QString fixedRefusal() {
    return QStringLiteral("Запись журнала изменений нельзя изменить или удалить: журнал только пополняется. "
                          "Ничего не изменено.");
}

QString protectionScript(Engine::Dialect dialect) {
    if (dialect == Engine::Dialect::PostgreSQL)
        // The owner of the table may still disable the triggers for maintenance, but only by saying so.
        return QStringLiteral(
                   "CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$\n"
                   "BEGIN RAISE EXCEPTION '%1' USING ERRCODE = 'check_violation', CONSTRAINT = '%1'; END $$;\n"
                   "CREATE TRIGGER %1 BEFORE UPDATE OR DELETE ON journal FOR EACH ROW EXECUTE FUNCTION %1();\n"
                   "CREATE TRIGGER %1_truncate BEFORE TRUNCATE ON journal FOR EACH STATEMENT EXECUTE FUNCTION "
                   "%1();\n")
            .arg(fixedRule);
    return QStringLiteral("CREATE TRIGGER %1_update BEFORE UPDATE ON journal BEGIN SELECT RAISE(ABORT, '%1'); END;\n"
                          "CREATE TRIGGER %1_delete BEFORE DELETE ON journal BEGIN SELECT RAISE(ABORT, '%1'); END;\n")
        .arg(fixedRule);
}

Author userOf(Engine& engine, qint64 user) {
    const ResultTable row = engine.select(QStringLiteral("SELECT fio FROM spr WHERE id=:p1"), {{"p1", user}});
    return {user, row.rowCount ? row.columns[0].text(0) : QString()};
}

Author adminTool() {
    return {QVariant(), QStringLiteral("ocenki-db (%1)").arg(operatingSystemUser())};
}

bool exists(Engine& engine) {
    const ResultTable found = engine.select(
        engine.dialect() == Engine::Dialect::PostgreSQL
            ? QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = 'journal' AND relkind = 'r' "
                             "AND relnamespace = current_schema()::regnamespace")
            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'journal'"),
        {});
    return found.columns[0].integer(0) > 0;
}

QString valueText(const QVariant& value) {
    if (value.isNull())
        return {};
    // A flag of the program is stored as 0 or 1, and so the journal shows it.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return value.toString();
}

QString changesText(const QList<Change>& changes) {
    QStringList objects;
    objects.reserve(changes.size());
    for (const Change& change : changes)
        objects << QStringLiteral("{\"field\":%1,\"old\":%2,\"new\":%3}")
                       .arg(jsonString(change.field), jsonValue(change.before), jsonValue(change.after));
    return QLatin1Char('[') + objects.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString hashOf(const QString& previousHash, const QStringList& fields) {
    QString text = previousHash + QLatin1Char('\n');
    for (const QString& field : fields)
        text += field + QLatin1Char('\n');
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

qint64 append(Engine& engine, const Entry& entry) {
    if (!Transaction::isOpenOn(engine))
        throw DbError(DbError::Kind::General,
                      QStringLiteral("a journal entry is appended outside the transaction of its write"));
    if (!exists(engine))
        return 0;
    const QString changes = changesText(entry.changes);
    const QString host = QSysInfo::machineHostName();
    if (engine.dialect() == Engine::Dialect::PostgreSQL) {
        // The server's owner appends it: the program's own role may not write the journal, and the
        // moment and the hash are the server's.
        const ResultTable added =
            engine.select(ServerOwnerFunctions::journalAppendSql(),
                          {{"p1", entry.author.id.isNull() ? QVariant() : QVariant(entry.author.id.toLongLong())},
                           {"p2", entry.author.name},
                           {"p3", host},
                           {"p4", entry.action},
                           {"p5", entry.recordTable.isEmpty() ? QVariant() : QVariant(entry.recordTable)},
                           {"p6", entry.recordId.isNull() ? QVariant() : QVariant(entry.recordId.toLongLong())},
                           {"p7", changes}});
        return added.columns[0].integer(0);
    }
    // The file's write transaction (BEGIN IMMEDIATE) holds the file from its start.
    const ResultTable last = engine.select(QStringLiteral("SELECT id, hash FROM journal ORDER BY id DESC LIMIT 1"), {});
    const qint64 id = last.rowCount ? last.columns[0].integer(0) + 1 : 1;
    const QString previousHash = last.rowCount ? last.columns[1].text(0) : QString();

    const QString moment = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QString recordId = entry.recordId.isNull() ? QString() : entry.recordId.toString();
    const QString userId = entry.author.id.isNull() ? QString() : entry.author.id.toString();
    const QString hash = hashOf(previousHash, {QString::number(id), moment, userId, entry.author.name, host,
                                               entry.action, entry.recordTable, recordId, changes});
    engine.execute(QStringLiteral("INSERT INTO journal (id, moment, user_id, user_name, host, action, record_table, "
                                  "record_id, changes, hash) VALUES (:id, :moment, :user_id, :user_name, :host, "
                                  ":action, :record_table, :record_id, :changes, :hash)"),
                   {{"id", id},
                    {"moment", moment},
                    {"user_id", entry.author.id.isNull() ? QVariant() : QVariant(entry.author.id.toLongLong())},
                    {"user_name", entry.author.name},
                    {"host", host},
                    {"action", entry.action},
                    {"record_table", entry.recordTable.isEmpty() ? QVariant() : QVariant(entry.recordTable)},
                    {"record_id", entry.recordId.isNull() ? QVariant() : QVariant(entry.recordId.toLongLong())},
                    {"changes", changes},
                    {"hash", hash}});
    return id;
}

std::optional<Broken> firstBrokenEntry(Engine& engine) {
    if (!exists(engine))
        return std::nullopt;
    QString previousHash;
    qint64 after = 0;
    for (;;) {
        const ResultTable rows =
            engine.select(QStringLiteral("SELECT %1 FROM journal WHERE id > :after ORDER BY id LIMIT %2")
                              .arg(storedColumns)
                              .arg(batchRows),
                          {{"after", after}});
        for (int row = 0; row < rows.rowCount; ++row) {
            QStringList fields;
            for (size_t column = 0; column + 1 < rows.columns.size(); ++column)
                fields << rows.columns[column].text(row);
            const QString stored = rows.columns.back().text(row);
            if (hashOf(previousHash, fields) != stored)
                return Broken{rows.columns[0].integer(row), fields[1], fields[3], fields[5]};
            previousHash = stored;
            after = rows.columns[0].integer(row);
        }
        if (rows.rowCount < batchRows)
            return std::nullopt;
    }
}

QString brokenSentence(const Broken& broken) {
    const QDateTime moment = QDateTime::fromString(broken.moment, Qt::ISODateWithMs);
    const QString when =
        moment.isValid() ? moment.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) : broken.moment;
    return QStringLiteral("Журнал изменений: запись %1 (%2, %3, %4) изменена или удалена после записи: её подпись не "
                          "сходится.")
        .arg(broken.id)
        .arg(when, broken.userName, JournalActions::titleOf(broken.action));
}

} // namespace Journal
