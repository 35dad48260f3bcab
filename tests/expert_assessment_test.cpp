// The experts' assessment through its view: the two-expert rule, where each of the 10 marks of
// either set is stored, and two copies of the program assessing one project at once.
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "ProgramCopy.h"
#include "TestDatabase.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "assessment/ExpertAssessmentView.h"
#include "assessment/MarkTally.h"
#include "data/DatabaseFile.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "widgets/DbGrid.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace GuiDriver;

namespace {

// sComboBox28 … sComboBox37, top to bottom, hold criteria 1 … 10.
QString comboOf(int criterion) {
    return QStringLiteral("sComboBox%1").arg(27 + criterion);
}

const QString alreadyFirst =
    QStringLiteral("Вы уже оценили этот проект. Вторую экспертную оценку даёт другой эксперт.");
const QString nothingToAssess = QStringLiteral("Нет проектов для оценки.");
const QString storedNext = QStringLiteral("Оценка сохранена.");
const QString storedDone = QStringLiteral("Оценка сохранена.\nВсе проекты списка оценены.");

void chooseAll(QWidget* view, int item) {
    for (int n = 1; n <= 10; ++n)
        view->findChild<QComboBox*>(comboOf(n))->setCurrentIndex(item);
}

QStringList listed(ExpertAssessmentView* view) {
    QStringList topics;
    QAbstractItemModel* model = view->sDBGrid5->model();
    for (int r = 0; r < model->rowCount(); ++r)
        topics << model->index(r, 1).data().toString();
    return topics;
}

using OtherCopy = ProgramCopy<ExpertAssessmentView>;

struct Fixture {
    TestDatabase db{TestDatabase::Content::Reference};
    qint64 tutor = db.addUser("Смирнова Анна Петровна", "t", true);
    qint64 a = db.addUser("Эксперт Первый", "a", false, true);
    qint64 b = db.addUser("Эксперт Второй", "b", false, true);
    qint64 c = db.addUser("Эксперт Третий", "c", false, true);
    qint64 student = db.addStudent("Петров Пётр");
    Program program;
    ExpertAssessmentView* view = nullptr;

    qint64 assessedProject(const QString& topic) {
        const qint64 id = db.addProject(topic, student, tutor);
        db.setTutorMarks(id, QList<int>(27, 2));
        return id;
    }
    bool start() {
        if (startAndSignIn(program, "Эксперт Первый", "a") != Program::Outcome::SignedIn)
            return false;
        view = program.Form1->findChild<ExpertAssessmentView*>("sPanel7");
        return openView();
    }
    bool openView() {
        program.Form1->N9->trigger();
        return view && view->isVisible();
    }
    void signInAs(const QString& fio, const QString& password) {
        whenModalShows("Form2",
                       [fio, password](QWidget* modal) { signIn(static_cast<TForm2*>(modal), fio, password); });
        program.Form1->N11->trigger();
    }
    QVariant stored(const QString& column, qint64 project) {
        return db.scalar("select " + column + " from proekt where id=:p", {{"p", project}});
    }
    // The marks of one set, criteria 1 … 10 (-1 for a mark not stored).
    QList<int> set(int number, qint64 project) {
        QList<int> marks;
        for (int n = 1; n <= 10; ++n) {
            const QVariant v = stored(QStringLiteral("p%1_%2").arg(number).arg(n), project);
            marks << (v.isNull() ? -1 : v.toInt());
        }
        return marks;
    }
};

} // namespace

class ExpertAssessmentTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    void listsProjectsAwaitingAnExpert() {
        Fixture s;
        s.db.addProject("Без оценки тьютора", s.student, s.tutor);
        s.assessedProject("Оценён тьютором");
        const qint64 first = s.assessedProject("Есть первый эксперт");
        s.db.setExpertMarks(first, 1, s.b, QList<int>(10, 1));
        const qint64 both = s.assessedProject("Оба эксперта");
        s.db.setExpertMarks(both, 1, s.b, QList<int>(10, 1));
        s.db.setExpertMarks(both, 2, s.c, QList<int>(10, 1));
        QVERIFY(s.start());
        QCOMPARE(listed(s.view), QStringList({"Оценён тьютором", "Есть первый эксперт"}));
        screenshot(s.program.Form1.get(), "expert_assessment");
    }

    // The expert's assessment of one project from none through the first to both.
    void twoDifferentExpertsAssessOnce() {
        Fixture s;
        const qint64 project = s.assessedProject("Тема");
        QVERIFY(s.start());
        QCOMPARE(listed(s.view), QStringList{"Тема"});

        // None stored: A becomes the first expert; the project stays listed for everybody, but for
        // A his list is done.
        chooseAll(s.view, 2);
        s.view->sBitBtn7->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);
        QVERIFY(!s.view->isVisible());
        QCOMPARE(s.stored("oc_e1", project).toInt(), 1);
        QCOMPARE(s.stored("id_e1", project).toLongLong(), s.a);
        QCOMPARE(s.set(1, project), QList<int>(10, 1));
        QVERIFY(s.openView());
        QCOMPARE(listed(s.view), QStringList{"Тема"});

        // A again: told so, nothing stored, the view stays with his choices.
        chooseAll(s.view, 3);
        s.view->sBitBtn7->click();
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, alreadyFirst);
        QVERIFY(s.view->isVisible());
        QCOMPARE(s.view->findChild<QComboBox*>(comboOf(10))->currentIndex(), 3);
        QCOMPARE(s.stored("oc_e2", project).toInt(), 0);
        QCOMPARE(s.set(1, project), QList<int>(10, 1));
        QCOMPARE(s.set(2, project), QList<int>(10, -1));

        // B: the second set; the project leaves the list.
        s.signInAs("Эксперт Второй", "b");
        QVERIFY(s.openView());
        chooseAll(s.view, 3);
        s.view->sBitBtn7->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);
        QVERIFY(!s.view->isVisible());
        QCOMPARE(s.stored("oc_e2", project).toInt(), 1);
        QCOMPARE(s.stored("id_e2", project).toLongLong(), s.b);
        QCOMPARE(s.set(1, project), QList<int>(10, 1));
        QCOMPARE(s.set(2, project), QList<int>(10, 2));

        // C never sees it, and "Оценить" on the empty list says so.
        s.signInAs("Эксперт Третий", "c");
        QVERIFY(s.openView());
        QVERIFY(listed(s.view).isEmpty());
        chooseAll(s.view, 1);
        s.view->sBitBtn7->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, nothingToAssess);
        QVERIFY(s.view->isVisible());
        QCOMPARE(s.stored("id_e2", project).toLongLong(), s.b);
    }

    // Each round gives criterion n a digit of a number in base 3 (different numbers for the
    // two sets): over the rounds any two criteria, and the two sets, differ at least once.
    void everyMarkGoesToItsColumn_data() {
        QTest::addColumn<int>("digit");
        QTest::newRow("units") << 0;
        QTest::newRow("threes") << 1;
        QTest::newRow("nines") << 2;
    }
    void everyMarkGoesToItsColumn() {
        QFETCH(int, digit);
        int power = 1;
        for (int d = 0; d < digit; ++d)
            power *= 3;
        const auto markOf = [power](int number) { return number / power % 3; };
        Fixture s;
        const qint64 project = s.assessedProject("Тема");
        QVERIFY(s.start());
        int previousTop = -1;
        for (int n = 1; n <= 10; ++n) {
            auto* combo = s.view->findChild<QComboBox*>(comboOf(n));
            QVERIFY(combo->y() > previousTop);
            previousTop = combo->y();
            combo->setCurrentIndex(markOf(n - 1) + 1);
        }
        s.view->sBitBtn7->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);
        s.signInAs("Эксперт Второй", "b");
        QVERIFY(s.openView());
        for (int n = 1; n <= 10; ++n)
            s.view->findChild<QComboBox*>(comboOf(n))->setCurrentIndex(markOf(n + 16) + 1);
        s.view->sBitBtn7->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);

        QList<int> first, second;
        for (int n = 1; n <= 10; ++n) {
            first << markOf(n - 1);
            second << markOf(n + 16);
        }
        QCOMPARE(s.set(1, project), first);
        QCOMPARE(s.set(2, project), second);
    }

    void criteriaAreLabelled() {
        Fixture s;
        QVERIFY(s.start());
        const QList<QLabel*> labels = s.view->findChildren<QLabel*>();
        const auto textOf = [&](int criterion) {
            for (QLabel* label : labels)
                if (label->buddy() && label->buddy()->objectName() == comboOf(criterion))
                    return label->text();
            return QString();
        };
        QCOMPARE(textOf(1), QStringLiteral("Культура оформления сопровождающих материалов"));
        QCOMPARE(textOf(7), QStringLiteral("Организация представления проекта"));
        QCOMPARE(textOf(8), QStringLiteral("Культура публичного выступления"));
        QCOMPARE(textOf(10), QStringLiteral("Самооценка проекта"));
        for (int n = 1; n <= 10; ++n) {
            auto* combo = s.view->findChild<QComboBox*>(comboOf(n));
            QCOMPARE(combo->accessibleName(), textOf(n));
            QCOMPARE(combo->count(), 4);
            QVERIFY(!combo->isEditable());
        }
    }

    // The message names the criteria left at the prompt by group and number in it; the focus goes
    // to the first of them.
    void unchosenCriterionStoresNothing_data() {
        QTest::addColumn<QList<int>>("unchosen"); // criteria 1 … 10
        QTest::addColumn<QString>("named");
        QTest::newRow("one") << QList<int>{7} << "группа «Защита проекта» — 2";
        QTest::newRow("in both groups") << QList<int>{10, 2, 5}
                                        << "группа «Оценка продукта проекта» — 2, 5; группа «Защита проекта» — 5";
    }
    void unchosenCriterionStoresNothing() {
        QFETCH(QList<int>, unchosen);
        QFETCH(QString, named);
        Fixture s;
        const qint64 project = s.assessedProject("Тема");
        QVERIFY(s.start());
        chooseAll(s.view, 2);
        for (int n : unchosen)
            s.view->findChild<QComboBox*>(comboOf(n))->setCurrentIndex(0);
        s.view->sBitBtn7->click();
        QCOMPARE(MessageBox::takeShown().value(0).text,
                 QStringLiteral("Оценены не все критерии. Проверьте!\nНе оценены критерии: ") + named + ".");
        QVERIFY(s.view->isVisible());
        QCOMPARE(s.view->window()->focusWidget(),
                 s.view->findChild<QComboBox*>(comboOf(*std::min_element(unchosen.begin(), unchosen.end()))));
        QCOMPARE(s.stored("oc_e1", project).toInt(), 0);
        QCOMPARE(s.set(1, project), QList<int>(10, -1));
    }

    // "Оценено N из 10" and the sum of the marks chosen follow every choice and the reset.
    void tallyFollowsTheChoices() {
        Fixture s;
        s.assessedProject("Тема");
        QVERIFY(s.start());
        const auto tally = [&] { return s.view->tally->counted->text() + " | " + s.view->tally->total->text(); };
        QCOMPARE(tally(), "Оценено 0 из 10 | Сумма: 0");
        int sum = 0;
        for (int n = 1; n <= 10; ++n) {
            s.view->findChild<QComboBox*>(comboOf(n))->setCurrentIndex((n + 1) % 3 + 1);
            sum += (n + 1) % 3;
            QCOMPARE(tally(), QStringLiteral("Оценено %1 из 10 | Сумма: %2").arg(n).arg(sum));
        }
        QVERIFY(s.view->tally->isVisible());
        QVERIFY(!s.view->tally->geometry().intersects(s.view->sBitBtn7->geometry()));
        screenshot(s.view, "expert_assessment_tally");
        s.view->sBitBtn8->click();
        QVERIFY(s.openView());
        QCOMPARE(tally(), "Оценено 0 из 10 | Сумма: 0");
    }

    // A stored set goes on to the next project that awaits this expert: not one whose first set he
    // stored (it stays in the list for another expert). The last one stored, the list is done.
    void goesOnToTheNextProject() {
        Fixture s;
        const qint64 own = s.assessedProject("Своя первая");
        s.db.setExpertMarks(own, 1, s.a, QList<int>(10, 1));
        const qint64 first = s.assessedProject("Первая");
        const qint64 second = s.assessedProject("Вторая");
        const qint64 third = s.assessedProject("Третья");
        s.db.setExpertMarks(third, 1, s.b, QList<int>(10, 1));
        QVERIFY(s.start());
        Dataset* list = s.program.DataModule3->ADOQuery11;
        QStringList awaiting = listed(s.view);
        awaiting.sort();
        QCOMPARE(awaiting, (QStringList{"Вторая", "Первая", "Своя первая", "Третья"}));
        const auto current = [&] { return list->value("proekt.nam").toString(); };

        // "Первая" stays listed for another expert; the view goes on to one that awaits this one.
        list->setCurrentRow(list->findRow("proekt.nam", "Первая"));
        chooseAll(s.view, 3);
        s.view->sBitBtn7->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedNext);
        QVERIFY(s.view->isVisible());
        QVERIFY(listed(s.view).contains("Первая"));
        const QString next = current();
        QVERIFY2(next == "Вторая" || next == "Третья", qPrintable(next));
        QCOMPARE(s.view->tally->counted->text(), "Оценено 0 из 10");
        QCOMPARE(s.view->window()->focusWidget(), s.view->findChild<QComboBox*>(comboOf(1)));

        chooseAll(s.view, next == "Вторая" ? 2 : 1);
        s.view->sBitBtn7->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedNext);
        QCOMPARE(current(), next == "Вторая" ? "Третья" : "Вторая");

        chooseAll(s.view, next == "Вторая" ? 1 : 2);
        s.view->sBitBtn7->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);
        QVERIFY(!s.view->isVisible());
        QCOMPARE(s.set(1, first), QList<int>(10, 2));
        QCOMPARE(s.set(1, second), QList<int>(10, 1));
        QCOMPARE(s.set(2, third), QList<int>(10, 0));
        QCOMPARE(s.set(2, own), QList<int>(10, -1));
    }

    // Several copies of the program read the list while the project has no expert's assessment,
    // then press "Оценить" one after another: never an overwrite, a refusal says why.
    void copiesPressingAtOnce_data() {
        QTest::addColumn<QList<int>>("users"); // 0 = A, 1 = B, 2 = C, in the order they press
        QTest::addColumn<int>("secondExpert"); // -1 for none
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("two experts") << QList<int>{0, 1} << 1 << QStringList{"", ""};
        QTest::newRow("one expert twice") << QList<int>{0, 0} << -1 << QStringList{"", alreadyFirst};
        QTest::newRow("three experts") << QList<int>{0, 1, 2} << 1
                                       << QStringList{"", "", "оценили два других эксперта"};
    }
    void copiesPressingAtOnce() {
        QFETCH(QList<int>, users);
        QFETCH(int, secondExpert);
        QFETCH(QStringList, messages);
        Fixture s;
        const qint64 experts[] = {s.a, s.b, s.c};
        const qint64 project = s.assessedProject("Тема");
        std::vector<std::unique_ptr<OtherCopy>> copies;
        for (int user : users) {
            copies.push_back(std::make_unique<OtherCopy>(experts[user]));
            copies.back()->view.prepare();
            QCOMPARE(listed(&copies.back()->view), QStringList{"Тема"});
        }
        for (size_t i = 0; i < copies.size(); ++i) {
            // Copy i marks every criterion with item i + 1, so each set shows whose it is.
            chooseAll(&copies[i]->view, static_cast<int>(i) + 1);
            copies[i]->view.sBitBtn7->click();
            const QList<MessageBox::Shown> shown = MessageBox::takeShown();
            if (messages[i].isEmpty()) { // stored: nothing else awaits this expert
                QCOMPARE(shown.size(), 1);
                QCOMPARE(shown[0].text, storedDone);
            } else {
                QCOMPARE(shown.size(), 1);
                QVERIFY2(shown[0].text.contains(messages[i]), qPrintable(shown[0].text));
            }
        }
        QCOMPARE(s.stored("id_e1", project).toLongLong(), experts[users[0]]);
        QCOMPARE(s.set(1, project), QList<int>(10, 0));
        if (secondExpert < 0) {
            QCOMPARE(s.stored("oc_e2", project).toInt(), 0);
            QVERIFY(s.stored("id_e2", project).isNull());
            QCOMPARE(s.set(2, project), QList<int>(10, -1));
        } else {
            QCOMPARE(s.stored("id_e2", project).toLongLong(), experts[secondExpert]);
            QCOMPARE(s.set(2, project), QList<int>(10, 1));
        }
    }

    // The expert's role is read from the database at "Оценить": taken away in another copy since
    // the sign-in, nothing is stored and the user is told why.
    void expertRoleTakenAwayMeanwhileStoresNothing() {
        Fixture s;
        const qint64 project = s.assessedProject("Тема");
        QVERIFY(s.start());
        s.db.engine().execute("update spr set pr_e=0 where id=:p", {{"p", s.a}});
        chooseAll(s.view, 3);
        s.view->sBitBtn7->click();
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith("Давать экспертную оценку может только эксперт"), qPrintable(shown[0].text));
        QCOMPARE(s.stored("oc_e1", project).toInt(), 0);
        QCOMPARE(s.set(1, project), QList<int>(10, -1));
        QVERIFY(!s.view->isVisible());
    }
};

QTEST_MAIN(ExpertAssessmentTest)
#include "expert_assessment_test.moc"
