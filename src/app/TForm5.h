#pragma once

#include "widgets/FramedDialog.h"

class Engine;
class QGridLayout;
class QLabel;
class QVBoxLayout;
struct Contact;
struct OrganisationContacts;

// The About window: emblem, title, the developer's and the consultant's contacts with mail links,
// as the administrator set them for this database, and which version and database are in use.
// Every line wraps, so that texts of any length the admin tool accepts are shown whole; the window
// grows downward to hold them.
class TForm5 : public FramedDialog {
    Q_OBJECT
public:
    // `database` says in words which database is in use and why (e.g. the ocenki.ini that named it).
    TForm5(Engine& engine, const QString& database, QWidget* parent);
    ~TForm5() override;

    QLabel* Image1;
    QLabel* sLabelFX1;
    QLabel* sLabel1; // developer
    QLabel* sLabel7;
    QLabel* sLabel3;
    QLabel* sWebLabel1;
    QLabel* sLabel4;
    QLabel* sLabel2; // consultant
    QLabel* sLabel8;
    QLabel* sLabel5;
    QLabel* sWebLabel2;
    QLabel* sLabel6;
    QLabel* noContacts; // shown while the database holds no contacts, with how to set them
    QLabel* versionLine;

    // Shows the contacts as given (the window reads them from the database each time it opens).
    void showContacts(const OrganisationContacts& contacts, bool canBeStored);

    void setVisible(bool visible) override;

private:
    // The lines of one person: the bold line with the role and the name, the job title, then the
    // e-mail and the telephone side by side, or one under the other when the address is too long.
    struct ContactLines {
        QLabel* heading;
        QLabel* title;
        QLabel* mailCaption;
        QLabel* mail;
        QLabel* phone;
        QGridLayout* grid;
    };
    void fill(ContactLines& lines, const QString& role, const Contact& contact);

    Engine& engine_;
    QVBoxLayout* page_;
    ContactLines developer_;
    ContactLines consultant_;
};
