#include "look_checks.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>

#include <algorithm>
#include <limits>
#include <optional>

#include "app/theme/ui_language.h"
#include "app/widgets/pill.h"
#include "l10n/common_texts.h"
#include "order_checks.h"

namespace vantrel::test {

// (Names apart from layout_checks.cpp's helpers: a test program is compiled as one unit.)
namespace {

QString plainText(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

QString widgetName(const QWidget* w, const QString& text) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    if (!text.isEmpty()) name += QStringLiteral(" \"") + text.left(60) + QLatin1Char('"');
    return name;
}

// The part of `w` its containers let show, in `window`'s coordinates.
QRect shownIn(const QWidget* w, const QWidget* window) {
    QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        shown = shown.intersected(QRect(p->mapTo(window, QPoint(0, 0)), p->size()));
    return shown.intersected(window->rect());
}

// Whole in view: the picture of a part would say nothing of the rest. A widget under a page laid
// over it (a document opened over the menu) is not in view either: its picture is the page's.
bool wholeInView(const QWidget* w, QWidget* window) {
    if (!w->isVisible() || w->window() != window ||
        shownIn(w, window) != QRect(w->mapTo(window, QPoint(0, 0)), w->size()))
        return false;
    const QWidget* top = window->childAt(w->mapTo(window, w->rect().center()));
    return top != nullptr && (top == w || w->isAncestorOf(top));
}

QImage picture(QWidget* window, const QRect& area) {
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// The strongest contrast of any pixel with the picture's background: that of its text or icon.
double inkContrast(const QImage& image) {
    const QRgb background = mostCommon(image, image.rect());
    double best = 1.0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) best = std::max(best, contrastRatio(background, line[x]));
    }
    return best;
}

// Flips `b`'s state with every other button of its group left as it is, and back.
class StateFlip {
public:
    explicit StateFlip(QAbstractButton* b) : b_(b), group_(b->group()) {
        exclusive_ = group_ != nullptr && group_->exclusive();
        if (exclusive_) group_->setExclusive(false);
        autoExclusive_ = b_->autoExclusive();
        b_->setAutoExclusive(false);
    }
    ~StateFlip() {
        b_->setAutoExclusive(autoExclusive_);
        if (exclusive_) group_->setExclusive(true);
    }
    void flip() { b_->setChecked(!b_->isChecked()); }

private:
    QAbstractButton* b_;
    QButtonGroup* group_;
    bool exclusive_ = false;
    bool autoExclusive_ = false;
};

bool checkableLooksApart(QAbstractButton* b, QWidget* window, std::vector<LayoutFinding>& out) {
    // Clearly apart: most of the button changes (a fill) or its background does; a ring of a
    // pixel or a few anti-aliased edges do not count.
    constexpr double kPixelChange = 1.15;
    constexpr double kShareChanged = 0.12;
    constexpr double kBackgroundChange = 1.12;
    // A chosen option's text or icon stays as readable as a plain button's.
    constexpr double kLeastWhenChosen = 3.0;
    const QRect area(b->mapTo(window, QPoint(0, 0)), b->size());
    const bool wasChecked = b->isChecked();
    const QImage first = picture(window, area);
    QImage second;
    {
        StateFlip state(b);
        state.flip();
        second = picture(window, area);
        state.flip();
    }
    if (b->isChecked() != wasChecked) b->setChecked(wasChecked);
    if (first.size() != second.size() || first.isNull()) return true;
    qint64 changed = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* c = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) changed += contrastRatio(a[x], c[x]) >= kPixelChange ? 1 : 0;
    }
    const double share = double(changed) / double(qint64(first.width()) * first.height());
    const double background = contrastRatio(mostCommon(first, first.rect()), mostCommon(second, second.rect()));
    const QString text = plainText(b->text());
    if (share < kShareChanged && background < kBackgroundChange) {
        out.push_back({widgetName(b, text), QStringLiteral("looks the same chosen and not chosen (%1 % of it changes)")
                                              .arg(share * 100, 0, 'f', 1)});
        return false;
    }
    const double chosen = inkContrast(wasChecked ? first : second);
    if (chosen < kLeastWhenChosen) {
        out.push_back({widgetName(b, text), QStringLiteral("chosen, its text or icon reads poorly (contrast %1)")
                                              .arg(chosen, 0, 'f', 2)});
        return false;
    }
    return true;
}

// The widest empty stretch between the first and the last drawn column of the button's middle
// band (where the icon and the text stand), its frame left out.
int widestGap(const QImage& image, int band) {
    const int top = std::max(0, (image.height() - band) / 2);
    const int bottom = std::min(image.height() - 1, top + band);
    const QRect middle(QPoint(3, top), QPoint(image.width() - 4, bottom));
    if (middle.width() <= 0 || middle.height() <= 0) return 0;
    const QRgb background = mostCommon(image, middle);
    int gap = 0;
    int last = -1;
    for (int x = middle.left(); x <= middle.right(); ++x) {
        bool ink = false;
        for (int y = middle.top(); y <= middle.bottom() && !ink; ++y)
            ink = contrastRatio(background, reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) >= 1.4;
        if (!ink) continue;
        if (last >= 0) gap = std::max(gap, x - last - 1);
        last = x;
    }
    return gap;
}

