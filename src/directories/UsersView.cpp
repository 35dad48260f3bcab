#include "UsersView.h"

#include "data/InputRules.h"
#include "data/Journal.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "data/Transaction.h"
#include "services/Refusal.h"
#include "services/UserAccounts.h"
#include "widgets/ActionGuard.h"
#include "widgets/DbCheckBox.h"
#include "widgets/DbEdit.h"
#include "widgets/DbGrid.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/RefreshAfterWrite.h"
#include "widgets/SearchBox.h"
#include "widgets/ViewParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

namespace {

const int gridWidth = 14 + 328 + 223 + 4 + 16; // marker column, both columns, frame, scroll bar
const int leastGridNarrowing = 100;

} // namespace

UsersView::UsersView(TDataModule3& dataModule, const Session& session, QWidget* parent)
    : WorkView(QStringLiteral("sPanel1"), parent), dataModule_(dataModule), session_(session) {
    // The check and the journal's record live as long as the list; they hold the engine and the
    // session, never this view.
    UserAccounts::guardCard(*dataModule.ADOQuery1, dataModule.engine(), session);
    setAccessibleName(QStringLiteral("Справочник пользователей"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(0);
    heading = ViewParts::heading(QStringLiteral("Справочник пользователей"), this);
    layout->addWidget(heading);
    ViewParts::addGap(layout, 10);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(12);
    sDBGrid1 = new DbGrid(QStringLiteral("sDBGrid1"), this);
    sDBGrid1->setAccessibleName(QStringLiteral("Список пользователей"));
    sDBGrid1->bind(dataModule.DataSource1,
                   {{QStringLiteral("fio"), QStringLiteral("ФИО"), 328},
                    {QStringLiteral("dolg"), QStringLiteral("Должность"), 223, Qt::AlignHCenter}});
    sDBGrid1->setColumnsResizable(false);
    // At its full width where the window has room; a narrower window scrolls the position column.
    sDBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    sDBGrid1->setMinimumWidth(gridWidth - leastGridNarrowing);
    sDBGrid1->setMaximumWidth(gridWidth);
    // The search stands over the list, in its column: the card beside them sets the height.
    search = new SearchBox(QStringLiteral("UsersSearch"), dataModule.ADOQuery1, {QStringLiteral("fio")}, this);
    search->setMaximumWidth(gridWidth);
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(6);
    listColumn->addWidget(search);
    listColumn->addWidget(sDBGrid1, 1);
    // The list takes its full width first, the card what is left.
    middle->addLayout(listColumn, 100);
    middle->addWidget(buildCard(), 1);
    layout->addLayout(middle, 1);
    ViewParts::addGap(layout, 10);
    layout->addWidget(buildAddArea());

    // Top to bottom, left to right: the list, the card, then the add area.
    QWidget* order[] = {search,       sDBGrid1,   sDBEdit1,   sDBCheckBox1, sDBCheckBox2, sDBCheckBox3,
                        sDBCheckBox4, sDBEdit2,   sBitBtn11,  sEdit1,       sEdit2,       sEdit3,
                        sCheckBox1,   sCheckBox2, sCheckBox3, sCheckBox4,   sBitBtn1,     sBitBtn2};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QFrame* UsersView::buildCard() {
    sPanel3 = ViewParts::panel(QStringLiteral("sPanel3"), this);
    sPanel3->setAccessibleName(QStringLiteral("Карточка пользователя (редактирование)"));
    auto* card = new QVBoxLayout(sPanel3);
    card->setContentsMargins(18, 12, 18, 16);
    card->setSpacing(6);
    card->addWidget(ViewParts::panelTitle(QStringLiteral("Карточка пользователя (редактирование)"), sPanel3));
    ViewParts::addGap(card, 10);

    sDBEdit1 = new DbEdit(QStringLiteral("sDBEdit1"), sPanel3);
    sDBEdit1->setFixedHeight(24);
    sDBEdit1->bind(dataModule_.DataSource1, QStringLiteral("fio"));
    card->addWidget(ViewParts::labelFor(QStringLiteral("ФИО"), sDBEdit1, sPanel3));
    card->addWidget(sDBEdit1);
    ViewParts::addGap(card, 10);

    // The roles in two columns, as in the add area below, so that the card fits a low window.
    auto* roles = new QGridLayout;
    roles->setHorizontalSpacing(10);
    roles->setVerticalSpacing(6);
    card->addLayout(roles);
    const auto roleBox = [this, roles](const char* name, const QString& text, const char* field) {
        auto* box = new DbCheckBox(QString::fromLatin1(name), text, sPanel3);
        box->bind(dataModule_.DataSource1, QString::fromLatin1(field));
        box->setAccessibleName(text);
        const int index = roles->count();
        roles->addWidget(box, index % 2, index / 2);
        return box;
    };
    sDBCheckBox1 = roleBox("sDBCheckBox1", QStringLiteral("тьютор"), "pr_t");
    sDBCheckBox2 = roleBox("sDBCheckBox2", QStringLiteral("эксперт"), "pr_e");
    sDBCheckBox3 = roleBox("sDBCheckBox3", QStringLiteral("руководитель"), "pr_d");
    sDBCheckBox4 = roleBox("sDBCheckBox4", QStringLiteral("администратор"), "pr_a");
    ViewParts::addGap(card, 10);

    // Passwords are kept as hashes: the card sets a new one and never shows the stored one.
    sDBEdit2 = new QLineEdit(sPanel3);
    sDBEdit2->setObjectName(QStringLiteral("sDBEdit2"));
    sDBEdit2->setFixedHeight(24);
    sDBEdit2->setMaxLength(InputRules::maxTextLength);
    sDBEdit2->setEchoMode(QLineEdit::Password);
    sDBEdit2->setPlaceholderText(QStringLiteral("пусто - пароль не меняется"));
    connect(sDBEdit2, &QLineEdit::editingFinished, this, &UsersView::changeCardPassword);
    card->addWidget(ViewParts::labelFor(QStringLiteral("Новый пароль"), sDBEdit2, sPanel3));
    card->addWidget(sDBEdit2);
    card->addStretch(1);

    sBitBtn11 = ViewParts::button(QStringLiteral("sBitBtn11"), QStringLiteral("Удалить"),
                                  sAlphaImageList1::minus_circle, sPanel3);
    sBitBtn11->setAccessibleDescription(QStringLiteral("Удалить пользователя, показанного в карточке"));
    connect(sBitBtn11, &QPushButton::clicked, this, &UsersView::sBitBtn11Click);
    card->addWidget(sBitBtn11, 0, Qt::AlignRight);
    return sPanel3;
}

QFrame* UsersView::buildAddArea() {
    sPanel2 = ViewParts::panel(QStringLiteral("sPanel2"), this);
    sPanel2->setAccessibleName(QStringLiteral("Новый пользователь"));
    auto* area = new QHBoxLayout(sPanel2);
    area->setContentsMargins(18, 10, 18, 12);
    area->setSpacing(0);

    // One grid, so that the role boxes line up with the entry fields beside them.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(ViewParts::panelTitle(QStringLiteral("Новый пользователь"), sPanel2), 0, 0, 1, 2);
    sEdit1 = ViewParts::edit(QStringLiteral("sEdit1"), 273, sPanel2);
    sEdit2 = ViewParts::edit(QStringLiteral("sEdit2"), 273, sPanel2);
    sEdit3 = ViewParts::edit(QStringLiteral("sEdit3"), 273, sPanel2);
    int row = 1;
    for (const auto& [text, edit] :
         {std::pair{QStringLiteral("ФИО"), sEdit1}, std::pair{QStringLiteral("Пароль"), sEdit2},
          std::pair{QStringLiteral("Должность"), sEdit3}}) {
        grid->addWidget(ViewParts::labelFor(text, edit, sPanel2), row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    grid->setColumnMinimumWidth(2, 26);

    const auto roleBox = [this](const char* name, const QString& text) {
        auto* box = new QCheckBox(text, sPanel2);
        box->setObjectName(QString::fromLatin1(name));
        box->setAccessibleName(text);
        return box;
    };
    sCheckBox1 = roleBox("sCheckBox1", QStringLiteral("тьютор"));
    sCheckBox2 = roleBox("sCheckBox2", QStringLiteral("эксперт"));
    sCheckBox3 = roleBox("sCheckBox3", QStringLiteral("руководитель"));
    sCheckBox4 = roleBox("sCheckBox4", QStringLiteral("администратор"));
    grid->addWidget(sCheckBox1, 1, 3);
    grid->addWidget(sCheckBox2, 2, 3);
    grid->addWidget(sCheckBox3, 1, 4);
    grid->addWidget(sCheckBox4, 2, 4);
    grid->setColumnMinimumWidth(3, 120);
    area->addLayout(grid);
    area->addStretch(1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    sBitBtn1 = ViewParts::button(QStringLiteral("sBitBtn1"), QStringLiteral("Добавить"), sAlphaImageList1::plus_circle,
                                 sPanel2);
    sBitBtn2 = ViewParts::button(QStringLiteral("sBitBtn2"), QStringLiteral("Закрыть"), sAlphaImageList1::cross_circle,
                                 sPanel2);
    connect(sBitBtn1, &QPushButton::clicked, this, &UsersView::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &UsersView::sBitBtn2Click);
    buttons->addStretch(1);
    buttons->addWidget(sBitBtn1);
    buttons->addWidget(sBitBtn2);
    area->addLayout(buttons);

    // Enter in any entry field adds the user, as the button does.
    for (QLineEdit* edit : {sEdit1, sEdit2, sEdit3})
        connect(edit, &QLineEdit::returnPressed, sBitBtn1, &QPushButton::click);
    return sPanel2;
}

void UsersView::leave() {
    dataModule_.ADOQuery1->post();
}

void UsersView::changeCardPassword() {
    const QString password = sDBEdit2->text();
    if (password.isEmpty())
        return;
    // Emptied before anything is shown: a message box takes the focus, which would finish the edit
    // again; and a typed password stays in sight no longer than needed.
    sDBEdit2->clear();
    guarded(this, [&] {
        const QVariant id = dataModule_.ADOQuery1->value(QStringLiteral("id"));
        if (id.isNull())
            return;
        QString refusal;
        {
            Transaction transaction(dataModule_.engine());
            refusal = UserAccounts::userChangeRefusal(dataModule_.engine(), session_.id_t);
            if (refusal.isEmpty()) {
                Engine& engine = dataModule_.engine();
                UserAccounts::setPassword(engine, id.toLongLong(), password, Journal::userOf(engine, session_.id_t));
                transaction.commit();
            }
        }
        if (!refusal.isEmpty()) {
            tellChangeRefusal(refusal);
            return;
        }
        MessageBox::information(this, QStringLiteral("Пароль пользователя «%1» изменён.")
                                          .arg(dataModule_.ADOQuery1->text(QStringLiteral("fio"))));
    });
}

void UsersView::tellChangeRefusal(const QString& refusal) {
    const Outcome gone(Refusal::UserDeleted);
    if (refusal == sentence(gone))
        tellRefusal(gone);
    else
        MessageBox::information(this, refusal);
}

void UsersView::sBitBtn1Click() {
    // An incomplete entry is ignored without a word; a name of blanks only counts as empty.
    if (InputRules::isBlank(sEdit1->text()) || sEdit2->text().isEmpty())
        return;
    for (const auto& [edit, label] :
         {std::pair{sEdit1, QStringLiteral("ФИО")}, std::pair{sEdit2, QStringLiteral("Пароль")},
          std::pair{sEdit3, QStringLiteral("Должность")}}) {
        if (const QString problem = InputRules::problem(edit->text(), label); !problem.isEmpty()) {
            MessageBox::information(this, problem);
            edit->setFocus();
            return;
        }
    }
    guarded(this, [this] {
        // The card's pending edit goes first: if it cannot be written, nothing is added.
        dataModule_.ADOQuery1->post();
        const UserAccounts::NewUser user{
            sEdit1->text(),
            sEdit2->text(),
            sEdit3->text(),
            {sCheckBox1->isChecked(), sCheckBox2->isChecked(), sCheckBox3->isChecked(), sCheckBox4->isChecked()}};
        QString refusal;
        {
            // Who adds, and whether the name is free, are checked in the transaction that adds.
            Transaction transaction(dataModule_.engine());
            refusal = UserAccounts::userChangeRefusal(dataModule_.engine(), session_.id_t);
            if (refusal.isEmpty())
                refusal = UserAccounts::refusal(dataModule_.engine(), user);
            if (refusal.isEmpty()) {
                Engine& engine = dataModule_.engine();
                UserAccounts::add(engine, user, Journal::userOf(engine, session_.id_t));
                transaction.commit();
            }
        }
        if (!refusal.isEmpty()) {
            tellChangeRefusal(refusal);
            return;
        }
        // The position and the roles stay, ready for the next user of the same kind.
        sEdit1->clear();
        sEdit2->clear();
        refreshAfterWrite(this, dataModule_, dataModule_.ADOQuery1, QStringLiteral("Пользователь добавлен."));
    });
}

void UsersView::sBitBtn2Click() {
    // The card's pending edit is written first; if it cannot be, the view stays open so the
    // user sees the card and can correct it.
    if (!guarded(this, [this] { dataModule_.ADOQuery1->post(); }))
        return;
    sEdit1->clear();
    sEdit2->clear();
    closeView();
}

void UsersView::sBitBtn11Click() {
    if (!MessageBox::question(this, QStringLiteral("Вы уверены, что хотите удалить пользователя?")))
        return;
    guarded(this, [this] {
        Dataset* users = dataModule_.ADOQuery1;
        // On an empty list the id is null and the delete removes nothing.
        const QVariant id = users->value(QStringLiteral("id"));
        if (!id.isNull() && id.toInt() == session_.id_t) {
            MessageBox::information(this, QStringLiteral("Нельзя удалить пользователя, под именем которого вы вошли "
                                                         "в программу."));
            return;
        }
        QString refusal;
        {
            // The checks and the delete are one transaction: two copies cannot each remove one of
            // the last two administrators. A refusal is told once the transaction has ended, so that
            // no other copy waits for the file while the message shows.
            Transaction transaction(dataModule_.engine());
            refusal = UserAccounts::userChangeRefusal(dataModule_.engine(), session_.id_t);
            if (refusal.isEmpty() && !id.isNull() && UserAccounts::isLastAdministrator(dataModule_.engine(), id))
                refusal = UserAccounts::lastAdministratorSentence(QStringLiteral("удалить этого пользователя"));
            if (refusal.isEmpty()) {
                // A user that projects refer to is refused by the database: the error stops the
                // action here, and the list and any card edit stay as they were.
                Engine& engine = dataModule_.engine();
                UserAccounts::remove(engine, id, Journal::userOf(engine, session_.id_t));
                transaction.commit();
            }
        }
        if (!refusal.isEmpty()) {
            tellChangeRefusal(refusal);
            return;
        }
        // The card's edit of the row just deleted has nothing left to write to.
        if (users->hasPendingEdit() && users->pendingEditKey() == id)
            users->cancelEdit();
        refreshAfterWrite(this, dataModule_, users, QStringLiteral("Пользователь удалён."));
    });
}
