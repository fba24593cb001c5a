/*
 * Turns a stream of cells into kept rows, numeric cells and row numbers. Cells build up in
 * current_, with leading blanks held as a count, until endRow files the row or drops it. Places
 * are recorded against rows_.size(), the index the open row will get if kept, so endRow must close
 * each row, the last one too, before take.
 */
#include "core/services/product_import_rows.h"

#include "core/services/service_errors.h"

namespace vantrel::importing {

void SheetRows::reserveCells(qint64 count) {
    // Subtracting from the cap avoids the overflow that adding a huge count to kept_ could cause.
    if (count > maxCells_ - kept_) throw RefusedException(Refusal::SheetTooLarge);
    kept_ += count;
}

void SheetRows::addCell(const QString& text) {
    QString cell = text.trimmed();
    if (current_.isEmpty()) {
        if (cell.isEmpty()) {
            ++pendingEmpty_;
            return;
        }
        reserveCells(pendingEmpty_ + 1);
        current_.reserve(pendingEmpty_ + 1);
        for (; pendingEmpty_ > 0; --pendingEmpty_) current_.append(QString());
    } else {
        reserveCells(1);
    }
    current_.append(std::move(cell));
}

void SheetRows::addEmptyCells(qint64 count) {
    if (count <= 0) return;
    if (current_.isEmpty()) {
        pendingEmpty_ += count;
        return;
    }
    reserveCells(count);
    for (qint64 i = 0; i < count; ++i) current_.append(QString());
}

void SheetRows::addNumber(const QString& text, double value) {
    // Read before addCell, which lengthens the row.
    const qsizetype column = static_cast<qsizetype>(rowLength());
    addCell(text);
    // A number's text is never blank, so its row is kept and is the next one.
    if (!current_.isEmpty())
        numbers_.push_back({static_cast<qsizetype>(rows_.size()), column, value});
}

void SheetRows::addUnsavedFormula() {
    rowFormulas_.push_back(static_cast<qsizetype>(rowLength()));
    addCell(QString());
}

void SheetRows::endRow() {
    // A given number counts only if it moves forward: after row 5, a given 3 or none yields 6.
    // Dropped rows advance the count too.
    const qint64 number = rowNumber_ > lastRowNumber_ ? rowNumber_ : lastRowNumber_ + 1;
    lastRowNumber_ = number;
    rowNumber_ = 0;
    if (!current_.isEmpty()) {
        // A formula cell has no text: its row is kept only for another cell.
        for (qsizetype column : rowFormulas_) unsavedFormulas_.push_back({static_cast<qsizetype>(rows_.size()), column});
        rows_.push_back(std::move(current_));
        rowNumbers_.push_back(number);
    }
    rowFormulas_.clear();
    current_ = QStringList();
    pendingEmpty_ = 0;
}

}  // namespace vantrel::importing
