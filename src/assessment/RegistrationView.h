#pragma once

#include "widgets/WorkView.h"

class DbLookupComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TDataModule3;
struct Session;

// Registration of a project (sPanel5): a box that floats over the overview, with the four pick
// lists, the topic and "Зарегистрировать". The choices and the topic last as long as the window.
class RegistrationView : public WorkView {
    Q_OBJECT
public:
    RegistrationView(TDataModule3& dataModule, const Session& session, QWidget* parent);

    DbLookupComboBox* sDBLookupComboBox1; // student
    DbLookupComboBox* sDBLookupComboBox2; // school year
    DbLookupComboBox* sDBLookupComboBox3; // base subject
    DbLookupComboBox* sDBLookupComboBox4; // direction
    QPlainTextEdit* sMemo1;               // topic
    QPushButton* sBitBtn5;                // "Зарегистрировать"
    QPushButton* sBitBtn4;                // "Закрыть"

    // Reads the four lists again, so that a row another copy deleted is not offered; the
    // choices stay as they were.
    void prepare() override;

public Q_SLOTS:
    void sBitBtn5Click();
    void sBitBtn4Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DbLookupComboBox* addPickList(const char* name, const QString& label, int row);
    bool choicesStillListed();

    TDataModule3& dataModule_;
    const Session& session_;
    QList<DbLookupComboBox*> pickLists_;
    // The key of the request whose outcome is not known yet; empty when the next press is a new one.
    QString requestKey_;
};
