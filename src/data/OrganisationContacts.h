#pragma once

#include "Engine.h"
#include "Journal.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The people a user of the program turns to, as the administrator set them for this database with
// the admin tool: the developer and the consultant, each with name, job title, e-mail and telephone.
// They live in the settings table (schema version 2 on) under "developer.name", "consultant.phone"…
struct Contact {
    QString name;
    QString title;
    QString email;
    QString phone;

    bool isEmpty() const { return name.isEmpty() && title.isEmpty() && email.isEmpty() && phone.isEmpty(); }
};

struct OrganisationContacts {
    Contact developer;
    Contact consultant;

    bool isEmpty() const { return developer.isEmpty() && consultant.isEmpty(); }

    // The settings' names, as the admin tool's options name them: developer.name … consultant.phone.
    static const QStringList& keys();

    // Whether the database can hold contacts (a first-version file cannot until it is upgraded).
    static bool canBeStored(Engine& engine);
    // What the database holds; nothing when it cannot hold any.
    static OrganisationContacts read(Engine& engine);
    // Sets the given settings (key → text; an empty text removes one), all or none. A text that
    // breaks the input rules (control characters, over 255 characters) is refused with DbError
    // InputRefused, as is a database that cannot hold contacts.
    static void write(Engine& engine, const QHash<QString, QString>& changes,
                      const Journal::Author& author = Journal::adminTool());
};
