#include "DesktopSpreadsheetHandOver.h"

#include "XlsxWorkbookWriter.h"
#include "widgets/SystemTitle.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

QString DesktopSpreadsheetHandOver::defaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(SystemTitle::application);
}

DesktopSpreadsheetHandOver::DesktopSpreadsheetHandOver(const QString& folder, const QString& name)
    : folder_(folder), name_(name) {}

QString DesktopSpreadsheetHandOver::claimFreePath(const QDateTime& when) const {
    const QDir dir(folder_);
    const QString stem = name_ + QLatin1Char(' ') + when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    for (int n = 1;; ++n) {
        const QString path =
            dir.filePath(n == 1 ? stem + QStringLiteral(".xlsx") : QStringLiteral("%1 (%2).xlsx").arg(stem).arg(n));
        // Made here and now, so that another export of the same second (another copy of the
        // program, say) takes the next name instead of writing over this one.
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            return path;
        if (!QFileInfo::exists(path))
            throw std::runtime_error(QStringLiteral("Не удалось создать файл «%1»: %2.")
                                         .arg(QDir::toNativeSeparators(path), claim.errorString())
                                         .toStdString());
    }
}

QString DesktopSpreadsheetHandOver::save(const SpreadsheetWorkbook& sheets) {
    if (!QDir().mkpath(folder_))
        throw std::runtime_error(
            QStringLiteral("Не удалось создать папку «%1».").arg(QDir::toNativeSeparators(folder_)).toStdString());
    const QString path = claimFreePath(QDateTime::currentDateTime());
    try {
        XlsxWorkbookWriter::write(path, sheets); // replaces the empty file it claimed
    } catch (...) {
        QFile::remove(path);
        throw;
    }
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
