#pragma once

#include "Engine.h"
#include "Journal.h"
#include "Session.h"

#include <QString>

// The users table spr as every writer of it adds a user, and the columns every reader may see:
// all but the password's hash, which only the sign-in's check reads (on a server not even that: the
// server compares it itself).
namespace UsersTable {

inline const QString insertSql =
    QStringLiteral("INSERT INTO spr (fio,pass,pr_t,pr_e,pr_d,dolg,pr_a) VALUES (:p1,:p2,:p3,:p4,:p5,:p6,:p7)");

// The parameters of insertSql; `passwordHash` as PasswordHash::make gives it.
inline Params insertParams(const QString& fio, const QString& passwordHash, const Roles& roles,
                           const QString& position) {
    return {{QStringLiteral("p1"), fio},         {QStringLiteral("p2"), passwordHash},
            {QStringLiteral("p3"), roles.tutor}, {QStringLiteral("p4"), roles.expert},
            {QStringLiteral("p5"), roles.head},  {QStringLiteral("p6"), position},
            {QStringLiteral("p7"), roles.admin}};
}

// What the journal says of a password set: never the password, nor its hash.
inline const QString passwordChanged = QStringLiteral("пароль изменён");

// The journal's changes of a user added: each column of his row, the password as passwordChanged.
inline QList<Journal::Change> addedChanges(const QString& fio, const Roles& roles, const QString& position) {
    return {{QStringLiteral("fio"), {}, fio},          {QStringLiteral("pass"), {}, passwordChanged},
            {QStringLiteral("pr_t"), {}, roles.tutor}, {QStringLiteral("pr_e"), {}, roles.expert},
            {QStringLiteral("pr_d"), {}, roles.head},  {QStringLiteral("dolg"), {}, position},
            {QStringLiteral("pr_a"), {}, roles.admin}};
}

inline const QString visibleColumns = QStringLiteral("id, fio, pr_t, pr_e, pr_d, dolg, pr_a");

} // namespace UsersTable
