#include "DbError.h"

#include "Journal.h"
#include "StoredRules.h"

#include <algorithm>
#include <iterator>

DbError::DbError(Kind kind, QString engineText, int code, Constraint constraint)
    : std::runtime_error(engineText.toStdString()), kind_(kind), engineText_(std::move(engineText)), code_(code),
      constraint_(constraint) {}

namespace {

// The sentence of each kind of error for each reader; a sentence "…OnServer" replaces the other
// for an error of a server, and %1 stands for the server's name. (Kind::RuleBroken says the
// broken rule, Kind::InputRefused is the program's own sentence.)
struct Sentences {
    DbError::Kind kind;
    const char* user;
    const char* administrator;
    const char* userOnServer = nullptr;
    const char* administratorOnServer = nullptr;
};

constexpr Sentences sentences[] = {
    {.kind = DbError::Kind::General,
     .user = "Ошибка базы данных. Действие не выполнено до конца.",
     .administrator = "Команда не выполнена.",
     .administratorOnServer = "Команда не выполнена (сервер: %1)."},
    {.kind = DbError::Kind::FileMissing,
     .user = "Не найден файл базы данных spr.res в рабочей папке программы. Запустите программу из папки с файлом "
             "базы данных или обратитесь к администратору.",
     .administrator = "Файл базы данных не найден: проверьте папку (в ней должен быть файл spr.res) или имя файла."},
    {.kind = DbError::Kind::WrongPassword,
     .user = "Файл spr.res не удалось открыть: пароль базы данных не подходит или файл не является базой данных "
             "программы. Восстановите файл из резервной копии или обратитесь к администратору.",
     .administrator = "Файл не открывается паролем программы: это не её база данных, или файл повреждён."},
    {.kind = DbError::Kind::UnknownSchema,
     .user = "Файл spr.res создан другой версией программы, работать с ним нельзя. Установите версию программы, "
             "которая его создала, или обратитесь к администратору.",
     .administrator = "База данных создана другой версией программы или не подготовлена для неё (базу прежней "
                      "версии обновляет команда ocenki-db upgrade).",
     .userOnServer = "База данных на сервере (%1) не подготовлена для программы или создана для другой её версии, "
                     "работать с ней нельзя. Обратитесь к администратору."},
    {.kind = DbError::Kind::Referenced,
     .user = "Запись не удалена: на неё ссылаются зарегистрированные проекты.",
     .administrator = "Запись не сохранена: она связана с записями, которых нет или которые на неё ссылаются."},
    {.kind = DbError::Kind::MissingReference,
     .user = "Запись не сохранена: выбранный в списке ученик, пользователь или справочная запись уже удалены. "
             "Выберите другую запись и повторите.",
     .administrator = "Запись не сохранена: она связана с записями, которых нет или которые на неё ссылаются."},
    {.kind = DbError::Kind::TooLong,
     .user = "Текст длиннее 255 символов не помещается в базу данных. Сократите его и повторите. Ничего не "
             "сохранено.",
     .administrator = "Текст длиннее 255 символов не помещается в базу данных."},
    {.kind = DbError::Kind::Busy,
     .user = "База данных занята другой копией программы, действие не выполнено. Повторите его чуть позже.",
     .administrator = "База данных занята другой программой; повторите команду чуть позже."},
    {.kind = DbError::Kind::Damaged,
     .user = "Файл базы данных spr.res повреждён: в нём недостаёт данных программы. Восстановите его из резервной "
             "копии (папка backups рядом с файлом) или обратитесь к администратору.",
     .administrator = "Файл базы данных повреждён или неполон; верните его из копии командой ocenki-db restore."},
    {.kind = DbError::Kind::ReadOnly,
     .user = "Изменения не сохранены: файл базы данных или его папка закрыты для записи. Попросите администратора "
             "дать вам право на запись в папку с файлом spr.res.",
     .administrator = "Файл или его папка закрыты для записи: команде нужны права на запись."},
    {.kind = DbError::Kind::RowGone,
     .user = "Изменения не сохранены: эту запись тем временем удалили в другой копии программы.",
     .administrator = "Запись не сохранена: она связана с записями, которых нет или которые на неё ссылаются."},
    {.kind = DbError::Kind::ServerUnreachable,
     .user = "Не удалось подключиться к серверу базы данных (%1): сервер не отвечает, или на нём нет такой базы "
             "данных или такого пользователя. Проверьте адрес сервера в ocenki.ini или в параметре --server.",
     .administrator = "Не удалось подключиться к серверу базы данных (%1)."},
    {.kind = DbError::Kind::WrongCredentials,
     .user = "Сервер базы данных (%1) не принял имя пользователя или пароль.",
     .administrator = "Сервер базы данных (%1) не принял имя пользователя или пароль."},
    {.kind = DbError::Kind::ConnectionLost,
     .user = "Связь с сервером базы данных (%1) прервалась. Действие не выполнено, ничего не сохранено. Повторите "
             "его: программа подключится к серверу заново.",
     .administrator = "Связь с сервером базы данных (%1) прервалась; команда не выполнена."},
    {.kind = DbError::Kind::NotAllowed,
     .user = "Сервер базы данных (%1) не разрешил это действие: у пользователя, под которым выполнен вход, нет на "
             "него права, или вход нужно выполнить заново. Ничего не сохранено.",
     .administrator = "Сервер базы данных (%1) не разрешил это действие: у роли, под которой выполнено "
                      "подключение, нет на него права."},
    {.kind = DbError::Kind::TimedOut,
     .user = "Сервер базы данных (%1) не ответил вовремя. Действие прервано, ничего не сохранено. Повторите его "
             "позже; если сервер не отвечает и дальше, сообщите его администратору.",
     .administrator = "Сервер базы данных (%1) не ответил вовремя; команда не выполнена."},
};

QString sentence(const DbError& error, DbError::Reader reader) {
    if (error.kind() == DbError::Kind::RuleBroken)
        return error.rule() == Journal::fixedRule ? Journal::fixedRefusal() : StoredRules::refusal(error.rule());
    const Sentences* found = std::find_if(std::begin(sentences), std::end(sentences),
                                          [&](const Sentences& s) { return s.kind == error.kind(); });
    if (found == std::end(sentences))
        found = &sentences[0];
    const bool forUser = reader == DbError::Reader::User;
    const char* onServer = forUser ? found->userOnServer : found->administratorOnServer;
    const char* text = !error.server().isEmpty() && onServer ? onServer : forUser ? found->user : found->administrator;
    QString result = QString::fromUtf8(text);
    return result.contains(QLatin1String("%1")) ? result.arg(error.server()) : result;
}

} // namespace

QString DbError::message(Reader reader) const {
    const bool oneLine = reader == Reader::Administrator;
    QString engine = engineText_;
    if (oneLine)
        engine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (kind_ == Kind::InputRefused)
        return engine;
    return sentence(*this, reader) +
           (oneLine ? QStringLiteral(" Подробности: ") : QStringLiteral("\n\nПодробности: ")) + engine;
}
