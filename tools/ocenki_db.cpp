// ocenki-db: the administrator's tool for the program's databases, a file spr.res in a folder or a
// database on a PostgreSQL server (the program itself never creates a database nor edits the
// reference tables).
#include "data/ClientRole.h"
#include "data/Clock.h"
#include "data/DailyBackup.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseCreator.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/DemoData.h"
#include "data/DivergenceRule.h"
#include "data/FileBackup.h"
#include "data/Journal.h"
#include "data/JournalChangeText.h"
#include "data/JournalNames.h"
#include "data/JournalQuery.h"
#include "data/OrganisationContacts.h"
#include "data/PlainPasswords.h"
#include "data/ReferenceRules.h"
#include "data/RussianPlural.h"
#include "data/ServerKeptGrade.h"
#include "data/ServerSearchIndexes.h"
#include "data/StoredRules.h"
#include "data/TableTitles.h"
#include "data/Transaction.h"
#include "services/UserAccounts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QTextStream>
#include <QThread>
#include <QTranslator>

#include <functional>

namespace {

// These are shared by all commands: results go to `out` and problems to `err`. Text is buffered
// until flushed, so a message that must show before a wait uses Qt::endl.
QTextStream out(stdout);
QTextStream err(stderr);

// A command line the tool cannot act on: one line on stderr, exit code 2.
struct UsageError {
    // main prints this after "ocenki-db: " with a hint to see --help, and returns 2.
    QString text;
};

// When this option is set, location() takes no positional argument. The command's own arguments
// then start at arguments[0].
const QCommandLineOption serverOption("server",
                                      "База данных на сервере PostgreSQL вместо ПАПКИ: строка подключения libpq "
                                      "(host=… port=… dbname=… user=…, service=…, postgresql://…).",
                                      "CONNINFO");
const QCommandLineOption adminNameOption("admin-name", "create: ФИО администратора.", "ФИО");
const QCommandLineOption adminPasswordOption("admin-password",
                                             "create: пароль администратора; «-» - прочитать его из стандартного "
                                             "ввода (так он не останется в истории команд).",
                                             "ПАРОЛЬ");
const QCommandLineOption nameOption("name", "add-user: ФИО пользователя.", "ФИО");
const QCommandLineOption passwordOption("password", "add-user: пароль; «-» - прочитать его из стандартного ввода.",
                                        "ПАРОЛЬ");
const QCommandLineOption positionOption("position", "add-user: должность.", "ТЕКСТ");
const QCommandLineOption rolesOption("roles", "add-user: роли через запятую: tutor, expert, head, admin.", "РОЛИ");
const QCommandLineOption projectsOption("projects", "demo: сколько проектов (300, если не указано).", "N");
const QCommandLineOption divergenceSumOption(
    "divergence-sum",
    "set-rules: расхождение, если суммы двух экспертов различаются не меньше чем на D баллов (1 … 20).", "D");
const QCommandLineOption divergenceCriteriaOption(
    "divergence-criteria",
    "set-rules: расхождение, если не меньше K критериев один эксперт оценил 0, а другой 2 (1 … 10).", "K");
const QCommandLineOption sinceOption("since", "journal: записи начиная с этого дня.", "ДД.ММ.ГГГГ");
const QCommandLineOption userOption("user", "journal: записи пользователя (ФИО, как в записи).", "ФИО");

// The options of set-contacts, one per contact setting: --developer-name for developer.name …
QList<QCommandLineOption> contactOptions() {
    // The option name is the key with dots turned into hyphens, as in developer.name to
    // --developer-name. A key missing from this map still gets an option, with an empty
    // description.
    static const QHash<QString, QString> described{
        {"developer.name", "set-contacts: разработчик программного продукта (ФИО или название)."},
        {"developer.title", "set-contacts: должность разработчика."},
        {"developer.email", "set-contacts: e-mail разработчика."},
        {"developer.phone", "set-contacts: телефон разработчика."},
        {"consultant.name", "set-contacts: консультант по эксплуатации системы (ФИО)."},
        {"consultant.title", "set-contacts: должность консультанта."},
        {"consultant.email", "set-contacts: e-mail консультанта."},
        {"consultant.phone", "set-contacts: телефон консультанта."},
    };
    QList<QCommandLineOption> options;
    for (const QString& key : OrganisationContacts::keys())
        options << QCommandLineOption(QString(key).replace('.', '-'), described.value(key), "ТЕКСТ");
    return options;
}

// What one command is given: its arguments after the command's name, and the options.
struct Invocation {
    // A reference to the parser in run(); an Invocation is only used while run() is on the stack.
    const QCommandLineParser& parser;
    // These are the positional arguments after the command's name. location() and folder() remove
    // the first one, so expectArguments counts only what the command itself takes.
    QStringList arguments;

