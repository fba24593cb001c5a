#include "popup_checks.h"
#include "reach_checks.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLocale>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <optional>

#include "app/widgets/pill.h"

namespace vantrel::test {

namespace popups {

// With VANTREL_SCREENSHOT_DIR set, a picture of each opened list and calendar, to look at by eye.
void shootPopup(QWidget* popup, const QWidget* owner) {
    const QString folder = qEnvironmentVariable("VANTREL_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    popup->grab().save(folder + QStringLiteral("/popup-%1-%2-%3.png")
                                    .arg(QLocale().name(), owner->window()->objectName(), owner->objectName()));
}

QString named(const QWidget* w, const QString& text) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    if (!text.isEmpty()) name += QStringLiteral(" \"") + text.left(60) + QLatin1Char('"');
    return name;
}

// Digits of the Arabic-Indic and Extended Arabic-Indic sets: the program writes 0–9 in every
// language.
bool hasOtherDigits(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9);
    });
}

QString shownText(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().isEmpty() ? e->placeholderText() : e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (const auto* p = qobject_cast<const Pill*>(w)) return p->text();
    if (const auto* t = qobject_cast<const QTabBar*>(w)) {
        QString all;
        for (int i = 0; i < t->count(); ++i) all += t->tabText(i) + QLatin1Char(' ');
        return all;
    }
    return {};
}

// The chosen text of a closed drop-down, vertically centred in its field and clipped to it.
void checkClosedCombo(const QComboBox* c, std::vector<LayoutFinding>& out) {
    const QString text = c->currentText();
    if (text.isEmpty() || c->isEditable()) return;
    const QRect field = comboTextField(c);
    const QFontMetrics fm(c->font());
    const int baseline = field.top() + (field.height() - fm.height()) / 2 + fm.ascent();
    const QRect ink = fm.tightBoundingRect(text).translated(0, baseline);
    if (ink.top() < field.top() - 1 || ink.bottom() > field.bottom() + 1)
        out.push_back({named(c, text), QStringLiteral("chosen text is %1 px high, its field shows %2 px of it")
                                           .arg(ink.height())
                                           .arg(std::max(0, std::min(ink.bottom(), field.bottom()) -
                                                                std::max(ink.top(), field.top()) + 1))});
}

// The row's own frame (filled and outlined when highlighted) clips its text: the letters reaching
// past the font's line (the tail of "ر", the dot under "ج") stay inside it, the text centred, clear
// of its outline (a letter's smoothed edge takes a pixel beyond its measure).
std::optional<LayoutFinding> lettersOutsideRow(const QWidget* list, const QString& text, const QRect& row, int r,
                                               const QFontMetrics& fm) {
    constexpr int kClear = 2;
    if (text.isEmpty()) return std::nullopt;
    const int lineTop = row.top() + (row.height() - fm.height()) / 2;
    const QRect ink = fm.tightBoundingRect(text).translated(0, lineTop + fm.ascent());
    if (ink.top() >= row.top() + kClear && ink.bottom() <= row.bottom() - kClear) return std::nullopt;
    return LayoutFinding{named(list, text), QStringLiteral("row %1 of its list is %2 px high, its letters reach %3 to %4 px of it")
                                                .arg(r + 1).arg(row.height()).arg(ink.top() - row.top())
                                                .arg(ink.bottom() - row.top())};
}

// A list of texts to choose from (a list widget: its rows are its items' texts): each row shown is
// as tall as its letters need.
void checkListRows(const QListWidget* list, std::vector<LayoutFinding>& out) {
    for (int r = 0; r < list->count(); ++r) {
        const QListWidgetItem* item = list->item(r);
        const QRect row = list->visualItemRect(item);
        if (item->isHidden() || !row.intersects(list->viewport()->rect())) continue;
        const QFontMetrics fm(item->font().resolve(list->font()));
        if (std::optional<LayoutFinding> cut = lettersOutsideRow(list, item->text(), row, r, fm)) {
            out.push_back(*cut);
            return;
        }
    }
}

