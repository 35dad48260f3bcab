#pragma once

#include "data/Session.h"

#include <QStringList>

// Which entries of the main menu a signed-in user sees, by his four role flags: one rule per
// entry, named by the entry's objectName.
namespace RoleMenus {

struct Rule {
    const char* entry;
    bool (*visible)(const Roles& roles);
};

// The role menus "Тьютор" (N3), "Эксперт" (N5), "Руководитель" (N6), "Справочники" (C1), then the
// items of "Справочники": "Пользователи" (N2), "Ученики" (N4) and "Журнал изменений" (JournalItem).
const QList<Rule>& rules();

// Whether the roles show the entry named `entry`: its rule, or shown when the table has none (the view
// items of "Тьютор" and "Эксперт" show whenever their menu does).
bool shows(const QString& entry, const Roles& roles);

// The entries of `rules()` that the roles show, in the table's order.
QStringList visibleEntries(const Roles& roles);

// The four role menus, hidden at every press of "Войти" before the password is tested.
const QStringList& roleMenus();

} // namespace RoleMenus
