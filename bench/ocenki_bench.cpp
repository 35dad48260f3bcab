// ocenki-bench: times the program's paths a user waits on over a database of N projects and
// prints one figure a line as "name value". The engine-only figures beside them step through
// the same selects with the bare engine API (SQLite's, or libpq's on a server), so the program's
// own overhead shows as a ratio. `ocenki-bench --help` lists the options and the figures.
//
// With --scaling the same figures for 100 000 and 300 000 projects, side by side ("name 100000
// 300000"), so that one sees how each grows with the file.
//
// With --server CONNINFO the same figures are measured on a server database holding the same
// projects (copied from the cached file once, and kept between runs), each engine in a process of
// its own, and printed side by side as "name file server"; then concurrent_clients: 50 processes
// registering and assessing for 10 s, with the operations per second and the acknowledged writes
// that are not there afterwards (lost_updates).
#include "app/DatabaseSettings.h"
#include "app/Program.h"
#include "app/TForm2.h"
#include "data/Clock.h"
#include "data/DailyBackup.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseCreator.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/DemoData.h"
#include "data/FileBackup.h"
#include "data/PostgresDialect.h"
#include "data/PostgresEngine.h"
#include "data/SqlCipherEngine.h"
#include "data/TDataModule3.h"
#include "services/UserAccounts.h"
#include "widgets/ActionGuard.h"
#include "widgets/MessageBox.h"
#include "widgets/SystemTitle.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <libpq-fe.h>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <vector>

#include "BenchFigures.h"
#include "BenchImport.h"
#include "BenchJournal.h"
#include "BenchPaper.h"
#include "BenchRegistration.h"
#include "BenchReport.h"
#include "BenchServerFill.h"
#include "BenchStartup.h"

namespace {

QTextStream out(stdout);

void print(const char* name, double value) {
    out << name << ' ' << QString::number(value, 'f', 1) << Qt::endl;
}

using BenchFigures::elapsedMs;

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
            case SQLITE_TEXT: // as the file stores it, UTF-8: the cheapest way through
                touched += sqlite3_column_bytes(stmt, c) > 0 ? 1 : 0;
                (void)sqlite3_column_text(stmt, c);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return touched;
}

// The same through libpq alone, a row at a time as the program reads (single-row mode): every value
// of every row read.
qint64 stepSelect(PGconn* conn, const QString& sql) {
    if (!PQsendQuery(conn, PostgresDialect::statement(sql).sql.constData()) || !PQsetSingleRowMode(conn))
        qFatal("select failed: %s", PQerrorMessage(conn));
    qint64 touched = 0;
    while (PGresult* result = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
            qFatal("select failed: %s", PQresultErrorMessage(result));
        const int rows = PQntuples(result), columns = PQnfields(result);
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < columns; ++c)
                touched +=
                    PQgetisnull(result, row, c) ? 0 : PQgetlength(result, row, c) + (PQgetvalue(result, row, c)[0] & 1);
        PQclear(result);
    }
    return touched;
}

// Steps through a select on whichever engine the program runs on.
void stepSelect(Engine& engine, const QString& sql) {
    if (auto* server = dynamic_cast<PostgresEngine*>(&engine))
        stepSelect(server->handle(), sql);
    else
        stepSelect(static_cast<SqlCipherEngine&>(engine).handle(), sql);
}

