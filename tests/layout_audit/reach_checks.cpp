/*
 * Measures what a shown window's widgets let a user read, and returns a LayoutFinding for each
 * thing lost. Most checks find the widgets of one kind, drop those hidden or belonging to another
 * window, work out from font metrics or a grabbed picture where the text falls, and compare that
 * with the room that shows. Two checks type into empty fields and clear them afterwards, so they
 * need a live, visible window and run the event loop. auditReach joins the checks that take a
 * window; auditCalendarRows takes a calendar and is called by itself.
 */
#include "reach_checks.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <QCompleter>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTableView>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QToolButton>
#include <QPushButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace vantrel::test {

namespace {

// Names a widget in a finding by class, object name and text, leaving out what is empty: a QLabel
// named total that says Sum gives QLabel#total "Sum". The text is cut at 60 characters to keep the
// finding short.
QString describeWidget(const QWidget* w, const QString& text) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    if (!text.isEmpty()) name += QStringLiteral(" \"") + text.left(60) + QLatin1Char('"');
    return name;
}

// A "&" that is not doubled: the widget reads it as the mark of the next letter's shortcut.
bool losesAmpersand(const QString& text) {
    QString rest = text;
    // Doubled marks go first, since a pair is drawn as one "&". "Profit && loss" keeps none and
    // passes, "Profit & loss" keeps one and is reported, and "&&&" loses a pair and still keeps
    // one.
    rest.remove(QStringLiteral("&&"));
    return rest.contains(QLatin1Char('&'));
}

// The part of `w` its containers let show, in `w`'s own coordinates; scrolling areas clip at
// their viewport like any other container.
QRect shownPart(const QWidget* w) {
    QRect shown = w->rect();
    const QWidget* window = w->window();
    QPoint offset(0, 0);
    // Climbs from `w` to the window. `offset` is where `w` stands inside the current parent, so
    // that parent's rectangle begins at -offset in the coordinates of `w`. The last parent reached
    // is the window itself, which therefore clips too.
    for (const QWidget* p = w; p != nullptr && p != window; p = p->parentWidget()) {
        offset += p->pos();
        const QWidget* parent = p->parentWidget();
        if (parent == nullptr) break;
        shown = shown.intersected(QRect(-offset, parent->size()));
    }
    // A widget at y = -10 in its parent gets a parent rectangle starting at y = 10, so its top ten
    // rows are cut off. With no overlap at all the result is an empty rectangle of height 0.
    return shown;
}

// Types `text` into `w` key by key, as a keyboard of its script does (QTest's own typing knows
// Latin keys only).
void typeKeys(QWidget* w, const QString& text) {
    // The events go straight to the widget, and the character travels as the event's text because
    // the key code is unknown. Each QChar is one key press, so `text` must hold no character that
    // takes two of them.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

}  // namespace

// Gathers the texts of each widget first, as a tab bar has one per tab, then tests each text, so
// one tab bar can give several findings.
std::vector<LayoutFinding> auditLostAmpersands(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren also returns dialogs and popups whose parent lies in this window, and what
        // is inside them; their window() is another one, so they are left out.
        if (!w->isVisible() || w->window() != window) continue;
        QStringList texts;
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) texts << b->text();
        else if (const auto* g = qobject_cast<const QGroupBox*>(w)) texts << g->title();
        else if (const auto* bar = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < bar->count(); ++i) texts << bar->tabText(i);
        for (const QString& text : texts)
            if (losesAmpersand(text))
                out.push_back({describeWidget(w, text), QStringLiteral("its \"&\" is taken as a shortcut mark and not shown")});
    }
    return out;
}

