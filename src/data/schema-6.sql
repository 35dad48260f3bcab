-- Schema version 6.
--
-- The keys of the users' requests. A registration or an import of students carries a key the
-- program made when the user pressed the button, and stores it here in the same transaction as its
-- rows. When the connection breaks while the commit is under way, the program asks afterwards
-- whether the key is here and so knows whether the write was stored; a press repeated with the same
-- key finds it and stores nothing a second time. `id_zap` is the key of the row the request made (a
-- registration's project), `kol` the rows it added.
--
-- On a server also: who is signed in on each connection, and the rules of who may write what, kept
-- by the server itself (ServerSessions, ServerWriteRules).

CREATE TABLE zapros (
    kl TEXT NOT NULL PRIMARY KEY,
    moment TEXT NOT NULL,
    id_zap INTEGER,
    kol INTEGER NOT NULL
);

PRAGMA user_version = 6;
