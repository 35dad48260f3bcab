#pragma once

#include <QString>

// Who made the program and who helps with its use: shown in the About window.
struct SupportContact {
    QString fullName;
    QString jobTitle;
    QString email;
    QString phone;
};

namespace SupportContacts {

inline const SupportContact developer{QStringLiteral("Служба разработки системы оценивания"),
                                      QStringLiteral("Группа разработки программного обеспечения"),
                                      QStringLiteral("dev@ocenki.example"), QStringLiteral("+7 (000) 000-00-01")};
inline const SupportContact consultant{QStringLiteral("Служба сопровождения пользователей"),
                                       QStringLiteral("Консультант по эксплуатации системы"),
                                       QStringLiteral("help@ocenki.example"), QStringLiteral("+7 (000) 000-00-02")};

} // namespace SupportContacts
