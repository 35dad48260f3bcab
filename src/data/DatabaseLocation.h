#pragma once

#include "Engine.h"

#include <QDir>
#include <QString>
#include <memory>

// Where "the database" of the program is: the file spr.res in a folder (the default, the working
// directory), or a database on a PostgreSQL server named by a libpq connection string or URI
// ("host=… port=… dbname=… user=…", "service=…", "postgresql://…").
struct DatabaseLocation {
    enum class Kind { File, Server };

    Kind kind = Kind::File;
    QString folder;   // File: the folder of spr.res; empty for the working directory
    QString conninfo; // Server: the connection string
    // Server: how long a statement may go unanswered before it is given up (0: no limit, the admin
    // tool's long copies); the program sets it from ocenki.ini.
    int answerTimeoutMs = 0;

    static DatabaseLocation file(const QString& folder = QString()) { return {Kind::File, folder, {}, 0}; }
    static DatabaseLocation server(const QString& conninfo) { return {Kind::Server, {}, conninfo, 0}; }

    bool isServer() const { return kind == Kind::Server; }
    // The folder of spr.res as a directory: `folder`, or the working directory when it is empty.
    static QDir directoryOf(const QString& folder) { return QDir(folder.isEmpty() ? QDir::currentPath() : folder); }
    QDir directory() const { return directoryOf(folder); }
    // For messages and the admin tool's output: the file's path, or the server's host, port and
    // database (never its password).
    QString describe() const;
};

// Opens the database at the location and checks that it holds a schema this program knows (any
// version from DatabaseFile::oldestSchemaVersion on). Creates nothing; throws DbError.
std::unique_ptr<Engine> openDatabase(const DatabaseLocation& location);

// Connects to the location without looking at what it holds: the admin tool's way in to a database
// it is about to fill. A file is made when `createFile` is set.
std::unique_ptr<Engine> connectDatabase(const DatabaseLocation& location, bool createFile = false);
