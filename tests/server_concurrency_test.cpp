// Many copies of the program at once, each a process with its own connection (ocenki-workload
// drives the program's data module): they register projects and give the tutor's and both experts'
// assessments of the same projects. Afterwards every project has at most one first expert and a
// different second one, every write the server acknowledged is there with its client's marks, and
// nothing else changed.
#include "TestDatabase.h"
#include "TestServer.h"
#include "data/Criteria.h"
#include "data/DatabaseCopy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {

// Twenty-four workload processes run at once; with registrationsEach they must produce 24 × 3 = 72
// acknowledged registrations, which the registered counter is compared against.
constexpr int clients = 24;
// Each of these projects is given to every client through --contest, so all 24 clients race for
// the same first and second expert sets.
constexpr int contested = 12;
constexpr int registrationsEach = 3;

// One line of a client's standard output naming a write the server acknowledged, with the index of
// the client that printed it.
struct Acknowledged {
    QString kind;
    qint64 project;
    qint64 expert;
    // The process index k, which also seeds that client's mark pattern.
    int client;
};

} // namespace

class ServerConcurrencyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { REQUIRE_TEST_SERVER(); }

    void clientsAtOnceLoseNothing() {
        TestDatabase db(TestDatabase::Content::Reference);
        const qint64 tutor = db.addUser("Тьютор", "t", true);
        QList<qint64> experts;
        for (int e = 0; e < 5; ++e)
            experts << db.addUser(QStringLiteral("Эксперт %1").arg(e), "e", false, true);
        const qint64 student = db.addStudent("Ученик");
        QStringList projects;
        QList<qint64> contestedIds;
        for (int p = 0; p < contested; ++p) {
            const qint64 id = db.addProject(QStringLiteral("Общий проект %1").arg(p), student, tutor);
            // Every contested project has tutor's marks before the clients start, and these are
            // part of the rows that must not change.
            db.setTutorMarks(id, QList<int>(27, 2));
            contestedIds << id;
            projects << QString::number(id);
        }
        QStringList expertIds;
        for (qint64 e : experts)
            expertIds << QString::number(e);
        // The contested projects' own columns and tutor's marks, which no client may change.
        const QString contestedRows =
            "(SELECT id, nam, id_uch, dat, id_t, id_god, id_pr, id_napr, oc_t, " + Criteria::tutorColumns().join(',') +
            " FROM proekt WHERE id <= " + QString::number(contestedIds.last()) + ") AS contested";
        // Checksums of tables no client should touch, taken before any process starts and compared
        // at the end.
        QHash<QString, QByteArray> before;
        for (const char* table : {"spr", "uch", "god", "disc", "napr", "nastr"})
            before.insert(table, DatabaseCopy::summary(db.engine(), table).checksum);
        // The subquery keeps only ids up to the last contested one, which are the projects made
        // before any client registers.
        const QByteArray contestedBefore = DatabaseCopy::summary(db.engine(), contestedRows).checksum;

        // The clients wait for this file to exist, so creating it releases them all together.
        const QString startFile = QDir(db.folder()).filePath("start");
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int k = 0; k < clients; ++k) {
            auto process = std::make_unique<QProcess>();
            process->start(QStringLiteral(OCENKI_WORKLOAD_PATH),
                           {"--server", db.location().conninfo, "--client", QString::number(k), "--tutor",
                            QString::number(tutor), "--experts", expertIds.join(','), "--student",
                            QString::number(student), "--contest", projects.join(','), "--register",
                            QString::number(registrationsEach), "--start-file", startFile});
            processes.push_back(std::move(process));
        }
        for (auto& process : processes) { // every client connected and ready: then all start at once
            QVERIFY(process->waitForStarted(30000));
            // A client that prints nothing within 60 s fails the test, with its error output as
            // the message.
            QVERIFY2(process->waitForReadyRead(60000), process->readAllStandardError().constData());
            QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));
        }
        // Opening for writing creates the empty file, and that alone is the start signal.
        QFile start(startFile);
        QVERIFY(start.open(QIODevice::WriteOnly));
        start.close();

        QList<Acknowledged> acknowledged;
        // The processes are collected in index order, each allowed up to 120 s to finish.
        for (int k = 0; k < clients; ++k) {
            QProcess& process = *processes[static_cast<size_t>(k)];
            QVERIFY(process.waitForFinished(120000));
            const QString output = QString::fromUtf8(process.readAllStandardOutput());
            // A non-zero exit fails the test and shows both of the client's outputs.
            QVERIFY2(process.exitCode() == 0, qPrintable(output + process.readAllStandardError()));
            // Only lines whose first word is register, tutor, first or second count as
            // acknowledgements. words.value(2) is empty on a two-word line, so its expert becomes
            // 0.
            for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
                const QStringList words = line.split(' ');
                if (words[0] == "register" || words[0] == "tutor" || words[0] == "first" || words[0] == "second")
                    acknowledged.append({words[0], words[1].toLongLong(), words.value(2).toLongLong(), k});
            }
        }

        // Every acknowledged write is there, with the marks of the client that made it.
        const auto marksOf = [&](qint64 project, const QStringList& columns) {
            QList<int> marks;
            // Reads the named columns of one project in the given order and takes the first row of
            // each.
            const ResultTable row =
                db.engine().select("SELECT " + columns.join(',') + " FROM proekt WHERE id=:p", {{"p", project}});
            for (int c = 0; c < columns.size(); ++c)
                marks << static_cast<int>(row.columns[static_cast<size_t>(c)].integer(0));
            return marks;
        };
        // The marks client k writes, cycling through 0 to 2; for example client 4 with count 3
        // gives 1, 2, 0.
        const auto pattern = [](int client, qsizetype count) {
            QList<int> marks;
            for (qsizetype n = 0; n < count; ++n)
                marks << static_cast<int>((client + n) % 3);
            return marks;
        };
        // The number of acknowledged first or second sets for each project id.
        QHash<qint64, int> firsts, seconds;
        int registered = 0;
        for (const Acknowledged& ack : acknowledged) {
            if (ack.kind == "register") {
                ++registered;
                // A registered project must belong to the tutor and carry its client's name
                // prefix.
                QVERIFY(db.scalar("SELECT nam FROM proekt WHERE id=:p AND id_t=:t", {{"p", ack.project}, {"t", tutor}})
                            .toString()
                            .startsWith(QStringLiteral("Проект клиента %1 ").arg(ack.client)));
            } else if (ack.kind == "tutor") {
                QCOMPARE(marksOf(ack.project, Criteria::tutorColumns()), pattern(ack.client, 27));
            } else {
                // Set 1 or 2 selects id_e1 or id_e2 and the matching ten expert columns.
                const int set = ack.kind == "first" ? 1 : 2;
                (set == 1 ? firsts : seconds)[ack.project] += 1;
                QCOMPARE(
                    db.scalar(QStringLiteral("SELECT id_e%1 FROM proekt WHERE id=:p").arg(set), {{"p", ack.project}})
                        .toLongLong(),
                    ack.expert);
                QCOMPARE(marksOf(ack.project, Criteria::expertColumns(set)), pattern(ack.client, 10));
            }
        }
        QCOMPARE(registered, clients * registrationsEach);
        for (qint64 project : contestedIds) {
            QCOMPARE(firsts.value(project), 1);   // each contested project got exactly one first expert …
            QVERIFY(seconds.value(project) <= 1); // … and at most one second, a different user
        }
        // The flagged count must equal the number of distinct acknowledged projects, so no set was
        // stored without an acknowledgement.
        QCOMPARE(db.scalar("SELECT count(*) FROM proekt WHERE oc_e1=1").toInt(), firsts.size());
        QCOMPARE(db.scalar("SELECT count(*) FROM proekt WHERE oc_e2=1").toInt(), seconds.size());
        QCOMPARE(db.scalar("SELECT count(*) FROM proekt WHERE oc_e2=1 AND id_e2=id_e1").toInt(), 0);
        // A project without a first set keeps no first expert and no first mark.
        QCOMPARE(
            db.scalar("SELECT count(*) FROM proekt WHERE oc_e1=0 AND (id_e1 IS NOT NULL OR p1_1 IS NOT NULL)").toInt(),
            0);

        // Nothing else changed: the other tables, and the contested projects' own data and tutor's marks.
        QCOMPARE(db.scalar("SELECT count(*) FROM proekt").toInt(), contested + registered);
        // Each untouched table's checksum must match its value from before.
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            QCOMPARE(DatabaseCopy::summary(db.engine(), it.key()).checksum, it.value());
        QCOMPARE(DatabaseCopy::summary(db.engine(), contestedRows).checksum, contestedBefore);
    }
};

QTEST_MAIN(ServerConcurrencyTest)
#include "server_concurrency_test.moc"
