// The guide: the pictures of the windows it shows, made here from the real program so that they
// never go stale; every page, link and picture found; F1 and "Справка" open the page of the view
// in use.
#include "GuiDriver.h"
#include "TestDatabase.h"
#include "app/HelpTopics.h"
#include "app/HelpWindow.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "report/TForm4.h"
#include "widgets/CaptionBar.h"
#include "widgets/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

using namespace GuiDriver;

namespace {

// All pictures are written to this folder, which is fixed at build time, and
// everyLinkAndPictureResolves looks for them here.
const QString picturesFolder = QStringLiteral(OCENKI_HELP_PICTURES);

// The folder is created if missing, and the widget is saved as "<name>.png". A failed save fails
// the running test and reports the picture's name. Because QVERIFY2 only returns from this helper,
// the caller keeps going.
void savePicture(QWidget* window, const QString& name) {
    QDir().mkpath(picturesFolder);
    QVERIFY2(window->grab().save(QDir(picturesFolder).filePath(name + QStringLiteral(".png"))), qPrintable(name));
}

// Lists only the .html files under the ":/help" resource directory, sorted by name, so the pages
// can be checked in a fixed order.
QStringList helpPages() {
    return QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// Reads one guide page from the resources and decodes it as UTF-8.
QString pageText(const QString& page) {
    QFile file(QStringLiteral(":/help/") + page);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and all of them share one
// signed-in Program. Tests that switch views therefore change the state the next test starts from.
// The link check runs last, so the pictures it looks for have already been saved.
class HelpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<Program> program_;
    TForm1* form() const { return program_->Form1.get(); }

private Q_SLOTS:
    // The database is seeded before the Program exists. The modal handler has to be registered
    // before start(), because the sign-in window appears during start(). The handler photographs
    // that window and then signs in as the first user.
    void initTestCase() {
        initTestApplication();
        db_ = std::make_unique<TestDatabase>();
        TestDatabase& db = *db_;
        const qint64 user = db.addUser("Смирнова Ольга Петровна", "1", true, true, true, true, "Заместитель директора");
        const qint64 expert1 = db.addUser("Кузнецов Андрей Ильич", "1", false, true, false, false, "Учитель физики");
        const qint64 expert2 = db.addUser("Орлова Вера Николаевна", "1", false, true, false, false, "Учитель химии");
        db.addYear("2026/2027");
        db.addSubject("Физика");
        db.addDirection("Инженерное");
        const qint64 assessed = db.addProject("Солнечная электростанция для теплицы",
                                              db.addStudent("Волков Дмитрий Сергеевич", 2010), user);
        // QList<int>(27, 2) is 27 marks, each equal to 2. The two expert rows that follow are 10
        // marks of 2 and 10 marks of 1.
        db.setTutorMarks(assessed, QList<int>(27, 2));
        db.setExpertMarks(assessed, 1, expert1, QList<int>(10, 2));
        db.setExpertMarks(assessed, 2, expert2, QList<int>(10, 1));
        db.addProject("Умный полив", db.addStudent("Лебедева Анна Игоревна", 2011), user);
        db.addStudent("Соколов Иван Петрович", 2010);

        program_ = std::make_unique<Program>();
        whenModalShows("Form2", [](QWidget* modal) {
            auto* signInWindow = static_cast<TForm2*>(modal);
            savePicture(signInWindow, "signin");
            signIn(signInWindow, "Смирнова Ольга Петровна", "1");
        });
        // Every later test needs the main window that a successful sign-in leaves open.
        QCOMPARE(program_->start(), Program::Outcome::SignedIn);
    }
    // The program is destroyed first, while the database it was started against still exists.
    void cleanupTestCase() {
        program_.reset();
        db_.reset();
    }
    void init() { MessageBox::startRecording(); }
    // Every message box shown during a test is recorded, so a dialog nobody expected fails that
    // test.
    void cleanup() { QVERIFY(MessageBox::takeShown().isEmpty()); }

    // (First, while the overview is still the view in use.)
    // F1 and "Справка" open the guide at the page of the view in use; in the report window at its own.
    void helpOpensAtThePageOfTheView_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("page");
        // An empty command leaves the current view as it is.
        QTest::newRow("overview") << QString() << "index.html";
        QTest::newRow("registration") << QStringLiteral("N7") << "tutor.html";
        QTest::newRow("expert") << QStringLiteral("N9") << "expert.html";
        QTest::newRow("students") << QStringLiteral("N4") << "admin.html";
        QTest::newRow("journal") << QStringLiteral("JournalItem") << "admin.html";
    }
    void helpOpensAtThePageOfTheView() {
        QFETCH(QString, command);
        QFETCH(QString, page);
        form()->show();
        if (!command.isEmpty())
            form()->findChild<QAction*>(command)->trigger();
        // The help action must use the platform's standard help-contents key, which is why
        // pressing F1 reaches it.
        QVERIFY(form()->findChild<QAction*>("HelpEntry")->shortcut() == QKeySequence(QKeySequence::HelpContents));
        form()->findChild<QAction*>("HelpEntry")->trigger();
        HelpWindow* help = form()->helpWindow();
        QVERIFY(help && help->isVisible());
        // Only the file name of the browser's source is compared, so the resource path prefix does
        // not matter.
        QCOMPARE(help->browser->source().fileName(), page);
        help->close();
    }
    void f1InTheReportOpensItsPage() {
        TForm4* report = program_->Form4();
        report->prepareReport();
        report->show();
        // The key press goes to the focused window, so the report must be exposed and active
        // before F1 is sent.
        QVERIFY(QTest::qWaitForWindowExposed(report));
        report->activateWindow();
        QTest::keyClick(report, Qt::Key_F1);
        // QTRY_VERIFY polls, because the help window may open only after queued events have been
        // processed.
        QTRY_VERIFY(form()->helpWindow() && form()->helpWindow()->isVisible());
        QCOMPARE(form()->helpWindow()->browser->source().fileName(), "head.html");
        form()->helpWindow()->close();
        report->hide();
    }
    // The pictures the guide shows, each of a view as its menu command opens it.
    void picturesOfTheWindows_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("picture");
        QTest::newRow("overview") << QString() << "overview";
        QTest::newRow("registration") << QStringLiteral("N7") << "registration";
        QTest::newRow("tutor") << QStringLiteral("N8") << "tutor-assessment";
        QTest::newRow("expert") << QStringLiteral("N9") << "expert-assessment";
        QTest::newRow("users") << QStringLiteral("N2") << "users";
        QTest::newRow("students") << QStringLiteral("N4") << "students";
        QTest::newRow("journal") << QStringLiteral("JournalItem") << "journal";
    }
    void picturesOfTheWindows() {
        QFETCH(QString, command);
        QFETCH(QString, picture);
        form()->show();
        if (!command.isEmpty())
            form()->findChild<QAction*>(command)->trigger();
        // Lets the view switch finish laying out and painting before the grab.
        QApplication::processEvents();
        savePicture(form(), picture);
    }
    void pictureOfTheReport() {
        TForm4* report = program_->Form4();
        report->prepareReport();
        // A fixed size makes the picture independent of the screen. The caption bar's height and 2
        // more pixels are added to the 1049×767 content area.
        report->resize(1049, 767 + CaptionBar::height + 2);
        report->show();
        QApplication::processEvents();
        savePicture(report, "report");
        report->hide();
    }