QString option(const QStringList& args, const QString& name, const QString& fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// One engine's figures, in this process, on the database of the working directory as the program
// finds it there (spr.res, or the server ocenki.ini names).
// How much a run measures: everything, everything but the import, paper and journal (--no-paper),
// or the start-up and the lists of projects alone (--lists-only).
enum class Scope { All, NoPaper, ListsOnly };

int measure(QApplication& app, int projects, const QString& keep, Scope scope) {
    const bool listsOnly = scope == Scope::ListsOnly;
    Theme::apply(app);
    MessageBox::startRecording(); // a benchmark shows no boxes; an error is printed instead
    print("projects", projects);
    const auto openHere = [] {
        return openDatabase(DatabaseSettings::read({QCoreApplication::applicationFilePath()}));
    };

    {
        TDataModule3 probe(openHere()); // warms the file cache (or the server's), as a second start would
    }

    // The windows and the data module as the start-up makes them, the lists read to the end (the
    // start-up as a user meets it is timed in a process of its own: BenchStartup).
    Program program;
    if (!program.createWindows() || !guarded(nullptr, [&] { program.DataModule3->finishOpening(); })) {
        for (const auto& shown : MessageBox::takeShown())
            out << "error " << QString(shown.text).replace('\n', ' ') << Qt::endl;
        return 1;
    }

    {
        auto engine = openHere();
        TDataModule3& module = *program.DataModule3;
        QElapsedTimer timer;
        timer.start();
        for (Dataset* dataset :
             {module.ADOQuery1, module.ADOQuery3, module.ADOQuery4, module.ADOQuery5, module.ADOQuery6,
              module.ADOQuery8, module.ADOQuery11, module.ADOQuery15, module.ADOQuery16, module.ADOQuery17})
            stepSelect(*engine, dataset->sql());
        print("engine_startup_selects_ms", elapsedMs(timer));

        // One sign-in's check of the password against its hash (on a server, made by the server).
        {
            const ResultTable admin = engine->select(QStringLiteral("select id from spr where fio=:p1"),
                                                     {{"p1", QStringLiteral("Смирнова Ольга Петровна")}});
            std::vector<double> checks;
            for (int i = 0; i < 5 && admin.rowCount; ++i) {
                timer.restart();
                UserAccounts::signIn(module.engine(), admin.columns[0].value(0).toLongLong(), QStringLiteral("admin"));
                checks.push_back(elapsedMs(timer));
            }
            if (!checks.empty())
                print("password_check_ms", BenchFigures::median(checks));
        }

        timer.restart();
        program.DataModule3->ADOQuery8->setSort(QStringLiteral("spr.fio"));
        QApplication::processEvents();
        print("sort_overview_ms", elapsedMs(timer));

        // A search typed over the overview, by a student's name or a topic (the search box's filter).
        {
            Dataset* overview = program.DataModule3->ADOQuery8;
            std::vector<double> searches;
            for (const QString& text : {QStringLiteral("ив"), QStringLiteral("иван"), QStringLiteral("иванов")}) {
                timer.restart();
                overview->setFilter(
                    DatasetFilter().containsAny({QStringLiteral("uch.fio"), QStringLiteral("proekt.nam")}, text));
                overview->setFiltered(true);
                QApplication::processEvents();
                searches.push_back(elapsedMs(timer));
            }
            print("overview_search_ms", BenchFigures::median(searches));
            print("overview_search_rows", overview->recordCount());
            overview->setFiltered(false);
        }

        // A registration with the overview sorted by tutor, then what re-reading the whole overview
        // costs (what every registration waited for before it read its new row alone).
        if (!BenchRegistration::run(program, [](const char* name, double value) { print(name, value); })) {
            out << "error a registration did not reach the overview" << Qt::endl;
            return 1;
        }
        timer.restart();
        program.DataModule3->ADOQuery8->requery();
        QApplication::processEvents();
        print("overview_requery_ms", elapsedMs(timer));
        timer.restart();
        program.DataModule3->ADOQuery11->close();
        program.DataModule3->ADOQuery11->open();
        QApplication::processEvents();
        print("expert_list_open_ms", elapsedMs(timer));

        if (!listsOnly) {
            timer.restart();
            stepSelect(*engine, TDataModule3::reportSql(DatabaseFile::schemaVersion));
            print("engine_select_ms", elapsedMs(timer));
        }
    }
    if (listsOnly) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        print("peak_rss_mb", usage.ru_maxrss / 1024.0);
        return 0;
    }
    BenchReport::run(program, keep, [](const char* name, double value) { print(name, value); });
    if (scope == Scope::NoPaper) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        print("peak_rss_mb", usage.ru_maxrss / 1024.0);
        return 0;
    }
    BenchImport::run(program, [](const char* name, double value) { print(name, value); });
    BenchPaper::run(program, [](const char* name, double value) { print(name, value); });
    BenchJournal::run(program, [](const char* name, double value) { print(name, value); });

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    print("peak_rss_mb", usage.ru_maxrss / 1024.0);
    return 0;
}

using Figures = QList<QPair<QString, QString>>;

// The lines "name value" a child printed, in order.
Figures figuresIn(const QByteArray& output) {
    Figures figures;
    for (const QString& line : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype space = line.indexOf(' ');
        figures.append({line.left(space), line.mid(space + 1)});
    }
    return figures;
}

QStringList childArguments(const QString& phase, int projects, const QStringList& args) {
    QStringList child{"--phase",    phase,
                      "--projects", QString::number(projects),
                      "--cache",    option(args, "--cache", QDir::current().filePath(".bench-cache"))};
    for (const char* scope : {"--lists-only", "--no-paper"})
        if (args.contains(scope))
            child << scope;
    return child;
}

