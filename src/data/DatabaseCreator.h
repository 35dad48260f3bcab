#pragma once

#include "SqlCipherEngine.h"

#include <QString>
#include <memory>

// Builds database files: the admin tool, the demo data, the benchmark and the tests all use it.
namespace DatabaseCreator {

// Makes folder/spr.res with the schema, the standard school years (the current one with id 1),
// base subjects and directions, and one administrator. Refuses an existing file; leaves no
// file behind on failure. Throws DbError.
std::unique_ptr<SqlCipherEngine> create(const QString& folder, const QString& adminName, const QString& adminPassword);

// The same file with the schema only: no rows at all.
std::unique_ptr<SqlCipherEngine> createEmpty(const QString& folder);

// Adds one row to god, disc or napr; returns its id.
qint64 addReference(Engine& engine, const QString& table, const QString& text);

// The school year that contains the date, as "2026/2027" (a school year starts in September).
QString schoolYearOf(const QDate& date);

// Runs the engine's integrity and reference checks; returns the problems found (empty: sound).
QStringList check(Engine& engine);

} // namespace DatabaseCreator
