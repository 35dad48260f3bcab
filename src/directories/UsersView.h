#pragma once

#include "widgets/WorkView.h"

#include <QHash>
#include <QVariant>

class DbCheckBox;
class DbEdit;
class DbGrid;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class SearchBox;
class TDataModule3;
struct Session;

// The users directory: the list of everyone who may sign in, a card that edits the current
// user in place, and an area for adding users. Works on the shared users list ADOQuery1.
class UsersView : public WorkView {
    Q_OBJECT
public:
    UsersView(TDataModule3& dataModule, const Session& session, QWidget* parent);

    // A card edit still pending is written when the view is hidden.
    void leave() override;
    DbGrid* titleSortedGrid() const override { return sDBGrid1; }

    QLabel* heading;
    SearchBox* search; // narrows the list by the name
    DbGrid* sDBGrid1;
    QFrame* sPanel3; // card
    DbEdit* sDBEdit1;
    DbCheckBox* sDBCheckBox1;
    DbCheckBox* sDBCheckBox2;
    DbCheckBox* sDBCheckBox3;
    DbCheckBox* sDBCheckBox4;
    QLineEdit* sDBEdit2; // a new password for the card's user; the stored one is never shown
    QPushButton* sBitBtn11;
    QFrame* sPanel2; // add area
    QLineEdit* sEdit1;
    QLineEdit* sEdit2;
    QLineEdit* sEdit3;
    QCheckBox* sCheckBox1;
    QCheckBox* sCheckBox2;
    QCheckBox* sCheckBox3;
    QCheckBox* sCheckBox4;
    QPushButton* sBitBtn1;
    QPushButton* sBitBtn2;

public Q_SLOTS:
    void sBitBtn1Click();  // Добавить
    void sBitBtn2Click();  // Закрыть
    void sBitBtn11Click(); // Удалить

private:
    // Tells the refusal of a change of the users directory; when the refusal is that the signed-in
    // user himself is gone, the program returns to the sign-in window after it.
    void tellChangeRefusal(const QString& refusal);
    QFrame* buildCard();
    QFrame* buildAddArea();
    // Sets the card's user's password to what sDBEdit2 holds (when it holds anything).
    void changeCardPassword();

    TDataModule3& dataModule_;
    const Session& session_;
};
