#include "DesktopSpreadsheetHandOver.h"

#include "XlsxWorkbookWriter.h"
#include "widgets/SystemTitle.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

QString DesktopSpreadsheetHandOver::defaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(SystemTitle::application);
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

QString DesktopSpreadsheetHandOver::save(const SpreadsheetWorkbook& sheets) {
    if (!QDir().mkpath(folder_))
        throw std::runtime_error(
            QStringLiteral("Не удалось создать папку «%1».").arg(QDir::toNativeSeparators(folder_)).toStdString());
    const QString path = freePath(QDateTime::currentDateTime());
    XlsxWorkbookWriter::write(path, sheets);
    return path;
}

bool DesktopSpreadsheetHandOver::open(const QString& path) {
    // The desktop's opener reports success as soon as it starts, even when no program takes
    // the file; so the desktop is asked first whether any program is set for workbooks.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                              QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
        if (query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
            query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
