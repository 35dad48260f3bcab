#include "EveryViewOpen.h"

#include "GuiDriver.h"
#include "app/TForm1.h"

#include <QAction>

EveryViewOpen::EveryViewOpen(bool secondHeadsAndAdministers) {
    const qint64 user = db.addUser("Все Роли", "1", true, true, true, true);
    db.addUser("Борисов Борис", "1", true, false, secondHeadsAndAdministers, secondHeadsAndAdministers);
    db.addYear("2026/2027");
    db.addSubject("Физика");
    db.addDirection("Инженерное");
    db.addProject("Проект А", db.addStudent("Яковлев Яков"), user);
    GuiDriver::startAndSignIn(program, "Все Роли", "1");
    form = program.Form1.get();
}

QAction* EveryViewOpen::command(const QString& name) const {
    return form->findChild<QAction*>(name);
}
