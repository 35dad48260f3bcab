#include "Students.h"

#include "ActingUser.h"
#include "OnceOnly.h"
#include "data/DbError.h"
#include "data/InputRules.h"
#include "data/Journal.h"
#include "data/RequestKeys.h"
#include "data/TDataModule3.h"
#include "data/Transaction.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

namespace Students {

namespace {

constexpr int retryPauseMs = 25;
// The pause between two attempts to store a class list while the file is busy.
constexpr int attemptPauseMs = 200;

Params insertParams(const QString& fio, qint32 year) {
    return {{QStringLiteral("p1"), fio}, {QStringLiteral("p2"), year}};
}

// While a class list is stored on the file: its pages stay in memory until the commit (no early
// write of the file, which would wait for every reader at every insert), and a busy commit is
// retried here rather than waited for inside the engine. Put back as they were at the end.
class FileImportSettings {
public:
    explicit FileImportSettings(Engine& engine)
        : engine_(engine), file_(engine.dialect() == Engine::Dialect::SQLite), timeout_(engine.busyTimeout()) {
        if (!file_)
            return;
        engine_.executeScript(QStringLiteral("PRAGMA cache_spill=OFF;"));
        engine_.setBusyTimeout(0);
    }
    ~FileImportSettings() {
        if (!file_)
            return;
        engine_.setBusyTimeout(timeout_);
        try {
            engine_.executeScript(QStringLiteral("PRAGMA cache_spill=ON;"));
        } catch (...) {
            // Only a larger cache for this connection remains; nothing else depends on it.
        }
    }
    FileImportSettings(const FileImportSettings&) = delete;
    FileImportSettings& operator=(const FileImportSettings&) = delete;

