// Every window as a user sees it on a real X server (run under xvfb-run): each drop-down shows
// its entries whole, and no label, button, check box, tab or column title is cut off.
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "app/TForm5.h"
#include "data/DatabaseCreator.h"
#include "data/DemoData.h"
#include "data/OrganisationContacts.h"
#include "report/TForm4.h"
#include "widgets/DbGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/WorkView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace GuiDriver;

namespace {

constexpr int fullyShownEntries = 10;

QString where(const QWidget* widget) {
    QStringList path;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            path.prepend(w->objectName());
    return path.join('/');
}

// Opens the drop-down and lists the entries that are not shown whole: of a list of ten or
// fewer, any; of a longer one, any of the first ten (the rest scroll).
QStringList cutEntries(QComboBox* combo) {
    QStringList cut;
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }, 2000))
        return {where(combo) + ": the drop-down did not open"};
    QTest::qWait(50);
    screenshot(view->window(),
               QStringLiteral("x11_popup_%1_%2").arg(combo->window()->objectName(), combo->objectName()));
    const QRect shown = view->viewport()->rect();
    const int entries = std::min(combo->count(), fullyShownEntries);
    for (int row = 0; row < entries; ++row) {
        const QRect entry = view->visualRect(view->model()->index(row, combo->modelColumn()));
        if (entry.top() < shown.top() || entry.bottom() > shown.bottom())
            cut << QStringLiteral("%1: entry %2 «%3» (%4 of %5 px shown)")
                       .arg(where(combo))
                       .arg(row)
                       .arg(combo->itemText(row))
                       .arg(shown.intersected(entry).height())
                       .arg(entry.height());
    }
    if (combo->count() <= fullyShownEntries && view->verticalScrollBar()->isVisible())
        cut << where(combo) + ": a scroll bar over a list that fits";
    // A longer list shows ten whole entries and scrolls: no part of an eleventh.
    if (combo->count() > fullyShownEntries &&
        view->visualRect(view->model()->index(fullyShownEntries, combo->modelColumn())).top() <= shown.bottom())
        cut << where(combo) + ": more than ten entries shown, the last of them cut";
    combo->hidePopup();
    QTest::qWait(20);
    return cut;
}

QStringList cutEntriesOfEveryDropDown(QWidget* window) {
    QStringList cut;
    for (QComboBox* combo : window->findChildren<QComboBox*>())
        if (combo->isVisible() && combo->isEnabled() && combo->count() > 0)
            cut << cutEntries(combo);
    return cut;
}

// The texts of the window that do not fit the widget that shows them.
QStringList cutTexts(QWidget* window) {
    QStringList cut;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        if (label->wordWrap()) { // as many lines as it takes: they must all have the room
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                cut << QStringLiteral("%1 «%2»: %3 px high in %4")
                           .arg(where(label), label->text().left(60))
                           .arg(needed)
                           .arg(label->height());
            continue;
        }
        // Rich text (the mail links) is measured as laid out; plain text line by line.
        const int needed = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
                               ? label->sizeHint().width() - 2 * label->margin()
                               : [&] {
                                     int widest = 0;
                                     for (const QString& line : label->text().split('\n'))
                                         widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
                                     return widest;
                                 }();
        if (needed > label->contentsRect().width())
            cut << QStringLiteral("%1 «%2»: %3 px in %4")
                       .arg(where(label), label->text().left(60))
                       .arg(needed)
                       .arg(label->contentsRect().width());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const bool measured = qobject_cast<QPushButton*>(button) || qobject_cast<QCheckBox*>(button);
        if (!button->isVisible() || button->text().isEmpty() || !measured)
            continue;
        if (button->sizeHint().width() > button->width())
            cut << QStringLiteral("%1 «%2»: %3 px in %4")
                       .arg(where(button), button->text())
                       .arg(button->sizeHint().width())
                       .arg(button->width());
    }
    // Texts and controls side by side in one parent must not lie over one another.
    const auto shown = [](QWidget* w) {
        return w->isVisible() && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                  qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w));
    };
    for (QWidget* parent : window->findChildren<QWidget*>()) {
        QList<QWidget*> children;
        for (QObject* child : parent->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && shown(w))
                children << w;
        for (qsizetype i = 0; i < children.size(); ++i)
            for (qsizetype j = i + 1; j < children.size(); ++j)
                if (children[i]->geometry().intersects(children[j]->geometry()))
                    cut << QStringLiteral("%1 lies over %2").arg(where(children[i]), where(children[j]));
    }
    for (QTabBar* tabs : window->findChildren<QTabBar*>()) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            // A caption may stand on two lines; each must fit, and the lines together.
            const QSize needed = tabs->fontMetrics().size(0, tabs->tabText(i));
            const QRect rect = tabs->tabRect(i);
            if (needed.width() > rect.width() - 8 || needed.height() > rect.height())
                cut << QStringLiteral("%1 tab «%2»: %3x%4 px in %5x%6")
                           .arg(where(tabs), tabs->tabText(i))
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(rect.width())
                           .arg(rect.height());
            if (!tabs->rect().contains(rect) && !tabs->usesScrollButtons())
                cut << QStringLiteral("%1 tab «%2» lies beyond its bar").arg(where(tabs), tabs->tabText(i));
        }
    }
    for (QTableView* table : window->findChildren<QTableView*>()) {
        if (!table->isVisible() || !table->model())
            continue;
        QHeaderView* header = table->horizontalHeader();
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
            const int needed = header->sectionSizeHint(c); // title, padding and frame, as the style draws them
            if (!title.isEmpty() && needed > header->sectionSize(c))
                cut << QStringLiteral("%1 column «%2»: %3 px in %4")
                           .arg(where(table), title)
                           .arg(needed)
                           .arg(header->sectionSize(c));
        }
    }
    return cut;
}

