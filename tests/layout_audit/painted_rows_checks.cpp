/*
 * Measures what two kinds of list paint through their delegates, where no child widget exists to
 * inspect. auditPaintedRows picks the lists and hands each to its auditList overload, which turns
 * the delegate's row layout into callbacks for the shared auditRows. That template walks the rows
 * in view, compares the space each text has with the space its font needs, and appends findings to
 * the one vector passed down. Rows scrolled out of view are not measured, so scrollToLastRow has
 * to run before an audit meant to cover the end of a long list.
 */
#include "painted_rows_checks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTextLayout>
#include <QWidget>

#include <cmath>

#include "app/assist/return_case_delegate.h"
#include "app/assist/return_case_list.h"
#include "app/assist/return_case_model.h"
#include "app/sales/credit_note_question_list.h"
#include "support/test_support.h"

namespace vantrel::test {

namespace {

// The height `text` needs in `width` pixels of `font`, broken at words as a paragraph is.
int neededHeight(const QString& text, const QFont& font, int width, Qt::LayoutDirection dir) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(dir);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal h = 0;
    // Each line gets its width before its height is read and the next is created, since the width
    // decides where the following line starts. The loop ends when no text is left.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        h += line.height();
    }
    layout.endLayout();
    // Rounded up so that a fraction counts as a full pixel: 38.4 becomes 39.
    return static_cast<int>(std::ceil(h));
}

// Makes a text fit for a message: the invisible direction isolates are dropped, and anything over
// 60 characters is cut, so 80 become 57 and an ellipsis.
QString shortText(const QString& text) {
    QString t = text;
    for (QChar mark : {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)}) t.remove(mark);
    return t.size() > 60 ? t.left(57) + QStringLiteral("…") : t;
}

// A text a row draws, where it stands on screen.
struct PaintedRowText {
    QString text;
    QFont font;
    // Its width and height are the room the text is measured against.
    QRect logical;  // its box within the row, left to right
    // Used for the position checks: row, list edges and overlaps.
    QRect box;      // on screen
    // Chooses the measure: height at the given width when true, width on a single line when false.
    bool wraps = false;
};

// The rows of `view` in view: apart from each other and as high as `heightOf` says they need; each
// text of `textsOf` inside its row and the list, whole, clear of the other texts. Returns the texts'
// boxes of each row checked, for what else the row draws.
template <class Texts, class Height, class Then>
void auditRows(QAbstractItemView* view, const QString& kind, int rows, Height heightOf, Texts textsOf, Then then,
               std::vector<LayoutFinding>& out) {
    const QRect shown = view->viewport()->rect();
    const Qt::LayoutDirection dir = view->layoutDirection();
    QRect previous;
    int previousRow = -1;
    for (int row = 0; row < rows; ++row) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        // A row partly in view is still checked whole.
        if (!rect.isValid() || !rect.intersects(shown)) continue;
        const QString name = QStringLiteral("%1#%2 row %3").arg(kind, view->objectName()).arg(row);
        const auto find = [&](const QString& problem) { out.push_back({name, problem}); };
        // Rows are visited from top to bottom, so comparing with the last one checked is enough. A
        // row over y 0–99 followed by one starting at 95 gives 5 px.
        if (previousRow >= 0 && previous.intersects(rect))
            find(QStringLiteral("overlaps row %1 (%2 px)").arg(previousRow).arg(previous.intersected(rect).height()));
        previous = rect;
        previousRow = row;
        const int needs = heightOf(row);
        if (rect.height() < needs) find(QStringLiteral("%1 px high for %2 px of content").arg(rect.height()).arg(needs));
        std::vector<QRect> boxes;
        for (const PaintedRowText& t : textsOf(row, rect)) {
            const QString what = QStringLiteral("text \"%1\"").arg(shortText(t.text));
            if (!rect.contains(t.box)) find(what + QStringLiteral(" stands outside its row"));
            // Only left and right are compared: a row scrolled partly past the top or bottom is no
            // fault.
            if (t.box.left() < shown.left() || t.box.right() > shown.right()) find(what + QStringLiteral(" reaches past the list"));
            if (t.wraps) {
                const int need = neededHeight(t.text, t.font, t.logical.width(), dir);
                // One pixel of slack for rounding: a box 38 px high passes with a need of 39 and
                // is reported at 40.
                if (need > t.logical.height() + 1)
                    find(what + QStringLiteral(" needs %1 px, has %2").arg(need).arg(t.logical.height()));
            } else {
                const int need = QFontMetrics(t.font).horizontalAdvance(t.text);
                if (need > t.logical.width() + 1)
                    find(what + QStringLiteral(" needs %1 px wide, has %2").arg(need).arg(t.logical.width()));
            }
            // Compared with the earlier texts only, and added afterwards, so each pair is tested
            // once and no text against itself.
            for (const QRect& other : boxes)
                if (other.intersects(t.box)) find(what + QStringLiteral(" lies over another text"));
            boxes.push_back(t.box);
        }
        // Runs once all the row's texts are collected; passing `find` puts the caller's findings
        // under the same row name.
        then(row, rect, boxes, find);
    }
}

