#pragma once

#include <QList>
#include <QStringList>

// A class list as read from a file, before anything is judged: its lines in file order, each
// with the number the user sees for it (the line of a .csv file, the row of a sheet) and its
// cells as texts.
struct StudentFileLine {
    int number = 0;
    QStringList cells;
};

using StudentFileTable = QList<StudentFileLine>;
