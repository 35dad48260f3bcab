/*
 * Decides whether a project in the experts' list awaits a given expert, from whether its first
 * expert set is stored and who stored it.
 */
#include "ExpertTurn.h"

#include "data/Dataset.h"

namespace ExpertTurn {

bool awaits(bool firstSetStored, qint64 firstExpert, qint64 expert) {
    return !firstSetStored || firstExpert != expert;
}

bool awaits(const Dataset& list, int row, qint64 expert) {
    // Any nonzero oc_e1 counts as a stored first set.
    return awaits(list.valueAt(row, list.columnIndex(QStringLiteral("oc_e1"))).toInt() != 0,
                  list.valueAt(row, list.columnIndex(QStringLiteral("id_e1"))).toLongLong(), expert);
}

} // namespace ExpertTurn
