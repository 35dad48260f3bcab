#pragma once

#include "TestDatabase.h"
#include "app/Program.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class Dataset;
class TForm4;

// What the suites of the report window's output share: the fixture database, the program signed
// in over it, and a fresh folder for what each opening of the window saves.
class ReportWindowTest : public QObject {
protected:
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<QTemporaryDir> out_;

    TForm4* form() const;
    Dataset* report() const;
    // A new empty folder for the next opening's files; its path.
    QString freshOutFolder();
    // The window as its menu command prepares it, shown without a modal loop.
    void showPrepared();
    void chooseYear(const QString& year);
    QStringList savedFiles() const;
};
