#include "StudentImportButton.h"

#include "StudentFileError.h"
#include "StudentFileReader.h"
#include "StudentImportDialog.h"
#include "StudentImportStore.h"
#include "data/Session.h"
#include "data/TDataModule3.h"
#include "services/ActingUser.h"
#include "widgets/ActionGuard.h"
#include "widgets/ImageList.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QStandardPaths>

StudentImportButton::StudentImportButton(TDataModule3& dataModule, const Session& session, QWidget* parent)
    : QPushButton(sAlphaImageList1::icon(sAlphaImageList1::plus_circle), QStringLiteral("Загрузить из файла…"), parent),
      dataModule_(dataModule), session_(session) {
    setObjectName(QStringLiteral("StudentImportButton"));
    setAccessibleName(QStringLiteral("Загрузить учеников из файла"));
    setIconSize(QSize(24, 24));
    setAutoDefault(false);
    setMinimumSize(137, 35);
    setMaximumHeight(35);
    connect(this, &QPushButton::clicked, this, &StudentImportButton::chooseFile);
    // Who is signed in can change between two showings of the view, or while it stays open:
    // another user signs in through the modal sign-in window, whose closing unblocks the main
    // window.
    parent->installEventFilter(this);
    window()->installEventFilter(this);
    setVisible(false);
}

bool StudentImportButton::mayImport(const Roles& roles) {
    return ActingUser::allows(roles, ActingUser::Duty::ImportStudents);
}

bool StudentImportButton::eventFilter(QObject* watched, QEvent* event) {
    const bool shown = watched == parent() && event->type() == QEvent::Show;
    const bool unblocked = watched == window() && event->type() == QEvent::WindowUnblocked;
    if ((shown || unblocked) && isHidden() == mayImport(session_.roles))
        followSession();
    return QPushButton::eventFilter(watched, event);
}

void StudentImportButton::followSession() {
    setVisible(mayImport(session_.roles));
    // Placed now, before the view is painted with the button in or out.
    if (QLayout* layout = parentWidget()->layout())
        layout->activate();
}

void StudentImportButton::chooseFile() {
    if (!mayImport(session_.roles)) {
        followSession();
        return;
    }
    QFileDialog dialog(window(), QStringLiteral("Загрузить учеников из файла"), startFolder());
    dialog.setObjectName(QStringLiteral("StudentImportFileDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("Списки учеников (*.csv *.xlsx)"), QStringLiteral("Все файлы (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    importFile(dialog.selectedFiles().constFirst());
}

QString StudentImportButton::startFolder() {
    // A folder that does not exist would be taken as a file name and typed into the name box.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

int StudentImportButton::importFile(const QString& path) {
    int added = 0;
    bool userGone = false;
    guarded(window(), [&] {
        StudentFileTable table;
        try {
            table = StudentFileReader::read(path);
        } catch (const StudentFileError& error) {
            MessageBox::error(window(), StudentFileReader::unreadableMessage(path, error.reason()));
            return;
        }
        StudentImportPlan plan(table, StudentImportStore::directory(*dataModule_.ADOQuery3));
        StudentImportDialog preview(dataModule_, session_, QFileInfo(path).fileName(), std::move(plan), window());
        preview.exec();
        added = preview.added();
        userGone = preview.userGone();
    });
    if (userGone)
        Q_EMIT signedInUserGone();
    return added;
}