void auditList(ReturnCaseList* list, std::vector<LayoutFinding>& out) {
    const QRect view = list->viewport()->rect();
    const Qt::LayoutDirection dir = list->layoutDirection();
    // Asks for the layout with the viewport's present width and the list's font; the explicit
    // return type keeps it a reference instead of a copy.
    const auto layoutOf = [list](int row) -> const ReturnCaseLayout& {
        return list->caseDelegate()->layoutOf(row, list->viewport()->width(), list->font());
    };
    auditRows(
        list, QStringLiteral("ReturnCaseList"), list->caseModel()->rowCount(), [&](int row) { return layoutOf(row).height; },
        [&](int row, const QRect& rect) {
            std::vector<PaintedRowText> texts;
            for (const ReturnCaseText& t : layoutOf(row).texts)
                texts.push_back({t.text, t.font, t.box, ReturnCaseDelegate::placed(rect, t.box, dir), t.wraps});
            return texts;
        },
        [&](int row, const QRect& rect, const std::vector<QRect>& boxes, const auto& find) {
            std::vector<QRect> buttons;
            for (const ReturnCaseButton& b : layoutOf(row).buttons) {
                const QRect box = ReturnCaseDelegate::placed(rect, b.rect, dir);
                const QString what = QStringLiteral("button \"%1\"").arg(shortText(b.text));
                // A button needs 8 px beyond its text, which the message takes off again: with a
                // text of 60 px, a 64 px button is reported as "64 px wide for 60 px of text".
                const int need = QFontMetrics(b.font).horizontalAdvance(b.text) + 8;
                if (box.width() < need) find(what + QStringLiteral(" %1 px wide for %2 px of text").arg(box.width()).arg(need - 8));
                if (box.height() < QFontMetrics(b.font).height() + 4) find(what + QStringLiteral(" lower than its text"));
                if (!rect.contains(box)) find(what + QStringLiteral(" stands outside its row"));
                if (box.left() < view.left() || box.right() > view.right()) find(what + QStringLiteral(" reaches past the list"));
                for (const QRect& t : boxes)
                    if (t.intersects(box)) find(what + QStringLiteral(" lies over a text"));
                for (const QRect& other : buttons)
                    if (other.intersects(box)) find(what + QStringLiteral(" lies over another button"));
                buttons.push_back(box);
            }
        },
        out);
}

// The old credit notes a sale's question lists: each row's number, date and customer, total and
// goods, whole (the customer cut with an ellipsis where the room ends) and apart.
void auditList(CreditNoteQuestionList* list, std::vector<LayoutFinding>& out) {
    const Qt::LayoutDirection dir = list->layoutDirection();
    const auto layoutOf = [list](int row) -> const CreditNoteRowLayout& {
        return list->noteDelegate()->layoutOf(row, list->viewport()->width(), list->font());
    };
    // These rows contribute texts only, so the last callback does nothing.
    auditRows(
        list, QStringLiteral("CreditNoteQuestionList"), list->noteModel()->rowCount(),
        [&](int row) { return layoutOf(row).height; },
        [&](int row, const QRect& rect) {
            std::vector<PaintedRowText> texts;
            for (const CreditNoteRowText& t : layoutOf(row).texts)
                texts.push_back({t.text, t.font, t.box, CreditNoteQuestionDelegate::placed(rect, t.box, dir), t.wraps});
            return texts;
        },
        [](int, const QRect&, const std::vector<QRect>&, const auto&) {}, out);
}

}  // namespace

// Visibility is judged relative to `window`, so a list on a hidden page is skipped, while one in a
// window not yet shown still counts.
std::vector<LayoutFinding> auditPaintedRows(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (ReturnCaseList* list : window->findChildren<ReturnCaseList*>())
        if (list->isVisibleTo(window)) auditList(list, out);
    for (CreditNoteQuestionList* list : window->findChildren<CreditNoteQuestionList*>())
        if (list->isVisibleTo(window)) auditList(list, out);
    return out;
}

QStringList readingFindings(QWidget* window) {
    QStringList out;
    for (const LayoutFinding& f : auditLayout(window)) out << f.text();
    for (const LayoutFinding& f : auditPaintedRows(window)) out << f.text();
    return out;
}

bool scrollToLastRow(QAbstractItemView* view) {
    // Taken once, before the wait, so the model's rows must not change meanwhile. With an empty
    // model the index is invalid and the condition never holds.
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    view->setFocus();
    return waitUntil([&] {
        // Sent again on each try, because rows laid out since the last one may have moved the end
        // further down.
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        const QRect r = view->visualRect(last);
        // The whole row must fit: one taller than the viewport never satisfies this.
        return r.isValid() && view->viewport()->rect().contains(r);
    });
}

}  // namespace vantrel::test
