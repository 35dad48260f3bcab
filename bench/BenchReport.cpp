#include "BenchReport.h"

#include "BenchFigures.h"
#include "app/Program.h"
#include "data/TDataModule3.h"
#include "report/AgreementInput.h"
#include "report/ExpertAgreement.h"
#include "report/GradeChart.h"
#include "report/GradeCounts.h"
#include "report/SpreadsheetHandOver.h"
#include "report/TForm4.h"
#include "report/XlsxWorkbookWriter.h"
#include "widgets/TypingPause.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

using BenchFigures::elapsedMs;
using BenchFigures::median;
using BenchFigures::residentMb;

namespace {

// Writes the workbook where the benchmark says and opens nothing.
class BenchHandOver : public SpreadsheetHandOver {
public:
    explicit BenchHandOver(QString path) : path_(std::move(path)) {}
    QString save(const SpreadsheetWorkbook& sheets) override {
        XlsxWorkbookWriter::write(path_, sheets);
        return path_;
    }
    bool open(const QString&) override { return true; }

private:
    QString path_;
};

} // namespace

void BenchReport::run(Program& program, const QString& keepPath,
                      const std::function<void(const char*, double)>& print) {
    TForm4* form = program.Form4();
    QTemporaryDir scratch;
    const QString path = keepPath.isEmpty() ? scratch.filePath(QStringLiteral("report.xlsx")) : keepPath;
    form->setSpreadsheetHandOver(std::make_unique<BenchHandOver>(path));

    // The opening: re-reading the report and the lists, as the menu command does before the
    // window shows.
    QElapsedTimer timer;
    timer.start();
    form->prepareReport();
    print("open_report_ms", elapsedMs(timer));
    print("peak_rss_open_report_mb", BenchFigures::peakResidentMb());
    print("report_rows", program.DataModule3->ADOQuery14->recordCount());

    form->resize(1047, 767);
    form->show();
    QApplication::processEvents();

    // One keystroke in the name box: the filter is built anew over every row and the grid
    // shows the result. The median of a few keystrokes evens out the machine's noise. The search
    // itself is timed, not the pause a long report waits for after the last key.
    TypingPause::milliseconds = 0;
    std::vector<double> keystrokes;
    const QStringList typed{QStringLiteral("И"),
                            QStringLiteral("Ив"),
                            QStringLiteral("Ива"),
                            QStringLiteral("Иван"),
                            QStringLiteral("Ивано"),
                            QStringLiteral("Иванов"),
                            QString()};
    for (const QString& text : typed) {
        timer.restart();
        form->sEdit1->setText(text);
        QApplication::processEvents();
        keystrokes.push_back(elapsedMs(timer));
    }
    std::sort(keystrokes.begin(), keystrokes.end());
    print("filter_rebuild_ms", keystrokes[keystrokes.size() / 2]);
    print("filter_rebuild_max_ms", keystrokes.back());

    // The grade chart's share of a rebuild, over every row (the filter off, as after a reset):
    // counting the shown rows, and the chart taking the counts and drawing them.
    form->resetFilter();
    QApplication::processEvents();
    Dataset* report = program.DataModule3->ADOQuery14;
    std::vector<double> counting, charting;
    for (int round = 0; round < 5; ++round) {
        timer.restart();
        const int total = GradeCounts::of(*report).total();
        counting.push_back(elapsedMs(timer));
        if (total != report->recordCount())
            qFatal("grade counts miss rows");
        form->gradeChart->setCounts(GradeCounts());
        QApplication::processEvents();
        timer.restart();
        form->gradeChart->setCounts(GradeCounts::of(*report));
        form->gradeChart->repaint();
        charting.push_back(elapsedMs(timer));
    }
    print("grade_count_ms", median(counting));
    print("grade_chart_update_ms", median(charting));

    // The experts' agreement of every row, as the window computes it (the marks read from the report,
    // then the statistics with alpha's bootstrap).
    form->resetFilter();
    std::vector<double> agreement;
    for (int round = 0; round < 5; ++round) {
        timer.restart();
        const AgreementInput input = AgreementInput::fromReport(*program.DataModule3->ADOQuery14);
        const ExpertAgreement::Result result = input.marks.result();
        agreement.push_back(elapsedMs(timer));
        if (round == 0)
            print("agreement_projects", result.projects);
    }
    print("agreement_ms", median(agreement));
    print("peak_rss_agreement_mb", BenchFigures::peakResidentMb());

    // The third expert's list as his menu command reads it, for an expert of the database.
    if (program.DataModule3->hasThirdExpert()) {
        TDataModule3& dm = *program.DataModule3;
        const ResultTable expert = dm.engine().select(QStringLiteral("select max(id) from spr where pr_e=1"), {});
        Dataset* list = dm.thirdExpertProjects;
        std::vector<double> opening;
        for (int round = 0; round < 5; ++round) {
            timer.restart();
            list->close();
            list->setParam(QStringLiteral("p1"), expert.columns[0].integer(0));
            list->open();
            opening.push_back(elapsedMs(timer));
        }
        print("third_expert_list_open_ms", median(opening));
        print("third_expert_list_rows", list->recordCount());
        list->close();
    }

    // The export of every row: the filter off, as after a reset. The whole workbook is timed
    // against the summary sheet alone, as the export wrote it before the criteria and totals
    // sheets came; turn about, so that the machine's moods fall on both alike. While the whole
    // export runs (on its worker, the window's loop turning), the resident memory is sampled: its
    // growth over what the process held at the start is what the export costs in memory.
    form->resetFilter();
    QApplication::processEvents();
    std::vector<double> whole, summaryOnly, starting;
    QString saved;
    double rssGrowth = 0;
    for (int round = 0; round < 3; ++round) {
        timer.restart();
        XlsxWorkbookWriter::write(scratch.filePath(QStringLiteral("summary.xlsx")), form->stageSpreadsheet(),
                                  QStringLiteral("Отчет"));
        summaryOnly.push_back(elapsedMs(timer));
        const double before = residentMb();
        double peak = before;
        QTimer sample;
        sample.setInterval(20);
        QObject::connect(&sample, &QTimer::timeout, [&peak] { peak = std::max(peak, residentMb()); });
        sample.start();
        QEventLoop exporting;
        const QMetaObject::Connection ended =
            QObject::connect(form, &TForm4::exportEnded, &exporting, [&saved, &exporting](const QString& path) {
                saved = path;
                exporting.quit();
            });
        timer.restart();
        const bool started = form->startExport();
        starting.push_back(elapsedMs(timer));
        if (started)
            exporting.exec();
        QObject::disconnect(ended);
        whole.push_back(elapsedMs(timer));
        sample.stop();
        rssGrowth = std::max(rssGrowth, std::max(peak, residentMb()) - before);
    }
    print("export_summary_only_ms", median(summaryOnly));
    print("export_xlsx_ms", median(whole));
    print("export_xlsx_ratio", median(whole) / median(summaryOnly));
    print("export_xlsx_mb", QFile(saved).size() / 1048576.0);
    print("export_rss_growth_mb", rssGrowth);
    print("export_start_ms", median(starting));
    print("peak_rss_export_mb", BenchFigures::peakResidentMb());
    form->hide();

    // The next opening, nobody having changed the database meanwhile: the rows held are kept.
    timer.restart();
    form->prepareReport();
    print("reopen_report_ms", elapsedMs(timer));
}
