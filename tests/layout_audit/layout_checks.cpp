#include "layout_checks.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QtMath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "app/widgets/elided_text.h"
#include "app/widgets/figure_text.h"
#include "app/widgets/pill.h"
#include "support/painted_text.h"

namespace vantrel::test {

namespace {

constexpr int kSlack = 1;  // rounding of fractional advances

QString describe(const QWidget* w, const QString& text) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    if (!text.isEmpty()) name += QStringLiteral(" \"") + text.left(60) + QLatin1Char('"');
    return name;
}

bool elidedOnPurpose(const QString& text) { return text.contains(QChar(0x2026)); }

// The widest line of `text` in `fm`, and its number of lines.
int textWidth(const QFontMetrics& fm, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The width a one-line text takes as Qt lays it out: its shaped advance, in fractions of a pixel.
// Qt draws a text inside its room unclipped while that advance fits, and clips it to the room as soon
// as it passes by any fraction: the letters' ink that reaches past the advance at both ends (the dots
// of a last "ي", the head of a first "إ" in Arabic) is then cut with it, so a text a fraction too wide
// loses its first and last letters' edges. The check allows no rounding.
qreal laidOutWidth(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

QString pixels(qreal width) { return QString::number(width, 'f', 1); }

QString withoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

bool isRichLabel(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Widgets that are parts of another (a combo box's field, a spin box's line edit, a tab bar's
// scroll buttons, a line edit's clear button): the owner is checked instead.
bool partOfAnother(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    return p != nullptr && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
                            qobject_cast<const QTabBar*>(p) || qobject_cast<const QLineEdit*>(p) ||
                            qobject_cast<const QScrollBar*>(p));
}

// Kinds whose text or frame a user reads.
bool readable(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const Pill*>(w);
}

// Where `w` stands in `window`, and how much of it its containers let show. Inside a scrolling
// area the part above or below the fold is only scrolled away; a part cut sideways where the
// area cannot scroll sideways is lost.
struct Visible {
    QRect rect;
    QRect shown;
    bool scrolls = false;  // inside a scrolling area
};

Visible visibleIn(const QWidget* w, const QWidget* window) {
    const QRect rect(w->mapTo(window, QPoint(0, 0)), w->size());
    QRect shown = rect;
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget()) {
        const QRect pr(p->mapTo(window, QPoint(0, 0)), p->size());
        const auto* area = p->parentWidget() != nullptr ? qobject_cast<const QAbstractScrollArea*>(p->parentWidget())
                                                         : nullptr;
        if (area != nullptr && area->viewport() == p) {
            QRect seen = shown.intersected(pr);
            // An area that scrolls sideways loses nothing to the side either.
            if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area->horizontalScrollBar()->isVisible()) {
                seen.setLeft(shown.left());
                seen.setRight(shown.right());
            }
            return {rect, seen, true};
        }
        shown = shown.intersected(pr);
    }
    return {rect, shown.intersected(window->rect()), false};
}

bool cutBy(const Visible& v) {
    return v.shown.isEmpty() || v.shown.left() > v.rect.left() + kSlack || v.shown.right() < v.rect.right() - kSlack ||
           v.shown.top() > v.rect.top() + kSlack || v.shown.bottom() < v.rect.bottom() - kSlack;
}

// Each line of a wrapped paragraph inside its label's room where the label paints it, and, in a
// label aligned to a side, starting at that side: a line standing past the room's edge loses its
// last letters there (a word longer than the room), and lines standing ragged at their start read
// as indented (a line placed a space's width off in right-to-left text, which also cuts one that
// fills its room).
void checkWrappedLines(const QLabel* label, const QRect& room, std::vector<LayoutFinding>& out) {
    PaintedTextDevice device(label->size());
    const_cast<QLabel*>(label)->render(&device);
    const Qt::Alignment side = QStyle::visualAlignment(label->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                                                       label->alignment()) &
                               (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
    // (a label of a class of its own may paint its lines its own way: only their room is checked)
    const bool atSide = typeid(*label) == typeid(QLabel) && label->indent() <= 0 &&
                        (side == Qt::AlignLeft || side == Qt::AlignRight);
    for (const PaintedLine& line : paintedLines(device.pieces())) {
        const qreal past = std::max(room.left() - line.left, line.right - (room.right() + 1));
        const qreal in = side == Qt::AlignLeft ? line.left - room.left() : room.right() + 1 - line.right;
        if (past > kSlack) {
            out.push_back({describe(label, label->text()),
                           QStringLiteral("a wrapped line stands %1 px past its room").arg(qCeil(past))});
            return;
        }
        if (atSide && in > kSlack) {
            out.push_back({describe(label, label->text()),
                           QStringLiteral("a wrapped line starts %1 px inside its room").arg(qCeil(in))});
            return;
        }
    }
}

void checkLabel(const QLabel* label, std::vector<LayoutFinding>& out) {
    const QString text = label->text();
    if (text.isEmpty() || isRichLabel(label) || elidedOnPurpose(text)) return;
    // A name label cuts its text with an ellipsis itself.
    if (qobject_cast<const ElidedLabel*>(label) != nullptr) return;
    if (label->pixmap().isNull() == false) return;
    const QRect room = label->contentsRect().marginsRemoved(QMargins(label->margin(), label->margin(),
                                                                     label->margin(), label->margin()));
    const QFontMetrics fm(label->font());
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + kSlack)
            out.push_back({describe(label, text), QStringLiteral("wrapped text needs %1 px of height, has %2")
                                                      .arg(needed).arg(label->height())});
        checkWrappedLines(label, room, out);
        return;
    }
    const int indent = std::max(0, label->indent());
    // A figure is drawn with its digits in equal cells, in smaller type where its room is short.
    const auto* figure = qobject_cast<const FigureText*>(label);
    const int needed = (figure != nullptr ? qCeil(FigureText::tabularWidth(figure->shownFont(), text) - 0.01) : textWidth(fm, text)) + indent;
    if (needed > room.width() + kSlack)
        out.push_back({describe(label, text), QStringLiteral("text needs %1 px, has %2").arg(needed).arg(room.width())});
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    const int height = fm.height() + (lines - 1) * fm.lineSpacing();
    if (height > room.height() + 2)
        out.push_back({describe(label, text), QStringLiteral("text needs %1 px of height, has %2").arg(height).arg(room.height())});
}

void checkPushButton(const QPushButton* b, std::vector<LayoutFinding>& out) {
    const QString text = withoutMnemonic(b->text());
    if (text.isEmpty() || elidedOnPurpose(text)) return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (b->isFlat()) opt.features |= QStyleOptionButton::Flat;
    if (b->menu() != nullptr) opt.features |= QStyleOptionButton::HasMenu;
    if (b->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
    const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    qreal needed = laidOutWidth(b->font(), text);
    if (!b->icon().isNull()) needed += b->iconSize().width() + 4;
    if (b->menu() != nullptr) needed += b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
    if (needed > room.width())
        out.push_back({describe(b, text), QStringLiteral("text needs %1 px, has %2").arg(pixels(needed)).arg(room.width())});
}

void checkToolButton(const QToolButton* b, std::vector<LayoutFinding>& out) {
    const QString text = withoutMnemonic(b->text());
    if (text.isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly || elidedOnPurpose(text)) return;
    if (b->toolButtonStyle() == Qt::ToolButtonFollowStyle) return;
    const QSize hint = b->sizeHint();
    if (hint.width() > b->width() + kSlack)
        out.push_back({describe(b, text), QStringLiteral("needs %1 px, has %2").arg(hint.width()).arg(b->width())});
}

void checkCheckable(const QAbstractButton* b, std::vector<LayoutFinding>& out) {
    const QString text = withoutMnemonic(b->text());
    if (text.isEmpty()) return;
    // One whose text goes on to further lines at its width: its longest word and its lines' height.
    if (b->hasHeightForWidth()) {
        if (b->minimumSizeHint().width() > b->width() + kSlack || b->heightForWidth(b->width()) > b->height() + kSlack)
            out.push_back({describe(b, text), QStringLiteral("needs %1 × %2 px, has %3 × %4")
                                                  .arg(b->minimumSizeHint().width()).arg(b->heightForWidth(b->width()))
                                                  .arg(b->width()).arg(b->height())});
        return;
    }
    const QSize hint = b->sizeHint();
    if (hint.width() > b->width() + kSlack)
        out.push_back({describe(b, text), QStringLiteral("needs %1 px, has %2").arg(hint.width()).arg(b->width())});
}

void checkCombo(const QComboBox* c, std::vector<LayoutFinding>& out) {
    const QString text = c->currentText();
    if (text.isEmpty() || c->isEditable()) return;
    const QRect room = comboTextField(c);
    int needed = QFontMetrics(c->font()).horizontalAdvance(text);
    if (!c->itemIcon(c->currentIndex()).isNull()) needed += c->iconSize().width() + 4;
    if (needed > room.width() + kSlack)
        out.push_back({describe(c, text), QStringLiteral("choice needs %1 px, has %2").arg(needed).arg(room.width())});
}

void checkLineEdit(const QLineEdit* e, std::vector<LayoutFinding>& out) {
    const QString hint = e->placeholderText();
    if (!e->text().isEmpty() || hint.isEmpty() || partOfAnother(e)) return;
    // The room the field gives its text: its width less the style's frame and padding, the text
    // margins and the icons standing in the field.
    const int sidePadding = e->width() - e->contentsRect().width();
    int icons = 0;
    for (const QAction* a : e->actions()) icons += a->isVisible() ? 28 : 0;
    const QMargins m = e->textMargins();
    const int room = e->width() - std::max(sidePadding, 2 * 16) - m.left() - m.right() - icons - 4;
    const int needed = QFontMetrics(e->font()).horizontalAdvance(hint);
    if (needed > room + kSlack)
        out.push_back({describe(e, hint), QStringLiteral("hint needs %1 px, has about %2").arg(needed).arg(room)});
}

void checkTabs(const QTabBar* bar, std::vector<LayoutFinding>& out) {
    // Tabs are sized by the bar from their texts; a bar with less room than its tabs want elides
    // them or hides some behind its scroll arrows.
    QStringList texts;
    for (int i = 0; i < bar->count(); ++i) texts << withoutMnemonic(bar->tabText(i));
    bool arrows = false;
    for (const QToolButton* b : bar->findChildren<QToolButton*>()) arrows = arrows || b->isVisible();
    const int wanted = bar->sizeHint().width();
    if (arrows || wanted > bar->width() + kSlack)
        out.push_back({describe(bar, texts.join(QStringLiteral(" | "))),
                       QStringLiteral("tabs want %1 px, have %2").arg(wanted).arg(bar->width())});
}

// A header section's text as painted: the width the style gives the section for it (its padding, a
// sort mark), with the text's advance in fractions of a pixel. A narrower section clips its heading
// to its room (cutting the letters at both ends) or elides it.
struct OpenHeader : QHeaderView {
    using QHeaderView::sectionSizeFromContents;
};

void checkHeader(const QHeaderView* header, std::vector<LayoutFinding>& out) {
    const QAbstractItemModel* model = header->model();
    if (model == nullptr || header->orientation() != Qt::Horizontal) return;
    const QRect shown = header->viewport()->rect();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int section = header->logicalIndex(visual);
        if (header->isSectionHidden(section)) continue;
        const int at = header->sectionViewportPosition(section);
        const int size = header->sectionSize(section);
        if (size <= 0 || at + size <= shown.left() || at >= shown.right()) continue;
        const QString text = model->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        QFont font = header->font();
        if (const QVariant f = model->headerData(section, Qt::Horizontal, Qt::FontRole); f.canConvert<QFont>())
            font = f.value<QFont>().resolve(font);
        const int hint = (header->*&OpenHeader::sectionSizeFromContents)(section).width();
        const qreal needed = hint - QFontMetrics(font).horizontalAdvance(text) + laidOutWidth(font, text);
        if (needed > size)
            out.push_back({describe(header, text), QStringLiteral("heading needs %1 px, its section has %2").arg(pixels(needed)).arg(size)});
    }
}

QString readableText(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return isRichLabel(l) ? QString() : l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return withoutMnemonic(b->text());
    if (const auto* p = qobject_cast<const Pill*>(w)) return p->text();
    return {};
}

}  // namespace

