#include "BenchJournal.h"

#include "BenchFigures.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "data/TDataModule3.h"
#include "directories/JournalView.h"
#include "widgets/JournalModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>

using BenchFigures::elapsedMs;

namespace {

constexpr qint64 journalEntries = 1000000;

// Fills the journal up to a million entries in one statement (kept with the benchmark's database
// for the next run): a few users and actions over a year, the hashes dummy texts (only read here).
void fill(Engine& engine) {
    const qint64 present =
        engine.select(QStringLiteral("SELECT count(*) FROM journal"), {}).columns[0].value(0).toLongLong();
    if (present >= journalEntries)
        return;
    engine.begin();
    engine.execute(
        QStringLiteral(
            "INSERT INTO journal (id, moment, user_id, user_name, host, action, record_table, record_id, changes, "
            "hash) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :count) "
            "SELECT (SELECT coalesce(max(id), 0) FROM journal) + i, '2026-01-01T00:00:00.000Z', 1 + i % 20, "
            "'Пользователь ' || (1 + i % 20), 'ПК-' || (i % 7), "
            "CASE WHEN i % 1000 = 0 THEN 'settings' ELSE 'tutor' END, 'proekt', 1 + i % 5000, "
            "'[{\"field\":\"i1_1\",\"old\":null,\"new\":\"2\"}]', 'x' FROM n"),
        {{QStringLiteral("count"), journalEntries - present}});
    engine.commit();
}

} // namespace

void BenchJournal::run(Program& program, const std::function<void(const char*, double)>& print) {
    TDataModule3& module = *program.DataModule3;
    QElapsedTimer timer;
    timer.start();
    fill(module.engine());
    print("journal_fill_ms", elapsedMs(timer));

    TForm1& form = *program.Form1;
    JournalView& view = *form.journalView;
    std::vector<double> opens;
    for (int i = 0; i < 5; ++i) {
        timer.restart();
        form.journalItem->trigger();
        QApplication::processEvents();
        opens.push_back(elapsedMs(timer));
        view.closeView();
    }
    print("journal_open_ms", BenchFigures::median(opens));
    print("journal_open_rows", view.model()->rowCount());

    form.journalItem->trigger();
    timer.restart();
    view.model()->fetchMore();
    print("journal_next_page_ms", elapsedMs(timer));

    // A user of the filled entries (ids 1 … 20): his index leads to his entries at once.
    timer.restart();
    view.userBox->setCurrentIndex(std::max(1, view.userBox->findData(QVariant(qint64(1)))));
    QApplication::processEvents();
    print("journal_user_filter_ms", elapsedMs(timer));
    print("journal_user_filter_rows", view.model()->rowCount());
    view.userBox->setCurrentIndex(0);

    // A search reads the entries through until it has a page: at once for a common text, over the
    // whole journal for one found nowhere.
    for (const auto& [name, text] :
         {std::pair{"journal_search_ms", "пк-3"}, {"journal_search_none_ms", "нет такого"}}) {
        JournalFilter filter;
        filter.search = QString::fromUtf8(text);
        timer.restart();
        view.model()->setFilter(filter);
        print(name, elapsedMs(timer));
    }
    view.closeView();
}
