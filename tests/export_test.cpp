// The report's export: staging the rows as the grid shows them, the workbook read back, the
// file names, and what the user is told when saving or opening fails.
#include "GuiDriver.h"
#include "ReportWindowTest.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "XlsxReader.h"
#include "app/Program.h"
#include "data/Clock.h"
#include "data/Criteria.h"
#include "data/DbError.h"
#include "data/TDataModule3.h"
#include "data/Worker.h"
#include "report/CriteriaSheetColumns.h"
#include "report/DesktopSpreadsheetHandOver.h"
#include "report/SpreadsheetExport.h"
#include "report/SpreadsheetStaging.h"
#include "report/TForm4.h"
#include "report/XlsxWorkbookWriter.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/MessageBox.h"
#include "widgets/SystemTitle.h"
#include "widgets/TaskStrip.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <atomic>

using namespace GuiDriver;

namespace {

const QString headName = QStringLiteral("Руководитель Тестовый");
const QString headPassword = QStringLiteral("head");

// Saves like the program does, into a folder of the test's own, and records what it was asked
// to open instead of starting a spreadsheet program.
class RecordingHandOver : public DesktopSpreadsheetHandOver {
public:
    RecordingHandOver(const QString& folder, bool opens) : DesktopSpreadsheetHandOver(folder), opens_(opens) {}
    bool open(const QString& path) override {
        opened << path;
        return opens_;
    }
    QStringList opened;

private:
    bool opens_;
};

// Saves like the program does, but the writing stalls, once the file and its temporary are on
// disk, until the user stops the export: at the summary's second record, or as the last sheet, the
// experts' agreement, is made (a long report's reads every row then).
class StallingHandOver : public RecordingHandOver {
public:
    enum class At { SummaryRecord, AgreementSheet };
    StallingHandOver(const QString& folder, bool opens, At at = At::SummaryRecord)
        : RecordingHandOver(folder, opens), at_(at) {}
    QString save(const SpreadsheetWorkbook& sheets) override {
        SpreadsheetWorkbook stalling = sheets;
        WorkProgress* progress = sheets.progress;
        const auto stall = [this, progress] {
            stalled = true;
            while (!progress->cancelled())
                QThread::msleep(1);
        };
        if (at_ == At::AgreementSheet) {
            stalling.last().make = [stall, agreement = sheets.last()](const SpreadsheetSheet::Advanced& advanced) {
                stall();
                return agreement.ready(advanced);
            };
            return RecordingHandOver::save(stalling);
        }
        const auto fill = sheets[0].table.fillRecord;
        stalling[0].table.fillRecord = [stall, fill, calls = 0](int record,
                                                                std::vector<SpreadsheetCell>& cells) mutable {
            // The first pass over the first records sizes the columns; the second writes them.
            if (record == 1 && ++calls == 2)
                stall();
            fill(record, cells);
        };
        return RecordingHandOver::save(stalling);
    }
    std::atomic<bool> stalled{false};

private:
    At at_;
};

// The grid's texts: the titles, then every row.
QList<QStringList> gridTexts(DbGrid* grid) {
    QAbstractItemModel* model = grid->model();
    QList<QStringList> rows;
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    rows << titles;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

QList<int> marks(int count, int mark) {
    return QList<int>(count, mark);
}

// Marks that differ from one criterion to the next (0, 1, 2, 0, …, from `start`), so that a mark
// in a wrong column shows.
QList<int> cycling(int count, int start) {
    QList<int> marks;
    for (int k = 0; k < count; ++k)
        marks << (start + k) % 3;
    return marks;
}

// The attributes and the text of the first element `name` (a qualified name, e.g. "dc:creator")
// of an XML part.
struct XmlElement {
    QHash<QString, QString> attributes;
    QString text;
    bool found = false;
};
XmlElement firstElement(const QByteArray& xml, const QString& name) {
    QXmlStreamReader reader(xml);
    XmlElement element;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == name) {
            element.found = true;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element.attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            element.text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            return element;
        }
    }
    return element;
}

// The marks stored for the fixture's projects: the tutor's 27, then each expert's 10 (empty
// when he has not assessed).
struct StoredMarks {
    QList<int> tutor, first, second;
    QString firstExpert, secondExpert;
};

} // namespace

