#include "XlsxWorkbookWriter.h"

#include "SpreadsheetStaging.h"
#include "data/Worker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {

constexpr double MinColumnWidth = 8.43; // the spreadsheet default
constexpr double MaxColumnWidth = 60;
constexpr double NumberColumnWidth = 10;
constexpr int MaxTitleCharsForWidth = 30;
constexpr int WidthSampleRecords = 2000; // longer titles are cut visually rather than widening the column

[[noreturn]] void fail(const QString& path, const QString& what) {
    throw std::runtime_error(
        QStringLiteral("Не удалось сохранить книгу «%1»: %2").arg(QDir::toNativeSeparators(path), what).toStdString());
}

[[noreturn]] void failLxw(const QString& path, lxw_error error, const QString& context = QString()) {
    QString what = QString::fromUtf8(lxw_strerror(error));
    if (!context.isEmpty())
        what = context + QStringLiteral(": ") + what;
    fail(path, what);
}

QString cellName(lxw_row_t row, lxw_col_t col) {
    char name[LXW_MAX_CELL_NAME_LENGTH] = {};
    lxw_rowcol_to_cell(name, row, col);
    return QString::fromLatin1(name);
}

std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// A not yet existing file name next to the target, created empty so that an unwritable folder is
// reported before any work is done.
QString createTemporarySibling(const QString& path) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                                  QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".part");
        if (QFileInfo::exists(candidate))
            continue;
        QFile file(candidate);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.error() == QFileDevice::OpenError && QFileInfo::exists(candidate))
                continue;
            fail(path, QStringLiteral("%1 (не удалось создать временный файл в папке «%2»: %3)")
                           .arg(QString::fromUtf8(lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE)),
                                QDir::toNativeSeparators(folder), file.errorString()));
        }
        // A report names pupils and their grades: only its owner may read it.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.close();
        return candidate;
    }
    fail(
        path,
        QStringLiteral("не удалось подобрать имя временного файла в папке «%1»").arg(QDir::toNativeSeparators(folder)));
}

// Owns the workbook under construction and the temporary file until the export succeeds.
struct ExportGuard {
    lxw_workbook* workbook = nullptr;
    QString temporaryPath;
    bool committed = false;

    ExportGuard() = default;
    ExportGuard(const ExportGuard&) = delete;
    ExportGuard& operator=(const ExportGuard&) = delete;
    ~ExportGuard() {
        if (workbook)
            lxw_workbook_free(workbook);
        if (!committed && !temporaryPath.isEmpty())
            QFile::remove(temporaryPath);
    }
};

lxw_format* addFormat(lxw_workbook* workbook, const QString& path, bool bold, bool border) {
    lxw_format* format = workbook_add_format(workbook);
    if (!format)
        failLxw(path, LXW_ERROR_MEMORY_MALLOC_FAILED);
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_bg_color(format, XlsxWorkbookWriter::HeaderFillRgb);
    if (bold)
        format_set_bold(format);
    if (border)
        format_set_border(format, LXW_BORDER_THIN);
    return format;
}

void check(lxw_error error, const QString& path, lxw_row_t row, lxw_col_t col) {
    if (error != LXW_NO_ERROR)
        failLxw(path, error, QStringLiteral("ячейка %1").arg(cellName(row, col)));
}

// Widths follow the longest text of each column among the first records: a sample is enough to
// size the columns, and reading every record twice would double the export's time.
void setColumnWidths(lxw_worksheet* sheet, const QString& path, const SpreadsheetTable& table, size_t columnCount) {
    std::vector<qsizetype> longestText(columnCount, 0);
    std::vector<bool> hasNumber(columnCount, false);
    std::vector<SpreadsheetCell> record;
    const int sample = std::min(table.rowCount, WidthSampleRecords);
    for (int r = 0; r < sample; ++r) {
        table.fillRecord(r, record);
        const size_t n = std::min(record.size(), columnCount);
        for (size_t c = 0; c < n; ++c) {
            const SpreadsheetCell& cell = record[c];
            if (cell.kind == SpreadsheetCell::Kind::Text)
                longestText[c] = std::max(longestText[c], cell.text.size());
            else if (cell.kind == SpreadsheetCell::Kind::Number)
                hasNumber[c] = true;
        }
    }
    for (size_t c = 0; c < columnCount; ++c) {
        double width = MinColumnWidth;
        if (longestText[c] > 0)
            width = std::max(width, double(longestText[c]) + 1);
        if (hasNumber[c])
            width = std::max(width, NumberColumnWidth);
        if (c < size_t(table.titles.size())) {
            const qsizetype titleChars = std::min<qsizetype>(table.titles[qsizetype(c)].size(), MaxTitleCharsForWidth);
            width = std::max(width, double(titleChars) * 1.1 + 1); // bold glyphs are a little wider
        }
        width = std::min(width, MaxColumnWidth);
        const lxw_error error = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
        if (error != LXW_NO_ERROR)
            failLxw(path, error, QStringLiteral("ширина столбцов"));
    }
}

