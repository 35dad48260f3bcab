#pragma once

#include <QString>

// The rules of who may write what, kept by the server itself for the program's own role: a client
// holding the program's credentials (from any PC's ~/.pgpass) writes only what the user signed in
// on his connection (ServerSessions) may write through the program, whatever statement he sends.
//  - users (spr): an administrator only, and one administrator always remains;
//  - students (uch): a tutor, a head or an administrator;
//  - projects (proekt): a tutor registers one as himself, without marks; the only changes are the
//    assessments, each stored once, by the user the set names: the tutor's of his own project, the
//    first expert's after the tutor's, the second expert's by another expert, the third expert's
//    of a divergent project by none of its experts nor its tutor; no project is deleted;
//  - settings (nastr): the notice of a failed backup only;
//  - the journal: an entry is the signed-in user's own.
// The database's owner (the admin tool) is not bound by them. The same rules hold in the program's
// services, which refuse before anything reaches the server.
namespace ServerWriteRules {

// The schema version that brought them.
constexpr int sinceVersion = 6;

QString makeScript();

// Every function of the owner that runs with his rights searches the schema's own objects before
// the session's temporary ones, which a client could otherwise put in their place.
QString fixedSearchPathScript();

} // namespace ServerWriteRules
