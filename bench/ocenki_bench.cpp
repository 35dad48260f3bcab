// ocenki-bench: times the program's paths a user waits on over a database of N projects and
// prints one figure a line as "name value". The engine-only figures beside them step through
// the same selects with the bare SQLite API, so the program's own overhead shows as a ratio.
#include "app/Program.h"
#include "app/TForm2.h"
#include "data/DatabaseFile.h"
#include "data/DemoData.h"
#include "data/SqlCipherEngine.h"
#include "data/TDataModule3.h"
#include "widgets/MessageBox.h"
#include "widgets/SystemTitle.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>

#include "BenchImport.h"
#include "BenchReport.h"

namespace {

QTextStream out(stdout);

void print(const char* name, double value) {
    out << name << ' ' << QString::number(value, 'f', 1) << Qt::endl;
}

double elapsedMs(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// Steps through a select reading every column of every row, as cheaply as the engine allows.
qint64 stepSelect(sqlite3* db, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("prepare failed: %s", sqlite3_errmsg(db));
    qint64 touched = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                touched += sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                touched += static_cast<qint64>(sqlite3_column_double(stmt, c));
                break;
            case SQLITE_TEXT:
                touched += sqlite3_column_bytes16(stmt, c) > 0 ? 1 : 0;
                (void)sqlite3_column_text16(stmt, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return touched;
}

QString option(const QStringList& args, const QString& name, const QString& fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(SystemTitle::application);
    const QStringList args = app.arguments();
    const int projects = option(args, "--projects", "100000").toInt();
    const QString cache = option(args, "--cache", QDir::current().filePath(".bench-cache"));
    const QString keep = option(args, "--keep", QString());

    // The database is made once per N and reused: generating 100 000 projects takes a while.
    const QString folder = QDir(cache).filePath(QString::number(projects));
    if (!QFileInfo::exists(QDir(folder).filePath(DatabaseFile::fileName))) {
        QDir().mkpath(folder);
        QElapsedTimer generation;
        generation.start();
        DemoData::create(folder, projects);
        print("generate_ms", elapsedMs(generation));
    }
    QDir::setCurrent(folder);
    Theme::apply(app);
    MessageBox::startRecording(); // a benchmark shows no boxes; an error is printed instead
    print("projects", projects);

    {
        auto engine = DatabaseFile::openExisting();
        QElapsedTimer timer;
        timer.start();
        TDataModule3 probe(std::move(engine)); // warms the file cache, as a second start would
    }

    Program program;
    QElapsedTimer startup;
    startup.start();
    if (!program.createWindows()) {
        for (const auto& shown : MessageBox::takeShown())
            out << "error " << shown.text << Qt::endl;
        return 1;
    }
    program.signInAtStart->show();
    QApplication::processEvents();
    print("startup_ms", elapsedMs(startup));

    {
        auto engine = DatabaseFile::openExisting();
        TDataModule3& module = *program.DataModule3;
        QElapsedTimer timer;
        timer.start();
        for (Dataset* dataset :
             {module.ADOQuery1, module.ADOQuery3, module.ADOQuery4, module.ADOQuery5, module.ADOQuery6,
              module.ADOQuery8, module.ADOQuery11, module.ADOQuery15, module.ADOQuery16, module.ADOQuery17})
            stepSelect(engine->handle(), dataset->sql());
        print("engine_startup_selects_ms", elapsedMs(timer));

        timer.restart();
        program.DataModule3->ADOQuery8->setSort(QStringLiteral("spr.fio"));
        QApplication::processEvents();
        print("sort_overview_ms", elapsedMs(timer));

        // What a registration and the expert's view wait on: re-reading their lists.
        timer.restart();
        program.DataModule3->ADOQuery8->requery();
        QApplication::processEvents();
        print("overview_requery_ms", elapsedMs(timer));
        timer.restart();
        program.DataModule3->ADOQuery11->close();
        program.DataModule3->ADOQuery11->open();
        QApplication::processEvents();
        print("expert_list_open_ms", elapsedMs(timer));

        timer.restart();
        stepSelect(engine->handle(), TDataModule3::reportSql());
        print("engine_select_ms", elapsedMs(timer));
    }
    program.signInAtStart->hide();

    BenchReport::run(program, keep, [](const char* name, double value) { print(name, value); });
    BenchImport::run(program, [](const char* name, double value) { print(name, value); });

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    print("peak_rss_mb", usage.ru_maxrss / 1024.0);
    return 0;
}
