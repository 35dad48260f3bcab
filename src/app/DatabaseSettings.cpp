#include "DatabaseSettings.h"

#include "widgets/SystemTitle.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace DatabaseSettings {

namespace {

const QCommandLineOption serverOption(QStringLiteral("server"), QString(), QStringLiteral("CONNINFO"));
const QCommandLineOption databaseOption(QStringLiteral("database"), QString(), QStringLiteral("DIR"));
const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
const QCommandLineOption versionOption(QStringList{QStringLiteral("v"), QStringLiteral("version")});

void parse(QCommandLineParser& parser, const QStringList& arguments) {
    parser.addOptions({serverOption, databaseOption, helpOption, versionOption});
    parser.parse(arguments); // an unknown option is someone else's (Qt's own, the test runner's)
}

QString iniValue(const QSettings& ini, const QString& key) {
    const QVariant value = ini.value(QStringLiteral("database/") + key);
    // A comma in an unquoted value makes a list of it; the connection string had the comma.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                    : value.toString().trimmed();
}

// The database an ini file names, if it names one.
std::optional<DatabaseLocation> fromIniFile(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    const QSettings ini(path, QSettings::IniFormat);
    if (const QString server = iniValue(ini, QStringLiteral("server")); !server.isEmpty())
        return DatabaseLocation::server(server);
    if (const QString dir = iniValue(ini, QStringLiteral("dir")); !dir.isEmpty())
        return DatabaseLocation::file(QFileInfo(path).absoluteDir().absoluteFilePath(dir));
    return std::nullopt;
}

// How long the program waits for a server's answer: the first ini file that says it ([database]
// timeout=SECONDS) decides, 10 seconds otherwise; a value that is no positive number is ignored.
int answerTimeoutMs(const IniFiles& files) {
    for (const QString& path : {files.workingDirectory, files.user, files.system}) {
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        bool number = false;
        const double seconds =
            iniValue(QSettings(path, QSettings::IniFormat), QStringLiteral("timeout")).toDouble(&number);
        if (number && seconds > 0)
            return static_cast<int>(std::min(seconds, 3600.0) * 1000);
    }
    return defaultAnswerTimeoutMs;
}

Choice chosenLocation(const QStringList& arguments, const IniFiles& files) {
    QCommandLineParser parser;
    parse(parser, arguments);
    if (parser.isSet(serverOption))
        return {DatabaseLocation::server(parser.value(serverOption)), QStringLiteral("параметр --server")};
    if (parser.isSet(databaseOption))
        return {DatabaseLocation::file(QDir::current().absoluteFilePath(parser.value(databaseOption))),
                QStringLiteral("параметр --database")};
    for (const QString& path : {files.workingDirectory, files.user, files.system})
        if (const auto location = fromIniFile(path))
            return {*location, QStringLiteral("файл %1").arg(QDir::toNativeSeparators(path))};
    return {DatabaseLocation::file(), QStringLiteral("рабочая папка (ничего не настроено)")};
}

} // namespace

IniFiles standardIniFiles() {
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return {QDir::current().filePath(iniFileName),
            userFolder.isEmpty() ? QString() : QDir(userFolder).filePath(iniFileName),
            QStringLiteral("/etc/ocenki/") + iniFileName};
}

Choice choose(const QStringList& arguments, const IniFiles& files) {
    Choice choice = chosenLocation(arguments, files);
    if (choice.location.isServer())
        choice.location.answerTimeoutMs = answerTimeoutMs(files);
    return choice;
}

Request request(const QStringList& arguments) {
    QCommandLineParser parser;
    parse(parser, arguments);
    if (parser.isSet(helpOption))
        return Request::Help;
    if (parser.isSet(versionOption))
        return Request::Version;
    return Request::Run;
}

QString versionText() {
    return QStringLiteral("ocenki " OCENKI_VERSION "\n");
}

QString helpText(const QStringList& arguments) {
    const IniFiles files = standardIniFiles();
    const Choice choice = choose(arguments, files);
    return QStringLiteral(
               "Использование: ocenki [--server CONNINFO | --database ПАПКА]\n"
               "\n"
               "%1, версия " OCENKI_VERSION ".\n"
               "Без параметров и настроек программа работает с файлом базы данных spr.res в рабочей папке.\n"
               "\n"
               "Параметры:\n"
               "  --server CONNINFO  работать с базой данных на сервере PostgreSQL; CONNINFO - строка\n"
               "                     подключения libpq, например \"host=db1 port=5432 dbname=ocenki user=ivanova\",\n"
               "                     \"service=ocenki\" или \"postgresql://ivanova@db1/ocenki\"\n"
               "                     (пароль - в ~/.pgpass, сервис - в ~/.pg_service.conf)\n"
               "  --database ПАПКА   работать с файлом spr.res в указанной папке\n"
               "  -v, --version      показать версию программы\n"
               "  -h, --help         показать эту справку\n"
               "\n"
               "Базу данных можно указать и в файле ocenki.ini, в разделе [database]:\n"
               "  [database]\n"
               "  server=host=db1 port=5432 dbname=ocenki user=ivanova\n"
               "или\n"
               "  [database]\n"
               "  dir=/srv/ocenki\n"
               "Строка timeout=СЕКУНДЫ в том же разделе задаёт, сколько ждать ответа сервера, прежде чем\n"
               "прервать действие (по умолчанию 10).\n"
               "Программа ищет ocenki.ini по очереди: в рабочей папке (%2), в настройках пользователя (%3)\n"
               "и в общих настройках компьютера (%4). Действует первое найденное указание; параметры\n"
               "командной строки важнее любого файла.\n"
               "\n"
               "Сейчас выбрана база данных: %5 (%6).\n")
        .arg(SystemTitle::application, QDir::toNativeSeparators(files.workingDirectory),
             QDir::toNativeSeparators(files.user), QDir::toNativeSeparators(files.system), choice.location.describe(),
             choice.source);
}

} // namespace DatabaseSettings
