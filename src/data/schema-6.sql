-- Schema version 6. On a server: who is signed in on each connection, and the rules of who may
-- write what, kept by the server itself (ServerSessions, ServerWriteRules).

PRAGMA user_version = 6;
