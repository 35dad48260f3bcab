#include "Clock.h"

namespace {
QDate fixedToday;
}

QDate Clock::today() {
    return fixedToday.isValid() ? fixedToday : QDate::currentDate();
}

void Clock::setFixedToday(const QDate& date) {
    fixedToday = date;
}
