#pragma once

#include <QString>
#include <stdexcept>

// A file that cannot be read as a class list: the reason, as the end of a Russian sentence
// ("файл повреждён", "это не таблица"), for the one message the user gets.
class StudentFileError : public std::runtime_error {
public:
    explicit StudentFileError(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};
