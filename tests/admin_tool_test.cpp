// The admin tool: creating, filling, checking and copying databases from the command line, on a
// file (DIR) and, in the server variant, on a server database (--server CONNINFO).
#include "TestDatabase.h"
#include "TestServer.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/DivergenceRule.h"
#include "data/FileBackup.h"
#include "data/OrganisationContacts.h"
#include "data/PostgresDialect.h"
#include "data/RussianPlural.h"
#include "data/ServerKeptGrade.h"
#include "data/ServerSearchIndexes.h"
#include "data/SqlCipherEngine.h"
#include "data/StoredRules.h"
#include "data/TDataModule3.h"
#include "data/TableTitles.h"
#include "services/UserAccounts.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode;
    QString out;
    QString err;
};

Run tool(const QStringList& args, const QByteArray& input = QByteArray()) {
    QProcess process;
    process.start(QStringLiteral(OCENKI_DB_PATH), args);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(300000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Where a command of the test works: a new folder, or in the server variant a new empty database.
class Target {
public:
    explicit Target(bool onServer = TestServer::requested()) {
        if (onServer)
            database_ = TestServer::createDatabase();
    }
    ~Target() {
        if (!database_.isEmpty())
            TestServer::dropDatabase(database_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // The command line's way to name it: DIR, or --server CONNINFO.
    QStringList args() const {
        return database_.isEmpty() ? QStringList{dir_.path()} : QStringList{"--server", conninfo()};
    }
    QString conninfo() const { return TestServer::conninfo(database_); }
    DatabaseLocation location() const {
        return database_.isEmpty() ? DatabaseLocation::file(dir_.path()) : DatabaseLocation::server(conninfo());
    }
    QString folder() const { return dir_.path(); }
    std::unique_ptr<Engine> open() const { return openDatabase(location()); }
    // Nothing is there: no file in the folder, no table in the server database.
    bool isEmpty() const {
        if (database_.isEmpty())
            return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty();
        auto engine = connectDatabase(location());
        return engine
                   ->select("SELECT count(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
                            "AND relkind = 'r'",
                            {})
                   .columns[0]
                   .integer(0) == 0;
    }

private:
    QTemporaryDir dir_;
    QString database_;
};

// A command line with the target put where "@db" stands.
QStringList withTarget(const QString& command, const Target& target, const QStringList& rest = {}) {
    return QStringList{command} + target.args() + rest;
}

QVariant scalar(const Target& target, const QString& sql) {
    const ResultTable table = target.open()->select(sql, {});
    return table.rowCount ? table.columns[0].value(0) : QVariant();
}

// Whether the user of that name signs in with the password, as the program checks it.
bool signsIn(const Target& target, const QString& fio, const QString& password) {
    auto engine = target.open();
    const ResultTable user = engine->select("select id from spr where fio=:p1", {{"p1", fio}});
    return user.rowCount == 1 &&
           UserAccounts::signIn(*engine, user.columns[0].value(0).toLongLong(), password).result ==
               UserAccounts::SignIn::Result::SignedIn;
}

// How many stored passwords are not hashes (the text as typed).
int plainPasswords(const Target& target) {
    return scalar(target, "select count(*) from spr where pass not like '$2a$10$%'").toInt();
}

// Every row of a select as one line of text, in an order of their own.
QStringList rowsOf(Dataset& dataset) {
    QStringList rows;
    for (int row = 0; row < dataset.recordCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < dataset.columnCount(); ++column)
            cells << dataset.textAt(row, column);
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

} // namespace

class AdminToolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SKIP_UNLESS_TEST_SERVER_READY(); }

    void createMakesAReadyDatabase() {
        Target target;
        const Run created =
            tool(withTarget("create", target, {"--admin-name", "Главный Админ", "--admin-password", "pw"}));
        QCOMPARE(created.exitCode, 0);
        const int year =
            QDate::currentDate().month() >= 9 ? QDate::currentDate().year() : QDate::currentDate().year() - 1;
        QCOMPARE(scalar(target, "select god from god where id=1").toString(),
                 QStringLiteral("%1/%2").arg(year).arg(year + 1));
        QVERIFY(scalar(target, "select count(*) from disc").toInt() > 10);
        QVERIFY(scalar(target, "select count(*) from napr").toInt() > 3);
        QCOMPARE(scalar(target, "select pr_a from spr where fio='Главный Админ'").toInt(), 1);
        QVERIFY(signsIn(target, "Главный Админ", "pw"));
        QCOMPARE(plainPasswords(target), 0);
        // The staff's group shares the file; other accounts of the computer cannot read it.
        if (!target.location().isServer())
            QCOMPARE(QFile::permissions(QDir(target.folder()).filePath("spr.res")) & 0x0777, // user, group, others
                     QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup);

        const Run again = tool(withTarget("create", target, {"--admin-name", "X", "--admin-password", "Y"}));
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains("не перезаписывается"), qPrintable(again.err));
        QCOMPARE(scalar(target, "select count(*) from spr").toInt(), 1); // the database is untouched

        QCOMPARE(tool(withTarget("add-year", target, {"2040/2041"})).exitCode, 0);
        QCOMPARE(tool(withTarget("add-subject", target, {"Робототехника"})).exitCode, 0);
        QCOMPARE(tool(withTarget("add-direction", target, {"Проектное"})).exitCode, 0);
        QCOMPARE(scalar(target, "select count(*) from god where god='2040/2041'").toInt(), 1);
        QVERIFY(tool(withTarget("check", target)).out.startsWith("неполадок не найдено"));
    }

    // The reference tables take a school year of two consecutive years and nothing twice (case,
    // Ё and Е, and repeated blanks do not make a name new); the tool says what it did in Russian,
    // without the tables' internal names.
    void referenceEntries_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("a new year") << "add-year"
                                    << "2040/2041" << 0 << "учебный год добавлен: 2040/2041";
        QTest::newRow("a new year with blanks around") << "add-year"
                                                       << " 2041/2042 " << 0 << "учебный год добавлен: 2041/2042";
        QTest::newRow("a year that exists") << "add-year"
                                            << "2030/2031" << 1 << "уже есть в справочнике";
        QTest::newRow("a year with a dash") << "add-year"
                                            << "2027-2028" << 1 << "записывается как ГГГГ/ГГГГ";
        QTest::newRow("two years apart") << "add-year"
                                         << "2027/2029" << 1 << "двух идущих подряд лет";
        QTest::newRow("years backwards") << "add-year"
                                         << "2028/2027" << 1 << "двух идущих подряд лет";
        QTest::newRow("a short year") << "add-year"
                                      << "27/28" << 1 << "записывается как ГГГГ/ГГГГ";
        QTest::newRow("an empty year") << "add-year"
                                       << "  " << 1 << "пустое название не добавляется";
        QTest::newRow("a new subject") << "add-subject"
                                       << "Робототехника" << 0 << "базовый предмет добавлен: Робототехника";
        QTest::newRow("a subject in other case") << "add-subject"
                                                 << "ТЁМНАЯ материя" << 1 << "уже есть в справочнике";
        QTest::newRow("a subject with Е for Ё") << "add-subject"
                                                << "Темная  материя" << 1 << "уже есть в справочнике";
        QTest::newRow("a new direction") << "add-direction"
                                         << "Проектное" << 0 << "направление добавлено: Проектное";
        QTest::newRow("a direction that exists") << "add-direction"
                                                 << "исследовательское" << 1 << "уже есть в справочнике";
    }
    void referenceEntries() {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        Target target;
        QCOMPARE(tool(withTarget("create", target, {"--admin-name", "А", "--admin-password", "Б"})).exitCode, 0);
        QCOMPARE(tool(withTarget("add-year", target, {"2050/2051"})).exitCode, 0);
        QCOMPARE(tool(withTarget("add-subject", target, {"Тёмная материя"})).exitCode, 0);
        const QStringList tables{"god", "disc", "napr"};
        QStringList before;
        for (const QString& table : tables)
            before << QString::number(scalar(target, "select count(*) from " + table).toInt());

        const Run run = tool(withTarget(command, target, {text}));
        QCOMPARE(run.exitCode, exitCode);
        const QString line = (exitCode == 0 ? run.out : run.err).trimmed();
        QCOMPARE(line.count('\n'), 0);
        QVERIFY2(line.contains(said), qPrintable(line));
        for (const char* internal : {"god", "disc", "napr", " id "})
            QVERIFY2(!line.contains(QLatin1String(internal)), qPrintable(line));
        QStringList after;
        for (const QString& table : tables)
            after << QString::number(scalar(target, "select count(*) from " + table).toInt());
        if (exitCode != 0)
            QCOMPARE(after, before);
        else
            QVERIFY(after != before);
    }

    void errorsAreOneLineAndNonZero_data() {
        QTest::addColumn<QStringList>("args"); // "@db": a database made for the test; "@empty": nothing there
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no arguments") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList({"erase", "@empty"}) << 2;
        QTest::newRow("unknown option") << QStringList({"check", "@db", "--force"}) << 2;
        QTest::newRow("no database named") << QStringList({"check"}) << 2;
        QTest::newRow("create without password") << QStringList({"create", "@empty", "--admin-name", "A"}) << 2;
        QTest::newRow("copy without a server") << QStringList({"copy", "@empty"}) << 2;
        QTest::newRow("check where there is no database") << QStringList({"check", "@empty"}) << 1;
        QTest::newRow("empty reference name") << QStringList({"add-year", "@db", "  "}) << 1;
        QTest::newRow("unreachable server")
            << QStringList({"check", "--server", "host=/nonexistent-folder port=1 dbname=ocenki"}) << 1;
    }
    void errorsAreOneLineAndNonZero() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        Target made;
        Target empty;
        tool(withTarget("create", made, {"--admin-name", "A", "--admin-password", "B"}));
        QStringList line;
        for (const QString& arg : args)
            line << (arg == "@db" ? made.args() : arg == "@empty" ? empty.args() : QStringList{arg});
        const Run run = tool(line);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.trimmed().isEmpty());
        QCOMPARE(run.err.trimmed().count('\n'), 0);
        QVERIFY(!run.err.contains("password=")); // a server is named without its password
        // Russian, save the engine's own words after "Подробности:" and what the user typed.
        if (exitCode == 1) {
            QString sentence = run.err.section("Подробности:", 0, 0);
            sentence
                .remove(QRegularExpression("\\([^)]*\\)")) // the server as the user named it
                .remove(QRegularExpression("\\S*[/=]\\S*"))
                .remove(QRegularExpression("ocenki-db( [a-z-]+)?"))
                .remove("spr.res");
            QVERIFY2(!QRegularExpression("\\b[A-Za-z]{2,}\\b").match(sentence).hasMatch(), qPrintable(run.err));
        }
        QVERIFY(empty.isEmpty()); // nothing created by a failed call
    }

    void versionIsTheProjects() {
        const Run run = tool({"--version"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out.trimmed(), QStringLiteral("ocenki-db " OCENKI_VERSION));
        QVERIFY(tool({"--help"}).out.contains("--server <CONNINFO>"));
    }

    // The organisation's contacts, set with the tool, are what every client reads; each option
    // is optional; a text the program would refuse is refused, and nothing of the call stored.
    void setContactsRoundTrip() {
        Target target;
        tool(withTarget("create", target, {"--admin-name", "А", "--admin-password", "Б"}));
        Run run = tool(withTarget("set-contacts", target,
                                  {"--developer-name", "Отдел информатизации", "--developer-email",
                                   "it@zeltava.example", "--consultant-phone", "+7 (812) 000-00-00"}));
        QCOMPARE(run.exitCode, 0);
        run = tool(withTarget("set-contacts", target, {"--developer-title", "Региональный центр"}));
        QCOMPARE(run.exitCode, 0);
        OrganisationContacts contacts = OrganisationContacts::read(*target.open());
        QCOMPARE(contacts.developer.name, QStringLiteral("Отдел информатизации"));
        QCOMPARE(contacts.developer.title, QStringLiteral("Региональный центр"));
        QCOMPARE(contacts.developer.email, QStringLiteral("it@zeltava.example"));
        QCOMPARE(contacts.consultant.phone, QStringLiteral("+7 (812) 000-00-00"));
        QCOMPARE(contacts.consultant.name, QString());

        run = tool(withTarget("set-contacts", target,
                              {"--consultant-name", "Новый", "--developer-name", QString(256, QChar(u'я'))}));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("255"), qPrintable(run.err));
        contacts = OrganisationContacts::read(*target.open());
        QCOMPARE(contacts.developer.name, QStringLiteral("Отдел информатизации"));
        QCOMPARE(contacts.consultant.name, QString());
        QCOMPARE(tool(withTarget("set-contacts", target)).exitCode, 2); // nothing to set
    }

    // A database of the first version works with the program as it is; the tool upgrades it,
    // keeping a copy of the file as it was.
    void upgradeOfAFirstVersionDatabase() {
        Target target;
        tool(withTarget("create", target, {"--admin-name", "А", "--admin-password", "Б"}));
        {
            auto engine = target.open();
            // An earlier version kept passwords as typed.
            const QString firstVersion = earlierSchemaScript(1, engine->dialect()) + " UPDATE spr SET pass = 'Б';";
            engine->executeScript(engine->dialect() == Engine::Dialect::PostgreSQL
                                      ? PostgresDialect::schemaScript(firstVersion)
                                      : firstVersion);
        }
        QVERIFY(tool(withTarget("set-contacts", target, {"--developer-name", "X"})).err.contains("ocenki-db upgrade"));
        QVERIFY(signsIn(target, "А", "Б")); // still signs in before the upgrade
        QVERIFY(tool(withTarget("check", target)).err.contains("открытым текстом"));
        QVERIFY(tool(withTarget("set-rules", target, {"--divergence-sum", "5"})).err.contains("ocenki-db upgrade"));
        const Run run = tool(withTarget("upgrade", target));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(plainPasswords(target), 0);
        QVERIFY(signsIn(target, "А", "Б"));
        QVERIFY(!signsIn(target, "А", "б"));
        QCOMPARE(DatabaseFile::versionOf(*target.open()), DatabaseFile::schemaVersion);
        QCOMPARE(tool(withTarget("set-contacts", target, {"--developer-name", "X"})).exitCode, 0);
        if (!target.location().isServer()) {
            const QStringList kept =
                QDir(FileBackup::backupsFolder(target.folder())).entryList({"spr-before-upgrade-*"});
            QCOMPARE(kept.size(), 1);
            auto old = SqlCipherEngine::open(QDir(FileBackup::backupsFolder(target.folder())).filePath(kept[0]),
                                             DatabaseFile::password, SqlCipherEngine::OpenMode::ExistingFile);
            QCOMPARE(DatabaseFile::versionOf(*old), 1);
        }
        QVERIFY(tool(withTarget("upgrade", target)).out.contains("обновлять нечего"));

        // A server database of this version made before it had its search indexes gets them.
        if (target.location().isServer()) {
            auto engine = target.open();
            QVERIFY(!ServerSearchIndexes::missing(*engine));
            engine->executeScript("DROP INDEX uch_fio_folded; DROP INDEX proekt_nam_folded; "
                                  "DROP TRIGGER keep_folded ON uch; ALTER TABLE uch DROP COLUMN fio_folded;");
            QVERIFY(ServerSearchIndexes::missing(*engine));
            const Run indexed = tool(withTarget("upgrade", target));
            QCOMPARE(indexed.exitCode, 0);
            QVERIFY2(indexed.out.contains("созданы индексы поиска"), qPrintable(indexed.out));
            QVERIFY(!ServerSearchIndexes::missing(*engine));
            QVERIFY(tool(withTarget("upgrade", target)).out.contains("обновлять нечего"));
        }
    }

    // A server database of this version made before it kept each project's grade in its row gets it
    // at `upgrade`; the grades kept are those the report computes.
    void upgradeKeepsTheGradesOnAServer() {
        if (!TestServer::requested())
            QSKIP("the grades are kept by a server: admin_tool_test_server runs it");
        Target target;
        QCOMPARE(tool(withTarget("demo", target, {"--projects", "40"})).exitCode, 0);
        auto engine = target.open();
        QVERIFY(ServerKeptGrade::present(*engine));
        engine->executeScript("DROP INDEX proekt_keys; DROP INDEX proekt_student_keys; "
                              "DROP TRIGGER keep_grade ON proekt; ALTER TABLE proekt DROP COLUMN oc1;");
        QVERIFY(ServerKeptGrade::missing(*engine));
        const Run kept = tool(withTarget("upgrade", target));
        QCOMPARE(kept.exitCode, 0);
        QVERIFY2(kept.out.contains("оценка каждого проекта теперь хранится"), qPrintable(kept.out));
        QVERIFY(ServerKeptGrade::present(*engine));
        const auto grades = [&engine](bool keptGrade) {
            const ResultTable rows = engine->select(
                "SELECT id, oc1 FROM (" + TDataModule3::reportSql(DatabaseFile::schemaVersion, keptGrade) +
                    ") AS report ORDER BY id",
                {});
            QStringList texts;
            for (int row = 0; row < rows.rowCount; ++row)
                texts << rows.columns[0].text(row) + ' ' + rows.columns[1].text(row);
            return texts;
        };
        const QStringList computed = grades(false);
        QVERIFY(computed.filter(QRegularExpression(" [2-5]$")).size() > 5);
        QCOMPARE(grades(true), computed);
        QVERIFY(tool(withTarget("upgrade", target)).out.contains("обновлять нечего"));
    }

    // A database of version 3 whose rows break the rules version 4 keeps: `check` and `upgrade`
    // name each row and its rule, the upgrade changes nothing (not even a copy is made) until the
    // rows are corrected.
    void upgradeListsRowsThatBreakTheRules() {
        Target target;
        tool(withTarget("create", target, {"--admin-name", "А", "--admin-password", "Б"}));
        {
            auto engine = target.open();
            const QString third = earlierSchemaScript(3, engine->dialect()) + " UPDATE spr SET pr_d = 3;";
            engine->executeScript(
                engine->dialect() == Engine::Dialect::PostgreSQL ? PostgresDialect::schemaScript(third) : third);
        }
        const QString broken = QStringLiteral("таблица «пользователи», запись 1: нарушено правило «%1»")
                                   .arg(StoredRules::find("user_roles_0_1")->meaning);
        const Run checked = tool(withTarget("check", target));
        QCOMPARE(checked.exitCode, 1);
        QVERIFY2(checked.err.contains(broken), qPrintable(checked.err));
        const Run refused = tool(withTarget("upgrade", target));
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("Исправьте эти строки") && refused.err.contains("\n" + broken),
                 qPrintable(refused.err));
        QCOMPARE(DatabaseFile::versionOf(*target.open()), 3);
        QCOMPARE(scalar(target, "SELECT pr_d FROM spr").toInt(), 3);
        if (!target.location().isServer())
            QVERIFY(!QDir(FileBackup::backupsFolder(target.folder())).exists());

        target.open()->execute("UPDATE spr SET pr_d = 1", {});
        const Run upgraded = tool(withTarget("upgrade", target));
        QCOMPARE(upgraded.exitCode, 0);
        QCOMPARE(DatabaseFile::versionOf(*target.open()), DatabaseFile::schemaVersion);
        QVERIFY(tool(withTarget("check", target)).out.startsWith("неполадок не найдено"));
    }

    // Passwords may come from standard input (out of the shell's history); they are stored as hashes
    // only, and add-user keeps the users view's rules.
    void usersAndPasswordsFromTheCommandLine() {
        Target target;
        QCOMPARE(tool(withTarget("create", target, {"--admin-name", "Главный Админ", "--admin-password", "-"}),
                      "секрет с пробелом\n")
                     .exitCode,
                 0);
        QVERIFY(signsIn(target, "Главный Админ", "секрет с пробелом"));
        const Run added = tool(withTarget("add-user", target,
                                          {"--name", "Тьютор Тимур", "--password", "-", "--position", "Учитель",
                                           "--roles", "tutor,expert"}),
                               "t1\n");
        QCOMPARE(added.exitCode, 0);
        QVERIFY(signsIn(target, "Тьютор Тимур", "t1"));
        QCOMPARE(
            scalar(target, "select pr_t*1000 + pr_e*100 + pr_d*10 + pr_a from spr where fio='Тьютор Тимур'").toInt(),
            1100);
        QCOMPARE(scalar(target, "select dolg from spr where fio='Тьютор Тимур'").toString(), QStringLiteral("Учитель"));
        QCOMPARE(plainPasswords(target), 0);
        // Stored hashed, never as typed (a hash is random text, which may hold "t1" by chance).
        QCOMPARE(scalar(target, "select count(*) from spr where pass not like '$2_$%' or pass like '%секрет%' or "
                                "pass in ('t1', 'секрет с пробелом')")
                     .toInt(),
                 0);

        const Run twice = tool(withTarget("add-user", target, {"--name", "тьютор  тимур", "--password", "x"}));
        QCOMPARE(twice.exitCode, 1);
        QVERIFY2(twice.err.contains("уже есть"), qPrintable(twice.err));
        QCOMPARE(tool(withTarget("add-user", target, {"--name", "Х", "--password", "x", "--roles", "boss"})).exitCode,
                 2);
        QCOMPARE(scalar(target, "select count(*) from spr").toInt(), 2);
    }

    // The divergence rule: the defaults until set, each part set alone or both, values out of range refused.
    void setRulesStoresTheDivergenceRule() {
        Target target;
        tool(withTarget("create", target, {"--admin-name", "А", "--admin-password", "Б"}));
        QCOMPARE(DivergenceRule::read(*target.open()), (DivergenceRule{4, 2}));
        QCOMPARE(tool(withTarget("set-rules", target, {"--divergence-sum", "6"})).exitCode, 0);
        QCOMPARE(DivergenceRule::read(*target.open()), (DivergenceRule{6, 2}));
        const Run both =
            tool(withTarget("set-rules", target, {"--divergence-sum", "20", "--divergence-criteria", "1"}));
        QCOMPARE(both.exitCode, 0);
        QVERIFY2(both.out.contains("на 20 баллов и более"), qPrintable(both.out));
        QCOMPARE(DivergenceRule::read(*target.open()), (DivergenceRule{20, 1}));
        for (const QStringList& refused : {QStringList{"--divergence-sum", "21"}, QStringList{"--divergence-sum", "0"},
                                           QStringList{"--divergence-criteria", "11"}}) {
            const Run run = tool(withTarget("set-rules", target, refused));
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("от 1 до"), qPrintable(run.err));
        }
        QCOMPARE(tool(withTarget("set-rules", target, {"--divergence-sum", "пять"})).exitCode, 2);
        QCOMPARE(tool(withTarget("set-rules", target)).exitCode, 2);
        QCOMPARE(DivergenceRule::read(*target.open()), (DivergenceRule{20, 1}));
    }

    void demoCoversEveryStateAndRole() {
        Target target;
        const Run demo = tool(withTarget("demo", target, {"--projects", "40"}));
        QCOMPARE(demo.exitCode, 0);
        QVERIFY(demo.out.contains("Смирнова Ольга Петровна: admin"));
        QCOMPARE(scalar(target, "select count(*) from proekt").toInt(), 40);
        QCOMPARE(scalar(target, "select count(*) from proekt where oc_t=0").toInt(), 10);
        QCOMPARE(scalar(target, "select count(*) from proekt where oc_t=1 and oc_e1=0").toInt(), 10);
        QCOMPARE(scalar(target, "select count(*) from proekt where oc_e1=1 and oc_e2=0").toInt(), 10);
        QCOMPARE(scalar(target, "select count(*) from proekt where oc_e2=1 and id_e1<>id_e2").toInt(), 10);
        QCOMPARE(scalar(target, "select count(distinct pr_t*8+pr_e*4+pr_d*2+pr_a) from spr").toInt(), 16);
        QCOMPARE(scalar(target, "select count(*) from proekt where oc_t=0 and i1_1 is not null").toInt(), 0);
        // Some divergent projects have their third expert, never one of their two nor their tutor.
        QVERIFY(scalar(target, "select count(*) from proekt where oc_e3=1").toInt() > 0);
        QCOMPARE(
            scalar(target, "select count(*) from proekt where oc_e3=1 and (oc_e2=0 or id_e3 in (id_e1, id_e2, id_t))")
                .toInt(),
            0);

        // The same N makes the same data, in a file as on a server.
        Target file(false);
        tool(withTarget("demo", file, {"--projects", "40"}));
        for (const char* table : {"uch", "god", "disc", "napr", "proekt"})
            QCOMPARE(DatabaseCopy::summary(*file.open(), table).checksum,
                     DatabaseCopy::summary(*target.open(), table).checksum);
        // Users alike too, but for their passwords' hashes: every hash has a salt of its own.
        {
            TDataModule3 onFile(file.open()), onTarget(target.open());
            QCOMPARE(rowsOf(*onTarget.ADOQuery1), rowsOf(*onFile.ADOQuery1));
        }
    }

    void shellOpensTheFileOnlyWithThePassword() {
        if (TestServer::requested())
            QSKIP("the sqlcipher shell opens files; the file variant of this suite runs it");
        if (QStandardPaths::findExecutable("sqlcipher").isEmpty())
            QSKIP("the sqlcipher shell is not installed");
        Target target;
        tool(withTarget("demo", target, {"--projects", "4"}));
        const auto shell = [&](const QByteArray& input) {
            QProcess process;
            process.start("sqlcipher", {QDir(target.folder()).filePath("spr.res")});
            process.write(input);
            process.closeWriteChannel();
            process.waitForFinished(30000);
            return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        };
        QVERIFY(shell("select count(*) from proekt;\n").contains("not a database"));
        QVERIFY(shell("PRAGMA key='wrong';\nselect count(*) from proekt;\n").contains("not a database"));
        QCOMPARE(shell("PRAGMA key='h3vK205n#61';\nselect count(*) from proekt;\n").trimmed(), QStringLiteral("4"));
    }

    // The copy of a file to a server: every row with its key, the keys given later past every key the
    // file ever gave, the program's overview and report the same on both; a second copy is refused.
    void copyMovesAFileToAnEmptyServerDatabase() {
        if (!TestServer::requested())
            QSKIP("the copy's target is a server: admin_tool_test_server runs it");
        Target file(false);
        QCOMPARE(tool(withTarget("demo", file, {"--projects", "60"})).exitCode, 0);
        qint64 lastKey = 0;
        {
            auto engine = file.open();
            lastKey = engine->select("select max(id) from proekt", {}).columns[0].integer(0);
            engine->execute("delete from proekt where id=:p", {{"p", lastKey}}); // AUTOINCREMENT remembers it
            engine->execute("insert into nastr (name, value) values ('developer.name', 'Школа № 5')", {});
            DivergenceRule::write(*engine, {5, 3}); // an entry of the file's journal
        }
        Target server;
        const Run copied = tool({"copy", file.folder(), "--server", server.conninfo()});
        QCOMPARE(copied.exitCode, 0);
        for (const char* table : {"spr", "uch", "god", "disc", "napr", "proekt", "nastr"}) {
            const DatabaseCopy::TableCopy here = DatabaseCopy::summary(*file.open(), table);
            const DatabaseCopy::TableCopy there = DatabaseCopy::summary(*server.open(), table);
            QCOMPARE(there.rows, here.rows);
            QCOMPARE(there.checksum, here.checksum);
            QVERIFY2(
                copied.out.contains(QStringLiteral("«%1»: %2, контрольная сумма SHA-256 %3 совпадает в обеих базах")
                                        .arg(TableTitles::of(table),
                                             RussianPlural::count(here.rows, "запись", "записи", "записей"),
                                             QString::fromLatin1(here.checksum))),
                qPrintable(copied.out));
        }
        // The journal comes over as it is, ids and hashes, and then records the copy.
        const auto journal = [](const Target& target) {
            const ResultTable rows = target.open()->select("select id, hash, action from journal order by id", {});
            QStringList entries;
            for (int row = 0; row < rows.rowCount; ++row)
                entries << rows.columns[0].text(row) + ' ' + rows.columns[1].text(row) + ' ' +
                               rows.columns[2].text(row);
            return entries;
        };
        const QStringList fileJournal = journal(file), serverJournal = journal(server);
        QVERIFY(!fileJournal.isEmpty());
        QCOMPARE(serverJournal.mid(0, fileJournal.size()), fileJournal);
        QCOMPARE(serverJournal.size(), fileJournal.size() + 1);
        QVERIFY(serverJournal.last().endsWith(" copy"));
        QVERIFY(tool(withTarget("check", server)).out.startsWith("неполадок не найдено"));
        // The file's hashes are checked by the server itself.
        QVERIFY(signsIn(server, "Смирнова Ольга Петровна", "admin"));
        QVERIFY(!signsIn(server, "Смирнова Ольга Петровна", "Admin"));

        {
            TDataModule3 onFile(file.open()), onServer(server.open());
            QCOMPARE(rowsOf(*onServer.ADOQuery8), rowsOf(*onFile.ADOQuery8));
            // The server's report reads the grades it keeps: the same as the file computes.
            QVERIFY(ServerKeptGrade::present(onServer.engine()));
            QCOMPARE(onServer.schemaVersion(), onFile.schemaVersion());
            onFile.ADOQuery14->open();
            onServer.ADOQuery14->open();
            QCOMPARE(onServer.ADOQuery14->columnNames(), onFile.ADOQuery14->columnNames());
            QCOMPARE(rowsOf(*onServer.ADOQuery14), rowsOf(*onFile.ADOQuery14));
            QCOMPARE(rowsOf(*onServer.ADOQuery1), rowsOf(*onFile.ADOQuery1));

            onServer.ADOQuery18->exec({{"p1", "Новый Ученик"}, {"p2", 2011}});
            QCOMPARE(onServer.engine().lastInsertId(),
                     onFile.engine().select("select max(id) from uch", {}).columns[0].integer(0) + 1);
            onServer.ADOQuery7->exec({{"p1", "Новый проект"},
                                      {"p2", onServer.engine().lastInsertId()},
                                      {"p3", QDate(2026, 9, 1)},
                                      {"p4", 3},
                                      {"p5", 1},
                                      {"p6", 1},
                                      {"p7", 1}});
            QCOMPARE(onServer.engine().lastInsertId(), lastKey + 1); // the deleted project's key is not given again
        }

        const Run again = tool({"copy", file.folder(), "--server", server.conninfo()});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains("в базе данных на сервере уже есть данные"), qPrintable(again.err));
        QCOMPARE(scalar(server, "select count(*) from proekt").toInt(), 60);
    }
};

QTEST_MAIN(AdminToolTest)
#include "admin_tool_test.moc"
