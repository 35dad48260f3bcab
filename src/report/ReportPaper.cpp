#include "ReportPaper.h"

#include "DesktopSpreadsheetHandOver.h"
#include "PdfFile.h"
#include "PdfHandOver.h"
#include "PrintHeading.h"
#include "ProtocolPdf.h"
#include "ProtocolSource.h"
#include "ReportPdfPages.h"
#include "TForm4.h"
#include "data/Clock.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/Session.h"
#include "widgets/BackgroundTask.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DbGrid.h"
#include "widgets/MessageBox.h"
#include "widgets/SystemTitle.h"
#include "widgets/WaitCursor.h"

#include <QDir>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <stdexcept>
#include <vector>

namespace {

// A print preview over `paint`; an error while painting is kept and thrown once the preview has
// closed, as no exception may pass through the preview's own signal.
void preview(QWidget* parent, const QString& title, const std::function<void(QPrinter&)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(title);
    std::exception_ptr failure;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        try {
            paint(*target);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    dialog.exec();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

ReportPaper::ReportPaper(TForm4& form, Dataset& report)
    : form_(form), report_(report),
      handOver_(std::make_unique<PdfHandOver>(DesktopSpreadsheetHandOver::defaultFolder())) {}

ReportPaper::~ReportPaper() = default;

void ReportPaper::setHandOver(std::unique_ptr<PdfHandOver> handOver) {
    handOver_ = std::move(handOver);
}

QString ReportPaper::today() const {
    return Clock::today().toString(QStringLiteral("dd.MM.yyyy"));
}

QString ReportPaper::headName() const {
    // A protocol names the head under his signature line when a head makes it.
    const Session* session = form_.session();
    return session && session->roles.head ? session->fio : QString();
}

PrintHeading ReportPaper::heading() const {
    return {SystemTitle::full, form_.filterInWords(), today()};
}

void ReportPaper::printReport() {
    const PrintHeading head = heading();
    const SpreadsheetTable table = form_.stageSpreadsheet();
    const QList<GridColumn> columns = form_.sDBGrid1->tableModel()->columns();
    preview(&form_, QStringLiteral("Отчет"),
            [&](QPrinter& printer) { ReportPdfPages(table, columns, head).paint(printer); });
}

QString ReportPaper::saveReportPdf() {
    QString path, failure;
    {
        const WaitCursor::Scoped wait;
        const PrintHeading head = heading();
        const SpreadsheetTable table = form_.stageSpreadsheet();
        const QList<GridColumn> columns = form_.sDBGrid1->tableModel()->columns();
        try {
            path = handOver_->freePath(QStringLiteral("Отчет"));
            PdfFile::write(path, {QStringLiteral("Отчет"), SystemTitle::application}, [&](QPdfWriter& writer) {
                ReportPdfPages(table, columns, head).paint(writer);
                return true;
            });
        } catch (const DbError&) {
            throw;
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    return finishSaving(path, failure);
}

QString ReportPaper::finishSaving(const QString& path, const QString& failure) {
    if (!failure.isEmpty()) {
        MessageBox::error(&form_, QStringLiteral("Файл PDF не сохранён.\n\n") + failure);
        return {};
    }
    if (!handOver_->open(path))
        MessageBox::information(&form_, QStringLiteral("Файл сохранён: %1. Открыть его не удалось: не найдена "
                                                       "программа для просмотра PDF.")
                                            .arg(QDir::toNativeSeparators(path)));
    return path;
}

void ReportPaper::printProtocol() {
    const int row = report_.currentRow();
    if (row < 0) {
        MessageBox::information(&form_,
                                QStringLiteral("В отчёте нет ни одного проекта: протокол не из чего составить."));
        return;
    }
    const ProtocolData data = ProtocolSource::read(report_, row, headName(), today());
    preview(&form_, QStringLiteral("Протокол"),
            [&](QPrinter& printer) { ProtocolPdf::paint(printer, 1, [&](int) { return data; }); });
}

QString ReportPaper::saveProtocolPdf() {
    const int row = report_.currentRow();
    if (row < 0) {
        MessageBox::information(&form_,
                                QStringLiteral("В отчёте нет ни одного проекта: протокол не из чего составить."));
        return {};
    }
    const ProtocolData data = ProtocolSource::read(report_, row, headName(), today());
    QString path, failure;
    try {
        path = handOver_->freePath(QStringLiteral("Протокол"));
        ProtocolPdf::write(path, 1, [&](int) { return data; });
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    return finishSaving(path, failure);
}

QString ReportPaper::saveProtocolsPdf() {
    if (report_.recordCount() == 0) {
        MessageBox::information(&form_, QStringLiteral("В отчёте нет ни одного проекта: протоколов не будет."));
        return {};
    }
    // The rows are read here, on the window thread that owns the dataset; the pages are made on
    // the worker.
    std::vector<ProtocolData> protocols;
    protocols.reserve(size_t(report_.recordCount()));
    const QString head = headName();
    const QString date = today();
    {
        const std::shared_ptr<const Dataset> rows = report_.everyRow(); // a long report: read whole
        for (int row = 0; row < rows->recordCount(); ++row)
            protocols.push_back(ProtocolSource::read(*rows, row, head, date));
    }
    // As many as were read: a long report's rows are read anew, and may have changed since shown.
    const int count = static_cast<int>(protocols.size());

    QString path, failure;
    BackgroundTask::Outcome outcome = BackgroundTask::Outcome::Cancelled;
    try {
        path = handOver_->freePath(QStringLiteral("Протоколы"));
        outcome = BackgroundTask::run(
            &form_,
            {QStringLiteral("Протоколы"), count,
             [count](int done) {
                 return QStringLiteral("Протокол %1 из %2").arg(std::min(done + 1, count)).arg(count);
             }},
            [&](TaskProgress& progress) {
                return ProtocolPdf::write(
                    path, count, [&](int i) { return protocols[size_t(i)]; }, &progress);
            });
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure.isEmpty() && outcome == BackgroundTask::Outcome::Cancelled)
        return {};
    return finishSaving(path, failure);
}
