#pragma once

#include "data/Engine.h"
#include "data/Journal.h"
#include "data/Session.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

class Dataset;

// The users of the program: signing in, adding one, changing a password, and what roles a user
// holds now. Each call reads and writes the database as it stands (another copy may have changed a
// user a moment ago); a refusal comes back as a Russian sentence for the user, never as a window.
namespace UserAccounts {

struct SignIn {
    enum class Result { SignedIn, UnknownUser, WrongPassword };
    Result result = Result::UnknownUser;
    Roles roles;
    QString fio;
};

// Checks the typed password of user `id`. On a server the hash is compared by the server and never
// crosses the network; on the file it is read and compared here.
SignIn signIn(Engine& engine, qint64 id, const QString& typed);

// The user's roles as the database holds them now; none when the user no longer exists.
std::optional<Roles> currentRoles(Engine& engine, qint64 id);

// Why user `actingUser` may not change the users directory now, as a sentence; empty when he may:
// only an administrator may, by his roles as the database holds them at this moment (an
// administrator's role taken away in another copy ends with his next change).
QString userChangeRefusal(Engine& engine, qint64 actingUser);

// Whether user `key` is the only administrator; read as the database stands (call it inside the
// transaction of the change it guards, so two copies cannot each remove one of the last two).
bool isLastAdministrator(Engine& engine, const QVariant& key);

// The refusal of an action that would leave no administrator, e.g. "удалить этого пользователя".
QString lastAdministratorSentence(const QString& action);

// Why the users card's edit `changes` (field -> new value) of user `key` may not be stored, as a
// sentence; empty when it may: only an administrator edits, a name is not blank, the texts pass the
// input rules, and the last administrator keeps his role.
QString cardChangeRefusal(Engine& engine, qint64 actingUser, const QVariant& key,
                          const QHash<QString, QVariant>& changes);

struct NewUser {
    QString fio;
    QString password;
    QString position;
    Roles roles;
};

// Why the user may not be added, as a sentence; empty when he may: a name and a password that the
// input rules accept, and no other user of the same name (case and Ё/Е ignored), who could not be
// told apart in the sign-in list.
QString refusal(Engine& engine, const NewUser& user);

// The writes below run inside the caller's transaction (with the check of who may make them) and
// append their journal entry there, made by `author`.

// Adds the user with his password hashed; returns the new key. A refusal throws DbError(InputRefused).
qint64 add(Engine& engine, const NewUser& user, const Journal::Author& author);

// Sets a new password of user `id` (hashed). A password the input rules refuse throws InputRefused;
// a user deleted meanwhile throws RowGone.
void setPassword(Engine& engine, qint64 id, const QString& password, const Journal::Author& author);

// Deletes user `key`; returns the rows deleted (none for a null key or a user gone). A user that
// projects refer to throws DbError(Referenced).
int remove(Engine& engine, const QVariant& key, const Journal::Author& author);

// Makes the users list `users` check each card edit (cardChangeRefusal) and record it in the journal
// (cardChangeEntry) in the transaction that writes it, as made by the user signed in to `session`.
// The engine and the session must outlive the list.
void guardCard(Dataset& users, Engine& engine, const Session& session);

// The journal's entry of the users card's edit `changes` (field -> new value) of user `key`, read
// before the edit is written (each field whose value differs, with the value the database holds
// now); none when nothing differs or the user is gone.
std::optional<Journal::Entry> cardChangeEntry(Engine& engine, const QVariant& key,
                                              const QHash<QString, QVariant>& changes, const Journal::Author& author);

} // namespace UserAccounts
