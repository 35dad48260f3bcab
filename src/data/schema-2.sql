-- Schema version 2: settings of the database that every client shows, by name. The About window
-- reads the organisation's contacts from here (developer.name, developer.title, developer.email,
-- developer.phone, and the same for consultant.*); the admin tool writes them.

CREATE TABLE nastr (
    name TEXT PRIMARY KEY,
    value TEXT CONSTRAINT value_len CHECK (length(value) <= 255)
);

PRAGMA user_version = 2;