// Runs this benchmark for one engine in a process of its own; its figures in order.
Figures measureInProcess(const QString& phase, int projects, const QStringList& args, bool& ok) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList childArgs = childArguments(phase, projects, args);
    if (const QString keep = option(args, "--keep", QString()); !keep.isEmpty())
        childArgs << "--keep" << QStringLiteral("%1.%2-%3.xlsx").arg(keep, phase).arg(projects);
    child.start(QCoreApplication::applicationFilePath(), childArgs);
    child.waitForFinished(-1);
    ok = ok && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return figuresIn(child.readAllStandardOutput());
}

// The start-up as a user meets it, each time in a fresh process: from the process's start to the
// sign-in window taking keys (startup_ms, timed here), and from "Войти" after a second of typing to
// the overview shown (signin_to_overview_ms, timed by the child). The median of three starts;
// `beforeEach` runs before each of them, and `suffix` ends the figures' names.
Figures measureStartup(const QString& phase, int projects, const QStringList& args, bool& ok,
                       const std::function<void()>& beforeEach = {}, const QString& suffix = {}) {
    std::vector<double> startup, overview;
    for (int run = 0; run < 3; ++run) {
        if (beforeEach)
            beforeEach();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), childArguments(phase, projects, args));
        QByteArray output;
        double ready = -1;
        while (child.waitForReadyRead(600000)) {
            output += child.readAllStandardOutput();
            if (ready < 0 && output.contains("signin_ready\n"))
                ready = elapsedMs(timer);
        }
        child.waitForFinished(-1);
        output += child.readAllStandardOutput();
        const Figures figures = figuresIn(output);
        const auto signIn = std::find_if(figures.begin(), figures.end(),
                                         [](const auto& figure) { return figure.first == "signin_to_overview_ms"; });
        if (ready < 0 || signIn == figures.end() || child.exitCode() != 0) {
            ok = false;
            Figures failed = figures;
            failed.removeIf([](const auto& figure) { return figure.first != "error"; });
            return failed.isEmpty() ? Figures{{"error", "the start-up did not reach the overview"}} : failed;
        }
        startup.push_back(ready);
        overview.push_back(signIn->second.toDouble());
    }
    std::sort(startup.begin(), startup.end());
    std::sort(overview.begin(), overview.end());
    return {{"startup" + suffix + "_ms", QString::number(startup[1], 'f', 1)},
            {"signin_to_overview" + suffix + "_ms", QString::number(overview[1], 'f', 1)}};
}

// The day's copy of the file in `folder`, made now (true) or removed (false): a start with the copy
// there has nothing to copy, one without it copies the file on a thread of its own while the user
// signs in.
void setTodaysCopy(const QString& folder, bool there) {
    const QString copy = QDir(FileBackup::backupsFolder(folder)).filePath(DailyBackup::fileNameOf(Clock::today()));
    if (!there) {
        QFile::remove(copy);
        return;
    }
    const DailyBackup::Outcome outcome = DailyBackup::run(folder, Clock::today());
    if (outcome.what == DailyBackup::Outcome::What::Failed)
        out << "error the day's copy: " << outcome.error << Qt::endl;
}

// The benchmark's file database of N projects, made once and reused: generating 100 000 projects
// takes a while.
QString cachedFile(const QString& cache, int projects) {
    const QString folder = QDir(cache).filePath(QString::number(projects));
    if (!QFileInfo::exists(QDir(folder).filePath(DatabaseFile::fileName))) {
        QDir().mkpath(folder);
        QElapsedTimer generation;
        generation.start();
        DemoData::create(DatabaseLocation::file(folder), projects);
        print("generate_ms", elapsedMs(generation));
    }
    return folder;
}

// Every figure of one engine at N projects, the start-up first.
Figures measureAll(const QString& engine, int projects, const QStringList& args, bool& ok) {
    Figures figures{{"projects", QString::number(projects)}};
    if (engine == "file") {
        // The start-up with the day's copy to make beside the start-up without it; the other
        // figures with the copy made, as on every start of a day but the first.
        const QString folder =
            QDir(option(args, "--cache", QDir::current().filePath(".bench-cache"))).filePath(QString::number(projects));
        setTodaysCopy(folder, true);
        figures += measureStartup("startup-" + engine, projects, args, ok);
        figures += measureStartup(
            "startup-" + engine, projects, args, ok, [&] { setTodaysCopy(folder, false); }, "_backup_due");
        setTodaysCopy(folder, true);
    } else {
        figures += measureStartup("startup-" + engine, projects, args, ok);
    }
    Figures rest = measureInProcess(engine, projects, args, ok);
    rest.removeIf([](const auto& figure) { return figure.first == "projects"; });
    return figures + rest;
}

