#include "BenchPaper.h"

#include "BenchFigures.h"
#include "app/Program.h"
#include "data/TDataModule3.h"
#include "report/PdfFile.h"
#include "report/PrintHeading.h"
#include "report/ProtocolPdf.h"
#include "report/ProtocolSource.h"
#include "report/ReportPdfPages.h"
#include "report/TForm4.h"
#include "widgets/DatasetTableModel.h"
#include "widgets/DbGrid.h"
#include "widgets/SystemTitle.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <vector>

using BenchFigures::elapsedMs;
using BenchFigures::residentMb;

void BenchPaper::run(Program& program, const std::function<void(const char*, double)>& print) {
    TForm4* form = program.Form4();
    form->prepareReport();
    QTemporaryDir scratch;
    const PrintHeading heading{SystemTitle::full, form->filterInWords(), QStringLiteral("13.12.2026")};
    const QList<GridColumn> columns = form->sDBGrid1->tableModel()->columns();
    SpreadsheetTable table = form->stageSpreadsheet();
    const int all = table.rowCount;

    QElapsedTimer timer;
    const auto reportPdf = [&](int rows, const char* name) {
        table.rowCount = std::min(rows, all);
        int pages = 0;
        timer.start();
        // A file of its own per figure: a PDF never replaces a file of the same name.
        PdfFile::write(scratch.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf")),
                       {QStringLiteral("Отчет"), QString()}, [&](QPdfWriter& writer) {
                           pages = ReportPdfPages(table, columns, heading).paint(writer);
                           return true;
                       });
        print(name, elapsedMs(timer));
        return pages;
    };
    reportPdf(1000, "report_pdf_ms");
    const int pages = reportPdf(all, "report_pdf_all_rows_ms");
    print("report_pdf_all_rows_pages", pages);
    print("report_pdf_all_rows_mb",
          QFile(scratch.filePath(QStringLiteral("report_pdf_all_rows_ms.pdf"))).size() / 1048576.0);

    // 300 protocols: their rows read on this thread, the pages made as "Протоколы…" makes them.
    Dataset& report = *program.DataModule3->ADOQuery14;
    const int count = std::min(300, report.recordCount());
    if (count == 0)
        return;
    const double before = residentMb();
    timer.start();
    std::vector<ProtocolData> protocols;
    for (int row = 0; row < count; ++row)
        protocols.push_back(ProtocolSource::read(report, row, QString(), QStringLiteral("13.12.2026")));
    ProtocolPdf::write(scratch.filePath(QStringLiteral("protocols.pdf")), count,
                       [&](int i) { return protocols[size_t(i)]; });
    print("protocols_pdf_ms_per_project", elapsedMs(timer) / count);
    print("protocols_pdf_rss_growth_mb", residentMb() - before);
    print("protocols_pdf_mb", QFile(scratch.filePath(QStringLiteral("protocols.pdf"))).size() / 1048576.0);
}