// Four passes, by how a widget places its line: labels, check boxes and radio buttons, buttons and
// tabs, then fields. Each finds the baseline, moves the tight box of the letters onto it and
// compares its top and bottom with the rows that show. Width is not looked at.
std::vector<LayoutFinding> auditInkHeight(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->window() != window || label->wordWrap() || !label->pixmap().isNull()) continue;
        const QString text = label->text();
        if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n')) || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            continue;
        // Wholly scrolled away or hidden behind a container: nothing of it is read now.
        const QRect shown = shownPart(label);
        // Any cut in height, even a partial one, is excused when a scroll area's viewport lies
        // between the label and the window, because scrolling can bring the rest into view. A
        // label cut by a plain container is still measured.
        if (shown.height() < label->height()) {
            bool scrolled = false;
            for (const QWidget* p = label->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
                if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
                    scrolled = true;
            if (scrolled) continue;
        }
        // Where the label draws its line, as QLabel lays it out (QStyle::itemTextRect).
        const QFontMetrics fm(label->font());
        // Example: a centred label 20 px high with no margins, in a font of height 24 and ascent
        // 18. The line starts at 10 - 12 = -2 and the baseline falls at 16. Letters reaching 7 px
        // below the baseline end at 23, past the last row, 19, so the label is reported.
        const int m = label->margin();
        const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
        const QRect line = QStyle::alignedRect(label->layoutDirection(), QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                                               QSize(room.width(), fm.height()), room);
        const QRect ink = fm.tightBoundingRect(text).translated(0, line.top() + fm.ascent());
        // The label paints over its whole rectangle, margins included; its containers clip it.
        const int top = std::max(0, shown.top());
        const int bottom = std::min(label->height() - 1, shown.bottom());
        // One pixel beyond either edge is let pass; two or more make a finding.
        if (ink.top() < top - 1 || ink.bottom() > bottom + 1)
            out.push_back({describeWidget(label, text), QStringLiteral("its letters reach %1 to %2 px, %3 to %4 show")
                                                      .arg(ink.top()).arg(ink.bottom()).arg(top).arg(bottom)});
    }
    // A check box or radio button draws its text centred in the room beside its indicator.
    for (QAbstractButton* box : window->findChildren<QAbstractButton*>()) {
        if ((qobject_cast<QCheckBox*>(box) == nullptr && qobject_cast<QRadioButton*>(box) == nullptr) ||
            !box->isVisible() || box->window() != window)
            continue;
        const QString text = box->text();
        if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n'))) continue;
        const QRect shown = shownPart(box);
        if (shown.height() < box->height()) {
            bool scrolled = false;
            for (const QWidget* p = box->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
                if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
                    scrolled = true;
            if (scrolled) continue;
        }
        const QFontMetrics fm(box->font());
        // The line is centred in the whole height of the box, with no regard to margins or
        // alignment, unlike the labels above.
        const int lineTop = (box->height() - fm.height()) / 2;
        const QRect ink = fm.tightBoundingRect(text).translated(0, lineTop + fm.ascent());
        const int top = std::max(0, shown.top());
        const int bottom = std::min(box->height() - 1, shown.bottom());
        if (ink.top() < top - 1 || ink.bottom() > bottom + 1)
            out.push_back({describeWidget(box, text), QStringLiteral("its letters reach %1 to %2 px, %3 to %4 show")
                                                    .arg(ink.top()).arg(ink.bottom()).arg(top).arg(bottom)});
    }
    // A button's text and a tab's title are drawn centred in its height (a tool button's under its
    // icon is not measured).
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        std::vector<std::pair<QString, QRect>> lines;  // text, the part of `w` it is centred in
        // A push button or tool button gives one line centred in its own rectangle, a tab bar one
        // line per tab, each in that tab's rectangle. Tab bars of another shape than RoundedNorth
        // give none and are passed over.
        if (auto* b = qobject_cast<QPushButton*>(w)) lines.emplace_back(b->text(), b->rect());
        else if (auto* t = qobject_cast<QToolButton*>(w); t && t->toolButtonStyle() != Qt::ToolButtonIconOnly &&
                                                          t->toolButtonStyle() != Qt::ToolButtonTextUnderIcon)
            lines.emplace_back(t->text(), t->rect());
        else if (auto* bar = qobject_cast<QTabBar*>(w); bar && bar->shape() == QTabBar::RoundedNorth)
            for (int i = 0; i < bar->count(); ++i) lines.emplace_back(bar->tabText(i), bar->tabRect(i));
        if (lines.empty()) continue;
        const QRect shown = shownPart(w);
        if (shown.height() < w->height()) {
            bool scrolled = false;
            for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
                if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
                    scrolled = true;
            if (scrolled) continue;
        }
        const QFontMetrics fm(w->font());
        for (const auto& [text, rect] : lines) {
            if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n'))) continue;
            const int lineTop = rect.top() + (rect.height() - fm.height()) / 2;
            // The "&" of a shortcut is not drawn as a letter, so it is taken out before the
            // letters are measured; its own height must not count.
            const QRect ink = fm.tightBoundingRect(QString(text).remove(QLatin1Char('&'))).translated(0, lineTop + fm.ascent());
            // Three limits hold at once: the widget, what its containers let show, and the tab's
            // own rectangle, which can be smaller than the bar.
            const int top = std::max({0, shown.top(), rect.top()});
            const int bottom = std::min({w->height() - 1, shown.bottom(), rect.bottom()});
            if (ink.top() < top - 1 || ink.bottom() > bottom + 1)
                out.push_back({describeWidget(w, text), QStringLiteral("its letters reach %1 to %2 px, %3 to %4 show")
                                                      .arg(ink.top()).arg(ink.bottom()).arg(top).arg(bottom)});
        }
    }
    // A field draws its text, or its placeholder while empty, centred in the part inside its padding
    // and clips it there: the padding around it is no room for the letters.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->window() != window) continue;
        // displayText() is what the field draws, which differs from text() under a password echo
        // mode. An empty field is judged by its placeholder, and one with neither is skipped.
        const QString text = edit->text().isEmpty() ? edit->placeholderText() : edit->displayText();
        if (text.trimmed().isEmpty()) continue;
        const QRect shown = shownPart(edit);
        if (shown.height() < edit->height()) {
            bool scrolled = false;
            for (const QWidget* p = edit->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
                if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
                    scrolled = true;
            if (scrolled) continue;
        }
        // QLineEdit's own initStyleOption is protected, so the option is filled in here. The frame
        // width and the sunken state must match the real field, as the style works out the
        // contents rectangle from them.
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.rect = edit->rect();
        opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        opt.state |= QStyle::State_Sunken;
        const QRect clip = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).marginsRemoved(edit->textMargins());
        const QFontMetrics fm(edit->font());
        const int lineHeight = std::max(fm.height(), fm.boundingRect(text).height());
        // Centres the line in the clip, rounding the odd pixel downwards on the screen: a clip at
        // y = 4, 20 px high, with a line of 17 px gives 4 + (20 - 17 + 1) / 2 = 6. When the text's
        // bounding box is taller than the font, the taller box is centred and the font's line is
        // centred within it.
        const int lineTop = clip.y() + (clip.height() - lineHeight + 1) / 2 + (lineHeight - fm.height()) / 2;
        const QRect ink = fm.tightBoundingRect(text).translated(0, lineTop + fm.ascent());
        const int top = std::max(clip.top(), shown.top());
        const int bottom = std::min(clip.bottom(), shown.bottom());
        if (ink.top() < top - 1 || ink.bottom() > bottom + 1)
            out.push_back({describeWidget(edit, text), QStringLiteral("its letters reach %1 to %2 px, %3 to %4 show")
                                                     .arg(ink.top()).arg(ink.bottom()).arg(top).arg(bottom)});
    }
    return out;
}

