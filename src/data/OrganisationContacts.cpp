#include "OrganisationContacts.h"

#include "DatabaseFile.h"
#include "DbError.h"
#include "InputRules.h"
#include "Transaction.h"

const QStringList& OrganisationContacts::keys() {
    static const QStringList names{"developer.name",  "developer.title",  "developer.email",  "developer.phone",
                                   "consultant.name", "consultant.title", "consultant.email", "consultant.phone"};
    return names;
}

bool OrganisationContacts::canBeStored(Engine& engine) {
    return DatabaseFile::versionOf(engine) >= 2;
}

OrganisationContacts OrganisationContacts::read(Engine& engine) {
    OrganisationContacts contacts;
    if (!canBeStored(engine))
        return contacts;
    const ResultTable rows = engine.select(QStringLiteral("select name, value from nastr"), {});
    QHash<QString, QString> values;
    for (int row = 0; row < rows.rowCount; ++row)
        values.insert(rows.columns[0].text(row), rows.columns[1].text(row));
    for (auto [contact, role] : {std::pair{&contacts.developer, QStringLiteral("developer.")},
                                 std::pair{&contacts.consultant, QStringLiteral("consultant.")}}) {
        contact->name = values.value(role + "name");
        contact->title = values.value(role + "title");
        contact->email = values.value(role + "email");
        contact->phone = values.value(role + "phone");
    }
    return contacts;
}

void OrganisationContacts::write(Engine& engine, const QHash<QString, QString>& changes) {
    if (!canBeStored(engine))
        throw DbError(DbError::Kind::InputRefused,
                      QStringLiteral("the database was made by an earlier version of the program: upgrade it first "
                                     "(ocenki-db upgrade)"));
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (!keys().contains(it.key()))
            throw DbError(DbError::Kind::InputRefused, QStringLiteral("unknown setting %1").arg(it.key()));
        if (const QString problem = InputRules::problem(it.value(), it.key()); !problem.isEmpty())
            throw DbError(DbError::Kind::InputRefused, problem);
    }
    Transaction transaction(engine);
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        engine.execute(QStringLiteral("delete from nastr where name=:p1"), {{QStringLiteral("p1"), it.key()}});
        if (!it.value().isEmpty())
            engine.execute(QStringLiteral("insert into nastr (name, value) values (:p1, :p2)"),
                           {{QStringLiteral("p1"), it.key()}, {QStringLiteral("p2"), it.value()}});
    }
    transaction.commit();
}
