#pragma once

#include "StudentFileTable.h"

#include <QByteArray>

// Reads a .csv class list as school information systems export it: UTF-8 (with or without a
// byte order mark) or else Windows-1251; fields separated by ";" or "," (whichever the first
// line that holds one uses), quoted with '"' where needed, a doubled '"' inside quotes standing
// for one. Lines end with CR LF, LF or CR; a quoted field may hold a line break. A trailing empty
// line is not a line of the table.
namespace CsvTableReader {

// Throws StudentFileError when the bytes are not text (a binary file, UTF-16).
StudentFileTable read(const QByteArray& bytes);

} // namespace CsvTableReader
