#pragma once

#include "SqlCipherEngine.h"

#include <QList>
#include <QString>
#include <memory>

// A demo database: users of every role combination, students and projects in every state
// (registered, assessed by the tutor, by one expert, by both). The same N gives the same file.
namespace DemoData {

struct DemoUser {
    QString fio;
    QString password;
    bool tutor, expert, head, admin;
};

const QList<DemoUser>& users();

std::unique_ptr<SqlCipherEngine> create(const QString& folder, int projects);

} // namespace DemoData
