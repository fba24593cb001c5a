/*
 * Lays out form fields in shares of one line, or one under another when their least widths do not
 * fit, with the words of each below. addField notes in fieldOf_ which items are words and whose
 * they are; the width hint and the test for one line count the fields alone. arrange does both the
 * measuring and the placing: with `apply` false it moves nothing and returns the height, so the
 * size asked and the places given come from the same steps. takeAt keeps fieldOf_ in step with the
 * items.
 */
#include "app/widgets/field_line_layout.h"

#include <QLabel>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "app/widgets/money_field.h"

namespace vantrel {

namespace {

// Takes `w` out of `layout` or of a layout inside it; whether it stood there.
bool takeOut(QLayout* layout, QWidget* w) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) {
            // takeAt hands the item over, so it is deleted here; the widget it pointed to lives
            // on.
            delete layout->takeAt(i);
            layout->invalidate();
            return true;
        }
        if (QLayout* inner = item->layout(); inner != nullptr && takeOut(inner, w)) return true;
    }
    return false;
}

int heightAt(const QLayoutItem* item, int width) {
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

}  // namespace

FieldLineLayout::FieldLineLayout(QWidget* parent, int spacing, int lineGap)
    : ItemListLayout(parent), gap_(spacing), lineGap_(lineGap) {
    setContentsMargins(0, 0, 0, 0);
}

void FieldLineLayout::addField(QWidget* field, const QList<QWidget*>& words) {
    addWidget(field);
    const QLayoutItem* fieldItem = items().back();
    for (QWidget* w : words) {
        if (w == nullptr) continue;
        // Read before setParent, which hides a widget, and put back at the end. isHidden rather
        // than isVisible: a word in a form not yet on screen is invisible without being hidden.
        const bool shown = !w->isHidden();
        if (QWidget* from = w->parentWidget(); from != nullptr && from->layout() != nullptr) takeOut(from->layout(), w);
        // Beside the field it speaks for, in the widget that holds the line.
        if (QWidget* home = field->parentWidget(); home != nullptr && w->parentWidget() != home) w->setParent(home);
        addWidget(w);
        // Relies on addWidget appending, so that back() is the item just made for `w`.
        fieldOf_.insert(items().back(), fieldItem);
        w->setVisible(shown);
    }
}

void FieldLineLayout::addField(MoneyField* field, const QList<QWidget*>& moreWords) {
    QList<QWidget*> words{field->errorLabel()};
    words += moreWords;
    // The cast picks the QWidget overload; without it the call would choose this one again and
    // never end. The error stands first, above the other words.
    addField(static_cast<QWidget*>(field), words);
}

QLayoutItem* FieldLineLayout::takeAt(int index) {
    QLayoutItem* item = ItemListLayout::takeAt(index);
    if (item != nullptr) {
        // The item is forgotten both as a word and as a field, so fieldOf_ keeps no pointer to
        // something the caller may delete. The words of a field taken out lose their entry and
        // count as fields from then on.
        fieldOf_.remove(item);
        fieldOf_.removeIf([item](const auto& entry) { return entry.value() == item; });
    }
    return item;
}

// Side by side, each field at its hint.
QSize FieldLineLayout::sizeHint() const {
    int width = 0;
    // Hints of 120 and 80 with a gap of 12 ask 212, margins aside. Words add no width, however
    // long; they add height, through arrange.
    for (QLayoutItem* item : items())
        if (!fieldOf_.contains(item) && !item->isEmpty()) width += (width > 0 ? gap_ : 0) + item->sizeHint().width();
    const QMargins m = contentsMargins();
    width += m.left() + m.right();
    return QSize(width, arrange(QRect(0, 0, width, 0), false));
}

// The widest field or words at their least: every field can take a line of its own.
QSize FieldLineLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : items())
        if (!item->isEmpty()) size = size.expandedTo(leastSize(item));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

bool FieldLineLayout::fitsOnOneLine(int width) const {
    int least = 0;
    int count = 0;
    for (QLayoutItem* item : items()) {
        if (fieldOf_.contains(item) || item->isEmpty()) continue;
        least += leastSize(item).width();
        ++count;
    }
    // One field or none passes at any width, as stacking would gain nothing. Two fields of 150 and
    // 100 with a gap of 12 need 262.
    return count <= 1 || least + gap_ * (count - 1) <= width;
}

