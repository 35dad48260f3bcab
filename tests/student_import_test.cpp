// Students imported from a class list: .csv and .xlsx files read, the verdict of every line,
// unreadable files, the preview window and the addition of all accepted lines in one transaction.
#include "CommitCut.h"
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "data/Clock.h"
#include "data/DatabaseFile.h"
#include "data/SqlCipherEngine.h"
#include "data/TDataModule3.h"
#include "directories/StudentFileError.h"
#include "directories/StudentFileReader.h"
#include "directories/StudentImportButton.h"
#include "directories/StudentImportDialog.h"
#include "directories/StudentImportPlan.h"
#include "directories/StudentsView.h"
#include "widgets/DbGrid.h"
#include "widgets/MessageBox.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <minizip/zip.h>
#include <xlsxwriter.h>

using namespace GuiDriver;

// clang says that AddressSanitizer is on through __has_feature, gcc through __SANITIZE_ADDRESS__.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OCENKI_CLANG_ASAN 1
#endif
#endif
#ifndef OCENKI_CLANG_ASAN
#define OCENKI_CLANG_ASAN 0
#endif

namespace {

// A workbook made by hand: its first sheet is `rows` rows of `row`, streamed into the archive,
// so that a test can make a small file that unpacks to a huge sheet.
QString writeCraftedWorkbook(const QTemporaryDir& dir, const QString& name, const QByteArray& row, int rows) {
    const QString path = dir.filePath(name);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        qFatal("cannot write %s", qPrintable(path));
    const auto part = [&](const char* partName, const std::function<void()>& write) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zip, partName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1) != ZIP_OK)
            qFatal("cannot add %s", partName);
        write();
        zipCloseFileInZip(zip);
    };
    const auto put = [&](const QByteArray& bytes) {
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
    };
    part("xl/workbook.xml", [&] {
        put("<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
            "<sheet name=\"Класс\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    });
    part("xl/worksheets/sheet1.xml", [&] {
        put("<worksheet><sheetData>");
        QByteArray chunk;
        for (int r = 0; r < rows; ++r) {
            chunk += row;
            if (chunk.size() > (1 << 20)) {
                put(chunk);
                chunk.clear();
            }
        }
        put(chunk + "</sheetData></worksheet>");
    });
    zipClose(zip, nullptr);
    return path;
}

// The peak of the process's resident memory (VmHWM) in kilobytes; resetPeak() starts it over.
qint64 peakKib() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
bool resetPeak() {
    QFile clear("/proc/self/clear_refs");
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

QByteArray cp1251(const QString& text) {
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// One value of a sheet made for a test: a text, or a number when it is one.
using SheetRow = QList<QVariant>;

// A workbook whose first sheet holds `rows` from row 1 (an empty row stays empty), followed by a
// second sheet that the import must not read. In streaming mode the texts are inline strings,
// otherwise shared strings: the two ways spreadsheet programs store texts.
QString writeWorkbook(const QTemporaryDir& dir, const QString& name, const QList<SheetRow>& rows, bool streaming) {
    const QString path = dir.filePath(name);
    lxw_workbook_options options{};
    options.constant_memory = streaming ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Класс");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant& value = rows[r][c];
            if (value.typeId() == QMetaType::Int)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value.toInt(), nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), value.toString().toUtf8().constData(),
                                       nullptr);
        }
    lxw_worksheet* other = workbook_add_worksheet(workbook, "Другой");
    worksheet_write_string(other, 0, 0, "Посторонний Пётр", nullptr);
    worksheet_write_number(other, 0, 1, 2010, nullptr);
    if (workbook_close(workbook) != LXW_NO_ERROR)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Every line of a plan as "number: name / year — what becomes of it".
QStringList described(const StudentImportPlan& plan) {
    QStringList lines;
    for (const StudentImportPlan::Line& line : plan.lines())
        lines << QStringLiteral("%1: %2 / %3 — %4").arg(line.number).arg(line.fio, line.yearText, line.reason);
    return lines;
}

StudentFileTable table(const QStringList& lines) {
    StudentFileTable result;
    for (int i = 0; i < lines.size(); ++i)
        result.append({i + 1, lines[i].split(u';')});
    return result;
}

// A started program signed in as a user of the given roles, with the students view open.
struct ImportFixture {
    TestDatabase db{TestDatabase::Content::Reference};
    Program program;
    StudentsView* view = nullptr;

    bool open(bool tutor = false, bool head = false, bool admin = true) {
        db.addUser("Пользователь Проверочный", "p", tutor, false, head, admin);
        if (startAndSignIn(program, "Пользователь Проверочный", "p") != Program::Outcome::SignedIn)
            return false;
        program.Form1->N4->trigger();
        view = qobject_cast<StudentsView*>(program.Form1->sPanel4);
        return view && view->isVisible();
    }
    Dataset* students() const { return program.DataModule3->ADOQuery3; }
    qint64 total() { return db.scalar("select count(*) from uch").toLongLong(); }
    QStringList listed() const {
        QStringList names;
        for (int row = 0; row < students()->recordCount(); ++row)
            names << students()->textAt(row, students()->columnIndex("fio"));
        return names;
    }
};

} // namespace

class StudentImportTest : public GuiTestCase {
    Q_OBJECT

    QTemporaryDir files_;

private Q_SLOTS:
    void initTestCase() {
        SKIP_UNLESS_TEST_SERVER_READY();
        initTestApplication();
        Clock::setFixedToday(QDate(2026, 3, 1));
    }
    void cleanupTestCase() { Clock::setFixedToday(QDate()); }

    // What school information systems export: either encoding, either separator, a header line
    // or none, quoted fields.
    void readsCsvFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("UTF-8, semicolons, header")
            << QStringLiteral("ФИО ученика;Год рождения\nИванов Иван;2010\nЁлкина Алёна;2011\n").toUtf8()
            << QStringList{"1: ФИО ученика; Год рождения /  — заголовок", "2: Иванов Иван / 2010 — будет добавлен",
                           "3: Ёлкина Алёна / 2011 — будет добавлен"};
        QTest::newRow("UTF-8 with byte order mark, commas, no header")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Иванов Иван,2010\r\nЁлкина Алёна,2011\r\n").toUtf8()
            << QStringList{"1: Иванов Иван / 2010 — будет добавлен", "2: Ёлкина Алёна / 2011 — будет добавлен"};
        QTest::newRow("Windows-1251, semicolons, no header, no final line break")
            << cp1251(QStringLiteral("Иванов Иван;2010\nЁлкина Алёна;2011"))
            << QStringList{"1: Иванов Иван / 2010 — будет добавлен", "2: Ёлкина Алёна / 2011 — будет добавлен"};
        QTest::newRow("Windows-1251, commas, header, quoted comma")
            << cp1251(QStringLiteral("ФИО,Год рождения\r\n\"Петров, Пётр\",2011\r\n"))
            << QStringList{"1: ФИО; Год рождения /  — заголовок", "2: Петров, Пётр / 2011 — будет добавлен"};
        QTest::newRow("quotes doubled inside quotes, an empty line between")
            << QStringLiteral("\"О'Нил \"\"Младший\"\"\";2009\n\n Сидоров Сидор ; 2010 \n").toUtf8()
            << QStringList{"1: О'Нил \"Младший\" / 2009 — будет добавлен", "2:  /  — пустая строка",
                           "3: Сидоров Сидор / 2010 — будет добавлен"};
        QTest::newRow("surname, name and patronymic in columns of their own")
            << QStringLiteral("№;Фамилия;Имя;Отчество;Год рождения\n1;Иванов;Иван;Иванович;2010\n2;Ли;Мин;;2011\n")
                   .toUtf8()
            << QStringList{"1: №; Фамилия; Имя; Отчество; Год рождения /  — заголовок",
                           "2: Иванов Иван Иванович / 2010 — будет добавлен", "3: Ли Мин / 2011 — будет добавлен"};
        QTest::newRow("lines of both encodings in one file")
            << QStringLiteral("ФИО;Год рождения\nУтфов Иван;2010\n").toUtf8() +
                   cp1251(QStringLiteral("Ёлкина Алёна;2011\n")) + QStringLiteral("Щукин Пётр;2012").toUtf8()
            << QStringList{"1: ФИО; Год рождения /  — заголовок", "2: Утфов Иван / 2010 — будет добавлен",
                           "3: Ёлкина Алёна / 2011 — будет добавлен", "4: Щукин Пётр / 2012 — будет добавлен"};
        QTest::newRow("a surname that contains a title word is no header")
            << QStringLiteral("Учеников Фиоген;20х0\nИванов Иван;2010\n").toUtf8()
            << QStringList{"1: Учеников Фиоген / 20х0 — год рождения «20х0» — не год и не дата",
                           "2: Иванов Иван / 2010 — будет добавлен"};
    }
    void readsCsvFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = writeFile(files_, "класс.csv", bytes);
        const StudentImportPlan plan(StudentFileReader::read(path), {});
        QCOMPARE(described(plan), lines);
    }

    // The first sheet of a workbook, its texts stored either way, numbers as whole numbers; an
    // empty row is no line; the rows keep their numbers.
    void readsTheFirstSheetOfAWorkbook_data() {
        QTest::addColumn<bool>("streaming");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void readsTheFirstSheetOfAWorkbook() {
        QFETCH(bool, streaming);
        const QString path = writeWorkbook(
            files_, "класс.xlsx",
            {{"ФИО ученика", "Год рождения"}, {"Иванов Иван", 2010}, {}, {"Ёлкина Алёна", "2011"}, {"", 2012}},
            streaming);
        const StudentImportPlan plan(StudentFileReader::read(path), {});
        QCOMPARE(described(plan),
                 (QStringList{"1: ФИО ученика; Год рождения /  — заголовок", "2: Иванов Иван / 2010 — будет добавлен",
                              "4: Ёлкина Алёна / 2011 — будет добавлен", "5:  / 2012 — не указаны ФИО"}));
    }

    // Each line is refused for what the students view refuses, and for a student who is already
    // in the directory or on an earlier line; line 1 of each file is "Петров Пётр;2011".
    void verdictOfALine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("verdict");
        const QString added = "будет добавлен";
        QTest::newRow("plain") << "Иванов Иван;2010" << added;
        QTest::newRow("blanks around the cells") << "  Иванов Иван ; 2010 " << added;
        QTest::newRow("empty name") << ";2010"
                                    << "не указаны ФИО";
        QTest::newRow("blank name") << "   ;2010"
                                    << "не указаны ФИО";
        QTest::newRow("tab inside the name") << "Иванов\tИван;2010"
                                             << "в ФИО есть управляющие или невидимые символы";
        QTest::newRow("zero-width space in the name")
            << QStringLiteral("Иванов\u200BИван;2010") << "в ФИО есть управляющие или невидимые символы";
        QTest::newRow("255 characters") << QString(255, u'я') + ";2010" << added;
        QTest::newRow("256 characters") << QString(256, u'я') + ";2010"
                                        << "ФИО длиннее 255 символов";
        QTest::newRow("no year cell") << "Иванов Иван"
                                      << "не указан год рождения";
        QTest::newRow("empty year") << "Иванов Иван;"
                                    << "не указан год рождения";
        QTest::newRow("letter in the year") << "Иванов Иван;20х0"
                                            << "год рождения «20х0» — не год и не дата";
        QTest::newRow("fraction") << "Иванов Иван;2010.5"
                                  << "год рождения «2010.5» — не год и не дата";
        QTest::newRow("a date, day first") << "Иванов Иван;12.05.2010" << added;
        QTest::newRow("a date, one-digit day and month") << "Иванов Иван;1.5.2010" << added;
        QTest::newRow("a date, year first") << "Иванов Иван;2010-05-12" << added;
        QTest::newRow("a date, same student as a year") << "петров пётр;03.11.2011"
                                                        << "повторяет строку 1";
        QTest::newRow("a date that does not exist") << "Иванов Иван;31.02.2010"
                                                    << "год рождения «31.02.2010» — не год и не дата";
        QTest::newRow("a date out of range") << "Иванов Иван;12.05.2027"
                                             << "год рождения 2027 вне 1900–2026";
        QTest::newRow("a date with a two-digit year") << "Иванов Иван;12.05.10"
                                                      << "год рождения «12.05.10» — не год и не дата";
        QTest::newRow("1899") << "Иванов Иван;1899"
                              << "год рождения 1899 вне 1900–2026";
        QTest::newRow("1900") << "Иванов Иван;1900" << added;
        QTest::newRow("this year") << "Иванов Иван;2026" << added;
        QTest::newRow("next year") << "Иванов Иван;2027"
                                   << "год рождения 2027 вне 1900–2026";
        QTest::newRow("already in the directory") << "Сидоров Сидор;2010"
                                                  << "уже есть в справочнике";
        QTest::newRow("in the directory, other case and spacing") << "сидоров   СИДОР;2010"
                                                                  << "уже есть в справочнике";
        QTest::newRow("same name, other year") << "Сидоров Сидор;2011" << added;
        QTest::newRow("earlier in the file") << "петров пётр;2011"
                                             << "повторяет строку 1";
    }
    void verdictOfALine() {
        QFETCH(QString, line);
        QFETCH(QString, verdict);
        const StudentImportPlan plan(table({"Петров Пётр;2011", line}), {{"Сидоров Сидор", 2010}});
        QCOMPARE(plan.lines().size(), 2);
        QCOMPARE(plan.lines()[1].reason, verdict);
        const bool add = verdict == "будет добавлен";
        QCOMPARE(plan.lines()[1].verdict == StudentImportPlan::Verdict::Add, add);
        QCOMPARE(plan.addCount(), add ? 2 : 1);
    }

    // A file that cannot be read is one message naming it and the reason; nothing is stored and
    // no preview opens.
    void unreadableFileIsOneMessage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString damaged = "файл повреждён или это не книга Excel (.xlsx)";
        QFile valid(writeWorkbook(files_, "целая.xlsx", {{"Иванов Иван", 2010}}, false));
        QVERIFY(valid.open(QIODevice::ReadOnly));
        const QByteArray workbook = valid.readAll();
        QByteArray corrupted = workbook;
        const qsizetype middle = corrupted.indexOf("xl/worksheets/sheet1.xml") + 60;
        for (qsizetype i = middle; i < middle + 16; ++i)
            corrupted[i] = char(~corrupted[i]);

        QTest::newRow("empty") << "пустой.csv" << QByteArray() << "файл пуст";
        QTest::newRow("blank lines only") << "пробелы.csv" << QByteArray("\n  \n;\n") << "в файле нет ни одной строки";
        QTest::newRow("a picture") << "рисунок.csv" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                                   << "это не таблица .csv или .xlsx (в файле есть двоичные данные)";
        QTest::newRow("text named .xlsx") << "текст.xlsx" << QByteArray("Иванов Иван;2010") << damaged;
        QTest::newRow("workbook cut short") << "обрезана.xlsx" << workbook.left(workbook.size() / 2) << damaged;
        QTest::newRow("workbook with damaged bytes") << "испорчена.xlsx" << corrupted << damaged;
        QTest::newRow("workbook protected with a password")
            << "защищена.xlsx" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(504, '\0')
            << "файл защищён паролем или сохранён в старом формате Excel (.xls); сохраните его как .xlsx без пароля "
               "или как .csv";
    }
    void unreadableFileIsOneMessage() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        ImportFixture f;
        QVERIFY(f.open());
        const qint64 before = f.total();
        const QString path = writeFile(files_, name, bytes);

        bool previewShown = false;
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                previewShown = true;
                modal->reject();
            }
        });
        watch.start();
        QCOMPARE(f.view->importButton->importFile(path), 0);
        watch.stop();

        QVERIFY(!previewShown);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
        QCOMPARE(shown.first().text, "Файл «" + name + "» не удалось прочитать: " + reason + ". Ученики не добавлены.");
        QCOMPARE(f.total(), before);
    }

    // A small workbook whose sheet unpacks to far more than a class list, or holds millions of
    // rows, is refused before its rows are read into memory.
    void craftedHugeSheetIsRefused_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unpacks to 40 MB") << QByteArray("<row><c t=\"inlineStr\"><is><t>Иванов Иван</t></is></c>"
                                                        "<c><v>2010</v></c></row>")
                                          << 500000 << "файл слишком велик для списка учеников";
        QTest::newRow("300 000 short rows")
            << QByteArray("<row><c t=\"inlineStr\"><is><t>Я</t></is></c></row>") << 300000
            << QStringLiteral("в файле больше 10\u00A0000 строк, это не список учеников");
        QTest::newRow("1 000 000 empty rows")
            << QByteArray("<row/>") << 1000000
            << QStringLiteral("в файле больше 10\u00A0000 строк, это не список учеников");
    }
    void craftedHugeSheetIsRefused() {
        QFETCH(QByteArray, row);
        QFETCH(int, rows);
        QFETCH(QString, reason);
        const QString path = writeCraftedWorkbook(files_, "огромный.xlsx", row, rows);
        QVERIFY2(QFileInfo(path).size() < 2 * 1024 * 1024, "the crafted file is meant to be small");
        const bool peakKnown = resetPeak();
        const qint64 before = peakKib();
        QElapsedTimer clock;
        clock.start();
        try {
            StudentFileReader::read(path);
            QFAIL("the huge sheet was read");
        } catch (const StudentFileError& error) {
            QCOMPARE(error.reason(), reason);
        }
        qInfo("refused in %lld ms", clock.elapsed());
#if defined(__SANITIZE_ADDRESS__) || OCENKI_CLANG_ASAN
        // AddressSanitizer keeps freed memory in quarantine and pads every block: the bound is the
        // program's own, measured in the plain build.
        const bool measurable = false;
#else
        const bool measurable = true;
#endif
        if (measurable && peakKnown && before > 0)
            QVERIFY2(peakKib() - before < 100 * 1024,
                     qPrintable(QStringLiteral("peak memory grew by %1 MiB").arg((peakKib() - before) / 1024)));
        QFile::remove(path);
    }

    void missingFileIsOneMessage() {
        ImportFixture f;
        QVERIFY(f.open());
        QCOMPARE(f.view->importButton->importFile(files_.filePath("нет такого.csv")), 0);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text,
                 "Файл «нет такого.csv» не удалось прочитать: файл не найден. Ученики не добавлены.");
    }

    // An administrator (or a head) loads a class list: the file dialog, the preview of every line,
    // and "Добавить" stores the accepted students, whom the students grid then shows.
    void importsThroughTheStudentsView_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow(".csv") << "csv";
        QTest::newRow(".xlsx") << "xlsx";
    }
    void importsThroughTheStudentsView() {
        QFETCH(QString, kind);
        ImportFixture f;
        QVERIFY(f.open());
        f.db.addStudent("Сидоров Сидор", 2010);
        f.students()->requery();
        const QString path =
            kind == "csv"
                ? writeFile(
                      files_, "класс.csv",
                      cp1251("ФИО;Год рождения\nИванов Иван;2010\nСидоров Сидор;2010\n;2011\nЁлкина Алёна;2011\n"))
                : writeWorkbook(files_, "класс.xlsx",
                                {{"ФИО", "Год рождения"},
                                 {"Иванов Иван", 2010},
                                 {"Сидоров Сидор", 2010},
                                 {"", 2011},
                                 {"Ёлкина Алёна", 2011}},
                                false);
        QVERIFY(f.view->importButton->isVisible());

        whenModalShows("StudentImportFileDialog", [&](QWidget* window) {
            auto* dialog = static_cast<QFileDialog*>(window);
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QStringList shown;
        QString buttonText;
        whenModalShows("StudentImportDialog", [&](QWidget* window) {
            auto* preview = static_cast<StudentImportDialog*>(window);
            QAbstractItemModelTester tester(preview->table->model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
            QAbstractItemModel* model = preview->table->model();
            for (int row = 0; row < model->rowCount(); ++row)
                shown << model->index(row, 1).data().toString() + " — " + model->index(row, 3).data().toString();
            buttonText = preview->addButton->text();
            QVERIFY(preview->addButton->width() >= preview->addButton->sizeHint().width());
            QVERIFY(preview->summary->height() >= preview->summary->heightForWidth(preview->summary->width()));
            screenshot(preview, "student_import_preview_" + kind);
            QTest::mouseClick(preview->addButton, Qt::LeftButton);
        });
        QTest::mouseClick(f.view->importButton, Qt::LeftButton);

        QCOMPARE(shown, (QStringList{"ФИО; Год рождения — пропускается: заголовок", "Иванов Иван — будет добавлен",
                                     "Сидоров Сидор — не будет добавлен: уже есть в справочнике",
                                     " — не будет добавлен: не указаны ФИО", "Ёлкина Алёна — будет добавлен"}));
        QCOMPARE(buttonText, "Добавить 2 учеников");
        const QList<MessageBox::Shown> confirmed = MessageBox::takeShown();
        QCOMPARE(confirmed.size(), 1);
        QCOMPARE(confirmed.first().kind, MessageBox::Kind::Information);
        QCOMPARE(confirmed.first().text, "Добавлено 2 ученика из файла «" + QFileInfo(path).fileName() + "».");
        QCOMPARE(f.total(), 3);
        QCOMPARE(f.db.scalar("select count(*) from uch where fio='Ёлкина Алёна' and god_r=2011").toInt(), 1);
        QCOMPARE(f.listed(), (QStringList{"Ёлкина Алёна", "Иванов Иван", "Сидоров Сидор"}));
        QCOMPARE(f.view->sDBGrid2->model()->rowCount(), 3);
    }

    // The file dialog opens on a folder that exists, with no name typed for the user.
    void fileDialogOpensOnAFolderThatExists_data() {
        QTest::addColumn<bool>("documents");
        QTest::newRow("no documents folder") << false;
        QTest::newRow("a documents folder") << true;
    }
    void fileDialogOpensOnAFolderThatExists() {
        QFETCH(bool, documents);
        ImportFixture f;
        QVERIFY(f.open());
        QTemporaryDir home;
        if (documents)
            QVERIFY(QDir(home.path()).mkdir("Documents"));
        const QByteArray previousHome = qgetenv("HOME");
        const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
        QString folder;
        QString typed = "(no name box)";
        whenModalShows("StudentImportFileDialog", [&](QWidget* window) {
            auto* dialog = static_cast<QFileDialog*>(window);
            folder = dialog->directory().absolutePath();
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                typed = name->text();
            dialog->reject();
        });
        QTest::mouseClick(f.view->importButton, Qt::LeftButton);
        qputenv("HOME", previousHome);
        qputenv("XDG_CONFIG_HOME", previousConfig);
        QCOMPARE(folder,
                 documents ? QDir(home.filePath("Documents")).absolutePath() : QDir(home.path()).absolutePath());
        QCOMPARE(typed, QString());
    }

    void buttonOnlyForAdministratorsAndHeads_data() {
        QTest::addColumn<bool>("tutor");
        QTest::addColumn<bool>("head");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("visible");
        QTest::newRow("administrator") << false << false << true << true;
        QTest::newRow("head") << false << true << false << true;
        QTest::newRow("tutor") << true << false << false << false;
    }
    void buttonOnlyForAdministratorsAndHeads() {
        QFETCH(bool, tutor);
        QFETCH(bool, head);
        QFETCH(bool, admin);
        QFETCH(bool, visible);
        ImportFixture f;
        QVERIFY(f.open(tutor, head, admin));
        QCOMPARE(f.view->importButton->isVisible(), visible);
        if (visible)
            screenshot(f.program.Form1.get(), "students_view_with_import");
    }

    // Another user signs in while the view stays open: the button goes as the sign-in window
    // closes, and were it pressed by one who may not import, it would only go.
    void buttonFollowsAChangeOfUser() {
        ImportFixture f;
        f.db.addUser("Тьютор Тимофей", "t", true);
        QVERIFY(f.open());
        QVERIFY(f.view->importButton->isVisible());
        whenModalShows("Form2", [](QWidget* modal) { signIn(static_cast<TForm2*>(modal), "Тьютор Тимофей", "t"); });
        f.program.Form1->N11->trigger();
        QVERIFY(f.view->isVisible());
        QVERIFY(!f.view->importButton->isVisible());
        f.view->importButton->click(); // no file dialog opens: the test would wait in it
        QVERIFY(!f.view->importButton->isVisible());
    }

    // All or nothing: when one insert fails, none of the file's students is stored, the user is
    // told, and the preview stays open for another try or "Отмена".
    void failedAdditionStoresNothing() {
        ImportFixture f;
        QVERIFY(f.open());
        // The database refuses the second line of the file.
        if (f.db.engine().dialect() == Engine::Dialect::PostgreSQL)
            f.db.engine().executeScript(
                "CREATE FUNCTION refuse_one() RETURNS trigger AS $$ BEGIN IF NEW.fio = 'Сбоев Сбой' THEN "
                "RAISE EXCEPTION 'запись отклонена'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql; "
                "CREATE TRIGGER refuse_one BEFORE INSERT ON uch FOR EACH ROW EXECUTE FUNCTION refuse_one();");
        else
            f.db.engine().executeScript("CREATE TRIGGER refuse_one BEFORE INSERT ON uch WHEN NEW.fio = 'Сбоев Сбой' "
                                        "BEGIN SELECT RAISE(ABORT, 'запись отклонена'); END;");
        const qint64 before = f.total();
        const QString path = writeFile(
            files_, "сбой.csv", QStringLiteral("Иванов Иван;2010\nСбоев Сбой;2010\nЁлкина Алёна;2011\n").toUtf8());
        bool stayedOpen = false;
        whenModalShows("StudentImportDialog", [&](QWidget* window) {
            auto* preview = static_cast<StudentImportDialog*>(window);
            QCOMPARE(preview->addButton->text(), "Добавить 3 учеников");
            QTest::mouseClick(preview->addButton, Qt::LeftButton);
            stayedOpen = preview->isVisible();
            QTest::mouseClick(preview->cancelButton, Qt::LeftButton);
        });
        QCOMPARE(f.view->importButton->importFile(path), 0);
        QVERIFY(stayedOpen);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
        QVERIFY2(shown.first().text.startsWith("Ни один ученик из файла не добавлен."), qPrintable(shown.first().text));
        QVERIFY2(shown.first().text.contains("запись отклонена"), qPrintable(shown.first().text));
        QCOMPARE(f.total(), before);
    }

    // The connection to the server cut as the class list is committed, and the database not to be
    // asked afterwards: the user is told the outcome is unknown and the preview stays; "Добавить"
    // pressed again sends the same request, which the server had stored, and adds nobody twice.
    void unknownOutcomeThenAddAgainAddsOnce() {
        ImportFixture f;
        QVERIFY(f.open());
        Engine& engine = f.program.DataModule3->engine();
        engine.setBusyTimeout(300);
        // The owner keeps every new key out once the commit has ended, so that it cannot be asked.
        if (!cutAtNextCommit(engine, true, [&f] {
                f.db.engine().begin();
                f.db.engine().executeScript(QStringLiteral("LOCK TABLE zapros IN ACCESS EXCLUSIVE MODE"));
            }))
            QSKIP("a file's commit has no answer to lose");
        const qint64 before = f.total();
        const QString path =
            writeFile(files_, "связь.csv", QStringLiteral("Иванов Иван;2010\nЁлкина Алёна;2011\n").toUtf8());
        QStringList told;
        whenModalShows("StudentImportDialog", [&](QWidget* window) {
            auto* preview = static_cast<StudentImportDialog*>(window);
            QTest::mouseClick(preview->addButton, Qt::LeftButton);
            f.db.engine().rollback();
            QVERIFY(preview->isVisible());
            for (const MessageBox::Shown& shown : MessageBox::takeShown())
                told << shown.text;
            QTest::mouseClick(preview->addButton, Qt::LeftButton);
        });
        QCOMPARE(f.view->importButton->importFile(path), 2);
        for (const MessageBox::Shown& shown : MessageBox::takeShown())
            told << shown.text;
        QCOMPARE(told,
                 QStringList({"Связь с сервером прервалась при сохранении, и узнать, добавлены ли ученики из файла, "
                              "не удалось. Добавьте их ещё раз, когда связь восстановится: дважды они не будут "
                              "записаны.",
                              "Эти ученики уже были добавлены при прошлом нажатии; второй раз они не записаны. "
                              "Добавлено 2 ученика из файла «связь.csv»."}));
        QCOMPARE(f.total(), before + 2);
        QVERIFY(f.listed().contains("Ёлкина Алёна"));
    }

    void storedImportNamesTheCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "Добавлен 1 ученик из файла «к.csv».";
        QTest::newRow("2") << 2 << "Добавлено 2 ученика из файла «к.csv».";
        QTest::newRow("4") << 4 << "Добавлено 4 ученика из файла «к.csv».";
        QTest::newRow("5") << 5 << "Добавлено 5 учеников из файла «к.csv».";
        QTest::newRow("11") << 11 << "Добавлено 11 учеников из файла «к.csv».";
        QTest::newRow("14") << 14 << "Добавлено 14 учеников из файла «к.csv».";
        QTest::newRow("21") << 21 << "Добавлен 21 ученик из файла «к.csv».";
        QTest::newRow("22") << 22 << "Добавлено 22 ученика из файла «к.csv».";
        QTest::newRow("111") << 111 << "Добавлено 111 учеников из файла «к.csv».";
        QTest::newRow("1001") << 1001 << "Добавлен 1001 ученик из файла «к.csv».";
    }
    void storedImportNamesTheCount() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(StudentImportDialog::storedSentence(count, "к.csv"), text);
    }

    // While another client reads the file, "Добавить" waits in a window the user can leave: the
    // students are stored once the read ends; nothing is stored when he gives up, or when the read
    // lasts longer than a single write would wait, and he is told so.
    void importWaitsForAnotherClientsRead_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("the read ends") << "released";
        QTest::newRow("the user gives up") << "cancelled";
        QTest::newRow("the read outlasts the wait") << "timeout";
    }
    void importWaitsForAnotherClientsRead() {
        QFETCH(QString, end);
        if (TestServer::requested())
            QSKIP("a read on the server holds up no write");
        ImportFixture f;
        QVERIFY(f.open());
        f.program.DataModule3->engine().setBusyTimeout(1500); // a single write's wait, shortened for the test
        const qint64 before = f.total();
        QByteArray csv;
        for (int i = 0; i < 3000; ++i)
            csv += QStringLiteral("Ждущий Ученик %1;2010\n").arg(i).toUtf8();
        const QString path = writeFile(files_, "большой класс.csv", csv);

        // Another client's read: a transaction that has read and stays open.
        auto reader = SqlCipherEngine::open(QDir(f.db.folder()).filePath(DatabaseFile::fileName),
                                            DatabaseFile::password, SqlCipherEngine::OpenMode::ExistingFile);
        reader->executeScript("BEGIN; SELECT count(*) FROM uch;");
        bool waitShown = false;
        whenModalShows("StudentImportDialog", [&](QWidget* window) {
            auto* preview = static_cast<StudentImportDialog*>(window);
            whenModalShows("StudentImportWaitDialog", [&](QWidget* wait) {
                waitShown = true;
                // The wait shows with nothing held: another writer takes the file at once.
                auto writer = SqlCipherEngine::open(QDir(f.db.folder()).filePath(DatabaseFile::fileName),
                                                    DatabaseFile::password, SqlCipherEngine::OpenMode::ExistingFile);
                writer->setBusyTimeout(0);
                bool free = true;
                try {
                    writer->executeScript("BEGIN IMMEDIATE; ROLLBACK;");
                } catch (const DbError&) {
                    free = false;
                }
                QVERIFY(free);
                screenshot(wait, "student_import_wait");
                if (end == "released")
                    reader->executeScript("ROLLBACK;");
                else if (end == "cancelled")
                    static_cast<QProgressDialog*>(wait)->cancel();
            });
            QTest::mouseClick(preview->addButton, Qt::LeftButton);
            if (preview->isVisible())
                QTest::mouseClick(preview->cancelButton, Qt::LeftButton);
        });
        const int added = f.view->importButton->importFile(path);
        if (end != "released")
            reader->executeScript("ROLLBACK;");

        QVERIFY(waitShown);
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        if (end == "released") {
            QCOMPARE(added, 3000);
            QCOMPARE(f.total(), before + 3000);
            QCOMPARE(shown.first().text, "Добавлено 3000 учеников из файла «большой класс.csv».");
            return;
        }
        QCOMPARE(added, 0);
        QCOMPARE(f.total(), before);
        QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
        QVERIFY2(shown.first().text.startsWith("Ни один ученик из файла не добавлен."), qPrintable(shown.first().text));
        QVERIFY2(shown.first().text.contains(end == "cancelled" ? "Добавление отменено" : "База данных занята"),
                 qPrintable(shown.first().text));
        // The connection waits for others as before.
        QCOMPARE(f.program.DataModule3->engine().busyTimeout(), 1500);
    }

    void addButtonNamesTheCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Добавить 0 учеников";
        QTest::newRow("1") << 1 << "Добавить 1 ученика";
        QTest::newRow("2") << 2 << "Добавить 2 учеников";
        QTest::newRow("4") << 4 << "Добавить 4 учеников";
        QTest::newRow("5") << 5 << "Добавить 5 учеников";
        QTest::newRow("11") << 11 << "Добавить 11 учеников";
        QTest::newRow("21") << 21 << "Добавить 21 ученика";
        QTest::newRow("22") << 22 << "Добавить 22 ученика";
        QTest::newRow("34") << 34 << "Добавить 34 ученика";
        QTest::newRow("101") << 101 << "Добавить 101 ученика";
        QTest::newRow("102") << 102 << "Добавить 102 ученика";
        QTest::newRow("112") << 112 << "Добавить 112 учеников";
        QTest::newRow("111") << 111 << "Добавить 111 учеников";
        QTest::newRow("2000") << 2000 << "Добавить 2000 учеников";
    }
    void addButtonNamesTheCount() {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(StudentImportDialog::addButtonText(count), text);
    }
};

QTEST_MAIN(StudentImportTest)
#include "student_import_test.moc"
