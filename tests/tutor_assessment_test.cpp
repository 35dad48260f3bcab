// The tutor's assessment through its view: which projects are listed, where each of the 27
// marks is stored, and when nothing is stored.
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "TutorAtWork.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "assessment/MarkTally.h"
#include "assessment/TutorAssessmentView.h"
#include "data/TDataModule3.h"
#include "widgets/DbGrid.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace GuiDriver;

namespace {

// The drop-downs of each tab, top to bottom; the k-th of tab t stores into column i<t>_<k>.
const QList<QList<int>> comboNumbers{
    {1, 2, 3, 4, 5, 6, 7, 8},
    {16, 17, 18, 19, 20, 21, 22, 23},
    {15, 14, 13, 12, 11, 10, 9},
    {27, 26, 25, 24},
};

// One criterion: the object name of its drop-down, the proekt column that receives its mark, and
// the 0-based index of the tab it sits on.
struct Mark {
    QString combo;
    QString column;
    int tab;
};

// Walks the tabs in order and each tab's drop-downs top to bottom, giving 8+8+7+4 = 27 marks; for
// example tab index 2, k = 0 yields sComboBox15 stored in i3_1, since both numbers in the column
// are 1-based.
QList<Mark> allMarks() {
    QList<Mark> marks;
    for (int t = 0; t < comboNumbers.size(); ++t)
        for (int k = 0; k < comboNumbers[t].size(); ++k)
            marks.append({QStringLiteral("sComboBox%1").arg(comboNumbers[t][k]),
                          QStringLiteral("i%1_%2").arg(t + 1).arg(k + 1), t});
    return marks;
}

// Joins every column with '+', e.g. "i1_1+i1_2+…+i4_4", so one select through stored() adds up all
// 27 stored marks.
QString columnsSum() {
    QStringList columns;
    for (const Mark& mark : allMarks())
        columns << mark.column;
    return columns.join('+');
}

// The first text is only the start of the refusal, which goes on to name the criteria; the second
// follows a store while the list still has projects, and the third follows the store that empties
// it.
const QString notAll = QStringLiteral("Оценены не все критерии. Проверьте!");
const QString storedNext = QStringLiteral("Оценка сохранена.");
const QString storedDone = QStringLiteral("Оценка сохранена.\nВсе проекты списка оценены.");
const QStringList tabCaptions{"Сформированность познавательных УУД", "Сформированность коммуникативных УУД",
                              "Сформированность регулятивных УУД", "Защита темы проекта (проектной идеи)"};

// In every drop-down, index 0 is the prompt and index m+1 stands for mark m, so chooseAll(1) gives
// every criterion 0 and chooseAll(3) gives every criterion 2.
struct Fixture : TutorAtWork<TutorAssessmentView> {
    bool open() { return openView(&TForm1::N8, "sPanel6"); }
    QComboBox* combo(const QString& name) const { return view->findChild<QComboBox*>(name); }
    void chooseAll(int item) {
        for (const Mark& mark : allMarks())
            combo(mark.combo)->setCurrentIndex(item);
    }
    void assess() { view->sBitBtn6->click(); }
    // The dataset behind the project list; its current row is the project that assess() stores
    // into.
    Dataset* list() const { return program.DataModule3->ADOQuery9; }
    // Reads column 0 of every grid row, which is the topic shown, so the result is exactly what
    // the tutor sees, in grid order.
    QStringList listed() const {
        QStringList topics;
        QAbstractItemModel* model = view->sDBGrid4->model();
        for (int r = 0; r < model->rowCount(); ++r)
            topics << model->index(r, 0).data().toString();
        return topics;
    }
    // The column is pasted into the SQL text, so an expression such as columnsSum() works too; a
    // NULL column comes back as a null QVariant.
    QVariant stored(const QString& column, qint64 project) {
        return db.scalar("select " + column + " from proekt where id=:p", {{"p", project}});
    }
};

} // namespace

class TutorAssessmentTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    // Four projects are added, but only the tutor's own projects that still lack marks should be
    // listed: the other tutor's project and the one given all 27 marks are left out, and the two
    // kept appear in the order they were added.
    void listsOnlyTheTutorsUnassessedProjects() {
        Fixture s;
        s.db.addProject("Своя тема", s.student, s.tutor);
        s.db.addProject("Чужая тема", s.student, s.otherTutor);
        const qint64 done = s.db.addProject("Оценённая тема", s.student, s.tutor);
        s.db.setTutorMarks(done, QList<int>(27, 1));
        s.db.addProject("Вторая своя тема", s.student, s.tutor, 2, 2, 2);
        QVERIFY(s.open());
        QCOMPARE(s.listed(), QStringList({"Своя тема", "Вторая своя тема"}));
        screenshot(s.program.Form1.get(), "tutor_assessment");
        s.view->sPageControl1->setCurrentIndex(3);
        screenshot(s.view, "tutor_assessment_tab4");
        s.view->sPageControl1->setCurrentIndex(1);
        screenshot(s.view, "tutor_assessment_tab2");
    }

    // Each round gives criterion n the n-th digit of its place in base 3: over the three rounds
    // any two criteria get different marks at least once, so a swapped pair fails a round.
    void everyMarkGoesToItsColumn_data() {
        // Row digit d sets power to 3^d, i.e. 1, 3 and 9.
        QTest::addColumn<int>("digit");
        QTest::newRow("units") << 0;
        QTest::newRow("threes") << 1;
        QTest::newRow("nines") << 2;
    }
    void everyMarkGoesToItsColumn() {
        QFETCH(int, digit);
        Fixture s;
        const qint64 project = s.db.addProject("Тема", s.student, s.tutor);
        QVERIFY(s.open());
        const QList<Mark> marks = allMarks();
        int power = 1;
        for (int d = 0; d < digit; ++d)
            power *= 3;
        // Starting at -1 lets the first drop-down of each tab pass the position check.
        int previousTop = -1;
        for (int n = 0; n < marks.size(); ++n) {
            // The drop-down is searched only on its own tab's page, so a criterion placed on the
            // wrong tab fails here.
            QWidget* page = s.view->sPageControl1->widget(marks[n].tab);
            auto* combo = page->findChild<QComboBox*>(marks[n].combo);
            QVERIFY2(combo, qPrintable(marks[n].combo));
            // Top to bottom in the listed order on its tab.
            if (n > 0 && marks[n - 1].tab == marks[n].tab)
                QVERIFY2(combo->y() > previousTop, qPrintable(marks[n].combo));
            previousTop = combo->y();
            // Criterion n gets digit `digit` of n in base 3; for example n = 14 in round "threes"
            // gives 14/3 = 4, 4%3 = 1, so index 2 and a stored 1. Since 27 = 3^3, no two criteria
            // share all three digits.
            combo->setCurrentIndex(n / power % 3 + 1);
        }

        s.assess();

        // value(0) yields an empty Shown when no box appeared, so a missing message fails the
        // comparison instead of indexing past the end.
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);
        QCOMPARE(s.stored("oc_t", project).toInt(), 1);
        for (int n = 0; n < marks.size(); ++n) {
            const QVariant value = s.stored(marks[n].column, project);
            // Null is checked separately because a null value converts to 0, which is a valid
            // mark.
            QVERIFY2(!value.isNull() && value.toInt() == n / power % 3,
                     qPrintable(marks[n].combo + " -> " + marks[n].column));
        }
        // With the only project stored, the view closes and the list is empty.
        QVERIFY(!s.view->isVisible());
        QVERIFY(s.listed().isEmpty());
    }

    // A criterion's label is the QLabel whose buddy is its drop-down; textOf gives an empty string
    // when none is linked. The trailing blank in "Планирование " is compared as it stands.
    void criteriaAreLabelled() {
        Fixture s;
        QVERIFY(s.open());
        const QList<QLabel*> labels = s.view->findChildren<QLabel*>();
        const auto textOf = [&](const QString& combo) {
            for (QLabel* label : labels)
                if (label->buddy() == s.combo(combo))
                    return label->text();
            return QString();
        };
        QCOMPARE(textOf("sComboBox13"), QStringLiteral("Прогнозирование"));
        QCOMPARE(textOf("sComboBox27"), QStringLiteral("Актуальность проекта"));
        QCOMPARE(textOf("sComboBox14"), QStringLiteral("Планирование "));
        for (const Mark& mark : allMarks()) {
            QVERIFY2(!textOf(mark.combo).isEmpty(), qPrintable(mark.combo));
            QCOMPARE(s.combo(mark.combo)->accessibleName(), textOf(mark.combo));
            // Four items: the prompt plus marks 0, 1 and 2.
            QCOMPARE(s.combo(mark.combo)->count(), 4);
        }
    }

    void sameMarkEverywhere_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("total");
        // Item 1 is mark 0 on all 27 criteria, giving 0; item 3 is mark 2, giving 27 × 2 = 54.
        QTest::newRow("all zero") << 1 << 0;
        QTest::newRow("all two") << 3 << 54;
    }
    void sameMarkEverywhere() {
        QFETCH(int, item);
        QFETCH(int, total);
        Fixture s;
        const qint64 project = s.db.addProject("Тема", s.student, s.tutor);
        QVERIFY(s.open());
        s.chooseAll(item);
        QCOMPARE(s.view->tally->total->text(), QStringLiteral("Сумма: %1").arg(total));
        s.assess();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);
        // The sum of all stored columns must equal the total shown before the store.
        QCOMPARE(s.stored(columnsSum(), project).toInt(), total);
    }

    // The message names every criterion left at the prompt by its tab and its number there, and
    // the focus goes to the first of them on its tab, from whichever tab "Оценить" was pressed.
    void anyUnchosenCriterionStoresNothing_data() {
        // Numbers are 1-based positions on the tab: sComboBox23 is 8th in {16…23}, sComboBox13 is
        // 3rd in {15, 14, 13, …}, and sComboBox24 is 4th in {27, 26, 25, 24}. In the last row, the
        // numbers on one tab are listed in ascending order, the tabs are listed in order, and they
        // are separated by "; ".
        QTest::addColumn<QStringList>("unchosen");
        QTest::addColumn<int>("pressedOnTab");
        QTest::addColumn<QString>("named");
        QTest::addColumn<int>("focusTab");
        const auto tab = [](int t, const char* numbers) {
            return QStringLiteral("вкладка «%1» — %2").arg(tabCaptions[t], QString::fromUtf8(numbers));
        };
        QTest::newRow("tab 1") << QStringList{"sComboBox1"} << 3 << tab(0, "1") << 0;
        QTest::newRow("tab 2") << QStringList{"sComboBox23"} << 0 << tab(1, "8") << 1;
        QTest::newRow("tab 3") << QStringList{"sComboBox13"} << 1 << tab(2, "3") << 2;
        QTest::newRow("tab 4") << QStringList{"sComboBox24"} << 2 << tab(3, "4") << 3;
        QTest::newRow("two on tab 3 and one on tab 4") << QStringList{"sComboBox26", "sComboBox11", "sComboBox13"} << 3
                                                       << tab(2, "3, 5") + "; " + tab(3, "2") << 2;
    }
    void anyUnchosenCriterionStoresNothing() {
        QFETCH(QStringList, unchosen);
        QFETCH(int, pressedOnTab);
        QFETCH(QString, named);
        QFETCH(int, focusTab);
        Fixture s;
        const qint64 project = s.db.addProject("Тема", s.student, s.tutor);
        QVERIFY(s.open());
        // Every criterion is set to mark 1 first, so only the listed ones are left at the prompt.
        s.chooseAll(2);
        for (const QString& combo : unchosen)
            s.combo(combo)->setCurrentIndex(0);
        s.view->sPageControl1->setCurrentIndex(pressedOnTab);
        QVERIFY(s.view->sBitBtn6->isVisible());

        s.assess();

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, notAll + "\nНе оценены критерии: " + named + ".");
        // Neither the flag nor any single mark is written when the check fails.
        QCOMPARE(s.stored("oc_t", project).toInt(), 0);
        QVERIFY(s.stored("i1_1", project).isNull());
        QVERIFY(s.view->isVisible());
        QCOMPARE(s.view->sPageControl1->currentIndex(), focusTab);
        // With several criteria left at the prompt, the first is sComboBox13: it is on the
        // earliest tab (index 2) and 3rd there, ahead of 5th sComboBox11.
        QWidget* first = s.combo(unchosen.size() > 1 ? "sComboBox13" : unchosen[0]);
        QCOMPARE(s.view->window()->focusWidget(), first);
        QVERIFY(first->isVisible());
        for (const Mark& mark : allMarks())
            QCOMPARE(s.combo(mark.combo)->currentIndex(), unchosen.contains(mark.combo) ? 0 : 2);
        QCOMPARE(s.listed(), QStringList{"Тема"});
    }

    // "Оценено N из 27" and the sum follow every choice, on every tab, and the reset.
    void tallyFollowsTheChoices() {
        Fixture s;
        s.db.addProject("Тема", s.student, s.tutor);
        QVERIFY(s.open());
        const auto tally = [&] { return s.view->tally->counted->text() + " | " + s.view->tally->total->text(); };
        QCOMPARE(tally(), "Оценено 0 из 27 | Сумма: 0");
        const QList<Mark> marks = allMarks();
        int sum = 0;
        for (int n = 0; n < marks.size(); ++n) {
            // Index n%3+1 is mark n%3, so after all 27 choices the sum is 9 × (0+1+2) = 27.
            s.combo(marks[n].combo)->setCurrentIndex(n % 3 + 1);
            sum += n % 3;
            QCOMPARE(tally(), QStringLiteral("Оценено %1 из 27 | Сумма: %2").arg(n + 1).arg(sum));
        }
        // sComboBox24 is marks[26], whose mark 26%3 = 2 drops out, leaving a sum of 25.
        s.combo("sComboBox24")->setCurrentIndex(0); // back to the prompt: its mark no longer counts
        QCOMPARE(tally(), QStringLiteral("Оценено 26 из 27 | Сумма: %1").arg(sum - 26 % 3));
        for (int t = 0; t < 4; ++t) {
            s.view->sPageControl1->setCurrentIndex(t);
            QVERIFY(s.view->tally->isVisible());
            QVERIFY(s.view->sBitBtn6->isVisible());
            QVERIFY(s.view->sBitBtn9->isVisible());
            // The tally and both buttons must stay visible on each tab, and the button must not
            // overlap the tab widget.
            QVERIFY(!s.view->sPageControl1->geometry().intersects(s.view->sBitBtn6->geometry()));
        }
        screenshot(s.view, "tutor_assessment_tally");
        // Closing and reopening through N8 must bring the tally back to zero.
        s.view->sBitBtn9->click();
        s.program.Form1->N8->trigger();
        QCOMPARE(tally(), "Оценено 0 из 27 | Сумма: 0");
    }

    // A stored assessment is confirmed and the view goes on to the next project of the list, the
    // form cleared; after the last the tutor is told the list is done and the view closes.
    void goesOnToTheNextProject() {
        Fixture s;
        QList<qint64> projects;
        for (const char* topic : {"Первая", "Вторая", "Третья"})
            projects << s.db.addProject(QString::fromUtf8(topic), s.student, s.tutor);
        QVERIFY(s.open());

        const auto assessCurrent = [&](const QString& expectedTopic, int item) {
            QCOMPARE(s.list()->value("proekt.nam").toString(), expectedTopic);
            s.chooseAll(item);
            // Leaving tab 2 selected makes the return to tab 0 after a store observable.
            s.view->sPageControl1->setCurrentIndex(2);
            s.assess();
        };
        // Starts on the middle row so that the test covers both moving to the following row and
        // wrapping to the top.
        s.list()->setCurrentRow(1);
        assessCurrent("Вторая", 3);
        QCOMPARE(MessageBox::takeShown().value(0).text, storedNext);
        QVERIFY(s.view->isVisible());
        QCOMPARE(s.listed(), (QStringList{"Первая", "Третья"}));
        // After "Вторая" leaves the list, row 1 is "Третья", the project that followed it.
        QCOMPARE(s.view->sDBGrid4->currentIndex().row(), 1); // the one after the stored
        QCOMPARE(s.view->sPageControl1->currentIndex(), 0);
        QCOMPARE(s.view->tally->counted->text(), "Оценено 0 из 27");
        QCOMPARE(s.view->window()->focusWidget(), s.combo("sComboBox1"));

        assessCurrent("Третья", 2); // the last row: round to the top
        QCOMPARE(MessageBox::takeShown().value(0).text, storedNext);
        QCOMPARE(s.listed(), QStringList{"Первая"});

        assessCurrent("Первая", 1);
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);
        QVERIFY(!s.view->isVisible());
        // Item 1 → 0 for "Первая", item 3 → 2 for "Вторая", item 2 → 1 for "Третья".
        QCOMPARE(s.stored("i1_1", projects[0]).toInt(), 0);
        QCOMPARE(s.stored("i1_1", projects[1]).toInt(), 2);
        QCOMPARE(s.stored("i1_1", projects[2]).toInt(), 1);
    }

    void reopeningResetsTabAndChoices() {
        Fixture s;
        s.db.addProject("Тема", s.student, s.tutor);
        QVERIFY(s.open());
        // Item 3 on every drop-down and tab 2 make both resets visible after reopening.
        s.chooseAll(3);
        s.view->sPageControl1->setCurrentIndex(2);
        s.view->sBitBtn9->click();
        QVERIFY(!s.view->isVisible());
        QCOMPARE(s.combo("sComboBox9")->currentIndex(), 3); // closing keeps the choices

        s.program.Form1->N8->trigger();

        QVERIFY(s.view->isVisible());
        QCOMPARE(s.view->sPageControl1->currentIndex(), 0);
        for (const Mark& mark : allMarks())
            QCOMPARE(s.combo(mark.combo)->currentIndex(), 0);
    }

    // With no projects listed, a complete set of choices still stores nothing: only the one
    // message appears and the view stays open.
    void emptyListHasNothingToAssess() {
        Fixture s;
        QVERIFY(s.open());
        s.chooseAll(2);
        QCOMPARE(s.view->tally->counted->text(), "Оценено 27 из 27");
        s.assess();
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Нет проектов для оценки."));
        QVERIFY(s.view->isVisible());
    }

    // Another copy of the program stores the assessment after this one read the list.
    void assessedMeanwhileIsNotOverwritten() {
        Fixture s;
        const qint64 project = s.db.addProject("Тема", s.student, s.tutor);
        QVERIFY(s.open());
        // The marks are stored after the view has read its list, so the list the view holds still
        // shows the project as unassessed.
        s.db.setTutorMarks(project, QList<int>(27, 1));
        s.chooseAll(3);

        s.assess();

        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains("уже оценён"), qPrintable(shown[0].text));
        // 27 × 1 from the earlier store remains, not the 54 that item 3 on every criterion would
        // give, and the list is read again, leaving it empty.
        QCOMPARE(s.stored(columnsSum(), project).toInt(), 27);
        QVERIFY(s.listed().isEmpty());
    }
};

QTEST_MAIN(TutorAssessmentTest)
#include "tutor_assessment_test.moc"
