#include "DatabaseCreator.h"

#include "Clock.h"
#include "DatabaseFile.h"
#include "DbError.h"
#include "Transaction.h"

#include <QDate>
#include <QDir>
#include <QFile>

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

std::unique_ptr<SqlCipherEngine> createFile(const QString& folder, bool withReferenceRows, const QString& adminName,
                                            const QString& adminPassword) {
    const QString path = QDir(folder).filePath(DatabaseFile::fileName);
    if (QFile::exists(path))
        throw DbError(DbError::Kind::General, QStringLiteral("%1 already exists; it is not overwritten").arg(path));
    if (!QDir(folder).exists())
        throw DbError(DbError::Kind::FileMissing, QStringLiteral("folder %1 does not exist").arg(folder));
    const QString schema = DatabaseFile::schemaSql();
    try {
        auto engine = SqlCipherEngine::open(path, DatabaseFile::password, SqlCipherEngine::OpenMode::CreateFile);
        // The school staff share the file through their group; nobody else may read it. The
        // engine gives its journal the same permissions.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
        Transaction transaction(*engine);
        engine->executeScript(schema);
        if (withReferenceRows) {
            const int startYear = schoolYearOf(Clock::today()).left(4).toInt();
            for (int year = startYear; year < startYear + 5; ++year)
                addReference(*engine, "god", QStringLiteral("%1/%2").arg(year).arg(year + 1));
            for (const char* subject : baseSubjects)
                addReference(*engine, "disc", QString::fromUtf8(subject));
            for (const char* direction : directions)
                addReference(*engine, "napr", QString::fromUtf8(direction));
            engine->execute("INSERT INTO spr (fio,pass,pr_t,pr_e,pr_d,dolg,pr_a) VALUES (:p1,:p2,0,0,0,:p3,1)",
                            {{"p1", adminName}, {"p2", adminPassword}, {"p3", QStringLiteral("Администратор")}});
        }
        transaction.commit();
        return engine;
    } catch (...) {
        QFile::remove(path);
        QFile::remove(path + "-journal");
        throw;
    }
}

} // namespace

std::unique_ptr<SqlCipherEngine> create(const QString& folder, const QString& adminName, const QString& adminPassword) {
    if (adminName.isEmpty() || adminPassword.isEmpty())
        throw DbError(DbError::Kind::General, QStringLiteral("the administrator needs a name and a password"));
    return createFile(folder, true, adminName, adminPassword);
}

std::unique_ptr<SqlCipherEngine> createEmpty(const QString& folder) {
    return createFile(folder, false, {}, {});
}

qint64 addReference(Engine& engine, const QString& table, const QString& text) {
    static const QHash<QString, QString> columnOf{{"god", "god"}, {"disc", "nam"}, {"napr", "nam"}};
    if (!columnOf.contains(table))
        throw DbError(DbError::Kind::General, QStringLiteral("unknown reference table %1").arg(table));
    if (text.trimmed().isEmpty())
        throw DbError(DbError::Kind::General, QStringLiteral("an empty name is not added"));
    engine.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (:p1)").arg(table, columnOf.value(table)),
                   {{"p1", text}});
    return engine.lastInsertId();
}

QString schoolYearOf(const QDate& date) {
    const int start = date.month() >= 9 ? date.year() : date.year() - 1;
    return QStringLiteral("%1/%2").arg(start).arg(start + 1);
}

QStringList check(Engine& engine) {
    QStringList problems;
    const ResultTable integrity = engine.select("PRAGMA integrity_check", {});
    for (int row = 0; row < integrity.rowCount; ++row) {
        const QString line = integrity.columns[0].text(row);
        if (line != QLatin1String("ok"))
            problems << line;
    }
    const ResultTable references = engine.select("PRAGMA foreign_key_check", {});
    for (int row = 0; row < references.rowCount; ++row)
        problems << QStringLiteral("%1 row %2 refers to a missing row of %3")
                        .arg(references.columns[0].text(row), references.columns[1].text(row),
                             references.columns[2].text(row));
    return problems;
}

} // namespace DatabaseCreator