lxw_worksheet* addSheet(lxw_workbook* workbook, const QString& path, const QString& name) {
    const QByteArray nameUtf8 = name.toUtf8();
    const char* nameArg = name.isEmpty() ? nullptr : nameUtf8.constData();
    if (nameArg) {
        const lxw_error error = workbook_validate_sheet_name(workbook, nameArg);
        if (error != LXW_NO_ERROR)
            failLxw(path, error, QStringLiteral("имя листа «%1»").arg(name));
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nameArg);
    if (!sheet)
        failLxw(path, LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("добавление листа"));
    return sheet;
}

// The formats every sheet's header row shares.
struct HeaderFormats {
    lxw_format* rowFill;
    lxw_format* bordered;
    lxw_format* plain;
};

// Header: fill for the whole row, bold titles, thin borders on the first bordered cells.
void writeHeader(lxw_worksheet* sheet, const QString& path, const SpreadsheetSheet& content,
                 const HeaderFormats& formats) {
    const lxw_error rowError = worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, formats.rowFill);
    if (rowError != LXW_NO_ERROR)
        failLxw(path, rowError, QStringLiteral("строка заголовков"));
    const size_t titles = size_t(content.table.titles.size());
    const size_t bordered = content.borderedHeaderColumns < 0 ? titles : size_t(content.borderedHeaderColumns);
    const size_t headerCells = std::max(titles, bordered);
    for (size_t c = 0; c < headerCells; ++c) {
        lxw_format* format = c < bordered ? formats.bordered : formats.plain;
        const QString title = c < titles ? content.table.titles[qsizetype(c)] : QString();
        const lxw_col_t col = lxw_col_t(c);
        if (title.isEmpty())
            check(worksheet_write_blank(sheet, 0, col, format), path, 0, col);
        else
            check(worksheet_write_string(sheet, 0, col, title.toUtf8().constData(), format), path, 0, col);
    }
}

// Counts the records written into the workbook's progress, if it has one, and gives up at a
// request to stop: every so many records, so that neither costs time of its own.
class RecordCounter {
public:
    explicit RecordCounter(WorkProgress* progress) : progress_(progress) {}

    void step() {
        ++written_;
        if (written_ % Stride == 0)
            report();
    }
    // Rows read, not written, that count as so many records: a sheet's making.
    void advance(int rows) {
        written_ += rows;
        report();
    }
    void report() const {
        if (!progress_)
            return;
        progress_->setDone(written_);
        if (progress_->cancelled())
            throw SpreadsheetCancelled();
    }

private:
    static constexpr int Stride = 256;
    WorkProgress* progress_;
    int written_ = 0;
};

// Records from row 2, in order (the writer keeps only the current row in memory).
void writeRecords(lxw_worksheet* sheet, const QString& path, const SpreadsheetTable& table, RecordCounter& counter) {
    QByteArray utf8;
    std::vector<SpreadsheetCell> record;
    for (int r = 0; r < table.rowCount; ++r) {
        const lxw_row_t row = lxw_row_t(r + 1);
        table.fillRecord(r, record);
        for (size_t c = 0; c < record.size(); ++c) {
            const SpreadsheetCell& cell = record[c];
            const lxw_col_t col = lxw_col_t(c);
            switch (cell.kind) {
            case SpreadsheetCell::Kind::Empty:
                break;
            case SpreadsheetCell::Kind::Number:
                if (std::isfinite(cell.number)) // NaN and infinity have no cell representation
                    check(worksheet_write_number(sheet, row, col, cell.number, nullptr), path, row, col);
                break;
            case SpreadsheetCell::Kind::Text:
                if (!cell.text.isEmpty()) {
                    utf8 = cell.text.toUtf8();
                    check(worksheet_write_string(sheet, row, col, utf8.constData(), nullptr), path, row, col);
                }
                break;
            }
        }
        counter.step();
    }
}

