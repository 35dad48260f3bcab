#pragma once

#include "Refusal.h"
#include "data/Engine.h"

class TDataModule3;

// Storing a set of marks of a project: the tutor's 27, an expert's 10 (the first or the second
// set) and the third expert's 10. Each is stored once and never changed; each store runs in a
// transaction of its own and reads there, as the database holds them now, the user's roles and the
// project's state, so that another copy's change since the list was read is respected.
// `marks` holds each criterion's parameter with its mark (MarkChoices::params()).
namespace Assessments {

// The tutor's marks (ADOQuery10): `tutor` holds the tutor's role, the project is his own and has
// no tutor's marks yet.
Outcome storeTutorMarks(TDataModule3& dataModule, qint64 tutor, const QVariant& project, const Params& marks);

// An expert's marks (ADOQuery12 or ADOQuery13): `expert` holds the expert's role and the project,
// assessed by its tutor, awaits him (ExpertTurn): the first set when none is stored, else the
// second when he did not store the first.
Outcome storeExpertMarks(TDataModule3& dataModule, qint64 expert, const QVariant& project, const Params& marks);

// The third expert's marks (thirdExpertMarks; a database of schema version 3 on): `expert` holds
// the expert's role, and the project still awaits a third expert who is neither of its experts nor
// its tutor.
Outcome storeThirdExpertMarks(TDataModule3& dataModule, qint64 expert, const QVariant& project, const Params& marks);

} // namespace Assessments
