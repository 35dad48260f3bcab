// Reading the journal of changes: the query's filters and pages, the changes in words, the view
// "Журнал изменений" and who sees it, the history of a project in the report window, the export and
// `ocenki-db journal`. Entries are written directly by the test's own connection (dummy hashes).
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "XlsxReader.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "data/Dataset.h"
#include "data/JournalChangeText.h"
#include "data/JournalQuery.h"
#include "data/TDataModule3.h"
#include "directories/JournalView.h"
#include "report/DesktopSpreadsheetHandOver.h"
#include "report/JournalExport.h"
#include "report/ProjectHistoryDialog.h"
#include "report/TForm4.h"
#include "widgets/JournalModel.h"
#include "widgets/MessageBox.h"
#include "widgets/SearchBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace GuiDriver;

namespace {

// Builds the moment in local time and stores it through JournalQuery::storedMoment. The day
// filters then place an entry at hour 23 of day 10 on day 10, which the "up to a day" row relies
// on.
QString localMoment(int day, int hour) {
    return JournalQuery::storedMoment(QDateTime(QDate(2026, 3, day), QTime(hour, 0), Qt::LocalTime));
}

// Appends an entry as the program would, but for its hash.
qint64 addEntry(Engine& engine, const QString& moment, const QVariant& userId, const QString& userName,
                const QString& host, const QString& action, const QVariant& table, const QVariant& record,
                const QString& changes) {
    // The key after the last, as the program gives it (a server's own sequence is never used).
    engine.execute(QStringLiteral("INSERT INTO journal (id, moment, user_id, user_name, host, action, record_table, "
                                  "record_id, changes, hash) VALUES ((SELECT coalesce(max(id), 0) + 1 FROM journal), "
                                  ":m, :u, :n, :h, :a, :t, :r, :c, 'x')"),
                   {{"m", moment},
                    {"u", userId},
                    {"n", userName},
                    {"h", host},
                    {"a", action},
                    {"t", table},
                    {"r", record},
                    {"c", changes}});
    // Returns the new entry's key by reading max(id). This holds only because the insert above
    // took max + 1 and nothing else writes to the journal in between.
    return engine.select(QStringLiteral("SELECT max(id) FROM journal"), {}).columns[0].value(0).toLongLong();
}

// Many entries at once: `count` of them, host "ПК-<n mod 3>", each on project `project`.
void addEntries(Engine& engine, int count, qint64 project) {
    // A recursive series n(i), i = 1 … count, gives each row the key max(id) + i. All rows get one
    // fixed moment at the start of the year, earlier than every Entries moment. Host is 'ПК-' ||
    // (i % 3), so i = 1, 2, 3 give ПК-1, ПК-2, ПК-0. For 5000 rows, i % 3 = 1 holds for 1, 4 …
    // 4999, which is 1667 rows.
    engine.execute(QStringLiteral("INSERT INTO journal (id, moment, user_id, user_name, host, action, record_table, "
                                  "record_id, changes, hash) "
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
                                  "SELECT (SELECT coalesce(max(id), 0) FROM journal) + i, '2026-01-01T00:00:00.000Z', "
                                  "NULL, 'ocenki-db (root)', 'ПК-' || (i % 3), "
                                  "'tutor', 'proekt', :project, '[]', 'x' FROM n"),
                   {{"count", count}, {"project", project}});
}

// Five entries over two users, the admin tool, two projects and four days of March.
struct Entries {
    // Keys of the two users and the two projects the five entries refer to. The filter test maps
    // its "user=" and "project=" values onto them.
    qint64 petrov = 0, ivanova = 0, first = 0, second = 0;
    QList<qint64> ids; // the entries, oldest first

