#include "ActionGuard.h"

#include "MessageBox.h"
#include "data/DbError.h"

#include <exception>

QString userMessage(const DbError& error) {
    QString sentence;
    switch (error.kind()) {
    case DbError::Kind::FileMissing:
        sentence = QStringLiteral("Не найден файл базы данных spr.res в рабочей папке программы.");
        break;
    case DbError::Kind::WrongPassword:
        sentence = QStringLiteral("Файл spr.res не удалось открыть: пароль базы данных не подходит "
                                  "или файл не является базой данных программы.");
        break;
    case DbError::Kind::UnknownSchema:
        sentence = QStringLiteral("Файл spr.res создан для другой версии программы, работать с ним нельзя.");
        break;
    case DbError::Kind::Referenced:
        sentence = QStringLiteral("Запись не удалена: на неё ссылаются зарегистрированные проекты.");
        break;
    case DbError::Kind::MissingReference:
        sentence = QStringLiteral("Запись не сохранена: выбранный в списке ученик, пользователь или справочная "
                                  "запись уже удалены. Выберите другую запись и повторите.");
        break;
    case DbError::Kind::TooLong:
        sentence = QStringLiteral("Текст длиннее 255 символов не помещается в базу данных. "
                                  "Сократите его и повторите. Ничего не сохранено.");
        break;
    case DbError::Kind::Busy:
        sentence = QStringLiteral("База данных занята другой копией программы. Повторите действие чуть позже.");
        break;
    case DbError::Kind::General:
        sentence = QStringLiteral("Ошибка базы данных. Действие не выполнено до конца.");
        break;
    }
    return sentence + QStringLiteral("\n\nСообщение базы данных: ") + error.engineText();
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
