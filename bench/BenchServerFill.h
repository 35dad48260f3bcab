#pragma once

class PostgresEngine;
class SqlCipherEngine;

// Fills an empty server database with a file's rows as fast as the server takes them: the schema
// made as the program makes it, then every table streamed by COPY in one transaction, and the keys'
// sequences moved past the greatest key. The session runs as a replica (superuser only), so the
// server's triggers (the users' write rules, the journal, the change counter) do not run per row:
// the file's rows met those rules when they were written. Throws DbError.
namespace BenchServerFill {
void copy(SqlCipherEngine& file, PostgresEngine& server);
}
