// ocenki-db: the administrator's tool for the program's databases, a file spr.res in a folder or a
// database on a PostgreSQL server (the program itself never creates a database nor edits the
// reference tables).
#include "data/DatabaseCopy.h"
#include "data/DatabaseCreator.h"
#include "data/DatabaseFile.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/DemoData.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <functional>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

// A command line the tool cannot act on: one line on stderr, exit code 2.
struct UsageError {
    QString text;
};

const QCommandLineOption serverOption("server",
                                      "A database on a PostgreSQL server in place of DIR: a libpq connection "
                                      "string or URI (host=… port=… dbname=… user=…, service=…, postgresql://…).",
                                      "CONNINFO");
const QCommandLineOption adminNameOption("admin-name", "create: the administrator's full name.", "NAME");
const QCommandLineOption adminPasswordOption("admin-password", "create: the administrator's password.", "PASSWORD");
const QCommandLineOption projectsOption("projects", "demo: how many projects (300 unless given).", "N");

// What one command is given: its arguments after the command's name, and the options.
struct Invocation {
    const QCommandLineParser& parser;
    QStringList arguments;

    // The database the command works on: --server CONNINFO, or the folder DIR given first.
    DatabaseLocation location() {
        if (parser.isSet(serverOption))
            return DatabaseLocation::server(parser.value(serverOption));
        if (arguments.isEmpty())
            throw UsageError{"DIR or --server CONNINFO is missing"};
        return DatabaseLocation::file(arguments.takeFirst());
    }
    void expectArguments(int count) const {
        if (arguments.size() != count)
            throw UsageError{QStringLiteral("%1 argument(s) expected after the database, %2 given")
                                 .arg(count)
                                 .arg(arguments.size())};
    }
};

int createCommand(Invocation& call) {
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    const QString name = call.parser.value(adminNameOption);
    const QString password = call.parser.value(adminPasswordOption);
    if (name.isEmpty() || password.isEmpty())
        throw UsageError{"create needs --admin-name and --admin-password"};
    DatabaseCreator::create(location, name, password);
    out << "created " << location.describe() << " with administrator " << name << "\n";
    return 0;
}

int demoCommand(Invocation& call) {
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    bool ok = true;
    const int projects = call.parser.isSet(projectsOption) ? call.parser.value(projectsOption).toInt(&ok) : 300;
    if (!ok || projects < 0)
        throw UsageError{"--projects needs a number of 0 or more"};
    DemoData::create(location, projects);
    out << "created demo " << location.describe() << " with " << projects << " projects; users (name: password):\n";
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

std::function<int(Invocation&)> addReferenceCommand(const QString& table) {
    return [table](Invocation& call) {
        const DatabaseLocation location = call.location();
        call.expectArguments(1);
        auto engine = openDatabase(location);
        const qint64 id = DatabaseCreator::addReference(*engine, table, call.arguments[0]);
        out << "added " << table << " id " << id << ": " << call.arguments[0] << "\n";
        return 0;
    };
}

int checkCommand(Invocation& call) {
    const DatabaseLocation location = call.location();
    call.expectArguments(0);
    auto engine = openDatabase(location);
    const QStringList problems = DatabaseCreator::check(*engine);
    for (const QString& problem : problems)
        err << problem << "\n";
    if (!problems.isEmpty())
        return 1;
    out << "ok\n";
    return 0;
}

int copyCommand(Invocation& call) {
    if (!call.parser.isSet(serverOption) || call.arguments.size() != 1)
        throw UsageError{"copy needs DIR and --server CONNINFO"};
    const DatabaseLocation source = DatabaseLocation::file(call.arguments[0]);
    const DatabaseLocation target = DatabaseLocation::server(call.parser.value(serverOption));
    auto from = openDatabase(source);
    auto to = connectDatabase(target);
    for (const DatabaseCopy::TableCopy& table : DatabaseCopy::copy(*from, *to))
        out << table.table << ": " << table.rows << " rows, sha256 " << table.checksum << " on both sides\n";
    out << "copied " << source.describe() << " to " << target.describe() << "\n";
    return 0;
}

struct Command {
    QString name;
    QString synopsis;
    std::function<int(Invocation&)> run;
};

const QList<Command>& commands() {
    static const QList<Command> table{
        {"create",
         "create DIR --admin-name NAME --admin-password PASSWORD   a new database: years, subjects, "
         "directions, one administrator",
         createCommand},
        {"demo",
         "demo DIR [--projects N]                                    demo data: every role, projects in "
         "every state",
         demoCommand},
        {"add-year", "add-year DIR TEXT                                          a school year",
         addReferenceCommand("god")},
        {"add-subject", "add-subject DIR TEXT                                       a base subject",
         addReferenceCommand("disc")},
        {"add-direction", "add-direction DIR TEXT                                     a project direction",
         addReferenceCommand("napr")},
        {"check", "check DIR                                                  integrity and reference check",
         checkCommand},
        {"copy",
         "copy DIR --server CONNINFO                                 moves DIR/spr.res to an empty server "
         "database, verified",
         copyCommand},
    };
    return table;
}

QString description() {
    QString text = "The administrator's tool for the databases of \"Оценки индивидуальных проектов\".\n"
                   "DIR is the folder of the file spr.res; --server CONNINFO names a database on a PostgreSQL\n"
                   "server in its place for every command.\n\nCommands:\n";
    for (const Command& command : commands())
        text += "  " + command.synopsis + "\n";
    return text;
}

int run(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.addPositionalArgument("command", "One of the commands above, then its arguments.", "COMMAND [DIR] [TEXT]");
    parser.addOptions({serverOption, adminNameOption, adminPasswordOption, projectsOption});
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText()};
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
        throw UsageError{"no command given"};
    const QString name = positional.takeFirst();
    for (const Command& command : commands()) {
        if (command.name == name) {
            Invocation call{parser, positional};
            return command.run(call);
        }
    }
    throw UsageError{QStringLiteral("unknown command %1").arg(name)};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("ocenki-db");
    QCoreApplication::setApplicationVersion(OCENKI_VERSION);
    try {
        return run(app.arguments());
    } catch (const UsageError& error) {
        err << "ocenki-db: " << error.text << " (ocenki-db --help tells the commands)\n";
        return 2;
    } catch (const DbError& error) {
        const QString where = error.server().isEmpty() ? QString() : " [" + error.server() + "]";
        err << "ocenki-db: " << QString(error.engineText()).replace('\n', ' ') << where << "\n";
        return 1;
    }
}
