#pragma once

#include "StudentFileTable.h"

#include <QString>

// Reads the first sheet of an .xlsx workbook as a table of texts: the archive is opened with
// minizip, the workbook, its relationships, the shared strings and the sheet are read with
// Qt's XML reader. Each row holding a value is a line numbered by its row; its cells stand in
// their columns (a gap is an empty cell). Whole numbers are written as digits ("2010").
namespace XlsxTableReader {

// Throws StudentFileError when the archive or its parts are damaged or encrypted.
StudentFileTable read(const QString& path);

} // namespace XlsxTableReader
