#pragma once

#include "ResultTable.h"

#include <QHash>
#include <QString>
#include <QVariant>

// Parameters by name, without the colon: {"p1", 5}, {"pp", 12}. A parameter the SQL names
// but the map lacks is bound as null.
using Params = QHash<QString, QVariant>;

// What the data layer needs of a database engine. Every failure throws DbError.
class Engine {
public:
    virtual ~Engine() = default;

    virtual ResultTable select(const QString& sql, const Params& params) = 0;
    virtual int execute(const QString& sql, const Params& params) = 0; // rows changed
    virtual void executeScript(const QString& sql) = 0;                // several statements, no parameters
    virtual qint64 lastInsertId() const = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
};