// Figures side by side: "name a b …" with "-" where a column lacks one.
void printTable(const QStringList& heads, const QList<Figures>& columns) {
    out << "name " << heads.join(' ') << Qt::endl;
    QStringList names;
    for (const Figures& column : columns)
        for (const auto& figure : column)
            if (!names.contains(figure.first))
                names << figure.first;
    for (const QString& name : names) {
        out << name;
        for (const Figures& column : columns) {
            QString value = QStringLiteral("-");
            for (const auto& [n, v] : column)
                if (n == name)
                    value = v;
            out << ' ' << value;
        }
        out << Qt::endl;
    }
}

QString helpText() {
    return QStringLiteral(
        "Usage: ocenki-bench [--projects N | --scaling] [--server CONNINFO [--server-only]]\n"
        "                    [--lists-only | --no-paper] [--prepare-only] [--keep PATH] [--cache DIR]\n"
        "\n"
        "Times what a user of the program waits for over a database of N projects (100000 unless\n"
        "given) and prints one figure a line, \"name value\", beside what the bare engine needs for the\n"
        "same selects (engine_*). Runs headless by itself: without a display it uses Qt's offscreen\n"
        "platform (QT_QPA_PLATFORM or -platform choose another).\n"
        "\n"
        "  --projects N       the number of projects (the database is generated once into the cache)\n"
        "  --scaling          every figure for 100000 and 300000 projects side by side, to see how each\n"
        "                     grows with the file\n"
        "  --server CONNINFO  also on a PostgreSQL server database (empty the first time: the cached\n"
        "                     file is copied there by COPY and kept, server_copy_ms), figures side by\n"
        "                     side with the file's, then 50 concurrent clients; with --projects only\n"
        "  --prepare-only     only make the databases (generate_ms, server_copy_ms), measure nothing\n"
        "  --server-only      with --server: the server's figures alone, not the file's\n"
        "  --lists-only       the start-up and the lists of projects alone: no report, import, paper\n"
        "                     or journal (their figures at a million rows take long)\n"
        "  --no-paper         the same and the report (its export included): no import, paper or journal\n"
        "  --keep PATH        keep the exported workbooks (PATH.<engine>-<N>.xlsx)\n"
        "  --cache DIR        where the generated databases are kept (.bench-cache of the working folder)\n"
        "\n"
        "Figures: startup_ms (process start to the sign-in window taking keys), signin_to_overview_ms\n"
        "(\"Войти\" after a second of typing to the overview shown), the same two with the day's copy\n"
        "of the file to make (startup_backup_due_ms, signin_to_overview_backup_due_ms),\n"
        "engine_startup_selects_ms, password_check_ms (one sign-in's check of the password's hash),\n"
        "sort_overview_ms, overview_search_ms and _rows (a search typed over the overview), register_ms\n"
        "(a registration into the sorted overview), overview_requery_ms (the whole overview read again),\n"
        "expert_list_open_ms, engine_select_ms (the report select),\n"
        "open_report_ms, peak_rss_open_report_mb (the peak memory once the report is open), report_rows,\n"
        "filter_rebuild_ms and _max_ms (a keystroke in the name filter),\n"
        "grade_count_ms and grade_chart_update_ms (the grade chart's share of it), agreement_ms and\n"
        "peak_rss_agreement_mb (the experts' agreement of every row, and the peak memory then), export_xlsx_ms and\n"
        "_mb (the four sheets), export_rss_growth_mb (the resident memory the export adds at its\n"
        "peak), export_start_ms (the window held by the press on \"в Excel\"), peak_rss_export_mb (the\n"
        "peak memory after the exports), export_summary_only_ms and export_xlsx_ratio (the summary sheet alone, and "
        "the full\n"
        "export's multiple of it), import_preview_ms and import_students_ms (2000 students\n"
        "from a file), reopen_report_ms (the report opened again, nothing changed),\n"
        "report_pdf_ms (the report of 1000 rows to PDF), report_pdf_all_rows_ms, _pages and _mb (every\n"
        "row), protocols_pdf_ms_per_project, protocols_pdf_rss_growth_mb and protocols_pdf_mb (300\n"
        "protocols in one PDF), journal_open_ms (\"Журнал изменений\" to its first page over 1 000 000\n"
        "entries), journal_next_page_ms, journal_user_filter_ms, peak_rss_mb (with the report open\n"
        "and exported).\n");
}

