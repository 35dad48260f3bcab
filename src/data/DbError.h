#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the data layer. `kind` tells the cases a user can act on apart;
// `engineText` is the engine's own message, shown to the user beside our sentence.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        General,
        FileMissing,       // no database file where it is looked for
        WrongPassword,     // the key does not open the file, or it is no database at all
        UnknownSchema,     // a database this program does not know how to use
        Referenced,        // a row that other rows refer to cannot be deleted
        MissingReference,  // a row refers to one that is gone (deleted meanwhile)
        TooLong,           // a text longer than its column allows
        Busy,              // another process holds the file (or, on a server, the rows)
        Damaged,           // the file is damaged, empty, or lacks tables of the schema
        ReadOnly,          // the file, or the folder that must take its journal, cannot be written
        RowGone,           // the row being saved was deleted meanwhile: nothing was saved
        InputRefused,      // the program's own refusal; `engineText` is the sentence for the user
        ServerUnreachable, // no connection to the database server could be made
        WrongCredentials,  // the server refused the user name or the password
        ConnectionLost,    // the connection to the server broke; the statement did not happen
        TimedOut,          // the server did not answer in time; the statement was given up
        RuleBroken,        // the row breaks a rule the database keeps (StoredRules); `rule()` names it
        NotAllowed,        // the server refused the signed-in user (or the program's role) the write
    };

    // Which rule of the schema a refused write broke, as the engine reports it. What that means
    // to the user depends on the statement (see Statement), not on the engine's wording.
    enum class Constraint { None, ForeignKey, Check, NotNull, Unique };

    DbError(Kind kind, QString engineText, int code = 0, Constraint constraint = Constraint::None);

    // Who reads the error: a user of the program's windows, or an administrator at the command line
    // of the admin tool, whom other advice fits.
    enum class Reader { User, Administrator };
    // The error in Russian for that reader: a sentence of what failed and what to do, then the
    // engine's own text after "Подробности:" (for the administrator all on one line). The
    // program's own refusals (Kind::InputRefused) are the sentence alone.
    QString message(Reader reader) const;

    Kind kind() const { return kind_; }
    const QString& engineText() const { return engineText_; }
    int code() const { return code_; }
    Constraint constraint() const { return constraint_; }
    // The name of the database's rule the row broke (StoredRules), for Kind::RuleBroken.
    const QString& rule() const { return rule_; }

    // The error of a write refused by the database's rule of that name.
    static DbError ruleBroken(const QString& rule, QString engineText, int code) {
        DbError error(Kind::RuleBroken, std::move(engineText), code, Constraint::Check);
        error.rule_ = rule;
        return error;
    }

    // The same error with the meaning a statement gives it.
    DbError withKind(Kind kind) const {
        DbError error(kind, engineText_, code_, constraint_);
        error.server_ = server_;
        error.rule_ = rule_;
        return error;
    }

    // The server the error comes from, as the user may name it ("host db1, port 5432, database
    // ocenki"; never a password); empty for the database file.
    const QString& server() const { return server_; }
    DbError withServer(const QString& server) const {
        DbError error = *this;
        error.server_ = server;
        return error;
    }

private:
    Kind kind_;
    QString engineText_;
    int code_;
    Constraint constraint_;
    QString server_;
    QString rule_;
};
