/*
 * Audits whether a shown window follows the interface's reading direction, taken from the
 * application's layout direction, and returns what is wrong as pairs of a widget's name and a
 * message. Titles are measured by the pixels they draw, joined pieces of text by the glyph
 * positions of a layout made apart from the widget, and multi-line fields by typing sample
 * paragraphs into them. auditOrder gathers these three; the order of a dialog's buttons is a
 * separate call. A widget that gives nothing to measure is passed over without a finding, so an
 * empty result also covers what could not be judged. The window has to be visible before a call.
 */
#include "order_checks.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/theme/ui_language.h"
#include "app/widgets/pill.h"
#include "l10n/common_texts.h"

namespace vantrel::test {

// (Names apart from the other checks' helpers: a test program is compiled as one unit.)
namespace {

// Builds the label a finding is known by, such as QPushButton#dialogCancel "Cancel"; the text is
// cut at 60 characters, and the name or the quotes are left out when empty.
QString orderName(const QWidget* w, const QString& text) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    if (!text.isEmpty()) name += QStringLiteral(" \"") + text.left(60) + QLatin1Char('"');
    return name;
}

// Gives a button's text as it is drawn. The doubled ampersand is parked as \x01 first, otherwise
// removing the single marks would take it too: "Save && &print" becomes "Save & print".
QString withoutMarks(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

bool interfaceRightToLeft() { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }

// The widget's rectangle in the window's coordinates. mapTo needs `window` to be an ancestor of
// `w`, so callers check w->window() first.
QRect rectIn(const QWidget* w, const QWidget* window) { return {w->mapTo(window, QPoint(0, 0)), w->size()}; }

// Whole in view and not covered by another widget.
bool seenWhole(const QWidget* w, QWidget* window) {
    if (!w->isVisible() || w->window() != window) return false;
    QRect shown = rectIn(w, window);
    // Clips the rectangle by each ancestor below the window. A widget scrolled partly out of its
    // viewport loses a strip here, and the comparison that follows then rejects it.
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        shown = shown.intersected(rectIn(p, window));
    if (shown != rectIn(w, window) || !window->rect().contains(shown)) return false;
    // childAt gives the innermost visible child at the centre, so a hit on a child of `w` counts
    // as `w` itself; null means that no child lies there.
    const QWidget* top = window->childAt(shown.center());
    return top != nullptr && (top == w || w->isAncestorOf(top));
}

// Where each character of `text` is drawn (the middle of its glyphs), in a paragraph of `direction`.
class DrawnText {
public:
    DrawnText(const QString& text, const QFont& font, Qt::LayoutDirection direction) : layout_(text, font) {
        QTextOption option;
        option.setTextDirection(direction);
        layout_.setTextOption(option);
        layout_.beginLayout();
        QTextLine line = layout_.createLine();
        // A width no label reaches keeps the text on one line, so that the x positions of its
        // characters can be compared with each other. They are positions inside this layout, not
        // in the widget.
        if (line.isValid()) line.setLineWidth(1e6);
        layout_.endLayout();
    }
    // Empty for a character that draws nothing, such as a space; callers must leave it out rather
    // than take it as 0.
    std::optional<qreal> middleOf(qsizetype i) const {
        const QList<QGlyphRun> runs = layout_.glyphRuns(int(i), 1);
        if (runs.isEmpty() || runs.front().boundingRect().isEmpty()) return std::nullopt;
        return runs.front().boundingRect().center().x();
    }

private:
    QTextLayout layout_;
};

// Types `text` into `w` key by key, as a keyboard of its script does (QTest's own typing knows
// Latin keys only).
void typeInto(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        // The character travels in the event's text, so the key code does not matter. One event
        // carries one UTF-16 unit, which is enough for Latin and Arabic letters. sendEvent returns
        // after the widget has handled the event, so the text is in place when the loop ends and
        // the events may live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

enum class Role { Other, Cancel, Confirm };

// Cancel is tested before Confirm, so a cancel button that is also the dialog's default still
// counts as Cancel. A button outside a QDialogButtonBox has the invalid role and is judged by its
// text, name, variant or default state alone.
Role roleOf(QPushButton* b, const QString& cancelText) {
    const auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget());
    const QDialogButtonBox::ButtonRole boxRole = box != nullptr ? box->buttonRole(b) : QDialogButtonBox::InvalidRole;
    if (withoutMarks(b->text()) == cancelText || b->objectName() == QLatin1String("dialogCancel") ||
        boxRole == QDialogButtonBox::RejectRole)
        return Role::Cancel;
    if (b->property("variant").toString() == QLatin1String("filled") || b->isDefault() ||
        boxRole == QDialogButtonBox::AcceptRole || boxRole == QDialogButtonBox::YesRole)
        return Role::Confirm;
    return Role::Other;
}

// The first and last columns of `image` drawn in another colour than its background.
std::optional<std::pair<int, int>> inkColumns(const QImage& image) {
    const QRgb background = mostCommon(image, image.rect());
    int first = -1;
    int last = -1;
    // Pixels are read as 32-bit values, so the image must be in a 32-bit format, which
    // auditTitleSide converts to. Pixels with a contrast under 1.4 against the most common colour
    // count as background. One ink pixel settles a column, and as columns run left to right the
    // latest hit is the last one. An image of one colour gives no value.
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            if (contrastRatio(background, reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) >= 1.4) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    }
    if (first < 0) return std::nullopt;
    return std::pair{first, last};
}

// The room of the row `w` stands in: its parent's layout, inside its margins.
QRect rowRoom(const QWidget* w, const QWidget* window) {
    // The parent must not be null. The layout's contentsRect is in the parent's coordinates, hence
    // the mapping from the parent and not from `w`.
    const QWidget* parent = w->parentWidget();
    QRect room = parent->rect();
    if (parent->layout() != nullptr) room = parent->layout()->contentsRect();
    return {parent->mapTo(window, room.topLeft()), room.size()};
}

// Returns the first problem found, or an empty string. A block without laid-out lines also gives
// an empty string, so the caller has to bring the layout up to date first.
QString paragraphProblem(const QTextBlock& block, bool rightToLeft) {
    const QString text = block.text();
    const QTextLayout* layout = block.layout();
    if (text.trimmed().isEmpty() || layout == nullptr || layout->lineCount() == 0) return {};
    // Its own order: the first letter stands on the side its own script starts from.
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first < last && text.at(first).isSpace()) ++first;
    while (last > first && text.at(last).isSpace()) --last;
    const QTextLine line = layout->lineAt(0);
    const auto middle = [layout](qsizetype i) -> std::optional<qreal> {
        const QList<QGlyphRun> runs = layout->glyphRuns(int(i), 1);
        if (runs.isEmpty() || runs.front().boundingRect().isEmpty()) return std::nullopt;
        return runs.front().boundingRect().center().x();
    };
    const auto a = middle(first);
    const auto b = middle(last);
    // The first strongly directed character decides: "12 rue Didouche Mourad" is left to right
    // despite its leading digits, so its "1" must stand left of its final "d". In an Arabic
    // paragraph the first letter must stand right of the last. With more than one line the two
    // ends lie on different lines and their x positions say nothing, so only single lines are
    // compared.
    const bool ownRightToLeft = text.isRightToLeft();
    if (layout->lineCount() == 1 && a && b && (ownRightToLeft ? *a < *b : *a > *b))
        return QStringLiteral("its paragraph \"%1\" shows out of its own reading order").arg(text);
    // Its side: the interface's start side.
    const QRectF natural = line.naturalTextRect();
    // The gap between the line's start edge and its text. For a line at x 4, 300 wide, with text
    // from 4 to 160, it is 0 from the left but 4 + 300 - 160 = 144 from the right, which is
    // reported in a right-to-left interface. Up to 2 px passes.
    const qreal fromStart = rightToLeft ? line.x() + line.width() - natural.right() : natural.left() - line.x();
    if (fromStart > 2)
        return QStringLiteral("its paragraph \"%1\" starts %2 px from the interface's start side").arg(text).arg(int(fromStart));
    return {};
}

