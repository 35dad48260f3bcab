#pragma once

#include "SpreadsheetExport.h"
#include "SpreadsheetTable.h"
#include "SpreadsheetWorkbook.h"
#include "widgets/FramedDialog.h"

#include <memory>

class DbGrid;
class DbLookupComboBox;
class ExpertAgreementWindow;
class ProjectHistoryDialog;
class QCheckBox;
class FilterComboBox;
class GradeChart;
class QHBoxLayout;
class QVBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class ReportPaper;
class TypingPause;
class SpreadsheetHandOver;
class TaskStrip;
class TDataModule3;
struct Session;

// The summary report window: a filter band (student's name, school year, tutor, direction,
// subject) over the grid of every project with its marks, sums and grade, and the export of
// the rows as shown to a spreadsheet.
class TForm4 : public FramedDialog {
    Q_OBJECT
public:
    TForm4(TDataModule3& dataModule, QWidget* parent);
    ~TForm4() override;

    // The main window's "Отчет": prepares the window and shows it modally until the user closes
    // it: at the size, place and state the signed-in user left it in on this computer, or else
    // maximised (returning to the design size where it fits the screen). A database error while
    // preparing propagates; the window is not shown.
    void openReport();
    // The window's outer size by design (a client area of 1047 × 767).
    static QSize designSize();

    // The opening's data work: the report and the three lists re-read, each list (the year list
    // too) on its "any" entry, the filter off and the name box empty. Throws DbError.
    void prepareReport();

    // The filter builder: the report's filter built anew from the five controls and switched on.
    void rebuildFilter();

    // The reset: filter off, name box empty, every list (the year list too) on its "any" entry.
    void resetFilter();

    // The report as the grid shows it (titles and visible rows, grid order); the grid then
    // stands on the last record.
    SpreadsheetTable stageSpreadsheet();

    // The whole workbook of an export: the summary as above, each assessor's marks by criterion
    // and the totals per grade (see ReportWorkbook); the grid then stands on the last record.
    SpreadsheetWorkbook stageWorkbook();

    // "в Excel": stages the workbook (the rows as shown now, shared with the report), saves it on a
    // worker and opens it, while the window stays in use: the strip at the window's foot shows how
    // far it has come and can stop it ("Отменить", which leaves no file). Failures are shown to the
    // user; exportEnded() tells the end. One export at a time: while one runs "в Excel" is
    // unavailable, and another asked for is refused with a word to the user (false). Closing the
    // window stops the export.
    bool startExport();
    bool isExporting() const;
    // startExport(), then waits for the end, running the event loop meanwhile; the saved workbook's
    // path, or "" when nothing was saved (stopped, refused or failed).
    QString exportToSpreadsheet();

    // "Согласованность экспертов": the window, made at its first opening, shows the agreement of the
    // experts of the report's rows as shown (prepareAgreement), then runs modally.
    void openAgreement();
    // Whether the window offers the agreement: to heads only (a tutor opens the same report).
    void setAgreementOffered(bool offered);
    ExpertAgreementWindow* prepareAgreement();

    // "История": the window of the current project's journal entries, made at its first opening,
    // filled (prepareHistory) and run modally. Without a current project the user is told so.
    void openHistory();
    ProjectHistoryDialog* prepareHistory(); // null without a current project; throws DbError

    // Where exports go; by default a workbook in the user's documents opened by the desktop.
    void setSpreadsheetHandOver(std::unique_ptr<SpreadsheetHandOver> handOver);

    // The filter as an expression text, e.g. ([uch.fio] like '%Ив%') and ([id_god]=2); kept
    // when the filter is switched off.
    QString filterExpression() const;

    // Who is signed in: the author of the workbooks and of the papers.
    void setSession(const Session* session) { session_ = session; }
    const Session* session() const { return session_; }

    // The filter as the rows show it, in words, for the heads of printed pages.
    QString filterInWords() const;

    // Printing and PDF files of the report and of its projects' protocols.
    ReportPaper& paper() { return *paper_; }

    QFrame* Shape1;
    QLabel* sLabel1;
    QLineEdit* sEdit1;
    DbLookupComboBox* sDBLookupComboBox1;
    FilterComboBox* sComboBox1;
    FilterComboBox* sComboBox2;
    FilterComboBox* sComboBox3;
    QPushButton* sBitBtn1;
    QPushButton* sBitBtn2;
    QPushButton* printButton;     // "Печать…"
    QPushButton* pdfButton;       // "PDF…"
    QPushButton* protocolButton;  // "Протокол…": a menu of preview and PDF
    QPushButton* protocolsButton; // "Протоколы…"
    QMenu* protocolMenu;
    DbGrid* sDBGrid1;
    // The strip under the band: the divergence rule in force, the filter "только с расхождением"
    // and the button of the experts' agreement.
    QLabel* divergenceRule;
    QCheckBox* divergentOnly;
    QPushButton* agreementButton;
    QPushButton* historyButton; // "История": the journal of the current project
    // How the shown projects fall on the grades; beside the filter band when the window is wide
    // enough, otherwise between the band and the grid.
    GradeChart* gradeChart;
    bool gradeChartBesideBand() const { return gradeChartBeside_; }
    // At the window's foot while an export runs: "Выгружено 40 000 из 100 000", "Отменить".
    TaskStrip* exportStrip;

public Q_SLOTS:
    void sDBLookupComboBox1CloseUp(); // the five filter triggers
    void sBitBtn1Click();             // "в Excel"
    void sBitBtn2Click();             // "сбросить фильтр"
    void agreementButtonClick();
    void historyButtonClick();
    void printClick();
    void pdfClick();
    void protocolPreviewClick();
    void protocolPdfClick();
    void protocolsClick();

Q_SIGNALS:
    // F1: the guide's page of this window is wanted.
    void helpRequested();
    // An export has ended: the saved workbook's path, "" when nothing was saved.
    void exportEnded(const QString& path);

public:
    // Closing the window stops an export under way and waits for it: no file is left.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setYearAny();
    void clearNameBox();
    void clearDivergentOnly();
    void updateGradeChart();
    void placeGradeChart();
    void exportFinished(SpreadsheetHandOver& handOver, const SpreadsheetExport::Outcome& saved);

    TDataModule3& dataModule_;
    std::shared_ptr<SpreadsheetHandOver> handOver_; // shared with an export under way
    std::unique_ptr<ReportPaper> paper_;
    const Session* session_ = nullptr;
    ExpertAgreementWindow* agreementWindow_ = nullptr;
    ProjectHistoryDialog* historyWindow_ = nullptr;
    QHBoxLayout* bandRow_;
    QVBoxLayout* belowBand_;
    QWidget* filterBand_;
    bool gradeChartPlaced_ = false;
    bool gradeChartBeside_ = false;
    TypingPause* namePause_; // the name box's search of a long report
};
