#pragma once

#include <QString>
#include <optional>

// Reads a year of birth typed by the user as a 32-bit signed whole number: leading blanks and
// one sign are allowed, then decimal digits and nothing else. Anything else (empty text, a
// letter, a fraction, a trailing blank, a thousands separator, a hexadecimal form such as
// "$7C6" or "0x7C6", a value outside the 32-bit range) gives no value.
std::optional<qint32> parseYearOfBirth(const QString& text);
