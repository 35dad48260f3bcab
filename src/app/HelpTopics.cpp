#include "HelpTopics.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

namespace HelpTopics {

QString pageFor(const QString& viewName) {
    static const QHash<QString, QString> pages{
        {QStringLiteral("sPanel1"), QStringLiteral("admin.html")},
        {QStringLiteral("sPanel4"), QStringLiteral("admin.html")},
        {QStringLiteral("JournalView"), QStringLiteral("admin.html")},
        {QStringLiteral("sPanel5"), QStringLiteral("tutor.html")},
        {QStringLiteral("sPanel6"), QStringLiteral("tutor.html")},
        {QStringLiteral("sPanel7"), QStringLiteral("expert.html")},
        {QStringLiteral("Form4"), QStringLiteral("head.html")},
    };
    return pages.value(viewName, QStringLiteral("index.html"));
}

QStringList searchPaths() {
    const QDir program(QCoreApplication::applicationDirPath());
    return {QStringLiteral(":/help"), program.filePath(QStringLiteral("help")),
            QDir::cleanPath(program.filePath(QStringLiteral("../share/doc/ocenki")))};
}

} // namespace HelpTopics