bool FieldLineLayout::sideBySide() const {
    return fitsOnOneLine(geometry().marginsRemoved(contentsMargins()).width());
}

int FieldLineLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int width = std::max(0, area.width());
    const Qt::LayoutDirection dir = direction();
    std::vector<QLayoutItem*> fields;
    QHash<const QLayoutItem*, std::vector<QLayoutItem*>> words;
    for (QLayoutItem* item : items()) {
        const auto owner = fieldOf_.constFind(item);
        if (owner == fieldOf_.constEnd()) {
            if (!item->isEmpty()) fields.push_back(item);
        } else if (!item->isEmpty()) {
            // The words of a field the form hides stand nowhere.
            if ((*owner)->isEmpty()) {
                // An empty rectangle, so that words still shown do not keep the place of an
                // earlier pass.
                if (apply) item->setGeometry(QRect());
            } else {
                words[*owner].push_back(item);
            }
        }
    }
    const auto place = [&](QLayoutItem* item, int x, int y, int w, int h) {
        // Places are reckoned from the left; visualRect mirrors them inside the area when the
        // layout runs right to left.
        if (apply) item->setGeometry(QStyle::visualRect(dir, area, QRect(x, y, w, h)));
    };
    int y = area.y();
    // The words under what they speak for, each across the whole line.
    const auto wordsOf = [&](const QLayoutItem* field) {
        for (QLayoutItem* w : words.value(field)) {
            y += lineGap_;
            const int h = heightAt(w, width);
            place(w, area.x(), y, width, h);
            y += h;
        }
    };
    if (fields.empty()) return m.top() + m.bottom();
    if (fitsOnOneLine(width)) {
        // Even shares of the line, a field whose least is more than its share keeping its least.
        const int n = static_cast<int>(fields.size());
        std::vector<int> widths(fields.size(), -1);
        int left = width - gap_ * (n - 1);
        int open = n;
        // The share is fixed for a pass, then reckoned again from what the wider fields left. With
        // 300 to give and leasts of 160, 50 and 50, the share is 100, the first keeps 160, and the
        // next pass gives the others 70 each. A pass that changes something settles at least one
        // field, so the loop ends.
        for (bool changed = true; changed && open > 0;) {
            changed = false;
            const int share = left / open;
            for (size_t i = 0; i < fields.size(); ++i) {
                if (widths[i] >= 0) continue;
                const int least = leastSize(fields[i]).width();
                if (least > share) {
                    widths[i] = least;
                    left -= least;
                    --open;
                    changed = true;
                }
            }
        }
        // Pixels lost to whole division go one each to the first open fields: 141 for two gives 71
        // and 70.
        int spare = open > 0 ? left - (left / open) * open : 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (widths[i] >= 0) continue;
            widths[i] = left / open + (spare > 0 ? 1 : 0);
            if (spare > 0) --spare;
        }
        int x = area.x();
        int lineHeight = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            const int w = std::min(widths[i], fields[i]->maximumSize().width());
            const int h = heightAt(fields[i], w);
            place(fields[i], x, y, w, h);
            // Steps by the share, not by the width placed, so a field held to its maximum leaves
            // blank room and the next keeps its position.
            x += widths[i] + gap_;
            lineHeight = std::max(lineHeight, h);
        }
        y += lineHeight;
        // Only after the tallest field is known; the words of all fields then stack in field
        // order.
        for (const QLayoutItem* field : fields) wordsOf(field);
    } else {
        // One field a line, its words under it.
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) y += gap_;
            const int w = std::min(width, fields[i]->maximumSize().width());
            const int h = heightAt(fields[i], w);
            place(fields[i], area.x(), y, w, h);
            y += h;
            wordsOf(fields[i]);
        }
    }
    // y began below the top margin, so the difference from rect.y() already holds it.
    return y - rect.y() + m.bottom();
}

}  // namespace vantrel
