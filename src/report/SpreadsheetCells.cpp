/*
 * Builds the cells of the program's own tables: a text cell, or a number cell holding both its
 * value and its displayed text, with NaN left as an empty cell.
 */
#include "SpreadsheetCells.h"

#include "data/RussianNumbers.h"

#include <cmath>

namespace SpreadsheetCells {

SpreadsheetCell textCell(const QString& text) {
    SpreadsheetCell cell;
    cell.kind = SpreadsheetCell::Kind::Text;
    cell.text = text;
    return cell;
}

SpreadsheetCell numberCell(double number, int decimals) {
    SpreadsheetCell cell;
    if (std::isnan(number))
        return cell;
    cell.kind = SpreadsheetCell::Kind::Number;
    cell.number = number;
    cell.text = RussianNumbers::fixed(number, decimals);
    return cell;
}

} // namespace SpreadsheetCells
