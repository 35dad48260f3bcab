#pragma once

#include "Refusal.h"

#include <QString>
#include <QVariant>

class TDataModule3;

// Registering a student's project: the tutor who registers it becomes its tutor.
namespace Registration {

struct NewProject {
    QString topic; // as typed, line breaks included
    QVariant student;
    QVariant year;
    QVariant subject;
    QVariant direction;
    // The key of the user's request (RequestKeys::make), the same for a press repeated after an
    // outcome that was not known; empty: none (the project may then be stored twice).
    QString requestKey{};
};

// What the input rules refuse in a topic, as a sentence; empty when it may be stored.
QString topicProblem(const QString& topic);

// Registers the project with today's date and `tutor` as its tutor (ADOQuery7), in a transaction
// of its own, when `tutor` holds the tutor's role now and the topic passes the input rules; the
// outcome's key is the new project's. A choice deleted meanwhile throws DbError(MissingReference).
// A request whose key is stored already stores nothing and returns that project (Arrival::Before);
// a commit whose answer the connection lost returns what the database holds (OnceOnly).
Outcome registerProject(TDataModule3& dataModule, qint64 tutor, const NewProject& project);

} // namespace Registration
