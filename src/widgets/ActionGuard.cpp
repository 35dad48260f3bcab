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
        sentence = error.server().isEmpty()
                       ? QStringLiteral("Файл spr.res создан для другой версии программы, работать с ним нельзя.")
                       : QStringLiteral("База данных на сервере (%1) не подготовлена для программы или создана для "
                                        "другой её версии, работать с ней нельзя.")
                             .arg(error.server());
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
    case DbError::Kind::ServerUnreachable:
        sentence = QStringLiteral("Не удалось подключиться к серверу базы данных (%1): сервер не отвечает, "
                                  "или на нём нет такой базы данных или такого пользователя. Проверьте адрес "
                                  "сервера в ocenki.ini или в параметре --server.")
                       .arg(error.server());
        break;
    case DbError::Kind::WrongCredentials:
        sentence = QStringLiteral("Сервер базы данных (%1) не принял имя пользователя или пароль.").arg(error.server());
        break;
    case DbError::Kind::ConnectionLost:
        sentence = QStringLiteral("Связь с сервером базы данных (%1) прервалась. Действие не выполнено, ничего не "
                                  "сохранено. Повторите его: программа подключится к серверу заново.")
                       .arg(error.server());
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
