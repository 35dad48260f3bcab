#pragma once

#include "BackgroundOpen.h"
#include "DataSource.h"
#include "Dataset.h"
#include "Engine.h"
#include "Statement.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

// Owns the connection, every query of the program with its SQL text and every data source.
// The windows reach them by name; the module has no logic of its own.
class TDataModule3 : public QObject {
    Q_OBJECT
public:
    enum class Opening {
        Now,  // the constructor opens the start-up selects
        Later // the users list is opened by the caller, the others read in the background
    };

    // Opens the selects that the program shows from the start. The report select is opened by
    // the report window, since every opening of that window reads it anew.
    explicit TDataModule3(std::unique_ptr<Engine> engine, QObject* parent = nullptr);
    TDataModule3(std::unique_ptr<Engine> engine, Opening opening, QObject* parent = nullptr);
    ~TDataModule3() override;

    // Starts reading the start-up selects but the users list (the sign-in's, read on this module's
    // connection) on the connection `secondConnection` makes, in a worker thread (startupOpen()).
    void readStartupSelectsInBackground(BackgroundOpen::Connect secondConnection);

    Engine& engine() { return *engine_; }

    // The start-up selects being read in the background; null when they were read at once.
    BackgroundOpen* startupOpen() const { return startupOpen_; }
    // Returns once every start-up select is open (see BackgroundOpen::wait); throws the read's error.
    void finishOpening();

    // Writes a pending edit (the users card) so that nothing typed is lost at the end.
    void postPendingEdits();

    // Re-reads a list after a write that has been stored. When another copy holds the file
    // just then, the write stays stored and the re-read is done by itself as soon as the file is
    // free: returns false, so the caller can say so. Other errors throw. When the write inserted the
    // row `insertedKey` and changed nothing else, that row alone is read into the list when the
    // list can tell nobody else changed the database meanwhile (Dataset::addInsertedRow).
    bool refreshAfterWrite(Dataset* dataset, const QVariant& insertedKey = QVariant());
    bool hasPendingRefreshes() const { return !pendingRefreshes_.isEmpty(); }

    // The report select of a database of the given schema version, exposed for the benchmark that
    // times the engine alone. Its columns after "Выражение2" are the third expert's (oc_e3, id_e3,
    // p3_1 … p3_10, his name "Выражение3"), then divergent (1 when the two experts' marks diverge
    // or a third expert has assessed) and its text "Расхождение". With `keptGrade` (a server that
    // keeps each project's grade in its row, ServerKeptGrade) the grade is read, not computed.
    static QString reportSql(int schemaVersion, bool keptGrade = false);
    // The report as a list that may be long: the same columns, in the order of registration.
    static DatasetWindow::Shape reportShape(int schemaVersion, bool keptGrade = false);

    // The schema version of the database, read at the first call (the report select of an earlier
    // version, or the one that reads a server's kept grades, is put in place then: call it before
    // opening the report). Throws DbError.
    int schemaVersion();
    // Whether the database has the third expert's columns (schema version 3 on).
    bool hasThirdExpert() { return schemaVersion() >= 3; }

    Dataset* ADOQuery1;    // users
    Statement* ADOQuery2;  // insert user
    Dataset* ADOQuery3;    // students
    Dataset* ADOQuery4;    // school years
    Dataset* ADOQuery5;    // base subjects
    Dataset* ADOQuery6;    // directions
    Statement* ADOQuery7;  // insert project
    Dataset* ADOQuery8;    // overview of all projects
    Dataset* ADOQuery9;    // a tutor's unassessed projects
    Statement* ADOQuery10; // tutor's assessment
    Dataset* ADOQuery11;   // projects awaiting an expert
    Statement* ADOQuery12; // first expert's assessment
    Statement* ADOQuery13; // second expert's assessment
    Dataset* ADOQuery14;   // summary report
    Dataset* ADOQuery15;   // tutors
    Dataset* ADOQuery16;   // directions for the report filter
    Dataset* ADOQuery17;   // subjects for the report filter
    Statement* ADOQuery18; // insert student
    Statement* ADOQuery19; // delete user
    Statement* ADOQuery20; // delete student

    // The third expert's list (p1: the expert) and his marks (p11: the expert, pp: the project);
    // neither may run in a database before schema version 3 (hasThirdExpert()).
    Dataset* thirdExpertProjects;
    Statement* thirdExpertMarks;

    DataSource* DataSource1;
    DataSource* DataSource2;
    DataSource* DataSource3;
    DataSource* DataSource4;
    DataSource* DataSource5;
    DataSource* DataSource6;
    DataSource* DataSource7;
    DataSource* DataSource8;
    DataSource* DataSource9;
    DataSource* thirdExpertSource;

private:
    void retryRefreshes();
    void retryRefreshesOnce();

    QList<Dataset*> startupSelects() const;

    std::unique_ptr<Engine> engine_;
    int schemaVersion_ = -1; // not read yet
    BackgroundOpen* startupOpen_ = nullptr;
    QList<Dataset*> pendingRefreshes_;
    QTimer* refreshTimer_;
    std::vector<std::unique_ptr<Statement>> statements_;
};
