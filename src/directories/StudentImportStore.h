#pragma once

#include "StudentImportPlan.h"

class Dataset;
class TDataModule3;

// Where an import meets the database.
namespace StudentImportStore {

// The students of the directory as the duplicate check sees them: the rows of the students list.
QList<KnownStudent> directory(const Dataset& students);

// Adds every student the plan adds with the students view's own insert (ADOQuery18), all in one
// transaction: either all of them are stored or, on any error, none (DbError is thrown then).
// Returns the number added. The students list is not read again here.
int store(TDataModule3& dataModule, const StudentImportPlan& plan);

} // namespace StudentImportStore
