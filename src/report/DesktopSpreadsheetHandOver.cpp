#include "DesktopSpreadsheetHandOver.h"

#include "XlsxWorkbookWriter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

QString DesktopSpreadsheetHandOver::defaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("Оценки индивидуальных проектов"));
}

DesktopSpreadsheetHandOver::DesktopSpreadsheetHandOver(const QString& folder) : folder_(folder) {}

QString DesktopSpreadsheetHandOver::freePath(const QDateTime& when) const {
    const QDir dir(folder_);
    const QString stem = QStringLiteral("Отчет ") + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QString path = dir.filePath(stem + QStringLiteral(".xlsx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).xlsx").arg(stem).arg(n));
    return path;
}

QString DesktopSpreadsheetHandOver::save(const SpreadsheetTable& table) {
    if (!QDir().mkpath(folder_))
        throw std::runtime_error(
            QStringLiteral("Не удалось создать папку «%1».").arg(QDir::toNativeSeparators(folder_)).toStdString());
    const QString path = freePath(QDateTime::currentDateTime());
    XlsxWorkbookWriter::write(path, table, QStringLiteral("Отчет"));
    return path;
}

bool DesktopSpreadsheetHandOver::open(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
