// The admin tool: creating, filling, checking database files from the command line.
#include "data/DatabaseFile.h"
#include "data/DbError.h"
#include "data/SqlCipherEngine.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode;
    QString out;
    QString err;
};

Run tool(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(OCENKI_DB_PATH), args);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QVariant scalar(const QString& folder, const QString& sql) {
    auto engine = DatabaseFile::openExisting(folder);
    const ResultTable table = engine->select(sql, {});
    return table.rowCount ? table.columns[0].value(0) : QVariant();
}

} // namespace

class AdminToolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createMakesAReadyDatabase() {
        QTemporaryDir dir;
        const Run created = tool({"create", dir.path(), "--admin-name", "Главный Админ", "--admin-password", "pw"});
        QCOMPARE(created.exitCode, 0);
        const int year =
            QDate::currentDate().month() >= 9 ? QDate::currentDate().year() : QDate::currentDate().year() - 1;
        QCOMPARE(scalar(dir.path(), "select god from god where id=1").toString(),
                 QStringLiteral("%1/%2").arg(year).arg(year + 1));
        QVERIFY(scalar(dir.path(), "select count(*) from disc").toInt() > 10);
        QVERIFY(scalar(dir.path(), "select count(*) from napr").toInt() > 3);
        QCOMPARE(scalar(dir.path(), "select pr_a from spr where fio='Главный Админ' and pass='pw'").toInt(), 1);
        // The staff's group shares the file; other accounts of the computer cannot read it.
        QCOMPARE(QFile::permissions(dir.filePath("spr.res")) & 0x0777, // user, group, others
                 QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::WriteGroup);

        const Run again = tool({"create", dir.path(), "--admin-name", "X", "--admin-password", "Y"});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains("already exists"));
        QCOMPARE(scalar(dir.path(), "select count(*) from spr").toInt(), 1); // the file is untouched

        QCOMPARE(tool({"add-year", dir.path(), "2040/2041"}).exitCode, 0);
        QCOMPARE(tool({"add-subject", dir.path(), "Астрономия"}).exitCode, 0);
        QCOMPARE(tool({"add-direction", dir.path(), "Проектное"}).exitCode, 0);
        QCOMPARE(scalar(dir.path(), "select count(*) from god where god='2040/2041'").toInt(), 1);
        QCOMPARE(tool({"check", dir.path()}).out.trimmed(), QStringLiteral("ok"));
    }

    void errorsAreOneLineAndNonZero_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no arguments") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList({"erase", "."}) << 2;
        QTest::newRow("create without password") << QStringList({"create", ".", "--admin-name", "A"}) << 2;
        QTest::newRow("check a folder without a file") << QStringList({"check", "."}) << 1;
        QTest::newRow("empty reference name") << QStringList({"add-year", "@db", "  "}) << 1;
    }
    void errorsAreOneLineAndNonZero() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QTemporaryDir empty;
        tool({"create", dir.path(), "--admin-name", "A", "--admin-password", "B"});
        for (QString& arg : args)
            arg = arg == "@db" ? dir.path() : arg == "." ? empty.path() : arg;
        const Run run = tool(args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.trimmed().isEmpty());
        QVERIFY(QDir(empty.path()).entryList(QDir::Files).isEmpty()); // nothing created by a failed call
    }

    void demoCoversEveryStateAndRole() {
        QTemporaryDir dir;
        const Run demo = tool({"demo", dir.path(), "--projects", "40"});
        QCOMPARE(demo.exitCode, 0);
        QVERIFY(demo.out.contains("Смирнова Ольга Петровна: admin"));
        QCOMPARE(scalar(dir.path(), "select count(*) from proekt").toInt(), 40);
        QCOMPARE(scalar(dir.path(), "select count(*) from proekt where oc_t=0").toInt(), 10);
        QCOMPARE(scalar(dir.path(), "select count(*) from proekt where oc_t=1 and oc_e1=0").toInt(), 10);
        QCOMPARE(scalar(dir.path(), "select count(*) from proekt where oc_e1=1 and oc_e2=0").toInt(), 10);
        QCOMPARE(scalar(dir.path(), "select count(*) from proekt where oc_e2=1 and id_e1<>id_e2").toInt(), 10);
        QCOMPARE(scalar(dir.path(), "select count(distinct pr_t*8+pr_e*4+pr_d*2+pr_a) from spr").toInt(), 16);
        QCOMPARE(scalar(dir.path(), "select count(*) from proekt where oc_t=0 and i1_1 is not null").toInt(), 0);

        // The same N makes the same data.
        QTemporaryDir second;
        tool({"demo", second.path(), "--projects", "40"});
        const QString digest =
            "select group_concat(nam || id_uch || id_t || ifnull(id_e1, '') || ifnull(p1_1, ''), '|') from proekt";
        QCOMPARE(scalar(second.path(), digest), scalar(dir.path(), digest));
    }

    void shellOpensTheFileOnlyWithThePassword() {
        if (QStandardPaths::findExecutable("sqlcipher").isEmpty())
            QSKIP("the sqlcipher shell is not installed");
        QTemporaryDir dir;
        tool({"demo", dir.path(), "--projects", "4"});
        const auto shell = [&](const QByteArray& input) {
            QProcess process;
            process.start("sqlcipher", {QDir(dir.path()).filePath("spr.res")});
            process.write(input);
            process.closeWriteChannel();
            process.waitForFinished(30000);
            return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        };
        QVERIFY(shell("select count(*) from proekt;\n").contains("not a database"));
        QVERIFY(shell("PRAGMA key='wrong';\nselect count(*) from proekt;\n").contains("not a database"));
        QCOMPARE(shell("PRAGMA key='h3vK205n#61';\nselect count(*) from proekt;\n").trimmed(), QStringLiteral("4"));
    }
};

QTEST_MAIN(AdminToolTest)
#include "admin_tool_test.moc"