// The list of a drop-down, opened as a tap opens it: every row it can show without scrolling is
// whole and as tall as its text.
void checkComboList(QComboBox* c, std::vector<LayoutFinding>& out) {
    if (c->count() == 0 || !c->isEnabled()) return;
    // A click, not showPopup(): the click gives the box its focus, and the list is measured in
    // the look the box then has. The list settles its scrolling after it shows.
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.subControls = QStyle::SC_All;
    const QRect arrow = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c);
    QTest::mouseClick(c, Qt::LeftButton, {}, arrow.isValid() ? arrow.center() : c->rect().center());
    QTest::qWait(30);
    QAbstractItemView* view = c->view();
    if (view == nullptr || !view->isVisible()) {
        out.push_back({named(c, c->currentText()), QStringLiteral("its list did not open")});
        return;
    }
    const QRect room = view->viewport()->rect();
    const int rows = c->count();
    const bool allFit = rows <= c->maxVisibleItems();
    const QFontMetrics fm(view->font());
    for (int r = 0; r < rows; ++r) {
        const QModelIndex index = c->model()->index(r, c->modelColumn(), c->rootModelIndex());
        const QRect row = view->visualRect(index);
        const QString text = index.data().toString();
        if (row.height() < fm.height()) {
            out.push_back({named(c, text), QStringLiteral("row %1 of its list is %2 px high, its text %3")
                                               .arg(r + 1).arg(row.height()).arg(fm.height())});
            break;
        }
        if (std::optional<LayoutFinding> cut = lettersOutsideRow(c, text, row, r, fm)) {
            out.push_back(*cut);
            break;
        }
        if (!allFit) continue;
        const QRect shown = row.intersected(room);
        if (shown.height() < row.height()) {
            out.push_back({named(c, text), QStringLiteral("row %1 of %2 in its list shows %3 of its %4 px")
                                               .arg(r + 1)
                                               .arg(rows)
                                               .arg(std::max(0, shown.height()))
                                               .arg(row.height())});
            break;
        }
    }
    shootPopup(view->window(), c);
    c->hidePopup();
    QApplication::processEvents();
}

// The width a text takes when laid out as an item view's delegate lays it out.
qreal naturalWidth(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) return 0;
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.naturalTextWidth();
}

// The calendar's day names whole, and its digits 0–9. Its delegate keeps a margin clear on each
// side of a cell and elides a text wider than the rest, to the fraction of a pixel.
void checkCalendar(const QCalendarWidget* calendar, std::vector<LayoutFinding>& out) {
    const auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (view == nullptr || view->model() == nullptr) return;
    const QAbstractItemModel* model = view->model();
    const bool names = calendar->horizontalHeaderFormat() != QCalendarWidget::NoHorizontalHeader;
    const int firstColumn = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    if (names) {
        for (int c = firstColumn; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(0, c);
            const QString day = index.data().toString();
            const QVariant font = index.data(Qt::FontRole);
            const qreal needed = naturalWidth(day, font.isValid() ? font.value<QFont>() : view->font(),
                                              view->layoutDirection());
            const int has = view->visualRect(index).width() - 2 * margin;
            if (needed > has)
                out.push_back({named(calendar, day),
                               QStringLiteral("day name needs %1 px, has %2").arg(needed, 0, 'f', 1).arg(has)});
        }
    }
    // In the interface's language (its date locale is the default one), not in one a date field
    // keeps for its own digits.
    const QLocale locale = view->locale();
    if (locale.language() != QLocale().language())
        out.push_back({named(calendar, locale.monthName(calendar->monthShown())),
                       QStringLiteral("names months and days in %1, the window speaks %2")
                           .arg(QLocale::languageToString(locale.language()),
                                QLocale::languageToString(QLocale().language()))});
    for (LayoutFinding& f : auditCalendarRows(calendar)) out.push_back(std::move(f));
    // The days are numbers, written as the view's locale writes them.
    for (int r = names ? 1 : 0; r < model->rowCount(); ++r)
        for (int c = firstColumn; c < model->columnCount(); ++c) {
            const QVariant value = model->index(r, c).data();
            const QString text = value.typeId() == QMetaType::Int ? locale.toString(value.toInt()) : value.toString();
            if (hasOtherDigits(text)) {
                out.push_back({named(calendar, text),
                               QStringLiteral("its days are written in digits other than 0–9")});
                return;
            }
        }
}

// The calendar under a date field, opened as the field's arrow opens it.
void checkDatePopup(QDateTimeEdit* edit, std::vector<LayoutFinding>& out) {
    if (!edit->calendarPopup() || !edit->isEnabled()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(edit);
    opt.editable = true;
    opt.subControls = QStyle::SC_All;
    const QRect arrow = edit->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, edit);
    QTest::mouseClick(edit, Qt::LeftButton, {}, arrow.center());
    QTest::qWait(30);
    QCalendarWidget* calendar = edit->calendarWidget();
    if (calendar == nullptr || !calendar->isVisible()) {
        out.push_back({named(edit, edit->text()), QStringLiteral("its calendar did not open")});
        return;
    }
    checkCalendar(calendar, out);
    shootPopup(calendar->window(), edit);
    for (QWidget* w : calendar->findChildren<QWidget*>())
        if (w->isVisible() && hasOtherDigits(shownText(w)))
            out.push_back({named(w, shownText(w)), QStringLiteral("written in digits other than 0–9")});
    calendar->window()->hide();
    QApplication::processEvents();
}

