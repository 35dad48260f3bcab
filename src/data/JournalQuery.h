#pragma once

#include "Engine.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// Which journal entries a reader asks for. Every part left empty lets every entry through.
struct JournalFilter {
    QDate from; // local dates, both days included
    QDate to;
    std::optional<qint64> userId; // the signed-in user's id the entry names
    QString userName;             // the name as the entry wrote it (the admin tool's entries have no id)
    QString action;               // a code of JournalActions
    std::optional<qint64> projectId;
    QString search; // any part of the user's name, the computer or the changes, case and Ё aside

    bool operator==(const JournalFilter&) const = default;
};

// One entry as the journal holds it, the moment in UTC.
struct JournalEntry {
    qint64 id = 0;
    QDateTime moment;
    std::optional<qint64> userId;
    QString userName;
    QString host;
    QString action;
    QString recordTable; // "" for a whole-base action
    std::optional<qint64> recordId;
    QString changes; // the JSON array as stored
};

// Reads the journal newest first, a page at a time: each page continues below the last entry read
// (id < last, by the primary key), so a page costs the same wherever it lies and whatever the
// journal's size when no filter, or one an index serves (user, action, project), is set. The
// search text is compared here, as the program's other searches compare it, on the rows the other
// filters select.
class JournalQuery {
public:
    JournalQuery(Engine& engine, JournalFilter filter, int pageSize = 200);

    // The next entries (up to the page size); empty once every entry has been read.
    QList<JournalEntry> nextPage();
    bool atEnd() const { return readAll_ && pending_.isEmpty(); }
    const JournalFilter& filter() const { return filter_; }

    // The users a reader may choose for the filter by user: every user there is now, by name in
    // Russian order (the id each entry holds; the admin tool's entries are found by the search).
    struct User {
        qint64 id = 0;
        QString name;
    };
    static QList<User> users(Engine& engine);

    // The stored form of a moment, and the stored text read back (UTC either way).
    static QString storedMoment(const QDateTime& moment);
    static QDateTime momentOf(const QString& stored);

private:
    // The next `limit` entries the filters select in the database, of them those with the search text.
    QList<JournalEntry> read(int limit);
    // Which rows hold the search text; empty without a search.
    std::vector<bool> searched(const ResultTable& table) const;

    Engine& engine_;
    JournalFilter filter_;
    QString foldedSearch_;
    int pageSize_;
    std::optional<qint64> below_; // the id of the last entry read
    bool readAll_ = false;        // the last select found no more entries
    QList<JournalEntry> pending_; // read but not yet given
};
