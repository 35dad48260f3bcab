// The main window and the report window on the screens schools have: each opens inside the screen's
// available area with every button of every view in sight, may be maximised and restored, grows
// with the screen, and is kept per user. The screen is a virtual one of the size in
// OCENKI_FIT_SCREEN ("1366x768"); QT_SCALE_FACTOR scales it as a high-density screen would.
#include "EveryViewOpen.h"
#include "GuiDriver.h"
#include "GuiTestCase.h"
#include "TestDatabase.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "app/TForm2.h"
#include "assessment/MarksArea.h"
#include "directories/StudentImportDialog.h"
#include "report/ExpertAgreementWindow.h"
#include "report/ProjectHistoryDialog.h"
#include "report/TForm4.h"
#include "widgets/CaptionBar.h"
#include "widgets/DbGrid.h"
#include "widgets/WindowFit.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WorkView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace GuiDriver;

namespace {

QSize screenUnderTest() {
    const QStringList sides = qEnvironmentVariable("OCENKI_FIT_SCREEN", QStringLiteral("1366x768")).split('x');
    return {sides.value(0).toInt(), sides.value(1).toInt()};
}

struct Fixture : EveryViewOpen {
    Fixture() : EveryViewOpen(true) {}
};

QRect globalRect(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// What shows of a widget: its rectangle cut by every ancestor's, in screen coordinates.
QRect shownRect(const QWidget* widget) {
    QRect shown = globalRect(widget);
    for (const QWidget* up = widget->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget())
        shown &= globalRect(up);
    return shown;
}

// The innermost holder that cuts the widget, by name.
QString cutBy(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget())
        if (!globalRect(up).contains(globalRect(widget)))
            return up->objectName() + QStringLiteral(" (%1)").arg(QString::fromLatin1(up->metaObject()->className()));
    return QStringLiteral("the screen");
}

// Every visible button of `window` whole in sight: not cut by what holds it, inside the screen's
// available area. The problems are listed by name.
QStringList cutButtons(const QWidget* window) {
    const QRect area = window->screen()->availableGeometry();
    QStringList cut;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->size().isEmpty())
            continue;
        const QRect whole = globalRect(button);
        if (shownRect(button) != whole || !area.contains(whole))
            cut << QStringLiteral("%1 «%2» cut by %3 at %4,%5 %6×%7")
                       .arg(button->objectName(), button->text(), cutBy(button))
                       .arg(whole.x())
                       .arg(whole.y())
                       .arg(whole.width())
                       .arg(whole.height());
    }
    return cut;
}

// The criteria rows never need scrolling across: every drop-down shows its width.
QStringList scrolledAcross(const QWidget* window) {
    QStringList names;
    for (const MarksArea* area : window->findChildren<MarksArea*>())
        if (area->isVisible() && area->horizontalScrollBar()->isVisible())
            names << area->objectName();
    return names;
}

// Checks the window and its buttons, with each tab of every tab widget current in turn.
void checkInSight(QWidget* window, const QString& what) {
    const QRect area = window->screen()->availableGeometry();
    QVERIFY2(area.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1: window %2,%3 %4×%5 outside %6×%7")
                                                                    .arg(what)
                                                                    .arg(window->x())
                                                                    .arg(window->y())
                                                                    .arg(window->width())
                                                                    .arg(window->height())
                                                                    .arg(area.width())
                                                                    .arg(area.height())));
    const QList<QTabWidget*> tabs = window->findChildren<QTabWidget*>();
    for (QTabWidget* tab : tabs) {
        if (!tab->isVisible())
            continue;
        for (int i = 0; i < tab->count(); ++i) {
            tab->setCurrentIndex(i);
            QApplication::processEvents();
            const QStringList cut = cutButtons(window);
            QVERIFY2(cut.isEmpty(), qPrintable(what + QStringLiteral(", tab %1: ").arg(i) + cut.join("; ")));
        }
        tab->setCurrentIndex(0);
    }
    const QStringList cut = cutButtons(window);
    QVERIFY2(cut.isEmpty(), qPrintable(what + QStringLiteral(": ") + cut.join("; ")));
    const QStringList across = scrolledAcross(window);
    QVERIFY2(across.isEmpty(), qPrintable(what + QStringLiteral(": scrolled across: ") + across.join(", ")));
}