// A heading stands on the side of its column that the column's cells keep to, so that it reads as
// theirs and not as the neighbour's; the first and last columns' texts keep clear of the table's
// edges.
void checkTable(const QTableView* table, std::vector<LayoutFinding>& out) {
    const QAbstractItemModel* model = table->model();
    const QHeaderView* header = table->horizontalHeader();
    if (model == nullptr || model->rowCount() == 0 || header == nullptr || !header->isVisible()) return;
    const Qt::LayoutDirection direction = table->layoutDirection();
    const auto side = [direction](int alignment) {
        return QStyle::visualAlignment(direction, Qt::Alignment(alignment)) & Qt::AlignHorizontal_Mask;
    };
    for (int c = 0; c < model->columnCount(); ++c) {
        if (table->isColumnHidden(c)) continue;
        const QVariant headingAlign = model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        const QVariant cellAlign = model->index(0, c).data(Qt::TextAlignmentRole);
        const int heading = side(headingAlign.isValid() ? headingAlign.toInt() : int(header->defaultAlignment()));
        const int cell = side(cellAlign.isValid() ? cellAlign.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter));
        if (heading != cell)
            out.push_back({named(table, model->headerData(c, Qt::Horizontal).toString()),
                           QStringLiteral("heading stands at the other side of its column from its cells")});
    }
    // From the table's picture: the cell text nearest each edge of the first row.
    const QRect viewport = table->viewport()->rect();
    const int edge = 8;  // less than this between a text and the table's side reads as touching
    const QImage shot = table->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shot.devicePixelRatio();
    const QRect firstRow = table->visualRect(model->index(0, 0)).united(
        table->visualRect(model->index(0, model->columnCount() - 1)));
    const int top = int(firstRow.top() * ratio), bottom = int(firstRow.bottom() * ratio);
    const QRgb background = shot.pixel(std::clamp(int(viewport.center().x() * ratio), 0, shot.width() - 1),
                                       std::clamp(top + 1, 0, shot.height() - 1));
    int inkLeft = shot.width(), inkRight = -1;
    for (int y = std::max(0, top); y <= std::min(bottom, shot.height() - 1); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = line[x];
            if (std::abs(qGray(p) - qGray(background)) < 60) continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
        }
    }
    if (inkRight < 0) return;
    const int left = int(inkLeft / ratio), right = viewport.width() - 1 - int(inkRight / ratio);
    if (left < edge || right < edge)
        out.push_back({named(table, model->index(0, left < edge ? 0 : model->columnCount() - 1).data().toString()),
                       QStringLiteral("text %1 px from the table's side").arg(std::min(left, right))});
}

}  // namespace popups

std::vector<LayoutFinding> auditDropDown(QComboBox* box) {
    std::vector<LayoutFinding> out;
    popups::checkComboList(box, out);
    return out;
}

std::vector<LayoutFinding> auditPopupsAndTables(QWidget* window) {
    using namespace popups;
    std::vector<LayoutFinding> out;
    const auto shown = [window](const QWidget* w) { return w->isVisible() && w->window() == window; };
    for (QComboBox* c : window->findChildren<QComboBox*>()) {
        if (!shown(c)) continue;
        checkClosedCombo(c, out);
        checkComboList(c, out);
    }
    for (const QListWidget* l : window->findChildren<QListWidget*>())
        if (shown(l)) checkListRows(l, out);
    for (QDateTimeEdit* e : window->findChildren<QDateTimeEdit*>())
        if (shown(e)) checkDatePopup(e, out);
    for (const QCalendarWidget* c : window->findChildren<QCalendarWidget*>())
        if (shown(c)) checkCalendar(c, out);
    for (const QTableView* t : window->findChildren<QTableView*>())
        if (shown(t) && t->objectName() != QLatin1String("qt_calendar_calendarview")) checkTable(t, out);
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!shown(w)) continue;
        // A part of a drop-down or date field is read through its owner.
        const QWidget* p = w->parentWidget();
        if (p != nullptr && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))) continue;
        const QString text = shownText(w);
        if (hasOtherDigits(text)) out.push_back({named(w, text), QStringLiteral("written in digits other than 0–9")});
    }
    return out;
}

}  // namespace vantrel::test
