#pragma once

#include "StudentFileTable.h"

#include <QList>
#include <QString>

// A student already in the directory, as the duplicate check sees him.
struct KnownStudent {
    QString fio;
    qint32 yearOfBirth = 0;
};

// What becomes of each line of a class list: added, passed over (the header, an empty line) or
// refused with the reason. A line is refused for exactly what the students view refuses when
// the same name and year are typed (InputRules: a blank name, control or invisible characters,
// more than 255 characters; a year that parseYearOfBirth does not read or that lies outside
// 1900 … the current year), and for a student with the same name and year who is already in
// the directory or on an earlier line. Names compare by their words, letter case aside.
//
// Columns: without a header, the name is the first cell and the year the second. A first line
// whose year cell is no number and which names its columns by words such as "ФИО", "Ученик",
// "Фамилия", "Имя", "Отчество", "Год рождения" is the header; the name is then taken from the
// "ФИО"/"Ученик" column, or from "Фамилия", "Имя" and "Отчество" joined, the year from the
// column titled with "год" or "рождения".
class StudentImportPlan {
public:
    enum class Verdict { Add, Skip, Refuse };
    struct Line {
        int number = 0;
        QString fio;      // as it will be stored: the cells' text without surrounding blanks
        QString yearText; // as the file gives it
        qint32 year = 0;  // when added
        Verdict verdict = Verdict::Refuse;
        QString reason; // what becomes of it, for the preview
    };

    StudentImportPlan(const StudentFileTable& table, const QList<KnownStudent>& directory);

    const QList<Line>& lines() const { return lines_; }
    int addCount() const { return addCount_; }
    int refuseCount() const;

private:
    QList<Line> lines_;
    int addCount_ = 0;
};
