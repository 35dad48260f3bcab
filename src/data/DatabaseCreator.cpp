#include "DatabaseCreator.h"

#include "Clock.h"
#include "DatabaseFile.h"
#include "DatabaseLocation.h"
#include "DbError.h"
#include "Journal.h"
#include "PasswordHash.h"
#include "PlainPasswords.h"
#include "SchemaCatalog.h"
#include "TableTitles.h"
#include "Transaction.h"
#include "UsersTable.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace DatabaseCreator {

namespace {

const char* const baseSubjects[] = {
    "Русский язык",
    "Литература",
    "Родной язык",
    "Иностранный язык (английский)",
    "Математика",
    "Алгебра",
    "Геометрия",
    "Информатика",
    "История",
    "Обществознание",
    "География",
    "Физика",
    "Химия",
    "Биология",
    "Изобразительное искусство",
    "Музыка",
    "Технология",
    "Физическая культура",
    "Основы безопасности и защиты Родины",
    "Экономика",
    "Право",
    "Астрономия",
};

const char* const directions[] = {
    "Исследовательское", "Инженерное", "Прикладное", "Информационное", "Социальное", "Игровое", "Творческое",
};

void addStandardRows(Engine& engine, const QString& adminName, const QString& adminPassword) {
    const int startYear = schoolYearOf(Clock::today()).left(4).toInt();
    for (int year = startYear; year < startYear + 5; ++year)
        addReference(engine, "god", QStringLiteral("%1/%2").arg(year).arg(year + 1));
    for (const char* subject : baseSubjects)
        addReference(engine, "disc", QString::fromUtf8(subject));
    for (const char* direction : directions)
        addReference(engine, "napr", QString::fromUtf8(direction));
    Roles admin;
    admin.admin = true;
    const QString position = QStringLiteral("Администратор");
    engine.execute(UsersTable::insertSql,
                   UsersTable::insertParams(adminName, PasswordHash::make(adminPassword), admin, position));
    Journal::append(engine, {Journal::adminTool(), QStringLiteral("user.add"), QStringLiteral("spr"),
                             engine.lastInsertId(), UsersTable::addedChanges(adminName, admin, position)});
}

std::unique_ptr<Engine> buildOnServer(const DatabaseLocation& location, const std::function<void(Engine&)>& fill) {
    auto engine = connectDatabase(location);
    if (!serverDatabaseIsEmpty(*engine))
        throw DbError(
            DbError::Kind::General,
            QStringLiteral("В базе данных %1 уже есть таблицы; она не перезаписывается.").arg(location.describe()));
    // The server's DDL is transactional: a failure leaves the database as empty as it was.
    Transaction transaction(*engine);
    engine->executeScript(DatabaseFile::schemaSql(engine->dialect()));
    if (fill)
        fill(*engine);
    transaction.commit();
    return engine;
}

std::unique_ptr<Engine> buildFile(const DatabaseLocation& location, const std::function<void(Engine&)>& fill) {
    const QDir dir = location.directory();
    const QString path = dir.filePath(DatabaseFile::fileName);
    if (QFile::exists(path))
        throw DbError(DbError::Kind::InputRefused,
                      QStringLiteral("Файл %1 уже есть; он не перезаписывается.").arg(QDir::toNativeSeparators(path)));
    if (!dir.exists())
        throw DbError(DbError::Kind::InputRefused,
                      QStringLiteral("Папки %1 нет; создайте её сначала.").arg(QDir::toNativeSeparators(dir.path())));
    const QString schema = DatabaseFile::schemaSql();
    // The school staff share the file through their group; nobody else may read it, whatever the
    // umask: the file is made with these permissions before the engine opens it. The engine gives
    // its journal the same permissions.
    constexpr QFile::Permissions modes = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;
    {
        QFile made(path);
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly, modes))
            throw DbError(DbError::Kind::ReadOnly, QStringLiteral("не удалось создать файл %1: %2")
                                                       .arg(QDir::toNativeSeparators(path), made.errorString()));
    }
    try {
        QFile::setPermissions(path, modes);
        auto engine = connectDatabase(location, true);
        Transaction transaction(*engine);
        engine->executeScript(schema);
        if (fill)
            fill(*engine);
        transaction.commit();
        return engine;
    } catch (...) {
        QFile::remove(path);
        QFile::remove(path + "-journal");
        throw;
    }
}

QString missingReference(const QString& table, const QString& row, const QString& referred) {
    return QStringLiteral("таблица «%1», запись %2: ссылается на запись таблицы «%3», которой нет")
        .arg(TableTitles::of(table), row, TableTitles::of(referred));
}

QStringList checkFile(Engine& engine) {
    QStringList problems;
    const ResultTable integrity = engine.select("PRAGMA integrity_check", {});
    for (int row = 0; row < integrity.rowCount; ++row) {
        const QString line = integrity.columns[0].text(row);
        if (line != QLatin1String("ok"))
            problems << QStringLiteral("файл базы данных повреждён. Подробности: %1").arg(line);
    }
    const ResultTable references = engine.select("PRAGMA foreign_key_check", {});
    for (int row = 0; row < references.rowCount; ++row)
        problems << missingReference(references.columns[0].text(row), references.columns[1].text(row),
                                     references.columns[2].text(row));
    return problems;
}