// A column chart of the sheet's own cells, placed right of its table: one bar per record, each
// a series of its own named by the record's label. In streaming mode the writer cannot put the
// cells' values into the chart, so a label taken from a cell could be shown as a mere number by
// a spreadsheet program; a series name is written as it is.
void insertChart(lxw_workbook* workbook, lxw_worksheet* sheet, const QString& path, const SpreadsheetSheet& content) {
    const SpreadsheetChart& chart = *content.chart;
    lxw_chart* drawn = workbook_add_chart(workbook, LXW_CHART_COLUMN);
    if (!drawn)
        failLxw(path, LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("диаграмма"));
    const QByteArray sheetName = content.name.toUtf8();
    std::vector<SpreadsheetCell> record;
    for (int r = chart.firstRecord; r < chart.firstRecord + chart.recordCount; ++r) {
        content.table.fillRecord(r, record);
        const QByteArray label = size_t(chart.categoryColumn) < record.size()
                                     ? SpreadsheetStaging::cellText(record[size_t(chart.categoryColumn)]).toUtf8()
                                     : QByteArray();
        lxw_chart_series* series = chart_add_series(drawn, nullptr, nullptr);
        if (!series)
            failLxw(path, LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("диаграмма"));
        const lxw_row_t row = lxw_row_t(r + 1);
        chart_series_set_values(series, sheetName.constData(), row, lxw_col_t(chart.valueColumn), row,
                                lxw_col_t(chart.valueColumn));
        chart_series_set_name(series, label.constData());
        chart_series_set_labels(series);
        chart_series_set_labels_position(series, LXW_CHART_LABEL_POSITION_OUTSIDE_END);
    }
    const QByteArray title = chart.title.toUtf8();
    chart_title_set_name(drawn, title.constData());
    chart_legend_set_position(drawn, LXW_CHART_LEGEND_BOTTOM);
    chart_axis_set_label_position(drawn->x_axis, LXW_CHART_AXIS_LABEL_POSITION_NONE);
    const lxw_error error = worksheet_insert_chart(sheet, 1, lxw_col_t(content.table.titles.size() + 1), drawn);
    if (error != LXW_NO_ERROR)
        failLxw(path, error, QStringLiteral("диаграмма"));
}

// In a header "&" starts a code: the texts' own are doubled.
QString headerText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Landscape A4, one page wide, the title row on every page, the heading lines centred at the
// top in a small font, "стр. N из M" at the foot. The writer takes at most 255 characters for a
// header: the longest lines are shortened to fit.
void setPageSetup(lxw_worksheet* sheet, const QString& path, const SpreadsheetPrint& print) {
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, 9); // A4
    worksheet_fit_to_pages(sheet, 1, 0);
    lxw_error error = worksheet_repeat_rows(sheet, 0, 0);
    if (error != LXW_NO_ERROR)
        failLxw(path, error, QStringLiteral("повторяемая строка заголовков"));
    QStringList lines;
    for (const QString& line : print.heading)
        lines << headerText(line);
    const QString prefix = QStringLiteral("&C&8");
    const auto length = [&] { return prefix.size() + lines.join(QLatin1Char('\n')).size(); };
    while (length() > LXW_HEADER_FOOTER_MAX) {
        auto longest = std::max_element(lines.begin(), lines.end(),
                                        [](const QString& a, const QString& b) { return a.size() < b.size(); });
        const qsizetype cut = std::min<qsizetype>(longest->size(), length() - LXW_HEADER_FOOTER_MAX + 1);
        *longest = longest->left(longest->size() - cut);
        if (longest->endsWith(QLatin1Char('&'))) // not half a doubled "&"
            longest->chop(1);
        longest->append(QChar(0x2026));
    }
    if (!lines.isEmpty()) {
        error = worksheet_set_header(sheet, (prefix + lines.join(QLatin1Char('\n'))).toUtf8().constData());
        if (error != LXW_NO_ERROR)
            failLxw(path, error, QStringLiteral("колонтитул"));
    }
    error = worksheet_set_footer(sheet, QStringLiteral("&C&8стр. &P из &N").toUtf8().constData());
    if (error != LXW_NO_ERROR)
        failLxw(path, error, QStringLiteral("колонтитул"));
}

void setProperties(lxw_workbook* workbook, const QString& path, const SpreadsheetPrint& print) {
    const QByteArray title = print.title.toUtf8(), author = print.author.toUtf8();
    lxw_doc_properties properties = {};
    properties.title = const_cast<char*>(title.constData());
    properties.author = const_cast<char*>(author.constData());
    properties.created = print.created.isValid() ? time_t(print.created.toSecsSinceEpoch()) : 0;
    const lxw_error error = workbook_set_properties(workbook, &properties);
    if (error != LXW_NO_ERROR)
        failLxw(path, error, QStringLiteral("свойства документа"));
}

