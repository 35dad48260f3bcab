// The third expert: the divergence rule at its edges, who may be the third expert, his marks stored
// once when two copies store at the same moment, and where they show (report, workbook, agreement).
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "ProgramCopy.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "assessment/MarkScale.h"
#include "assessment/MarkTally.h"
#include "assessment/ThirdAssessmentView.h"
#include "data/Criteria.h"
#include "data/DbError.h"
#include "data/DivergenceRule.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "report/AgreementTables.h"
#include "report/CriteriaSheetColumns.h"
#include "report/ExpertAgreementWindow.h"
#include "report/ProtocolPdf.h"
#include "report/ProtocolSource.h"
#include "report/ReportColumns.h"
#include "report/ReportFilterBuilder.h"
#include "report/ReportWorkbook.h"
#include "report/TForm4.h"
#include "widgets/DbGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/TaskStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

using namespace GuiDriver;

namespace {

QStringList listed(ThirdAssessmentView* view) {
    QStringList topics;
    QAbstractItemModel* model = view->thirdExpertGrid->model();
    for (int r = 0; r < model->rowCount(); ++r)
        topics << model->index(r, 1).data().toString();
    return topics;
}

// Every drop-down of the view on the item of mark `mark` (the prompt is item 0).
void chooseAll(ThirdAssessmentView* view, int mark) {
    for (int k = 0; k < view->marks().size(); ++k)
        view->marks().combo(k)->setCurrentIndex(mark + 1);
}

// A copy of the program of one expert: its own connection, data module and third-expert view.
struct Copy : ProgramCopy<ThirdAssessmentView> {
    using ProgramCopy::ProgramCopy;
    QStringList open() {
        view.prepare();
        return listed(&view);
    }
};

struct Fixture {
    TestDatabase db{TestDatabase::Content::Reference};
    // The tutor is an expert as well: he must not be a third expert of his own project.
    qint64 tutor = db.addUser("Смирнова Анна Петровна", "t", true, true);
    qint64 a = db.addUser("Эксперт Первый", "a", false, true);
    qint64 b = db.addUser("Эксперт Второй", "b", false, true);
    qint64 c = db.addUser("Эксперт Третий", "c", false, true);
    qint64 d = db.addUser("Эксперт Четвёртый", "d", false, true);
    qint64 student = db.addStudent("Петров Пётр");

    qint64 project(const QString& topic, const QList<int>& first, const QList<int>& second) {
        const qint64 id = db.addProject(topic, student, tutor);
        db.setTutorMarks(id, QList<int>(27, 2));
        db.setExpertMarks(id, 1, a, first);
        db.setExpertMarks(id, 2, b, second);
        return id;
    }
    QVariant stored(const QString& column, qint64 project) {
        return db.scalar("select " + column + " from proekt where id=:p", {{"p", project}});
    }
};

// Ten marks of 1 with the first `twos` criteria at 2.
QList<int> onesWithTwos(int twos) {
    QList<int> marks(10, 1);
    for (int k = 0; k < twos; ++k)
        marks[k] = 2;
    return marks;
}

// Ten marks of 1 with `count` criteria at 0 (first) where the other set has 2 and the same number the
// other way round, so that the sums stay equal.
std::pair<QList<int>, QList<int>> opposites(int count) {
    QList<int> first(10, 1), second(10, 1);
    for (int k = 0; k < count; ++k) {
        first[k] = k % 2 ? 2 : 0;
        second[k] = k % 2 ? 0 : 2;
    }
    return {first, second};
}

const QString storedDone = QStringLiteral("Оценка сохранена.\nВсе проекты списка оценены.");

int reportRow(Dataset* report, const QString& topic) {
    return report->findRow(QStringLiteral("proekt.nam"), topic);
}

QVariant reportValue(Dataset* report, const QString& topic, const QString& field) {
    return report->valueAt(reportRow(report, topic), report->columnIndex(field));
}

} // namespace

class ThirdExpertTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    // Each case: the rule in force (0: the defaults 4 and 2), the two sets, whether they diverge.
    void divergenceRuleEdges_data() {
        QTest::addColumn<int>("sum");
        QTest::addColumn<int>("criteria");
        QTest::addColumn<QList<int>>("first");
        QTest::addColumn<QList<int>>("second");
        QTest::addColumn<bool>("divergent");
        QTest::newRow("sums 3 apart, default D 4") << 0 << 0 << onesWithTwos(0) << onesWithTwos(3) << false;
        QTest::newRow("sums 4 apart, default D 4") << 0 << 0 << onesWithTwos(4) << onesWithTwos(0) << true;
        QTest::newRow("one 0-2 criterion, default K 2")
            << 0 << 0 << opposites(1).first << QList<int>{2, 1, 1, 1, 1, 1, 1, 1, 1, 1} << false;
        QTest::newRow("two 0-2 criteria, default K 2") << 0 << 0 << opposites(2).first << opposites(2).second << true;
        QTest::newRow("sums 5 apart, D 6") << 6 << 3 << onesWithTwos(5) << onesWithTwos(0) << false;
        QTest::newRow("sums 6 apart, D 6") << 6 << 3 << onesWithTwos(0) << onesWithTwos(6) << true;
        QTest::newRow("two 0-2 criteria, K 3") << 6 << 3 << opposites(2).first << opposites(2).second << false;
        QTest::newRow("three 0-2 criteria, K 3") << 6 << 3 << opposites(3).first << opposites(3).second << true;
        QTest::newRow("equal sets") << 0 << 0 << onesWithTwos(5) << onesWithTwos(5) << false;
    }
    void divergenceRuleEdges() {
        QFETCH(int, sum);
        QFETCH(int, criteria);
        QFETCH(QList<int>, first);
        QFETCH(QList<int>, second);
        QFETCH(bool, divergent);
        Fixture s;
        DivergenceRule rule;
        if (sum) {
            rule = DivergenceRule{sum, criteria};
            DivergenceRule::write(s.db.engine(), rule);
        }
        QCOMPARE(DivergenceRule::read(s.db.engine()), rule);
        QCOMPARE(rule.diverges(first.data(), second.data()), divergent);
        s.project("Тема", first, second);
        s.db.addProject("Без экспертов", s.student, s.tutor);

        Copy copy(s.c);
        QCOMPARE(copy.open(), divergent ? QStringList{"Тема"} : QStringList());
        Dataset* report = copy.dataModule.ADOQuery14;
        report->open();
        QCOMPARE(reportValue(report, "Тема", "divergent").toInt(), divergent ? 1 : 0);
        QCOMPARE(reportValue(report, "Тема", "Расхождение").toString(), divergent ? "есть" : "нет");
        QCOMPARE(reportValue(report, "Без экспертов", "Расхождение").toString(), QStringLiteral("нет"));
        // "только с расхождением"
        ReportFilterBuilder::Controls controls{QString(),
                                               1,
                                               ReportFilterBuilder::anyTutor,
                                               ReportFilterBuilder::anyDirection,
                                               ReportFilterBuilder::anySubject,
                                               true};
        report->setFilter(ReportFilterBuilder::build(controls));
        report->setFiltered(true);
        QCOMPARE(report->recordCount(), divergent ? 1 : 0);
    }

    // Neither of the two experts nor the tutor (an expert too) sees the project; the others do, and the
    // update refuses the three even if they get past the list.
    void onlyAnotherExpertIsThirdExpert() {
        Fixture s;
        const qint64 project = s.project("Тема", onesWithTwos(0), onesWithTwos(6));
        for (const qint64 user : {s.a, s.b, s.tutor}) {
            Copy copy(user);
            QCOMPARE(copy.open(), QStringList());
            Params params{{"pp", project}, {"p11", user}};
            for (const Criterion& criterion : Criteria::flatten(Criteria::expert()))
                params.insert(criterion.param, 1);
            QCOMPARE(copy.dataModule.thirdExpertMarks->exec(params), 0);
        }
        QCOMPARE(s.stored("oc_e3", project).toInt(), 0);
        for (const qint64 user : {s.c, s.d}) {
            Copy copy(user);
            QCOMPARE(copy.open(), QStringList{"Тема"});
        }
        // The schema keeps the rule too.
        bool refused = false;
        try {
            s.db.engine().execute("update proekt set id_e3=:p1 where id=:p2", {{"p1", s.a}, {"p2", project}});
        } catch (const DbError&) {
            refused = true;
        }
        QVERIFY(refused);
    }

    // The third expert's form counts his marks, names those missing, and a stored set goes on to
    // the next project of his list until it is done.
    void formGuidesThroughTheList() {
        Fixture s;
        const qint64 first = s.project("Первая", onesWithTwos(0), onesWithTwos(6));
        const qint64 second = s.project("Вторая", onesWithTwos(0), onesWithTwos(7));
        Copy copy(s.c);
        QCOMPARE(copy.open(), (QStringList{"Первая", "Вторая"}));
        ThirdAssessmentView& view = copy.view;
        QCOMPARE(view.tally->counted->text(), "Оценено 0 из 10");
        for (int k = 0; k < 9; ++k)
            view.marks().combo(k)->setCurrentIndex(MarkScale::itemOf(2));
        QCOMPARE(view.tally->counted->text(), "Оценено 9 из 10");
        QCOMPARE(view.tally->total->text(), "Сумма: 18");

        view.assessButton->click();
        QCOMPARE(MessageBox::takeShown().value(0).text,
                 QStringLiteral("Оценены не все критерии. Проверьте!\nНе оценены критерии: группа «Защита "
                                "проекта» — 5."));
        QCOMPARE(view.focusWidget(), view.marks().combo(9));
        QCOMPARE(s.stored("oc_e3", first).toInt(), 0);

        view.marks().combo(9)->setCurrentIndex(MarkScale::itemOf(1));
        view.assessButton->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("Оценка сохранена."));
        QCOMPARE(listed(&view), QStringList{"Вторая"});
        QCOMPARE(copy.dataModule.thirdExpertProjects->currentRow(), 0);
        QCOMPARE(view.tally->counted->text(), "Оценено 0 из 10");

        chooseAll(&view, 0);
        view.assessButton->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);
        QVERIFY(listed(&view).isEmpty());
        QCOMPARE(s.stored("p3_10", first).toInt(), 1);
        QCOMPARE(s.stored("p3_10", second).toInt(), 0);
    }

    // Two experts store a third set at the same moment: the first wins, the other is told.
    void twoThirdExpertsAtOnce() {
        Fixture s;
        const qint64 project = s.project("Тема", onesWithTwos(0), onesWithTwos(6));
        Copy first(s.c), second(s.d);
        QCOMPARE(first.open(), QStringList{"Тема"});
        QCOMPARE(second.open(), QStringList{"Тема"});
        chooseAll(&first.view, 2);
        chooseAll(&second.view, 0);
        first.view.assessButton->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);
        second.view.assessButton->click();
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains("Ваша оценка не сохранена"), qPrintable(shown[0].text));
        QCOMPARE(s.stored("oc_e3", project).toInt(), 1);
        QCOMPARE(s.stored("id_e3", project).toLongLong(), s.c);
        for (int k = 1; k <= 10; ++k)
            QCOMPARE(s.stored(QStringLiteral("p3_%1").arg(k), project).toInt(), 2);
        QCOMPARE(second.open(), QStringList());
    }

    // Through the menu: the third expert's marks reach the report criterion by criterion, the two
    // first sets stay, and the workbook shows his name and marks after the other experts'.
    void thirdMarksReachReportAndWorkbook() {
        Fixture s;
        const QList<int> first = onesWithTwos(0), second = onesWithTwos(6);
        const qint64 project = s.project("Тема", first, second);
        s.project("Согласные", onesWithTwos(2), onesWithTwos(2));
        Program program;
        QCOMPARE(startAndSignIn(program, "Эксперт Третий", "c"), Program::Outcome::SignedIn);
        QVERIFY(program.Form1->thirdExpertise->isVisible());
        QCOMPARE(program.Form1->thirdExpertise->parent(), program.Form1->N5->menu());
        program.Form1->thirdExpertise->trigger();
        auto* view = static_cast<ThirdAssessmentView*>(program.Form1->thirdAssessmentView);
        QVERIFY(view->isVisible());
        QVERIFY(!view->upgradeNotice->isVisible());
        QCOMPARE(listed(view), QStringList{"Тема"});
        const QList<int> third{2, 0, 1, 2, 0, 1, 2, 0, 1, 2};
        for (int k = 0; k < 10; ++k)
            view->marks().combo(k)->setCurrentIndex(third[k] + 1);
        screenshot(program.Form1.get(), "third_expert");
        view->assessButton->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, storedDone);
        QVERIFY(!view->isVisible());
        QCOMPARE(s.stored("p1_6", project).toInt(), 1); // the first sets are kept
        QCOMPARE(s.stored("p2_6", project).toInt(), 2);

        TDataModule3& dm = *program.DataModule3;
        Dataset* report = dm.ADOQuery14;
        report->open();
        int pp = 0;
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(reportValue(report, "Тема", QStringLiteral("p%1").arg(k + 1)).toDouble(), double(third[k]));
            pp += k < 8 ? third[k] : 0;
        }
        QCOMPARE(reportValue(report, "Тема", "pp").toDouble(), double(pp));
        QCOMPARE(reportValue(report, "Тема", "ip").toDouble(), double(pp + 54));
        QCOMPARE(reportValue(report, "Тема", "Расхождение").toString(), QStringLiteral("третий эксперт"));
        QCOMPARE(reportValue(report, "Тема", "Выражение3").toString(), QStringLiteral("Эксперт Третий"));
        QCOMPARE(reportValue(report, "Согласные", "p1").toDouble(), 2.0);
        QCOMPARE(reportValue(report, "Согласные", "Выражение3").toString(), QString());

        // The report's columns are where they were, "Расхождение" last.
        QCOMPARE(ReportColumns::all().size(), ReportColumns::count);
        QCOMPARE(ReportColumns::all()[48].field, QStringLiteral("oc1"));
        QCOMPARE(ReportColumns::all().last().field, QStringLiteral("Расхождение"));

        const SpreadsheetWorkbook book = ReportWorkbook::stage(*report, ReportColumns::all());
        const SpreadsheetTable& criteria = book[1].table;
        const qsizetype nameColumn = criteria.titles.indexOf(QStringLiteral("Эксперт 3"));
        QCOMPARE(nameColumn, criteria.titles.size() - 11);
        QCOMPARE(criteria.titles.indexOf(QStringLiteral("Эксперт 2")), nameColumn - 11);
        const std::vector<SpreadsheetCell> row = criteria.record(reportRow(report, "Тема"));
        QCOMPARE(row[static_cast<size_t>(nameColumn)].text, QStringLiteral("Эксперт Третий"));
        for (int k = 0; k < 10; ++k)
            QCOMPARE(row[static_cast<size_t>(nameColumn + 1 + k)].number, double(third[k]));
        const std::vector<SpreadsheetCell> summary = book[0].table.record(reportRow(report, "Тема"));
        QCOMPARE(summary.back().text, QStringLiteral("третий эксперт"));
        QCOMPARE(book.last().name, AgreementTables::sheetName());
        // The agreement is the two first experts': 2 projects, 20 pairs.
        QCOMPARE(book.last().ready().table.record(0)[1].number, 2.0);

        // The protocol shows all three experts, the third one's marks counting.
        const ProtocolData protocol = ProtocolSource::read(*report, reportRow(report, "Тема"), QString(), "13.12.2026");
        QVERIFY(protocol.thirdExpertCounts);
        QCOMPARE(protocol.experts.size(), 3);
        QCOMPARE(protocol.experts[2].name, QStringLiteral("Эксперт Третий"));
        QCOMPARE(protocol.experts[2].marks, third);
        QCOMPARE(protocol.expertSum.toDouble(), double(pp));
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            const QString pdf = QDir(s.db.folder()).filePath("protocol.pdf");
            QVERIFY(ProtocolPdf::write(pdf, 1, [&](int) { return protocol; }));
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished(60000));
            const QString read = QString::fromUtf8(text.readAllStandardOutput());
            for (const char* expected : {"Эксперт 3", "Эксперт Третий", "по третьему эксперту"})
                QVERIFY2(read.simplified().contains(QString::fromUtf8(expected)), expected);
        }
        const ProtocolData agreeing =
            ProtocolSource::read(*report, reportRow(report, "Согласные"), QString(), "13.12.2026");
        QVERIFY(!agreeing.thirdExpertCounts);
        QCOMPARE(agreeing.experts.size(), 2);
    }

    // The agreement window follows the report's filter: with "только с расхождением" only the divergent
    // project's experts count.
    void agreementFollowsTheReportFilter() {
        Fixture s;
        s.db.addUser("Руководитель", "h", false, false, true);
        s.project("Расходятся", onesWithTwos(0), onesWithTwos(6));
        s.project("Согласные", onesWithTwos(2), onesWithTwos(2));
        s.project("Почти", onesWithTwos(2), onesWithTwos(3));
        Program program;
        QCOMPARE(startAndSignIn(program, "Руководитель", "h"), Program::Outcome::SignedIn);
        bool offered = false;
        whenModalShows("Form4", [&offered](QWidget* modal) {
            offered = static_cast<TForm4*>(modal)->agreementButton->isVisible();
            modal->close();
        });
        program.Form1->N10->trigger();
        QVERIFY(offered);
        TForm4* form = program.Form4();
        form->prepareReport();
        QVERIFY(form->divergenceRule->text().contains("на 4 балла и более"));
        // On the server the report is read in windows: its rows are tallied on a worker.
        ExpertAgreementWindow* window = form->prepareAgreement();
        QTRY_VERIFY(!window->isTallying());
        QCOMPARE(window->tables()[0].rows[0][1].number, 3.0);
        QCOMPARE(window->tables()[0].rows[2][1].number, (10 + 9 + 4) / 30.0); // equal marks
        QCOMPARE(window->tables()[1].rows.size(), size_t(2));                 // the two experts
        QCOMPARE(window->grids[1]->item(0, 0)->text(), QStringLiteral("Эксперт Первый"));
        form->divergentOnly->click();
        QCOMPARE(form->filterExpression().contains("divergent"), true);
        window = form->prepareAgreement();
        QTRY_VERIFY(!window->isTallying());
        QCOMPARE(window->tables()[0].rows[0][1].number, 1.0);
        QCOMPARE(window->tables()[0].rows[2][1].number, 0.4);
        // Expert 1 is 6 points harsher than expert 2 on the one project.
        QCOMPARE(window->tables()[1].rows[0][2].number, -6.0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        screenshot(window, "expert_agreement");
        QCOMPARE(tabOrder(window, window->grids[0]).join(' '),
                 QStringLiteral("AgreementWhole AgreementExperts AgreementCriteria AgreementCriteriaChart"));
        window->close();
        form->sBitBtn2->click();
        QVERIFY(!form->divergentOnly->isChecked());
    }

    // A report read in windows has its agreement read and tallied on a worker while the window
    // shows: a strip counts the rows read, the tables wait. "Отменить" closes the window, and so
    // does closing it; the work stops either way.
    void longReportsAgreementIsTalliedWhileTheWindowShows() {
        if (!TestServer::requested())
            QSKIP("the file's report is held whole and its agreement tallied at once");
        Fixture s;
        s.db.addUser("Руководитель", "h", false, false, true);
        s.project("Расходятся", onesWithTwos(0), onesWithTwos(6));
        s.project("Согласные", onesWithTwos(2), onesWithTwos(2));
        Program program;
        QCOMPARE(startAndSignIn(program, "Руководитель", "h"), Program::Outcome::SignedIn);
        TForm4* form = program.Form4();
        form->prepareReport();
        for (const bool byClosing : {false, true}) {
            // The rows are read on the window thread, between what it does: until its loop turns,
            // the work waits at its first run.
            ExpertAgreementWindow* window = form->prepareAgreement();
            window->show();
            QVERIFY(window->isTallying());
            QVERIFY(window->reading->isVisible());
            QCOMPARE(window->reading->text()->text(), QStringLiteral("Прочитано 0 из 2"));
            QVERIFY(!window->grids[0]->isEnabled());
            if (!byClosing)
                screenshot(window, "expert_agreement_tallying");
            if (byClosing)
                window->close();
            else
                window->reading->cancel();
            QTRY_VERIFY(!window->isTallying());
            QVERIFY(!window->isVisible());
            QCOMPARE(window->grids[0]->item(0, 1)->text(), QString()); // no figure from a part of the rows
        }
        ExpertAgreementWindow* window = form->prepareAgreement();
        QTRY_VERIFY(!window->isTallying());
        QVERIFY(window->grids[0]->isEnabled());
        QCOMPARE(window->tables()[0].rows[0][1].number, 2.0);
    }

    // A tutor opens the same report, without the experts' agreement.
    void tutorIsNotOfferedTheAgreement() {
        Fixture s;
        Program program;
        QCOMPARE(startAndSignIn(program, "Смирнова Анна Петровна", "t"), Program::Outcome::SignedIn);
        bool offered = true;
        whenModalShows("Form4", [&offered](QWidget* modal) {
            offered = static_cast<TForm4*>(modal)->agreementButton->isVisible();
            modal->close();
        });
        program.Form1->J2->trigger();
        QVERIFY(!offered);
    }

    // A database of schema version 2 keeps working: the report shows "Расхождение" by the default rule,
    // and the third expert's view tells that the database is to be upgraded.
    void secondVersionDatabaseWithoutThirdExpert() {
        Fixture s;
        s.db.setSchemaVersion(2);
        const qint64 tutor = s.db.addUser("Тьютор Новый", "n", true);
        const qint64 id = s.db.addProject("Тема", s.student, tutor);
        s.db.setTutorMarks(id, QList<int>(27, 2));
        s.db.setExpertMarks(id, 1, s.a, onesWithTwos(0));
        s.db.setExpertMarks(id, 2, s.b, onesWithTwos(4));
        Copy copy(s.c);
        QVERIFY(!copy.dataModule.hasThirdExpert());
        QCOMPARE(copy.open(), QStringList());
        QVERIFY(copy.view.upgradeNotice->isVisibleTo(&copy.view));
        QVERIFY(copy.view.upgradeNotice->text().contains("ocenki-db upgrade"));
        copy.view.assessButton->setEnabled(true);
        copy.view.assessButton->click();
        QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("Нет проектов для третьей экспертизы."));
        Dataset* report = copy.dataModule.ADOQuery14;
        report->open();
        QCOMPARE(reportValue(report, "Тема", "Расхождение").toString(), QStringLiteral("есть"));
        QCOMPARE(reportValue(report, "Тема", "p1").toDouble(), 1.5);
        QCOMPARE(DivergenceRule::read(s.db.engine()), DivergenceRule());

        // The report window of another copy reads it at its first opening, and says what is missing.
        Copy fresh(s.c);
        TForm4 form(fresh.dataModule, nullptr);
        form.prepareReport();
        QVERIFY(form.divergenceRule->text().contains("ocenki-db upgrade"));
        QCOMPARE(reportValue(fresh.dataModule.ADOQuery14, "Тема", "Расхождение").toString(), QStringLiteral("есть"));
    }
};

QTEST_MAIN(ThirdExpertTest)
#include "third_expert_test.moc"
