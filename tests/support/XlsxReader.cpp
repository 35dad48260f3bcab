/*
 * Reads an .xlsx file by running "unzip -p" once per archive part, then parsing the workbook,
 * shared strings, one worksheet and styles with QXmlStreamReader into an XlsxReader's members.
 * load never throws: the first failing read or parse is kept as the reader's error, and later
 * steps are skipped. Queries take an A1 reference and resolve it: cell, then style index, then
 * cellXfs entry, then the font, fill or border table that entry points to.
 */
#include "XlsxReader.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <algorithm>

// Static helpers that fill an XlsxReader's private tables; each parse returns an empty string on
// success or an error message.
class XlsxReaderParser {
public:
    static bool readPart(const QString& path, const QString& part, bool optional, QByteArray* out, QString* error);
    static QString parseSharedStrings(const QByteArray& xml, QStringList* strings);
    static QString parseWorkbook(const QByteArray& xml, XlsxReader* reader);
    static QString parseSheet(const QByteArray& xml, const QStringList& strings, XlsxReader* reader);
    static QString parseStyles(const QByteArray& xml, XlsxReader* reader);
};

namespace {

// A missing attribute, or one that is not an integer, yields the fallback.
int intAttribute(const QXmlStreamAttributes& attributes, const char* name, int fallback) {
    bool ok = false;
    const int value = attributes.value(QLatin1String(name)).toInt(&ok);
    return ok ? value : fallback;
}

// Only "1" and "true" are true; "0", "false" or an empty value are false.
bool isTrue(QStringView value) {
    return value == u"1" || value == u"true";
}

QString xmlError(const QXmlStreamReader& xml, const QString& part) {
    return QStringLiteral("%1: XML error at line %2: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString());
}

} // namespace

// Returns false with a message in *error on any failure; an optional part that is absent from the
// archive returns true with *out empty.
bool XlsxReaderParser::readPart(const QString& path, const QString& part, bool optional, QByteArray* out,
                                QString* error) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
    // Gives unzip up to 30 seconds to start.
    if (!unzip.waitForStarted(30000)) {
        *error = QStringLiteral("cannot run unzip: %1").arg(unzip.errorString());
        return false;
    }
    QByteArray data;
    // Drain the pipe while waiting so that large parts do not stall the child.
    while (!unzip.waitForFinished(100))
        data += unzip.readAllStandardOutput();
    // Collects whatever arrived between the last poll and the exit.
    data += unzip.readAllStandardOutput();
    if (unzip.exitStatus() != QProcess::NormalExit) {
        *error = QStringLiteral("unzip crashed reading %1 from %2").arg(part, path);
        return false;
    }
    const int code = unzip.exitCode();
    if (code == 11 && optional) { // 11: no matching file in the archive
        out->clear();
        return true;
    }
    // A required part must be non-empty even on exit code 0; an optional part may be empty.
    if (code != 0 || (data.isEmpty() && !optional)) {
        *error = QStringLiteral("unzip failed (exit code %1) reading %2 from %3: %4")
                     .arg(code)
                     .arg(part, path, QString::fromLocal8Bit(unzip.readAllStandardError()).trimmed());
        return false;
    }
    *out = data;
    return true;
}

// Each <si> becomes one entry, so its position in the list is the index that cells of type "s"
// refer to; all <t> texts of its rich-text runs are joined, e.g. runs "Ab" and "c" give "Abc".
QString XlsxReaderParser::parseSharedStrings(const QByteArray& data, QStringList* strings) {
    QXmlStreamReader xml(data);
    QString current;
    bool inItem = false;
    // Counts open <rPh> elements; <t> text inside a phonetic run is left out of the string.
    int phoneticDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == u"si") {
                inItem = true;
                current.clear();
            } else if (name == u"rPh") {
                ++phoneticDepth;
            } else if (name == u"t" && inItem && phoneticDepth == 0) {
                // readElementText consumes up to </t>, so the end-element branch never sees a "t".
                current += xml.readElementText();
            }
        } else if (xml.isEndElement()) {
            const auto name = xml.name();
            if (name == u"si") {
                strings->append(current);
                inItem = false;
            } else if (name == u"rPh") {
                --phoneticDepth;
            }
        }
    }
    return xml.hasError() ? xmlError(xml, QStringLiteral("sharedStrings.xml")) : QString();
}

QString XlsxReaderParser::parseWorkbook(const QByteArray& data, XlsxReader* reader) {
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet")
            reader->sheetNames_ << xml.attributes().value(QLatin1String("name")).toString();
    }
    // Sheets are numbered from 1 in document order; a number past the last sheet leaves the name
    // empty.
    reader->sheetName_ = reader->sheetNames_.value(reader->sheetNumber_ - 1);
    return xml.hasError() ? xmlError(xml, QStringLiteral("workbook.xml")) : QString();
}

