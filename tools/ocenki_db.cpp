// ocenki-db: the administrator's tool for database files (the program itself never creates
// a file nor edits the reference tables).
#include "data/DatabaseCreator.h"
#include "data/DatabaseFile.h"
#include "data/DbError.h"
#include "data/DemoData.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

int usage() {
    err << "usage:\n"
           "  ocenki-db create DIR --admin-name NAME --admin-password PASSWORD\n"
           "  ocenki-db demo DIR [--projects N]\n"
           "  ocenki-db add-year DIR TEXT | add-subject DIR TEXT | add-direction DIR TEXT\n"
           "  ocenki-db check DIR\n";
    return 2;
}

QString option(const QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

int run(const QStringList& args) {
    if (args.size() < 2)
        return usage();
    const QString& command = args[0];
    const QString& folder = args[1];
    if (command == "create") {
        const QString name = option(args, "--admin-name");
        const QString password = option(args, "--admin-password");
        if (name.isEmpty() || password.isEmpty())
            return usage();
        DatabaseCreator::create(folder, name, password);
        out << "created " << folder << "/" << DatabaseFile::fileName << " with administrator " << name << "\n";
        return 0;
    }
    if (command == "demo") {
        bool ok = true;
        const QString count = option(args, "--projects");
        const int projects = count.isEmpty() ? 300 : count.toInt(&ok);
        if (!ok || projects < 0)
            return usage();
        DemoData::create(folder, projects);
        out << "created demo " << folder << "/" << DatabaseFile::fileName << " with " << projects
            << " projects; users (name: password):\n";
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
            out << "  " << user.fio << ": " << user.password << "  ("
                << (roles.isEmpty() ? "без ролей" : roles.join(", ")) << ")\n";
        }
        return 0;
    }
    static const QHash<QString, QString> tables{
        {"add-year", "god"}, {"add-subject", "disc"}, {"add-direction", "napr"}};
    if (tables.contains(command)) {
        if (args.size() != 3)
            return usage();
        auto engine = DatabaseFile::openExisting(folder);
        const qint64 id = DatabaseCreator::addReference(*engine, tables.value(command), args[2]);
        out << "added " << tables.value(command) << " id " << id << ": " << args[2] << "\n";
        return 0;
    }
    if (command == "check") {
        auto engine = DatabaseFile::openExisting(folder);
        const QStringList problems = DatabaseCreator::check(*engine);
        for (const QString& problem : problems)
            err << problem << "\n";
        if (!problems.isEmpty())
            return 1;
        out << "ok\n";
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments().mid(1));
    } catch (const DbError& error) {
        err << "ocenki-db: " << error.engineText() << "\n";
        return 1;
    }
}
