#include "RoleMenus.h"

#include "services/ActingUser.h"

namespace RoleMenus {

const QList<Rule>& rules() {
    static const QList<Rule> table{
        // Each menu shows where its writes are allowed (ActingUser, the rule the services check at
        // every write); "Справочники" also holds the users directory, which heads read.
        {"N3", [](const Roles& r) { return ActingUser::allows(r, ActingUser::Duty::TutorWork); }},
        {"N5", [](const Roles& r) { return ActingUser::allows(r, ActingUser::Duty::ExpertWork); }},
        {"N6", [](const Roles& r) { return r.head; }},
        {"C1",
         [](const Roles& r) { return ActingUser::allows(r, ActingUser::Duty::KeepStudents) || r.head || r.admin; }},
        {"N2", [](const Roles& r) { return r.head || r.admin; }},
        {"N4", [](const Roles&) { return true; }}, // shown whenever "Справочники" is
        // The journal of changes: who changed what, for those who answer for the data.
        {"JournalItem", [](const Roles& r) { return r.head || r.admin; }},
    };
    return table;
}

bool shows(const QString& entry, const Roles& roles) {
    for (const Rule& rule : rules())
        if (entry == QLatin1String(rule.entry))
            return rule.visible(roles);
    return true;
}

QStringList visibleEntries(const Roles& roles) {
    QStringList shown;
    for (const Rule& rule : rules())
        if (rule.visible(roles))
            shown << QString::fromLatin1(rule.entry);
    return shown;
}

const QStringList& roleMenus() {
    static const QStringList menus{"N3", "N5", "N6", "C1"};
    return menus;
}

} // namespace RoleMenus
