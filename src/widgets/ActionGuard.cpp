#include "ActionGuard.h"

#include "MessageBox.h"
#include "data/DbError.h"
#include "data/StoredRules.h"

#include <exception>

QString userMessage(const DbError& error) {
    QString sentence;
    switch (error.kind()) {
    case DbError::Kind::FileMissing:
        sentence = QStringLiteral("Не найден файл базы данных spr.res в рабочей папке программы. Запустите программу "
                                  "из папки с файлом базы данных или обратитесь к администратору.");
        break;
    case DbError::Kind::WrongPassword:
        sentence = QStringLiteral("Файл spr.res не удалось открыть: пароль базы данных не подходит "
                                  "или файл не является базой данных программы. Восстановите файл из резервной "
                                  "копии или обратитесь к администратору.");
        break;
    case DbError::Kind::UnknownSchema:
        sentence = error.server().isEmpty()
                       ? QStringLiteral("Файл spr.res создан другой версией программы, работать с ним нельзя. "
                                        "Установите версию программы, которая его создала, или обратитесь к "
                                        "администратору.")
                       : QStringLiteral("База данных на сервере (%1) не подготовлена для программы или создана для "
                                        "другой её версии, работать с ней нельзя. Обратитесь к администратору.")
                             .arg(error.server());
        break;
    case DbError::Kind::Damaged:
        sentence = QStringLiteral("Файл базы данных spr.res повреждён: в нём недостаёт данных программы. Восстановите "
                                  "его из резервной копии (папка backups рядом с файлом) или обратитесь к "
                                  "администратору.");
        break;
    case DbError::Kind::ReadOnly:
        sentence = QStringLiteral("Изменения не сохранены: файл базы данных или его папка закрыты для записи. "
                                  "Попросите администратора дать вам право на запись в папку с файлом spr.res.");
        break;
    case DbError::Kind::Referenced:
        sentence = QStringLiteral("Запись не удалена: на неё ссылаются зарегистрированные проекты.");
        break;
    case DbError::Kind::MissingReference:
        sentence = QStringLiteral("Запись не сохранена: выбранный в списке ученик, пользователь или справочная "
                                  "запись уже удалены. Выберите другую запись и повторите.");
        break;
    case DbError::Kind::RowGone:
        sentence = QStringLiteral("Изменения не сохранены: эту запись тем временем удалили в другой копии программы.");
        break;
    case DbError::Kind::TooLong:
        sentence = QStringLiteral("Текст длиннее 255 символов не помещается в базу данных. "
                                  "Сократите его и повторите. Ничего не сохранено.");
        break;
    case DbError::Kind::Busy:
        sentence = QStringLiteral("База данных занята другой копией программы, действие не выполнено. Повторите его "
                                  "чуть позже.");
        break;
    case DbError::Kind::InputRefused:
        return error.engineText(); // the program's own sentence, nothing of the engine's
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
    case DbError::Kind::TimedOut:
        sentence = QStringLiteral("Сервер базы данных (%1) не ответил вовремя. Действие прервано, ничего не "
                                  "сохранено. Повторите его позже; если сервер не отвечает и дальше, сообщите "
                                  "его администратору.")
                       .arg(error.server());
        break;
    case DbError::Kind::RuleBroken:
        sentence = StoredRules::refusal(error.rule());
        break;
    case DbError::Kind::General:
        sentence = QStringLiteral("Ошибка базы данных. Действие не выполнено до конца.");
        break;
    }
    // The engine's own text (often English) follows the sentence, named as details.
    return sentence + QStringLiteral("\n\nПодробности: ") + error.engineText();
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
