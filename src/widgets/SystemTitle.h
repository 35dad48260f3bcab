#pragma once

#include <QString>

// The names the program goes by: the application title (message boxes, the task bar) and the
// full title of the system (the main window's caption, the sign-in and About windows).
namespace SystemTitle {

inline const QString application = QStringLiteral("Оценки индивидуальных проектов");

inline const QString full = QStringLiteral("Система оценивания индивидуальных проектов обучающихся "
                                           "образовательных организаций Зельтавской области");

// The full title in the four centred lines of the sign-in and About windows.
QString inFourLines();

} // namespace SystemTitle