bool numberReordered(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
    // Groups of three digits after a space of any kind: the amounts and counts of the program.
    static const QRegularExpression number(QStringLiteral("\\d{1,3}(?:[ \\x{00A0}\\x{202F}\\x{2009}]\\d{3})+"));
    auto it = number.globalMatch(text);
    if (!it.hasNext()) return false;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) return false;
    line.setLineWidth(1e6);
    layout.endLayout();
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // One place per digit group, inside the group (its second digit): at the edge of a run a
        // cursor position may stand on either side, inside it there is one answer. A group of one
        // digit (the "1" of "1 234") has no inside and is left out.
        qreal previous = -1e9;
        qsizetype groupStart = m.capturedStart();
        for (qsizetype i = m.capturedStart(); i <= m.capturedEnd(); ++i) {
            if (i < m.capturedEnd() && text.at(i).isDigit()) continue;
            if (i - groupStart >= 2) {
                const qreal x = line.cursorToX(static_cast<int>(groupStart + 1));
                if (x <= previous) return true;
                previous = x;
            }
            groupStart = i + 1;
        }
    }
    return false;
}

// A scrolling area that scrolls sideways hides part of every line; one that scrolls up and down
// inside a dialog that could still grow within its window squeezes what the dialog shows. A single
// row made to scroll sideways only (a row of chips) hides no part of a line: it shows whole items.
void checkScrollArea(const QAbstractScrollArea* area, const QWidget* window, std::vector<LayoutFinding>& out) {
    const bool sidewaysRow = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                             area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    if (area->horizontalScrollBar()->isVisible() && !sidewaysRow)
        out.push_back({describe(area, QString()), QStringLiteral("scrolls sideways: its content is wider than its room")});
    const auto* dialog = qobject_cast<const QDialog*>(window);
    const QWidget* host = dialog != nullptr && dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    if (host != nullptr && area->verticalScrollBar()->isVisible() && dialog->height() + 120 < host->height())
        out.push_back({describe(area, QString()), QStringLiteral("scrolls in a %1 px high dialog that has %2 px to grow in")
                                                      .arg(dialog->height()).arg(host->height())});
}

