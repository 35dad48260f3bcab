// ocenki-workload: one client of the program's database, registering and assessing projects through
// the program's own data module and statements, as a tutor and two experts would. The concurrency
// test and the benchmark start many of them at once, each a process with its own connection.
//
//   ocenki-workload (DIR | --server CONNINFO) --client K --tutor ID --experts ID,ID --student ID
//                   [--contest ID,ID,…] [--register N | --seconds S] [--start-file PATH]
//
// Every write the database acknowledged (one row changed) is printed as a line:
//   register ID   tutor ID   first ID EXPERT   second ID EXPERT
// The marks of client K for criterion n (counted from 0) are (K + n) % 3, so that whose marks a
// project holds can be checked. "busy" lines count writes that waited too long; any other error
// ends the client with exit code 1.
#include "data/Criteria.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/TDataModule3.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>

namespace {

QTextStream out(stdout);

QList<qint64> ids(const QString& list) {
    QList<qint64> result;
    for (const QString& id : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        result << id.toLongLong();
    return result;
}

class Client {
public:
    Client(TDataModule3& module, int client, qint64 tutor, QList<qint64> experts, qint64 student)
        : module_(module), client_(client), tutor_(tutor), experts_(std::move(experts)), student_(student) {}

    void registerAndAssess(int number) {
        const QString topic = QStringLiteral("Проект клиента %1 № %2").arg(client_).arg(number);
        if (!written(module_.ADOQuery7, {{"p1", topic},
                                         {"p2", student_},
                                         {"p3", QDate(2026, 9, 1)},
                                         {"p4", tutor_},
                                         {"p5", 1},
                                         {"p6", 1},
                                         {"p7", 1}}))
            return;
        const qint64 project = module_.engine().lastInsertId();
        out << "register " << project << Qt::endl;
        if (written(module_.ADOQuery10, marks(Criteria::tutor(), project)))
            out << "tutor " << project << Qt::endl;
        assess(project);
    }

    // The first and the second expert's assessment of the project, as far as the database lets them.
    void assess(qint64 project) {
        const qint64 first = experts_[client_ % experts_.size()];
        const qint64 second = experts_[(client_ + 1) % experts_.size()];
        Params params = marks(Criteria::expert(), project);
        params.insert("p11", first);
        if (written(module_.ADOQuery12, params))
            out << "first " << project << ' ' << first << Qt::endl;
        params.insert("p11", second);
        if (written(module_.ADOQuery13, params))
            out << "second " << project << ' ' << second << Qt::endl;
    }

    int operations() const { return operations_; }

private:
    Params marks(const QList<CriteriaGroup>& groups, qint64 project) const {
        Params params{{"pp", project}};
        const QList<Criterion> criteria = Criteria::flatten(groups);
        for (qsizetype n = 0; n < criteria.size(); ++n)
            params.insert(criteria[n].param, (client_ + n) % 3);
        return params;
    }

    bool written(Statement* statement, const Params& params) {
        try {
            ++operations_;
            return statement->exec(params) == 1;
        } catch (const DbError& error) {
            if (error.kind() != DbError::Kind::Busy)
                throw;
            out << "busy " << statement->name() << Qt::endl;
            return false;
        }
    }

    TDataModule3& module_;
    int client_;
    qint64 tutor_;
    QList<qint64> experts_;
    qint64 student_;
    int operations_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption server("server", "server", "CONNINFO"), client("client", "client", "K"),
        tutor("tutor", "tutor", "ID"), experts("experts", "experts", "IDS"), student("student", "student", "ID"),
        contest("contest", "contest", "IDS"), registrations("register", "register", "N"),
        seconds("seconds", "seconds", "S"), startFile("start-file", "start file", "PATH");
    parser.addOptions({server, client, tutor, experts, student, contest, registrations, seconds, startFile});
    parser.addPositionalArgument("DIR", "the folder of spr.res");
    parser.process(app);
    const DatabaseLocation location = parser.isSet(server)
                                          ? DatabaseLocation::server(parser.value(server))
                                          : DatabaseLocation::file(parser.positionalArguments().value(0));
    try {
        TDataModule3 module(openDatabase(location));
        Client worker(module, parser.value(client).toInt(), parser.value(tutor).toLongLong(),
                      ids(parser.value(experts)), parser.value(student).toLongLong());
        out << "ready" << Qt::endl;
        if (parser.isSet(startFile))
            while (!QFileInfo::exists(parser.value(startFile)))
                QThread::msleep(5);

        QList<qint64> contested = ids(parser.value(contest));
        std::shuffle(contested.begin(), contested.end(), *QRandomGenerator::global());
        for (qint64 project : contested)
            worker.assess(project);
        QElapsedTimer timer;
        timer.start();
        const qint64 limitMs = static_cast<qint64>(parser.value(seconds).toDouble() * 1000);
        const int count = parser.value(registrations).toInt();
        for (int n = 0; limitMs > 0 ? timer.elapsed() < limitMs : n < count; ++n)
            worker.registerAndAssess(n);
        out << "operations " << worker.operations() << " ms " << timer.elapsed() << Qt::endl;
        return 0;
    } catch (const DbError& error) {
        out << "error " << QString(error.engineText()).replace('\n', ' ') << Qt::endl;
        return 1;
    }
}
