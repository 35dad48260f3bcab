#include "RegistrationView.h"

#include "widgets/ViewParts.h"

#include "data/RequestKeys.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "services/Registration.h"
#include "widgets/ActionGuard.h"
#include "widgets/DbLookupComboBox.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/RefreshAfterWrite.h"
#include "widgets/Theme.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <iterator>

namespace {

constexpr int labelX = 88;
constexpr int inputX = 280;
constexpr int inputWidth = 361;
constexpr int firstRowY = 56;
constexpr int rowPitch = 32;
constexpr int inputHeight = 26;

constexpr int labelWidth = inputX - labelX - 8;

} // namespace

RegistrationView::RegistrationView(TDataModule3& dataModule, const Session& session, QWidget* parent)
    : WorkView(QStringLiteral("sPanel5"), parent), dataModule_(dataModule), session_(session) {
    resize(729, 349);
    setFont(Theme::font(16));
    // A white box with the theme's border (the style sheet's #sPanel5), floating over the overview.

    auto* title = new QLabel(QStringLiteral("Регистрация проектов"), this);
    title->setObjectName(QStringLiteral("RegistrationTitle"));
    title->setProperty("heading", true);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, 14, width(), 30);

    sDBLookupComboBox1 = addPickList("sDBLookupComboBox1", QStringLiteral("ФИО ученика"), 0);
    sDBLookupComboBox1->bind(dataModule.DataSource2, QStringLiteral("id"), QStringLiteral("fio"));
    sDBLookupComboBox2 = addPickList("sDBLookupComboBox2", QStringLiteral("Учебный год"), 1);
    sDBLookupComboBox2->bind(dataModule.DataSource3, QStringLiteral("id"), QStringLiteral("god"));
    sDBLookupComboBox3 = addPickList("sDBLookupComboBox3", QStringLiteral("Базовый предмет"), 2);
    sDBLookupComboBox3->bind(dataModule.DataSource4, QStringLiteral("id"), QStringLiteral("nam"));
    sDBLookupComboBox4 = addPickList("sDBLookupComboBox4", QStringLiteral("Направление проекта"), 3);
    sDBLookupComboBox4->bind(dataModule.DataSource5, QStringLiteral("id"), QStringLiteral("nam"));

    const int memoY = firstRowY + 4 * rowPitch;
    sMemo1 = new QPlainTextEdit(this);
    sMemo1->setObjectName(QStringLiteral("sMemo1"));
    sMemo1->setGeometry(inputX, memoY, inputWidth, 65);
    sMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Enter starts a new line of the topic; Tab moves on to the buttons.
    sMemo1->setTabChangesFocus(true);
    ViewParts::labelFor(QStringLiteral("Тема проекта"), sMemo1, this)
        ->setGeometry(labelX, memoY, labelWidth, inputHeight);

    const int buttonsY = memoY + 65 + 26;
    sBitBtn5 = ViewParts::iconButton(QStringLiteral("sBitBtn5"), sAlphaImageList1::plus_circle,
                                     QStringLiteral("Зарегистрировать"), this);
    sBitBtn5->setGeometry(inputX, buttonsY, 200, 38);
    connect(sBitBtn5, &QPushButton::clicked, this, &RegistrationView::sBitBtn5Click);
    sBitBtn4 = ViewParts::iconButton(QStringLiteral("sBitBtn4"), sAlphaImageList1::cross_circle,
                                     QStringLiteral("Закрыть"), this);
    sBitBtn4->setGeometry(inputX + inputWidth - 140, buttonsY, 140, 38);
    connect(sBitBtn4, &QPushButton::clicked, this, &RegistrationView::sBitBtn4Click);

    QWidget* order[] = {
        sDBLookupComboBox1, sDBLookupComboBox2, sDBLookupComboBox3, sDBLookupComboBox4, sMemo1, sBitBtn4, sBitBtn5};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

DbLookupComboBox* RegistrationView::addPickList(const char* name, const QString& label, int row) {
    const int y = firstRowY + row * rowPitch;
    auto* list = new DbLookupComboBox(QString::fromLatin1(name), this);
    list->setGeometry(inputX, y, inputWidth, inputHeight);
    ViewParts::labelFor(label, list, this)->setGeometry(labelX, y, labelWidth, inputHeight);
    // "Зарегистрировать" is the box's default button for the pick lists.
    list->installEventFilter(this);
    pickLists_.append(list);
    return list;
}

bool RegistrationView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* list = qobject_cast<DbLookupComboBox*>(watched);
        if (list && (key == Qt::Key_Return || key == Qt::Key_Enter) && !list->view()->isVisible()) {
            sBitBtn5->click();
            return true;
        }
    }
    return WorkView::eventFilter(watched, event);
}

bool RegistrationView::choicesStillListed() {
    // An entry chosen before it was deleted from its directory stays shown by its text; storing
    // its key would refer to a row that no longer exists.
    for (DbLookupComboBox* list : pickLists_) {
        if (list->dataSource()->dataset()->findRow(QStringLiteral("id"), list->keyValue()) < 0) {
            MessageBox::information(this, QStringLiteral("«%1» больше нет в списке «%2»: запись удалена. "
                                                         "Выберите значение заново.")
                                              .arg(list->text(), list->accessibleName()));
            return false;
        }
    }
    return true;
}

void RegistrationView::prepare() {
    for (DbLookupComboBox* list : pickLists_) {
        list->dataSource()->dataset()->requeryIfChanged(); // as the database is now
        // The chosen entry's row is the current one again, as a choice made now would leave it.
        if (!list->keyValue().isNull() &&
            list->dataSource()->dataset()->findRow(QStringLiteral("id"), list->keyValue()) >= 0)
            list->setKeyValue(list->keyValue());
    }
}

void RegistrationView::sBitBtn5Click() {
    Registration::NewProject project{sMemo1->toPlainText(),          sDBLookupComboBox1->keyValue(),
                                     sDBLookupComboBox2->keyValue(), sDBLookupComboBox3->keyValue(),
                                     sDBLookupComboBox4->keyValue(), {}};
    // An empty topic or a list without a choice is ignored without a word.
    if (project.topic.isEmpty())
        return;
    if (const QString problem = Registration::topicProblem(project.topic); !problem.isEmpty()) {
        MessageBox::information(this, problem);
        return;
    }
    for (DbLookupComboBox* list : pickLists_)
        if (list->text().isEmpty())
            return;
    if (!choicesStillListed())
        return;
    // One key per request: made at the first press, sent again by every press until the database
    // has given a known answer, so that a press repeated after a lost answer stores nothing twice.
    if (requestKey_.isEmpty())
        requestKey_ = RequestKeys::make();
    project.requestKey = requestKey_;
    Outcome outcome;
    if (!guarded(this, [&] { outcome = Registration::registerProject(dataModule_, session_.id_t, project); }))
        return;
    if (outcome.known())
        requestKey_.clear();
    if (!outcome.done()) {
        tellRefusal(outcome);
        return;
    }
    sMemo1->clear();
    const bool storedNow = outcome.arrival == Outcome::Arrival::Now;
    guarded(this, [&] {
        // The overview takes the new project alone when nobody else has changed the database since
        // it was read; otherwise it is read again whole (as after a project an earlier press stored).
        if (refreshAfterWrite(this, dataModule_, dataModule_.ADOQuery8, QStringLiteral("Проект зарегистрирован."),
                              storedNow ? outcome.key : QVariant()))
            MessageBox::information(this,
                                    storedNow ? QStringLiteral("Проект успешно зарегистрирован.") : outcome.detail);
    });
}

void RegistrationView::sBitBtn4Click() {
    closeView();
}
