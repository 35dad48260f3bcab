// The report's paper: its pages as PDF and in a print preview, a project's protocol, the
// protocols of every row shown made on a worker thread, read back with pdftotext.
#include "GuiDriver.h"
#include "ReportWindowTest.h"
#include "TestDatabase.h"
#include "TestServer.h"
#include "app/Program.h"
#include "data/Clock.h"
#include "data/Criteria.h"
#include "data/TDataModule3.h"
#include "report/PdfHandOver.h"
#include "report/ProtocolPdf.h"
#include "report/ProtocolSource.h"
#include "report/ReportPaper.h"
#include "report/TForm4.h"
#include "widgets/BackgroundTask.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DbGrid.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/MessageBox.h"
#include "widgets/SystemTitle.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace GuiDriver;

namespace {

// The head's user name: the test signs in with it, and the protocol prints it on the signer's
// line.
const QString headName = QStringLiteral("Руководитель Тестовый");

// Saves into a folder of the test's own and records what it was asked to open.
class RecordingHandOver : public PdfHandOver {
public:
    using PdfHandOver::PdfHandOver;
    // Records the path and reports success without calling the base class, so each save only lands
    // in `opened`, where the tests read it back.
    bool open(const QString& path) override {
        opened << path;
        return true;
    }
    // Paths in the order they were handed over; the tests expect exactly one per action.
    QStringList opened;
};

// Marks that repeat 0, 1, 2 from `start` mod 3, e.g. `cycling(4, 1)` gives 1, 2, 0, 1. Over 27
// marks from 0 this gives nine of each value, so the tutor's sum is 9 × 3 = 27.
QList<int> cycling(int count, int start) {
    QList<int> marks;
    for (int k = 0; k < count; ++k)
        marks << (start + k) % 3;
    return marks;
}

// The text of a PDF as pdftotext lays it out (pages apart by form feeds); empty when it fails.
QString pdfText(const QString& path, const QStringList& options = {"-layout"}) {
    // The options go first, then the file, then "-", so the text comes out on standard output. A
    // timeout of 60 s or a nonzero exit gives an empty string, and every `contains` check that
    // follows then fails.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), QStringList(options) << path << QStringLiteral("-"));
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Splits on any run of whitespace. Joining the result with single spaces undoes the column padding
// of `-layout`, so phrases can be matched regardless of spacing.
QStringList words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The PDF and a picture of its first page beside the screenshots, to look at.
void renderFirstPage(const QString& pdf, const QString& name) {
    // Does nothing unless OCENKI_SCREENSHOTS names a folder and pdftoppm can be found, so runs
    // without them stay quiet.
    const QString folder = qEnvironmentVariable("OCENKI_SCREENSHOTS");
    if (folder.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        return;
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(name + QStringLiteral(".pdf"));
    // The old copy is removed first because QFile::copy will not overwrite an existing file.
    QFile::remove(copy);
    QFile::copy(pdf, copy);
    // Renders only page 1, at 60 dpi. `-singlefile` keeps the page number out of the PNG's name.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, QDir(folder).filePath(name)});
}

} // namespace

// Each test opens the report window with a fresh recording hand-over and then checks the PDFs or
// dialogs it produces.
class PaperTest : public ReportWindowTest {
    Q_OBJECT

    RecordingHandOver* handOver_ = nullptr;

    void openReport() {
        // A new hand-over with a fresh output folder each time, so `opened` and `savedFiles()`
        // only hold what this test produced.
        auto handOver = std::make_unique<RecordingHandOver>(freshOutFolder());
        // The raw pointer is kept after ownership moves into the paper. It stays usable as long as
        // the paper holds this hand-over.
        handOver_ = handOver.get();
        form()->paper().setHandOver(std::move(handOver));
        showPrepared();
    }

private Q_SLOTS:
    // The order here matters. The tests skip before anything is set up if the server or pdftotext
    // is missing. The Russian locale gives the comma decimals the number checks expect. The fixed
    // date gives the "13.12.2026" the texts are checked for. The database is filled before the
    // program signs in.
    void initTestCase() {
        SKIP_UNLESS_TEST_SERVER_READY();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the PDFs cannot be read back");
        initTestApplication();
        QLocale::setDefault(QLocale(QLocale::Russian));
        Clock::setFixedToday(QDate(2026, 12, 13));
        db_ = std::make_unique<TestDatabase>();
        TestDatabase& db = *db_;
        db.addUser(headName, "head", false, false, true);
        db.addYear("2024/2025");
        db.addYear("2025/2026");
        db.addSubject("Математика");
        db.addDirection("Исследовательское");
        const qint64 tutor = db.addUser("Петров Сергей", "t", true);
        const qint64 expert1 = db.addUser("Эксперт Первый", "e", false, true);
        const qint64 expert2 = db.addUser("Эксперт Второй", "e", false, true);
        const qint64 assessed = db.addProject("Оценённый", db.addStudent("Иванов Иван"), tutor, 1);
        // Expert marks start at 1 and at 2, so the two experts differ on every criterion. At k =
        // 1, 4 and 7 it is 2 against 0.
        db.setTutorMarks(assessed, cycling(27, 0));
        db.setExpertMarks(assessed, 1, expert1, cycling(10, 1));
        db.setExpertMarks(assessed, 2, expert2, cycling(10, 2));
        // One project in year 1 has no marks and one is in year 2. Choosing 2024/2025 therefore
        // shows two rows: one assessed, one only registered.
        db.addProject("Зарегистрирован", db.addStudent("Кузнецов Пётр"), tutor, 1);
        db.addProject("Другой год", db.addStudent("Орлова Ольга"), tutor, 2);

        program_ = std::make_unique<Program>();
        QCOMPARE(startAndSignIn(*program_, headName, "head"), Program::Outcome::SignedIn);
    }
    // The program is dropped before the database, and the null date clears the fixed today.
    void cleanupTestCase() {
        program_.reset();
        db_.reset();
        Clock::setFixedToday(QDate());
    }
    void init() { MessageBox::startRecording(); }
    // A test fails if it left a question unanswered or a message shown. The form is only hidden
    // when the program exists, since `initTestCase` may skip before creating it.
    void cleanup() {
        QCOMPARE(MessageBox::unansweredQuestions(), 0);
        QVERIFY(MessageBox::takeShown().isEmpty());
        if (program_)
            form()->hide();
    }

    // "PDF…" saves the rows shown as a PDF whose text reads back: the heading with the filter in
    // words and the date, every column title, every value of a row, the page numbers.
    void reportPdfReadsBack() {
        openReport();
        chooseYear("2024/2025");
        QCOMPARE(report()->recordCount(), 2);
        // One click must save exactly one file and hand it over once.
        QTest::mouseClick(form()->pdfButton, Qt::LeftButton);
        QCOMPARE(handOver_->opened.size(), 1);
        const QString path = handOver_->opened.first();
        QVERIFY(
            QFileInfo(path).fileName().contains(QRegularExpression(R"(^Отчет \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.pdf$)")));
        // The output folder must hold that file alone.
        QCOMPARE(savedFiles(), QStringList{QFileInfo(path).fileName()});
        renderFirstPage(path, "report-pdf");

        // Every font embedded, with a map back to Unicode: the text can be searched and copied.
        QProcess fonts;
        // pdffonts prints two header lines, dropped by `mid(2)`. Each font row then ends with the
        // emb, sub and uni flags, the object number and the generation. Capture 1 is "embedded"
        // and capture 3 is "has a Unicode map".
        fonts.start("pdffonts", {path});
        QVERIFY(fonts.waitForFinished(60000));
        const QStringList fontLines = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n').mid(2);
        int fontCount = 0;
        for (const QString& line : fontLines) {
            const QRegularExpressionMatch font =
                QRegularExpression(R"((yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)").match(line);
            if (!font.hasMatch())
                continue;
            ++fontCount;
            QVERIFY2(font.captured(1) == "yes" && font.captured(3) == "yes", qPrintable(line));
        }
        // Guards against output with no font rows, which would otherwise pass the loop unchecked.
        QVERIFY(fontCount > 0);

        const QString text = pdfText(path);
        const QString flat = words(text).join(' ');
        QVERIFY2(flat.contains(SystemTitle::full), qPrintable(text));
        QVERIFY(flat.contains("Учебный год: 2024/2025; ученик: любой; тьютор: любой; направление: любое; "
                              "базовая дисциплина: любая"));
        QVERIFY(flat.contains("13.12.2026"));
        QVERIFY(flat.contains("стр. 1 из 1"));
        // Every title, word by word, in the header before the first row.
        const QString header = flat.left(flat.indexOf("Иванов Иван"));
        QStringList headerWords = words(header);
        for (const GridColumn& column : form()->sDBGrid1->tableModel()->columns())
            for (const QString& word : words(column.title)) {
                const qsizetype at = headerWords.indexOf(word);
                QVERIFY2(at >= 0, qPrintable(column.title));
                // Each matched word is removed, so a word that appears in two titles must also
                // appear twice in the header.
                headerWords.removeAt(at);
            }

        // The assessed row: its texts (names wrap within their cells, so over a few lines, up to
        // the next row's first line) and its numbers on one line in the columns' order.
        QStringList texts{
            "Иванов",  "Иван",   "Оценённый",         "Петров",     "Сергей",    "Эксперт", "Первый",
            "Эксперт", "Второй", "Исследовательское", "Математика", "2024/2025", "есть"}; // three criteria of 0 against
                                                                                          // 2: the experts diverge
        QStringList numbers;
        // The expected numbers in column order: 27 tutor marks, the tutor's sum, ten expert means,
        // the experts' sum, the total and the grade "2".
        for (int mark : cycling(27, 0))
            numbers << QString::number(mark);
        numbers << "27"; // the tutor's sum of 0, 1, 2, …
        const QList<int> first = cycling(10, 1), second = cycling(10, 2);
        double experts = 0;
        for (int k = 0; k < 10; ++k) {
            const double mean = (first[k] + second[k]) / 2.0;
            // Means for k = 0…7 are 1,5; 1; 0,5; 1,5; 1; 0,5; 1,5; 1. Their sum is 8,5, so the
            // total is 27 + 8,5 = 35,5.
            experts += k < 8 ? mean : 0; // the experts' sum takes the first eight means
            numbers << QLocale().toString(mean, 'g', 4);
        }
        numbers << QLocale().toString(experts, 'g', 4) << QLocale().toString(27 + experts, 'g', 4) << "2";
        const QStringList lines = text.split('\n');
        qsizetype from = -1, to = -1;
        // The row spans from the first line holding "Иванов" up to, but not including, the first
        // line holding "Кузнецов". Wrapped names make it several lines.
        for (qsizetype k = 0; k < lines.size(); ++k) {
            if (from < 0 && words(lines[k]).contains("Иванов"))
                from = k;
            if (from >= 0 && to < 0 && words(lines[k]).contains("Кузнецов"))
                to = k;
        }
        QVERIFY(from >= 0 && to > from);
        QStringList rowWords, rowNumbers;
        for (qsizetype k = from; k < to; ++k)
            for (const QString& word : words(lines[k]))
                (word.contains(QRegularExpression("^[0-9]+(,[0-9]+)?$")) ? rowNumbers : rowWords) << word;
        rowWords.sort();
        texts.sort();
        QCOMPARE(rowWords, texts);
        QCOMPARE(rowNumbers, numbers);
    }

    // Many rows: the titles and the heading on every page, "стр. N из M" on each.
    void longReportRepeatsTitlesOnEveryPage() {
        TestDatabase& db = *db_;
        const qint64 tutor = db.scalar("select id from spr where fio='Петров Сергей'").toLongLong();
        // Seventy projects in year 2 join "Другой год", giving 71 rows. They stay in the database
        // for the later tests, but those choose 2024/2025.
        for (int k = 0; k < 70; ++k)
            db.addProject(QStringLiteral("Тема %1").arg(k), db.addStudent(QStringLiteral("Ученик %1").arg(k)), tutor,
                          2);
        openReport();
        chooseYear("2025/2026");
        QCOMPARE(report()->recordCount(), 71);
        // Saved directly through the paper, without going through the hand-over.
        const QString path = form()->paper().saveReportPdf();
        // pdftotext ends each page with a form feed, so splitting on it and skipping empties gives
        // one string per page.
        const QStringList pages = pdfText(path).split('\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        int rows = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QString flat = words(pages[p]).join(' ');
            QVERIFY(flat.contains(SystemTitle::full));
            QVERIFY(flat.contains("Учебный год: 2025/2026"));
            QVERIFY(words(flat).contains("Наименование"));
            QVERIFY(words(flat).contains("Общая"));
            // Page p must show its own number against the page count taken from the PDF.
            QVERIFY2(flat.contains(QStringLiteral("стр. %1 из %2").arg(p + 1).arg(pages.size())), qPrintable(flat));
            // Each row is counted by its student's first word. A total of 71 means no row was lost
            // or repeated at a page break.
            rows += int(words(pages[p]).filter(QRegularExpression("^Ученик$|^Орлова$")).size());
        }
        QCOMPARE(rows, 71); // every row once
    }

    // "Печать…" shows the same pages in a print preview.
    void printShowsThePreview() {
        openReport();
        int pages = -1;
        // The handler is registered before the click. It records the preview's page count and
        // rejects the dialog so the click can return.
        whenModalShows("PrintPreview", [&](QWidget* modal) {
            auto* preview = modal->findChild<QPrintPreviewWidget*>();
            QVERIFY(preview);
            pages = preview->pageCount();
            static_cast<QDialog*>(modal)->reject();
        });
        QTest::mouseClick(form()->printButton, Qt::LeftButton);
        QVERIFY(pages >= 1);
    }

    // The protocol of the current row: the particulars, the 27 + 10 + 10 marks beside their
    // criteria's texts, the means, sums, total, grade and band, the signers' names, the date.
    void protocolHoldsEveryMarkWithItsCriterion() {
        openReport();
        chooseYear("2024/2025");
        // Makes the assessed project the current row, so the protocol is made from it.
        QVERIFY(report()->locate("proekt.nam", "Оценённый"));
        const QList<QAction*> actions = form()->protocolMenu->actions();
        QCOMPARE(actions.size(), 2);
        actions[1]->trigger(); // "Сохранить в PDF…"
        QCOMPARE(handOver_->opened.size(), 1);
        const QString path = handOver_->opened.first();
        QVERIFY(QFileInfo(path).fileName().startsWith("Протокол "));
        renderFirstPage(path, "protocol-pdf");
        const QString text = pdfText(path);
        // One form feed means one page.
        QCOMPARE(text.count('\f'), 1); // one page
        const QStringList lines = text.split('\n');
        // Returns the first line whose normalised text contains `what`, itself normalised, or an
        // empty string if none does.
        const auto lineWith = [&](const QString& what) {
            for (const QString& line : lines)
                if (words(line).join(' ').contains(what))
                    return words(line).join(' ');
            return QString();
        };
        QVERIFY(lineWith("Обучающийся:").endsWith("Иванов Иван"));
        QVERIFY(lineWith("Тема проекта:").endsWith("Оценённый"));
        QVERIFY(lineWith("Тьютор:").endsWith("Петров Сергей"));
        QVERIFY(lineWith("Учебный год:").endsWith("2024/2025"));
        QVERIFY(lineWith("Базовая дисциплина:").endsWith("Математика"));
        QVERIFY(lineWith("Направление:").endsWith("Исследовательское"));
        QVERIFY(lineWith("Дата регистрации:").contains(QRegularExpression(R"(\d\d\.\d\d\.\d{4}$)")));

        const QList<Criterion> tutor = Criteria::flatten(Criteria::tutor());
        const QList<int> tutorMarks = cycling(27, 0);
        int number = 1;
        // Numbering runs on from the tutor's criteria into the experts'. Each tutor line reads
        // number, text, mark.
        for (int k = 0; k < tutor.size(); ++k, ++number)
            QCOMPARE(lineWith(tutor[k].text.trimmed()),
                     QStringLiteral("%1 %2 %3").arg(number).arg(tutor[k].text.trimmed()).arg(tutorMarks[k]));
        const QList<Criterion> expert = Criteria::flatten(Criteria::expert());
        const QList<int> first = cycling(10, 1), second = cycling(10, 2);
        // Each expert line reads number, text, first mark, second mark and their mean, formatted
        // by the default locale.
        for (int k = 0; k < expert.size(); ++k, ++number)
            QCOMPARE(lineWith(expert[k].text.trimmed()), QStringLiteral("%1 %2 %3 %4 %5")
                                                             .arg(number)
                                                             .arg(expert[k].text.trimmed())
                                                             .arg(first[k])
                                                             .arg(second[k])
                                                             .arg(QLocale().toString((first[k] + second[k]) / 2.0)));
        // Every tutor group's caption must appear on some line.
        for (const CriteriaGroup& group : Criteria::tutor())
            QVERIFY2(!lineWith(group.caption).isEmpty(), qPrintable(group.caption));
        const QString flat = words(text).join(' ');
        QVERIFY(flat.contains("Эксперт 1 Эксперт Первый") || flat.contains("Эксперт Первый"));
        QVERIFY(lineWith("Сумма баллов тьютора:").endsWith("27"));
        // A total of 35,5 gives grade 2 with the band text shown.
        QVERIFY(lineWith("Оценка:").endsWith("2 (менее 48 баллов)"));
        QVERIFY(lineWith("Руководитель").endsWith(headName));
        QVERIFY(lineWith("Дата:").endsWith("13.12.2026"));
    }

    // "Протоколы…": every row shown, a project a page, in one file.
    void protocolsOfEveryRowOnePerPage() {
        openReport();
        chooseYear("2024/2025");
        QTest::mouseClick(form()->protocolsButton, Qt::LeftButton);
        QCOMPARE(handOver_->opened.size(), 1);
        const QString path = handOver_->opened.first();
        QVERIFY(QFileInfo(path).fileName().startsWith("Протоколы "));
        QCOMPARE(savedFiles(), QStringList{QFileInfo(path).fileName()});
        const QStringList pages = pdfText(path).split('\f', Qt::SkipEmptyParts);
        // Two rows shown gives two pages.
        QCOMPARE(pages.size(), 2);
        QStringList students;
        for (const QString& page : pages)
            for (const QString& name : QStringList{"Иванов Иван", "Кузнецов Пётр"})
                if (words(page).join(' ').contains(name))
                    students << name;
        // Sorted, so the order of the pages does not matter. Each name found once shows each page
        // carries a different student.
        students.sort();
        QCOMPARE(students, (QStringList{"Иванов Иван", "Кузнецов Пётр"}));
    }

    // Called off, the protocols leave no file, not even a part of one.
    void cancelledProtocolsLeaveNoFile() {
        openReport();
        // One row's data, reused for each of the 300 pages.
        const ProtocolData data = ProtocolSource::read(*report(), 0, headName, "13.12.2026");
        const QString path = QDir(out_->path()).filePath("Протоколы.pdf");
        TaskProgress progress;
        int made = 0;
        // Cancels while the 120th page is being made. `write` must then return false, request no
        // further page (`made` stays 120) and leave nothing in the folder.
        const bool written = ProtocolPdf::write(
            path, 300,
            [&](int) {
                if (++made == 120)
                    progress.cancel();
                return data;
            },
            &progress);
        QVERIFY(!written);
        QCOMPARE(made, 120);
        QCOMPARE(savedFiles(), QStringList());
    }

    // The worker helper: the window shows the steps done and "Отменить" stops the work.
    void progressWindowCountsAndCancels() {
        QString label;
        // QTRY_VERIFY waits until the dialog's label reflects the worker's 120 steps. The handler
        // then clicks the button named "TaskCancel".
        whenModalShows("TaskProgress", [&](QWidget* modal) {
            auto* dialog = static_cast<QProgressDialog*>(modal);
            QTRY_VERIFY(dialog->labelText() == "Протокол 120 из 300");
            label = dialog->labelText();
            screenshot(dialog, "task_progress");
            dialog->findChild<QPushButton*>("TaskCancel")->click();
        });
        // There is no parent. The worker marks 120 of 300 steps done, then yields until cancelled,
        // so the outcome can only come from the dialog's button.
        const BackgroundTask::Outcome outcome = BackgroundTask::run(
            nullptr, {"Протоколы", 300, [](int done) { return QStringLiteral("Протокол %1 из 300").arg(done); }},
            [](TaskProgress& progress) {
                progress.setDone(120);
                while (!progress.cancelled())
                    std::this_thread::yield();
                return false;
            });
        QCOMPARE(outcome, BackgroundTask::Outcome::Cancelled);
        QCOMPARE(label, "Протокол 120 из 300");
    }
};

// The moc include is needed because PaperTest, a Q_OBJECT class, is declared in this .cpp file.
QTEST_MAIN(PaperTest)
#include "paper_test.moc"
