#pragma once

#include "CachedRussianOrder.h"
#include "Engine.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <atomic>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The engine over one SQLCipher connection. Prepared statements are kept by their text,
// since the program runs the same few statements again and again. Owned by the thread that opens
// it (see Engine for which that is); interrupt() alone may come from another.
class SqlCipherEngine : public Engine {
public:
    enum class OpenMode { ExistingFile, CreateFile };

    // Opens and keys the file, proves the key with a read, turns foreign keys on and sets a
    // busy timeout so several processes can share the file. Throws DbError.
    static std::unique_ptr<SqlCipherEngine> open(const QString& path, const QByteArray& key, OpenMode mode);
    ~SqlCipherEngine() override;

    Dialect dialect() const override { return Dialect::SQLite; }

    ResultTable select(const QString& sql, const Params& params) override;
    int execute(const QString& sql, const Params& params) override;
    void executeScript(const QString& sql) override;
    qint64 lastInsertId() const override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void setBusyTimeout(int milliseconds) override;
    int busyTimeout() const override { return busyTimeoutMs_; }
    // PRAGMA data_version (another connection's commits) and this connection's writes.
    ChangeMark changeMark() override;
    int statementsKept() const override { return static_cast<int>(statements_.size()); }
    void interrupt() override;

    sqlite3* handle() const { return db_; }
    // Whether the file could only be opened for reading (the user may not write it).
    bool isReadOnly() const;

    // Another copy's read of a large report holds the file for about a second per 100 000
    // projects, and a write must outwait it: five seconds covers the largest files in use. The
    // wait is shown to the user from its first moment (see Engine::setWaitObserver).
    static constexpr int defaultBusyTimeoutMs = 5000;

    // The page cache in KiB for a file of `fileBytes`: the whole file, so that a second read of the
    // projects finds them decrypted, within bounds that keep a tiny file fast and a huge one from
    // taking the machine's memory.
    static qint64 cacheKibFor(qint64 fileBytes);

private:
    // Ends the shown wait of a statement when the statement is over.
    struct WaitEnd {
        SqlCipherEngine& engine;
        ~WaitEnd();
    };

    explicit SqlCipherEngine(sqlite3* db);
    static int onBusy(void* context, int attempt);
    sqlite3_stmt* prepared(const QString& sql, const Params& params);
    [[noreturn]] void fail(int code) const;

    sqlite3* db_;
    QHash<QString, sqlite3_stmt*> statements_;
    int busyTimeoutMs_ = defaultBusyTimeoutMs;
    QElapsedTimer waitTimer_;
    bool waiting_ = false;
    std::atomic<bool> interrupted_{false}; // set by interrupt(): no more waiting for a lock
    bool opened_ = false;                  // the file is open and keyed: later failures are those of statements
    CachedRussianOrder russianOrder_;      // the collation RU of this connection
};
