#pragma once

#include <QString>
#include <QVariant>

class Dataset;
class QWidget;
class TDataModule3;

// Re-reads the list a stored write changed. When another copy holds the file just then, the
// user is told that his write is stored (`stored`, e.g. "Проект зарегистрирован.") and that the
// list follows by itself; he must never repeat a write that went through. Returns true when the
// list was read at once. Other errors throw. `insertedKey`: the write inserted that row and nothing
// else (see TDataModule3::refreshAfterWrite).
bool refreshAfterWrite(QWidget* parent, TDataModule3& dataModule, Dataset* list, const QString& stored,
                       const QVariant& insertedKey = QVariant());