// The server database of the benchmark: the cached file's projects, copied there once and kept.
bool prepareServer(const QString& conninfo, const QString& fileFolder, int projects) {
    auto server = connectDatabase(DatabaseLocation::server(conninfo));
    if (DatabaseFile::versionOf(*server) == DatabaseFile::schemaVersion &&
        server->select("SELECT count(*) FROM proekt", {}).columns[0].integer(0) == projects)
        return true;
    if (!DatabaseCreator::serverDatabaseIsEmpty(*server)) {
        out << "error the server database holds other data; give the benchmark an empty one" << Qt::endl;
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    auto file = openDatabase(DatabaseLocation::file(fileFolder));
    auto* fileEngine = dynamic_cast<SqlCipherEngine*>(file.get());
    auto* serverEngine = dynamic_cast<PostgresEngine*>(server.get());
    try {
        BenchServerFill::copy(*fileEngine, *serverEngine);
    } catch (const DbError& error) {
        // Not a superuser: the program's own copy, row triggers and all (slower by far).
        out << "note the fast fill failed, copying as the program does: " << error.engineText().simplified()
            << Qt::endl;
        DatabaseCopy::copy(*file, *server);
    }
    // As the server's own autovacuum would in time: the rows' space made whole again after the
    // grades were written, the statistics gathered, and the pages marked visible to all (which lets
    // a read of the projects' keys take them from an index alone).
    server->executeScript("VACUUM FULL proekt");
    server->executeScript("VACUUM ANALYZE");
    print("server_copy_ms", elapsedMs(timer));
    return true;
}

// 50 clients registering and assessing for 10 s at once; every acknowledged write is checked after.
Figures concurrentClients(const QString& conninfo) {
    constexpr int clients = 50;
    constexpr double seconds = 10;
    auto engine = openDatabase(DatabaseLocation::server(conninfo));
    const auto scalar = [&](const QString& sql) { return engine->select(sql, {}).columns[0].integer(0); };
    const qint64 lastBefore = scalar("SELECT max(id) FROM proekt");
    const qint64 tutor = scalar("SELECT min(id) FROM spr WHERE pr_t=1");
    const qint64 student = scalar("SELECT min(id) FROM uch");
    QStringList experts;
    const ResultTable expertRows = engine->select("SELECT id FROM spr WHERE pr_e=1 ORDER BY id", {});
    for (int row = 0; row < expertRows.rowCount; ++row)
        experts << expertRows.columns[0].text(row);

    QTemporaryDir folder;
    const QString startFile = QDir(folder.path()).filePath("start");
    const QString workload = QDir(QCoreApplication::applicationDirPath()).filePath("ocenki-workload");
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int k = 0; k < clients; ++k) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(workload, {"--server", conninfo, "--client", QString::number(k), "--tutor",
                                           QString::number(tutor), "--experts", experts.join(','), "--student",
                                           QString::number(student), "--seconds", QString::number(seconds),
                                           "--start-file", startFile});
    }
    for (auto& process : processes)
        if (!process->waitForReadyRead(600000) || !process->readLine().startsWith("ready"))
            return {{"concurrent_clients_error", QString::fromUtf8(process->readAllStandardError()).simplified()}};
    QFile(startFile).open(QIODevice::WriteOnly);

    struct Ack {
        QString kind;
        qint64 project, expert;
        int client;
    };
    QList<Ack> acks;
    qint64 operations = 0;
    for (int k = 0; k < clients; ++k) {
        QProcess& process = *processes[static_cast<size_t>(k)];
        process.waitForFinished(-1);
        for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList words = line.split(' ');
            if (words[0] == "operations")
                operations += words.value(1).toLongLong();
            else if (words[0] != "busy" && words[0] != "error")
                acks.append({words[0], words.value(1).toLongLong(), words.value(2).toLongLong(), k});
        }
    }
    // What each acknowledged write left: the project, its tutor's first mark, its experts and their first marks.
    const ResultTable rows = engine->select(
        "SELECT id, oc_t, i1_1, oc_e1, id_e1, p1_1, oc_e2, id_e2, p2_1 FROM proekt WHERE id > :p ORDER BY id",
        {{"p", lastBefore}});
    QHash<qint64, int> rowOf;
    for (int row = 0; row < rows.rowCount; ++row)
        rowOf.insert(rows.columns[0].integer(row), row);
    const auto at = [&](int row, int column) { return rows.columns[static_cast<size_t>(column)].integer(row); };
    int lost = 0;
    for (const Ack& ack : acks) {
        const int row = rowOf.value(ack.project, -1);
        const int mark = ack.client % 3;
        const bool there =
            row >= 0 && (ack.kind == "register" || (ack.kind == "tutor" && at(row, 1) == 1 && at(row, 2) == mark) ||
                         (ack.kind == "first" && at(row, 3) == 1 && at(row, 4) == ack.expert && at(row, 5) == mark) ||
                         (ack.kind == "second" && at(row, 6) == 1 && at(row, 7) == ack.expert && at(row, 8) == mark));
        lost += there ? 0 : 1;
    }
    // The benchmark's database stays as it was for the next run.
    engine->execute("DELETE FROM proekt WHERE id > :p", {{"p", lastBefore}});
    return {{"concurrent_clients", QString::number(clients)},
            {"concurrent_ops_per_s", QString::number(operations / seconds, 'f', 1)},
            {"concurrent_acknowledged_writes", QString::number(acks.size())},
            {"lost_updates", QString::number(lost)}};
}

} // namespace

