#include "DatabaseLocation.h"

#include "DatabaseFile.h"
#include "DbError.h"
#include "PostgresEngine.h"
#include "SqlCipherEngine.h"

#include <QDir>

QString DatabaseLocation::describe() const {
    if (isServer())
        return PostgresEngine::describe(conninfo);
    return directory().filePath(DatabaseFile::fileName);
}

std::unique_ptr<Engine> connectDatabase(const DatabaseLocation& location, bool createFile) {
    if (location.isServer())
        return PostgresEngine::open(location.conninfo, location.answerTimeoutMs);
    const QDir dir = location.directory();
    return SqlCipherEngine::open(dir.filePath(DatabaseFile::fileName), DatabaseFile::password,
                                 createFile ? SqlCipherEngine::OpenMode::CreateFile
                                            : SqlCipherEngine::OpenMode::ExistingFile);
}

std::unique_ptr<Engine> openDatabase(const DatabaseLocation& location) {
    auto engine = connectDatabase(location);
    try {
        DatabaseFile::checkVersion(*engine);
    } catch (const DbError& error) {
        if (location.isServer() && error.server().isEmpty())
            throw error.withServer(static_cast<PostgresEngine&>(*engine).server());
        throw;
    }
    return engine;
}