// A middle dot or a multiplication sign with a space on both sides; "2×3" without spaces stays one
// piece.
const QRegularExpression& pieceSeparator() {
    static const QRegularExpression separator(QStringLiteral(" [\\x{00B7}\\x{00D7}] "));
    return separator;
}

}  // namespace

std::vector<LayoutFinding> auditCancelFirst(QWidget* window) {
    std::vector<LayoutFinding> out;
    if (qobject_cast<QDialog*>(window) == nullptr) return out;
    // The cancel text in the language now in use, since a button may be known by its text alone.
    const QString cancelText = currentL()(texts::cancel);
    // The dialog's own actions: the row of buttons at its foot (a sample of a screen inside a
    // dialog, as the appearance editor's preview, has its own order).
    std::vector<QPushButton*> shown;
    int foot = std::numeric_limits<int>::min();
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->window() != window) continue;
        shown.push_back(b);
        // The lowest button centre marks the foot row. With centres at y 120, 300 and 304 the foot
        // is 304; the next loop keeps the last two, within 8 px, and drops the first.
        foot = std::max(foot, rectIn(b, window).center().y());
    }
    std::vector<QPushButton*> cancels;
    std::vector<QPushButton*> confirms;
    for (QPushButton* b : shown) {
        if (std::abs(rectIn(b, window).center().y() - foot) > 8) continue;
        const Role role = roleOf(b, cancelText);
        if (role == Role::Cancel) cancels.push_back(b);
        else if (role == Role::Confirm) confirms.push_back(b);
    }
    const bool rightToLeft = interfaceRightToLeft();
    for (QPushButton* c : cancels) {
        const QRect cr = rectIn(c, window);
        for (QPushButton* ok : confirms) {
            const QRect okr = rectIn(ok, window);
            if (std::abs(cr.center().y() - okr.center().y()) > 8) continue;  // not one row
            // In a right-to-left interface the earlier button is the one further right: Cancel at
            // x 400 and Confirm at x 300 are in order there, and out of order left to right. Each
            // misplaced pair gives its own finding.
            const bool before = rightToLeft ? cr.center().x() > okr.center().x() : cr.center().x() < okr.center().x();
            if (!before)
                out.push_back({orderName(c, withoutMarks(c->text())),
                               QStringLiteral("stands after \"%1\" in the reading order").arg(withoutMarks(ok->text()))});
        }
    }
    return out;
}