int main(int argc, char** argv) {
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (raw.contains("--help") || raw.contains("-h")) {
        out << helpText();
        return 0;
    }
    // No display is needed: the windows are made offscreen unless a platform is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !raw.contains("-platform"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(SystemTitle::application);
    const QStringList args = app.arguments();
    const int projects = option(args, "--projects", "100000").toInt();
    const QString cache = option(args, "--cache", QDir::current().filePath(".bench-cache"));
    const QString serverFolder = QDir(cache).filePath(QStringLiteral("server-%1").arg(projects));
    const QString phase = option(args, "--phase", QString());
    if (!phase.isEmpty()) {
        QDir::setCurrent(phase.endsWith("server") ? serverFolder : QDir(cache).filePath(QString::number(projects)));
        if (phase.startsWith("startup"))
            return BenchStartup::run();
        return measure(app, projects, option(args, "--keep", QString()),
                       args.contains("--lists-only") ? Scope::ListsOnly
                       : args.contains("--no-paper") ? Scope::NoPaper
                                                     : Scope::All);
    }

    const QString server = option(args, "--server", QString());
    bool ok = true;
    if (args.contains("--scaling")) {
        if (!server.isEmpty()) {
            out << "error --scaling measures the file; give --server with --projects N" << Qt::endl;
            return 2;
        }
        const QList<int> sizes{100000, 300000};
        QStringList heads;
        QList<Figures> columns;
        for (int n : sizes) {
            cachedFile(cache, n);
            heads << QString::number(n);
            columns << measureAll("file", n, args, ok);
        }
        printTable(heads, columns);
        return ok ? 0 : 1;
    }

    const QString folder = cachedFile(cache, projects);
    if (args.contains("--prepare-only")) {
        try {
            return server.isEmpty() || prepareServer(server, folder, projects) ? 0 : 1;
        } catch (const DbError& error) {
            out << "error " << error.engineText() << Qt::endl;
            return 1;
        }
    }
    const Figures onFile = args.contains("--server-only") && !server.isEmpty()
                               ? Figures{{"projects", QString::number(projects)}}
                               : measureAll("file", projects, args, ok);
    if (server.isEmpty()) {
        for (const auto& [name, value] : onFile)
            out << name << ' ' << value << Qt::endl;
        return ok ? 0 : 1;
    }

    try {
        if (!prepareServer(server, folder, projects))
            return 1;
    } catch (const DbError& error) {
        out << "error " << error.engineText() << Qt::endl;
        return 1;
    }
    // The program finds the server as an administrator would point it there: ocenki.ini.
    QDir().mkpath(serverFolder);
    QFile ini(QDir(serverFolder).filePath("ocenki.ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[database]\nserver=" + server.toUtf8() + "\n") < 0)
        return 1;
    ini.close();
    Figures onServer = measureAll("server", projects, args, ok);
    try {
        onServer += concurrentClients(server);
    } catch (const DbError& error) {
        onServer.append({"concurrent_clients_error", error.engineText().simplified()});
    }
    printTable({"file", "server"}, {onFile, onServer});
    return ok ? 0 : 1;
}
