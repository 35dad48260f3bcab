#include "TForm1.h"

#include "TForm2.h"
#include "TForm5.h"
#include "assessment/ExpertAssessmentView.h"
#include "assessment/RegistrationView.h"
#include "assessment/TutorAssessmentView.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "directories/StudentsView.h"
#include "directories/UsersView.h"
#include "report/TForm4.h"
#include "widgets/ActionGuard.h"
#include "widgets/CaptionBar.h"
#include "widgets/DbGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/Theme.h"
#include "widgets/WorkView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString mainTitle = QStringLiteral(
    "Система оценивания индивидуальных проектов обучающихся образовательных организаций Зельтавской области");

// Rounds to the nearest whole pixel, an exact half to the even neighbour.
int roundHalfEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

TForm1::TForm1(Session& state) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), state_(state) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("..::") + mainTitle + QStringLiteral("::.."));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    caption_ = new CaptionBar(mainTitle, true, this);
    connect(caption_, &CaptionBar::closeClicked, this, &QWidget::close);
    layout->addWidget(caption_);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainMenu1->setNativeMenuBar(false);
    layout->addWidget(MainMenu1);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setFixedSize(1024, 760);
    client_->setFont(Theme::font(13));
    layout->addWidget(client_);

    sCoolBar1 = new QFrame(client_);
    sCoolBar1->setObjectName(QStringLiteral("HeaderBand"));
    sCoolBar1->setGeometry(0, 0, 1024, 49);
    sLabelFX6 = new QLabel(sCoolBar1);
    sLabelFX6->setObjectName(QStringLiteral("sLabelFX6"));
    sLabelFX6->setGeometry(3, 8, 1022, 29);
    sLabelFX6->setAlignment(Qt::AlignCenter);
    sLabelFX6->setFont(Theme::font(19));

    sStatusBar1 = new QStatusBar(client_);
    sStatusBar1->setObjectName(QStringLiteral("sStatusBar1"));
    sStatusBar1->setSizeGripEnabled(false);
    sStatusBar1->setGeometry(0, 760 - 19, 1024, 19);

    buildMenu();
}

TForm1::~TForm1() = default;

