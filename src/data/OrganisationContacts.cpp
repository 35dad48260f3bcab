#include "OrganisationContacts.h"

#include "DbError.h"
#include "InputRules.h"
#include "SettingsTable.h"

const QStringList& OrganisationContacts::keys() {
    static const QStringList names{"developer.name",  "developer.title",  "developer.email",  "developer.phone",
                                   "consultant.name", "consultant.title", "consultant.email", "consultant.phone"};
    return names;
}

bool OrganisationContacts::canBeStored(Engine& engine) {
    return SettingsTable::exists(engine);
}

OrganisationContacts OrganisationContacts::read(Engine& engine) {
    OrganisationContacts contacts;
    if (!canBeStored(engine))
        return contacts;
    const QHash<QString, QString> values = SettingsTable::readAll(engine);
    for (auto [contact, role] : {std::pair{&contacts.developer, QStringLiteral("developer.")},
                                 std::pair{&contacts.consultant, QStringLiteral("consultant.")}}) {
        contact->name = values.value(role + "name");
        contact->title = values.value(role + "title");
        contact->email = values.value(role + "email");
        contact->phone = values.value(role + "phone");
    }
    return contacts;
}

void OrganisationContacts::write(Engine& engine, const QHash<QString, QString>& changes,
                                 const Journal::Author& author) {
    if (!canBeStored(engine))
        throw DbError(DbError::Kind::InputRefused,
                      QStringLiteral("база данных создана прежней версией программы: сначала обновите её командой "
                                     "ocenki-db upgrade"));
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (!keys().contains(it.key()))
            throw DbError(DbError::Kind::InputRefused, QStringLiteral("неизвестная настройка %1").arg(it.key()));
        if (const QString problem = InputRules::problem(it.value(), it.key()); !problem.isEmpty())
            throw DbError(DbError::Kind::InputRefused, problem);
    }
    SettingsTable::write(engine, changes, SettingsTable::Recorded{author, QStringLiteral("settings")});
}
