#include "StudentImportDialog.h"

#include "StudentImportModel.h"
#include "StudentImportStore.h"
#include "data/DbError.h"
#include "data/RequestKeys.h"
#include "data/RussianPlural.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "widgets/ActionGuard.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"
#include "widgets/RefreshAfterWrite.h"
#include "widgets/SystemTitle.h"
#include "widgets/Theme.h"
#include "widgets/ViewParts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int clientWidth = 960;
constexpr int clientHeight = 560;

} // namespace

StudentImportDialog::StudentImportDialog(TDataModule3& dataModule, const Session& session, const QString& fileName,
                                         StudentImportPlan plan, QWidget* parent)
    : FramedDialog(QStringLiteral("Загрузка учеников из файла"), true, parent), dataModule_(dataModule),
      session_(session), fileName_(fileName), model_(new StudentImportModel(std::move(plan), this)) {
    setObjectName(QStringLiteral("StudentImportDialog"));
    setModal(true);
    setPlacement(Placement::ParentCentre);
    setDesignClientSize(clientWidth, clientHeight);

    QWidget* client = clientArea();
    client->setFont(Theme::font(13));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);

    const StudentImportPlan& planned = model_->plan();
    const int skipped = int(planned.lines().size()) - planned.addCount() - planned.refuseCount();
    summary = new QLabel(QStringLiteral("Файл «%1», строк: %2. Будут добавлены: %3, не будут добавлены: %4, "
                                        "пропускаются: %5. Пока ничего не сохранено.")
                             .arg(fileName)
                             .arg(planned.lines().size())
                             .arg(planned.addCount())
                             .arg(planned.refuseCount())
                             .arg(skipped),
                         client);
    summary->setObjectName(QStringLiteral("StudentImportSummary"));
    summary->setWordWrap(true);
    layout->addWidget(summary);

    table = new QTableView(client);
    table->setObjectName(QStringLiteral("StudentImportTable"));
    table->setAccessibleName(QStringLiteral("Строки файла и что с ними будет"));
    table->setModel(model_);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideMiddle);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(24);
    table->setIconSize(QSize(16, 16));
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(true);
    header->resizeSection(StudentImportModel::LineNumber, 60);
    header->resizeSection(StudentImportModel::Fio, 300);
    header->resizeSection(StudentImportModel::Year, 110);
    layout->addWidget(table, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    addButton = ViewParts::iconButton(QStringLiteral("StudentImportAddButton"), sAlphaImageList1::plus_circle,
                                      addButtonText(planned.addCount()), client);
    addButton->setMinimumSize(200, 35);
    addButton->setEnabled(planned.addCount() > 0);
    cancelButton = ViewParts::button(QStringLiteral("StudentImportCancelButton"), QStringLiteral("Отмена"),
                                     sAlphaImageList1::cross_circle, client);
    buttons->addWidget(addButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    connect(addButton, &QPushButton::clicked, this, &StudentImportDialog::addClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(table, addButton);
    setTabOrder(addButton, cancelButton);
    table->setFocus();
}

const StudentImportPlan& StudentImportDialog::plan() const {
    return model_->plan();
}

QString StudentImportDialog::addButtonText(int count) {
    // The accusative of an animate noun after a number: "1 ученика", "21 ученика", "22 ученика",
    // but "2 учеников" (двух), "5 учеников", "11 учеников": a compound number ending in 2–4 takes
    // the form of the nominative, the bare 2, 3 and 4 that of the genitive.
    const QString animate = QStringLiteral("учеников");
    return QStringLiteral("Добавить ") + RussianPlural::count(count, QStringLiteral("ученика"),
                                                              count < 10 ? animate : QStringLiteral("ученика"),
                                                              animate);
}

QString StudentImportDialog::storedSentence(int count, const QString& fileName) {
    return QStringLiteral("%1 %2 из файла «%3».")
        .arg(RussianPlural::form(count, QStringLiteral("Добавлен"), QStringLiteral("Добавлено"),
                                 QStringLiteral("Добавлено")),
             RussianPlural::count(count, QStringLiteral("ученик"), QStringLiteral("ученика"),
                                  QStringLiteral("учеников")),
             fileName);
}

void StudentImportDialog::addClick() {
    bool storedAll = false;
    // Shown while another program's read keeps the file from taking the students; "Отмена" gives
    // up at once, and nothing is stored then.
    std::unique_ptr<QProgressDialog> wait;
    const auto waiting = [this, &wait](qint64 waitedMs, qint64 timeoutMs) {
        if (!wait) {
            wait = std::make_unique<QProgressDialog>(this);
            auto* text = new QLabel(
                QStringLiteral("База данных занята другой программой. Ученики будут добавлены, как только она "
                               "освободится; если она не освободится за %1 с, ни один ученик не будет добавлен.")
                    .arg((timeoutMs + 999) / 1000));
            text->setWordWrap(true);
            text->setMinimumWidth(420);
            wait->setLabel(text);
            wait->setCancelButtonText(QStringLiteral("Отмена"));
            wait->setRange(0, int(timeoutMs));
            wait->setObjectName(QStringLiteral("StudentImportWaitDialog"));
            wait->setWindowTitle(SystemTitle::application);
            wait->setAccessibleName(QStringLiteral("Ожидание базы данных"));
            wait->setWindowModality(Qt::WindowModal);
            wait->setMinimumDuration(0);
            wait->setAutoClose(false);
            wait->setAutoReset(false);
        }
        wait->setValue(int(waitedMs));
        QCoreApplication::processEvents();
        return !wait->wasCanceled();
    };
    // One key for the list until the database has given a known answer: "Добавить" pressed again
    // after a lost answer sends the same request, and the students are never added twice.
    if (requestKey_.isEmpty())
        requestKey_ = RequestKeys::make();
    Outcome outcome;
    guarded(this, [this, &storedAll, &waiting, &wait, &outcome] {
        try {
            outcome = StudentImportStore::store(dataModule_, session_.id_t, plan(), requestKey_, waiting);
            wait.reset();
            if (outcome.known())
                requestKey_.clear();
            added_ = outcome.rows;
            storedAll = outcome.done();
        } catch (const DbError& error) {
            wait.reset();
            MessageBox::error(this, QStringLiteral("Ни один ученик из файла не добавлен.\n\n") + userMessage(error));
        }
    });
    if (!outcome.done()) {
        // Told once the transaction has ended; a user deleted meanwhile signs in anew after it.
        MessageBox::information(this, sentence(outcome));
        if (outcome.endsSession()) {
            userGone_ = true;
            reject();
        }
        return;
    }
    if (!storedAll)
        return;
    // Stored: the list is read again so that its grid shows them. Should another copy hold the
    // file just then, the user is told they are stored and the list follows by itself; the button
    // cannot add them a second time.
    addButton->setEnabled(false);
    QString stored = storedSentence(added_, fileName_);
    if (outcome.arrival != Outcome::Arrival::Now) // stored by an earlier press, or despite a lost answer
        stored = outcome.detail + QLatin1Char(' ') + stored;
    bool readAtOnce = false;
    guarded(this, [&] { readAtOnce = refreshAfterWrite(this, dataModule_, dataModule_.ADOQuery3, stored); });
    accept();
    // Confirmed once: a list that could not be read at once was told with the same sentence.
    if (readAtOnce)
        MessageBox::information(parentWidget(), stored);
}