// The server keeps its own files sound; what can go wrong is the schema (made or changed by hand)
// and rows that constraints let through (references turned off, constraints added NOT VALID).
QStringList checkServer(Engine& engine) {
    QStringList problems;
    const int version = DatabaseFile::versionOf(engine);
    if (version != DatabaseFile::schemaVersion)
        return {QStringLiteral("версия схемы базы данных %1, программа работает с версией %2")
                    .arg(version)
                    .arg(DatabaseFile::schemaVersion)};
    const QStringList expected = SchemaCatalog::expected();
    const QStringList found = SchemaCatalog::describe(engine);
    for (const QString& line : expected)
        if (!found.contains(line))
            problems
                << QStringLiteral("в схеме базы на сервере недостаёт части схемы программы. Подробности: %1").arg(line);
    for (const QString& line : found)
        if (!expected.contains(line))
            problems << QStringLiteral("в схеме базы на сервере есть то, чего нет в схеме программы. Подробности: %1")
                            .arg(line);
    static const QRegularExpression reference(QStringLiteral("^reference (\\w+)\\.(\\w+) -> (\\w+)\\.(\\w+)$"));
    for (const QString& line : found) {
        const QRegularExpressionMatch m = reference.match(line);
        if (!m.hasMatch())
            continue;
        const ResultTable orphans =
            engine.select(QStringLiteral("SELECT t.id FROM %1 t WHERE t.%2 IS NOT NULL AND NOT EXISTS "
                                         "(SELECT 1 FROM %3 r WHERE r.%4 = t.%2) ORDER BY t.id")
                              .arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4)),
                          {});
        for (int row = 0; row < orphans.rowCount; ++row)
            problems << missingReference(m.captured(1), orphans.columns[0].text(row), m.captured(3));
    }
    const ResultTable unchecked =
        engine.select("SELECT conrelid::regclass::text || ' ' || conname FROM pg_constraint "
                      "WHERE connamespace = current_schema()::regnamespace AND NOT convalidated ORDER BY 1",
                      {});
    for (int row = 0; row < unchecked.rowCount; ++row)
        problems << QStringLiteral("сервер не проверил одно из правил схемы для уже записанных строк. Подробности: %1")
                        .arg(unchecked.columns[0].text(row));
    return problems;
}

} // namespace

std::unique_ptr<Engine> create(const DatabaseLocation& location, const QString& adminName,
                               const QString& adminPassword) {
    if (adminName.isEmpty() || adminPassword.isEmpty())
        throw DbError(DbError::Kind::InputRefused, QStringLiteral("Для администратора нужны ФИО и пароль."));
    return build(location, [&](Engine& engine) { addStandardRows(engine, adminName, adminPassword); });
}

std::unique_ptr<Engine> createEmpty(const DatabaseLocation& location) {
    return build(location, {});
}

std::unique_ptr<Engine> build(const DatabaseLocation& location, const std::function<void(Engine&)>& fill) {
    return location.isServer() ? buildOnServer(location, fill) : buildFile(location, fill);
}

bool serverDatabaseIsEmpty(Engine& engine) {
    const ResultTable tables = engine.select(
        "SELECT count(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace AND relkind = 'r'", {});
    return tables.columns[0].integer(0) == 0;
}

qint64 addReference(Engine& engine, const QString& table, const QString& text) {
    static const QHash<QString, QString> columnOf{{"god", "god"}, {"disc", "nam"}, {"napr", "nam"}};
    if (!columnOf.contains(table))
        throw DbError(DbError::Kind::InputRefused, QStringLiteral("Справочника «%1» нет.").arg(table));
    if (text.trimmed().isEmpty())
        throw DbError(DbError::Kind::InputRefused, QStringLiteral("Пустое название не добавляется."));
    engine.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (:p1)").arg(table, columnOf.value(table)),
                   {{"p1", text}});
    return engine.lastInsertId();
}

QString schoolYearOf(const QDate& date) {
    const int start = date.month() >= 9 ? date.year() : date.year() - 1;
    return QStringLiteral("%1/%2").arg(start).arg(start + 1);
}

QStringList check(Engine& engine) {
    QStringList problems = engine.dialect() == Engine::Dialect::PostgreSQL ? checkServer(engine) : checkFile(engine);
    problems << DatabaseFile::rowsBreakingRules(engine);
    if (const std::optional<Journal::Broken> broken = Journal::firstBrokenEntry(engine))
        problems << Journal::brokenSentence(*broken);
    if (const int plain = PlainPasswords::count(engine))
        problems << QStringLiteral("пароли пользователей (%1) хранятся открытым текстом: выполните ocenki-db upgrade")
                        .arg(plain);
    return problems;
}

} // namespace DatabaseCreator
