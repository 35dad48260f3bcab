#pragma once

#include "Engine.h"

#include <QString>
#include <QVariant>

// An insert, update or delete with named parameters; run on demand, returns no rows.
class Statement {
public:
    Statement(Engine& engine, const QString& name, const QString& sql) : engine_(engine), name_(name), sql_(sql) {}

    const QString& name() const { return name_; }
    const QString& sql() const { return sql_; }
    void setParam(const QString& name, const QVariant& value) { params_.insert(name, value); }
    void clearParams() { params_.clear(); }
    int exec() { return engine_.execute(sql_, params_); } // rows changed

private:
    Engine& engine_;
    QString name_;
    QString sql_;
    Params params_;
};
