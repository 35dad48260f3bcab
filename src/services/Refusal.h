#pragma once

#include <QString>
#include <QVariant>

// Why a write of a service was not done. The services return it as a value; the views turn it
// into the sentence for the user (sentence()) once the transaction has ended.
enum class Refusal {
    None,
    UserDeleted,         // the signed-in user's row is gone (deleted in another copy)
    NotTutor,            // the tutor's role is not held now
    NotExpert,           // the expert's role is not held now
    NotStudentsKeeper,   // none of the roles that keep the students directory is held now
    NotStudentsImporter, // neither the head's nor the administrator's role is held now
    InputProblem,        // a text or a number the input rules refuse; Outcome::detail says which
    StudentIncomplete,   // a student without a name or without a plausible year of birth
    ProjectGone,         // the project is no longer in the database
    NotOwnProject,       // the tutor's marks of a project of another tutor
    TutorMarksStored,    // the tutor's marks are stored already
    NoTutorMarks,        // an expert's marks of a project without the tutor's
    AlreadyFirstExpert,  // the expert stored the project's first set himself
    ExpertSetsStored,    // both experts' sets are stored already
    NotForThirdExpert,   // no third assessment is awaited from this expert (another stored it)
    LostUnstored,        // the connection broke during the commit, and the database holds nothing of it
    OutcomeUnknown,      // the connection broke during the commit, and the database could not be asked
};

// What a write of a service came to: done, with the key of a new row when it made one, or refused.
struct Outcome {
    Outcome() = default;
    Outcome(Refusal why, QString sentence = {}) : refusal(why), detail(std::move(sentence)) {}

    // How a write that is done came to be stored: by this press, by an earlier press of the same
    // request (nothing stored again), or by this press whose commit lost its answer.
    enum class Arrival { Now, Before, DespiteLostConnection };

    Refusal refusal = Refusal::None;
    // For Refusal::InputProblem: the input rule's sentence; for LostUnstored, OutcomeUnknown and an
    // arrival other than Now: the sentence that tells the user what became of the write.
    QString detail;
    Arrival arrival = Arrival::Now;
    QVariant key; // the new row's key, when the write added one
    int rows = 0; // the rows the write added or changed

    bool done() const { return refusal == Refusal::None; }
    // Whether the signed-in user is gone: the program then returns to the sign-in window.
    bool endsSession() const { return refusal == Refusal::UserDeleted; }
    // Whether the database holds a definite answer: done or not. An unknown outcome keeps the
    // request's key, so that the next press sends the same request again.
    bool known() const { return refusal != Refusal::OutcomeUnknown; }
};

// The sentence for the user; empty for Refusal::None.
QString sentence(const Outcome& outcome);
