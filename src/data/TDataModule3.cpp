#include "TDataModule3.h"

#include "Criteria.h"
#include "DatabaseFile.h"
#include "DbError.h"
#include "DivergenceRule.h"
#include "ReportGradeSql.h"
#include "ServerKeptGrade.h"
#include "UsersTable.h"

#include <QStringList>
#include <array>

namespace {

// The names a project refers to, each in a table of its own: the field the lists and the report know
// it by, its table, the project's reference to it and its column there.
struct ReferencedName {
    const char* field;
    const char* table;
    const char* reference;
    const char* column;
};
constexpr std::array<ReferencedName, 5> referencedNames{{{"uch.fio", "uch", "id_uch", "fio"},
                                                         {"spr.fio", "spr", "id_t", "fio"},
                                                         {"napr.nam", "napr", "id_napr", "nam"},
                                                         {"disc.nam", "disc", "id_pr", "nam"},
                                                         {"god", "god", "id_god", "god"}}};

const ReferencedName* referencedName(const QString& field) {
    for (const ReferencedName& name : referencedNames)
        if (field == QLatin1String(name.field))
            return &name;
    return nullptr;
}

// "uch.fio": the name as its own table calls it.
QString nameColumn(const ReferencedName& name) {
    return QLatin1String(name.table) + "." + QLatin1String(name.column);
}

// A name column of `rows` (proekt, or the report's select) that a sort reads by the reference to its
// table, with that table's names once each.
DatasetWindow::Column sortedByReference(DatasetWindow::Column column, const QString& reference, const char* table,
                                        const char* names) {
    column.reference = reference;
    column.namesSql = QStringLiteral("SELECT id, %1 FROM %2").arg(QLatin1String(names), QLatin1String(table));
    return column;
}

// How the rows of `rows` (proekt, or the report's select) are found from a condition %1 on the name's
// own table: the search reads that table alone (once a name, not once a project), by an index where
// there is one.
QString searchVia(const ReferencedName& name, const QString& rows) {
    return QStringLiteral("%1.%2 IN (SELECT %3.id FROM %3 WHERE %4)")
        .arg(rows, QLatin1String(name.reference), QLatin1String(name.table), QStringLiteral("%1"));
}

// The columns every list of projects shows, by the names the grids know them by.
QList<DatasetWindow::Column> projectListColumns() {
    QList<DatasetWindow::Column> columns{{QStringLiteral("proekt.nam"), QStringLiteral("proekt.nam")},
                                         {QStringLiteral("dat"), QStringLiteral("proekt.dat")}};
    for (const ReferencedName& name : referencedNames) {
        const QString table = QLatin1String(name.table);
        columns << sortedByReference(
            {QLatin1String(name.field), nameColumn(name), true, searchVia(name, QStringLiteral("proekt")),
             QStringLiteral("INNER JOIN %1 ON %1.id = proekt.%2").arg(table, QLatin1String(name.reference))},
            "proekt." + QLatin1String(name.reference), name.table, name.column);
    }
    return columns;
}

// Every project refers to a student, a tutor, a direction, a year and a subject that exist (the
// references may not be empty, and the engines keep them to rows that exist): it then has exactly one
// row in the join below.
const QString projectHasReferences =
    QStringLiteral("proekt.id_uch IS NOT NULL AND proekt.id_t IS NOT NULL AND proekt.id_napr IS NOT NULL AND "
                   "proekt.id_god IS NOT NULL AND proekt.id_pr IS NOT NULL");

// The join of a project with its student, tutor, direction, year and subject.
const QString projectJoin =
    QStringLiteral("FROM disc INNER JOIN (god INNER JOIN (napr INNER JOIN (uch INNER JOIN (spr INNER JOIN proekt "
                   "ON spr.id = proekt.id_t) ON uch.id = proekt.id_uch) ON napr.id = proekt.id_napr) "
                   "ON god.id = proekt.id_god) ON disc.id = proekt.id_pr");

// "col=:param" for every criterion of the groups, the column chosen by `columnOf`.
QString assignments(const QList<CriteriaGroup>& groups, QString Criterion::*columnOf) {
    QStringList parts;
    for (const Criterion& criterion : Criteria::flatten(groups))
        parts << QStringLiteral("%1=:%2").arg(criterion.*columnOf, criterion.param);
    return parts.join(QLatin1Char(','));
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The report select: its columns (each as the outermost select lists it) and what follows them.
struct ReportSelect {
    QStringList columns;
    QString from;
};

// What the report select reads: every column, or those of the projects alone, with the names from
// other tables empty (no join: what the keys of a long report need when no name is sorted by or
// counted; a name searched for is found in its own table).
enum class ReportNames { Joined, Empty };

ReportSelect reportSelect(int schemaVersion, bool keptGrade, ReportNames names = ReportNames::Joined) {
    // The inner select reads the rows, the per-criterion means and the sums; the next level adds
    // the total that reuses them, since SQLite cannot refer to an alias of the same select list. Marks of a project not
    // yet assessed are null, so its sums and grade are too. The third expert's columns come last, so that every earlier
    // column keeps its place; a database before schema version 3 has no third expert and gives them empty.
    const bool third = schemaVersion >= 3;
    const bool joined = names == ReportNames::Joined;
    const auto name = [joined](const QString& expression, const QString& as) {
        return (joined ? expression : QStringLiteral("CAST(NULL AS TEXT)")) + " AS " + as;
    };
    QStringList inner{name("uch.fio", "\"uch.fio\""), name("spr.fio", "\"spr.fio\""), name("napr.nam", "\"napr.nam\""),
                      name("disc.nam", "\"disc.nam\""), name("god.god", "god")};
    const QStringList thirdColumns = Criteria::thirdExpertColumns();
    QStringList proekt = Criteria::proektColumns();
    for (const QString& column : thirdColumns)
        proekt.removeOne(column);
    for (const QString& column : proekt)
        inner << QStringLiteral("proekt.%1 AS %2").arg(column, quoted(column == "nam" ? "proekt.nam" : column));
    const QStringList first = Criteria::expertColumns(1), second = Criteria::expertColumns(2),
                      thirdMarks = Criteria::expertColumns(3);
    for (qsizetype k = 0; k < first.size(); ++k) {
        // A real division on both engines; "2.0" would make the server compute in its slow numeric type.
        const QString mean =
            QStringLiteral("(proekt.%1+proekt.%2)/CAST(2 AS DOUBLE PRECISION)").arg(first[k], second[k]);
        // A third expert's mark stands for the two experts' mean, criterion by criterion.
        inner << (third ? QStringLiteral("CASE WHEN proekt.oc_e3=1 THEN CAST(proekt.%1 AS DOUBLE PRECISION) ELSE %2 "
                                         "END AS p%3")
                              .arg(thirdMarks[k], mean)
                              .arg(k + 1)
                        : QStringLiteral("%1 AS p%2").arg(mean).arg(k + 1));
    }
    inner << ReportGradeSql::expertsPart(QStringLiteral("proekt"), third) + " AS pp";
    inner << ReportGradeSql::tutorPart(QStringLiteral("proekt")) + " AS ii";
    // A server keeps each project's grade in its row (the same expression, made at each write).
    if (keptGrade)
        inner << QStringLiteral("proekt.%1 AS kept_grade").arg(ServerKeptGrade::column);
    // The experts' names by joins: a sub-select per row and name is what a server's planner may
    // run a million times, and what its JIT compiles at length.
    inner << name("e1.fio", "\"Выражение1\"");
    inner << name("e2.fio", "\"Выражение2\"");
    for (const QString& column : thirdColumns)
        inner << (third ? QStringLiteral("proekt.%1 AS %1").arg(column)
                        : QStringLiteral("%1 AS %2").arg(column == "oc_e3" ? "0" : "CAST(NULL AS INTEGER)", column));
    inner << name(third ? QStringLiteral("e3.fio") : QStringLiteral("CAST(NULL AS TEXT)"), "\"Выражение3\"");
    const QString expertsJoin =
        QStringLiteral("LEFT JOIN spr AS e1 ON e1.id = proekt.id_e1 LEFT JOIN spr AS e2 ON e2.id = proekt.id_e2") +
        (third ? QStringLiteral(" LEFT JOIN spr AS e3 ON e3.id = proekt.id_e3") : QString());
    inner << QStringLiteral("CASE WHEN %1%2 THEN 1 ELSE 0 END AS divergent")
                 .arg(third ? QStringLiteral("proekt.oc_e3=1 OR ") : QString(),
                      DivergenceRule::sqlCondition(schemaVersion));

    QStringList outer{"\"uch.fio\"", "\"spr.fio\"", "\"napr.nam\"", "\"disc.nam\"", "god"};
    for (const QString& column : proekt)
        outer << quoted(column == "nam" ? "proekt.nam" : column);
    for (qsizetype k = 1; k <= first.size(); ++k)
        outer << QStringLiteral("p%1").arg(k);
    outer << "ii"
          << "pp"
          << "ip"
          << (keptGrade ? QStringLiteral("kept_grade") : ReportGradeSql::grade(QStringLiteral("ip"))) + " AS oc1"
          << "\"Выражение1\""
          << "\"Выражение2\"";
    outer << thirdColumns << "\"Выражение3\""
          << "divergent"
          << "CASE WHEN oc_e3=1 THEN 'третий эксперт' WHEN divergent=1 THEN 'есть' ELSE 'нет' END AS \"Расхождение\"";

    // Every nested select is named: the server requires it of a select in FROM.
    const QString from = joined ? projectJoin + "\n" + expertsJoin : "FROM proekt WHERE " + projectHasReferences;
    return {outer,
            "\nFROM (SELECT *, (pp+ii) AS ip FROM (SELECT " + inner.join(", ") + "\n" + from + ") AS sums) AS totals"};
}

} // namespace

QString TDataModule3::reportSql(int schemaVersion, bool keptGrade) {
    const ReportSelect select = reportSelect(schemaVersion, keptGrade);
    return "SELECT " + select.columns.join(", ") + select.from;
}

DatasetWindow::Shape TDataModule3::reportShape(int schemaVersion, bool keptGrade) {
    static const QStringList textColumns{"uch.fio", "spr.fio", "napr.nam",   "disc.nam",   "god",        "proekt.nam",
                                         "dat",     "oc1",     "Выражение1", "Выражение2", "Выражение3", "Расхождение"};
    static const QStringList expertNames{"Выражение1", "Выражение2", "Выражение3"};
    const QString from = "FROM (" + reportSql(schemaVersion, keptGrade) + ") AS report";
    // Each column by its name: what follows its AS, or the column itself ("god", "\"uch.fio\"").
    // A name from another table is there only in the whole select.
    QList<DatasetWindow::Column> columns;
    for (QString name : reportSelect(schemaVersion, keptGrade).columns) {
        if (const qsizetype as = name.lastIndexOf(QLatin1String(" AS ")); as >= 0)
            name = name.mid(as + 4);
        name.remove(QLatin1Char('"'));
        // A name searched for is found in its own table, and the projects by their reference to it:
        // no join of the whole select.
        const ReferencedName* referenced = referencedName(name);
        const qsizetype expert = expertNames.indexOf(name);
        DatasetWindow::Column column{name,
                                     "report." + quoted(name),
                                     textColumns.contains(name),
                                     referenced ? searchVia(*referenced, QStringLiteral("report")) : QString(),
                                     referenced || expert >= 0 ? from : QString(),
                                     referenced ? nameColumn(*referenced) : QString()};
        // A sort by a name, the experts' too, reads the projects' references to it.
        if (referenced)
            column = sortedByReference(column, "report." + QLatin1String(referenced->reference), referenced->table,
                                       referenced->column);
        else if (expert >= 0)
            column = sortedByReference(column, QStringLiteral("report.id_e%1").arg(expert + 1), "spr", "fio");
        columns << column;
    }
    // The report's rows in the order of registration, read whole or in windows; the keys from the
    // projects alone where no name is needed.
    const ReportSelect projectsAlone = reportSelect(schemaVersion, keptGrade, ReportNames::Empty);
    return {from,
            QString(),
            QStringLiteral("report.id"),
            QStringLiteral("proekt"),
            columns,
            "FROM (SELECT " + projectsAlone.columns.join(", ") + projectsAlone.from + ") AS report"};
}

TDataModule3::TDataModule3(std::unique_ptr<Engine> engine, QObject* parent)
    : TDataModule3(std::move(engine), Opening::Now, parent) {}

TDataModule3::TDataModule3(std::unique_ptr<Engine> engine, Opening opening, QObject* parent)
    : QObject(parent), engine_(std::move(engine)) {
    setObjectName(QStringLiteral("DataModule3"));
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(500);
    connect(refreshTimer_, &QTimer::timeout, this, &TDataModule3::retryRefreshes);
    Engine& e = *engine_;
    const auto select = [&](const char* name, const QString& sql) { return new Dataset(e, name, sql, this); };
    const auto statement = [&](const char* name, const QString& sql, ConstraintMeanings meanings) {
        statements_.push_back(std::make_unique<Statement>(e, name, sql, std::move(meanings)));
        return statements_.back().get();
    };
    // What a broken rule means, by the kind of statement: texts too long for a write of texts, a
    // chosen row gone for a write that refers to others, a row still referred to for a delete.
    using C = DbError::Constraint;
    using K = DbError::Kind;
    const ConstraintMeanings textWrite{{C::Check, K::TooLong}, {C::ForeignKey, K::MissingReference}};
    const ConstraintMeanings marksWrite{{C::ForeignKey, K::MissingReference}};
    const ConstraintMeanings deletion{{C::ForeignKey, K::Referenced}};

    // Every column but the password's hash: no list, and no window, ever holds one.
    ADOQuery1 = select("ADOQuery1", "select " + UsersTable::visibleColumns + " from spr order by fio COLLATE RU");
    ADOQuery1->setUpdateTable("spr", "id", textWrite);
    ADOQuery2 = statement("ADOQuery2", UsersTable::insertSql, textWrite);
    // A region's students are many: the program puts them in order (Dataset::setReadOrder).
    // The columns by name: a server keeps one more, the name as a search compares it.
    ADOQuery3 = select("ADOQuery3", "select id, fio, god_r from uch order by id");
    ADOQuery3->setReadOrder(QStringLiteral("fio"));
    ADOQuery4 = select("ADOQuery4", "select * from god");
    ADOQuery5 = select("ADOQuery5", "select * from disc order by nam COLLATE RU");
    ADOQuery6 = select("ADOQuery6", "select * from napr order by nam COLLATE RU");
    ADOQuery7 = statement("ADOQuery7",
                          "Insert into proekt (nam,id_uch,dat,id_t,id_god,id_pr,id_napr) VALUES "
                          "(:p1,:p2,:p3,:p4,:p5,:p6,:p7)",
                          textWrite);
    // The lists of projects may be long: each is read in windows once it is (Dataset::setWindow), in
    // the order of registration when unsorted.
    const auto projectList = [&](const char* name, const QList<DatasetWindow::Column>& leading, const QString& where) {
        Dataset* list = select(name, QString());
        list->setWindow({projectJoin, where, QStringLiteral("proekt.id"), QStringLiteral("proekt"),
                         leading + projectListColumns(), QStringLiteral("FROM proekt"), projectHasReferences});
        return list;
    };
    const DatasetWindow::Column idColumn{QStringLiteral("id"), QStringLiteral("proekt.id"), false};
    ADOQuery8 = projectList("ADOQuery8", {idColumn}, QString());
    // A registration reads its new project alone into the overview (while it is read whole).
    {
        DatasetWindow::Shape overview{projectJoin, QString(), QStringLiteral("proekt.id"), QStringLiteral("proekt"),
                                      QList<DatasetWindow::Column>{idColumn} + projectListColumns()};
        ADOQuery8->setRowSelect(overview.rowSql());
    }
    ADOQuery9 = projectList("ADOQuery9", {idColumn}, QStringLiteral("proekt.id_t=:p1 AND proekt.oc_t=0"));
    // The conditions on the flags make each assessment a one-time write even when two
    // copies of the program press "Оценить" for the same project at once: the handler checks
    // the rows changed.
    ADOQuery10 = statement("ADOQuery10",
                           "update proekt set oc_t=1, " + assignments(Criteria::tutor(), &Criterion::column) +
                               " where id=:pp and oc_t=0",
                           marksWrite);
    ADOQuery11 =
        projectList("ADOQuery11",
                    {{QStringLiteral("id_e1"), QStringLiteral("proekt.id_e1"), false},
                     {QStringLiteral("oc_e1"), QStringLiteral("proekt.oc_e1"), false},
                     {QStringLiteral("oc_e2"), QStringLiteral("proekt.oc_e2"), false},
                     idColumn},
                    QStringLiteral("(proekt.oc_e1=0 AND proekt.oc_t=1) OR (proekt.oc_t=1 AND proekt.oc_e2=0)"));
    ADOQuery12 = statement("ADOQuery12",
                           "update proekt set oc_e1=1," + assignments(Criteria::expert(), &Criterion::column) +
                               ",id_e1=:p11 where id=:pp and oc_e1=0 and oc_t=1",
                           marksWrite);
    ADOQuery13 = statement("ADOQuery13",
                           "update proekt set oc_e2=1," + assignments(Criteria::expert(), &Criterion::secondColumn) +
                               ",id_e2=:p11 where id=:pp and oc_e2=0 and oc_e1=1 and id_e1<>:p11",
                           marksWrite);
    // The select of the current schema; schemaVersion() puts that of an earlier one in its place. The
    // version is not read here: the connection may still be being made.
    ADOQuery14 = select("ADOQuery14", QString());
    ADOQuery14->setWindow(reportShape(DatabaseFile::schemaVersion));
    ADOQuery14->setCountedField(QStringLiteral("oc1")); // the grade chart's, at every read
    ADOQuery15 =
        select("ADOQuery15", "select " + UsersTable::visibleColumns + " from spr where pr_t=1 order by fio COLLATE RU");
    ADOQuery16 = select("ADOQuery16", "select * from napr order by nam COLLATE RU");
    ADOQuery17 = select("ADOQuery17", "select * from disc order by nam COLLATE RU");
    ADOQuery18 = statement("ADOQuery18", "INSERT INTO uch (fio,god_r) VALUES (:p1,:p2)", textWrite);
    ADOQuery19 = statement("ADOQuery19", "delete from spr where id=:p1", deletion);
    ADOQuery20 = statement("ADOQuery20", "delete from uch where id=:p1", deletion);
    {
        // Divergent projects without a third assessment that the expert p1 may assess: he is neither
        // of their two experts nor their tutor.
        const QString mayAssess = QStringLiteral("proekt.id_e1<>:p1 AND proekt.id_e2<>:p1 AND proekt.id_t<>:p1");
        const QString divergent = DivergenceRule::sqlCondition(DatabaseFile::schemaVersion);
        // oc_t=1 holds for every project with an expert's marks; said here, it lets the index of the
        // three flags pick the projects both experts have assessed.
        thirdExpertProjects =
            projectList("thirdExpertProjects", {idColumn},
                        "proekt.oc_t=1 AND proekt.oc_e1=1 AND proekt.oc_e2=1 AND proekt.oc_e3=0 AND " + mayAssess +
                            " AND " + divergent);
        // Stored once, as the other assessments: the conditions are checked again by the update.
        QStringList marks;
        const QList<Criterion> criteria = Criteria::flatten(Criteria::expert());
        const QStringList columns = Criteria::expertColumns(3);
        for (qsizetype k = 0; k < criteria.size(); ++k)
            marks << QStringLiteral("%1=:%2").arg(columns[k], criteria[k].param);
        thirdExpertMarks = statement(
            "thirdExpertMarks",
            "update proekt set oc_e3=1," + marks.join(QLatin1Char(',')) + ",id_e3=:p11 where id=:pp and oc_e3=0 AND " +
                QString(mayAssess).replace(QLatin1String(":p1"), QLatin1String(":p11")) + " AND " + divergent,
            marksWrite);
    }

    DataSource1 = new DataSource("DataSource1", ADOQuery1, this);
    DataSource2 = new DataSource("DataSource2", ADOQuery3, this);
    DataSource3 = new DataSource("DataSource3", ADOQuery4, this);
    DataSource4 = new DataSource("DataSource4", ADOQuery5, this);
    DataSource5 = new DataSource("DataSource5", ADOQuery6, this);
    DataSource6 = new DataSource("DataSource6", ADOQuery8, this);
    DataSource7 = new DataSource("DataSource7", ADOQuery9, this);
    DataSource8 = new DataSource("DataSource8", ADOQuery11, this);
    DataSource9 = new DataSource("DataSource9", ADOQuery14, this);
    thirdExpertSource = new DataSource("thirdExpertSource", thirdExpertProjects, this);

    if (opening == Opening::Now)
        for (Dataset* dataset : startupSelects())
            dataset->open();
}

int TDataModule3::schemaVersion() {
    if (schemaVersion_ < 0) {
        schemaVersion_ = DatabaseFile::versionOf(*engine_);
        const bool keptGrade = ServerKeptGrade::present(*engine_);
        if (schemaVersion_ < DatabaseFile::schemaVersion || keptGrade) {
            ADOQuery14->close();
            ADOQuery14->setWindow(reportShape(schemaVersion_, keptGrade));
        }
    }
    return schemaVersion_;
}

QList<Dataset*> TDataModule3::startupSelects() const {
    return {ADOQuery1, ADOQuery3,  ADOQuery4,  ADOQuery5,  ADOQuery6,
            ADOQuery8, ADOQuery11, ADOQuery15, ADOQuery16, ADOQuery17};
}

void TDataModule3::readStartupSelectsInBackground(BackgroundOpen::Connect secondConnection) {
    startupOpen_ = new BackgroundOpen(std::move(secondConnection), startupSelects().mid(1), *engine_, this);
}

void TDataModule3::finishOpening() {
    if (startupOpen_)
        startupOpen_->wait();
}

TDataModule3::~TDataModule3() {
    // A background read still under way ends before the datasets it fills go.
    delete startupOpen_;
    // Datasets are children of this object; they must go before the engine they refer to.
    qDeleteAll(findChildren<Dataset*>(Qt::FindDirectChildrenOnly));
}

bool TDataModule3::refreshAfterWrite(Dataset* dataset, const QVariant& insertedKey) {
    try {
        if (insertedKey.isNull() || !dataset->addInsertedRow(insertedKey))
            dataset->requery();
        pendingRefreshes_.removeAll(dataset);
        return true;
    } catch (const DbError& error) {
        if (error.kind() != DbError::Kind::Busy)
            throw;
    }
    if (!pendingRefreshes_.contains(dataset))
        pendingRefreshes_.append(dataset);
    refreshTimer_->start();
    return false;
}

void TDataModule3::retryRefreshes() {
    // Run by a timer, outside any user action: nothing may escape into the event loop. A list that
    // cannot be read stays as it was; the next command that reads it reports the cause.
    try {
        retryRefreshesOnce();
    } catch (const std::exception& error) {
        qWarning("retrying a list's refresh: %s", error.what());
        pendingRefreshes_.clear();
    }
    if (pendingRefreshes_.isEmpty())
        refreshTimer_->stop();
}

void TDataModule3::retryRefreshesOnce() {
    // A retry must not hold the window while the other copy works: it does not wait at all.
    const int timeout = engine_->busyTimeout();
    engine_->setBusyTimeout(0);
    const QList<Dataset*> due = pendingRefreshes_;
    try {
        for (Dataset* dataset : due) {
            try {
                dataset->requery();
                pendingRefreshes_.removeAll(dataset);
            } catch (const DbError& error) {
                if (error.kind() != DbError::Kind::Busy) {
                    qWarning("%s: %s", qPrintable(dataset->objectName()), qPrintable(error.engineText()));
                    pendingRefreshes_.removeAll(dataset);
                }
            }
        }
    } catch (...) {
        engine_->setBusyTimeout(timeout);
        throw;
    }
    engine_->setBusyTimeout(timeout);
}

void TDataModule3::postPendingEdits() {
    ADOQuery1->post();
}