    // Every page is there for every view, its links lead to pages and its pictures to files made above.
    void everyLinkAndPictureResolves() {
        const QStringList pages = helpPages();
        // Each view name must map, through HelpTopics::pageFor, to a page that exists.
        for (const char* view : {"sPanel1", "sPanel4", "sPanel5", "sPanel6", "sPanel7", "Form4", "overview"})
            QVERIFY2(pages.contains(HelpTopics::pageFor(view)), view);
        for (const QString& page : pages) {
            const QString html = pageText(page);
            QVERIFY2(html.contains("lang=\"ru\""), qPrintable(page));
            // Group 1 is the target without its fragment. For example, href="tutor.html#marks"
            // yields tutor.html. A fragment-only href="#marks" does not match at all, because
            // group 1 needs at least one character other than '#'.
            const QRegularExpression links(QStringLiteral("href=\"([^\"#]+)(#[^\"]*)?\""));
            for (const QRegularExpressionMatch& link : links.globalMatch(html))
                QVERIFY2(pages.contains(link.captured(1)), qPrintable(page + ": " + link.captured(1)));
            // The "images/" prefix is dropped, and the rest is looked up in picturesFolder.
            const QRegularExpression pictures(QStringLiteral("<img src=\"images/([^\"]+)\""));
            for (const QRegularExpressionMatch& picture : pictures.globalMatch(html))
                QVERIFY2(QFileInfo::exists(QDir(picturesFolder).filePath(picture.captured(1))),
                         qPrintable(page + ": " + picture.captured(1)));
        }
        // The browser finds the pictures where the program looks for them beside itself.
        HelpWindow window(nullptr);
        // absolutePath() gives the parent of picturesFolder, so a relative "images/…" source is
        // looked up under that parent.
        window.browser->setSearchPaths({":/help", QFileInfo(picturesFolder).absolutePath()});
        window.showPage("head.html");
        // report.png is the picture saved by pictureOfTheReport.
        QVERIFY(!window.browser->loadResource(QTextDocument::ImageResource, QUrl("images/report.png")).isNull());
        QVERIFY(window.browser->toPlainText().contains("Протоколы…"));
        screenshot(&window, "help_window");
        // The program itself searches a "help" folder beside its executable.
        QVERIFY(HelpTopics::searchPaths().contains(QDir(QCoreApplication::applicationDirPath()).filePath("help")));
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because this Q_OBJECT class is declared
// in a .cpp file.
QTEST_MAIN(HelpTest)
#include "help_test.moc"