QRgb mostCommon(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) ++counts[line[x] | 0xFF000000u];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

QRect comboTextField(const QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.currentText = c->currentText();
    opt.editable = false;
    opt.frame = c->hasFrame();
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
}

double contrastRatio(QRgb a, QRgb b) {
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<LayoutFinding> auditContrast(QWidget* window) {
    // Below this the text or icon all but disappears into its background; disabled texts and
    // hints stay well above it.
    constexpr double kLeast = 1.6;
    std::vector<LayoutFinding> out;
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shot.devicePixelRatio();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != window || partOfAnother(w)) continue;
        const bool text = qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
                          qobject_cast<const QComboBox*>(w) || qobject_cast<const Pill*>(w);
        if (!text) continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        const bool drawsSomething = (label != nullptr && (!label->text().trimmed().isEmpty() || !label->pixmap().isNull())) ||
                                    (button != nullptr && (!button->text().isEmpty() || !button->icon().isNull())) ||
                                    qobject_cast<const QComboBox*>(w) || qobject_cast<const Pill*>(w);
        if (!drawsSomething || w->width() < 4 || w->height() < 4) continue;
        const Visible v = visibleIn(w, window);
        if (v.shown != v.rect) continue;  // partly scrolled or cut: found by the other checks
        // Covered by another widget (a fade, a toast): what shows there is not its own drawing.
        QWidget* top = window->childAt(v.rect.center());
        if (top == nullptr || (top != w && !w->isAncestorOf(top))) continue;
        const QRect px(QPoint(int(v.rect.left() * ratio), int(v.rect.top() * ratio)),
                       QPoint(int((v.rect.right() + 1) * ratio) - 1, int((v.rect.bottom() + 1) * ratio) - 1));
        const QRect area = px.intersected(shot.rect());
        if (area.isEmpty()) continue;
        const QRgb background = mostCommon(shot, area);
        QSet<QRgb> colours;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) colours.insert(line[x] | 0xFF000000u);
        }
        double best = 1.0;
        for (const QRgb c : colours) best = std::max(best, contrastRatio(background, c));
        if (best < kLeast)
            out.push_back({describe(w, readableText(w)),
                           QStringLiteral("drawn in nearly its background's colour (contrast %1 on %2)")
                               .arg(best, 0, 'f', 2).arg(QColor(background).name())});
    }
    return out;
}

