#pragma once
// The list of cases of returns as a user moves through it while it fills: dragged by its scroll bar,
// the pointer moved over it, and what stands under a point (the row's case and the button there).

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QString>
#include <QTest>

#include <memory>
#include <ostream>

#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "test_support.h"

namespace vantrel::test {

// Whether the goods of the credit notes of `row` were read.
inline bool caseRowHasGoods(ReturnCaseList* view, int row) {
    for (const QString& id : view->caseModel()->caseAt(row).creditNoteIds)
        if (view->caseModel()->goodsOf(id) == nullptr) return false;
    return true;
}

// Whether every row in view shows its goods (they come after the rows).
inline bool rowsInViewHaveGoods(ReturnCaseList* view) {
    const auto [first, last] = view->rowsInView();
    for (int row = first; row >= 0 && row <= last; ++row)
        if (!caseRowHasGoods(view, row)) return false;
    return true;
}

inline bool everyCaseRowHasGoods(ReturnCaseList* view) {
    for (int row = 0; row < view->caseModel()->rowCount(); ++row)
        if (!caseRowHasGoods(view, row)) return false;
    return true;
}

// The list dragged by its scroll bar until `row` is at its top.
inline void dragCaseListTo(ReturnCaseList* view, int row) {
    const QRect target = view->visualRect(view->model()->index(row, 0));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + target.top());
    QApplication::processEvents();
}

// The pointer moved over the list to `at`, as the window system tells it (the offscreen platform
// moves no pointer for QTest::mouseMove).
inline void movePointerOver(ReturnCaseList* view, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
}

// Where a point of the list stands: the case of the row there and the text of the button there.
struct CaseUnder {
    QString key;
    QString button;
    bool operator==(const CaseUnder&) const = default;
};

inline CaseUnder caseUnder(ReturnCaseList* view, QPoint at) {
    const QModelIndex index = view->indexAt(at);
    if (!index.isValid()) return {};
    CaseUnder out{view->caseModel()->keyAt(index.row()), {}};
    for (const auto& b : view->buttonsOf(index.row()))
        if (b.rect.contains(at)) out.button = b.text;
    return out;
}

inline void PrintTo(const CaseUnder& u, std::ostream* os) { *os << u.key.toStdString() << " [" << u.button.toStdString() << "]"; }

// A click on a button of the list at `at` as a user makes it: once the row there has stood still
// where it is drawn for a moment (a press on a row that just came under the pointer does nothing).
// False when it never did.
inline bool clickWhenStill(ReturnCaseList* view, QPoint at) {
    if (!waitUntil([&] { return view->actsOnPressAt(at); }, 10000)) return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// A click at `at` whose write reaches the store while the store's lists are not read again yet, as
// on a busy PC at tens of thousands of cases, where that read takes seconds: the store's worker is
// held from the click, the write let through, and the hold given back keeps every read of the store
// after the write waiting until it is released. Null when the press never acted.
inline std::unique_ptr<WorkerHold> clickWithTheStoresListsLate(db::AppDatabase& db, ReturnCaseList* view, QPoint at) {
    if (!waitUntil([&] { return view->actsOnPressAt(at); }, 10000)) return nullptr;
    auto click = std::make_unique<WorkerHold>(db);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // The write is asked for once the steps before it (the signed-in owner's right, no store's
    // work) ran on this thread: then behind the first hold, ahead of the second.
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    auto reads = std::make_unique<WorkerHold>(db);
    click->release();
    return reads;
}

// Where each row in view stands in its window: its case and its top, from the first row in view down.
struct RowsShown {
    QStringList keys;
    QList<int> tops;
};

inline RowsShown rowsShown(ReturnCaseList* view) {
    RowsShown out;
    const auto [first, last] = view->rowsInView();
    for (int row = first; row >= 0 && row <= last; ++row) {
        out.keys << view->caseModel()->keyAt(row);
        out.tops << view->viewport()->mapTo(view->window(), view->visualRect(view->model()->index(row, 0)).topLeft()).y();
    }
    return out;
}

// The rows of `before` that no longer stand where they stood in their window ("key: from → to"; a
// row out of view or gone "to -"). Rows that came into view besides them are no move.
inline QStringList rowsMoved(const RowsShown& before, ReturnCaseList* view) {
    const RowsShown now = rowsShown(view);
    QStringList out;
    for (qsizetype i = 0; i < before.keys.size(); ++i) {
        const qsizetype at = now.keys.indexOf(before.keys[i]);
        if (at < 0 || now.tops[at] != before.tops[i])
            out << QStringLiteral("%1: %2 → %3")
                       .arg(before.keys[i])
                       .arg(before.tops[i])
                       .arg(at < 0 ? QStringLiteral("-") : QString::number(now.tops[at]));
    }
    return out;
}

}  // namespace vantrel::test