QString XlsxReaderParser::parseSheet(const QByteArray& data, const QStringList& strings, XlsxReader* reader) {
    QXmlStreamReader xml(data);
    int rowNumber = 0;
    int columnNumber = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"pane") {
            // ySplit is the count of rows above a frozen split; it is read as a double and
            // truncated.
            if (attributes.value(QLatin1String("state")).startsWith(u"frozen"))
                reader->frozenRows_ = int(attributes.value(QLatin1String("ySplit")).toDouble());
        } else if (name == u"col") {
            XlsxReader::ColumnStyle column;
            column.min = intAttribute(attributes, "min", 0);
            // A <col> without max covers only its min column.
            column.max = intAttribute(attributes, "max", column.min);
            column.style = intAttribute(attributes, "style", 0);
            column.width = attributes.value(QLatin1String("width")).toDouble();
            reader->columnStyles_.append(column);
        } else if (name == u"autoFilter") {
            reader->autoFilter_ = attributes.value(QLatin1String("ref")).toString();
        } else if (name == u"drawing") {
            reader->hasDrawing_ = true;
        } else if (name == u"row") {
            // A row without an "r" attribute follows the previous row.
            rowNumber = intAttribute(attributes, "r", rowNumber + 1);
            columnNumber = 0;
            XlsxReader::Row row;
            row.style = intAttribute(attributes, "s", 0);
            row.customFormat = isTrue(attributes.value(QLatin1String("customFormat")));
            reader->rows_.insert(rowNumber, row);
            reader->rowCount_ = std::max(reader->rowCount_, rowNumber);
        } else if (name == u"dimension") {
            // Size the cell table up front; a hint only.
            const QString ref = attributes.value(QLatin1String("ref")).toString();
            int lastColumn = 0;
            int lastRow = 0;
            // Reserves from the last reference of the range: "A1:D20" gives 4 × 20 = 80 cells, and
            // the product is capped.
            if (XlsxReader::parseRef(ref.section(QLatin1Char(':'), -1), &lastColumn, &lastRow))
                reader->cells_.reserve(qsizetype(std::min<qint64>(qint64(lastColumn) * lastRow, 20'000'000)));
        } else if (name == u"c") {
            const auto refText = attributes.value(QLatin1String("r"));
            int column = 0;
            int row = 0;
            // A cell whose reference is absent or unparseable takes the column after the previous
            // cell, in the current row.
            if (refText.isEmpty() || !XlsxReader::parseRef(refText.toString(), &column, &row)) {
                column = columnNumber + 1;
                row = rowNumber;
            }
            columnNumber = column;
            XlsxReader::Cell cell;
            const auto type = attributes.value(QLatin1String("t"));
            // Only cells with no type or type "n" count as numbers; shared, inline, boolean and
            // other types do not.
            cell.number = type.isEmpty() || type == u"n";
            cell.style = intAttribute(attributes, "s", -1);
            // Read the value (<v>, or <is><t> for inline strings) up to the end of the cell.
            int depth = 1;
            // depth counts open elements inside <c>; the texts of <v> and <t> are consumed whole,
            // other elements such as <is> or <f> go one level deeper, and reaching 0 means </c>.
            // For <c><is><t>x</t></is></c>, <is> raises depth to 2, "x" is read, </is> lowers it
            // to 1 and </c> lowers it to 0.
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.name() == u"v" || xml.name() == u"t")
                        cell.value += xml.readElementText();
                    else
                        ++depth;
                } else if (xml.isEndElement()) {
                    --depth;
                }
            }
            // The value is an index into the shared strings; an index that is invalid or out of
            // range stops the whole sheet with an error such as "cell B3 refers to missing shared
            // string 7".
            if (type == u"s") {
                bool ok = false;
                const int index = cell.value.toInt(&ok);
                if (!ok || index < 0 || index >= strings.size())
                    return QStringLiteral("worksheet: cell %1%2 refers to missing shared string %3")
                        .arg(XlsxReader::columnName(column))
                        .arg(row)
                        .arg(cell.value);
                cell.value = strings.at(index);
            }
            // A second cell with the same reference replaces the first.
            reader->cells_.insert(XlsxReader::key(column, row), cell);
            reader->rowCount_ = std::max(reader->rowCount_, row);
            reader->columnCount_ = std::max(reader->columnCount_, column);
        }
    }
    return xml.hasError() ? xmlError(xml, QStringLiteral("worksheet")) : QString();
}

