/*
 * Builds the frameless main window and drives it through each session. The constructor lays out
 * the caption, menu bar, header, overview area, status bar and a hidden sign-in cover. buildMenu
 * adds the role menus and fixed entries, and bindDataModule then binds the overview grid and
 * registers each work view in views_ through addView. showView brings up one view at a time, and
 * placeView repositions the views whenever the view area moves or resizes. A change of user runs
 * showSignIn, then applySession and handOverViews, which compare handedOverTo_ with the session to
 * tell a new user from the same one. Closing always passes through FormCloseQuery first.
 */
#include "TForm1.h"

#include "HelpTopics.h"
#include "HelpWindow.h"
#include "RoleMenus.h"
#include "TForm2.h"
#include "TForm5.h"
#include "assessment/ExpertAssessmentView.h"
#include "assessment/RegistrationView.h"
#include "assessment/ThirdAssessmentView.h"
#include "assessment/TutorAssessmentView.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "directories/JournalView.h"
#include "directories/StudentsView.h"
#include "directories/UsersView.h"
#include "report/DesktopSpreadsheetHandOver.h"
#include "report/JournalExport.h"
#include "report/TForm4.h"
#include "widgets/ActionGuard.h"
#include "widgets/CaptionBar.h"
#include "widgets/DbGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/SearchBox.h"
#include "widgets/SystemTitle.h"
#include "widgets/Theme.h"
#include "widgets/WindowFit.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WorkView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest whole pixel, an exact half to the even neighbour.
int roundHalfEven(double value) {
    // std::nearbyint follows the current floating-point rounding mode, which rounds ties to even
    // by default: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

// The window has no system frame. The one-pixel margins of the outer layout are the 2 pixels that
// designSize adds to the client size.
TForm1::TForm1(const Session& session)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), session_(session),
      journalHandOver_(std::make_unique<DesktopSpreadsheetHandOver>(DesktopSpreadsheetHandOver::defaultFolder(),
                                                                    QStringLiteral("Журнал изменений"))) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("..::") + SystemTitle::full + QStringLiteral("::.."));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    caption_ = new CaptionBar(SystemTitle::full, true, this);
    caption_->setMaximizeBox(true);
    // The caption's close button goes through close(), so closeEvent and its question apply to it
    // just as they do to "Выход".
    connect(caption_, &CaptionBar::closeClicked, this, &QWidget::close);
    layout->addWidget(caption_);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    layout->addWidget(MainMenu1);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setFont(Theme::font(13));
    layout->addWidget(client_, 1);
    auto* clientLayout = new QVBoxLayout(client_);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    sCoolBar1 = new QFrame(client_);
    sCoolBar1->setObjectName(QStringLiteral("HeaderBand"));
    sCoolBar1->setFixedHeight(headerHeight);
    auto* headerLayout = new QHBoxLayout(sCoolBar1);
    headerLayout->setContentsMargins(3, 8, 1, 12);
    sLabelFX6 = new QLabel(sCoolBar1);
    sLabelFX6->setObjectName(QStringLiteral("sLabelFX6"));
    sLabelFX6->setAlignment(Qt::AlignCenter);
    sLabelFX6->setFont(Theme::font(19));
    headerLayout->addWidget(sLabelFX6);
    clientLayout->addWidget(sCoolBar1);

    // The overview fills the area under the header; the work views stand over it (placeViews).
    viewArea_ = new QWidget(client_);
    viewArea_->setObjectName(QStringLiteral("ViewArea"));
    auto* overviewLayout = new QVBoxLayout(viewArea_);
    overviewLayout->setContentsMargins(0, 0, 0, 0);
    // This filter lets eventFilter reposition the visible views whenever the view area is resized
    // or moved.
    viewArea_->installEventFilter(this);
    clientLayout->addWidget(viewArea_, 1);

    sStatusBar1 = new QStatusBar(client_);
    sStatusBar1->setObjectName(QStringLiteral("sStatusBar1"));
    // The grip at the lower right corner resizes the window, which has no frame of its own.
    sStatusBar1->setSizeGripEnabled(true);
    sStatusBar1->setFixedHeight(statusHeight);
    clientLayout->addWidget(sStatusBar1);

    // The cover belongs to no layout. showSignIn and placeViews give it the client rectangle by
    // hand, and it stays hidden until a sign-in window shows over a running session.
    cover_ = new QWidget(client_);
    cover_->setObjectName(QStringLiteral("SignInCover"));
    cover_->setAutoFillBackground(true);
    cover_->hide();

    buildMenu();
}

