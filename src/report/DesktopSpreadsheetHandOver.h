#pragma once

#include "SpreadsheetHandOver.h"

#include <QDateTime>

// Saves each report as a new .xlsx workbook "Отчет yyyy-MM-dd HH-mm-ss.xlsx" (the journal's under its
// own name) in a folder of the user's documents and opens it with the desktop's program for
// spreadsheets. A name already taken gets a counter, so no earlier report is ever overwritten.
class DesktopSpreadsheetHandOver : public SpreadsheetHandOver {
public:
    // The folder "Оценки индивидуальных проектов" in the user's documents.
    static QString defaultFolder();

    // `name` begins each workbook's file name: "Отчет", "Журнал изменений".
    explicit DesktopSpreadsheetHandOver(const QString& folder = defaultFolder(),
                                        const QString& name = QStringLiteral("Отчет"));

    QString folder() const { return folder_; }

    // The path a workbook saved at `when` gets: the first free one of
    // "<name> <when>.xlsx", "<name> <when> (2).xlsx", "<name> <when> (3).xlsx", …, taken at once by
    // an empty file of that name (for its owner only), so that two exports never get one name.
    // Throws std::runtime_error when the folder takes no file.
    QString claimFreePath(const QDateTime& when) const;

    QString save(const SpreadsheetWorkbook& sheets) override;
    bool open(const QString& path) override;

private:
    QString folder_;
    QString name_;
};