    bool file() const { return file_; }

private:
    Engine& engine_;
    bool file_;
    int timeout_;
};

// Waits before the class list is stored again after its commit found the file busy (another
// program reading it): nothing is held meanwhile, the transaction having been rolled back, and the
// user is told every few milliseconds. The list is stored again after a pause long enough that
// redoing it costs little beside the wait. Gives up, as a single write would, once the file has
// stayed busy for the timeout; throws the Busy error then, or InputRefused when the user stopped
// the wait.
void awaitFreeFile(QElapsedTimer& waited, int timeoutMs, const DbError& busy, const WaitForCommit& waiting) {
    if (!waited.isValid())
        waited.start();
    if (waited.elapsed() >= timeoutMs)
        throw busy;
    const qint64 nextAttempt = std::min<qint64>(waited.elapsed() + attemptPauseMs, timeoutMs);
    do {
        if (waiting && !waiting(waited.elapsed(), timeoutMs))
            throw DbError(DbError::Kind::InputRefused,
                          QStringLiteral("Добавление отменено, пока база данных была занята другой программой."));
        QThread::msleep(retryPauseMs);
    } while (waited.elapsed() < nextAttempt);
}

} // namespace

Outcome validity(const QString& fio, std::optional<qint32> year) {
    // A name of blanks only is no name; a year of birth must be one a pupil can have.
    if (InputRules::isBlank(fio) || !year || !InputRules::isPlausibleYearOfBirth(*year))
        return {Refusal::StudentIncomplete};
    if (const QString problem = InputRules::problem(fio, QStringLiteral("ФИО ученика")); !problem.isEmpty())
        return {Refusal::InputProblem, problem};
    return {};
}

Outcome add(TDataModule3& dataModule, qint64 user, const QString& fio, std::optional<qint32> year) {
    if (const Outcome invalid = validity(fio, year); !invalid.done())
        return invalid;
    Engine& engine = dataModule.engine();
    return ActingUser::perform(engine, user, ActingUser::Duty::KeepStudents, [&] {
        Outcome outcome;
        outcome.rows = dataModule.ADOQuery18->exec(insertParams(fio, *year));
        outcome.key = engine.lastInsertId();
        Journal::append(engine, {Journal::userOf(engine, user),
                                 QStringLiteral("student.add"),
                                 QStringLiteral("uch"),
                                 outcome.key,
                                 {{QStringLiteral("fio"), {}, fio}, {QStringLiteral("god_r"), {}, *year}}});
        return outcome;
    });
}

Outcome remove(TDataModule3& dataModule, qint64 user, const QVariant& key) {
    Engine& engine = dataModule.engine();
    return ActingUser::perform(engine, user, ActingUser::Duty::KeepStudents, [&] {
        Outcome outcome;
        const ResultTable row =
            engine.select(QStringLiteral("SELECT fio, god_r FROM uch WHERE id=:p1"), {{QStringLiteral("p1"), key}});
        // A null key deletes nothing. A student that projects refer to is refused by the database.
        outcome.rows = dataModule.ADOQuery20->exec({{QStringLiteral("p1"), key}});
        if (outcome.rows > 0 && row.rowCount > 0)
            Journal::append(engine, {Journal::userOf(engine, user),
                                     QStringLiteral("student.delete"),
                                     QStringLiteral("uch"),
                                     key,
                                     {{QStringLiteral("fio"), row.columns[0].value(0), {}},
                                      {QStringLiteral("god_r"), row.columns[1].value(0), {}}}});
        return outcome;
    });
}

Outcome addAll(TDataModule3& dataModule, qint64 user, const QList<NewStudent>& students, const QString& requestKey,
               const WaitForCommit& waiting) {
    for (const NewStudent& student : students)
        if (const Outcome invalid = validity(student.fio, student.year); !invalid.done())
            return invalid;
    Engine& engine = dataModule.engine();
    OnceOnly once(
        engine, requestKey, dataModule.schemaVersion() >= RequestKeys::sinceVersion,
        {QStringLiteral("Эти ученики уже были добавлены при прошлом нажатии; второй раз они не записаны."),
         QStringLiteral("Связь с сервером прервалась при сохранении, но ученики из файла добавлены."),
         QStringLiteral("Связь с сервером прервалась при сохранении, и ни один ученик из файла не добавлен. "
                        "Добавьте их ещё раз."),
         QStringLiteral("Связь с сервером прервалась при сохранении, и узнать, добавлены ли ученики из файла, не "
                        "удалось. Добавьте их ещё раз, когда связь восстановится: дважды они не будут записаны.")});
    // One attempt: the whole list in one transaction, as every write of a service is made. On the
    // file a commit that finds the file busy is not waited for inside the transaction: the attempt
    // is rolled back (nothing held) and made again once the wait has been shown.
    bool written = false;
    const auto attempt = [&] {
        // Put back once the attempt's transaction has ended, either way.
        std::optional<FileImportSettings> settings;
        return ActingUser::perform(
            engine, user, ActingUser::Duty::ImportStudents,
            [&] {
                settings.emplace(engine); // in the transaction: its start waits for a writer as any does
                Outcome outcome;
                QList<Journal::Change> added;
                added.reserve(students.size());
                for (const NewStudent& student : students) {
                    outcome.rows += dataModule.ADOQuery18->exec(insertParams(student.fio, student.year));
                    added.append({QStringLiteral("fio"), {}, student.fio});
                }
                Journal::append(engine, {Journal::userOf(engine, user),
                                         QStringLiteral("student.import"),
                                         QStringLiteral("uch"),
                                         {},
                                         added});
                written = settings->file();
                return outcome;
            },
            &once);
    };
    QElapsedTimer waited;
    for (;;) {
        try {
            written = false;
            return attempt();
        } catch (const DbError& error) {
            // Busy once the list is written is the file's commit finding other clients reading.
            if (error.kind() != DbError::Kind::Busy || !written)
                throw;
            awaitFreeFile(waited, engine.busyTimeout(), error, waiting);
        }
    }
}

} // namespace Students
