#pragma once

#include "GuiDriver.h"
#include "TestDatabase.h"
#include "app/Program.h"
#include "app/TForm1.h"

#include <QAction>

// A tutor's working day: the standard references, two tutors (the one signed in and another) and a
// student; `openView` signs the first tutor in and opens one of his views by its menu command.
template <class View> struct TutorAtWork {
    TestDatabase db{TestDatabase::Content::Reference};
    qint64 tutor = db.addUser("Смирнова Анна Петровна", "t1", true);
    qint64 otherTutor = db.addUser("Кузнецов Олег Иванович", "t2", true);
    qint64 student = db.addStudent("Петров Пётр");
    Program program;
    View* view = nullptr;

    bool openView(QAction* TForm1::*command, const char* viewName) {
        if (GuiDriver::startAndSignIn(program, "Смирнова Анна Петровна", "t1") != Program::Outcome::SignedIn)
            return false;
        ((*program.Form1).*command)->trigger();
        view = program.Form1->findChild<View*>(viewName);
        return view && view->isVisible();
    }
};