    // The database the command works on: --server CONNINFO, or the folder DIR given first.
    DatabaseLocation location() {
        // With --server the folder argument is not expected. For example, add-year --server
        // CONNINFO 2030/2031 leaves the year as the only argument.
        if (parser.isSet(serverOption))
            return DatabaseLocation::server(parser.value(serverOption));
        if (arguments.isEmpty())
            throw UsageError{"не указана ПАПКА или --server CONNINFO"};
        return DatabaseLocation::file(arguments.takeFirst());
    }
    // A command that works on a file only.
    QString folder(const char* why) {
        // `why` is the message for a file-only command given --server.
        if (parser.isSet(serverOption))
            throw UsageError{QString::fromUtf8(why)};
        if (arguments.isEmpty())
            throw UsageError{"не указана ПАПКА"};
        return arguments.takeFirst();
    }
    void expectArguments(int count) const {
        // The count must match exactly. For example, "create DIR extra" leaves one argument where
        // 0 are expected, and the command is refused with code 2 before the database is touched.
        if (arguments.size() != count)
            throw UsageError{QStringLiteral("после базы данных ожидается аргументов: %1, дано: %2")
                                 .arg(count)
                                 .arg(arguments.size())};
    }
};

// A password given as "-" is read from the first line of standard input, so that it stands neither in
// the shell's history nor in the list of processes.
QString passwordFrom(const QString& given) {
    // Any other value, the empty one included, is used as given. The line is read without its
    // newline; at the end of input it is empty, which create refuses.
    if (given != QLatin1String("-"))
        return given;
    QTextStream in(stdin);
    return in.readLine();
}

// How long daily-backup waits for another program's copy of the day.
constexpr qint64 longestWaitForAnotherCopyMs = 10 * 60 * 1000;

int createCommand(Invocation& call) {
    // The location is taken before the count is checked, so the folder does not count as an extra
    // argument.
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    const QString name = call.parser.value(adminNameOption);
    // The password is read from standard input before the emptiness check, so an empty line after
    // "-" is refused the same way as a missing option.
    const QString password = passwordFrom(call.parser.value(adminPasswordOption));
    if (name.isEmpty() || password.isEmpty())
        throw UsageError{"для create нужны --admin-name и --admin-password"};
    DatabaseCreator::create(location, name, password);
    out << "создана база данных " << location.describe() << ", администратор: " << name << "\n";
    return 0;
}

int demoCommand(Invocation& call) {
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    bool ok = true;
    // Without --projects the count is 300. A non-number clears ok and a negative number is
    // refused, while 0 is accepted.
    const int projects = call.parser.isSet(projectsOption) ? call.parser.value(projectsOption).toInt(&ok) : 300;
    if (!ok || projects < 0)
        throw UsageError{"--projects: нужно число, 0 или больше"};
    DemoData::create(location, projects);
    out << "создана демонстрационная база " << location.describe() << ", проектов: " << projects
        << "; пользователи (ФИО: пароль):\n";
    for (const DemoData::DemoUser& user : DemoData::users()) {
        QStringList roles;
        if (user.tutor)
            roles << "тьютор";
        if (user.expert)
            roles << "эксперт";
        if (user.head)
            roles << "руководитель";
        if (user.admin)
            roles << "администратор";
        out << "  " << user.fio << ": " << user.password << "  (" << (roles.isEmpty() ? "без ролей" : roles.join(", "))
            << ")\n";
    }
    return 0;
}

// The reference row added with the journal's entry of it, in one transaction.
void addReferenceRecorded(Engine& engine, const QString& table, const QString& text) {
    // The reference row and its journal entry are committed together by the single commit at the
    // end. A throw before it skips the commit.
    Transaction transaction(engine);
    const qint64 id = DatabaseCreator::addReference(engine, table, text);
    // The year table's text is recorded under the column god and the other tables under nam. The
    // change is given with an empty old value and the new text.
    const QString column = table == QLatin1String("god") ? QStringLiteral("god") : QStringLiteral("nam");
    Journal::append(engine,
                    {Journal::adminTool(), QStringLiteral("reference.change"), table, id, {{column, {}, text}}});
    transaction.commit();
}

// The journal's entry of a database put back from a copy, made in the database as restored (a copy
// of a version without a journal gets none).
void recordRestore(const QString& folder) {
    // The database is opened anew from the restored folder, so the entry is written into the file
    // just put back.
    auto engine = openDatabase(DatabaseLocation::file(folder));
    Transaction transaction(*engine);
    Journal::append(*engine, {Journal::adminTool(), QStringLiteral("restore"), {}, {}, {}});
    transaction.commit();
}

// `added`: what the tool says of a new entry, "учебный год добавлен".
std::function<int(Invocation&)> addReferenceCommand(const QString& table, const QString& added) {
    // table and added are captured by value because the function is kept in the static commands
    // table for the life of the program.
    return [table, added](Invocation& call) {
        const DatabaseLocation location = call.location();
        call.expectArguments(1);
        // The text is trimmed before the rule check and before it is stored, so spaces around
        // "2030/2031" make no difference.
        const QString text = call.arguments[0].trimmed();
        auto engine = openDatabase(location);
        // A rule problem is raised as InputRefused, so main prints it with code 1 and nothing is
        // added.
        if (const QString problem = ReferenceRules::problem(*engine, table, text); !problem.isEmpty())
            throw DbError(DbError::Kind::InputRefused, problem);
        addReferenceRecorded(*engine, table, text);
        out << added << ": " << text << "\n";
        return 0;
    };
}

Roles rolesFrom(const QString& list) {
    Roles roles;
    // Each name maps to one bool member of Roles through a pointer to member. Parts are trimmed
    // and empty ones skipped, so "tutor,,expert " sets two roles, and a repeated name just sets
    // its flag again.
    static const QHash<QString, bool Roles::*> named{
        {"tutor", &Roles::tutor}, {"expert", &Roles::expert}, {"head", &Roles::head}, {"admin", &Roles::admin}};
    for (const QString& role : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto it = named.find(role.trimmed());
        // An unknown role stops the command as a usage error, before any database is opened.
        if (it == named.end())
            throw UsageError{QStringLiteral("--roles: неизвестная роль «%1» (можно: tutor, expert, head, admin)")
                                 .arg(role.trimmed())};
        roles.*(it.value()) = true;
    }
    return roles;
}

int addUserCommand(Invocation& call) {
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    if (!call.parser.isSet(nameOption) || !call.parser.isSet(passwordOption))
        throw UsageError{"для add-user нужны --name и --password"};
    UserAccounts::NewUser user{call.parser.value(nameOption), passwordFrom(call.parser.value(passwordOption)),
                               call.parser.value(positionOption), rolesFrom(call.parser.value(rolesOption))};
    auto engine = openDatabase(location);
    Transaction transaction(*engine);
    // The account is written inside the transaction, and only committed once add() has returned an
    // id.
    const qint64 id = UserAccounts::add(*engine, user, Journal::adminTool());
    transaction.commit();
    out << "пользователь добавлен: " << user.fio << " (номер " << id << ")\n";
    return 0;
}

int checkCommand(Invocation& call) {
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    auto engine = openDatabase(location);
    // Every problem goes on its own stderr line. The exit code is 1 if there is any; the success
    // line and code 0 come only when the list is empty.
    const QStringList problems = DatabaseCreator::check(*engine);
    for (const QString& problem : problems)
        err << problem << "\n";
    if (!problems.isEmpty())
        return 1;
    out << "неполадок не найдено: " << location.describe() << "\n";
    return 0;
}

int copyCommand(Invocation& call) {
    // The folder is read from the arguments directly, not through location(): with --server set,
    // location() would give the server, which is the target here.
    if (!call.parser.isSet(serverOption) || call.arguments.size() != 1)
        throw UsageError{"для copy нужны ПАПКА и --server CONNINFO"};
    const DatabaseLocation source = DatabaseLocation::file(call.arguments[0]);
    const DatabaseLocation target = DatabaseLocation::server(call.parser.value(serverOption));
    auto from = openDatabase(source);
    auto to = connectDatabase(target);
    // One line is printed per table returned by the copy, with its row count in the right Russian
    // plural and its checksum.
    for (const DatabaseCopy::TableCopy& table : DatabaseCopy::copy(*from, *to))
        out << "«" << TableTitles::of(table.table)
            << "»: " << RussianPlural::count(table.rows, "запись", "записи", "записей")
            << ", контрольная сумма SHA-256 " << table.checksum << " совпадает в обеих базах\n";
    out << "скопировано: " << source.describe() << " -> " << target.describe() << "\n";
    return 0;
}

int setContactsCommand(Invocation& call) {
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    QHash<QString, QString> changes;
    for (const QString& key : OrganisationContacts::keys()) {
        // The same hyphenated name as in contactOptions(). Only options actually given go into
        // `changes`.
        const QString option = QString(key).replace('.', '-');
        if (call.parser.isSet(option))
            changes.insert(key, call.parser.value(option));
    }
    if (changes.isEmpty())
        throw UsageError{"set-contacts: не задано ни одного контакта (--developer-name, --consultant-email …)"};
    auto engine = openDatabase(location);
    OrganisationContacts::write(*engine, changes);
    out << "контакты записаны в " << location.describe() << "\n";
    return 0;
}

int setRulesCommand(Invocation& call) {
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    if (!call.parser.isSet(divergenceSumOption) && !call.parser.isSet(divergenceCriteriaOption))
        throw UsageError{"set-rules: не задано ни --divergence-sum, ни --divergence-criteria"};
    // A value that is not an integer is a usage error that names the option, as in
    // --divergence-sum.
    const auto number = [&call](const QCommandLineOption& option) {
        bool ok = false;
        const int value = call.parser.value(option).toInt(&ok);
        if (!ok)
            throw UsageError{QStringLiteral("--%1: нужно целое число").arg(option.names().constFirst())};
        return value;
    };
    auto engine = openDatabase(location);
    // The stored rule is read first and only the given fields are replaced, so --divergence-sum
    // alone keeps the criteria value already in the database.
    DivergenceRule rule = DivergenceRule::read(*engine);
    if (call.parser.isSet(divergenceSumOption))
        rule.sum = number(divergenceSumOption);
    if (call.parser.isSet(divergenceCriteriaOption))
        rule.criteria = number(divergenceCriteriaOption);
    DivergenceRule::write(*engine, rule);
    out << "правило записано в " << location.describe() << ": " << rule.describe() << "\n";
    return 0;
}

// The journal for a technician, newest first, one entry a line, its parts separated by tabs: the
// local time, the user, the computer, the action, the record and the changes.
int journalCommand(Invocation& call) {
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    JournalFilter filter;
    if (call.parser.isSet(sinceOption)) {
        // The day must be written as dd.MM.yyyy; anything else gives an invalid date and a usage
        // error. Without --user the name filter stays empty.
        filter.from = QDate::fromString(call.parser.value(sinceOption), QStringLiteral("dd.MM.yyyy"));
        if (!filter.from.isValid())
            throw UsageError{"--since: нужна дата ДД.ММ.ГГГГ"};
    }
    filter.userName = call.parser.value(userOption);
    auto engine = openDatabase(location);
    JournalNames names(*engine);
    const JournalChangeText::NameOf nameOf = [&names](const QString& table, qint64 id) { return names.of(table, id); };
    JournalQuery query(*engine, filter, 1000);
    while (!query.atEnd()) {
        const QList<JournalEntry> page = query.nextPage();
        // Each page is handed to the name cache before its rows are turned into text through
        // nameOf.
        names.prefetch(page);
        for (const JournalEntry& entry : page)
            out << JournalChangeText::rowTexts(entry, nameOf).join(QLatin1Char('\t')) << "\n";
    }
    return 0;
}

int clientRoleCommand(Invocation& call) {
    // --server is checked before location(), so a folder given by mistake gets this message and
    // not a count error.
    if (!call.parser.isSet(serverOption))
        throw UsageError{"client-role работает с базой на сервере: укажите --server CONNINFO"};
    const DatabaseLocation location = call.location();
    call.expectArguments(1);
    const QString role = call.arguments[0];
    auto engine = openDatabase(location);
    // A database below the current schema version is refused before the role check, with a hint to
    // run upgrade first.
    if (DatabaseFile::versionOf(*engine) < DatabaseFile::schemaVersion)
        throw DbError(DbError::Kind::InputRefused,
                      QStringLiteral("база данных прежней версии: сначала обновите её (ocenki-db upgrade --server …)"));
    // The role name is bound as parameter :p1 and not put into the SQL text. A count of 0 means
    // the server has no such role, and nothing is granted.
    if (engine->select(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = :p1"), {{"p1", role}})
            .columns[0]
            .integer(0) == 0)
        throw DbError(DbError::Kind::InputRefused,
                      QStringLiteral("роли «%1» на сервере нет: её создаёт администратор сервера "
                                     "(CREATE ROLE … LOGIN PASSWORD …)")
                          .arg(role));
    // The grant script runs inside one transaction that is committed only after the script
    // returns.
    Transaction transaction(*engine);
    engine->executeScript(ClientRole::grantScript(role));
    transaction.commit();
    out << "роль " << role << " получила права программы (и только их) в базе " << location.describe() << "\n";
    return 0;
}

QString timestamp() {
    // Date before time, zero-padded, so backup names made with it sort in the order they were
    // taken.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
}

int upgradeCommand(Invocation& call) {
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    auto engine = openDatabase(location);
    const int found = DatabaseFile::versionOf(*engine);
    const int plainPasswords = PlainPasswords::count(*engine);
    // Missing indexes and the missing kept grade are checked only from their own starting
    // versions. For an older database these flags stay false.
    const bool searchIndexesMissing =
        found >= ServerSearchIndexes::sinceVersion && ServerSearchIndexes::missing(*engine);
    const bool keptGradeMissing = found >= ServerKeptGrade::sinceVersion && ServerKeptGrade::missing(*engine);
    // Nothing is done, not even a backup copy, only when the version is current, no plain password
    // is left and both checks found nothing missing.
    if (found == DatabaseFile::schemaVersion && plainPasswords == 0 && !searchIndexesMissing && !keptGradeMissing) {
        out << location.describe() << ": версия " << found << ", обновлять нечего\n";
        return 0;
    }
    // Rows that break a rule the new version keeps are listed, and nothing is changed, not even a
    // copy made; an older database's rows are judged by the upgrade itself, on its way.
    if (const QStringList broken = DatabaseFile::rowsBreakingRules(*engine);
        found < StoredRules::sinceVersion && !broken.isEmpty()) {
        // The refusal comes before the backup copy, so a refused upgrade leaves the backups folder
        // as it was.
        err << "ocenki-db: " << DatabaseFile::rulesRefusal(broken) << "\n";
        return 1;
    }
    if (!location.isServer()) {
        // The file as it was stays at hand, in case the upgrade is to be undone.
        engine.reset();
        FileBackup::makeBackupsFolder(location.folder);
        const QString kept = QDir(FileBackup::backupsFolder(location.folder))
                                 .filePath(QStringLiteral("spr-before-upgrade-%1.res").arg(timestamp()));
        FileBackup::copy(location.folder, kept);
        out << "прежний файл сохранён: " << kept << "\n";
        engine = openDatabase(location);
    }
    try {
        DatabaseFile::upgrade(*engine);
    } catch (const DbError& error) {
        // Only InputRefused is answered here, with the broken rows on stderr and code 1. Any other
        // DbError reaches main's general handler.
        if (error.kind() != DbError::Kind::InputRefused)
            throw;
        err << "ocenki-db: " << error.engineText() << "\n"; // the rows, one a line
        return 1;
    }
    // Each change made gets its own line, so one run can print up to four.
    if (found < DatabaseFile::schemaVersion)
        out << location.describe() << ": версия " << found << " обновлена до " << DatabaseFile::schemaVersion << "\n";
    if (searchIndexesMissing)
        out << location.describe() << ": созданы индексы поиска по ФИО учеников и темам проектов\n";
    if (keptGradeMissing)
        out << location.describe()
            << ": оценка каждого проекта теперь хранится в его строке, отчёт открывается быстрее\n";
    if (plainPasswords > 0)
        out << "пароли пользователей (" << plainPasswords << ") теперь хранятся только в виде хеша\n";
    return 0;
}

int backupCommand(Invocation& call) {
    // The file-only check comes first; then exactly one argument, the target file, must remain.
    const QString folder = call.folder("копию базы на сервере делает сам сервер (pg_dump)");
    call.expectArguments(1);
    FileBackup::copy(folder, call.arguments[0]);
    // The copy is verified before success is reported, so a copy that fails verification does not
    // print "копия записана".
    FileBackup::verify(call.arguments[0]);
    out << "копия записана: " << call.arguments[0] << "\n";
    return 0;
}

int restoreCommand(Invocation& call) {
    if (call.parser.isSet(serverOption))
        throw UsageError{"базу на сервере восстанавливает сам сервер (pg_restore)"};
    if (call.arguments.size() != 2)
        throw UsageError{"для restore нужны ФАЙЛ и ПАПКА"};
    // `kept` is the saved previous file, or empty; the line about it is printed only when it is
    // not empty.
    const QString kept = FileBackup::restore(call.arguments[0], call.arguments[1]);
    // The journal entry is made only after the restore has finished, inside the restored database.
    recordRestore(call.arguments[1]);
    if (!kept.isEmpty())
        out << "прежний файл сохранён: " << kept << "\n";
    out << "восстановлено из " << call.arguments[0] << ": " << DatabaseLocation::file(call.arguments[1]).describe()
        << "\n";
    return 0;
}

int dailyBackupCommand(Invocation& call) {
    const QString folder = call.folder("копию базы на сервере делает сам сервер (pg_dump)");
    call.expectArguments(0);
    // Another program making the day's copy is waited for: the command ends with the copy there,
    // or says that there is none. (A program of this computer that was killed half-way holds the
    // day no longer; one of another computer holds it until its claim is old.)
    QElapsedTimer waiting;
    waiting.start();
    bool toldWaiting = false;
    // Each pass runs DailyBackup::run again. Made and AlreadyThere end with 0, Failed with 1, and
    // MadeElsewhere sleeps 200 ms and tries again, up to about 3000 passes in the ten minutes.
    for (;;) {
        const DailyBackup::Outcome outcome = DailyBackup::run(folder, Clock::today());
        switch (outcome.what) {
        case DailyBackup::Outcome::What::Made:
            out << "копия за сегодня записана: " << outcome.path << "\n";
            return 0;
        case DailyBackup::Outcome::What::AlreadyThere:
            out << "копия за сегодня уже есть: " << outcome.path << "\n";
            return 0;
        case DailyBackup::Outcome::What::MadeElsewhere:
            // The wait is measured from the command's start, not from the other program's start.
            if (waiting.elapsed() > longestWaitForAnotherCopyMs) {
                err << "ocenki-db: копии за сегодня нет: её начала другая программа и не закончила за "
                    << longestWaitForAnotherCopyMs / 60000 << " минут (" << outcome.path
                    << "). Если та программа прервана, повторите команду позже: через "
                    << DailyBackup::staleClaimMinutes << " минут после её начала копию сделает эта команда.\n";
                return 1;
            }
            if (!toldWaiting) {
                // The waiting message is printed once, and Qt::endl flushes it so it shows during
                // the wait.
                out << "копию за сегодня сейчас делает другая программа, жду её окончания…" << Qt::endl;
                toldWaiting = true;
            }
            QThread::msleep(200);
            continue;
        case DailyBackup::Outcome::What::Failed:
            // Newlines in the error are turned into spaces so the failure stays on one stderr
            // line.
            err << "ocenki-db: копия за сегодня не сделана. Подробности: " << QString(outcome.error).replace('\n', ' ')
                << "\n";
            return 1;
        }
    }
}

// name is what run() matches the first argument against, synopsis is the help line, and run is the
// command itself.
struct Command {
    QString name;
    QString synopsis;
    std::function<int(Invocation&)> run;
};

const QList<Command>& commands() {
    // The table is built once, on first use. Its order is the order of the help lines, and run()
    // takes the first entry whose name matches.
    static const QList<Command> table{
        {"create",
         "create ПАПКА --admin-name ФИО --admin-password ПАРОЛЬ   новая база: годы, предметы, направления, "
         "один администратор",
         createCommand},
        {"demo", "demo ПАПКА [--projects N]                                демонстрационные данные", demoCommand},
        {"add-year", "add-year ПАПКА ГГГГ/ГГГГ                                 учебный год, например 2030/2031",
         addReferenceCommand("god", "учебный год добавлен")},
        {"add-subject", "add-subject ПАПКА ТЕКСТ                                  базовый предмет",
         addReferenceCommand("disc", "базовый предмет добавлен")},
        {"add-direction", "add-direction ПАПКА ТЕКСТ                                направление проекта",
         addReferenceCommand("napr", "направление добавлено")},
        {"add-user",
         "add-user ПАПКА --name ФИО --password ПАРОЛЬ|- [--position ТЕКСТ] [--roles tutor,expert,head,admin]  "
         "пользователь",
         addUserCommand},
        {"check",
         "check ПАПКА                                              проверка целостности, ссылок и правил записей",
         checkCommand},
        {"set-contacts", "set-contacts ПАПКА [--developer-name ТЕКСТ …]          контакты в окне «О программе»",
         setContactsCommand},
        {"set-rules",
         "set-rules ПАПКА [--divergence-sum D] [--divergence-criteria K]  когда нужна третья экспертиза "
         "(4 и 2, если не задано)",
         setRulesCommand},
        {"upgrade",
         "upgrade ПАПКА                                            обновить базу прежней версии (копия "
         "прежнего файла остаётся в backups)",
         upgradeCommand},
        {"backup", "backup ПАПКА ФАЙЛ                                        копия spr.res, пока программа работает",
         backupCommand},
        {"daily-backup",
         "daily-backup ПАПКА                                       копия за сегодня в ПАПКА/backups, "
         "хранятся последние 30",
         dailyBackupCommand},
        {"restore",
         "restore ФАЙЛ ПАПКА                                       вернуть копию (прежний файл остаётся в "
         "backups)",
         restoreCommand},
        {"journal", "journal ПАПКА [--since ДД.ММ.ГГГГ] [--user ФИО]          журнал изменений, новые записи первыми",
         journalCommand},
        {"copy", "copy ПАПКА --server CONNINFO                             перенести spr.res в пустую базу на сервере",
         copyCommand},
        {"client-role",
         "client-role РОЛЬ --server CONNINFO                       дать роли входа права программы, и только их",
         clientRoleCommand},
    };
    return table;
}

QString description() {
    // The help text is this fixed introduction followed by every command's synopsis, in table
    // order.
    QString text = "Инструмент администратора баз данных программы «Оценки индивидуальных проектов».\n"
                   "ПАПКА - папка с файлом spr.res; --server CONNINFO вместо ПАПКИ указывает базу на сервере\n"
                   "PostgreSQL (для всех команд, кроме backup, daily-backup и restore).\n\nКоманды:\n";
    for (const Command& command : commands())
        text += "  " + command.synopsis + "\n";
    return text;
}

int run(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addPositionalArgument("команда", "Одна из команд выше, затем её аргументы.", "КОМАНДА [ПАПКА] [ТЕКСТ]");
    // Every command's options are registered together, so an option meant for one command is
    // accepted with another and left unread.
    parser.addOptions({serverOption, adminNameOption, adminPasswordOption, projectsOption, nameOption, passwordOption,
                       positionOption, rolesOption, divergenceSumOption, divergenceCriteriaOption});
    parser.addOptions({sinceOption, userOption});
    parser.addOptions(contactOptions());
    const QCommandLineOption helpOption({"h", "help"}, "Показать эту справку.");
    const QCommandLineOption versionOption({"v", "version"}, "Показать версию.");
    parser.addOptions({helpOption, versionOption});
    // parse() is used so that an unknown option becomes a usage error with code 2, through the
    // same path as the tool's other usage errors.
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText()};
    // Help and version are answered before any command is looked for, so "ocenki-db --help create"
    // only prints help.
    if (parser.isSet(helpOption)) {
        out << parser.helpText();
        return 0;
    }
    if (parser.isSet(versionOption)) {
        out << "ocenki-db " << OCENKI_VERSION << "\n";
        return 0;
    }
    QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        throw UsageError{"не указана команда"};
    const QString name = positional.takeFirst();
    for (const Command& command : commands()) {
        if (command.name == name) {
            // The remaining positional arguments go with the command, which takes its folder or
            // other arguments from them.
            Invocation call{parser, positional};
            return command.run(call);
        }
    }
    throw UsageError{QStringLiteral("неизвестная команда %1").arg(name)};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("ocenki-db");
    QCoreApplication::setApplicationVersion(OCENKI_VERSION);
    // The parser's own words ("Usage:", "Options:") in Russian, as the rest.
    QTranslator translator;
    // If the translation file is not found, the parser keeps its own English words and the tool
    // still runs.
    if (translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
    try {
        return run(app.arguments());
    } catch (const UsageError& error) {
        err << "ocenki-db: " << error.text << " (команды и параметры: ocenki-db --help)\n";
        return 2;
    } catch (const DbError& error) {
        err << "ocenki-db: " << error.message(DbError::Reader::Administrator) << "\n";
        return 1;
    }
}
