#pragma once

#include <QtGlobal>
#include <vector>

// The order of a read's rows by their keys. An engine returns a list's keys in the order its plan
// visits them: the key's own order from the key's index, another from an index it found cheaper or
// a join. A million keys are put in order by their bits (a radix sort), several times faster than
// a sort comparing them.
namespace KeyOrder {

// The rows' numbers (0 … keys.size()-1) in the order of their keys; rows of equal keys in their
// order in the read.
std::vector<int> rowsByKey(const std::vector<qint64>& keys);

} // namespace KeyOrder
