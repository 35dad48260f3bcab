#include "DbError.h"

DbError::DbError(Kind kind, QString engineText, int code, Constraint constraint)
    : std::runtime_error(engineText.toStdString()), kind_(kind), engineText_(std::move(engineText)), code_(code),
      constraint_(constraint) {}
