#include "PlainPasswords.h"

#include "DatabaseFile.h"
#include "PasswordHash.h"
#include "ServerOwnerFunctions.h"

namespace PlainPasswords {

namespace {

ResultTable passwords(Engine& engine) {
    return engine.select(QStringLiteral("SELECT id, pass FROM spr WHERE pass IS NOT NULL AND pass <> ''"), {});
}

} // namespace

int count(Engine& engine) {
    // A server counts them itself: the program's own role may not read the passwords.
    if (engine.dialect() == Engine::Dialect::PostgreSQL &&
        DatabaseFile::versionOf(engine) >= ServerOwnerFunctions::sinceVersion)
        return static_cast<int>(engine.select(ServerOwnerFunctions::plainPasswordCountSql(), {}).columns[0].integer(0));
    const ResultTable table = passwords(engine);
    int plain = 0;
    for (int row = 0; row < table.rowCount; ++row)
        plain += PasswordHash::isHash(table.columns[1].text(row)) ? 0 : 1;
    return plain;
}

int hashAll(Engine& engine) {
    const ResultTable table = passwords(engine);
    int hashed = 0;
    for (int row = 0; row < table.rowCount; ++row) {
        const QString stored = table.columns[1].text(row);
        if (PasswordHash::isHash(stored))
            continue;
        engine.execute(QStringLiteral("UPDATE spr SET pass=:p2 WHERE id=:p1"),
                       {{"p1", table.columns[0].value(row)}, {"p2", PasswordHash::make(stored)}});
        ++hashed;
    }
    return hashed;
}

} // namespace PlainPasswords
