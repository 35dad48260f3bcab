#include "BenchImport.h"

#include "BenchFigures.h"
#include "app/Program.h"
#include "data/TDataModule3.h"
#include "directories/StudentFileReader.h"
#include "directories/StudentImportDialog.h"
#include "directories/StudentImportStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using BenchFigures::elapsedMs;

namespace {

constexpr int importedStudents = 2000;
const QString namePrefix = QStringLiteral("Импортов Ученик ");

} // namespace

void BenchImport::run(Program& program, const std::function<void(const char*, double)>& print) {
    TDataModule3& module = *program.DataModule3;
    // A class list is loaded by a head or an administrator (the registration before it acted as a
    // tutor, whose import would be refused and time nothing).
    const ResultTable administrator =
        module.engine().select(QStringLiteral("SELECT min(id) FROM spr WHERE pr_a=1"), {});
    program.state.id_t = static_cast<qint32>(administrator.columns[0].integer(0));
    program.state.roles.admin = true;
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("класс.csv"));
    {
        QByteArray csv = QStringLiteral("ФИО ученика;Год рождения\n").toUtf8();
        for (int i = 0; i < importedStudents; ++i)
            csv +=
                QStringLiteral("%1%2;%3\n").arg(namePrefix).arg(i, 4, 10, QLatin1Char('0')).arg(2008 + i % 8).toUtf8();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
            qFatal("cannot write %s", qPrintable(path));
    }

    QElapsedTimer timer;
    timer.start();
    StudentImportPlan plan(StudentFileReader::read(path), StudentImportStore::directory(*module.ADOQuery3));
    StudentImportDialog preview(module, program.state, QStringLiteral("класс.csv"), std::move(plan), nullptr);
    print("import_preview_ms", elapsedMs(timer));

    timer.restart();
    preview.addButton->click();
    QApplication::processEvents();
    print("import_students_ms", elapsedMs(timer));
    print("import_students_added", preview.added());

    // The benchmark's database is kept for the next run, which imports the same students again.
    module.engine().execute(QStringLiteral("DELETE FROM uch WHERE fio LIKE :p1"),
                            {{QStringLiteral("p1"), namePrefix + "%"}});
    module.ADOQuery3->requery();
}
