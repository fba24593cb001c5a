#include "app/widgets/ink_room.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace vantrel {

namespace {

// The text and font a label's letters were last measured for, and what they reach past its font's
// line above and below, so that a label is measured again only when one of them changed.
const char* const kMeasuredFor = "vantrelInkMeasuredFor";
const char* const kInkReach = "vantrelInkReach";

bool drawsPlainText(const QLabel* label) {
    if (!label->pixmap().isNull()) return false;
    const QString text = label->text();
    if (text.trimmed().isEmpty()) return false;
    if (label->textFormat() == Qt::RichText || label->textFormat() == Qt::MarkdownText) return false;
    return !(label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
}

// What the letters of `label` reach past its font's line, above and below.
QPoint inkReach(QLabel* label) {
    const QString key = label->font().key() + QLatin1Char('\n') + label->text();
    if (label->property(kMeasuredFor).toString() == key) return label->property(kInkReach).toPoint();
    const QFontMetrics fm(label->font());
    QRect ink = fm.boundingRect(label->text());  // from the baseline: above is negative
    // Field labels stand side by side over their fields: in Arabic each gets the room of the
    // letters reaching furthest (the dots under a last "ي"), so that the fields below them stay on
    // one line whichever letters each label holds.
    static const QRegularExpression arabicLetter(QStringLiteral("[\\x{0620}-\\x{064A}\\x{066E}-\\x{06D3}]"));
    if (label->property("textStyle").toString() == QLatin1String("fieldLabel") && label->text().contains(arabicLetter))
        ink |= fm.boundingRect(QStringLiteral("\u0641\u064A \u0642 \u062C \u0639"));
    const QPoint reach(std::max(0, -ink.top() - fm.ascent()), std::max(0, ink.bottom() + 1 - fm.descent()));
    label->setProperty(kMeasuredFor, key);
    label->setProperty(kInkReach, reach);
    return reach;
}

// Margins set by the screen after the room was given (a heading's own padding) are kept where they
// are larger, and raised where they would cut the letters again.
void makeRoomIfChanged(QLabel* label) {
    if (!drawsPlainText(label)) return;
    const QPoint reach = inkReach(label);
    const QMargins m = label->contentsMargins();
    if (m.top() >= reach.x() && m.bottom() >= reach.y()) return;
    label->setContentsMargins(m.left(), std::max(m.top(), reach.x()), m.right(), std::max(m.bottom(), reach.y()));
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
            if (auto* label = qobject_cast<QLabel*>(watched)) makeRoomIfChanged(label);
            break;
        // A label whose text changed asks its parent to lay it out again; its room is set first.
        case QEvent::LayoutRequest:
            if (watched->isWidgetType())
                for (QLabel* label : watched->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) makeRoomIfChanged(label);
            break;
        default:
            break;
        }
        return false;
    }
};

}  // namespace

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
    for (QWidget* w : QApplication::allWidgets())
        if (auto* label = qobject_cast<QLabel*>(w)) makeRoomIfChanged(label);
}

}  // namespace vantrel