void TForm1::buildMenu() {
    const auto menu = [this](const char* name, const QString& title) {
        QMenu* m = MainMenu1->addMenu(title);
        m->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    const auto item = [this](QMenu* m, const char* name, const QString& title, void (TForm1::*handler)()) {
        QAction* a = m->addAction(title);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* tutor = menu("N3", QStringLiteral("Тьютор"));
    N3 = tutor->menuAction();
    N7 = item(tutor, "N7", QStringLiteral("Регистрация проекта"), &TForm1::N7Click);
    N8 = item(tutor, "N8", QStringLiteral("Оценка проекта"), &TForm1::N8Click);
    J2 = item(tutor, "J2", QStringLiteral("Отчет"), &TForm1::N10Click);
    QMenu* expert = menu("N5", QStringLiteral("Эксперт"));
    N5 = expert->menuAction();
    N9 = item(expert, "N9", QStringLiteral("Оценка проекта"), &TForm1::N9Click);
    QMenu* head = menu("N6", QStringLiteral("Руководитель"));
    N6 = head->menuAction();
    N10 = item(head, "N10", QStringLiteral("Отчет"), &TForm1::N10Click);
    QMenu* directories = menu("C1", QStringLiteral("Справочники"));
    C1 = directories->menuAction();
    N2 = item(directories, "N2", QStringLiteral("Пользователи"), &TForm1::N2Click);
    N4 = item(directories, "N4", QStringLiteral("Ученики"), &TForm1::N4Click);
    for (QAction* roleMenu : {N3, N5, N6, C1})
        roleMenu->setVisible(false);

    // A gap between the role menus and the rest; choosing it does nothing.
    blankEntry = MainMenu1->addAction(QStringLiteral("        "));
    blankEntry->setObjectName(QStringLiteral("BlankEntry"));
    J3 = MainMenu1->addAction(QStringLiteral("О программе"));
    J3->setObjectName(QStringLiteral("J3"));
    connect(J3, &QAction::triggered, this, &TForm1::J3Click);
    N11 = MainMenu1->addAction(QStringLiteral("Сменить пользователя"));
    N11->setObjectName(QStringLiteral("N11"));
    connect(N11, &QAction::triggered, this, &TForm1::N11Click);
    N1 = MainMenu1->addAction(QStringLiteral("Выход"));
    N1->setObjectName(QStringLiteral("N1"));
    connect(N1, &QAction::triggered, this, &TForm1::N1Click);
}

void TForm1::bindDataModule(TDataModule3& dataModule) {
    dataModule_ = &dataModule;
    sDBGrid3 = new DbGrid(QStringLiteral("sDBGrid3"), client_);
    sDBGrid3->setGeometry(0, 49, 1034, 243);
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

    sPanel1 = new UsersView(dataModule, state_, client_);
    sPanel4 = new StudentsView(dataModule, state_, client_);
    sPanel5 = new RegistrationView(dataModule, state_, client_);
    sPanel6 = new TutorAssessmentView(dataModule, state_, client_);
    sPanel7 = new ExpertAssessmentView(dataModule, state_, client_);
    const struct {
        WorkView* view;
        const char* grid;
        void (TForm1::*handler)(const QString&);
    } sortable[] = {{sPanel1, "sDBGrid1", &TForm1::sDBGrid1TitleClick},
                    {sPanel4, "sDBGrid2", &TForm1::sDBGrid2TitleClick},
                    {sPanel6, "sDBGrid4", &TForm1::sDBGrid4TitleClick},
                    {sPanel7, "sDBGrid5", &TForm1::sDBGrid5TitleClick}};
    for (WorkView* view : {sPanel1, sPanel4, sPanel5, sPanel6, sPanel7})
        view->installEventFilter(this);
    for (const auto& entry : sortable)
        if (auto* grid = entry.view->findChild<DbGrid*>(QString::fromLatin1(entry.grid)))
            connect(grid, &DbGrid::titleClicked, this, entry.handler);
}

void TForm1::setWindows(TForm2* changeUser, TForm4* report, TForm5* about) {
    changeUser_ = changeUser;
    report_ = report;
    about_ = about;
}

QPoint TForm1::centredBoxPosition(QSize outer, QSize box) {
    // So the box sits a little below and right of the client area's centre.
    return {roundHalfEven(outer.width() / 2.0 - box.width() / 2.0),
            roundHalfEven(outer.height() / 2.0 - box.height() / 2.0)};
}

WorkView* TForm1::visibleView() const {
    for (WorkView* view : {sPanel1, sPanel4, sPanel5, sPanel6, sPanel7})
        if (view && view->isVisibleTo(client_))
            return view;
    return nullptr;
}

void TForm1::showView(WorkView* target, bool fillViewArea) {
    guarded(this, [&] {
        target->prepare();
        for (WorkView* view : {sPanel1, sPanel4, sPanel5, sPanel6, sPanel7}) {
            if (view != target && view->isVisibleTo(client_)) {
                view->leave();
                view->hide();
            }
        }
        if (fillViewArea)
            target->setGeometry(viewArea());
        else
            target->move(centredBoxPosition(frameGeometry().size(), target->size()));
        target->show();
        target->raise();
        target->focusFirstControl();
    });
}

void TForm1::N1Click() {
    close();
}

void TForm1::J3Click() {
    if (about_)
        about_->exec();
}

void TForm1::N11Click() {
    if (changeUser_)
        changeUser_->exec();
}

void TForm1::N2Click() {
    showView(sPanel1, true);
}
void TForm1::N4Click() {
    showView(sPanel4, true);
}
void TForm1::N7Click() {
    showView(sPanel5, false);
}
void TForm1::N8Click() {
    showView(sPanel6, true);
}
void TForm1::N9Click() {
    showView(sPanel7, true);
}

void TForm1::N10Click() {
    if (report_)
        guarded(this, [this] { report_->openReport(); });
}

void TForm1::sortGrid(const char* gridName, const QString& field) {
    // Only the main window's own grids: the report window, a child too, has an sDBGrid1 of its own.
    auto* grid = client_->findChild<DbGrid*>(QString::fromLatin1(gridName));
    if (grid)
        guarded(this, [&] { grid->dataSource()->dataset()->setSort(field); });
}

void TForm1::sDBGrid1TitleClick(const QString& field) {
    sortGrid("sDBGrid1", field);
}
void TForm1::sDBGrid2TitleClick(const QString& field) {
    sortGrid("sDBGrid2", field);
}
void TForm1::sDBGrid3TitleClick(const QString& field) {
    sortGrid("sDBGrid3", field);
}
void TForm1::sDBGrid4TitleClick(const QString& field) {
    sortGrid("sDBGrid4", field);
}
void TForm1::sDBGrid5TitleClick(const QString& field) {
    sortGrid("sDBGrid5", field);
}

bool TForm1::FormCloseQuery() {
    if (!ending_ && !MessageBox::question(this, QStringLiteral("Вы уверены, что хотите выйти?")))
        return false;
    if (!dataModule_)
        return true;
    // Nothing typed is lost: a pending card edit is written before the program ends.
    if (guarded(this, [this] { dataModule_->postPendingEdits(); }))
        return true;
    // The user has read why; he decides whether the edit may be dropped.
    if (MessageBox::question(this, QStringLiteral("Изменения в карточке пользователя не сохранены. "
                                                  "Выйти без их сохранения?"))) {
        dataModule_->ADOQuery1->cancelEdit();
        return true;
    }
    ending_ = false;
    return false;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        // While a full view covers the overview, Tab must not wander into the hidden grid.
        bool covered = false;
        for (WorkView* view : {sPanel1, sPanel4, sPanel6, sPanel7})
            covered = covered || (view && view->isVisibleTo(client_));
        if (sDBGrid3)
            sDBGrid3->setFocusPolicy(covered ? Qt::NoFocus : Qt::StrongFocus);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::endWithoutQuestion() {
    ending_ = true;
    close();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
