#include "RefreshAfterWrite.h"

#include "MessageBox.h"
#include "data/TDataModule3.h"

bool refreshAfterWrite(QWidget* parent, TDataModule3& dataModule, Dataset* list, const QString& stored,
                       const QVariant& insertedKey) {
    if (dataModule.refreshAfterWrite(list, insertedKey))
        return true;
    MessageBox::information(parent, stored + QStringLiteral(" Список обновится, когда база освободится."));
    return false;
}