TForm1::~TForm1() = default;

void TForm1::setJournalHandOver(std::unique_ptr<SpreadsheetHandOver> handOver) {
    journalHandOver_ = std::move(handOver);
}

void TForm1::buildMenu() {
    // Each role menu's action carries the bare name, such as "N3", that the RoleMenus rules and
    // hideRoleMenus look up. The QMenu itself gets a "Menu" suffix.
    const auto menu = [this](const char* name, const QString& title) {
        QMenu* m = MainMenu1->addMenu(title);
        m->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m->menuAction();
    };
    const auto item = [this](QMenu* m, const char* name, const QString& title, void (TForm1::*handler)()) {
        // With no menu, the action goes straight onto the bar. A null handler leaves the action
        // unconnected, as for the blank gap.
        QAction* a = m ? m->addAction(title) : MainMenu1->addAction(title);
        a->setObjectName(QString::fromLatin1(name));
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The view commands are added to these menus by the view table, ahead of the items here.
    // Every title carries an Alt accelerator ("&"), none twice in the bar nor in one menu.
    N3 = menu("N3", QStringLiteral("&Тьютор"));
    // Both report entries, under "Тьютор" and "Руководитель", open the same report through
    // N10Click.
    J2 = item(N3->menu(), "J2", QStringLiteral("О&тчет"), &TForm1::N10Click);
    N5 = menu("N5", QStringLiteral("&Эксперт"));
    N6 = menu("N6", QStringLiteral("&Руководитель"));
    N10 = item(N6->menu(), "N10", QStringLiteral("&Отчет"), &TForm1::N10Click);
    C1 = menu("C1", QStringLiteral("&Справочники"));
    // The role menus start hidden; only applySession, after a sign-in, makes the session's menus
    // visible.
    hideRoleMenus();

    // A gap between the role menus and the rest; choosing it does nothing.
    blankEntry = item(nullptr, "BlankEntry", QStringLiteral("        "), nullptr);
    J3 = item(nullptr, "J3", QStringLiteral("&О программе"), &TForm1::J3Click);
    helpEntry = MainMenu1->addAction(QStringLiteral("Спр&авка"));
    helpEntry->setObjectName(QStringLiteral("HelpEntry"));
    helpEntry->setShortcut(QKeySequence::HelpContents);
    connect(helpEntry, &QAction::triggered, this, [this] { showHelp(); });
    N11 = item(nullptr, "N11", QStringLiteral("Сменить &пользователя"), &TForm1::N11Click);
    N1 = item(nullptr, "N1", QStringLiteral("&Выход"), &TForm1::N1Click);
}

void TForm1::bindDataModule(TDataModule3& dataModule) {
    dataModule_ = &dataModule;
    // The search over the overview, by the student's name or the topic; views that cover the
    // overview cover it too.
    overviewSearch = new SearchBox(QStringLiteral("OverviewSearch"), dataModule.ADOQuery8,
                                   {QStringLiteral("uch.fio"), QStringLiteral("proekt.nam")}, viewArea_);
    overviewSearch->setFixedWidth(360);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(6, 4, 6, 4);
    searchRow->addWidget(overviewSearch);
    searchRow->addStretch();
    // The cast holds because the constructor gave viewArea_ a QVBoxLayout. The search row sits
    // above the grid added next.
    static_cast<QVBoxLayout*>(viewArea_->layout())->addLayout(searchRow);
    sDBGrid3 = new DbGrid(QStringLiteral("sDBGrid3"), viewArea_);
    // The whole area under the header: the window's extra space shows more projects; the free
    // space at the right of the columns takes the difference in width.
    viewArea_->layout()->addWidget(sDBGrid3);
    sDBGrid3->setAccessibleName(QStringLiteral("Зарегистрированные проекты"));
    sDBGrid3->bind(dataModule.DataSource6, {{"uch.fio", "Ученик", 133},
                                            {"proekt.nam", "Наименование проекта", 246},
                                            {"spr.fio", "Тьютор", 174},
                                            {"napr.nam", "Направление", 144},
                                            {"disc.nam", "Базовый предмет", 134},
                                            {"god", "Уч.год", 79, Qt::AlignHCenter},
                                            {"dat", "Дата", 82, Qt::AlignHCenter}});
    sDBGrid3->setColumnsResizable(true);
    connect(sDBGrid3, &DbGrid::titleClicked, this, &TForm1::sDBGrid3TitleClick);

    // The view table: every work view, the menu command that shows it and where it stands.
    N7 = addView(N3->menu(), "N7", QStringLiteral("&Регистрация проекта"),
                 sPanel5 = new RegistrationView(dataModule, session_, client_), Placement::BoxOverOverview,
                 &TForm1::N7Click);
    N8 = addView(N3->menu(), "N8", QStringLiteral("&Оценка проекта"),
                 sPanel6 = new TutorAssessmentView(dataModule, session_, client_), Placement::CoversOverview,
                 &TForm1::N8Click, &TForm1::sDBGrid4TitleClick);
    N9 = addView(N5->menu(), "N9", QStringLiteral("&Оценка проекта"),
                 sPanel7 = new ExpertAssessmentView(dataModule, session_, client_), Placement::CoversOverview,
                 &TForm1::N9Click, &TForm1::sDBGrid5TitleClick);
    thirdExpertise = addView(N5->menu(), "ThirdExpertise", QStringLiteral("&Третья экспертиза"),
                             thirdAssessmentView = new ThirdAssessmentView(dataModule, session_, client_),
                             Placement::CoversOverview);
    N2 = addView(C1->menu(), "N2", QStringLiteral("&Пользователи"),
                 sPanel1 = new UsersView(dataModule, session_, client_), Placement::CoversOverview, &TForm1::N2Click,
                 &TForm1::sDBGrid1TitleClick);
    N4 =
        addView(C1->menu(), "N4", QStringLiteral("&Ученики"), sPanel4 = new StudentsView(dataModule, session_, client_),
                Placement::CoversOverview, &TForm1::N4Click, &TForm1::sDBGrid2TitleClick);
    journalItem = addView(C1->menu(), "JournalItem", QStringLiteral("&Журнал изменений"),
                          journalView = new JournalView(dataModule, client_), Placement::CoversOverview);
    // The exporter reads journalHandOver_ when it runs, not now, so a hand-over set later through
    // setJournalHandOver is the one used.
    journalView->setExporter([this](QWidget* parent, const JournalFilter& filter) {
        JournalExport::run(parent, *journalHandOver_, dataModule_->engine(), filter);
    });

    // The window never gets smaller than the largest of the views needs.
    QSize least;
    // Boxes are left out because they stand over the overview and do not bound the area. A default
    // QSize is (-1, -1), so the first expandedTo simply takes the view's hint.
    for (const ViewRow& row : views_)
        if (row.placement == Placement::CoversOverview)
            least = least.expandedTo(row.view->minimumSizeHint());
    viewArea_->setMinimumSize(least);
}

QAction* TForm1::addView(QMenu* menu, const char* commandName, const QString& title, WorkView* view,
                         Placement placement, void (TForm1::*show)(), void (TForm1::*sortBy)(const QString&)) {
    // Counts the view commands this menu already holds, so the new command goes after them and
    // before the menu's other items. For "Тьютор", N7 is inserted at 0, ahead of J2; N8 then
    // counts 1 and is inserted before J2, giving N7, N8, J2.
    int viewsInMenu = 0;
    for (const ViewRow& row : views_)
        viewsInMenu += menu->actions().contains(row.command) ? 1 : 0;
    auto* command = new QAction(title, menu);
    command->setObjectName(QString::fromLatin1(commandName));
    // When the count reaches the end of the menu's actions, value() gives a null action and
    // insertAction appends.
    menu->insertAction(menu->actions().value(viewsInMenu), command);
    // The row keeps the menu's objectName so that allowed() can test the menu's rule as well as
    // the command's.
    views_.push_back({view, command, placement, menu->menuAction()->objectName()});
    if (show)
        connect(command, &QAction::triggered, this, show);
    else
        connect(command, &QAction::triggered, this, [this, view] { showView(rowOf(view)); });
    connect(view, &WorkView::signedInUserGone, this, &TForm1::signedInUserGone);
    // Each view's Show and Hide events reach eventFilter, which takes focus away from the overview
    // while a covering view is visible.
    view->installEventFilter(this);
    // Title sorting is wired only for a view that offers a title-sorted grid.
    if (DbGrid* grid = view->titleSortedGrid()) {
        if (sortBy)
            connect(grid, &DbGrid::titleClicked, this, sortBy);
        else
            connect(grid, &DbGrid::titleClicked, this,
                    [this, grid](const QString& field) { sortByTitle(grid, field); });
    }
    return command;
}

const TForm1::ViewRow& TForm1::rowOf(const WorkView* view) const {
    const auto it = std::find_if(views_.begin(), views_.end(), [view](const ViewRow& row) { return row.view == view; });
    // Only views added through addView have rows; any other pointer fails this assertion in debug
    // builds.
    Q_ASSERT(it != views_.end());
    return *it;
}

void TForm1::setWindows(TForm2* changeUser, std::function<TForm4*()> report, TForm5* about) {
    changeUser_ = changeUser;
    report_ = std::move(report);
    about_ = about;
}

// Example: for an outer size of 1026 × 900 and a box of 400 × 301, x = 513 − 200 = 313, and y =
// 450 − 150.5 = 299.5, which rounds to 300.
QPoint TForm1::centredBoxPosition(QSize outer, QSize box) {
    // So the box sits a little below and right of the client area's centre.
    return {roundHalfEven(outer.width() / 2.0 - box.width() / 2.0),
            roundHalfEven(outer.height() / 2.0 - box.height() / 2.0)};
}

void TForm1::showHelp(const QString& page) {
    // The help window is made on first use as a child of this window, then reused.
    if (!help_)
        help_ = new HelpWindow(this);
    const WorkView* view = visibleView();
    // When no page is given and no view is visible, pageFor receives an empty name.
    help_->showPage(!page.isEmpty() ? page : HelpTopics::pageFor(view ? view->objectName() : QString()));
}

WorkView* TForm1::visibleView() const {
    // isVisibleTo(client_) asks whether the view would show if the client area did, so the answer
    // holds even while the window is hidden. The first visible row in table order is returned.
    for (const ViewRow& row : views_)
        if (row.view->isVisibleTo(client_))
            return row.view;
    return nullptr;
}

void TForm1::showView(const ViewRow& target) {
    guarded(this, [&] {
        // The target is prepared before any other view is left, and it is placed before it shows,
        // so it never appears at a stale position.
        target.view->prepare();
        for (const ViewRow& row : views_) {
            if (row.view != target.view && row.view->isVisibleTo(client_)) {
                // Every other visible view gets leave() before hide(), so showing a view is also
                // how the view in use is left.
                row.view->leave();
                row.view->hide();
            }
        }
        placeView(target);
        target.view->show();
        // raise lifts the view above viewArea_ and the other views, all of which are children of
        // client_.
        target.view->raise();
        target.view->focusFirstControl();
    });
}

QRect TForm1::viewArea() const {
    return viewArea_->geometry();
}

QSize TForm1::designSize() const {
    // heightForWidth gives the bar's height when its entries wrap at the design width. A value of
    // 0 or less falls back to the size hint. The result is 1026 wide and 762 plus the caption and
    // menu heights tall.
    const int menuHeight = MainMenu1->heightForWidth(designClient.width());
    return {designClient.width() + 2, designClient.height() + 2 + CaptionBar::height +
                                          (menuHeight > 0 ? menuHeight : MainMenu1->sizeHint().height())};
}

void TForm1::placeView(const ViewRow& row) {
    if (row.placement == Placement::CoversOverview) {
        row.view->setGeometry(viewArea());
        return;
    }
    // The box stays inside the client area, under the header, whatever the window's size.
    const QPoint centred = centredBoxPosition(frameGeometry().size(), row.view->size());
    const QRect area = client_->rect().adjusted(0, viewArea().top(), 0, 0);
    // std::clamp needs its lower bound to be no higher than its upper one, and std::max keeps that
    // true when the box is larger than the area, pinning the box to the area's top left. Example:
    // for an area from 0 to 1023 and a box 400 wide, x stays between 0 and 624.
    row.view->move(std::clamp(centred.x(), area.left(), std::max(area.left(), area.right() + 1 - row.view->width())),
                   std::clamp(centred.y(), area.top(), std::max(area.top(), area.bottom() + 1 - row.view->height())));
}

void TForm1::placeViews() {
    for (const ViewRow& row : views_)
        if (row.view->isVisibleTo(client_))
            placeView(row);
    // While shown, the cover follows the client area's size.
    if (cover_->isVisibleTo(client_))
        cover_->setGeometry(client_->rect());
}

QString TForm1::placementKey() const {
    return WindowPlacement::key(objectName(), session_.id_t);
}

void TForm1::keepPlacement() {
    // handedOverTo_ is still the user whose session is ending, since only handOverViews changes
    // it. While it is 0, no session has been handed over yet and nothing is saved.
    if (handedOverTo_ != 0)
        WindowPlacement::save(this, WindowPlacement::key(objectName(), handedOverTo_));
}

void TForm1::hideRoleMenus() {
    for (const QString& name : RoleMenus::roleMenus())
        if (auto* action = MainMenu1->findChild<QAction*>(name))
            action->setVisible(false);
}

void TForm1::applySession() {
    // Each rule sets every action of that name under the menu bar, covering both the role menus'
    // own actions and the view commands inside "Справочники".
    for (const RoleMenus::Rule& rule : RoleMenus::rules()) {
        const QString name = QString::fromLatin1(rule.entry);
        for (QAction* action : MainMenu1->findChildren<QAction*>(name))
            action->setVisible(rule.visible(session_.roles));
    }
    sLabelFX6->setText(QStringLiteral("Здравствуйте, ") + session_.fio);
    // Each user finds the window as he left it on this computer.
    if (handedOverTo_ != session_.id_t && WindowPlacement::restore(this, placementKey()))
        placed_ = true;
    handOverViews();
}

bool TForm1::allowed(const ViewRow& row) const {
    // A view is allowed only when both its menu and its command show. A command with no rule
    // counts as shown, so the "Тьютор" and "Эксперт" views follow their menu alone.
    return RoleMenus::shows(row.menu, session_.roles) && RoleMenus::shows(row.command->objectName(), session_.roles);
}

void TForm1::handOverViews() {
    // Computed before handedOverTo_ is overwritten, this flag tells a new user from the same one
    // signing in again.
    const bool anotherUser = handedOverTo_ != session_.id_t;
    handedOverTo_ = session_.id_t;
    for (const ViewRow& row : views_) {
        // Hidden views are skipped here; showView prepares them when they are next shown.
        if (!row.view->isVisibleTo(client_))
            continue;
        if (!allowed(row)) {
            // A pending edit was written before the sign-in window showed (N11Click).
            guarded(this, [&] { row.view->leave(); });
            row.view->hide();
        } else if (anotherUser) {
            // Only a different user makes the remaining views reload; the same user keeps them as
            // they are.
            guarded(this, [&] { row.view->sessionChanged(); });
        }
    }
}

void TForm1::N1Click() {
    close();
}

void TForm1::J3Click() {
    // about_ stays null until setWindows supplies it, and the entry then does nothing.
    if (about_)
        about_->exec();
}

void TForm1::N11Click() {
    if (!changeUser_)
        return;
    // What the present user typed is written under his name, before anyone else signs in; if it
    // cannot be, he has been told why and stays signed in to correct it.
    if (dataModule_ && !guarded(this, [this] { dataModule_->postPendingEdits(); }))
        return;
    showSignIn();
}

void TForm1::signedInUserGone() {
    // Nothing more is written under the name of a user who no longer exists: whoever signs in next
    // goes on, as after "Сменить пользователя".
    if (changeUser_)
        showSignIn();
}

void TForm1::showSignIn() {
    // The placement is saved first, under the leaving user, because the next sign-in may restore
    // another user's placement.
    keepPlacement();
    cover_->setGeometry(client_->rect());
    cover_->show();
    cover_->raise();
    hideRoleMenus();
    // exec() blocks in the dialog's own loop, and the cover and hidden role menus stay in place
    // until it returns, however it ends.
    changeUser_->exec();
    cover_->hide();
}

void TForm1::N2Click() {
    showView(rowOf(sPanel1));
}
void TForm1::N4Click() {
    showView(rowOf(sPanel4));
}
void TForm1::N7Click() {
    showView(rowOf(sPanel5));
}
void TForm1::N8Click() {
    showView(rowOf(sPanel6));
}
void TForm1::N9Click() {
    showView(rowOf(sPanel7));
}

void TForm1::N10Click() {
    if (report_)
        guarded(this, [this] {
            // The factory is called at each opening, and the head role decides whether agreement
            // is offered in the report.
            TForm4* report = report_();
            report->setAgreementOffered(session_.roles.head);
            report->openReport();
        });
}

void TForm1::sortByTitle(DbGrid* grid, const QString& field) {
    // The grid's dataset is re-sorted by the clicked field name; the overview takes the same path
    // through sDBGrid3TitleClick.
    guarded(this, [&] { grid->dataSource()->dataset()->setSort(field); });
}

void TForm1::sDBGrid1TitleClick(const QString& field) {
    sortByTitle(sPanel1->titleSortedGrid(), field);
}
void TForm1::sDBGrid2TitleClick(const QString& field) {
    sortByTitle(sPanel4->titleSortedGrid(), field);
}
void TForm1::sDBGrid3TitleClick(const QString& field) {
    sortByTitle(sDBGrid3, field);
}
void TForm1::sDBGrid4TitleClick(const QString& field) {
    sortByTitle(sPanel6->titleSortedGrid(), field);
}
void TForm1::sDBGrid5TitleClick(const QString& field) {
    sortByTitle(sPanel7->titleSortedGrid(), field);
}

bool TForm1::FormCloseQuery() {
    // An ending_ flag set by endWithoutQuestion skips the question; any other close must be
    // confirmed first.
    if (!ending_ && !MessageBox::question(this, QStringLiteral("Вы уверены, что хотите выйти?")))
        return false;
    if (!dataModule_)
        return true;
    // Nothing typed is lost: a pending card edit is written before the program ends.
    if (guarded(this, [this] { dataModule_->postPendingEdits(); }))
        return true;
    // An edit the rules refused is dropped and the user has read why; one the database could
    // not take now is still there.
    if (!dataModule_->ADOQuery1->hasPendingEdit())
        return true;
    // The user has read why; he decides whether the edit may be dropped.
    if (MessageBox::question(this, QStringLiteral("Изменения в карточке пользователя не сохранены. "
                                                  "Выйти без их сохранения?"))) {
        dataModule_->ADOQuery1->cancelEdit();
        return true;
    }
    // Clearing ending_ makes a later close ask again, even if this one started from
    // endWithoutQuestion.
    ending_ = false;
    return false;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery()) {
        // The placement is saved only when the window really closes.
        keepPlacement();
        event->accept();
    } else {
        event->ignore();
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Show and Hide come from every view and from viewArea_, and the overview's focus policy is
    // recomputed on each.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        // While a view covers the overview, Tab must not wander into the hidden grid.
        const bool covered = std::any_of(views_.begin(), views_.end(), [this](const ViewRow& row) {
            return row.placement == Placement::CoversOverview && row.view->isVisibleTo(client_);
        });
        if (sDBGrid3)
            sDBGrid3->setFocusPolicy(covered ? Qt::NoFocus : Qt::StrongFocus);
        if (overviewSearch)
            overviewSearch->setFocusPolicy(covered ? Qt::NoFocus : Qt::StrongFocus);
    }
    // Move matters as well as Resize, because the views stand in client coordinates and follow the
    // view area's top.
    if (watched == viewArea_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeViews();
    return QWidget::eventFilter(watched, event);
}

void TForm1::endWithoutQuestion() {
    // ending_ must be set before close() so that FormCloseQuery skips the question.
    ending_ = true;
    close();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A placement restored by applySession has already set placed_, so the design size is fitted
    // only on a first show without one.
    if (placed_)
        return;
    placed_ = true;
    // The design size where the screen has room for it, the screen's available area otherwise.
    WindowFit::fitDesignSize(this, designSize());
}