    // Adds the users, one student and two projects, then writes the five entries oldest first.
    // Each later entry gets a larger key, so an entry's place in ids is also its order by key.
    explicit Entries(TestDatabase& db) {
        // Of the four role flags (tutor, expert, head, admin), only head is set here. That makes
        // petrov a user who may open the journal when the GUI tests sign in with password "p".
        petrov = db.addUser("Петров Пётр", "p", false, false, true);
        ivanova = db.addUser("Иванова Анна", "i", true, true);
        const qint64 student = db.addStudent("Сидоров Саша");
        first = db.addProject("Солнечные часы", student, ivanova);
        second = db.addProject("Водяные часы", student, ivanova);
        Engine& e = db.engine();
        // Place 1: the registration of the first project. Its changes hold the project's title,
        // which is the only place the "search a value" row can find it.
        ids << addEntry(e, localMoment(1, 10), petrov, "Петров Пётр", "ПК-1", "registration", "proekt", first,
                        R"([{"field":"nam","old":null,"new":"Солнечные часы"}])");
        ids << addEntry(e, localMoment(10, 23), ivanova, "Иванова Анна", "ПК-2", "tutor", "proekt", first,
                        R"([{"field":"i1_1","old":null,"new":"2"}])");
        // Place 3 has no user id, table or record, as the admin tool writes it. Only the "name="
        // filter or a search can single it out, and no project filter reaches it.
        ids << addEntry(e, localMoment(11, 8), QVariant(), "ocenki-db (root)", "server", "settings", QVariant(),
                        QVariant(), R"([{"field":"divergence.sum","old":"4","new":"5"}])");
        // Place 4 changes a user record (table spr, record petrov's colleague). A project filter
        // therefore skips it, while a search for the changed name finds it through the changes
        // text.
        ids << addEntry(e, localMoment(11, 12), petrov, "Петров Пётр", "ПК-1", "user.change", "spr", ivanova,
                        R"([{"field":"fio","old":"Иванова Анна","new":"Иванова-Семёнова Анна"}])");
        // Place 5 is the newest entry and the only one on the second project. The view and
        // admin-tool tests expect it on the first row.
        ids << addEntry(e, localMoment(12, 9), ivanova, "Иванова Анна", "ПК-2", "expert", "proekt", second,
                        R"([{"field":"p1_1","old":null,"new":"1"}])");
    }

    // The entries of the test that `filter` reads, page by page, newest first, as their places 1 … 5
    // (entries the database's making or the arranging wrote are not the test's).
    QList<int> read(Engine& engine, const JournalFilter& filter, int pageSize = 2) const {
        // A small page size of 2 makes the five entries span three pages, so the paging path is
        // exercised even in the filter test.
        JournalQuery query(engine, filter, pageSize);
        QList<int> places;
        // Entries outside ids are skipped, since the reference database may already hold journal
        // rows of its own.
        while (!query.atEnd())
            for (const JournalEntry& entry : query.nextPage())
                if (ids.contains(entry.id))
                    places << int(ids.indexOf(entry.id)) + 1;
        return places;
    }
};

// Saves like the program does, into the test's folder, and opens nothing.
class KeepingHandOver : public DesktopSpreadsheetHandOver {
public:
    using DesktopSpreadsheetHandOver::DesktopSpreadsheetHandOver;
    // Reports success without starting any outside program, so the export still writes its file
    // into the temporary folder.
    bool open(const QString&) override { return true; }
};

} // namespace