void writeSheet(lxw_workbook* workbook, const QString& path, const SpreadsheetSheet& content,
                const HeaderFormats& formats, const SpreadsheetPrint& print, RecordCounter& counter) {
    const SpreadsheetTable& table = content.table;
    const size_t columnCount = size_t(table.titles.size());
    if (columnCount > LXW_COL_MAX)
        failLxw(path, LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE,
                QStringLiteral("столбцов %1, а возможно не более %2").arg(columnCount).arg(LXW_COL_MAX));
    if (lxw_row_t(table.rowCount) >= LXW_ROW_MAX)
        failLxw(path, LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE,
                QStringLiteral("строк %1, а возможно не более %2").arg(table.rowCount).arg(LXW_ROW_MAX - 1));

    lxw_worksheet* sheet = addSheet(workbook, path, content.name);
    setPageSetup(sheet, path, print);
    setColumnWidths(sheet, path, table, columnCount);
    if (content.frozenHeader)
        worksheet_freeze_panes(sheet, 1, 0);
    if (content.autoFilter && columnCount > 0) {
        const lxw_error error =
            worksheet_autofilter(sheet, 0, 0, lxw_row_t(table.rowCount), lxw_col_t(columnCount - 1));
        if (error != LXW_NO_ERROR)
            failLxw(path, error, QStringLiteral("фильтр заголовков"));
    }
    writeHeader(sheet, path, content, formats);
    writeRecords(sheet, path, table, counter);
    if (content.chart)
        insertChart(workbook, sheet, path, content);
    counter.report();
}

} // namespace

void XlsxWorkbookWriter::write(const QString& path, const SpreadsheetTable& table, const QString& sheetName) {
    SpreadsheetSheet sheet;
    sheet.name = sheetName;
    sheet.table = table;
    sheet.borderedHeaderColumns = BorderedHeaderColumns;
    write(path, SpreadsheetWorkbook{sheet});
}

void XlsxWorkbookWriter::write(const QString& path, const SpreadsheetWorkbook& sheets) {
    ExportGuard guard;
    guard.temporaryPath = createTemporarySibling(path);
    const QByteArray temporaryName = QFile::encodeName(guard.temporaryPath);

    lxw_workbook_options options = {};
    // Rows go to disk as they are written, so memory stays flat whatever the report's size: each
    // sheet's rows are written in order, one at a time, and texts are written into their cells
    // (no table of shared strings is kept). The writer's temporary files (removed as soon as they
    // are made, so none outlives it) go beside the workbook rather than into /tmp, which may be
    // held in memory and is often smaller than the documents' disk.
    options.constant_memory = LXW_TRUE;
    QByteArray temporaryFolder = QFile::encodeName(QFileInfo(guard.temporaryPath).absolutePath());
    options.tmpdir = temporaryFolder.data();
    options.use_zip64 = LXW_FALSE;
    guard.workbook = workbook_new_opt(temporaryName.constData(), &options);
    if (!guard.workbook)
        failLxw(path, LXW_ERROR_MEMORY_MALLOC_FAILED);

    const HeaderFormats formats{addFormat(guard.workbook, path, false, false),
                                addFormat(guard.workbook, path, true, true),
                                addFormat(guard.workbook, path, true, false)};
    setProperties(guard.workbook, path, sheets.print);
    RecordCounter counter(sheets.progress);
    counter.report();
    for (const SpreadsheetSheet& sheet : sheets)
        writeSheet(guard.workbook, path, sheet.ready([&counter](int rows) { counter.advance(rows); }), formats,
                   sheets.print, counter);

    lxw_workbook* workbook = guard.workbook;
    guard.workbook = nullptr; // workbook_close frees it whatever the outcome
    errno = 0;
    const lxw_error closeError = workbook_close(workbook);
    const int systemError = errno; // the writer's own text does not say why a file failed
    if (closeError != LXW_NO_ERROR) {
        if (systemError == ENOSPC)
            fail(path, QStringLiteral("на диске не хватает места"));
        failLxw(path, closeError, systemError ? QString::fromLocal8Bit(std::strerror(systemError)) : QString());
    }
    // The last request to stop may have come while the archive was being made.
    counter.report();

    std::error_code renameError;
    std::filesystem::rename(fsPath(guard.temporaryPath), fsPath(path), renameError);
    if (renameError)
        fail(path, QStringLiteral("не удалось переименовать готовый файл: %1")
                       .arg(QString::fromLocal8Bit(renameError.message())));
    guard.committed = true;
}
