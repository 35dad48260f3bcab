// A server that restarts, or a connection the server drops, in the middle of a session: an idle
// connection the server ended is made anew before the next action, which works; a transaction cut
// off half-way stores nothing. A server that stops answering ends the action within the program's
// bound, with a clear sentence.
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "assessment/RegistrationView.h"
#include "data/Clock.h"
#include "data/DbError.h"
#include "data/TDataModule3.h"
#include "data/Transaction.h"
#include "widgets/ActionGuard.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/MessageBox.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <csignal>

using namespace GuiDriver;

namespace {

const QString lost = QStringLiteral("Связь с сервером базы данных (");

// Breaks every connection to the test's database: the server restarts, or ends them one by one.
void breakConnections(TestDatabase& db, const QString& fault) {
    if (fault == "restart") {
        TestServer::restart();
        return;
    }
    // Waits until each has ended, as a restart does.
    openDatabase(db.location())
        ->select("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                 "WHERE datname = current_database() AND pid <> pg_backend_pid()",
                 {});
}

// Read on a connection of its own: the test's usual one broke with the others.
int count(TestDatabase& db, const QString& table) {
    return static_cast<int>(db.connect()->select("select count(*) from " + table, {}).columns[0].integer(0));
}

} // namespace

class ServerConnectionTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        REQUIRE_TEST_SERVER();
        initTestApplication();
        Clock::setFixedToday(QDate(2026, 3, 15));
    }

    void faults_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("server restarted") << "restart";
        QTest::newRow("connection dropped") << "terminate";
    }

    // The registration box, as a tutor uses it.
    void registrationAfterAFault_data() { faults_data(); }
    void registrationAfterAFault() {
        QFETCH(QString, fault);
        TestDatabase db(TestDatabase::Content::Reference);
        db.addUser("Смирнова Анна Петровна", "t1", true);
        db.addStudent("Петров Пётр");
        Program program;
        QCOMPARE(startAndSignIn(program, "Смирнова Анна Петровна", "t1"), Program::Outcome::SignedIn);
        program.Form1->N7->trigger();
        auto* view = program.Form1->findChild<RegistrationView*>("sPanel5");
        QVERIFY(view && view->isVisible());
        view->sDBLookupComboBox1->chooseRow(view->sDBLookupComboBox1->findText("Петров Пётр"));
        for (DbLookupComboBox* list : {view->sDBLookupComboBox2, view->sDBLookupComboBox3, view->sDBLookupComboBox4})
            list->chooseRow(1);
        typeText(view->sMemo1, "Тема после сбоя");

        breakConnections(db, fault);
        view->sBitBtn5->click(); // the connection the server ended is noticed and made anew first
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains("Проект успешно зарегистрирован."), qPrintable(shown[0].text));
        QCOMPARE(count(db, "proekt"), 1);
        program.Form1->hide();
    }

    // A server that does not answer (its backend stopped, as a hung machine or a silent link would
    // look): the statement is given up within the bound, the user is told, and the next action
    // works on a new connection. A statement the server is slow with ends at the server's own bound
    // a little earlier, on the same connection.
    void unansweredStatementIsGivenUp() {
        TestDatabase db;
        DatabaseLocation location = db.location();
        location.answerTimeoutMs = 2500;
        auto engine = openDatabase(location);
        const qint64 backend = engine->select("SELECT pg_backend_pid()", {}).columns[0].integer(0);

        QElapsedTimer timer;
        timer.start();
        QVERIFY(!guarded(nullptr, [&] { engine->select("SELECT pg_sleep(30)", {}); }));
        QVERIFY2(timer.elapsed() < 2500, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(MessageBox::takeShown().value(0).text.contains("не ответил вовремя"));
        QCOMPARE(engine->select("SELECT pg_backend_pid()", {}).columns[0].integer(0), backend);

        QCOMPARE(::kill(static_cast<pid_t>(backend), SIGSTOP), 0);
        timer.restart();
        bool timedOut = false;
        try {
            Transaction transaction(*engine);
            engine->execute("INSERT INTO uch (fio,god_r) VALUES ('Замерший', 2010)", {});
            transaction.commit();
        } catch (const DbError& error) {
            timedOut = error.kind() == DbError::Kind::TimedOut;
        }
        const qint64 waited = timer.elapsed();
        ::kill(static_cast<pid_t>(backend), SIGCONT);
        QVERIFY(timedOut);
        QVERIFY2(waited >= 2000 && waited < 5000, qPrintable(QString::number(waited)));

        engine->execute("INSERT INTO uch (fio,god_r) VALUES ('После', 2010)", {});
        QVERIFY(engine->select("SELECT pg_backend_pid()", {}).columns[0].integer(0) != backend);
        QCOMPARE(count(db, "uch"), 1);
    }

    // A list re-read after the server ended the connection reads on a new one at once.
    void listRefreshAfterAFault_data() { faults_data(); }
    void listRefreshAfterAFault() {
        QFETCH(QString, fault);
        TestDatabase db;
        db.addStudent("Первый Ученик");
        TDataModule3 module(openProgramDatabase());
        QCOMPARE(module.ADOQuery3->recordCount(), 1);
        db.addStudent("Второй Ученик");
        breakConnections(db, fault);
        QVERIFY(guarded(nullptr, [&] { module.ADOQuery3->requery(); }));
        QCOMPARE(MessageBox::takeShown().size(), 0);
        QCOMPARE(module.ADOQuery3->recordCount(), 2);
    }

    // A transaction cut off half-way leaves nothing of it, and the connection works again after it.
    void transactionCutOffHalfWay_data() { faults_data(); }
    void transactionCutOffHalfWay() {
        QFETCH(QString, fault);
        TestDatabase db;
        auto engine = db.connect();
        actAs(*engine, db.addUser("Руководитель", "r", false, false, true));
        try {
            Transaction transaction(*engine);
            engine->execute("INSERT INTO uch (fio,god_r) VALUES ('Первый', 2010)", {});
            breakConnections(db, fault);
            engine->execute("INSERT INTO uch (fio,god_r) VALUES ('Второй', 2010)", {});
            transaction.commit();
            QFAIL("the write after the fault went through");
        } catch (const DbError& error) {
            QCOMPARE(error.kind(), DbError::Kind::ConnectionLost);
            QVERIFY(!error.server().isEmpty());
        }
        QCOMPARE(count(db, "uch"), 0);
        engine->execute("INSERT INTO uch (fio,god_r) VALUES ('Третий', 2010)", {});
        QCOMPARE(count(db, "uch"), 1);
    }
};

QTEST_MAIN(ServerConnectionTest)
#include "server_connection_test.moc"
