#include "ReportWindowTest.h"

#include "data/TDataModule3.h"
#include "report/TForm4.h"
#include "widgets/DbLookupComboBox.h"

#include <QDir>

TForm4* ReportWindowTest::form() const {
    return program_->Form4();
}

Dataset* ReportWindowTest::report() const {
    return program_->DataModule3->ADOQuery14;
}

QString ReportWindowTest::freshOutFolder() {
    out_ = std::make_unique<QTemporaryDir>();
    return out_->path();
}

void ReportWindowTest::showPrepared() {
    form()->prepareReport();
    form()->show();
}

void ReportWindowTest::chooseYear(const QString& year) {
    DbLookupComboBox* years = form()->sDBLookupComboBox1;
    years->chooseRow(years->findText(year));
}

QStringList ReportWindowTest::savedFiles() const {
    return QDir(out_->path()).entryList(QDir::Files | QDir::Hidden);
}