QString readableOf(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()))
                   ? QString()
                   : l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return plainText(b->text());
    if (const auto* p = qobject_cast<const Pill*>(w)) return p->text();
    return {};
}

std::vector<LayoutFinding> auditCounts(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        const QString text = readableOf(w);
        if (!text.contains(QChar(0x00D7))) continue;
        if (countOutOfPlace(text, w->font(), w->layoutDirection()))
            out.push_back({widgetName(w, text), QStringLiteral("the count reads on the wrong side of what it counts")});
    }
    return out;
}

}  // namespace

std::vector<LayoutFinding> auditCheckedLooks(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isCheckable() || !b->isEnabled() || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) continue;
        if (!wholeInView(b, window) || b->width() < 8 || b->height() < 8) continue;
        checkableLooksApart(b, window, out);
    }
    return out;
}

std::vector<LayoutFinding> auditIconBesideText(QWidget* window) {
    // Beside its text an icon stands its spacing (4 px) and its glyph's margins away, about 10 px,
    // and words a space apart; a label pushed to the far side stands 20 px away and more.
    constexpr int kWidestGap = 14;
    std::vector<LayoutFinding> out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->icon().isNull() || b->text().isEmpty() || !wholeInView(b, window)) continue;
        if (const auto* push = qobject_cast<const QPushButton*>(b); push != nullptr && push->menu() != nullptr) continue;
        if (const auto* tool = qobject_cast<const QToolButton*>(b);
            tool != nullptr && tool->toolButtonStyle() != Qt::ToolButtonTextBesideIcon)
            continue;
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) continue;
        const QImage image = picture(window, QRect(b->mapTo(window, QPoint(0, 0)), b->size()));
        const int gap = widestGap(image, std::max(b->iconSize().height(), b->fontMetrics().height()));
        if (gap > kWidestGap)
            out.push_back({widgetName(b, plainText(b->text())), QStringLiteral("its icon stands %1 px away from its text").arg(gap)});
    }
    return out;
}

std::vector<LayoutFinding> auditFieldDirection(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        QTextDocument* document = nullptr;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) document = plain->document();
        else if (auto* rich = qobject_cast<QTextEdit*>(w)) document = rich->document();
        if (document == nullptr) continue;
        const QTextLayout* layout = document->firstBlock().layout();
        if (layout == nullptr || layout->lineCount() == 0) continue;
        const QTextLine line = layout->lineAt(0);
        const QRectF natural = line.naturalTextRect();
        const bool rightToLeft = w->layoutDirection() == Qt::RightToLeft;
        // The first line (its text, or the cursor of an empty field) starts at the start side.
        const qreal fromStart = rightToLeft ? line.x() + line.width() - natural.right() : natural.left() - line.x();
        if (fromStart > 2)
            out.push_back({widgetName(w, document->firstBlock().text()),
                           QStringLiteral("its text starts %1 px from the %2 side, the view's start")
                               .arg(int(fromStart))
                               .arg(rightToLeft ? QStringLiteral("right") : QStringLiteral("left"))});
    }
    return out;
}

std::vector<LayoutFinding> auditDialogButtonOrder(QWidget* window) {
    // Cancel and confirm told apart by their roles too, not by the filled look alone.
    return auditCancelFirst(window);
}

bool countOutOfPlace(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
    const qsizetype times = text.lastIndexOf(QChar(0x00D7));
    if (times <= 0) return false;
    std::vector<qsizetype> count;
    for (qsizetype i = times + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit()) count.push_back(i);
        else if (!c.isSpace() && c.category() != QChar::Other_Format && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;  // not a bare count
    }
    std::vector<qsizetype> name;
    for (qsizetype i = 0; i < times; ++i)
        if (text.at(i).isLetterOrNumber()) name.push_back(i);
    if (count.empty() || name.empty()) return false;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) return false;
    line.setLineWidth(1e6);
    layout.endLayout();
    // Where each character stands: the middle of the glyphs drawn for it (a cursor position at
    // the edge of a run has two places, a glyph one).
    const auto middle = [&](qsizetype i) -> std::optional<qreal> {
        const QList<QGlyphRun> runs = layout.glyphRuns(int(i), 1);
        if (runs.isEmpty() || runs.front().boundingRect().isEmpty()) return std::nullopt;
        return runs.front().boundingRect().center().x();
    };
    qreal nameLeft = std::numeric_limits<qreal>::max();
    qreal nameRight = std::numeric_limits<qreal>::lowest();
    for (qsizetype i : name)
        if (const auto x = middle(i)) {
            nameLeft = std::min(nameLeft, *x);
            nameRight = std::max(nameRight, *x);
        }
    for (qsizetype i : count)
        if (const auto x = middle(i); x && (direction == Qt::RightToLeft ? *x > nameLeft : *x < nameRight)) return true;
    return false;
}

std::vector<LayoutFinding> auditLook(QWidget* window) {
    std::vector<LayoutFinding> out;
    for (auto* check : {&auditIconBesideText, &auditFieldDirection, &auditDialogButtonOrder, &auditCounts, &auditCheckedLooks})
        for (LayoutFinding& f : check(window)) out.push_back(std::move(f));
    return out;
}

}  // namespace vantrel::test
