#include "app/widgets/ink_room.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {

// The text and font a label's letters were last measured for, and what they reach past its font's
// line above and below, so that a label is measured again only when one of them changed.
const char* const kMeasuredFor = "vantrelInkMeasuredFor";
const char* const kInkReach = "vantrelInkReach";
// The minimum height a field was given to keep its height when its text was given room.
const char* const kFieldMinimum = "vantrelInkFieldMinimum";

// The Arabic letters reaching furthest below the line (the dots under "ي", the tails of "ق", "ج", "ع").
QString deepestArabicLetters() { return QStringLiteral("\u0641\u064A \u0642 \u062C \u0639"); }

bool drawsPlainText(const QLabel* label) {
    if (!label->pixmap().isNull()) return false;
    const QString text = label->text();
    if (text.trimmed().isEmpty()) return false;
    if (label->textFormat() == Qt::RichText || label->textFormat() == Qt::MarkdownText) return false;
    return !(label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
}

// What the letters of `label` (a label, check box or radio button) reach past its font's line,
// above and below.
QPoint inkReach(QWidget* label, const QString& text) {
    const QString key = label->font().key() + QLatin1Char('\n') + text;
    if (label->property(kMeasuredFor).toString() == key) return label->property(kInkReach).toPoint();
    const QFontMetrics fm(label->font());
    QRect ink = fm.boundingRect(text);  // from the baseline: above is negative
    // Field labels stand side by side over their fields: in Arabic each gets the room of the
    // letters reaching furthest (the dots under a last "ي"), so that the fields below them stay on
    // one line whichever letters each label holds.
    static const QRegularExpression arabicLetter(QStringLiteral("[\\x{0620}-\\x{064A}\\x{066E}-\\x{06D3}]"));
    if (label->property("textStyle").toString() == QLatin1String("fieldLabel") && text.contains(arabicLetter))
        ink |= fm.boundingRect(deepestArabicLetters());
    const QPoint reach(std::max(0, -ink.top() - fm.ascent()), std::max(0, ink.bottom() + 1 - fm.descent()));
    label->setProperty(kMeasuredFor, key);
    label->setProperty(kInkReach, reach);
    return reach;
}

// Margins set by the screen after the room was given (a heading's own padding) are kept where they
// are larger, and raised where they would cut the letters again.
void makeRoomIfChanged(QLabel* label) {
    if (!drawsPlainText(label)) return;
    const QPoint reach = inkReach(label, label->text());
    const QMargins m = label->contentsMargins();
    if (m.top() >= reach.x() && m.bottom() >= reach.y()) return;
    label->setContentsMargins(m.left(), std::max(m.top(), reach.x()), m.right(), std::max(m.bottom(), reach.y()));
}

// A check box or radio button centres its line beside its indicator, which is barely taller than
// the line: it is made tall enough for its letters to fit on both sides of the centred line.
void makeRoomIfChanged(QAbstractButton* box) {
    if (qobject_cast<QCheckBox*>(box) == nullptr && qobject_cast<QRadioButton*>(box) == nullptr) return;
    const QString text = box->text();
    if (text.trimmed().isEmpty()) return;
    const QPoint reach = inkReach(box, text);
    const int height = QFontMetrics(box->font()).height() + 2 * std::max(reach.x(), reach.y());
    // Only ever raised: a box its indicator already makes tall enough keeps the height it asks for.
    if (height > std::max(box->minimumHeight(), box->minimumSizeHint().height())) box->setMinimumHeight(height);
}

// A field draws its text and placeholder centred in the part inside its padding, one line of its
// font high, and clips them there. Negative text margins widen that part into the padding, which is
// otherwise empty, by what the letters reach: the field keeps its height and its letters. Anyone may
// type Arabic into any field, so every field gets the room of the deepest Arabic letters.
void makeRoomIfChanged(QLineEdit* edit, bool laidOutAgain) {
    const QMargins m = edit->textMargins();
    // A field is laid out again at every change of the screen around it (each scan at the till):
    // it is measured again only when its font or placeholder changed, or its room was undone.
    const QString key = edit->font().key() + QLatin1Char('\n') + edit->placeholderText();
    if (laidOutAgain && edit->property(kMeasuredFor).toString() == key) {
        const int given = edit->property(kInkReach).toInt();
        if (m.top() == -given && m.bottom() == -given) return;
    }
    // What the field's height would be without the room (its size hint counts the margins).
    const int natural = edit->sizeHint().height() - m.top() - m.bottom();
    const QFontMetrics fm(edit->font());
    const QRect ink = fm.boundingRect(deepestArabicLetters() + edit->placeholderText());
    int room = std::max({0, -ink.top() - fm.ascent(), ink.bottom() + 1 - fm.descent()});
    // Never past the padding into the border: a field without padding (a spin box's) is left alone.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = QRect(0, 0, std::max(edit->width(), 100), std::max(natural, 40));
    const QRect inside = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    const int padding = std::min(inside.top() - opt.rect.top(), opt.rect.bottom() - inside.bottom()) - 2;
    room = std::clamp(room, 0, std::max(0, padding));
    edit->setProperty(kMeasuredFor, key);
    edit->setProperty(kInkReach, room);
    if (m.top() != -room || m.bottom() != -room) edit->setTextMargins(m.left(), -room, m.right(), -room);
    // Its minimum height, when it is the one given here or lower, follows the field's font.
    const QVariant given = edit->property(kFieldMinimum);
    if (room == 0 && !given.isValid()) return;
    if (edit->minimumHeight() < natural || (given.isValid() && edit->minimumHeight() == given.toInt())) {
        edit->setMinimumHeight(room > 0 ? natural : 0);
        edit->setProperty(kFieldMinimum, edit->minimumHeight());
    }
}

void makeRoomIfChanged(QWidget* widget, bool laidOutAgain = false) {
    if (auto* label = qobject_cast<QLabel*>(widget)) makeRoomIfChanged(label);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget)) makeRoomIfChanged(edit, laidOutAgain);
    else if (auto* box = qobject_cast<QAbstractButton*>(widget)) makeRoomIfChanged(box);
}

