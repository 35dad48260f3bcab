#pragma once

#include "data/SqlCipherEngine.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A temporary working directory holding a fresh spr.res built by the admin tool's code; the
// process changes into it for the fixture's life. `engine()` is a second connection of the
// test's own, for arranging rows and checking what the program stored.
class TestDatabase {
public:
    enum class Content { SchemaOnly, Reference };
    explicit TestDatabase(Content content = Content::SchemaOnly);
    ~TestDatabase();

    QString folder() const { return dir_.path(); }
    Engine& engine() { return *engine_; }

    qint64 addUser(const QString& fio, const QVariant& password, bool tutor = false, bool expert = false,
                   bool head = false, bool admin = false, const QString& position = QString());
    qint64 addStudent(const QString& fio, int yearOfBirth = 2010);
    qint64 addYear(const QString& text);
    qint64 addSubject(const QString& text);
    qint64 addDirection(const QString& text);
    // A project registered by tutor for student, with the first year, subject and direction
    // unless given.
    qint64 addProject(const QString& topic, qint64 student, qint64 tutor, qint64 year = 1, qint64 subject = 1,
                      qint64 direction = 1);
    // Stores marks directly (tutor: 27 values; expert set 1 or 2: 10 values).
    void setTutorMarks(qint64 project, const QList<int>& marks);
    void setExpertMarks(qint64 project, int set, qint64 expert, const QList<int>& marks);

    QVariant scalar(const QString& sql, const Params& params = {});

private:
    QTemporaryDir dir_;
    QString previousDir_;
    std::unique_ptr<SqlCipherEngine> engine_;
};
