#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// A filter over fetched rows: clauses joined by "and". The user's text is a literal:
// quotes, %, _ and brackets are ordinary characters, and containment ignores letter case.
class DatasetFilter {
public:
    struct Clause {
        enum class Kind { Contains, Equals };
        Kind kind;
        QString field;
        QString text;      // Contains
        double number = 0; // Equals
    };

    DatasetFilter& contains(const QString& field, const QString& text);
    DatasetFilter& equals(const QString& field, double number);

    const QList<Clause>& clauses() const { return clauses_; }
    bool isEmpty() const { return clauses_.isEmpty(); }

    // The filter as an expression text, e.g. ([uch.fio] like '%Ив%') and ([id_god]=2).
    QString expression(const QLocale& locale = QLocale()) const;

    bool operator==(const DatasetFilter& other) const;

private:
    QList<Clause> clauses_;
};