// Two separate checks: week numbers are reported whatever the rows look like, and the rows are
// then compared with one another and with the view's height.
std::vector<LayoutFinding> auditCalendarRows(const QCalendarWidget* calendar) {
    std::vector<LayoutFinding> out;
    if (calendar->verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader)
        out.push_back({describeWidget(calendar, QString()), QStringLiteral("numbers its weeks, unlike the other calendars")});
    // This is the name Qt gives the table inside QCalendarWidget. If no such table is found, or it
    // has no rows, only the week number finding can be returned.
    const auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0) return out;
    const int rows = view->model()->rowCount();
    const int viewHeight = view->viewport()->height();
    int tallest = 0;
    for (int r = 0; r < rows; ++r) tallest = std::max(tallest, view->rowHeight(r));
    const int last = rows - 1;
    const int top = view->rowViewportPosition(last);
    // Seven rows of 30 px in a view of 200: the last begins at 180 and shows min(210, 200) - 180 =
    // 20 px, under 29, so it is reported. A row wholly below the view gives a negative number and
    // is reported too.
    const int shown = std::min(top + view->rowHeight(last), viewHeight) - top;
    // The rows share the view's height; one pixel of difference is its remainder.
    if (shown < tallest - 1)
        out.push_back({describeWidget(calendar, QString()), QStringLiteral("its bottom row shows %1 px, the others are %2 px high")
                                                          .arg(shown).arg(tallest)});
    return out;
}