// Saves like the program does, but the rows of the summary cannot be read once its first is
// written: the link to the server broke while a long report was read a run at a time.
class LinkLostHandOver : public RecordingHandOver {
public:
    using RecordingHandOver::RecordingHandOver;
    QString save(const SpreadsheetWorkbook& sheets) override {
        SpreadsheetWorkbook failing = sheets;
        const auto fill = sheets[0].table.fillRecord;
        failing[0].table.fillRecord = [fill](int record, std::vector<SpreadsheetCell>& cells) {
            if (record > 0)
                throw DbError(DbError::Kind::ConnectionLost, "server closed the connection unexpectedly");
            fill(record, cells);
        };
        return RecordingHandOver::save(failing);
    }
};

class ExportTest : public ReportWindowTest {
    Q_OBJECT

    RecordingHandOver* handOver_ = nullptr;
    QHash<QString, StoredMarks> stored_; // by topic, for the projects of the first year

    // Exports from now on stall at the summary's second record (or where told) until stopped.
    StallingHandOver* stallExports(StallingHandOver::At at = StallingHandOver::At::SummaryRecord) {
        auto stalling = std::make_unique<StallingHandOver>(out_->path(), true, at);
        StallingHandOver* handOver = stalling.get();
        form()->setSpreadsheetHandOver(std::move(stalling));
        return handOver;
    }

    // The window opened as the menu command prepares it, with exports going to a fresh folder.
    void openReport(bool opens = true) {
        auto handOver = std::make_unique<RecordingHandOver>(freshOutFolder(), opens);
        handOver_ = handOver.get();
        form()->setSpreadsheetHandOver(std::move(handOver));
        showPrepared();
    }

    // Presses the export, waits for its end and expects exactly one error, whose text it hands back.
    void exportFailure(QString& text) {
        QSignalSpy ended(form(), &TForm4::exportEnded);
        QTest::mouseClick(form()->sBitBtn1, Qt::LeftButton);
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.first().first().toString(), QString());
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, MessageBox::Kind::Error);
        text = shown.first().text;
    }

