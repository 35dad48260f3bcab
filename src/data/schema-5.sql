-- Schema version 5: the journal of changes. Every write the program or the admin tool makes adds
-- one entry in the same transaction: when (UTC), who was signed in (id and name as they were then),
-- on which computer, what was done, to which record, and each changed field's old and new value.
-- An entry's hash is SHA-256 over its content and the previous entry's hash, so an entry changed or
-- removed afterwards breaks the chain, which `check` follows. The user's id is not a reference: the
-- entries of a user who is deleted stay as they were written.

CREATE TABLE journal (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    moment TEXT NOT NULL,
    user_id INTEGER,
    user_name TEXT NOT NULL,
    host TEXT NOT NULL,
    action TEXT NOT NULL,
    record_table TEXT,
    record_id INTEGER,
    changes TEXT NOT NULL,
    hash TEXT NOT NULL
);

CREATE INDEX journal_record ON journal (record_table, record_id);
-- The reader's filters by user and by action, each in the journal's order (newest first by id), so
-- that the first page of a filtered journal is found without reading the rest.
CREATE INDEX journal_user ON journal (user_id, id);
CREATE INDEX journal_user_name ON journal (user_name, id);
CREATE INDEX journal_action ON journal (action, id);

PRAGMA user_version = 5;
