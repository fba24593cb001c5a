#pragma once
// Rows of a file being read, as the CSV and XLSX readers hand them over cell by cell: every cell
// trimmed, blank rows (no cell with a character left after trimming) dropped, under a cap on the
// cells kept. Empty cells at the start of a row are only counted until a non-blank cell comes, so a
// blank row of millions of separators or a lone cell far to the right costs no memory.

#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel {

// A cell the file stored as a number (a workbook's numeric cell) and its value.
struct SheetNumber {
    qsizetype row = 0;
    qsizetype column = 0;
    double value = 0;
    bool operator==(const SheetNumber&) const = default;
};

// The place of a cell: a row (an index in the rows kept) and a column.
struct SheetPlace {
    qsizetype row = 0;
    qsizetype column = 0;
    bool operator==(const SheetPlace&) const = default;
};

}  // namespace vantrel

namespace vantrel::importing {

// The rows of a file, and its numeric cells by row (an index in `rows`) then column.
struct SheetCells {
    std::vector<QStringList> rows;
    std::vector<SheetNumber> numbers;
    // Each kept row's number as the file counts its rows (from 1, blank rows counted).
    std::vector<qint64> rowNumbers;
    // The cells holding a formula whose result the file did not save, by row then column: read
    // as blank, though the sheet means a value there.
    std::vector<SheetPlace> unsavedFormulas;
};

class SheetRows {
public:
    explicit SheetRows(qint64 maxCells) : maxCells_(maxCells) {}

    // Both throw RefusedException(SheetTooLarge) when the cells kept would pass the cap.
    void addCell(const QString& text);
    void addEmptyCells(qint64 count);
    // A numeric cell: `text` is what the sheet shows of it, `value` what it holds.
    void addNumber(const QString& text, double value);
    // A formula cell with no saved result: a blank cell, its place remembered.
    void addUnsavedFormula();
    qint64 rowLength() const { return pendingEmpty_ + current_.size(); }
    // The number the file gives the row being read; without it, the row after the last.
    void setRowNumber(qint64 number) { rowNumber_ = number; }
    void endRow();  // a row with no cells, or only blank ones, is dropped

    // The rows kept, in order, and their numeric cells.
    SheetCells take() {
        return {std::move(rows_), std::move(numbers_), std::move(rowNumbers_), std::move(unsavedFormulas_)};
    }

private:
    void reserveCells(qint64 count);

    qint64 maxCells_;
    qint64 kept_ = 0;
    qint64 pendingEmpty_ = 0;  // empty cells before the row's first non-blank one
    QStringList current_;
    std::vector<QStringList> rows_;
    std::vector<SheetNumber> numbers_;
    std::vector<qint64> rowNumbers_;
    std::vector<SheetPlace> unsavedFormulas_;
    std::vector<qsizetype> rowFormulas_;  // the columns of the row being read's unsaved formulas
    qint64 rowNumber_ = 0;                // 0: not given
    qint64 lastRowNumber_ = 0;
};

}  // namespace vantrel::importing
