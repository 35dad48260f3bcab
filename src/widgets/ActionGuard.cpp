#include "ActionGuard.h"

#include "MessageBox.h"
#include "data/DbError.h"

#include <exception>

QString userMessage(const DbError& error) {
    return error.message(DbError::Reader::User);
}

bool guarded(QWidget* parent, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const DbError& error) {
        MessageBox::error(parent, userMessage(error));
    } catch (const std::exception& error) {
        MessageBox::error(parent, QStringLiteral("Внутренняя ошибка программы. Действие не выполнено до конца.\n\n") +
                                      QString::fromLocal8Bit(error.what()));
    }
    return false;
}
