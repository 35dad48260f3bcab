#include "RefreshAfterWrite.h"

#include "MessageBox.h"
#include "data/TDataModule3.h"

bool refreshAfterWrite(QWidget* parent, TDataModule3& dataModule, Dataset* list, const QString& stored) {
    if (dataModule.refreshAfterWrite(list))
        return true;
    MessageBox::information(parent, stored + QStringLiteral(" Список обновится, когда база освободится."));
    return false;
}