std::vector<LayoutFinding> auditTitleSide(QWidget* window) {
    // A title leaning this much further from the start side than from the end side stands on the
    // far side (a centred title stands as far from both).
    constexpr int kLean = 12;
    std::vector<LayoutFinding> out;
    const bool rightToLeft = interfaceRightToLeft();
    for (QLabel* label : window->findChildren<QLabel*>()) {
        const QString style = label->property("textStyle").toString();
        if (style != QLatin1String("title") && style != QLatin1String("pageTitle")) continue;
        // The ink is read from the window's own picture, so a label that is cut off or covered
        // would be measured by pixels that are not its own.
        if (label->text().trimmed().isEmpty() || !seenWhole(label, window) || label->parentWidget() == nullptr) continue;
        // A figure in a title's type (a calculator's display, a total) stands at the end on purpose.
        static const QRegularExpression letter(QStringLiteral("\\p{L}"));
        if (!label->text().contains(letter)) continue;
        const QRect area = rectIn(label, window);
        // The drawn text is measured and not the label's rectangle, because a label may fill its
        // whole row while its text stands at one side.
        const auto ink = inkColumns(window->grab(area).toImage().convertToFormat(QImage::Format_RGB32));
        if (!ink) continue;
        // The grabbed picture is in device pixels and the rectangles are in logical ones: at a
        // ratio of 2, ink column 100 is 50 px into the label.
        const qreal ratio = window->devicePixelRatioF();
        const int inkLeft = area.left() + int(ink->first / ratio);
        const int inkRight = area.left() + int(ink->second / ratio);
        const QRect room = rowRoom(label, window);
        const int fromLeft = inkLeft - room.left();
        const int fromRight = room.right() - inkRight;
        // With a room from 20 to 419 and ink from 30 to 130, the gaps are 10 on the left and 289
        // on the right. Left to right this passes; right to left 289 exceeds 10 + 12 and is
        // reported.
        const int fromStart = rightToLeft ? fromRight : fromLeft;
        const int fromEnd = rightToLeft ? fromLeft : fromRight;
        if (fromStart > fromEnd + kLean)
            out.push_back({orderName(label, label->text()),
                           QStringLiteral("the title stands %1 px from the %2 side, the interface's start, and %3 px from the other")
                               .arg(fromStart)
                               .arg(rightToLeft ? QStringLiteral("right") : QStringLiteral("left"))
                               .arg(fromEnd)});
    }
    return out;
}