// section names the enclosing list, so font, fill and border elements inside dxfs or cellStyleXfs
// are ignored; each kept list grows in document order, which makes the ids in a cellXfs entry
// direct indexes into it.
QString XlsxReaderParser::parseStyles(const QByteArray& data, XlsxReader* reader) {
    QXmlStreamReader xml(data);
    QString section; // the enclosing list: fonts, fills, borders, cellXfs, ...
    bool inPatternFill = false;
    bool solid = false;
    QString colour;
    XlsxReader::Border border;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == u"fonts" || name == u"fills" || name == u"borders" || name == u"cellXfs" ||
                name == u"cellStyleXfs" || name == u"cellStyles" || name == u"dxfs" || name == u"numFmts") {
                section = name.toString();
            } else if (section == u"fonts") {
                // A <b> without "val" means bold; with "val", only "1" or "true" does.
                if (name == u"font")
                    reader->boldFonts_.append(false);
                else if (name == u"b" && !reader->boldFonts_.isEmpty())
                    reader->boldFonts_.last() = !attributes.hasAttribute(QLatin1String("val")) ||
                                                isTrue(attributes.value(QLatin1String("val")));
            } else if (section == u"fills") {
                if (name == u"patternFill") {
                    inPatternFill = true;
                    // Only solid fills keep a colour, namely the last six hex digits of fgColor's
                    // rgb in upper case ("ff00aa11" gives "00AA11"); a colour given another way
                    // stays empty.
                    solid = attributes.value(QLatin1String("patternType")) == u"solid";
                    colour.clear();
                } else if (name == u"fgColor" && inPatternFill) {
                    const QString rgb = attributes.value(QLatin1String("rgb")).toString().toUpper();
                    if (rgb.size() >= 6)
                        colour = rgb.right(6);
                }
            } else if (section == u"borders") {
                if (name == u"border") {
                    border = XlsxReader::Border();
                } else if (name == u"left" || name == u"right" || name == u"top" || name == u"bottom") {
                    const auto style = attributes.value(QLatin1String("style"));
                    // A side counts as present when it has a style other than "none".
                    const bool present = !style.isEmpty() && style != u"none";
                    if (name == u"left")
                        border.left = present;
                    else if (name == u"right")
                        border.right = present;
                    else if (name == u"top")
                        border.top = present;
                    else
                        border.bottom = present;
                }
            } else if (section == u"cellXfs" && name == u"xf") {
                // Only xf entries under cellXfs are kept, so a cell's "s" value indexes this list.
                XlsxReader::Xf xf;
                xf.fontId = intAttribute(attributes, "fontId", 0);
                xf.fillId = intAttribute(attributes, "fillId", 0);
                xf.borderId = intAttribute(attributes, "borderId", 0);
                reader->xfs_.append(xf);
            }
        } else if (xml.isEndElement()) {
            const auto name = xml.name();
            if (name == section) {
                section.clear();
            } else if (section == u"fills" && name == u"patternFill") {
                inPatternFill = false;
            } else if (section == u"fills" && name == u"fill") {
                // Every fill appends exactly one entry, empty when it is not solid, so the list
                // stays aligned with fillId.
                reader->fillColours_.append(solid ? colour : QString());
                solid = false;
                colour.clear();
            } else if (section == u"borders" && name == u"border") {
                reader->borders_.append(border);
            }
        }
    }
    return xml.hasError() ? xmlError(xml, QStringLiteral("styles.xml")) : QString();
}

// Any failure gives an empty array, the same as an absent part; the error text is dropped.
QByteArray XlsxReader::part(const QString& path, const QString& name) {
    QByteArray data;
    QString error;
    return XlsxReaderParser::readPart(path, name, true, &data, &error) ? data : QByteArray();
}

// The first <col> range containing the column gives the width; 0 when no range covers it.
double XlsxReader::columnWidth(int column) const {
    for (const ColumnStyle& columnStyle : columnStyles_)
        if (column >= columnStyle.min && column <= columnStyle.max)
            return columnStyle.width;
    return 0;
}

