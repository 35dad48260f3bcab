#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// Reads back one worksheet of an .xlsx workbook for checks in tests: cell values, and the bits
// of cell formatting the tests care about (bold, fill colour, borders, widths, the autofilter).
// Uses the `unzip` command line tool to take the parts out of the package.
class XlsxReader {
public:
    // Loads worksheet number `sheet` (1 for the first, as listed in the workbook) of the workbook
    // at path. Never throws; check isValid()/errorString().
    static XlsxReader load(const QString& path, int sheet = 1);

    // One part of the package as it is stored ("xl/charts/chart1.xml"); empty when missing.
    static QByteArray part(const QString& path, const QString& name);

    bool isValid() const { return error_.isEmpty(); }
    QString errorString() const { return error_; }

    // Name of the loaded worksheet, and of every worksheet in workbook order.
    QString sheetName() const { return sheetName_; }
    QStringList sheetNames() const { return sheetNames_; }

    // The range of the sheet's autofilter ("A1:BA4"); empty without one.
    QString autoFilterRange() const { return autoFilter_; }
    // The width of a column (1 = A) as the sheet sets it; 0 when it sets none.
    double columnWidth(int column) const;
    // Whether the sheet has a drawing (a chart) of its own.
    bool hasDrawing() const { return hasDrawing_; }

    // The value of the cell at ref ("A1", "AW1", ...): shared and inline strings resolved, numbers
    // exactly as written in the XML ("1.5", "2"); empty for a missing cell.
    QString cellText(const QString& ref) const;
    // True when the cell holds a number.
    bool isNumber(const QString& ref) const;
    // True when the cell element exists in the sheet (possibly as a formatted blank).
    bool hasCell(const QString& ref) const { return findCell(ref) != nullptr; }

    // Highest row number present (a row element, or a cell in it); 0 for an empty sheet.
    int rowCount() const { return rowCount_; }
    // Highest column number (1 = A) holding a cell; 0 for an empty sheet.
    int columnCount() const { return columnCount_; }
    // Rows frozen at the top (the pane's ySplit), 0 when nothing is frozen.
    int frozenRowCount() const { return frozenRows_; }

    // Index into the cellXfs of the style that applies at ref: the cell's own s attribute; for a
    // missing cell or one without s, the row's style when the row has customFormat, else the
    // style of the column (<cols>), else 0.
    int styleOf(const QString& ref) const;

    bool isBold(const QString& ref) const;
    // True when left, right, top and bottom all have a border style other than none.
    bool hasBorderAllSides(const QString& ref) const;
    // Solid fill colour as six upper-case hex digits ("C0FFC0"); empty without a coloured fill.
    QString fillRgb(const QString& ref) const;

    // Splits "AW12" into column 49 and row 12; false for a malformed reference.
    static bool parseRef(const QString& ref, int* column, int* row);
    static QString columnName(int column);

private:
    struct Cell {
        QString value;
        bool number = false; // no t attribute, or t="n"
        int style = -1;      // -1: no s attribute
    };
    struct Row {
        int style = 0;
        bool customFormat = false;
    };
    struct ColumnStyle {
        int min = 0;
        int max = 0;
        int style = 0;
        double width = 0;
    };
    struct Xf {
        int fontId = 0;
        int fillId = 0;
        int borderId = 0;
    };
    struct Border {
        bool left = false, right = false, top = false, bottom = false;
    };

    static quint64 key(int column, int row) { return (quint64(quint32(row)) << 32) | quint32(column); }
    const Cell* findCell(const QString& ref) const;
    const Xf* xfAt(const QString& ref) const;

    QString error_;
    QString sheetName_;
    QStringList sheetNames_;
    QString autoFilter_;
    bool hasDrawing_ = false;
    int sheetNumber_ = 1;
    QHash<quint64, Cell> cells_;
    QHash<int, Row> rows_;
    QVector<ColumnStyle> columnStyles_;
    int rowCount_ = 0;
    int columnCount_ = 0;
    int frozenRows_ = 0;

    QVector<Xf> xfs_;
    QVector<bool> boldFonts_;
    QStringList fillColours_; // per fill: RRGGBB for a solid fill, else empty
    QVector<Border> borders_;

    friend class XlsxReaderParser;
};