// Data-driven cases over JournalChangeText, JournalQuery and JournalModel, plus GUI runs of the
// journal view, the project history and the admin tool. Each case builds its own reference
// database.
class JournalViewTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a stored changes array with the text expected from
    // JournalChangeText::changes. A null old value shows only the new one, and a null new value
    // shows "→ —".
    void changesInWords_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("text changed") << R"([{"field":"fio","old":"Иванов","new":"Петров"}])"
                                      << "ФИО: Иванов → Петров";
        QTest::newRow("text set") << R"([{"field":"dolg","old":null,"new":"Завуч"}])"
                                  << "Должность: Завуч";
        QTest::newRow("text removed") << R"([{"field":"dolg","old":"Завуч","new":null}])"
                                      << "Должность: Завуч → —";
        // For the password field, only the stored new text appears, without a field title or
        // arrow.
        QTest::newRow("password") << R"([{"field":"pass","old":null,"new":"пароль изменён"}])"
                                  << "пароль изменён";
        // Stored flag values 0 and 1 appear as нет and да after the role's title.
        QTest::newRow("flag") << R"([{"field":"pr_e","old":"0","new":"1"}])"
                              << "Роль «эксперт»: нет → да";
        QTest::newRow("tutor's mark") << R"([{"field":"i1_1","old":null,"new":"2"}])"
                                      << "Руководитель, «Выбор темы»: 2";
        // The expected text is derived from the title of p1_1 with "Эксперт 1" replaced by
        // "Эксперт 3". So p3_1 must carry the same title apart from the expert's number.
        QTest::newRow("third expert's mark")
            << R"([{"field":"p3_1","old":"0","new":"1"}])"
            << JournalChangeText::fieldTitle("p1_1").replace("Эксперт 1", "Эксперт 3") + ": 0 → 1";
        // Key 7 of uch is the one key the lambda in changesInWords resolves, so the name replaces
        // the number.
        QTest::newRow("reference known") << R"([{"field":"id_uch","old":null,"new":"7"}])"
                                         << "Ученик: Сидоров Саша";
        // Key 8 resolves to an empty string, so the text falls back to "№8".
        QTest::newRow("reference gone") << R"([{"field":"id_e1","old":"8","new":null}])"
                                        << "Первый эксперт: №8 → —";
        QTest::newRow("several") << R"([{"field":"fio","old":null,"new":"А"},{"field":"pr_t","old":null,"new":"1"}])"
                                 << "ФИО: А; Роль «тьютор»: да";
        // A field with no known title is shown by its raw name.
        QTest::newRow("unknown field") << R"([{"field":"later","old":"1","new":"2"}])"
                                       << "later: 1 → 2";
        QTest::newRow("nothing by field") << "[]"
                                          << "";
        // Text that is not a JSON array is returned unchanged rather than dropped.
        QTest::newRow("not an array") << "сломано"
                                      << "сломано";
    }
    void changesInWords() {
        QFETCH(QString, json);
        QFETCH(QString, text);
        // Resolves only uch key 7 and returns an empty string for every other table and key. The
        // rows above use that to test both the known and the unknown reference.
        const auto nameOf = [](const QString& table, qint64 id) {
            return table == "uch" && id == 7 ? QStringLiteral("Сидоров Саша") : QString();
        };
        QCOMPARE(JournalChangeText::changes(json, nameOf), text);
    }

    // JournalChangeText::record takes a table name, an optional key and the same kind of resolver,
    // and names the record an entry concerns.
    void recordInWords() {
        const auto nameOf = [](const QString& table, qint64 id) {
            return table == "spr" && id == 3 ? QStringLiteral("Петров Пётр") : QString();
        };
        QCOMPARE(JournalChangeText::record("spr", 3, nameOf), "Пользователь: Петров Пётр");
        // An unresolved key falls back to "№" and the number, after the table's title.
        QCOMPARE(JournalChangeText::record("uch", 9, nameOf), "Ученик: №9");
        // A table without a key names the whole table.
        QCOMPARE(JournalChangeText::record("uch", std::nullopt, nameOf), "Ученики");
        // Neither table nor key means the entry concerns the whole database.
        QCOMPARE(JournalChangeText::record(QString(), std::nullopt, nameOf), "Вся база");
    }

    // Each filter, alone and together, picks its entries, newest first, over pages of two.
    void filtersPickTheirEntries_data() {
        // Each filter string is a list of key=value pairs joined by ';'. The places are the
        // Entries positions expected, newest first.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("places");
        QTest::newRow("none") << "" << QList<int>{5, 4, 3, 2, 1};
        QTest::newRow("user by id") << "user=petrov" << QList<int>{4, 1};
        // Place 3 has no user id, so only the stored user name can pick it.
        QTest::newRow("user by name") << "name=ocenki-db (root)" << QList<int>{3};
        QTest::newRow("action") << "action=tutor" << QList<int>{2};
        QTest::newRow("project") << "project=first" << QList<int>{2, 1};
        // Both ends on day 11 pick places 3 and 4, at hours 8 and 12 of that day.
        QTest::newRow("one day") << "from=11;to=11" << QList<int>{4, 3};
        QTest::newRow("from a day on") << "from=11" << QList<int>{5, 4, 3};
        // Place 2 lies at hour 23 of day 10, so the upper end takes in the whole of its day.
        QTest::newRow("up to a day") << "to=10" << QList<int>{2, 1};
        QTest::newRow("search user, other case, ё") << "search=петр" << QList<int>{4, 1};
        // The upper-case search without ё matches "Семёнова" in place 4's changes, so both letter
        // case and ё/е are folded.
        QTest::newRow("search changes, е for ё") << "search=СЕМЕНОВА" << QList<int>{4};
        QTest::newRow("search computer") << "search=пк-2" << QList<int>{5, 2};
        // Place 2 is on the same project but is not found, so the search does not look at the
        // project's title.
        QTest::newRow("search a value") << "search=солнечные" << QList<int>{1};
        QTest::newRow("user and project") << "user=ivanova;project=first" << QList<int>{2};
        // "пк" matches the hosts of places 1, 2, 4 and 5 but not "server". The action then leaves
        // only place 4.
        QTest::newRow("search and action") << "search=пк;action=user.change" << QList<int>{4};
        QTest::newRow("nothing found") << "search=нет такого" << QList<int>{};
    }
    void filtersPickTheirEntries() {
        QFETCH(QString, filter);
        QFETCH(QList<int>, places);
        TestDatabase db(TestDatabase::Content::Reference);
        const Entries entries(db);
        JournalFilter f;
        // Empty pieces from a trailing ';' are dropped, and the empty "none" row leaves the filter
        // at its defaults.
        for (const QString& part : filter.split(';', Qt::SkipEmptyParts)) {
            // section('=', 1) keeps everything after the first '=', so a value such as "ocenki-db
            // (root)" reaches the filter whole.
            const QString key = part.section('=', 0, 0), value = part.section('=', 1);
            // Any user value other than "petrov" selects ivanova. The same pattern maps any
            // project value other than "first" to the second project.
            if (key == "user")
                f.userId = value == "petrov" ? entries.petrov : entries.ivanova;
            else if (key == "name")
                f.userName = value;
            else if (key == "action")
                f.action = value;
            else if (key == "project")
                f.projectId = value == "first" ? entries.first : entries.second;
            else if (key == "from")
                f.from = QDate(2026, 3, value.toInt());
            else if (key == "to")
                f.to = QDate(2026, 3, value.toInt());
            else if (key == "search")
                f.search = value;
        }
        // Reads with the default page size of 2 and keeps only the test's own entries.
        QCOMPARE(entries.read(db.engine(), f), places);
    }

    // Pages bring every entry once, in order, whatever the page size and with a search that skips most.
    void pagingBringsEveryEntryInOrder() {
        TestDatabase db(TestDatabase::Content::Reference);
        // Keys above this baseline are the test's. Anything at or below it came with the reference
        // database.
        const qint64 baseline = db.scalar("SELECT coalesce(max(id), 0) FROM journal").toLongLong();
        // Kept so the model's final row count can be checked against the earlier entries plus the
        // 5000 added.
        const int earlier = db.scalar("SELECT count(*) FROM journal").toInt();
        addEntries(db.engine(), 5000, 1);
        // Two passes: with no search all 5000 are expected. With "пк-1" only the 1667 rows where i
        // % 3 = 1 are expected; upper and lower case must match alike.
        for (const auto& [search, expected] : {std::pair<QString, int>{QString(), 5000}, {"пк-1", 1667}}) {
            // Size 10000 exceeds every result, so the whole journal arrives as one page. Size 1
            // forces one select per entry.
            for (int pageSize : {1, 7, 200, 10000}) {
                if (pageSize == 1 && expected == 5000)
                    continue; // 5 000 selects tell nothing more than 7-entry pages do
                JournalFilter f;
                f.search = search;
                JournalQuery query(db.engine(), f, pageSize);
                // Starting at the largest qint64 lets the first entry pass. From then on, the
                // strict decrease also proves that no entry comes twice.
                qint64 last = std::numeric_limits<qint64>::max();
                int count = 0;
                while (!query.atEnd()) {
                    const QList<JournalEntry> page = query.nextPage();
                    QVERIFY(page.size() <= pageSize);
                    for (const JournalEntry& entry : page) {
                        QVERIFY2(entry.id < last, qPrintable(QString::number(entry.id)));
                        last = entry.id;
                        // Only entries above the baseline are counted, because the journal's
                        // earlier rows also come through the query.
                        count += entry.id > baseline ? 1 : 0;
                    }
                }
                QCOMPARE(count, expected);
                // Once atEnd holds, a further call must bring an empty page rather than start
                // again.
                QVERIFY(query.nextPage().isEmpty());
            }
        }
        // The model brings the same pages in as a view asks for them.
        JournalModel model(db.engine());
        // Setting the filter loads exactly one page. Later rows come only through fetchMore.
        model.setFilter({});
        QCOMPARE(model.rowCount(), JournalModel::pageSize);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // Each fetchMore must emit exactly one rowsInserted. Its first and last arguments run from
        // the old row count to the new count minus one.
        while (model.canFetchMore()) {
            const int before = model.rowCount();
            model.fetchMore();
            QCOMPARE(inserted.size(), 1);
            QCOMPARE(inserted[0][1].toInt(), before);
            QCOMPARE(inserted[0][2].toInt(), model.rowCount() - 1);
            inserted.clear();
        }
        QCOMPARE(model.rowCount(), earlier + 5000);
        // Row 0 is the last row added, i = 5000. Since 5000 % 3 = 2, its host column (column 2)
        // reads ПК-2.
        QCOMPARE(model.entry(0).id, baseline + 5000);
        QCOMPARE(model.index(0, 2).data().toString(), "ПК-2");
    }

    // "Журнал изменений" is under "Справочники" for heads and administrators only.
    void menuEntryForHeadsAndAdministrators_data() {
        // One character per role in the order tutor, expert, head, admin. A dash clears that role.
        QTest::addColumn<QString>("flags"); // tutor, expert, head, admin
        QTest::addColumn<bool>("shown");
        QTest::newRow("administrator") << "---a" << true;
        QTest::newRow("head") << "--d-" << true;
        QTest::newRow("tutor") << "t---" << false;
        QTest::newRow("expert") << "-e--" << false;
        QTest::newRow("tutor and expert") << "te--" << false;
    }
    void menuEntryForHeadsAndAdministrators() {
        QFETCH(QString, flags);
        QFETCH(bool, shown);
        TestDatabase db(TestDatabase::Content::Reference);
        // Each flag is true only when its character is in place, so "--d-" sets head alone.
        db.addUser("Пользователь П", "u", flags[0] == 't', flags[1] == 'e', flags[2] == 'd', flags[3] == 'a');
        Program program;
        QCOMPARE(startAndSignIn(program, "Пользователь П", "u"), Program::Outcome::SignedIn);
        TForm1* form = program.Form1.get();
        // Both the journal item and its parent menu's bar entry must show. A tutor or expert would
        // otherwise still see an empty "Справочники".
        QCOMPARE(form->journalItem->isVisible() && form->C1->isVisible(), shown);
        // The item stays in the menu for every role. Hiding goes by visibility, not by removal.
        QVERIFY(form->C1->menu()->actions().contains(form->journalItem));
    }

    // The view: newest first, a page at first and more as the list scrolls; the filters and the
    // search narrow it; the export writes what they select.
    void viewFiltersScrollsAndExports() {
        TestDatabase db(TestDatabase::Content::Reference);
        // The 900 bulk rows are written before Entries, so the five test entries get the highest
        // keys and head the newest-first list.
        addEntries(db.engine(), 900, 1);
        const Entries entries(db);
        Program program;
        // petrov holds the head role only, which the menu test shows is enough to open the
        // journal.
        QCOMPARE(startAndSignIn(program, "Петров Пётр", "p"), Program::Outcome::SignedIn);
        TForm1* form = program.Form1.get();
        form->journalItem->trigger();
        JournalView* view = form->journalView;
        QVERIFY(view->isVisible());
        // Opening the view loads a single page even though the journal holds more rows.
        QCOMPARE(view->model()->rowCount(), JournalModel::pageSize);
        QCOMPARE(view->model()->entry(0).id, entries.ids.last());
        QCOMPARE(view->grid->model()->headerData(0, Qt::Horizontal).toString(), "Когда");
        // Column 3 shows place 5's action "expert" in words. Column 4 names the project by its
        // student and title.
        QCOMPARE(view->model()->index(0, 3).data().toString(), "Оценка эксперта");
        QCOMPARE(view->model()->index(0, 4).data().toString(), "Проект: Сидоров Саша, «Водяные часы»");
        QCOMPARE(view->model()->index(1, 5).data().toString(), "ФИО: Иванова Анна → Иванова-Семёнова Анна");
        // Row 1 is place 4. Choosing it fills the details label with that entry's changes.
        view->grid->setCurrentIndex(view->model()->index(1, 0));
        QCOMPARE(view->details->text(), "ФИО: Иванова Анна → Иванова-Семёнова Анна");
        screenshot(form, "journal_view");

        const int read = view->model()->rowCount();
        view->grid->scrollToBottom();
        // Scrolling to the bottom must bring more rows. QTRY waits, since the fetch follows the
        // scroll rather than happening inside the call.
        QTRY_VERIFY(view->model()->rowCount() > read);

        // The action box is matched by its item data, the stored action name, not by the shown
        // title.
        view->actionBox->setCurrentIndex(view->actionBox->findData("user.change"));
        QCOMPARE(view->model()->rowCount(), 1);
        // Index 0 stands for every action. Otherwise the user filter that follows would find
        // nothing instead of places 2 and 5.
        view->actionBox->setCurrentIndex(0);
        view->userBox->setCurrentIndex(view->userBox->findText("Иванова Анна"));
        QCOMPARE(view->model()->rowCount(), 2);
        view->userBox->setCurrentIndex(0);
        typeText(view->searchEdit, "ПК-2");
        // The search reaches the model's filter only some time after typing, hence the waiting
        // comparison.
        QTRY_COMPARE(view->model()->filter().search, "ПК-2");
        // "ПК-2" matches places 2 and 5 and every bulk row with i % 3 = 2. That is more than a
        // page, so the count stays at one page.
        QCOMPARE(view->model()->rowCount(), JournalModel::pageSize);
        view->searchEdit->setText("ИВАНОВА-семенова");
        // Upper and lower case mixed, with е for ё, still picks place 4's changes alone.
        QTRY_COMPARE(view->model()->rowCount(), 1);
        view->searchEdit->clear();

        // "Только этот проект" takes the chosen entry's project.
        QTRY_COMPARE(view->model()->rowCount(), JournalModel::pageSize);
        view->grid->setCurrentIndex(view->model()->index(0, 0));
        // The button acts as a toggle: the first click takes the chosen row's project, the second
        // click drops it.
        view->projectButton->click();
        QCOMPARE(view->model()->filter().projectId, std::optional<qint64>(entries.second));
        QCOMPARE(view->model()->rowCount(), 1);
        QVERIFY(view->projectLabel->text().contains("Водяные часы"));
        view->projectButton->click();
        QVERIFY(!view->model()->filter().projectId);

        // The export of what the filters select: the user's two entries under the titles.
        QTemporaryDir folder;
        // Files are saved into the temporary folder under the base name "Журнал изменений", and
        // nothing is opened.
        KeepingHandOver handOver(folder.path(), "Журнал изменений");
        QString saved;
        // The exporter is replaced so the export runs on the test's engine and hands back the
        // saved path.
        view->setExporter([&](QWidget* parent, const JournalFilter& filter) {
            saved = JournalExport::run(parent, handOver, db.engine(), filter);
        });
        // Only ivanova's places 5 and 2 remain, so the sheet has a title row and two data rows.
        view->userBox->setCurrentIndex(view->userBox->findText("Иванова Анна"));
        view->exportButton->click();
        QVERIFY(QFileInfo(saved).fileName().startsWith("Журнал изменений "));
        const XlsxReader sheet = XlsxReader::load(saved);
        QVERIFY2(sheet.isValid(), qPrintable(sheet.errorString()));
        QCOMPARE(sheet.sheetName(), "Журнал изменений");
        QCOMPARE(sheet.rowCount(), 3);
        const QStringList titles{"Когда", "Пользователь", "Компьютер", "Действие", "Запись", "Изменения"};
        // Column letters are built from 'A' upwards, one for each of the six titles.
        for (int column = 0; column < titles.size(); ++column)
            QCOMPARE(sheet.cellText(QChar('A' + column) + QStringLiteral("1")), titles[column]);
        // Rows keep the newest-first order: row 2 is place 5's expert mark, row 3 is place 2's
        // tutor mark.
        QCOMPARE(sheet.cellText("D2"), "Оценка эксперта");
        QCOMPARE(sheet.cellText("D3"), "Оценка руководителя");
        QCOMPARE(sheet.cellText("F3"), "Руководитель, «Выбор темы»: 2");
        // The time is written as local day and time text, not as the stored form.
        QCOMPARE(sheet.cellText("A3"), QDateTime(QDate(2026, 3, 10), QTime(23, 0)).toString("dd.MM.yyyy HH:mm:ss"));

        // Tab reaches every control, each with a name.
        const QStringList order = tabOrder(view, view->periodBox);
        QVERIFY2(order.filter("no accessible name").isEmpty(), qPrintable(order.join(", ")));
        QVERIFY(order.contains("JournalGrid") && order.contains("JournalExport"));
    }

    // "История" of the report window shows the current project's entries only.
    void historyShowsTheProjectsEntriesOnly() {
        TestDatabase db(TestDatabase::Content::Reference);
        const Entries entries(db);
        Program program;
        QCOMPARE(startAndSignIn(program, "Петров Пётр", "p"), Program::Outcome::SignedIn);
        // The report window is prepared first, because the history takes its project from that
        // window's data.
        TForm4* report = program.Form4();
        report->prepareReport();
        // Moving ADOQuery14 to the first project makes it the current project. prepareHistory
        // builds the dialog for that project.
        QVERIFY(program.DataModule3->ADOQuery14->locate("id", entries.first));
        ProjectHistoryDialog* history = report->prepareHistory();
        QVERIFY(history);
        // Only places 1 and 2 concern the first project. The user-record entry place 4 is left out
        // even though its key equals a user id.
        QCOMPARE(history->model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row)
            QCOMPARE(history->model()->entry(row).recordId, std::optional<qint64>(entries.first));
        // Newest first puts place 2 before place 1.
        QCOMPARE(history->model()->entry(0).id, entries.ids[1]);
        QVERIFY(history->projectTitle->text().contains("Солнечные часы"));
        history->show();
        QVERIFY(QTest::qWaitForWindowExposed(history));
        screenshot(history, "journal_history");
        history->hide();
    }

    // `ocenki-db journal` prints the entries newest first, one a line, narrowed by --since and --user.
    void adminToolPrintsTheJournal() {
        TestDatabase db(TestDatabase::Content::Reference);
        const Entries entries(db);
        // A server database is reached by its connection string, and a file database by its
        // folder.
        const QStringList target =
            db.onServer() ? QStringList{"--server", db.location().conninfo} : QStringList{db.folder()};
        const auto run = [&](const QStringList& options) {
            QProcess process;
            process.start(QStringLiteral(OCENKI_DB_PATH), QStringList{"journal"} + target + options);
            // Waits up to two minutes. Standard output is then split into non-empty lines, one for
            // each entry.
            process.waitForFinished(120000);
            return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        };
        const QStringList all = run({});
        // At least five lines are expected, because the reference database may add its own
        // entries.
        QVERIFY(all.size() >= 5);
        // Each line has six tab-separated fields in the export's column order, so field 3 is the
        // action and field 5 the changes.
        const QStringList newest = all.first().split('\t');
        QCOMPARE(newest.size(), 6);
        QCOMPARE(newest[1], "Иванова Анна");
        QCOMPARE(newest[2], "ПК-2");
        QCOMPARE(newest[3], "Оценка эксперта");
        QCOMPARE(newest[5], JournalChangeText::fieldTitle("p1_1") + ": 1");
        // Of petrov's two entries, only place 4 falls on or after the given day.
        const QStringList petrov = run({"--user", "Петров Пётр", "--since", "11.03.2026"});
        QCOMPARE(petrov.size(), 1);
        QVERIFY(petrov[0].contains("ФИО: Иванова Анна → Иванова-Семёнова Анна"));
        // A start day after every entry prints nothing.
        QVERIFY(run({"--since", "01.01.2030"}).isEmpty());
    }
};

// QTEST_MAIN provides main, creating the application object the GUI cases need before running
// every slot.
QTEST_MAIN(JournalViewTest)
#include "journal_view_test.moc"
