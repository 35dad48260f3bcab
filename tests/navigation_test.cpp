// The main window: view switching, the registration box, the close question, the menu entries,
// title-click sorting and the About window.
#include "EveryViewOpen.h"
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "app/TForm5.h"
#include "data/OrganisationContacts.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "widgets/CaptionBar.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/MessageBox.h"
#include "widgets/SearchBox.h"
#include "widgets/WorkView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace GuiDriver;

namespace {

using Fixture = EveryViewOpen;

// Tests compare the visible view by object name. "none" stands for the work area showing no view.
QString visibleViewName(TForm1* form) {
    WorkView* view = form->visibleView();
    return view ? view->objectName() : QStringLiteral("none");
}

// Clicks 5 pixels inside the section's left edge at half the header's height. Coordinates are in
// viewport space, so a scrolled header still gets the right column.
void clickTitle(DbGrid* grid, int column) {
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

// The first column of every row a grid shows.
QStringList firstColumn(DbGrid* grid) {
    // Reads the model the grid shows, so a search's narrowing is seen as it is displayed.
    QStringList texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts << grid->model()->index(row, 0).data().toString();
    return texts;
}

// The accelerator letter of an action's text ("&Тьютор" gives "т"), or "" without one.
QString acceleratorOf(const QAction* action) {
    const QString text = action->text();
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    // Only the first '&' counts. For "&Тьютор" the '&' is at 0, so the letter is "Т", lowered to
    // "т". A trailing '&' gives an empty string.
    return at >= 0 && at + 1 < text.size() ? text.mid(at + 1, 1).toLower() : QString();
}

} // namespace

// Runs each case on the EveryViewOpen fixture. Views are opened through the fixture's command(),
// and modal windows are handled by whenModalShows callbacks set before the call that opens them.
class NavigationTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    // Commands are menu action names run in turn, "close" closes the visible view, and "visible"
    // is the view expected last.
    void oneViewAtATime_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("visible");
        QTest::newRow("nothing") << QStringList() << "none";
        // Each command replaces the previous view, so the last one, the tutor view sPanel6, is all
        // that shows.
        QTest::newRow("students, registration, tutor") << QStringList({"N4", "N7", "N8"}) << "sPanel6";
        QTest::newRow("tutor, then its own close") << QStringList({"N4", "N7", "N8", "close"}) << "none";
        QTest::newRow("expert, then users") << QStringList({"N9", "N2"}) << "sPanel1";
        QTest::newRow("expert, users, users closed") << QStringList({"N9", "N2", "close"}) << "none";
        // Opening the shown view again keeps it, rather than closing it or leaving the area empty.
        QTest::newRow("same view twice") << QStringList({"N4", "N4"}) << "sPanel4";
        QTest::newRow("registration over students") << QStringList({"N4", "N7"}) << "sPanel5";
        // The blank entry leaves the users view sPanel1 in place.
        QTest::newRow("blank entry changes nothing") << QStringList({"N2", "BlankEntry"}) << "sPanel1";
        // The About window is modal and leaves the view under it open.
        QTest::newRow("about leaves the view") << QStringList({"N8", "J3"}) << "sPanel6";
    }
    void oneViewAtATime() {
        QFETCH(QStringList, commands);
        QFETCH(QString, visible);
        Fixture f;
        for (const QString& command : commands) {
            if (command == "close") {
                f.form->visibleView()->closeView();
            } else {
                // The handler is set before the trigger, since the About window opens modally from
                // it and must be closed from inside.
                if (command == "J3")
                    whenModalShows("Form5", [](QWidget* about) { about->close(); });
                f.command(command)->trigger();
            }
        }
        QCOMPARE(visibleViewName(f.form), visible);
        // Counts the work views the form shows. There must be exactly one, or none when "none" is
        // expected.
        int shown = 0;
        for (WorkView* view : {f.form->sPanel1, f.form->sPanel4, f.form->sPanel5, f.form->sPanel6, f.form->sPanel7})
            shown += view->isVisibleTo(f.form) ? 1 : 0;
        QCOMPARE(shown, visible == "none" ? 0 : 1);
        // Every view fills the form's view area, except registration (sPanel5), which is a box of
        // its own size.
        if (WorkView* view = f.form->visibleView(); view && view != f.form->sPanel5)
            QCOMPARE(view->geometry(), f.form->viewArea());
    }

    // At a change of user every open view the new user's roles do not show closes; the others stay.
    // While the sign-in window shows, the work area shows nothing of the previous user's.
    void changeOfUserClosesWhatTheNewRolesDoNotShow_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("stays");
        // For each view command, the roles that may keep it open after the change of user.
        const struct {
            const char* command;
            bool tutor, expert, head, admin; // which of the next users may keep it
        } views[] = {{"N7", true, false, false, false}, {"N8", true, false, false, false},
                     {"N9", false, true, false, false}, {"N2", false, false, true, true},
                     {"N4", true, false, true, true},   {"JournalItem", false, false, true, true}};
        // A pointer to the Roles member each next user holds. nullptr stands for the user with no
        // roles.
        const struct {
            const char* fio;
            bool Roles::*role;
        } nextUsers[] = {{"Тьютор Т", &Roles::tutor},
                         {"Эксперт Э", &Roles::expert},
                         {"Руководитель Р", &Roles::head},
                         {"Админ А", &Roles::admin},
                         {"Без Ролей", nullptr}};
        // Crosses six views with five users, giving 30 rows. For example, N4 then the head stays,
        // while N9 then the tutor closes.
        for (const auto& view : views) {
            const Roles allowedFor{view.tutor, view.expert, view.head, view.admin};
            for (const auto& user : nextUsers)
                QTest::addRow("%s, then %s", view.command, user.fio)
                    << view.command << user.fio << (user.role ? allowedFor.*(user.role) : false);
        }
    }
    void changeOfUserClosesWhatTheNewRolesDoNotShow() {
        QFETCH(QString, command);
        QFETCH(QString, next);
        QFETCH(bool, stays);
        Fixture f;
        // Password "2" for all five users. Each user's single true flag falls in the tutor,
        // expert, head, admin position of addUser.
        f.db.addUser("Тьютор Т", "2", true);
        f.db.addUser("Эксперт Э", "2", false, true);
        f.db.addUser("Руководитель Р", "2", false, false, true);
        f.db.addUser("Админ А", "2", false, false, false, true);
        f.db.addUser("Без Ролей", "2");
        // The view is opened by the fixture's user, who holds every role, so each view can show
        // before the change.
        f.command(command)->trigger();
        WorkView* view = f.form->visibleView();
        QVERIFY(view);
        bool covered = false;
        // While the sign-in window is up, the "SignInCover" widget must show and cover the open
        // view's whole area. Only then is the next user signed in.
        whenModalShows("Form2", [&](QWidget* modal) {
            auto* cover = f.form->findChild<QWidget*>(QStringLiteral("SignInCover"));
            covered = cover && cover->isVisible() && cover->geometry().contains(view->geometry());
            signIn(static_cast<TForm2*>(modal), next, "2");
        });
        // N11 starts the change of user and returns once the sign-in window has closed.
        f.command("N11")->trigger();
        QVERIFY(covered);
        QCOMPARE(f.program.state.fio, next);
        QCOMPARE(view->isVisible(), stays);
        // The cover must be gone after a successful sign-in, whether the view stayed or closed.
        QVERIFY(!f.form->findChild<QWidget*>(QStringLiteral("SignInCover"))->isVisible());
    }

    // A tutor's view that stays open lists the new tutor's own projects, not the previous one's.
    void tutorsListFollowsTheNewTutor() {
        Fixture f;
        f.command("N8")->trigger();
        // ADOQuery9 holds the tutor view's list. Before the change it has the fixture tutor's one
        // project.
        Dataset* list = f.program.DataModule3->ADOQuery9;
        QCOMPARE(list->recordCount(), 1);
        // The next user is another tutor, so the view stays open. Its list must then be requeried
        // for that tutor and come back empty.
        whenModalShows("Form2", [](QWidget* modal) { signIn(static_cast<TForm2*>(modal), "Борисов Борис", "1"); });
        f.command("N11")->trigger();
        QVERIFY(f.form->visibleView());
        QCOMPARE(list->recordCount(), 0);
    }

    // The box is 729 by 349. For an outer 1024 by 805: (1024 − 729) / 2 = 147.5, which rounds to
    // 148, and (805 − 349) / 2 = 228.
    void registrationBoxIsCentredByTheOuterSize_data() {
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("halves go to even") << QSize(1024, 805) << QPoint(148, 228);
        // (1022 − 729) / 2 = 146.5 rounds to 146, which shows halves go to the even neighbour, not
        // always up.
        QTest::newRow("halves go to even, odd side") << QSize(1022, 803) << QPoint(146, 227);
        // (1027 − 729) / 2 = 149 and (807 − 349) / 2 = 229 need no rounding.
        QTest::newRow("whole numbers") << QSize(1027, 807) << QPoint(149, 229);
    }
    void registrationBoxIsCentredByTheOuterSize() {
        QFETCH(QSize, outer);
        QFETCH(QPoint, position);
        QCOMPARE(TForm1::centredBoxPosition(outer, QSize(729, 349)), position);
    }

    void registrationIsABoxOverTheOverview() {
        Fixture f;
        f.form->N7->trigger();
        WorkView* box = f.form->sPanel5;
        // The registration box keeps its fixed size, and its position is computed from the form's
        // outer frame, title included.
        QCOMPARE(box->size(), QSize(729, 349));
        QCOMPARE(box->pos(), TForm1::centredBoxPosition(f.form->frameGeometry().size(), box->size()));
        QVERIFY(box->y() > 49); // the top of the overview stays in sight
        screenshot(f.form, "main_window_registration");
    }

    // Each way of closing asks the same question. A "no" keeps the window and its view.
    void closeQuestion_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Выход, no") << "N1" << false;
        QTest::newRow("close box, no") << "box" << false;
        QTest::newRow("window system, no") << "close" << false;
        QTest::newRow("Выход, yes") << "N1" << true;
        QTest::newRow("close box, yes") << "box" << true;
    }
    void closeQuestion() {
        QFETCH(QString, how);
        QFETCH(bool, answer);
        Fixture f;
        f.form->N4->trigger();
        // The answer is queued before the close starts, because the question is modal and would
        // otherwise wait.
        MessageBox::queueAnswer(answer);
        if (how == "N1")
            f.form->N1->trigger();
        else if (how == "box")
            f.form->captionBar()->findChild<QToolButton*>()->click();
        else
            f.form->close();
        // takeShown returns and clears the boxes recorded since the last call. Exactly one
        // question must have appeared.
        const auto shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageBox::Kind::Question);
        QCOMPARE(shown[0].text, QStringLiteral("Вы уверены, что хотите выйти?"));
        QCOMPARE(f.form->isVisible(), !answer);
        if (!answer)
            QCOMPARE(visibleViewName(f.form), QStringLiteral("sPanel4"));
    }

    void pendingEditIsWrittenAtTheEnd() {
        Fixture f;
        // ADOQuery1 is the users dataset. An edit left pending on it must reach the database when
        // the program ends.
        Dataset* users = f.program.DataModule3->ADOQuery1;
        users->locate("fio", "Борисов Борис");
        users->setFieldValue("fio", "Борисов Борис Борисович");
        MessageBox::queueAnswer(true);
        f.form->N1->trigger();
        // The recorded question is discarded so it does not carry into a later check.
        MessageBox::takeShown();
        QVERIFY(!f.form->isVisible());
        QCOMPARE(f.db.scalar("select count(*) from spr where fio='Борисов Борис Борисович'").toInt(), 1);
    }

    void hiddenOverviewTakesNoFocus() {
        Fixture f;
        // The overview grid takes focus only while it can be seen. A full view over it removes
        // focus, while the registration box leaves it.
        QCOMPARE(f.form->sDBGrid3->focusPolicy(), Qt::StrongFocus);
        f.form->N2->trigger();
        QCOMPARE(f.form->sDBGrid3->focusPolicy(), Qt::NoFocus); // covered by the users view
        f.form->N7->trigger();
        QCOMPARE(f.form->sDBGrid3->focusPolicy(), Qt::StrongFocus); // the box leaves it in sight
        f.form->N4->trigger();
        f.form->visibleView()->closeView();
        QCOMPARE(f.form->sDBGrid3->focusPolicy(), Qt::StrongFocus);
    }

    void editThatCannotBeWrittenAtTheEnd_data() {
        QTest::addColumn<bool>("leave");
        QTest::newRow("stay") << false;
        QTest::newRow("leave without it") << true;
    }
    void editThatCannotBeWrittenAtTheEnd() {
        QFETCH(bool, leave);
        Fixture f;
        // A pending edit on the users dataset that the exit will try to write.
        f.program.DataModule3->ADOQuery1->setFieldValue("fio", QStringLiteral("Все Роли Изменённые"));
        // The test's own connection holds a write lock on spr, so the program's write at exit
        // fails.
        f.db.holdWriteLock("spr");      // another program writes to the users meanwhile
        MessageBox::queueAnswer(true);  // leave the program
        MessageBox::queueAnswer(leave); // without the edit?
        f.form->N1->trigger();
        // Rolling back releases the lock once the exit path has run.
        f.db.engine().rollback();
        const auto shown = MessageBox::takeShown();
        // Three boxes: the exit question, the error from the failed write, and the question
        // whether to leave without the edit.
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[1].kind, MessageBox::Kind::Error);
        QVERIFY(shown[2].text.contains("Выйти без их сохранения?"));
        QCOMPARE(f.form->isVisible(), !leave);
        QCOMPARE(f.program.DataModule3->ADOQuery1->hasPendingEdit(), !leave);
        // Staying keeps the edit pending. It is cancelled so the fixture's teardown does not write
        // it.
        if (!leave)
            f.program.DataModule3->ADOQuery1->cancelEdit();
    }

    // A card edit the rules refuse is told once at the end and dropped; the program ends.
    void refusedEditAtTheEndIsToldOnce() {
        Fixture f;
        // A 256-letter name, which the database's rules refuse.
        f.program.DataModule3->ADOQuery1->setFieldValue("fio", QString(256, QChar(u'я')));
        MessageBox::queueAnswer(true); // leave the program
        f.form->N1->trigger();
        const auto shown = MessageBox::takeShown();
        // Only the exit question and one error appear. Unlike the locked case, no further question
        // is asked and the program ends.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, MessageBox::Kind::Error);
        QVERIFY(!f.form->isVisible());
        QVERIFY(!f.program.DataModule3->ADOQuery1->hasPendingEdit());
        // The record keeps its old name, so nothing of the refused edit was written.
        QCOMPARE(f.db.scalar("select count(*) from spr where fio='Все Роли'").toInt(), 1);
    }

    void bothReportItemsOpenTheReport() {
        Fixture f;
        int opened = 0;
        // Both menu items must open the report. A handler is set anew for each trigger, as the
        // About test also does before each opening.
        for (QAction* item : {f.form->J2, f.form->N10}) {
            whenModalShows("Form4", [&](QWidget* report) {
                ++opened;
                report->close();
            });
            item->trigger();
        }
        QCOMPARE(opened, 2);
    }

    // The About window is modal and shows the organisation's contacts as the database holds them
    // when it opens; without any, a line says how the administrator sets them.
    void aboutWindowShowsTheDatabasesContacts() {
        Fixture f;
        bool modalOverMain = false;
        QStringList seen;
        // Collects the six texts the window shows. The sixth is the hint's text only while the
        // hint is visible, otherwise empty.
        const auto look = [&](QWidget* about) {
            // The window must be the application's active modal widget and itself modal while it
            // is up.
            modalOverMain = QApplication::activeModalWidget() == about && about->isModal();
            auto* form5 = static_cast<TForm5*>(about);
            QCOMPARE(form5->captionBar()->text(), QStringLiteral("..:: О программе ::.."));
            seen = QStringList{
                form5->sLabel1->text(),    form5->sLabel7->text(),
                form5->sWebLabel1->text(), form5->sLabel4->text(),
                form5->sLabel2->text(),    form5->noContacts->isVisible() ? form5->noContacts->text() : QString()};
            screenshot(about, "about_window");
            about->close();
        };
        whenModalShows("Form5", look);
        f.form->J3->trigger();
        QVERIFY(modalOverMain);
        QVERIFY(f.form->isVisible());
        QCOMPARE(seen[0], QStringLiteral("Разработчик программного продукта: не указан"));
        // With no contacts stored, the hint names the admin tool's set-contacts command.
        QVERIFY(seen[5].contains("ocenki-db set-contacts"));

        // Contacts are written after the first opening. The second opening must read them, which
        // shows they are taken from the database each time the window opens.
        OrganisationContacts::write(f.db.engine(), {{"developer.name", "Отдел информатизации"},
                                                    {"developer.title", "Региональный центр"},
                                                    {"developer.email", "it@zeltava.example"},
                                                    {"developer.phone", "+7 (812) 000-00-00"},
                                                    {"consultant.name", "Иванова Анна Петровна"}});
        whenModalShows("Form5", look);
        f.form->J3->trigger();
        QCOMPARE(seen[0], QStringLiteral("Разработчик программного продукта: Отдел информатизации"));
        QCOMPARE(seen[1], QStringLiteral("Региональный центр"));
        // The e-mail field is shown as a mailto link in the web label.
        QVERIFY(seen[2].contains("mailto:it@zeltava.example"));
        QCOMPARE(seen[3], QStringLiteral("Тел.: +7 (812) 000-00-00"));
        QCOMPARE(seen[4], QStringLiteral("Консультант по эксплуатации системы: Иванова Анна Петровна"));
        // With contacts present, the hint is hidden.
        QCOMPARE(seen[5], QString());
    }

    void overviewSortsByTitle() {
        Fixture f;
        f.db.addProject("Проект Б", f.db.addStudent("Алексеев Алексей"), 2);
        // The overview's dataset is requeried so the added project appears.
        f.program.DataModule3->ADOQuery8->requery();
        DbGrid* grid = f.form->sDBGrid3;
        // The tester checks the model's consistency through every sort change the clicks cause.
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(grid->model()->rowCount(), 2);
        // Column 2 sorts the overview's dataset by spr.fio, and the tutor who sorts first comes to
        // the top.
        clickTitle(grid, 2); // "Тьютор"
        QCOMPARE(f.program.DataModule3->ADOQuery8->sort(), QStringLiteral("spr.fio"));
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("Борисов Борис"));
        // A second click on the same title keeps the ascending order rather than reversing it.
        clickTitle(grid, 2); // again: the same order
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("Борисов Борис"));
        clickTitle(grid, 0); // "Ученик"
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("Алексеев Алексей"));
        // The title text stays the same after sorting, with no marker added to it.
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Ученик"));
        screenshot(f.form, "main_window");
    }

    void viewGridsSortTheirDatasets_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("field");
        // Each view's grid is found by name. Clicking its column 1 must set the listed field as
        // its dataset's sort.
        QTest::newRow("users") << "N2"
                               << "sDBGrid1" << 1 << "dolg";
        QTest::newRow("students") << "N4"
                                  << "sDBGrid2" << 1 << "god_r";
        QTest::newRow("tutor") << "N8"
                               << "sDBGrid4" << 1 << "uch.fio";
        QTest::newRow("expert") << "N9"
                                << "sDBGrid5" << 1 << "proekt.nam";
    }
    void viewGridsSortTheirDatasets() {
        QFETCH(QString, command);
        QFETCH(QString, grid);
        QFETCH(int, column);
        QFETCH(QString, field);
        Fixture f;
        f.command(command)->trigger();
        auto* view = f.form->findChild<DbGrid*>(grid);
        QVERIFY(view);
        clickTitle(view, column);
        QCOMPARE(view->dataSource()->dataset()->sort(), field);
    }

    void registrationStudentListFollowsTheStudentsOrder() {
        Fixture f;
        // A student born in 2012, later than the existing student born in 2010.
        f.db.addStudent("Алексеев Алексей", 2012);
        f.program.DataModule3->ADOQuery3->requery();
        f.form->N4->trigger();
        // Sorting the students view by year puts the 2010 student first. The registration list,
        // built on the same students dataset, follows it.
        clickTitle(f.form->findChild<DbGrid*>("sDBGrid2"), 1); // "Год рождения"
        auto* students = f.form->sPanel5->findChild<DbLookupComboBox*>("sDBLookupComboBox1");
        QCOMPARE(students->itemText(0), QStringLiteral("Яковлев Яков")); // born 2010, before 2012
        clickTitle(f.form->findChild<DbGrid*>("sDBGrid2"), 0);           // "ФИО ученика"
        QCOMPARE(students->itemText(0), QStringLiteral("Алексеев Алексей"));
    }

    // The long lists have a search over them: any part of the name (and of the topic in the
    // overview), letter case and Ё/Е aside. Esc empties the box and leaves the view open.
    void searchNarrowsTheList_data() {
        // An empty command means the overview, whose search box and grid belong to the main form
        // itself.
        QTest::addColumn<QString>("command"); // the view's command; "" for the overview
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("overview, part of a name") << ""
                                                  << "ковл" << QStringList{"Яковлев Яков"};
        // The overview's search also covers the project topic, and "ЭКОЛОГ" in capitals finds
        // "Экология рек".
        QTest::newRow("overview, topic in capitals") << ""
                                                     << "ЭКОЛОГ" << QStringList{"Семёнов Пётр"};
        QTest::newRow("overview, е for ё") << ""
                                           << "семенов" << QStringList{"Семёнов Пётр"};
        QTest::newRow("overview, ё for е") << ""
                                           << "ЯКОВЛЁВ" << QStringList{"Яковлев Яков"};
        QTest::newRow("overview, nothing found") << ""
                                                 << "Сидоров" << QStringList{};
        QTest::newRow("students, е for ё") << "N4"
                                           << "петр" << QStringList{"Семёнов Пётр"};
        // "ЁН" matches the ё in both names, giving two rows in the order the sort sets.
        QTest::newRow("students, several") << "N4"
                                           << "ЁН" << QStringList{"Алексеева Алёна", "Семёнов Пётр"};
        QTest::newRow("users, part of a name") << "N2"
                                               << "борис" << QStringList{"Борисов Борис"};
        QTest::newRow("users, small letters") << "N2"
                                              << "все роли" << QStringList{"Все Роли"};
    }
    void searchNarrowsTheList() {
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        Fixture f;
        f.db.addProject("Экология рек", f.db.addStudent("Семёнов Пётр"), 2);
        f.db.addStudent("Алексеева Алёна");
        f.program.DataModule3->ADOQuery8->requery();
        f.program.DataModule3->ADOQuery3->requery();
        SearchBox* search = f.form->overviewSearch;
        DbGrid* grid = f.form->sDBGrid3;
        // For a view, its own search box and its title-sorted grid are used instead of the
        // overview's.
        if (!command.isEmpty()) {
            f.command(command)->trigger();
            search = f.form->visibleView()->findChild<SearchBox*>();
            grid = f.form->visibleView()->titleSortedGrid();
            QVERIFY(search);
        }
        QCOMPARE(search->placeholderText(), QStringLiteral("Поиск"));
        QCOMPARE(search->accessibleName(), QStringLiteral("Поиск"));
        // A fixed sort makes the order of the shown names predictable: the student's name for the
        // overview, fio elsewhere.
        grid->dataSource()->dataset()->setSort(grid == f.form->sDBGrid3 ? "uch.fio" : "fio");
        const int all = grid->model()->rowCount();
        typeText(search, typed);
        QCOMPARE(firstColumn(grid), shown);
        // Esc in the search box must clear it and bring back every row, without closing the view.
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(search->text(), QString());
        QCOMPARE(grid->model()->rowCount(), all);
        if (!command.isEmpty())
            QCOMPARE(f.form->visibleView()->objectName(), command == "N4" ? "sPanel4" : "sPanel1");
        screenshot(f.form, "search_" + (command.isEmpty() ? QStringLiteral("overview") : command));
    }

    // The students list is shared with the registration's student list: closing the view (Esc
    // in its grid here) empties its search, and every student is there again.
    void closingAViewEmptiesItsSearch() {
        Fixture f;
        Dataset* students = f.program.DataModule3->ADOQuery3;
        f.db.addStudent("Алексеева Алёна");
        students->requery();
        f.form->N4->trigger();
        auto* search = f.form->sPanel4->findChild<SearchBox*>();
        typeText(search, "алён");
        // The search narrows the dataset itself to one record, not just the grid. The
        // registration's student list on the same dataset is narrowed too.
        QCOMPARE(students->recordCount(), 1);
        // Esc in the grid closes the view, which also clears its search and brings both students
        // back.
        QTest::keyClick(f.form->sPanel4->titleSortedGrid(), Qt::Key_Escape);
        QCOMPARE(visibleViewName(f.form), QStringLiteral("none"));
        QCOMPARE(search->text(), QString());
        QCOMPARE(students->recordCount(), 2);
    }

    void escapeClosesTheView_data() {
        QTest::addColumn<QString>("command");
        for (const char* command : {"N7", "N8", "N9", "N2", "N4"})
            QTest::newRow(command) << command;
    }
    void escapeClosesTheView() {
        QFETCH(QString, command);
        Fixture f;
        f.command(command)->trigger();
        WorkView* view = f.form->visibleView();
        QVERIFY(view);
        QTest::keyClick(view, Qt::Key_Escape);
        QCOMPARE(visibleViewName(f.form), QStringLiteral("none"));
    }

    // Enter (and the keypad's) presses the focused button, as Space does.
    void enterPressesTheFocusedButton_data() {
        // Keys and modifiers are stored as int and cast back when the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void enterPressesTheFocusedButton() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Fixture f;
        f.form->N4->trigger();
        // sBitBtn3 is the students view's button that closes the view when pressed.
        auto* close = f.form->sPanel4->findChild<QPushButton*>(QStringLiteral("sBitBtn3"));
        close->setFocus();
        QTest::keyClick(close, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(visibleViewName(f.form), QStringLiteral("none"));
    }

    // Alt and a letter opens each menu and takes each entry: no letter twice in the bar nor in a menu.
    void menusCarryAccelerators() {
        Fixture f; // every role: every menu shows
        QStringList bar;
        for (QAction* action : f.form->MainMenu1->actions()) {
            // Hidden entries and separators or other textless entries carry no letter and are
            // skipped.
            if (!action->isVisible() || action->text().trimmed().isEmpty())
                continue;
            QVERIFY2(!acceleratorOf(action).isEmpty(), qPrintable(action->text()));
            bar << acceleratorOf(action);
            // A bar entry without a menu still needs its own letter but has no entries to check.
            if (!action->menu())
                continue;
            QStringList menu;
            for (QAction* entry : action->menu()->actions()) {
                QVERIFY2(!acceleratorOf(entry).isEmpty(), qPrintable(entry->text()));
                menu << acceleratorOf(entry);
            }
            // removeDuplicates returns how many it dropped, so 0 means each letter in the menu is
            // unique.
            QCOMPARE(menu.removeDuplicates(), 0);
        }
        // With every role, the bar shows eight entries with text, each with its own letter.
        QCOMPARE(bar.size(), 8);
        QCOMPARE(bar.removeDuplicates(), 0);
    }

    // A message box has the program's caption strip, as its frameless windows have.
    void messageBoxHasTheProgramsCaption() {
        // Recording is paused so the information box opens as a real window the handler can
        // inspect. It is resumed afterwards for the other cases.
        MessageBox::stopRecording();
        QString caption;
        bool frameless = false;
        whenModalShows("MessageBox", [&](QWidget* box) {
            if (auto* bar = box->findChild<CaptionBar*>())
                caption = bar->isVisible() && bar->y() < 5 ? bar->text() : QString();
            frameless = box->windowFlags().testFlag(Qt::FramelessWindowHint);
            screenshot(box, "message_box");
            // Enter must press OK and close the box, or information() would not return.
            QTest::keyClick(box, Qt::Key_Return); // Enter presses OK
        });
        MessageBox::information(nullptr, QStringLiteral("Ученик добавлен."));
        MessageBox::startRecording();
        QVERIFY(frameless);
        // The caption wraps the application's display name in "..::" and "::..".
        QCOMPARE(caption, QStringLiteral("..::") + QApplication::applicationDisplayName() + QStringLiteral("::.."));
    }

    // Esc closes the program's own windows too (About here; the report and the guide are dialogs alike).
    void escapeClosesTheAboutWindow() {
        Fixture f;
        bool closed = false;
        whenModalShows("Form5", [&](QWidget* about) {
            // Esc is sent inside the handler, while the modal window is up. The check is read
            // there too, before the trigger returns.
            QTest::keyClick(about, Qt::Key_Escape);
            closed = !about->isVisible();
        });
        f.form->J3->trigger();
        QVERIFY(closed);
    }
};

// QTEST_MAIN provides main, creating the application object the window tests need before running
// every slot.
QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
