#pragma once

#include <QPushButton>

struct Roles;
struct Session;
class TDataModule3;

// "Загрузить из файла…" of the students view, for administrators and heads: a file dialog for
// a .csv or .xlsx class list, the preview of every line, and the addition of the accepted ones.
// It shows itself whenever its view is shown, if the signed-in user may import.
class StudentImportButton : public QPushButton {
    Q_OBJECT
public:
    StudentImportButton(TDataModule3& dataModule, const Session& session, QWidget* parent);

    static bool mayImport(const Roles& roles);

    // The folder the file dialog opens on: the user's documents, or his home folder when there is
    // no documents folder.
    static QString startFolder();

    // Reads the file and shows its preview modally; a file that cannot be read is one message
    // and nothing more. Returns the number of students added.
    int importFile(const QString& path);

public Q_SLOTS:
    void chooseFile();

Q_SIGNALS:
    // The import found the signed-in user deleted meanwhile (see WorkView::signedInUserGone).
    void signedInUserGone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followSession();

    TDataModule3& dataModule_;
    const Session& session_;
};
