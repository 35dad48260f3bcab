/*
 * Keeps the users directory (table spr) and signs users in against it. The stored password is
 * checked by whichever means the dialect and schema version offer. Refusal functions return a
 * sentence, empty when the change is allowed; add and setPassword throw that sentence as DbError
 * InputRefused. Every write appends a journal entry. guardCard hooks cardChangeRefusal and
 * cardChangeEntry into a Dataset, so an edited user card is checked and then journaled with only
 * the fields whose values differ. The rules on administrators are read from the database at the
 * moment of each check.
 */
#include "UserAccounts.h"

#include "Refusal.h"

#include "data/DatabaseFile.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/InputRules.h"
#include "data/Journal.h"
#include "data/PasswordHash.h"
#include "data/ServerOwnerFunctions.h"
#include "data/ServerSessions.h"
#include "data/Statement.h"
#include "data/UsersTable.h"

namespace UserAccounts {

namespace {

// A column the table lacks counts as not held, so a query that selects only some flags still
// yields Roles. Any nonzero value counts as held.
Roles rolesOf(const ResultTable& table, int row) {
    const auto flag = [&](const char* name) {
        const int column = table.columnIndex(QString::fromLatin1(name));
        return column >= 0 && table.columns[static_cast<size_t>(column)].value(row).toInt() != 0;
    };
    return {flag("pr_t"), flag("pr_e"), flag("pr_d"), flag("pr_a")};
}

// A name as the sign-in list shows it to a person: letter case, Ё/Е and runs of blanks do not tell
// two names apart.
QString comparable(const QString& name) {
    // For example, "  Иванов   Ёлка " and "иванов елка" both become "иванов елка".
    QString text = name.simplified().toCaseFolded();
    text.replace(QChar(0x0451), QChar(0x0435)); // ё → е
    return text;
}

// An empty password gets its own sentence; a non-empty one goes to the general input rules.
QString passwordProblem(const QString& password) {
    if (password.isEmpty())
        return QStringLiteral("Не введён пароль. Ничего не сохранено.");
    return InputRules::problem(password, QStringLiteral("Пароль"));
}

} // namespace

// An unknown id returns the default-constructed SignIn untouched. A wrong password returns
// WrongPassword with no roles or name.
SignIn signIn(Engine& engine, qint64 id, const QString& typed) {
    SignIn outcome;
    const ResultTable user =
        engine.select(QStringLiteral("SELECT %1 FROM spr WHERE id=:p1").arg(UsersTable::visibleColumns), {{"p1", id}});
    if (user.rowCount == 0)
        return outcome;
    bool matches = false;
    // Only a server is asked for its schema version; a file database counts as version 0.
    const int version = engine.dialect() == Engine::Dialect::PostgreSQL ? DatabaseFile::versionOf(engine) : 0;
    if (version >= ServerSessions::sinceVersion) {
        // The server checks the password and binds the user to this connection, which its write
        // rules then read; the token binds the connection again should it be made anew.
        const ResultTable result = engine.select(ServerSessions::signInSql(), {{"p1", id}, {"p2", typed}});
        // A null first column means the server rejected the password; otherwise the column holds
        // the token passed to resumeSql.
        matches = result.rowCount == 1 && !result.columns[0].isNull(0);
        if (matches)
            engine.bindSession(ServerSessions::resumeSql(), {{"p1", result.columns[0].text(0)}});
    } else if (version >= ServerOwnerFunctions::sinceVersion) {
        // The owner's function compares the typed password with the hash, which the program's own
        // role may not read.
        const ResultTable result = engine.select(ServerOwnerFunctions::passwordCheckSql(), {{"p1", id}, {"p2", typed}});
        // A match needs exactly one row whose value is 1; no row (unknown id) or any other value
        // is no match.
        matches = result.rowCount == 1 && result.columns[0].value(0).toInt() == 1;
    } else if (engine.dialect() == Engine::Dialect::PostgreSQL) {
        // The server hashes the typed password with the stored hash's salt (pgcrypto's crypt()); a
        // password of a database not yet upgraded is compared as it stands.
        const auto one = [&](const QString& test) {
            // Only a test that mentions :p2 is given the typed password, so the LIKE test binds
            // just the id.
            const ResultTable result = engine.select(
                QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM spr WHERE id=:p1").arg(test),
                test.contains(QLatin1String(":p2")) ? Params{{"p1", id}, {"p2", typed}} : Params{{"p1", id}});
            return result.rowCount == 1 && result.columns[0].value(0).toInt() == 1;
        };
        // LIKE's _ matches any single character, so a stored value such as "$2a$..." (a
        // bcrypt-style prefix) counts as hashed; anything else is compared as plain text.
        const bool hashed = one(QStringLiteral("pass LIKE '$2_$%'"));
        matches = one(hashed ? QStringLiteral("pass = crypt(:p2, pass)") : QStringLiteral("pass = :p2"));
    } else {
        // On the file, the hash is read into the program and compared there. A null stored
        // password never matches.
        const ResultTable stored = engine.select(QStringLiteral("SELECT pass FROM spr WHERE id=:p1"), {{"p1", id}});
        matches = stored.rowCount == 1 && !stored.columns[0].isNull(0) &&
                  PasswordHash::matches(typed, stored.columns[0].text(0));
    }
    if (!matches) {
        outcome.result = SignIn::Result::WrongPassword;
        return outcome;
    }
    outcome.result = SignIn::Result::SignedIn;
    // Roles and name come from the row read before the check; they are not read again.
    outcome.roles = rolesOf(user, 0);
    outcome.fio = user.columns[static_cast<size_t>(user.columnIndex(QStringLiteral("fio")))].text(0);
    return outcome;
}

// nullopt means the user's row is gone, which callers turn into UserDeleted.
std::optional<Roles> currentRoles(Engine& engine, qint64 id) {
    const ResultTable user =
        engine.select(QStringLiteral("SELECT pr_t, pr_e, pr_d, pr_a FROM spr WHERE id=:p1"), {{"p1", id}});
    if (user.rowCount == 0)
        return std::nullopt;
    return rolesOf(user, 0);
}

// Empty means the acting user's row still exists and has the administrator flag set now.
QString userChangeRefusal(Engine& engine, qint64 actingUser) {
    const std::optional<Roles> roles = currentRoles(engine, actingUser);
    if (!roles)
        return sentence(Outcome(Refusal::UserDeleted));
    if (!roles->admin)
        return QStringLiteral("Изменять справочник пользователей может только администратор (роль «администратор» "
                              "могли снять в другой копии программы). Ничего не сохранено.");
    return {};
}

// This is true only when the user is an administrator and no other row has pr_a=1. For example,
// with two administrators the count is 1, so the result is false. A missing row also gives false.
bool isLastAdministrator(Engine& engine, const QVariant& key) {
    const Params params{{QStringLiteral("p1"), key}};
    const ResultTable user = engine.select(QStringLiteral("select pr_a from spr where id=:p1"), params);
    if (user.rowCount == 0 || user.columns[0].number(0) == 0)
        return false;
    const ResultTable others =
        engine.select(QStringLiteral("select count(*) from spr where pr_a=1 and id<>:p1"), params);
    return others.columns[0].number(0) == 0;
}

// The action is spliced into "Нельзя %1", so it must be a verb phrase such as the one
// cardChangeRefusal passes.
QString lastAdministratorSentence(const QString& action) {
    return QStringLiteral("Нельзя %1: это единственный администратор, без него некому будет вести справочник "
                          "пользователей. Сначала отметьте администратором другого пользователя.")
        .arg(action);
}

// Checks run in order: the acting user's rights, then fio and dolg when changes holds them, then
// clearing the last administrator's flag. The first problem found is returned.
QString cardChangeRefusal(Engine& engine, qint64 actingUser, const QVariant& key,
                          const QHash<QString, QVariant>& changes) {
    if (const QString refused = userChangeRefusal(engine, actingUser); !refused.isEmpty())
        return refused;
    for (const auto& [field, label] : {std::pair{QStringLiteral("fio"), QStringLiteral("ФИО")},
                                       std::pair{QStringLiteral("dolg"), QStringLiteral("Должность")}}) {
        if (!changes.contains(field))
            continue;
        const QString text = changes.value(field).toString();
        // An empty name would be a blank entry of the sign-in list that nobody can tell apart.
        if (field == QLatin1String("fio") && InputRules::isBlank(text))
            return QStringLiteral("ФИО пользователя не может быть пустым. Изменение не сохранено.");
        if (const QString problem = InputRules::problem(text, label); !problem.isEmpty())
            return problem;
    }
    // Only a change that clears pr_a is checked. Setting the flag, or changing another field of
    // the last administrator, passes.
    if (changes.contains(QStringLiteral("pr_a")) && !changes.value(QStringLiteral("pr_a")).toBool() &&
        isLastAdministrator(engine, key))
        return lastAdministratorSentence(QStringLiteral("снять отметку «администратор»"));
    return {};
}

QString refusal(Engine& engine, const NewUser& user) {
    if (InputRules::isBlank(user.fio))
        return QStringLiteral("Не введено ФИО пользователя. Ничего не сохранено.");
    for (const auto& [text, field] :
         {std::pair{user.fio, QStringLiteral("ФИО")}, std::pair{user.position, QStringLiteral("Должность")}})
        if (const QString problem = InputRules::problem(text, field); !problem.isEmpty())
            return problem;
    if (const QString problem = passwordProblem(user.password); !problem.isEmpty())
        return problem;
    // Every name is read and compared in the program with comparable(), which folds case, ё and
    // blanks. For example, "Петров  Пётр" clashes with "петров петр".
    const ResultTable names = engine.select(QStringLiteral("SELECT fio FROM spr"), {});
    const QString wanted = comparable(user.fio);
    for (int row = 0; row < names.rowCount; ++row)
        if (comparable(names.columns[0].text(row)) == wanted)
            return QStringLiteral("Пользователь «%1» уже есть в справочнике. Двух людей с одним ФИО нельзя "
                                  "различить при входе: добавьте к ФИО, например, должность или школу.")
                .arg(names.columns[0].text(row));
    return {};
}

qint64 add(Engine& engine, const NewUser& user, const Journal::Author& author) {
    if (const QString problem = refusal(engine, user); !problem.isEmpty())
        throw DbError(DbError::Kind::InputRefused, problem);
    // The Check constraint is paired with the TooLong kind for this statement.
    const Statement insert(engine, QStringLiteral("insertUser"), UsersTable::insertSql,
                           {{DbError::Constraint::Check, DbError::Kind::TooLong}});
    // Only the hash from PasswordHash::make is stored, never the typed password.
    insert.exec(UsersTable::insertParams(user.fio, PasswordHash::make(user.password), user.roles, user.position));
    const qint64 id = engine.lastInsertId();
    // The journal gets the name, roles and position, but not the password.
    Journal::append(engine, {author, QStringLiteral("user.add"), QStringLiteral("spr"), id,
                             UsersTable::addedChanges(user.fio, user.roles, user.position)});
    return id;
}

void setPassword(Engine& engine, qint64 id, const QString& password, const Journal::Author& author) {
    if (const QString problem = passwordProblem(password); !problem.isEmpty())
        throw DbError(DbError::Kind::InputRefused, problem);
    // Zero rows updated means the row was deleted meanwhile, so the journal is not written.
    if (engine.execute(QStringLiteral("UPDATE spr SET pass=:p2 WHERE id=:p1"),
                       {{"p1", id}, {"p2", PasswordHash::make(password)}}) == 0)
        throw DbError(DbError::Kind::RowGone, QStringLiteral("пользователь удалён в другой копии программы"));
    // Only a marker is journaled for pass, never the hash.
    Journal::append(engine, {author,
                             QStringLiteral("user.change"),
                             QStringLiteral("spr"),
                             id,
                             {{QStringLiteral("pass"), {}, UsersTable::passwordChanged}}});
}

int remove(Engine& engine, const QVariant& key, const Journal::Author& author) {
    // The row is read before the delete, so the journal can record the values that are gone.
    const ResultTable row =
        engine.select(QStringLiteral("SELECT %1 FROM spr WHERE id=:p1").arg(UsersTable::visibleColumns), {{"p1", key}});
    const Statement deletion(engine, QStringLiteral("deleteUser"), QStringLiteral("delete from spr where id=:p1"),
                             {{DbError::Constraint::ForeignKey, DbError::Kind::Referenced}});
    const int rows = deletion.exec({{"p1", key}});
    // Nothing is journaled when nothing was deleted or the row could not be read first. The count
    // is returned either way.
    if (rows == 0 || row.rowCount == 0)
        return rows;
    QList<Journal::Change> changes;
    for (size_t column = 0; column < row.columns.size(); ++column)
        if (row.names[static_cast<qsizetype>(column)] != QLatin1String("id"))
            changes.append({row.names[static_cast<qsizetype>(column)], row.columns[column].value(0), {}});
    Journal::append(engine, {author, QStringLiteral("user.delete"), QStringLiteral("spr"), key, changes});
    return rows;
}

void guardCard(Dataset& users, Engine& engine, const Session& session) {
    // Both lambdas hold engine and session by reference, so they must not outlive them.
    // session.id_t is read again at each edit.
    users.setEditCheck([&engine, &session](const QVariant& key, const QHash<QString, QVariant>& changes) {
        return cardChangeRefusal(engine, session.id_t, key, changes);
    });
    users.setEditRecord(
        [&engine, &session](const QVariant& key, const QHash<QString, QVariant>& changes) -> std::function<void()> {
            std::optional<Journal::Entry> entry =
                cardChangeEntry(engine, key, changes, Journal::userOf(engine, session.id_t));
            // An empty function means there is nothing to journal.
            if (!entry)
                return {};
            // The entry is built from values read now, but it is appended only when the returned
            // function is called.
            return [&engine, entry = std::move(*entry)] { Journal::append(engine, entry); };
        });
}

// Only visible columns present in changes are compared, so a field outside
// UsersTable::visibleColumns is never logged.
std::optional<Journal::Entry> cardChangeEntry(Engine& engine, const QVariant& key,
                                              const QHash<QString, QVariant>& changes, const Journal::Author& author) {
    const ResultTable row =
        engine.select(QStringLiteral("SELECT %1 FROM spr WHERE id=:p1").arg(UsersTable::visibleColumns), {{"p1", key}});
    if (row.rowCount == 0)
        return std::nullopt; // the update finds no row either, and nothing is written
    QList<Journal::Change> changed;
    for (size_t column = 0; column < row.columns.size(); ++column) {
        const QString& field = row.names[static_cast<qsizetype>(column)];
        const auto it = changes.constFind(field);
        if (it == changes.constEnd())
            continue;
        const QVariant before = row.columns[column].value(0);
        // Nullness is compared on its own because a null and a non-null value may give the same
        // text. Beyond that, values whose valueText matches count as unchanged.
        if (before.isNull() != it->isNull() || Journal::valueText(before) != Journal::valueText(*it))
            changed.append({field, before, *it});
    }
    if (changed.isEmpty())
        return std::nullopt;
    return Journal::Entry{author, QStringLiteral("user.change"), QStringLiteral("spr"), key, changed};
}

} // namespace UserAccounts