// Looks at the list's delegate without opening the list. Inline completion is left out because it
// drops no list.
std::vector<LayoutFinding> auditCompleterLists(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->window() != window || edit->completer() == nullptr ||
            edit->completer()->completionMode() == QCompleter::InlineCompletion)
            continue;
        // popup() creates Qt's default list if none was set. The delegate of that list is not a
        // QStyledItemDelegate, so the cast gives null; a delegate of that class or derived from it
        // passes.
        if (qobject_cast<QStyledItemDelegate*>(edit->completer()->popup()->itemDelegate()) == nullptr)
            out.push_back({describeWidget(edit, edit->placeholderText()),
                           QStringLiteral("its completer's list is drawn without the list look (no padding)")});
    }
    return out;
}

// Only empty fields are typed into, so clearing them afterwards loses nothing. Typing and clearing
// both send the field's change signals, so whatever is connected to them runs during the check.
std::vector<LayoutFinding> auditFixedHeightFields(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>()) {
        if (!edit->isVisible() || edit->window() != window || edit->isReadOnly() || !edit->isEnabled() ||
            !edit->toPlainText().isEmpty() || edit->minimumHeight() != edit->maximumHeight())
            continue;
        const QFontMetrics fm(edit->font());
        const qreal margin = edit->document()->documentMargin();
        const int room = edit->viewport()->height();
        // Rounds to the nearest count, so a field just short of a line is tested with that line.
        // With 66 px of room, a margin of 4 and lines of 20 px, 58 / 20 = 2.9 gives 3 lines, which
        // want about 68 px and do not fit. At 2.4 only 2 lines would be typed.
        const int lines = std::max(1, static_cast<int>(std::lround((room - 2 * margin) / fm.lineSpacing())));
        edit->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < lines; ++i) {
            if (i > 0) QTest::keyClick(edit, Qt::Key_Return);
            typeKeys(edit, QStringLiteral("\u0645\u062A\u062C\u0631 \u0641\u064A \u0642 %1 Ég").arg(i + 1));
        }
        QApplication::processEvents();
        // Typing leaves the view scrolled to the last line. cursorRect() is measured in the
        // viewport, so without going back to the start a line that had to be scrolled to would
        // seem to fit.
        edit->moveCursor(QTextCursor::Start);
        QApplication::processEvents();
        QTextCursor last(edit->document());
        last.movePosition(QTextCursor::End);
        const QRect end = edit->cursorRect(last);
        const int scrolls = edit->verticalScrollBar()->maximum();
        if (scrolls > 0 || end.bottom() > room - 1)
            out.push_back({describeWidget(edit, QString()),
                           QStringLiteral("%1 px high for %2 lines: they scroll (%3 more) and the last ends at %4 of %5 px shown")
                               .arg(edit->height()).arg(lines).arg(scrolls).arg(end.bottom() + 1).arg(room)});
        edit->clear();
        QApplication::processEvents();
    }
    return out;
}

// Types the start of the completer's own first entry, then reads the padding from a picture of the
// first row shown, so the result is what is really painted. Skipped are fields that hold text,
// that cannot be edited or whose completer has nothing to suggest.
std::vector<LayoutFinding> auditCompleterPadding(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (!edit->isVisible() || edit->window() != window || !edit->isEnabled() || edit->isReadOnly() ||
            edit->completer() == nullptr || edit->completer()->completionMode() != QCompleter::PopupCompletion ||
            !edit->text().isEmpty())
            continue;
        QCompleter* completer = edit->completer();
        QAbstractItemModel* model = completer->model();
        if (model == nullptr || model->rowCount() == 0) continue;
        // Taking the first two characters of an entry in the model gives the completer something
        // to match; a shorter entry cannot be used.
        const QString first = model->index(0, completer->completionColumn()).data().toString();
        if (first.size() < 2) continue;
        edit->setFocus(Qt::OtherFocusReason);
        typeKeys(edit, first.left(2));
        // Lets the event loop run so that the list can open and be laid out before it is looked
        // at.
        QTest::qWait(30);
        QAbstractItemView* list = completer->popup();
        if (list == nullptr || !list->isVisible() || list->model()->rowCount() == 0) {
            out.push_back({describeWidget(edit, edit->placeholderText()), QStringLiteral("its suggestions did not open")});
        } else {
            // The row's picture: the first column, from the start side, that differs from the
            // row's own colour is where its text begins.
            const QModelIndex index = list->model()->index(0, 0);
            const QRect row = list->visualRect(index);
            const QImage picture = list->viewport()->grab(row).toImage();
            const bool rtl = list->layoutDirection() == Qt::RightToLeft;
            const QRgb back = mostCommon(picture, picture.rect());
            int padding = -1;
            for (int step = 0; step < picture.width() && padding < 0; ++step) {
                // Steps count inwards from the side where reading starts. In a right-to-left row
                // 200 px wide, step 0 is x = 199, and text beginning at x = 183 gives a padding of
                // 16.
                const int x = rtl ? picture.width() - 1 - step : step;
                for (int y = 0; y < picture.height(); ++y)
                    if (contrastRatio(picture.pixel(x, y), back) > 1.6) {
                        padding = step;
                        break;
                    }
            }
            // A padding of 12 px or more passes. It stays -1 when no pixel stands out from the
            // row's colour, and then nothing is reported.
            if (padding >= 0 && padding < 12)
                out.push_back({describeWidget(edit, edit->placeholderText()),
                               QStringLiteral("its suggestions' text stands %1 px from the list's edge, other lists keep 16")
                                   .arg(padding)});
        }
        // The list must be closed and the field emptied before the next field is tried, or the
        // open list would stay over the window.
        if (list != nullptr) list->hide();
        edit->clear();
        QApplication::processEvents();
    }
    return out;
}

