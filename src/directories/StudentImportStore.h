#pragma once

#include "StudentImportPlan.h"
#include "services/Students.h"

class Dataset;
class TDataModule3;

// Where an import meets the database.
namespace StudentImportStore {

// The students of the directory as the duplicate check sees them: the rows of the students list.
QList<KnownStudent> directory(const Dataset& students);

// Adds every student the plan adds, for user `user`, through the students service (Students::addAll):
// all in one transaction, either all of them or, on a refusal or an error, none. The outcome's rows
// are the students added. The students list is not read again here.
// `requestKey` is the import's request key (see Students::addAll).
Outcome store(TDataModule3& dataModule, qint64 user, const StudentImportPlan& plan, const QString& requestKey = {},
              const Students::WaitForCommit& waiting = {});

} // namespace StudentImportStore