void expectNothingCut(const QStringList& cut) {
    QVERIFY2(cut.isEmpty(), qPrintable("\n" + cut.join('\n')));
}

} // namespace

class ScreenTest : public GuiTestCase {
    Q_OBJECT

    QTemporaryDir folder_;
    QString previous_;
    std::unique_ptr<Program> program_;

private Q_SLOTS:
    void initTestCase() {
        GuiTestCase::initTestCase();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a real X server: run under xvfb-run (popups do not open offscreen)");
        previous_ = QDir::currentPath();
        // Five school years, as a new database has; the other lists are longer than ten.
        DatabaseCreator::addReference(*DemoData::create(DatabaseLocation::file(folder_.path()), 60), "god",
                                      "2030/2031");
        QDir::setCurrent(folder_.path());
        program_ = std::make_unique<Program>();
        // Every role, so that every view can be opened.
        QCOMPARE(startAndSignIn(*program_, "Беляева Светлана Викторовна", "all"), Program::Outcome::SignedIn);
        MessageBox::takeShown();
    }
    void cleanupTestCase() {
        program_.reset();
        QDir::setCurrent(previous_);
    }

    void signInWindow() {
        TForm2* window = program_->signInForChange;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        screenshot(window, "x11_signin");
        expectNothingCut(cutTexts(window));
        expectNothingCut(cutEntriesOfEveryDropDown(window));
        window->hide();
    }

    void mainWindowViews_data() {
        QTest::addColumn<QString>("command");
        for (const char* command : {"N2", "N4", "N7", "N8", "N9", "JournalItem"})
            QTest::newRow(command) << command;
    }
    void mainWindowViews() {
        QFETCH(QString, command);
        TForm1* form = program_->Form1.get();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->findChild<QAction*>(command)->trigger();
        WorkView* view = form->visibleView();
        QVERIFY(view);
        QStringList cut;
        // Every tab of a view with tabs, each in turn as the user would open it.
        auto* tabs = view->findChild<QTabWidget*>();
        for (int tab = 0; tab < (tabs ? tabs->count() : 1); ++tab) {
            if (tabs)
                tabs->setCurrentIndex(tab);
            QTest::qWait(20);
            screenshot(form, QStringLiteral("x11_%1_%2").arg(command).arg(tab));
            cut << cutTexts(form) << cutEntriesOfEveryDropDown(view);
        }
        expectNothingCut(cut);
        view->closeView();
    }

    void reportWindow() {
        TForm4* report = program_->Form4();
        report->prepareReport();
        report->setWindowState(report->windowState() | Qt::WindowMaximized);
        report->show();
        QVERIFY(QTest::qWaitForWindowExposed(report));
        QTest::qWait(50);
        screenshot(report, "x11_report");
        QScrollBar* across = report->sDBGrid1->horizontalScrollBar();
        across->setValue(across->maximum());
        screenshot(report, "x11_report_sums");
        across->setValue(0);
        expectNothingCut(cutTexts(report));
        expectNothingCut(cutEntriesOfEveryDropDown(report));
        report->hide();
    }

    // The longest contacts the admin tool accepts are shown whole: the lines wrap.
    void aboutWindow() {
        auto engine = openDatabase(DatabaseLocation::file(folder_.path()));
        QHash<QString, QString> longest;
        for (const QString& key : OrganisationContacts::keys())
            longest.insert(key, QStringLiteral("Очень длинное значение ").repeated(11).left(255));
        OrganisationContacts::write(*engine, longest);
        TForm5* about = program_->Form5;
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        screenshot(about, "x11_about");
        expectNothingCut(cutTexts(about));
        about->hide();
    }
};

QTEST_MAIN(ScreenTest)
#include "screen_x11_test.moc"
