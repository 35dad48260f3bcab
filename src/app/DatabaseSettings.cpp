#include "DatabaseSettings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace DatabaseSettings {

namespace {

const QCommandLineOption serverOption(QStringLiteral("server"), QString(), QStringLiteral("CONNINFO"));
const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});

QCommandLineParser& parsed(QCommandLineParser& parser, const QStringList& arguments) {
    parser.addOption(serverOption);
    parser.addOption(helpOption);
    parser.parse(arguments); // an unknown option is someone else's (Qt's own, the test runner's)
    return parser;
}

QString serverOfIniFile() {
    const QString path = QDir::current().filePath(iniFileName);
    if (!QFileInfo::exists(path))
        return {};
    const QSettings ini(path, QSettings::IniFormat);
    const QVariant value = ini.value(QStringLiteral("database/server"));
    // A comma in an unquoted value makes a list of it; the connection string had the comma.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                    : value.toString().trimmed();
}

} // namespace

DatabaseLocation read(const QStringList& arguments) {
    QCommandLineParser parser;
    parsed(parser, arguments);
    if (parser.isSet(serverOption))
        return DatabaseLocation::server(parser.value(serverOption));
    const QString server = serverOfIniFile();
    if (!server.isEmpty())
        return DatabaseLocation::server(server);
    return DatabaseLocation::file();
}

bool helpRequested(const QStringList& arguments) {
    QCommandLineParser parser;
    return parsed(parser, arguments).isSet(helpOption);
}

QString helpText() {
    return QStringLiteral(
        "Использование: ocenki [--server CONNINFO]\n"
        "\n"
        "Оценки индивидуальных проектов. Без параметров программа работает с файлом базы данных\n"
        "spr.res в рабочей папке.\n"
        "\n"
        "Параметры:\n"
        "  --server CONNINFO  работать с базой данных на сервере PostgreSQL; CONNINFO - строка\n"
        "                     подключения libpq, например \"host=db1 port=5432 dbname=ocenki user=ivanova\",\n"
        "                     \"service=ocenki\" или \"postgresql://ivanova@db1/ocenki\"\n"
        "                     (пароль - в ~/.pgpass, сервис - в ~/.pg_service.conf)\n"
        "  -h, --help         показать эту справку\n"
        "\n"
        "Сервер можно указать и в файле ocenki.ini в рабочей папке:\n"
        "  [database]\n"
        "  server=host=db1 port=5432 dbname=ocenki user=ivanova\n"
        "Параметр --server важнее файла ocenki.ini.\n");
}

} // namespace DatabaseSettings
