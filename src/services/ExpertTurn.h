#pragma once

#include <QtGlobal>

class Dataset;

// Whose turn a project of the experts' list is: every project there lacks an expert's set of marks,
// but the expert who stored its first set never stores its second (that is another expert's).
namespace ExpertTurn {

// Whether a project that lacks an expert's set awaits `expert`: its first set is not stored, or it
// was stored by another expert (`firstExpert`).
bool awaits(bool firstSetStored, qint64 firstExpert, qint64 expert);

// Whether the project in `row` of the experts' list (fields oc_e1 and id_e1) awaits `expert`.
bool awaits(const Dataset& list, int row, qint64 expert);

} // namespace ExpertTurn
