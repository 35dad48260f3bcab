#pragma once

#include <QDate>

// Today's date for everything the program stores; tests fix it to check stored dates.
class Clock {
public:
    static QDate today();
    static void setFixedToday(const QDate& date); // an invalid date returns to the real clock
};
