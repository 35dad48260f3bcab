#include "JournalExport.h"

#include "SpreadsheetExport.h"
#include "SpreadsheetHandOver.h"
#include "data/JournalChangeText.h"
#include "data/JournalNames.h"
#include "widgets/MessageBox.h"
#include "widgets/WaitCursor.h"

#include <QDir>

namespace JournalExport {

SpreadsheetWorkbook workbook(Engine& engine, const JournalFilter& filter) {
    JournalQuery query(engine, filter, 1000);
    JournalNames names(engine);
    const JournalChangeText::NameOf nameOf = [&names](const QString& table, qint64 id) { return names.of(table, id); };
    std::vector<std::vector<SpreadsheetCell>> rows;
    while (!query.atEnd()) {
        const QList<JournalEntry> page = query.nextPage();
        names.prefetch(page);
        for (const JournalEntry& entry : page) {
            std::vector<SpreadsheetCell> cells;
            for (const QString& text : JournalChangeText::rowTexts(entry, nameOf))
                cells.push_back({SpreadsheetCell::Kind::Text, 0, text});
            rows.push_back(std::move(cells));
        }
    }
    SpreadsheetSheet sheet;
    sheet.name = QStringLiteral("Журнал изменений");
    sheet.table = SpreadsheetTable::fromRows(JournalChangeText::columnTitles(), std::move(rows));
    sheet.autoFilter = true;
    SpreadsheetWorkbook book{sheet};
    book.print.title = QStringLiteral("Журнал изменений");
    book.print.heading = {QStringLiteral("Журнал изменений")};
    book.print.created = QDateTime::currentDateTime();
    return book;
}

QString run(QWidget* parent, SpreadsheetHandOver& handOver, Engine& engine, const JournalFilter& filter) {
    SpreadsheetWorkbook book;
    {
        const WaitCursor::Scoped wait; // while the entries are read
        book = workbook(engine, filter);
    }
    const int entries = book.recordCount();
    const SpreadsheetExport::Outcome saved = SpreadsheetExport::save(parent, handOver, std::move(book), entries);
    if (saved.cancelled)
        return {};
    if (!saved.failure.isEmpty()) {
        MessageBox::error(parent, QStringLiteral("Журнал не выгружен: файл не удалось записать.\n\n") + saved.failure);
        return {};
    }
    if (!handOver.open(saved.path))
        MessageBox::information(parent, QStringLiteral("Файл журнала сохранён: %1. Открыть его не удалось: не найдена "
                                                       "программа для работы с таблицами.")
                                            .arg(QDir::toNativeSeparators(saved.path)));
    return saved.path;
}

} // namespace JournalExport
