#pragma once

#include "app/Program.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TForm2;

namespace GuiDriver {

// Sets up a test process: application names, theme, message boxes recorded instead of shown.
void initTestApplication();

// Runs `action` once the modal window of type T (found by objectName) is showing.
void whenModalShows(const QString& objectName, const std::function<void(QWidget*)>& action);

// Chooses the name in a sign-in window (by the typed-prefix path a user takes), types the
// password and presses "Войти".
void signIn(TForm2* window, const QString& fio, const QString& password);

// Starts the program in the current directory and signs in as the given user.
Program::Outcome startAndSignIn(Program& program, const QString& fio, const QString& password);

// Types text into a widget key by key, Cyrillic included (QTest::keyClicks takes only ASCII).
void typeText(QWidget* widget, const QString& text);

// The controls of `container` that Tab reaches, from `first` round to it again, by objectName;
// a control without an accessible name is listed as "name(no accessible name)".
QStringList tabOrder(QWidget* container, QWidget* first);

// Saves a picture of the widget under $OCENKI_SCREENSHOTS (the build folder's screenshots/).
void screenshot(QWidget* widget, const QString& name);

} // namespace GuiDriver
