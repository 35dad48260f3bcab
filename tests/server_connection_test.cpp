// A server that restarts, or a connection the server drops, in the middle of a session: the action
// that meets it gets a clear sentence and stores nothing; the next one connects anew and works,
// without restarting the program.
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

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace GuiDriver;

namespace {

const QString lost = QStringLiteral("Связь с сервером базы данных (");

// Breaks every connection to the test's database: the server restarts, or ends them one by one.
void breakConnections(TestDatabase& db, const QString& fault) {
    if (fault == "restart") {
        TestServer::restart();
        return;
    }
    db.connect()->select("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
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
        view->sBitBtn5->click();
        QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Kind::Error);
        QVERIFY2(shown[0].text.contains(lost) && shown[0].text.contains("ничего не сохранено"),
                 qPrintable(shown[0].text));
        QCOMPARE(count(db, "proekt"), 0);
        QCOMPARE(view->sMemo1->toPlainText(), QStringLiteral("Тема после сбоя")); // nothing typed is lost

        view->sBitBtn5->click(); // the same action again: connects anew
        shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains("Проект успешно зарегистрирован."), qPrintable(shown[0].text));
        QCOMPARE(count(db, "proekt"), 1);
        program.Form1->hide();
    }

    // Lists re-read after a fault: the first refresh fails and keeps what the list showed.
    void listRefreshAfterAFault_data() { faults_data(); }
    void listRefreshAfterAFault() {
        QFETCH(QString, fault);
        TestDatabase db;
        db.addStudent("Первый Ученик");
        TDataModule3 module(openProgramDatabase());
        QCOMPARE(module.ADOQuery3->recordCount(), 1);
        db.addStudent("Второй Ученик");
        breakConnections(db, fault);
        QVERIFY(!guarded(nullptr, [&] { module.ADOQuery3->requery(); }));
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(lost), qPrintable(shown[0].text));
        QCOMPARE(module.ADOQuery3->recordCount(), 1);
        QVERIFY(guarded(nullptr, [&] { module.ADOQuery3->requery(); }));
        QCOMPARE(module.ADOQuery3->recordCount(), 2);
    }

    // A transaction cut off half-way leaves nothing of it, and the connection works again after it.
    void transactionCutOffHalfWay_data() { faults_data(); }
    void transactionCutOffHalfWay() {
        QFETCH(QString, fault);
        TestDatabase db;
        auto engine = db.connect();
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
