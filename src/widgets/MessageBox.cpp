#include "MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct Recorder {
    bool on = false;
    QList<bool> answers;
    QList<MessageBox::Shown> shown;
    int unanswered = 0;
    // The last error box and when it closed; see MessageBox::error.
    QString lastError;
    QElapsedTimer sinceLastError;
};

Recorder& recorder() {
    static Recorder instance;
    return instance;
}

QString title() {
    return QApplication::applicationDisplayName();
}

} // namespace

void MessageBox::information(QWidget* parent, const QString& text) {
    if (recorder().on) {
        recorder().shown.append({Kind::Information, text});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool MessageBox::question(QWidget* parent, const QString& text) {
    Recorder& r = recorder();
    if (r.on) {
        r.shown.append({Kind::Question, text});
        if (r.answers.isEmpty()) {
            ++r.unanswered;
            return false;
        }
        return r.answers.takeFirst();
    }
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Yes | QMessageBox::No, parent);
    // Enter alone never confirms a delete or the end of the program.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MessageBox::error(QWidget* parent, const QString& text) {
    // One act of the user can fail twice for one cause: a click on another row leaves an edit
    // field (which writes it) and then moves the grid (which writes it again). The second,
    // identical box within a moment of the first is not shown.
    Recorder& r = recorder();
    if (text == r.lastError && r.sinceLastError.isValid() && r.sinceLastError.elapsed() < 1000)
        return;
    if (r.on) {
        r.shown.append({Kind::Error, text});
    } else {
        QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, parent);
        box.exec();
    }
    r.lastError = text;
    r.sinceLastError.start();
}

void MessageBox::startRecording() {
    recorder() = Recorder{true, {}, {}, 0, {}, {}};
}

void MessageBox::stopRecording() {
    recorder() = Recorder{};
}

void MessageBox::queueAnswer(bool yes) {
    recorder().answers.append(yes);
}

QList<MessageBox::Shown> MessageBox::takeShown() {
    QList<Shown> shown;
    shown.swap(recorder().shown);
    return shown;
}

int MessageBox::unansweredQuestions() {
    return recorder().unanswered;
}