std::vector<LayoutFinding> auditPlacement(QWidget* dialog, QWidget* main, int slack) {
    std::vector<LayoutFinding> out;
    const QRect over(main->mapToGlobal(QPoint(0, 0)), main->size());
    const QRect frame(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
    const QString where = QStringLiteral("%1,%2 %3x%4 in the window's %5x%6")
                              .arg(frame.x() - over.x()).arg(frame.y() - over.y())
                              .arg(frame.width()).arg(frame.height()).arg(over.width()).arg(over.height());
    if (!over.adjusted(-slack, -slack, slack, slack).contains(frame))
        out.push_back({describe(dialog, dialog->windowTitle()), QStringLiteral("stands outside the window: ") + where});
    // Centred over the window, as far as the screen's free area lets it (a test screen may be
    // smaller than the window), to the pixels the platform's frames take.
    const QRect outer = dialog->frameGeometry();
    QPoint expected = over.center() - QPoint(outer.width() / 2, outer.height() / 2);
    if (const QScreen* screen = main->screen()) {
        const QRect free = screen->availableGeometry();
        expected.setX(std::clamp(expected.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width())));
        expected.setY(std::clamp(expected.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height())));
    }
    QPoint off = outer.topLeft() - expected;
    // (a dialog that keeps inside the window rather than the test's smaller screen is centred too)
    const QPoint overWindow = outer.topLeft() - (over.center() - QPoint(outer.width() / 2, outer.height() / 2));
    if (overWindow.manhattanLength() < off.manhattanLength()) off = overWindow;
    if (std::abs(off.x()) > slack || std::abs(off.y()) > slack)
        out.push_back({describe(dialog, dialog->windowTitle()),
                       QStringLiteral("not centred over the window (%1, %2 px off): ").arg(off.x()).arg(off.y()) + where});
    return out;
}

