// The students directory through the real widgets, and the reading of a typed year of birth.
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "data/TDataModule3.h"
#include "directories/StudentsView.h"
#include "directories/YearOfBirth.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/MessageBox.h"
#include "widgets/SearchBox.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace GuiDriver;

namespace {

// A started program signed in as a tutor who also administers, with the students view open.
struct StudentsFixture {
    TestDatabase db{TestDatabase::Content::Reference};
    Program program;
    StudentsView* view = nullptr;

    bool start() {
        db.addUser("Тьютеров Тимур", "t", true, false, false, true);
        return startAndSignIn(program, "Тьютеров Тимур", "t") == Program::Outcome::SignedIn;
    }
    bool open() {
        if (!start())
            return false;
        program.Form1->N4->trigger();
        view = qobject_cast<StudentsView*>(program.Form1->sPanel4);
        return view && view->isVisible();
    }
    Dataset* students() const { return program.DataModule3->ADOQuery3; }
    qint64 count(const QString& fio) {
        return db.scalar("select count(*) from uch where fio=:p1", {{"p1", fio}}).toLongLong();
    }
    qint64 total() { return db.scalar("select count(*) from uch").toLongLong(); }
};

} // namespace

class StudentsTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    void yearOfBirth_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("year");
        QTest::newRow("plain") << "1990" << true << 1990;
        QTest::newRow("leading blank") << " 1990" << true << 1990;
        QTest::newRow("trailing blank") << "1990 " << false << 0;
        QTest::newRow("letter") << "19a0" << false << 0;
        QTest::newRow("comma") << "1,990" << false << 0;
        QTest::newRow("fraction") << "1990.5" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("blank after sign") << "- 5" << false << 0;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("negative") << "-5" << true << -5;
        QTest::newRow("plus sign") << "+7" << true << 7;
        QTest::newRow("leading zeros") << "0001990" << true << 1990;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("above range") << "2147483648" << false << 0;
        QTest::newRow("below range") << "-2147483649" << false << 0;
        QTest::newRow("far above range") << "99999999999999999999999" << false << 0;
        QTest::newRow("dollar hex") << "$7C6" << false << 0;
        QTest::newRow("0x hex") << "0x7C6" << false << 0;
        QTest::newRow("other digits") << QStringLiteral("١٩٩٠") << false << 0;
    }
    void yearOfBirth() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, year);
        const std::optional<qint32> parsed = parseYearOfBirth(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, year);
    }

    void viewShowsTheList() {
        StudentsFixture f;
        f.db.addStudent("Белов Борис", 2008);
        f.db.addStudent("Акимов Антон", 2009);
        QVERIFY(f.open());
        QAbstractItemModelTester tester(f.view->sDBGrid2->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.view->geometry(), f.program.Form1->viewArea());
        QCOMPARE(f.view->sPanel8->height(), 129);
        QCOMPARE(f.view->sDBGrid2->model()->rowCount(), 2);
        QCOMPARE(f.view->sDBGrid2->model()->index(0, 0).data().toString(), QStringLiteral("Акимов Антон"));
        QCOMPARE(f.view->sDBGrid2->columnWidth(0), 843);
        QCOMPARE(f.view->sDBGrid2->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        screenshot(f.program.Form1.get(), "students_view");
    }

    void tabReachesEveryControlInOrder() {
        StudentsFixture f;
        QVERIFY(f.open());
        QCOMPARE(
            tabOrder(f.view, f.view->search).join(' '),
            QStringLiteral("StudentsSearch sDBGrid2 sEdit4 sEdit5 sBitBtn10 StudentImportButton sBitBtn12 sBitBtn3"));
    }

    // The name is stored exactly as typed; a year that is not a whole number, or no name,
    // gets the message and stores nothing, leaving the fields for correcting.
    void addStudent_data() {
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QString>("yearText");
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("year");
        QTest::newRow("plain") << "Иванов Иван Иванович"
                               << "1990" << true << 1990;
        QTest::newRow("apostrophes") << "О'Нил Д'Артаньян"
                                     << "2007" << true << 2007;
        QTest::newRow("punctuation") << "Петров-Водкин, \"Кузьма\"; 100% _x_ [a] -- ?"
                                     << "2008" << true << 2008;
        QTest::newRow("blank name") << "   "
                                    << "2001" << false << 0;
        QTest::newRow("year with leading blank") << "Сидоров"
                                                 << " 1990" << true << 1990;
        QTest::newRow("negative year") << "Сидоров"
                                       << "-5" << false << 0;
        QTest::newRow("year zero") << "Сидоров"
                                   << "0" << false << 0;
        QTest::newRow("year 1899") << "Сидоров"
                                   << "1899" << false << 0;
        QTest::newRow("year 1900") << "Сидоров"
                                   << "1900" << true << 1900;
        QTest::newRow("this year") << "Сидоров" << QString::number(QDate::currentDate().year()) << true
                                   << QDate::currentDate().year();
        QTest::newRow("next year") << "Сидоров" << QString::number(QDate::currentDate().year() + 1) << false << 0;
        QTest::newRow("largest integer") << "Сидоров"
                                         << "2147483647" << false << 0;
        QTest::newRow("empty name") << ""
                                    << "1990" << false << 0;
        QTest::newRow("year with trailing blank") << "Сидоров"
                                                  << "1990 " << false << 0;
        QTest::newRow("year with letter") << "Сидоров"
                                          << "1990г" << false << 0;
        QTest::newRow("year with comma") << "Сидоров"
                                         << "1,990" << false << 0;
        QTest::newRow("empty year") << "Сидоров"
                                    << "" << false << 0;
        QTest::newRow("hexadecimal year") << "Сидоров"
                                          << "$7C6" << false << 0;
    }
    void addStudent() {
        QFETCH(QString, fio);
        QFETCH(QString, yearText);
        QFETCH(bool, added);
        QFETCH(int, year);
        StudentsFixture f;
        f.db.addStudent("Абрамов Артём", 2010);
        QVERIFY(f.open());
        f.view->sEdit4->setText(fio);
        f.view->sEdit5->setText(yearText);
        QTest::keyClick(f.view->sEdit5, Qt::Key_Return); // Enter adds, as "Добавить" does
        const auto shown = MessageBox::takeShown();
        QCOMPARE(f.total(), qint64(added ? 2 : 1));
        if (added) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(f.db.scalar("select god_r from uch where fio=:p1", {{"p1", fio}}).toInt(), year);
            QCOMPARE(f.students()->recordCount(), 2);
            QCOMPARE(f.students()->currentRow(), 0);
            // The registration view's student list offers the new student too.
            auto* lookup = f.program.Form1->sPanel5->findChild<DbLookupComboBox*>("sDBLookupComboBox1");
            QVERIFY(lookup && lookup->findText(fio) >= 0);
            QCOMPARE(f.view->sEdit4->text(), QString());
            QCOMPARE(f.view->sEdit5->text(), QString());
        } else {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, MessageBox::Kind::Information);
            QCOMPARE(shown[0].text,
                     QStringLiteral("Данные не добавлены. Не введены ФИО или год рождения. Проверьте!!!"));
            QCOMPARE(f.view->sEdit4->text(), fio);
            QCOMPARE(f.view->sEdit5->text(), yearText);
        }
    }

    // Control and invisible characters are refused with a sentence naming the field.
    void nameWithControlCharactersIsRefused_data() {
        QTest::addColumn<QString>("fio");
        QTest::newRow("NUL") << QStringLiteral("Я") + QChar(0) + QString(10000, u'x');
        QTest::newRow("BEL") << QStringLiteral("Иванов\aИван");
        QTest::newRow("tab") << QStringLiteral("Иванов\tИван");
        QTest::newRow("line break") << QStringLiteral("Иванов\nИван");
        QTest::newRow("right-to-left override") << QStringLiteral("Иванов \u202EнавИ");
        QTest::newRow("zero-width joiner") << QStringLiteral("Ива\u200Dнов");
    }
    void nameWithControlCharactersIsRefused() {
        QFETCH(QString, fio);
        StudentsFixture f;
        QVERIFY(f.open());
        f.view->sEdit4->setText(fio);
        f.view->sEdit5->setText("2010");
        f.view->sBitBtn10->click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("В поле «ФИО ученика» есть управляющие")),
                 qPrintable(shown[0].text));
        QCOMPARE(f.total(), qint64(0));
        QCOMPARE(f.view->sEdit4->text(), fio);
    }

    void tooLongNameIsRefusedWithAMessage() {
        StudentsFixture f;
        QVERIFY(f.open());
        const QString fio(256, QChar(u'Ж'));
        f.view->sEdit4->setText(fio);
        f.view->sEdit5->setText("2005");
        f.view->sBitBtn10->click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.contains(QStringLiteral("длиннее 255 символов")));
        QCOMPARE(f.total(), qint64(0));
        QCOMPARE(f.view->sEdit4->text(), fio);
        QCOMPARE(f.view->sEdit5->text(), QStringLiteral("2005"));
    }

    // "Удалить" removes the student chosen in the registration view's list, the one that list
    // made current in the shared students list.
    void deleteRemovesTheStudentChosenInRegistration_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Нет keeps everything") << false;
        QTest::newRow("Да deletes") << true;
    }
    void deleteRemovesTheStudentChosenInRegistration() {
        QFETCH(bool, yes);
        StudentsFixture f;
        f.db.addStudent("Акимов Антон");
        const qint64 chosen = f.db.addStudent("Белов Борис");
        f.db.addStudent("Волков Василий");
        QVERIFY(f.start());
        auto* lookup = f.program.Form1->sPanel5->findChild<DbLookupComboBox*>("sDBLookupComboBox1");
        QVERIFY(lookup);
        f.program.Form1->N7->trigger();
        lookup->chooseRow(lookup->findText("Белов Борис"));
        QCOMPARE(f.students()->value("id").toLongLong(), chosen);
        f.program.Form1->N4->trigger();
        f.view = qobject_cast<StudentsView*>(f.program.Form1->sPanel4);
        MessageBox::queueAnswer(yes);
        f.view->sBitBtn12->click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Вы уверены, что хотите удалить ученика?"));
        QCOMPARE(f.count("Белов Борис"), qint64(yes ? 0 : 1));
        QCOMPARE(f.total(), qint64(yes ? 2 : 3));
        QCOMPARE(f.students()->currentRow(), yes ? 0 : 1);
    }

    void referencedStudentIsNotDeleted() {
        StudentsFixture f;
        f.db.addStudent("Акимов Антон");
        const qint64 student = f.db.addStudent("Белов Борис");
        f.db.addProject("Проект", student, f.db.addUser("Тьютор", "x", true));
        QVERIFY(f.open());
        QVERIFY(f.students()->locate("id", student));
        MessageBox::queueAnswer(true);
        f.view->sBitBtn12->click();
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, MessageBox::Kind::Error);
        QVERIFY(shown[1].text.startsWith(
            QStringLiteral("Запись не удалена: на неё ссылаются зарегистрированные проекты.")));
        QCOMPARE(f.total(), qint64(2));
        QCOMPARE(f.students()->value("id").toLongLong(), student);
    }

    // "Добавить" and "Удалить" read the user's roles from the database as it is now: taken away in
    // another copy since the sign-in, nothing changes; the user deleted there is told so and the
    // sign-in window shows for the next user.
    void writesFollowTheUsersRowNow_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("refusal");
        const QString noRole = "Изменять справочник учеников могут только тьютор, руководитель и администратор";
        const QString gone = "Вашей учётной записи больше нет в справочнике пользователей";
        const QString takeRoles = "update spr set pr_t=0, pr_a=0 where fio='Тьютеров Тимур'";
        const QString remove = "delete from spr where fio='Тьютеров Тимур'";
        QTest::newRow("add, roles taken away") << takeRoles << true << noRole;
        QTest::newRow("delete, roles taken away") << takeRoles << false << noRole;
        QTest::newRow("add, user deleted") << remove << true << gone;
        QTest::newRow("delete, user deleted") << remove << false << gone;
    }
    void writesFollowTheUsersRowNow() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, adding);
        QFETCH(QString, refusal);
        StudentsFixture f;
        f.db.addStudent("Акимов Антон");
        f.db.addUser("Руководов Роман", "r", false, false, true);
        QVERIFY(f.open());
        f.db.engine().execute(meanwhile, {});
        const bool userGone = meanwhile.startsWith("delete");
        bool signInOpened = false;
        if (userGone)
            whenModalShows("Form2", [&signInOpened](QWidget* modal) {
                signInOpened = true;
                signIn(static_cast<TForm2*>(modal), "Руководов Роман", "r");
            });
        if (adding) {
            f.view->sEdit4->setText("Новиков Никита");
            f.view->sEdit5->setText("2011");
            f.view->sBitBtn10->click();
        } else {
            MessageBox::queueAnswer(true);
            f.view->sBitBtn12->click();
        }
        auto shown = MessageBox::takeShown();
        if (!adding)
            shown.removeFirst(); // the question
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(refusal), qPrintable(shown[0].text));
        QCOMPARE(f.total(), qint64(1));
        QCOMPARE(f.count("Акимов Антон"), qint64(1));
        QCOMPARE(signInOpened, userGone);
        if (adding)
            QCOMPARE(f.view->sEdit4->text(), QStringLiteral("Новиков Никита")); // kept for another try
        if (userGone)
            QCOMPARE(f.program.state.fio, QStringLiteral("Руководов Роман"));
    }

    void deleteOnAnEmptyListDoesNothing() {
        StudentsFixture f;
        QVERIFY(f.open());
        MessageBox::queueAnswer(true);
        f.view->sBitBtn12->click();
        QCOMPARE(MessageBox::takeShown().size(), 1); // the question, no error
        QCOMPARE(f.students()->recordCount(), 0);
    }

    void closeHidesTheViewAndKeepsTheFields() {
        StudentsFixture f;
        QVERIFY(f.open());
        f.view->sEdit4->setText("Черновик");
        f.view->sEdit5->setText("20");
        f.view->sBitBtn3->click();
        QVERIFY(!f.view->isVisible());
        QCOMPARE(f.program.Form1->visibleView(), nullptr);
        f.program.Form1->N4->trigger();
        QCOMPARE(f.view->sEdit4->text(), QStringLiteral("Черновик"));
        QCOMPARE(f.view->sEdit5->text(), QStringLiteral("20"));
    }
};

QTEST_MAIN(StudentsTest)
#include "students_test.moc"
