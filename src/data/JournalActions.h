#pragma once

#include <QList>
#include <QString>

// What a journal entry records as its action: a short code stored in the entry (never shown) and
// the Russian words the journal's reader shows for it. The table is the one list of actions; a
// write of a kind missing here has no entry to make.
namespace JournalActions {

struct Action {
    QString code;  // stored in journal.action: "registration", "user.change"
    QString title; // shown: "Регистрация проекта"
};

const QList<Action>& all();

// The title of `code`; the code itself for one this program does not know (a later version's).
QString titleOf(const QString& code);

} // namespace JournalActions