// The views of the main window, by the command that shows each.
const QStringList viewCommands = {"N7", "N8", "N9", "ThirdExpertise", "N2", "N4", "JournalItem"};

QString sizeName(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

class WindowFitTest : public GuiTestCase {
    Q_OBJECT

private Q_SLOTS:
    // The screen is the one asked for, in logical pixels at the scale factor of the run.
    void screenIsTheOneAsked() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        const QSize logical = screenUnderTest() / scale;
        QCOMPARE(screen->geometry().size(), logical);
        qInfo("screen %s, scale %g: logical %s", qPrintable(sizeName(screenUnderTest())), scale,
              qPrintable(sizeName(logical)));
    }

    // Every view of the main window has every button in sight, the window inside the screen; where
    // the screen has room for the design size, the window has it.
    void mainWindowFitsWithEveryView() {
        Fixture f;
        const QRect area = f.form->screen()->availableGeometry();
        const QSize design = f.form->designSize();
        if (design.width() <= area.width() && design.height() <= area.height())
            QCOMPARE(f.form->frameGeometry().size(), design);
        qInfo("main window %s on %s", qPrintable(sizeName(f.form->size())), qPrintable(sizeName(area.size())));
        checkInSight(f.form, QStringLiteral("overview"));
        for (const QString& command : viewCommands) {
            f.command(command)->trigger();
            QApplication::processEvents();
            QVERIFY(f.form->visibleView());
            checkInSight(f.form, command);
            screenshot(f.form, QStringLiteral("fit_main_%1_%2").arg(sizeName(area.size()), command));
            // Where the screen is 768 pixels high or more, every criterion of the view is in sight
            // without scrolling; on lower screens the criteria scroll under buttons that stay.
            for (const MarksArea* marks : f.form->visibleView()->findChildren<MarksArea*>()) {
                if (!marks->isVisible())
                    continue;
                const bool scrolled = marks->verticalScrollBar()->isVisible();
                qInfo("%s: criteria %s", qPrintable(command), scrolled ? "scrolled" : "whole");
                if (area.height() >= 768)
                    QVERIFY2(!scrolled, qPrintable(command + QStringLiteral(": ") + marks->objectName()));
            }
        }
        screenshot(f.form, QStringLiteral("fit_main_%1").arg(sizeName(area.size())));
        // Maximised, and each view again.
        QToolButton* maximize = f.form->captionBar()->maximizeButton();
        QVERIFY(maximize && maximize->isVisible());
        maximize->click();
        QTRY_COMPARE(f.form->frameGeometry(), area);
        for (const QString& command : viewCommands) {
            f.command(command)->trigger();
            QApplication::processEvents();
            checkInSight(f.form, command + QStringLiteral(" maximised"));
        }
        f.form->visibleView()->closeView();
    }

    // The view's grid takes what the window gains: a taller window shows a taller list.
    void gridsGrowWithTheWindow() {
        Fixture f;
        const QRect area = f.form->screen()->availableGeometry();
        for (const QString& command : {QStringLiteral("N8"), QStringLiteral("N4"), QStringLiteral("N2")}) {
            f.command(command)->trigger();
            WorkView* view = f.form->visibleView();
            f.form->resize(f.form->minimumSizeHint());
            QApplication::processEvents();
            const QWidget* grid = view->titleSortedGrid();
            QVERIFY(grid);
            const int before = grid->height();
            f.form->setGeometry(area);
            QApplication::processEvents();
            QCOMPARE(view->geometry(), f.form->viewArea());
            if (area.height() - f.form->minimumSizeHint().height() > 250)
                QVERIFY2(grid->height() > before, qPrintable(command));
            checkInSight(f.form, command);
        }
    }

    // The caption's box and a double click on the caption maximise and restore the window.
    void maximiseAndRestore() {
        Fixture f;
        const QRect area = f.form->screen()->availableGeometry();
        const QRect normal = f.form->frameGeometry();
        CaptionBar* caption = f.form->captionBar();
        QTest::mouseDClick(caption, Qt::LeftButton, {}, caption->rect().center());
        QTRY_COMPARE(f.form->frameGeometry(), area);
        QVERIFY(WindowFit::isMaximized(f.form));
        QCOMPARE(caption->maximizeButton()->accessibleName(), QStringLiteral("Восстановить размер окна"));
        QTest::mouseDClick(caption, Qt::LeftButton, {}, caption->rect().center());
        QTRY_COMPARE(f.form->frameGeometry(), normal);
        caption->maximizeButton()->click();
        QTRY_VERIFY(WindowFit::isMaximized(f.form));
        caption->maximizeButton()->click();
        QTRY_COMPARE(f.form->frameGeometry(), normal);
        QCOMPARE(caption->maximizeButton()->accessibleName(), QStringLiteral("Развернуть окно"));
    }

    // The report window: opened maximised, inside the screen with every button in sight; restored,
    // at its design size where the screen has room, and still every button in sight.
    void reportWindowFits() {
        Fixture f;
        bool checked = false;
        whenModalShows(QStringLiteral("Form4"), [&](QWidget* window) {
            auto* report = static_cast<TForm4*>(window);
            const QRect area = report->screen()->availableGeometry();
            QVERIFY(WindowFit::isMaximized(report));
            QCOMPARE(report->frameGeometry(), area);
            checkInSight(report, QStringLiteral("report maximised"));
            screenshot(report, QStringLiteral("fit_report_%1").arg(sizeName(area.size())));
            report->captionBar()->maximizeButton()->click();
            QVERIFY(!WindowFit::isMaximized(report));
            const QSize design = TForm4::designSize();
            if (design.width() <= area.width() && design.height() <= area.height())
                QCOMPARE(report->frameGeometry().size(), design);
            checkInSight(report, QStringLiteral("report"));
            screenshot(report, QStringLiteral("fit_report_%1_restored").arg(sizeName(area.size())));
            checked = true;
            report->close();
        });
        f.command("N10")->trigger();
        QVERIFY(checked);
    }

    // The windows the report opens, and the class list's preview: each at its design size where the
    // screen has room, otherwise as large as the screen allows, inside it with every button in
    // sight; the agreement's whole and criteria tables show every row at the design size.
    void dialogsFit() {
        Fixture f;
        int checked = 0;
        bool room = false;
        const auto check = [&](FramedDialog* dialog, const QString& name) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            const QRect area = dialog->screen()->availableGeometry();
            const QSize design = dialog->designFrameSize();
            room = design.width() <= area.width() && design.height() <= area.height();
            if (room)
                QCOMPARE(dialog->frameGeometry().size(), design);
            checkInSight(dialog, name);
            screenshot(dialog, QStringLiteral("fit_%1_%2").arg(name, sizeName(area.size())));
            ++checked;
        };
        whenModalShows(QStringLiteral("Form4"), [&](QWidget* window) {
            auto* report = static_cast<TForm4*>(window);
            ExpertAgreementWindow* agreement = report->prepareAgreement();
            QTRY_VERIFY(!agreement->isTallying());
            check(agreement, QStringLiteral("agreement"));
            if (room)
                for (const QTableWidget* grid : {agreement->grids[0], agreement->grids[2]})
                    QVERIFY2(!grid->verticalScrollBar()->isVisible(), qPrintable(grid->objectName()));
            agreement->close();
            ProjectHistoryDialog* history = report->prepareHistory();
            QVERIFY(history);
            check(history, QStringLiteral("history"));
            history->close();
            report->close();
        });
        f.command("N10")->trigger();
        StudentImportDialog preview(*f.program.DataModule3, f.program.state, QStringLiteral("класс.csv"),
                                    StudentImportPlan({{1, {"Иванов Иван", "2010"}}}, {}), f.form);
        check(&preview, QStringLiteral("student_import"));
        QCOMPARE(checked, 3);
    }

    // A kept place that no longer fits the screen (kept on a larger one) comes back inside it;
    // nothing kept leaves the window alone.
    void keptPlaceComesBackInsideTheScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget larger;
        larger.setGeometry(QRect(area.right() - 100, area.bottom() + 500, 2 * area.width(), 3 * area.height()));
        WindowPlacement::save(&larger, QStringLiteral("elsewhere/window"));
        QWidget window;
        window.setGeometry(10, 10, 300, 200);
        QVERIFY(!WindowPlacement::restore(&window, QStringLiteral("nobody/window")));
        QCOMPARE(window.geometry(), QRect(10, 10, 300, 200));
        QVERIFY(WindowPlacement::restore(&window, QStringLiteral("elsewhere/window")));
        QCOMPARE(window.geometry(), area);
    }

    // Each user finds both windows as he left them; another user, his own.
    void placementIsKeptPerUser() {
        Fixture f;
        const QRect area = f.form->screen()->availableGeometry();
        const QRect first = WindowFit::clamped(
            QRect(area.topLeft() + QPoint(7, 5), f.form->minimumSizeHint().expandedTo(QSize(900, 500))), area);
        f.form->setGeometry(first);
        // He returns the report from maximised to its own size.
        whenModalShows(QStringLiteral("Form4"), [](QWidget* report) {
            if (WindowFit::isMaximized(report))
                static_cast<TForm4*>(report)->captionBar()->maximizeButton()->click();
            report->close();
        });
        f.command("N10")->trigger();

        whenModalShows(QStringLiteral("Form2"), [](QWidget* modal) {
            signIn(static_cast<TForm2*>(modal), QStringLiteral("Борисов Борис"), QStringLiteral("1"));
        });
        f.command("N11")->trigger();
        // Nothing kept for him yet: the window stays as it is, the report opens maximised; he
        // maximises the main window.
        QCOMPARE(f.form->frameGeometry(), first);
        f.form->captionBar()->maximizeButton()->click();
        bool reportMaximized = false;
        whenModalShows(QStringLiteral("Form4"), [&](QWidget* report) {
            reportMaximized = WindowFit::isMaximized(report) && report->frameGeometry() == area;
            report->close();
        });
        f.command("N10")->trigger();
        QVERIFY(reportMaximized);

        whenModalShows(QStringLiteral("Form2"), [](QWidget* modal) {
            signIn(static_cast<TForm2*>(modal), QStringLiteral("Все Роли"), QStringLiteral("1"));
        });
        f.command("N11")->trigger();
        QVERIFY(!WindowFit::isMaximized(f.form));
        QCOMPARE(f.form->frameGeometry(), first);
        bool reportNormal = false;
        whenModalShows(QStringLiteral("Form4"), [&](QWidget* report) {
            reportNormal = !WindowFit::isMaximized(report) && area.contains(report->frameGeometry());
            report->close();
        });
        f.command("N10")->trigger();
        QVERIFY(reportNormal);

        whenModalShows(QStringLiteral("Form2"), [](QWidget* modal) {
            signIn(static_cast<TForm2*>(modal), QStringLiteral("Борисов Борис"), QStringLiteral("1"));
        });
        f.command("N11")->trigger();
        QVERIFY(WindowFit::isMaximized(f.form));
        QCOMPARE(f.form->frameGeometry(), area);
    }
};

int main(int argc, char** argv) {
    // A virtual screen of the size asked for, the only (and so the primary) one.
    QTemporaryDir folder;
    const QSize size = screenUnderTest();
    const QString config = folder.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QStringLiteral(R"({"screens": [{"name": "school", "x": 0, "y": 0, "width": %1, "height": %2,
                                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    // On a virtual X server of that size (window_fit_x11) the server's screen is the one.
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication app(argc, argv);
    WindowFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_fit_test.moc"
