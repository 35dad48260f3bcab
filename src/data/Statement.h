#pragma once

#include "ConstraintMeanings.h"
#include "Engine.h"

#include <QString>

// An insert, update or delete with named parameters; returns no rows. The parameters come with
// each run, so no value of an earlier run can leak into the next.
class Statement {
public:
    Statement(Engine& engine, const QString& name, const QString& sql, ConstraintMeanings meanings = {})
        : engine_(engine), name_(name), sql_(sql), meanings_(std::move(meanings)) {}

    const QString& name() const { return name_; }
    const QString& sql() const { return sql_; }

    // Runs the statement; returns the rows changed. A broken rule of the schema throws DbError
    // with the kind this statement gives it.
    int exec(const Params& params) const {
        try {
            return engine_.execute(sql_, params);
        } catch (const DbError& error) {
            meanings_.rethrow(error);
        }
    }

private:
    Engine& engine_;
    QString name_;
    QString sql_;
    ConstraintMeanings meanings_;
};
