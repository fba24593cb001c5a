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
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        h += line.height();
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(h));
}

QString shortText(const QString& text) {
    QString t = text;
    for (QChar mark : {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)}) t.remove(mark);
    return t.size() > 60 ? t.left(57) + QStringLiteral("…") : t;
}

void auditList(ReturnCaseList* list, std::vector<LayoutFinding>& out) {
    const ReturnCaseModel* model = list->caseModel();
    const QRect view = list->viewport()->rect();
    const Qt::LayoutDirection dir = list->layoutDirection();
    QRect previous;
    int previousRow = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QRect rect = list->visualRect(model->index(row));
        if (!rect.isValid() || !rect.intersects(view)) continue;
        const QString name = QStringLiteral("ReturnCaseList#%1 row %2").arg(list->objectName()).arg(row);
        const auto find = [&](const QString& problem) { out.push_back({name, problem}); };
        if (previousRow >= 0 && previous.intersects(rect))
            find(QStringLiteral("overlaps row %1 (%2 px)").arg(previousRow).arg(previous.intersected(rect).height()));
        previous = rect;
        previousRow = row;
        const ReturnCaseLayout& layout = list->caseDelegate()->layoutOf(row, list->viewport()->width(), list->font());
        if (rect.height() < layout.height)
            find(QStringLiteral("%1 px high for %2 px of content").arg(rect.height()).arg(layout.height));
        const auto onScreen = [&](const QRect& r) { return ReturnCaseDelegate::placed(rect, r, dir); };
        std::vector<QRect> boxes;
        for (const ReturnCaseText& t : layout.texts) {
            const QRect box = onScreen(t.box);
            const QString what = QStringLiteral("text \"%1\"").arg(shortText(t.text));
            if (!rect.contains(box)) find(what + QStringLiteral(" stands outside its row"));
            if (box.left() < view.left() || box.right() > view.right()) find(what + QStringLiteral(" reaches past the list"));
            if (t.wraps) {
                const int need = neededHeight(t.text, t.font, t.box.width(), dir);
                if (need > t.box.height() + 1)
                    find(what + QStringLiteral(" needs %1 px, has %2").arg(need).arg(t.box.height()));
            } else {
                const int need = QFontMetrics(t.font).horizontalAdvance(t.text);
                if (need > t.box.width() + 1)
                    find(what + QStringLiteral(" needs %1 px wide, has %2").arg(need).arg(t.box.width()));
            }
            for (const QRect& other : boxes)
                if (other.intersects(box)) find(what + QStringLiteral(" lies over another text"));
            boxes.push_back(box);
        }
        std::vector<QRect> buttons;
        for (const ReturnCaseButton& b : layout.buttons) {
            const QRect box = onScreen(b.rect);
            const QString what = QStringLiteral("button \"%1\"").arg(shortText(b.text));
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
    }
}

}  // namespace

std::vector<LayoutFinding> auditPaintedRows(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (ReturnCaseList* list : window->findChildren<ReturnCaseList*>())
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
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    view->setFocus();
    return waitUntil([&] {
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        const QRect r = view->visualRect(last);
        return r.isValid() && view->viewport()->rect().contains(r);
    });
}

}  // namespace vantrel::test