private Q_SLOTS:
    void initTestCase() {
        SKIP_UNLESS_TEST_SERVER_READY();
        initTestApplication();
        QLocale::setDefault(QLocale(QLocale::Russian));
        db_ = std::make_unique<TestDatabase>();
        TestDatabase& db = *db_;
        db.addUser(headName, headPassword, false, false, true);
        db.addYear("2024/2025");
        db.addYear("2025/2026");
        db.addYear("2026/2027");
        db.addSubject("Математика");
        db.addDirection("Исследовательское");
        const qint64 tutor = db.addUser("Петров Сергей", "t", true);
        const qint64 expert1 = db.addUser("Эксперт Первый", "e", false, true);
        const qint64 expert2 = db.addUser("Эксперт Второй", "e", false, true);

        // The first expert's first mark 1 and the second's 2 give p1 = 1,5; the total is 35,5.
        stored_["Оценённый"] = {cycling(27, 0), cycling(10, 1), cycling(10, 2), "Эксперт Первый", "Эксперт Второй"};
        stored_["Один эксперт"] = {marks(27, 1), marks(10, 1), {}, "Эксперт Первый", {}};
        stored_["Зарегистрирован"] = {};
        const qint64 assessed = db.addProject("Оценённый", db.addStudent("Иванов Иван"), tutor, 1);
        db.setTutorMarks(assessed, stored_["Оценённый"].tutor);
        db.setExpertMarks(assessed, 1, expert1, stored_["Оценённый"].first);
        db.setExpertMarks(assessed, 2, expert2, stored_["Оценённый"].second);
        const qint64 oneExpert = db.addProject("Один эксперт", db.addStudent("Сидорова Анна"), tutor, 1);
        db.setTutorMarks(oneExpert, stored_["Один эксперт"].tutor);
        db.setExpertMarks(oneExpert, 1, expert1, stored_["Один эксперт"].first);
        db.addProject("Зарегистрирован", db.addStudent("Кузнецов Пётр"), tutor, 1);
        db.addProject("Другой год", db.addStudent("Орлова Ольга"), tutor, 2);

        program_ = std::make_unique<Program>();
        QCOMPARE(startAndSignIn(*program_, headName, headPassword), Program::Outcome::SignedIn);
    }
    void cleanupTestCase() {
        program_.reset();
        db_.reset();
    }
    void init() { MessageBox::startRecording(); }
    void cleanup() {
        QCOMPARE(MessageBox::unansweredQuestions(), 0);
        QVERIFY(MessageBox::takeShown().isEmpty());
        form()->exportStrip->cancelAndWait(); // what a failed check left running
        form()->hide();
    }

    // The staged table is the grid as shown: its titles and its visible rows, cell for cell,
    // numbers as numbers written with the user's decimal comma; the grid ends on the last row.
    void stagingCopiesTheGridAsShown() {
        openReport();
        chooseYear("2024/2025");
        QCOMPARE(report()->recordCount(), 3);
        const QList<QStringList> grid = gridTexts(form()->sDBGrid1);

        const SpreadsheetTable table = form()->stageSpreadsheet();
        QList<QStringList> staged{table.titles};
        for (int r = 0; r < table.rowCount; ++r) {
            QStringList row;
            for (const SpreadsheetCell& cell : table.record(r))
                row << SpreadsheetStaging::cellText(cell);
            staged << row;
        }
        QCOMPARE(staged, grid);
        QCOMPARE(report()->currentRow(), 2);

        const QList<GridColumn>& columns = form()->sDBGrid1->tableModel()->columns();
        const auto cellOf = [&](const QString& project, const char* field) {
            const int row = report()->findRow("proekt.nam", project);
            for (int c = 0; c < columns.size(); ++c)
                if (columns[c].field == QLatin1String(field))
                    return table.record(row)[size_t(c)];
            return SpreadsheetCell{};
        };
        const SpreadsheetCell p1 = cellOf("Оценённый", "p1");
        QCOMPARE(p1.kind, SpreadsheetCell::Kind::Number);
        QCOMPARE(p1.number, 1.5);
        QCOMPARE(SpreadsheetStaging::cellText(p1), "1,5");
        QCOMPARE(cellOf("Оценённый", "god").kind, SpreadsheetCell::Kind::Text);
        QCOMPARE(cellOf("Один эксперт", "Выражение2").kind, SpreadsheetCell::Kind::Empty);
        QCOMPARE(cellOf("Зарегистрирован", "oc1").kind, SpreadsheetCell::Kind::Empty);
    }

    // "в Excel" saves a workbook of the filtered rows and opens it.
    void workbookHoldsTheReport() {
        openReport();
        chooseYear("2024/2025");
        const QList<QStringList> grid = gridTexts(form()->sDBGrid1);
        QSignalSpy ended(form(), &TForm4::exportEnded);
        QTest::mouseClick(form()->sBitBtn1, Qt::LeftButton);
        QVERIFY(ended.wait(20000));

        QCOMPARE(handOver_->opened.size(), 1);
        QCOMPARE(ended.first().first().toString(), handOver_->opened.first());
        const QString path = handOver_->opened.first();
        QVERIFY(
            QFileInfo(path).fileName().contains(QRegularExpression(R"(^Отчет \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.xlsx$)")));
        QCOMPARE(savedFiles(), QStringList{QFileInfo(path).fileName()}); // nothing else left behind
        // Names and grades of pupils: the workbook is for its owner only.
        QCOMPARE(QFile::permissions(path) & 0x0777, QFile::ReadUser | QFile::WriteUser); // user, group, others
        const XlsxReader book = XlsxReader::load(path);
        QVERIFY2(book.isValid(), qPrintable(book.errorString()));
        QCOMPARE(book.rowCount(), 4);
        QCOMPARE(book.columnCount(), 50);
        QCOMPARE(book.cellText("AX1"), "Расхождение"); // the last, after every column it always had

        for (int r = 0; r < grid.size(); ++r)
            for (int c = 0; c < 50; ++c) {
                const QString ref = XlsxReader::columnName(c + 1) + QString::number(r + 1);
                const QString shown = grid[r][c];
                // Names, the year and the grade are texts (the grade "5" too); marks and sums numbers.
                const bool textField = c < 8 || form()->sDBGrid1->fieldOfColumn(c) == "oc1" ||
                                       form()->sDBGrid1->fieldOfColumn(c) == "Расхождение";
                if (r > 0 && !textField && !shown.isEmpty()) {
                    const double number = QLocale().toDouble(shown);
                    QVERIFY2(book.isNumber(ref), qPrintable(ref));
                    QCOMPARE(book.cellText(ref).toDouble(), number);
                } else {
                    QVERIFY2(!book.isNumber(ref), qPrintable(ref));
                    QCOMPARE(book.cellText(ref), shown);
                }
            }
        QCOMPARE(book.cellText("D1"), "Эксперт");
        QCOMPARE(book.cellText("E1"), "Эксперт");
        QCOMPARE(book.cellText("I1"), "1");
        QCOMPARE(book.cellText("AI1"), "27");
        QCOMPARE(book.cellText("AK1"), "28");
        QCOMPARE(book.cellText("AT1"), "37");
        QCOMPARE(book.cellText("AW1"), "Оценка");

        for (int c = 1; c <= 48; ++c)
            QVERIFY2(book.hasBorderAllSides(XlsxReader::columnName(c) + "1"), qPrintable(XlsxReader::columnName(c)));
        QVERIFY(!book.hasBorderAllSides("AW1"));
        for (const char* ref : {"A1", "AV1", "AW1"})
            QCOMPARE(book.fillRgb(ref), "C0FFC0");
        QCOMPARE(book.fillRgb("A2"), QString());
    }

    // Every sheet prints landscape on A4, one page wide, with its title row on every page, the
    // heading (title, filter in words, date) at the top and the page number at the foot; the
    // document names its title, author and time. The sheets keep their rows.
    void workbookPrintsWithHeadingAndProperties() {
        Clock::setFixedToday(QDate(2026, 12, 13));
        openReport();
        chooseYear("2024/2025");
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const QString path = form()->exportToSpreadsheet();
        Clock::setFixedToday(QDate());
        QVERIFY(!path.isEmpty());
        QCOMPARE(XlsxReader::load(path).rowCount(), 4);

        const QStringList sheets{"Отчет", "Оценки по критериям", "Итоги"};
        const QByteArray workbook = XlsxReader::part(path, "xl/workbook.xml");
        for (int n = 1; n <= sheets.size(); ++n) {
            const QByteArray sheet = XlsxReader::part(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n));
            const XmlElement setup = firstElement(sheet, "pageSetup");
            QVERIFY2(setup.found, qPrintable(sheets[n - 1]));
            QCOMPARE(setup.attributes.value("orientation"), "landscape");
            QCOMPARE(setup.attributes.value("paperSize"), "9");
            QCOMPARE(setup.attributes.value("fitToHeight"), "0");
            QCOMPARE(firstElement(sheet, "pageSetUpPr").attributes.value("fitToPage"), "1");
            QCOMPARE(firstElement(sheet, "oddHeader").text,
                     "&C&8" + SystemTitle::full +
                         "\nУчебный год: 2024/2025; ученик: любой; тьютор: любой; направление: любое; базовая "
                         "дисциплина: любая\n13.12.2026");
            QCOMPARE(firstElement(sheet, "oddFooter").text, "&C&8стр. &P из &N");
            // The title row repeated: a print title of each sheet, row 1.
            QVERIFY2(QString::fromUtf8(workbook).contains(
                         QStringLiteral("localSheetId=\"%1\">'%2'!$1:$1<").arg(n - 1).arg(sheets[n - 1])) ||
                         QString::fromUtf8(workbook).contains(
                             QStringLiteral("localSheetId=\"%1\">%2!$1:$1<").arg(n - 1).arg(sheets[n - 1])),
                     workbook.constData());
        }
        const QByteArray core = XlsxReader::part(path, "docProps/core.xml");
        QCOMPARE(firstElement(core, "dc:title").text, "Отчет");
        QCOMPARE(firstElement(core, "dc:creator").text, headName);
        const QDateTime created = QDateTime::fromString(firstElement(core, "dcterms:created").text, Qt::ISODate);
        QVERIFY2(created >= before && created <= QDateTime::currentDateTime().addSecs(1),
                 qPrintable(firstElement(core, "dcterms:created").text));
    }

    // A header holds at most 255 characters: a long filter is shortened in it, and the export
    // still succeeds.
    void longFilterIsShortenedInTheHeader() {
        openReport();
        const QString name = QString(200, QChar(0x0416)); // "ЖЖЖ…": no student matches
        form()->sEdit1->setText(name);
        const QString path = form()->exportToSpreadsheet();
        QVERIFY(!path.isEmpty());
        const QString header = firstElement(XlsxReader::part(path, "xl/worksheets/sheet1.xml"), "oddHeader").text;
        QVERIFY2(header.size() <= 255, qPrintable(QString::number(header.size())));
        const QStringList lines = header.split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], "&C&8" + SystemTitle::full);
        QVERIFY2(lines[1].startsWith("Учебный год: любой; ученик: ФИО содержит «ЖЖЖ") &&
                     lines[1].endsWith(QChar(0x2026)),
                 qPrintable(lines[1]));
        QCOMPARE(lines[2], QDate::currentDate().toString("dd.MM.yyyy"));
    }

    void emptyReportGivesTheTitlesAlone() {
        openReport();
        chooseYear("2026/2027");
        QCOMPARE(report()->recordCount(), 0);
        const QString path = form()->exportToSpreadsheet();
        QVERIFY(!path.isEmpty());
        const XlsxReader book = XlsxReader::load(path);
        QVERIFY2(book.isValid(), qPrintable(book.errorString()));
        QCOMPARE(book.rowCount(), 1);
        QCOMPARE(book.cellText("A1"), "ФИО ученика");
        QCOMPARE(book.cellText("AW1"), "Оценка");
        QVERIFY(book.hasBorderAllSides("AV1"));
        QCOMPARE(book.fillRgb("AW1"), "C0FFC0");
    }

    // Each export is a workbook of its own, even within one second; each holds its own rows.
    void secondExportMakesSecondFile() {
        openReport();
        const QString all = form()->exportToSpreadsheet();
        chooseYear("2025/2026");
        const QString second = form()->exportToSpreadsheet();
        QVERIFY(!all.isEmpty() && !second.isEmpty());
        QVERIFY(all != second);
        QCOMPARE(handOver_->opened, (QStringList{all, second}));
        QCOMPARE(XlsxReader::load(all).rowCount(), 5);
        QCOMPARE(XlsxReader::load(second).rowCount(), 2);
        QCOMPARE(XlsxReader::load(second).cellText("B2"), "Другой год");
    }

    // The second sheet: the filtered rows in the grid's order, each assessor's name before his
    // own marks, every mark under its criterion, nothing where no mark was given.
    void criteriaSheetHoldsEveryAssessorsMarks() {
        openReport();
        chooseYear("2024/2025");
        QStringList topics; // in the grid's order
        for (int row = 0; row < report()->recordCount(); ++row)
            topics << report()->textAt(row, report()->columnIndex("proekt.nam"));
        QCOMPARE(topics.size(), 3);
        const QString path = form()->exportToSpreadsheet();
        const XlsxReader sheet = XlsxReader::load(path, 2);
        QVERIFY2(sheet.isValid(), qPrintable(sheet.errorString()));
        QCOMPARE(sheet.sheetNames(), (QStringList{"Отчет", "Оценки по критериям", "Итоги", "Согласованность"}));
        QCOMPARE(sheet.rowCount(), 4); // the other year's project is filtered out
        QCOMPARE(sheet.columnCount(), 64);

        // Titles: the student, topic and year, then each assessor's name before his criteria.
        const QList<Criterion> tutor = Criteria::flatten(Criteria::tutor());
        const QList<Criterion> expert = Criteria::flatten(Criteria::expert());
        QStringList titles{"ФИО ученика", "Наименование проекта", "Учебный год", "ФИО тьютора"};
        for (int k = 0; k < 27; ++k)
            titles << QString::number(k + 1) + ". " + tutor[k].shortTitle;
        for (const char* name : {"Эксперт 1", "Эксперт 2", "Эксперт 3"}) {
            titles << name;
            for (int k = 0; k < 10; ++k)
                titles << QString::number(28 + k) + ". " + expert[k].shortTitle;
        }
        for (int c = 0; c < titles.size(); ++c) {
            const QString ref = XlsxReader::columnName(c + 1) + "1";
            QCOMPARE(sheet.cellText(ref), titles[c]);
            QVERIFY2(sheet.hasBorderAllSides(ref), qPrintable(ref));
            QCOMPARE(sheet.fillRgb(ref), "C0FFC0");
            QVERIFY2(sheet.isBold(ref), qPrintable(ref));
            QVERIFY2(sheet.columnWidth(c + 1) >= titles[c].size(), qPrintable(ref));
        }
        QCOMPARE(sheet.cellText("E1"), "1. Выбор темы");
        QCOMPARE(sheet.cellText("AG1"), "28. Оформление материалов");
        QCOMPARE(sheet.frozenRowCount(), 1);
        QCOMPARE(sheet.autoFilterRange(), "A1:BL4");

        for (int r = 0; r < topics.size(); ++r) {
            const int row = r + 2;
            const auto at = [&](int column) { return XlsxReader::columnName(column) + QString::number(row); };
            const StoredMarks& marks = stored_[topics[r]];
            QCOMPARE(sheet.cellText(at(2)), topics[r]);
            QCOMPARE(sheet.cellText(at(3)), "2024/2025");
            QCOMPARE(sheet.cellText(at(4)), "Петров Сергей");
            const auto checkMarks = [&](int firstColumn, const QList<int>& given, int count) {
                for (int k = 0; k < count; ++k) {
                    const QString ref = at(firstColumn + k);
                    if (given.isEmpty()) {
                        QVERIFY2(!sheet.hasCell(ref), qPrintable(topics[r] + " " + ref));
                    } else {
                        QVERIFY2(sheet.isNumber(ref), qPrintable(topics[r] + " " + ref));
                        QCOMPARE(sheet.cellText(ref).toInt(), given[k]);
                    }
                }
            };
            checkMarks(5, marks.tutor, 27);
            QCOMPARE(sheet.cellText(at(32)), marks.firstExpert);
            checkMarks(33, marks.first, 10);
            QCOMPARE(sheet.cellText(at(43)), marks.secondExpert);
            checkMarks(44, marks.second, 10);
            QVERIFY(!sheet.hasCell(at(54))); // no third expert
            checkMarks(55, {}, 10);
        }
    }

    // The fourth sheet: the experts' agreement of the exported rows, the figures as numbers.
    void agreementSheetFollowsTheExportedRows() {
        openReport();
        chooseYear("2024/2025");
        int twoExperts = 0;
        for (int row = 0; row < report()->recordCount(); ++row) {
            const StoredMarks& marks = stored_[report()->textAt(row, report()->columnIndex("proekt.nam"))];
            twoExperts += !marks.first.isEmpty() && !marks.second.isEmpty() ? 1 : 0;
        }
        const QString path = form()->exportToSpreadsheet();
        const XlsxReader sheet = XlsxReader::load(path, 4);
        QVERIFY2(sheet.isValid(), qPrintable(sheet.errorString()));
        QCOMPARE(sheet.sheetName(), "Согласованность");
        QVERIFY(sheet.cellText("A1").endsWith("Показатель"));
        QCOMPARE(sheet.cellText("A2"), "Проектов с двумя экспертизами");
        QVERIFY(sheet.isNumber("B2"));
        QCOMPARE(sheet.cellText("B2").toInt(), twoExperts);
        QCOMPARE(sheet.cellText("B3").toInt(), twoExperts * 10);
    }

    // The third sheet: the projects per grade as a table and a chart of them, for the exported rows.
    void totalsSheetCountsTheExportedRows() {
        openReport();
        chooseYear("2024/2025");
        const QString path = form()->exportToSpreadsheet();
        const XlsxReader totals = XlsxReader::load(path, 3);
        QVERIFY2(totals.isValid(), qPrintable(totals.errorString()));
        QCOMPARE(totals.sheetName(), "Итоги");
        const QList<QPair<QString, int>> expected{{"5", 0}, {"4", 0},          {"3", 0},
                                                  {"2", 1}, {"не оценено", 2}, {"Всего", 3}};
        QCOMPARE(totals.cellText("A1"), "Оценка");
        QCOMPARE(totals.cellText("B1"), "Проектов");
        for (int i = 0; i < expected.size(); ++i) {
            const QString row = QString::number(i + 2);
            QCOMPARE(totals.cellText("A" + row), expected[i].first);
            QVERIFY(totals.isNumber("B" + row));
            QCOMPARE(totals.cellText("B" + row).toInt(), expected[i].second);
        }
        QVERIFY(totals.hasDrawing());
        const QString chart = QString::fromUtf8(XlsxReader::part(path, "xl/charts/chart1.xml"));
        QVERIFY(chart.contains("<c:barChart>"));
        for (int i = 0; i < 5; ++i) {
            QVERIFY2(chart.contains("<c:v>" + expected[i].first + "</c:v>"), qPrintable(expected[i].first));
            QVERIFY2(chart.contains(QString("'Итоги'!$B$%1</c:f>").arg(i + 2)), qPrintable(expected[i].first));
        }
    }

    // Each export of the same second gets a name of its own, taken as it is chosen: two copies of
    // the program (two hand-overs of one folder) exporting at once never share a file.
    void takenNamesGetACounter() {
        QTemporaryDir folder;
        const DesktopSpreadsheetHandOver handOver(folder.path());
        const DesktopSpreadsheetHandOver another(folder.path());
        const QDateTime when(QDate(2025, 3, 7), QTime(9, 5, 4));
        const QString plain = folder.filePath("Отчет 2025-03-07 09-05-04.xlsx");
        QCOMPARE(handOver.claimFreePath(when), plain);
        QVERIFY(QFileInfo::exists(plain));
        QCOMPARE(another.claimFreePath(when), folder.filePath("Отчет 2025-03-07 09-05-04 (2).xlsx"));
        QCOMPARE(handOver.claimFreePath(when), folder.filePath("Отчет 2025-03-07 09-05-04 (3).xlsx"));
        QCOMPARE(QFile::permissions(plain) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void savedButNotOpenedSaysWhere() {
        openReport(false);
        const QString path = form()->exportToSpreadsheet();
        QVERIFY(QFileInfo::exists(path));
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, MessageBox::Kind::Information);
        QCOMPARE(shown.first().text, "Файл отчёта сохранён: " + QDir::toNativeSeparators(path) +
                                         ". Открыть его не удалось: не найдена программа для работы с таблицами.");
    }

    // The workbook is written from the rows as they stood when it was staged, shared with the
    // report: its two sheets of records are the very sheets written straight from the dataset, even
    // when the report has meanwhile been filtered otherwise and read anew.
    void stagedRowsGiveTheSameWorkbook() {
        openReport();
        chooseYear("2024/2025");
        const SpreadsheetWorkbook copied = form()->stageWorkbook();
        SpreadsheetWorkbook direct = copied;
        direct[0].table = SpreadsheetStaging::stage(*report(), form()->sDBGrid1->tableModel()->columns());
        direct[1].table = SpreadsheetStaging::stage(*report(), CriteriaSheetColumns::all());
        // The direct tables read the dataset when written: they are written first, as it stands.
        const QString fromDataset = QDir(out_->path()).filePath("dataset.xlsx");
        XlsxWorkbookWriter::write(fromDataset, direct);
        chooseYear("2025/2026");
        report()->requery();
        QCOMPARE(report()->recordCount(), 1);
        const QString fromCopy = QDir(out_->path()).filePath("copy.xlsx");
        XlsxWorkbookWriter::write(fromCopy, copied);
        for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml",
                                 "xl/worksheets/sheet4.xml", "xl/workbook.xml", "xl/styles.xml"}) {
            const QByteArray written = XlsxReader::part(fromCopy, part);
            QVERIFY2(!written.isEmpty(), part);
            QVERIFY2(written == XlsxReader::part(fromDataset, part), part);
        }
        QVERIFY(XlsxReader::part(fromCopy, "xl/worksheets/sheet1.xml").contains("Иванов Иван"));
    }

    // The progress window counts the projects written, in the Russian way of grouping digits.
    void progressTextGroupsThousands_data() {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("small") << 0 << 3 << QStringLiteral("Выгружено 0 из 3");
        QTest::newRow("thousands") << 40000 << 100000 << QStringLiteral("Выгружено 40\u00A0000 из 100\u00A0000");
        QTest::newRow("millions") << 1234567 << 2000000
                                  << QStringLiteral("Выгружено 1\u00A0234\u00A0567 из 2\u00A0000\u00A0000");
    }
    void progressTextGroupsThousands() {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, text);
        QCOMPARE(SpreadsheetExport::progressText(done, total), text);
    }

    // While an export runs the window stays in use: a strip at its foot counts the projects
    // written, with its text whole, the grid still moves, and "в Excel" waits its turn (another
    // export asked for is refused with a word). "Отменить", reached by keys, stops the export
    // half-way and leaves no file: neither the workbook's name taken at the start nor the temporary
    // being written. Nothing is opened.
    void cancelLeavesNoFile() {
        openReport();
        chooseYear("2024/2025");
        StallingHandOver* handOver = stallExports();
        TaskStrip* strip = form()->exportStrip;
        QVERIFY(!strip->isVisible());
        QSignalSpy ended(form(), &TForm4::exportEnded);
        QVERIFY(form()->startExport());
        QTRY_VERIFY(handOver->stalled);
        // While it stalls: the workbook's name, taken, and the temporary it is written to.
        const QStringList onDisk = savedFiles();
        QCOMPARE(onDisk.size(), 2);
        QVERIFY2(onDisk.filter(QRegularExpression(R"(^Отчет .*\.xlsx$)")).size() == 1, qPrintable(onDisk.join(", ")));
        QVERIFY2(onDisk.filter(QRegularExpression(R"(\.part$)")).size() == 1, qPrintable(onDisk.join(", ")));

        QVERIFY(strip->isVisible());
        QTRY_COMPARE(strip->text()->text(), "Выгружено 0 из 3");
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == form());
        QVERIFY(!form()->sBitBtn1->isEnabled());
        QVERIFY(!form()->startExport());
        const QList<MessageBox::Shown> refused = MessageBox::takeShown();
        QCOMPARE(refused.size(), 1);
        QVERIFY2(refused.first().text.startsWith("Выгрузка в Excel уже идёт."), qPrintable(refused.first().text));
        DbGrid* grid = form()->sDBGrid1;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(report()->currentRow(), 1);

        // As a large report shows it (the count stays while the work stalls).
        strip->text()->setText(SpreadsheetExport::progressText(400000, 1000000));
        strip->bar()->setRange(0, 10);
        strip->bar()->setValue(4);
        QApplication::processEvents();
        QVERIFY2(strip->text()->fontMetrics().horizontalAdvance(strip->text()->text()) <=
                     strip->text()->contentsRect().width(),
                 qPrintable(strip->text()->text()));
        screenshot(form(), "export_progress");
        screenshot(strip, "export_progress_strip");

        QCOMPARE(strip->cancelButton()->text(), "Отменить");
        QCOMPARE(strip->cancelButton()->accessibleName(), "Отменить");
        QVERIFY(!strip->bar()->accessibleName().isEmpty());
        QVERIFY(tabOrder(form(), form()->sEdit1).join(' ').endsWith("sDBGrid1 TaskCancel"));
        strip->cancelButton()->setFocus();
        QTest::keyClick(strip->cancelButton(), Qt::Key_Space);
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.first().first().toString(), QString());
        QVERIFY(!strip->isVisible());
        QVERIFY(form()->sBitBtn1->isEnabled());
        QCOMPARE(savedFiles(), QStringList());
        QVERIFY(handOver->opened.isEmpty());
    }

    // Closing the window stops the export under way and leaves no file; the end is told at once.
    // So it does while the agreement's sheet is made, and the grid moves meanwhile.
    void closingTheWindowStopsTheExport_data() {
        QTest::addColumn<StallingHandOver::At>("at");
        QTest::newRow("summary") << StallingHandOver::At::SummaryRecord;
        QTest::newRow("agreement") << StallingHandOver::At::AgreementSheet;
    }
    void closingTheWindowStopsTheExport() {
        QFETCH(StallingHandOver::At, at);
        openReport();
        StallingHandOver* handOver = stallExports(at);
        QSignalSpy ended(form(), &TForm4::exportEnded);
        QVERIFY(form()->startExport());
        QTRY_VERIFY(handOver->stalled);
        QCOMPARE(savedFiles().size(), 2);
        DbGrid* grid = form()->sDBGrid1;
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(report()->currentRow(), 1);
        form()->reject();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toString(), QString());
        QVERIFY(!form()->isExporting());
        QCOMPARE(savedFiles(), QStringList());
        QVERIFY(handOver->opened.isEmpty());
    }

    // Rows that cannot be read while the sheets are written end the export with the database's
    // own sentence, not as a file that failed, and leave no file.
    void rowsThatCannotBeReadAreReportedAndNoFileLeft() {
        openReport();
        auto failing = std::make_unique<LinkLostHandOver>(out_->path(), true);
        LinkLostHandOver* handOver = failing.get();
        form()->setSpreadsheetHandOver(std::move(failing));
        QString shown;
        exportFailure(shown);
        const QString expected = "Отчёт не сохранён: строки отчёта не удалось прочитать из базы данных.\n\n" +
                                 DbError(DbError::Kind::ConnectionLost, "server closed the connection unexpectedly")
                                     .message(DbError::Reader::User);
        QCOMPARE(shown, expected);
        QCOMPARE(savedFiles(), QStringList());
        QVERIFY(handOver->opened.isEmpty());
    }

    void unwritableFolderIsReportedAndNothingOpened() {
        openReport();
        // The folder for the reports cannot be made: a file stands in its place.
        const QString blocked = QDir(out_->path()).filePath("занято");
        QFile(blocked).open(QIODevice::WriteOnly);
        form()->setSpreadsheetHandOver(std::make_unique<DesktopSpreadsheetHandOver>(blocked + "/Отчёты"));
        QString shown;
        exportFailure(shown);
        QVERIFY2(shown.startsWith("Отчёт не сохранён"), qPrintable(shown));
        QVERIFY2(shown.contains("Отчёты"), qPrintable(shown));
        QCOMPARE(savedFiles(), QStringList{"занято"});
    }
};

QTEST_MAIN(ExportTest)
#include "export_test.moc"