// Works in two steps: the baseline of each field label is found in window coordinates, then every
// pair of labels is compared once.
std::vector<LayoutFinding> auditRowBaselines(QWidget* window) {
    std::vector<LayoutFinding> out;
    struct Line {
        QLabel* label;
        QRect rect;  // in the window
        int baseline;
    };
    std::vector<Line> lines;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->window() != window || label->wordWrap() ||
            label->property("textStyle").toString() != QLatin1String("fieldLabel") || label->text().trimmed().isEmpty())
            continue;
        const QFontMetrics fm(label->font());
        const int m = label->margin();
        const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
        const QRect line = QStyle::alignedRect(label->layoutDirection(),
                                               QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                                               QSize(room.width(), fm.height()), room);
        const QPoint at = label->mapTo(window, QPoint(0, 0));
        // Labels can have different parents, so both the rectangle and the baseline are moved into
        // the window's coordinates; otherwise they could not be compared.
        lines.push_back({label, QRect(at, label->size()), at.y() + line.top() + fm.ascent()});
    }
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j) {
            const Line& a = lines[i];
            const Line& b = lines[j];
            // Side by side: apart along the row, over most of each other's height.
            if (a.rect.intersects(b.rect) || a.label->font() != b.label->font()) continue;
            // Rows both labels cover: spans of 100 to 119 and 104 to 123 share 119 - 104 + 1 = 16,
            // at least half of 20, so they count as side by side. A label beginning at 130 gives
            // -10 and is taken to be on another row.
            const int shared = std::min(a.rect.bottom(), b.rect.bottom()) - std::max(a.rect.top(), b.rect.top()) + 1;
            if (shared < std::min(a.rect.height(), b.rect.height()) / 2) continue;
            const int off = std::abs(a.baseline - b.baseline);
            // Equal baselines are right, and a difference above 12 px is not treated as a slip
            // within one row. The finding names the later label of the pair, which may be the
            // higher or the lower one.
            if (off >= 1 && off <= 12)
                out.push_back({describeWidget(b.label, b.label->text()),
                               QStringLiteral("stands %1 px off the line of \"%2\" beside it").arg(off).arg(a.label->text())});
        }
    return out;
}

// The checks that type run before the letters are measured. They leave their fields empty again,
// so auditInkHeight then judges those fields by their placeholder.
std::vector<LayoutFinding> auditReach(QWidget* window) {
    std::vector<LayoutFinding> out = auditLostAmpersands(window);
    for (LayoutFinding& f : auditFixedHeightFields(window)) out.push_back(std::move(f));
    for (LayoutFinding& f : auditCompleterPadding(window)) out.push_back(std::move(f));
    for (LayoutFinding& f : auditRowBaselines(window)) out.push_back(std::move(f));
    for (LayoutFinding& f : auditCompleterLists(window)) out.push_back(std::move(f));
    for (LayoutFinding& f : auditInkHeight(window)) out.push_back(std::move(f));
    return out;
}

}  // namespace vantrel::test