class InkRoom : public QObject {
public:
    explicit InkRoom(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // Polish comes before a label is first laid out, with the font it inherits; a font the
        // style sheet gives it arrives as a font change.
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::Show:
            if (watched->isWidgetType()) makeRoomIfChanged(static_cast<QWidget*>(watched));
            break;
        // A label whose text changed asks its parent to lay it out again; its room is set first.
        case QEvent::LayoutRequest:
            if (watched->isWidgetType())
                for (QWidget* child : watched->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    makeRoomIfChanged(child, true);
            break;
        default:
            break;
        }
        return false;
    }
};

// The height of `lines` lines of `edit` as its document lays them out (leading included), for a
// line that mixes Latin letters with the deepest Arabic ones, plus what those letters' ink reaches
// below the last line past the document's margin, plus the frame, padding and margins around its
// viewport.
int linesHeightOf(QPlainTextEdit* edit, int lines) {
    edit->ensurePolished();
    const QFont font = edit->document()->defaultFont();
    const QString sample = QStringLiteral("\u00C9g ") + deepestArabicLetters();
    QTextLayout layout(sample, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(1e6);
    layout.endLayout();
    const QFontMetrics fm(font);
    const qreal lineHeight = std::max<qreal>(line.height(), fm.lineSpacing());
    const qreal margin = edit->document()->documentMargin();
    // The ink of the last line may reach past its descent: into the margin below, then beyond.
    const QRect ink = fm.boundingRect(sample);
    const qreal below = std::max<qreal>(0, ink.bottom() + 1 - line.descent() - margin);
    // The frame, border and padding around the viewport (the program sets no viewport margins).
    const int chrome = edit->height() - edit->contentsRect().height();
    return chrome + static_cast<int>(std::ceil(lines * lineHeight + 2 * margin + below));
}

class LinesFit : public QObject {
public:
    LinesFit(QPlainTextEdit* edit, int lines) : QObject(edit), edit_(edit), lines_(lines) {
        setObjectName(QStringLiteral("linesFit"));
        edit->installEventFilter(this);
        fit();
    }

    void setLines(int lines) {
        lines_ = lines;
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange ||
                                 event->type() == QEvent::StyleChange || event->type() == QEvent::Show))
            fit();
        return false;
    }

private:
    void fit() {
        if (fitting_) return;
        fitting_ = true;
        const int height = linesHeightOf(edit_, lines_);
        if (edit_->minimumHeight() != height || edit_->maximumHeight() != height) edit_->setFixedHeight(height);
        fitting_ = false;
    }

    QPlainTextEdit* edit_;
    int lines_;
    bool fitting_ = false;
};

}  // namespace

void fitToLines(QPlainTextEdit* edit, int lines) {
    if (edit == nullptr) return;
    if (auto* fit = dynamic_cast<LinesFit*>(edit->findChild<QObject*>(QStringLiteral("linesFit"), Qt::FindDirectChildrenOnly))) {
        fit->setLines(lines);
        return;
    }
    new LinesFit(edit, lines);
}

void makeRoomForInk(QLabel* label) {
    if (label == nullptr) return;
    label->ensurePolished();
    makeRoomIfChanged(label);
}

void installInkRoom(QApplication& app) {
    static QPointer<InkRoom> filter;
    if (filter) return;
    filter = new InkRoom(&app);
    app.installEventFilter(filter);
    // Labels made before the filter was there were polished without it.
    for (QWidget* w : QApplication::allWidgets()) makeRoomIfChanged(w);
}

}  // namespace vantrel
