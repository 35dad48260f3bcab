/*
 * Builds the students directory view: a search box and a grid over the shared students list
 * ADOQuery3, then a bottom area for typing a new student, importing a class list, deleting the
 * current student and closing. Adding first checks the typed name and year with
 * Students::validity, then writes through Students::add inside guarded. Deleting asks for
 * confirmation, then goes through Students::remove. A refusal returned by either service call is
 * told through tellRefusal. A successful write reloads ADOQuery3 through refreshAfterWrite, which
 * shows the given message.
 */
#include "StudentsView.h"

#include "StudentImportButton.h"
#include "YearOfBirth.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "services/Students.h"
#include "widgets/ActionGuard.h"
#include "widgets/DbGrid.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/RefreshAfterWrite.h"
#include "widgets/SearchBox.h"
#include "widgets/ViewParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

StudentsView::StudentsView(TDataModule3& dataModule, const Session& session, QWidget* parent)
    : WorkView(QStringLiteral("sPanel4"), parent), dataModule_(dataModule), session_(session) {
    setAccessibleName(QStringLiteral("Справочник учеников"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(10);
    heading = ViewParts::heading(QStringLiteral("Справочник учеников"), this);
    layout->addWidget(heading);
    search = new SearchBox(QStringLiteral("StudentsSearch"), dataModule.ADOQuery3, {QStringLiteral("fio")}, this);
    search->setFixedWidth(360);
    layout->addWidget(search);

    sDBGrid2 = new DbGrid(QStringLiteral("sDBGrid2"), this);
    sDBGrid2->setAccessibleName(QStringLiteral("Список учеников"));
    sDBGrid2->bind(dataModule.DataSource2,
                   {{QStringLiteral("fio"), QStringLiteral("ФИО ученика"), 843},
                    {QStringLiteral("god_r"), QStringLiteral("Год рождения"), 101, Qt::AlignHCenter}});
    sDBGrid2->setColumnsResizable(true);
    layout->addWidget(sDBGrid2, 1);
    layout->addWidget(buildBottomArea(session));

    // The array can only be built after buildBottomArea has run, since that call creates every
    // widget listed after the grid. Each entry is linked to the next one, so Tab moves from the
    // search, through the list, the two entry fields, add, import and delete, to close.
    QWidget* order[] = {search, sDBGrid2, sEdit4, sEdit5, sBitBtn10, importButton, sBitBtn12, sBitBtn3};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QString StudentsView::notAddedMessage() {
    // The same wording that a Refusal::StudentIncomplete outcome gives, for callers that need it
    // without an Outcome.
    return sentence({Refusal::StudentIncomplete});
}

QFrame* StudentsView::buildBottomArea(const Session& session) {
    sPanel8 = ViewParts::panel(QStringLiteral("sPanel8"), this);
    sPanel8->setAccessibleName(QStringLiteral("Новый ученик"));
    sPanel8->setFixedHeight(129);
    auto* area = new QHBoxLayout(sPanel8);
    area->setContentsMargins(18, 10, 18, 10);
    area->setSpacing(0);

    sEdit4 = ViewParts::edit(QStringLiteral("sEdit4"), 278, sPanel8);
    sEdit5 = ViewParts::edit(QStringLiteral("sEdit5"), 104, sPanel8);
    sBitBtn10 = ViewParts::button(QStringLiteral("sBitBtn10"), QStringLiteral("Добавить"),
                                  sAlphaImageList1::plus_circle, sPanel8);
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(3);
    fields->addWidget(ViewParts::labelFor(QStringLiteral("ФИО ученика (Иванов Иван Иванович)"), sEdit4, sPanel8), 0, 0,
                      1, 2);
    fields->addWidget(sEdit4, 1, 0, 1, 2);
    fields->setRowMinimumHeight(2, 8);
    fields->addWidget(ViewParts::labelFor(QStringLiteral("Год рождения (1990)"), sEdit5, sPanel8), 3, 0, 1, 2);
    fields->addWidget(sEdit5, 4, 0, Qt::AlignVCenter);
    fields->addWidget(sBitBtn10, 4, 1, Qt::AlignLeft | Qt::AlignVCenter);
    fields->setColumnStretch(2, 1);
    area->addLayout(fields);
    area->addStretch(1);
    // Forwarded so that the import losing the signed-in user is handled as this view's own
    // signedInUserGone.
    importButton = new StudentImportButton(dataModule_, session, sPanel8);
    connect(importButton, &StudentImportButton::signedInUserGone, this, &WorkView::signedInUserGone);
    area->addWidget(importButton, 0, Qt::AlignVCenter);
    area->addSpacing(12);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    sBitBtn12 = ViewParts::button(QStringLiteral("sBitBtn12"), QStringLiteral("Удалить"),
                                  sAlphaImageList1::minus_circle, sPanel8);
    sBitBtn12->setAccessibleDescription(QStringLiteral("Удалить ученика, выбранного в списке"));
    sBitBtn3 = ViewParts::button(QStringLiteral("sBitBtn3"), QStringLiteral("Закрыть"), sAlphaImageList1::cross_circle,
                                 sPanel8);
    buttons->addStretch(1);
    buttons->addWidget(sBitBtn12);
    buttons->addWidget(sBitBtn3);
    buttons->addStretch(1);
    area->addLayout(buttons);

    connect(sBitBtn10, &QPushButton::clicked, this, &StudentsView::sBitBtn10Click);
    connect(sBitBtn12, &QPushButton::clicked, this, &StudentsView::sBitBtn12Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &StudentsView::sBitBtn3Click);
    // Enter in either entry field adds the student, as the button does.
    for (QLineEdit* edit : {sEdit4, sEdit5})
        connect(edit, &QLineEdit::returnPressed, sBitBtn10, &QPushButton::click);
    return sPanel8;
}

void StudentsView::sBitBtn10Click() {
    const QString fio = sEdit4->text();
    // The parsed year, which may be empty, goes unchanged both to the check and to the add.
    const std::optional<qint32> year = parseYearOfBirth(sEdit5->text());
    // What the input rules refuse is said before anything is written.
    if (const Outcome invalid = Students::validity(fio, year); !invalid.done()) {
        MessageBox::information(this, sentence(invalid));
        return;
    }
    Outcome outcome;
    // When guarded returns false, the click ends here and both fields keep what was typed.
    if (!guarded(this, [&] { outcome = Students::add(dataModule_, session_.id_t, fio, year); }))
        return;
    if (!outcome.done()) {
        tellRefusal(outcome);
        return;
    }
    // The fields are cleared only after a done outcome and before the refresh, so a failing
    // refresh does not leave the added student's text ready to be added a second time.
    sEdit4->clear();
    sEdit5->clear();
    // The refresh has its own guarded call: the student is already written, so a failure here only
    // affects the list shown.
    guarded(this,
            [&] { refreshAfterWrite(this, dataModule_, dataModule_.ADOQuery3, QStringLiteral("Ученик добавлен.")); });
}

void StudentsView::sBitBtn12Click() {
    if (!MessageBox::question(this, QStringLiteral("Вы уверены, что хотите удалить ученика?")))
        return;
    // On an empty list the id is null and the delete removes nothing. A student that projects
    // refer to is refused by the database; the list then stays as it was.
    Outcome outcome;
    // The id comes from ADOQuery3's current row, the one the grid marks, at the moment the delete
    // runs.
    if (!guarded(this, [&] {
            outcome = Students::remove(dataModule_, session_.id_t, dataModule_.ADOQuery3->value(QStringLiteral("id")));
        }))
        return;
    if (!outcome.done()) {
        tellRefusal(outcome);
        return;
    }
    guarded(this,
            [&] { refreshAfterWrite(this, dataModule_, dataModule_.ADOQuery3, QStringLiteral("Ученик удалён.")); });
}

void StudentsView::sBitBtn3Click() {
    closeView();
}