std::vector<LayoutFinding> auditWindowHeight(QWidget* window) {
    QLayout* layout = window->layout();
    if (layout == nullptr || !window->isVisible()) return {};
    layout->activate();
    int needed = layout->totalMinimumSize().height();
    if (layout->hasHeightForWidth()) needed = std::max(needed, layout->totalHeightForWidth(window->width()));
    if (window->height() + kSlack >= needed) return {};
    return {{describe(window, window->windowTitle()),
             QStringLiteral("is %1 px high, its contents need %2 at its width of %3: they stand over one another or are cut")
                 .arg(window->height()).arg(needed).arg(window->width())}};
}

std::vector<LayoutFinding> auditLayout(QWidget* window) {
    std::vector<LayoutFinding> out = auditWindowHeight(window);
    for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
        if (area->isVisible() && area->window() == window && !qobject_cast<const QComboBox*>(area->parentWidget()) &&
            area->width() > 40 && area->height() > 40)
            checkScrollArea(area, window, out);
    for (const QHeaderView* header : window->findChildren<QHeaderView*>())
        if (header->isVisible() && header->window() == window) checkHeader(header, out);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window || !readable(w) || partOfAnother(w)) continue;
        if (w->width() <= 0 || w->height() <= 0) continue;
        const QString text = readableText(w);
        const Visible v = visibleIn(w, window);
        // Wholly scrolled away inside an area: nothing of it is read now, nothing is lost.
        if (v.scrolls && v.shown.isEmpty()) continue;
        if (v.scrolls && v.shown.height() < v.rect.height()) {
            // Partly scrolled: only a sideways cut counts.
            if (v.shown.left() > v.rect.left() + kSlack || v.shown.right() < v.rect.right() - kSlack)
                out.push_back({describe(w, text), QStringLiteral("cut sideways by the area it scrolls in")});
        } else if (cutBy(v)) {
            out.push_back({describe(w, text), QStringLiteral("cut by its container or the window: at %1,%2 %3x%4, shown %5x%6")
                                                  .arg(v.rect.x()).arg(v.rect.y()).arg(v.rect.width())
                                                  .arg(v.rect.height()).arg(v.shown.width()).arg(v.shown.height())});
        }
        if (const auto* label = qobject_cast<const QLabel*>(w)) checkLabel(label, out);
        else if (const auto* push = qobject_cast<const QPushButton*>(w)) checkPushButton(push, out);
        else if (const auto* tool = qobject_cast<const QToolButton*>(w)) checkToolButton(tool, out);
        else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
            checkCheckable(static_cast<const QAbstractButton*>(w), out);
        else if (const auto* combo = qobject_cast<const QComboBox*>(w)) checkCombo(combo, out);
        else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) checkLineEdit(edit, out);
        else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) checkTabs(tabs, out);
        if (!text.isEmpty() && numberReordered(text, w->font(), w->layoutDirection()))
            out.push_back({describe(w, text), QStringLiteral("a number's digit groups read out of order")});
    }
    return out;
}

}  // namespace vantrel::test
