#pragma once

#include "JournalQuery.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A journal entry's record and changes as its reader reads them, in Russian: "ФИО: Иванов → Петров;
// пароль изменён; Роль «эксперт»: нет → да; Руководитель, «Выбор темы»: 1 → 2". The titles of the
// stored fields are the one table here.
namespace JournalChangeText {

// The name of the row `id` of `table` ("spr", "uch", "god", "disc", "napr", "proekt"); empty when it
// is not known (the row is gone), and the number is shown instead.
using NameOf = std::function<QString(const QString& table, qint64 id)>;

// The reader's title of a stored field ("fio" → "ФИО", "i1_1" → "Руководитель, «Выбор темы»"); the
// field itself for one the table does not know.
QString fieldTitle(const QString& field);

// The changes (the stored JSON array) as one line, the fields in their order, "; " between them.
// A text that is no such array is shown as it is.
QString changes(const QString& json, const NameOf& nameOf = {});

// The changed record: "Проект: Иванов Иван, «Тема»", "Пользователь: Петров П. П.", "Вся база".
QString record(const QString& table, std::optional<qint64> id, const NameOf& nameOf = {});

// The columns an entry is read in: «Когда», «Пользователь», «Компьютер», «Действие», «Запись»,
// «Изменения»; and an entry's texts for them, the moment in local time ("13.12.2026 15:04:05").
const QStringList& columnTitles();
QStringList rowTexts(const JournalEntry& entry, const NameOf& nameOf = {});

} // namespace JournalChangeText
