// The Russian words of a database error, for a user of the windows and for the admin tool.
#include "data/DbError.h"

#include <QTest>

namespace {

const QString engineText = QStringLiteral("disk I/O error\nat line 2");

QString sentenceOf(const QString& message, DbError::Reader reader) {
    return message.section(
        reader == DbError::Reader::User ? QStringLiteral("\n\nПодробности: ") : QStringLiteral(" Подробности: "), 0, 0);
}

} // namespace

class DbErrorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every kind, on a file and on a server, for both readers: a sentence of its own, then the
    // engine's text; the administrator's on one line.
    void everyKindHasItsSentence_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("server");
        for (int kind = 0; kind <= static_cast<int>(DbError::Kind::TimedOut); ++kind) {
            if (static_cast<DbError::Kind>(kind) == DbError::Kind::InputRefused)
                continue;
            QTest::addRow("kind %d, file", kind) << kind << QString();
            QTest::addRow("kind %d, server", kind) << kind << QStringLiteral("host db1, port 5432, database ocenki");
        }
    }
    void everyKindHasItsSentence() {
        QFETCH(int, kind);
        QFETCH(QString, server);
        const DbError error = DbError(static_cast<DbError::Kind>(kind), engineText).withServer(server);
        const DbError general = DbError(DbError::Kind::General, engineText).withServer(server);
        for (const DbError::Reader reader : {DbError::Reader::User, DbError::Reader::Administrator}) {
            const QString message = error.message(reader);
            const QString sentence = sentenceOf(message, reader);
            QVERIFY2(!sentence.isEmpty() && !sentence.contains(QLatin1String("%1")), qPrintable(message));
            if (error.kind() != DbError::Kind::General)
                QVERIFY2(sentence != sentenceOf(general.message(reader), reader), qPrintable(message));
            if (reader == DbError::Reader::User) {
                QCOMPARE(message, sentence + QStringLiteral("\n\nПодробности: ") + engineText);
            } else {
                QVERIFY2(!message.contains(QLatin1Char('\n')), qPrintable(message));
                QVERIFY(message.endsWith(QStringLiteral(" Подробности: disk I/O error at line 2")));
            }
        }
    }

    // An error of a server says which server, to the user and to the administrator.
    void serverErrorsNameTheServer_data() {
        QTest::addColumn<DbError::Kind>("kind");
        QTest::newRow("unreachable") << DbError::Kind::ServerUnreachable;
        QTest::newRow("credentials") << DbError::Kind::WrongCredentials;
        QTest::newRow("connection lost") << DbError::Kind::ConnectionLost;
        QTest::newRow("timed out") << DbError::Kind::TimedOut;
    }
    void serverErrorsNameTheServer() {
        QFETCH(DbError::Kind, kind);
        const QString server = QStringLiteral("host db1, port 5432, database ocenki");
        const DbError error = DbError(kind, engineText).withServer(server);
        QVERIFY(sentenceOf(error.message(DbError::Reader::User), DbError::Reader::User).contains(server));
        QVERIFY(
            sentenceOf(error.message(DbError::Reader::Administrator), DbError::Reader::Administrator).contains(server));
    }

    // A database of another version: the user is told whether it is the file or which server.
    void unknownSchemaSaysWhere() {
        const DbError onFile(DbError::Kind::UnknownSchema, engineText);
        QVERIFY(onFile.message(DbError::Reader::User).startsWith(QStringLiteral("Файл spr.res")));
        const DbError onServer = onFile.withServer(QStringLiteral("host db1"));
        QVERIFY(
            onServer.message(DbError::Reader::User).startsWith(QStringLiteral("База данных на сервере (host db1)")));
    }

    // The program's own refusal is its sentence alone, for the administrator on one line.
    void ownRefusalIsTheSentenceAlone() {
        const DbError error(DbError::Kind::InputRefused, QStringLiteral("Такой год уже есть.\nВведите другой."));
        QCOMPARE(error.message(DbError::Reader::User), QStringLiteral("Такой год уже есть.\nВведите другой."));
        QCOMPARE(error.message(DbError::Reader::Administrator), QStringLiteral("Такой год уже есть. Введите другой."));
    }
};

QTEST_MAIN(DbErrorTest)
#include "db_error_test.moc"
