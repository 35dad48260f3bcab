#include "DbError.h"

DbError::DbError(Kind kind, QString engineText, int code)
    : std::runtime_error(engineText.toStdString()), kind_(kind), engineText_(std::move(engineText)), code_(code) {}