std::vector<LayoutFinding> auditFieldParagraphs(QWidget* window) {
    std::vector<LayoutFinding> out;
    const bool rightToLeft = interfaceRightToLeft();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != window) continue;
        auto* plain = qobject_cast<QPlainTextEdit*>(w);
        auto* rich = qobject_cast<QTextEdit*>(w);
        if (plain == nullptr && rich == nullptr) continue;
        // Only empty, editable fields are typed into, so clearing them afterwards leaves their
        // text as it was found.
        if (plain != nullptr ? plain->isReadOnly() || !plain->toPlainText().isEmpty()
                             : rich->isReadOnly() || !rich->toPlainText().isEmpty())
            continue;
        QWidget* typed = plain != nullptr ? static_cast<QWidget*>(plain) : static_cast<QWidget*>(rich);
        // One paragraph of each script, so every field tested holds one that runs against the
        // interface's direction, whichever that is. Typing and clearing emit the field's change
        // signals as a user's edits do.
        typeInto(typed, QStringLiteral("12 rue Didouche Mourad"));
        QTest::keyClick(typed, Qt::Key_Return);
        typeInto(typed, QStringLiteral("شارع 5 جويلية"));
        QTextDocument* document = plain != nullptr ? plain->document() : rich->document();
        // Asking for the layout and repainting at once gets the lines laid out before they are
        // read; paragraphProblem would pass over a block that has none.
        document->documentLayout();
        if (plain != nullptr) plain->viewport()->repaint();
        else rich->viewport()->repaint();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // A field held left to right on purpose (a code) starts at the left.
            const QString problem = paragraphProblem(block, rightToLeft && w->layoutDirection() == Qt::RightToLeft);
            if (!problem.isEmpty()) out.push_back({orderName(w, QString()), problem});
        }
        if (plain != nullptr) plain->clear();
        else rich->clear();
    }
    return out;
}

// `paragraph` is the direction the text is laid out in, `reading` the one its pieces should
// follow. For "12 DA · Nour" the pieces are characters 0 to 4 and 8 to 11. Laid out left to right
// the second stands further right, which is in order for a left-to-right reader and out of order
// for a right-to-left one.
bool piecesOutOfOrder(const QString& text, const QFont& font, Qt::LayoutDirection paragraph, Qt::LayoutDirection reading) {
    // The pieces' letters and digits, each piece's place the middle of them.
    std::vector<std::pair<qsizetype, qsizetype>> pieces;
    qsizetype start = 0;
    auto it = pieceSeparator().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        pieces.push_back({start, m.capturedStart()});
        start = m.capturedEnd();
    }
    pieces.push_back({start, text.size()});
    if (pieces.size() < 2) return false;
    const DrawnText drawn(text, font, paragraph);
    std::optional<qreal> previous;
    for (const auto& [from, to] : pieces) {
        qreal sum = 0;
        int n = 0;
        // Spaces and punctuation are left out, since their place depends on the text around them.
        // The mean place of the letters and digits stands for the piece, whatever the order inside
        // it.
        for (qsizetype i = from; i < to; ++i)
            if (text.at(i).isLetterOrNumber())
                if (const auto x = drawn.middleOf(i)) {
                    sum += *x;
                    ++n;
                }
        // A piece with no letter or digit drawn has no place; the next one is compared with the
        // last piece that had one.
        if (n == 0) continue;
        const qreal x = sum / n;
        if (previous && (reading == Qt::RightToLeft ? x > *previous : x < *previous)) return true;
        previous = x;
    }
    return false;
}

std::vector<LayoutFinding> auditPieceOrder(QWidget* window) {
    std::vector<LayoutFinding> out;
    const Qt::LayoutDirection reading = QGuiApplication::layoutDirection();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        QString text;
        // A plain label lays its text out in the direction of its first letter; a button or a
        // pill in its own layout direction.
        Qt::LayoutDirection paragraph = w->layoutDirection();
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            // The text of a rich label holds markup, so its character positions would not match
            // what is drawn.
            if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
                continue;
            text = l->text();
            paragraph = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            text = withoutMarks(b->text());
        } else if (const auto* p = qobject_cast<const Pill*>(w)) {
            text = p->text();
        }
        // Widgets of other kinds leave the text empty and drop out here for want of a separator.
        // Text with line breaks is left out because DrawnText lays out a single line.
        if (text.contains(QLatin1Char('\n')) || !text.contains(pieceSeparator())) continue;
        // Wholly isolated: one unit read left to right on purpose ("14/03/2025 · TK-2025-0006").
        if (text.size() > 2 && (text.front() == QChar(0x2066) || text.front() == QChar(0x2068)) &&
            text.indexOf(QChar(0x2069)) == text.size() - 1)
            continue;
        // A text isolated only in part still gets here: the skip above needs the first closing
        // mark to be the last character.
        if (piecesOutOfOrder(text, w->font(), paragraph, reading))
            out.push_back({orderName(w, text), QStringLiteral("its pieces read out of order in the interface's direction")});
    }
    return out;
}

std::vector<LayoutFinding> auditOrder(QWidget* window) {
    std::vector<LayoutFinding> out;
    // auditFieldParagraphs runs last, as it alone types into the window; titles and pieces are
    // measured before that.
    for (auto* check : {&auditTitleSide, &auditPieceOrder, &auditFieldParagraphs})
        for (LayoutFinding& f : check(window)) out.push_back(std::move(f));
    return out;
}

}  // namespace vantrel::test