// All parts are read before any is parsed. The workbook and the sheet are required, while shared
// strings and styles are optional. Shared strings are parsed before the sheet, which resolves its
// string cells against them.
XlsxReader XlsxReader::load(const QString& path, int sheetNumber) {
    XlsxReader reader;
    reader.sheetNumber_ = sheetNumber;
    QByteArray workbook, sheet, sharedStrings, styles;
    QString error;
    // The writers this program uses name the n-th sheet's part sheet<n>.xml.
    const QString sheetPart = QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheetNumber);
    if (!XlsxReaderParser::readPart(path, QStringLiteral("xl/workbook.xml"), false, &workbook, &error) ||
        !XlsxReaderParser::readPart(path, sheetPart, false, &sheet, &error) ||
        !XlsxReaderParser::readPart(path, QStringLiteral("xl/sharedStrings.xml"), true, &sharedStrings, &error) ||
        !XlsxReaderParser::readPart(path, QStringLiteral("xl/styles.xml"), true, &styles, &error)) {
        reader.error_ = error;
        return reader;
    }
    QStringList strings;
    error = XlsxReaderParser::parseWorkbook(workbook, &reader);
    // Without a shared-strings part the list stays empty, so any cell of type "s" fails the sheet.
    if (error.isEmpty() && !sharedStrings.isEmpty())
        error = XlsxReaderParser::parseSharedStrings(sharedStrings, &strings);
    if (error.isEmpty())
        error = XlsxReaderParser::parseSheet(sheet, strings, &reader);
    if (error.isEmpty() && !styles.isEmpty())
        error = XlsxReaderParser::parseStyles(styles, &reader);
    reader.error_ = error;
    return reader;
}

// An invalid reference or an absent cell gives null.
const XlsxReader::Cell* XlsxReader::findCell(const QString& ref) const {
    int column = 0;
    int row = 0;
    if (!parseRef(ref, &column, &row))
        return nullptr;
    const auto it = cells_.constFind(key(column, row));
    return it == cells_.cend() ? nullptr : &*it;
}

QString XlsxReader::cellText(const QString& ref) const {
    const Cell* cell = findCell(ref);
    return cell ? cell->value : QString();
}

// An empty cell with no type is not a number, because the value must be non-empty.
bool XlsxReader::isNumber(const QString& ref) const {
    const Cell* cell = findCell(ref);
    return cell && cell->number && !cell->value.isEmpty();
}

// The cell's own "s" wins; next comes the row's "s" when the row has customFormat; then the first
// <col> range covering the column; else style 0. For example, a cell without "s" in a row with
// customFormat and s=5 gets 5.
int XlsxReader::styleOf(const QString& ref) const {
    int column = 0;
    int row = 0;
    if (!parseRef(ref, &column, &row))
        return 0;
    const Cell* cell = findCell(ref);
    if (cell && cell->style >= 0)
        return cell->style;
    const auto rowIt = rows_.constFind(row);
    if (rowIt != rows_.cend() && rowIt->customFormat)
        return rowIt->style;
    for (const ColumnStyle& columnStyle : columnStyles_)
        if (column >= columnStyle.min && column <= columnStyle.max)
            return columnStyle.style;
    return 0;
}

// A style index with no cellXfs entry, as when styles.xml is absent, gives null, and the queries
// below then answer false or empty.
const XlsxReader::Xf* XlsxReader::xfAt(const QString& ref) const {
    const int style = styleOf(ref);
    return style >= 0 && style < xfs_.size() ? &xfs_.at(style) : nullptr;
}

bool XlsxReader::isBold(const QString& ref) const {
    const Xf* xf = xfAt(ref);
    return xf && xf->fontId >= 0 && xf->fontId < boldFonts_.size() && boldFonts_.at(xf->fontId);
}

bool XlsxReader::hasBorderAllSides(const QString& ref) const {
    const Xf* xf = xfAt(ref);
    if (!xf || xf->borderId < 0 || xf->borderId >= borders_.size())
        return false;
    const Border& border = borders_.at(xf->borderId);
    return border.left && border.right && border.top && border.bottom;
}

QString XlsxReader::fillRgb(const QString& ref) const {
    const Xf* xf = xfAt(ref);
    return xf && xf->fillId >= 0 && xf->fillId < fillColours_.size() ? fillColours_.at(xf->fillId) : QString();
}

// Letters are read as bijective base 26: "AB12" gives 1 × 26 + 2 = 28 and row 12. Lower case is
// accepted; "$A$1", a reference without letters or digits, a letter outside A–Z, and a row that is
// not a positive integer all fail.
bool XlsxReader::parseRef(const QString& ref, int* column, int* row) {
    int c = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i) {
        const char16_t ch = ref.at(i).toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            return false;
        c = c * 26 + (ch - u'A' + 1);
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r <= 0)
        return false;
    *column = c;
    *row = r;
    return true;
}

// The inverse of parseRef's letters: 28 gives remainder 1 ('B'), then 1 gives remainder 0 ('A'),
// so "AB"; zero or a negative number gives an empty name.
QString XlsxReader::columnName(int column) {
    QString name;
    while (column > 0) {
        const int remainder = (column - 1) % 26;
        name.prepend(QChar(u'A' + remainder));
        column = (column - 1) / 26;
    }
    return name;
}
