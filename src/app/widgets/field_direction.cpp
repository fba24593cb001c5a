#include "app/widgets/field_direction.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace vantrel {

namespace {

QTextDocument* documentOf(QObject* o) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(o)) return plain->document();
    if (auto* rich = qobject_cast<QTextEdit*>(o)) return rich->document();
    return nullptr;
}

class FieldDirection : public QObject {
public:
    explicit FieldDirection(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Polish comes before a field is first shown; a change of language sends the direction change.
        if (event->type() == QEvent::Polish || event->type() == QEvent::LayoutDirectionChange) {
            if (watched->isWidgetType()) followViewDirection(static_cast<QWidget*>(watched));
        }
        return false;
    }
};

}  // namespace

void followViewDirection(QWidget* field) {
    QTextDocument* document = documentOf(field);
    if (document == nullptr) return;
    const Qt::LayoutDirection direction = field->layoutDirection();
    QTextOption option = document->defaultTextOption();
    // Every paragraph in the field's direction. A rich text field turns its paragraphs' logical
    // alignment into a side from that direction; a plain one takes the option's alignment as a
    // side, so it is given the start side itself.
    Qt::Alignment align = option.alignment();
    if (qobject_cast<QPlainTextEdit*>(field) != nullptr)
        align = (align & ~Qt::AlignHorizontal_Mask) | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    if (option.textDirection() == direction && option.alignment() == align) return;
    option.setTextDirection(direction);
    option.setAlignment(align);
    document->setDefaultTextOption(option);
}

void installFieldDirection(QApplication& app) {
    static QPointer<FieldDirection> filter;
    if (filter) return;
    filter = new FieldDirection(&app);
    app.installEventFilter(filter);
    // Fields made before the filter was there were polished without it.
    for (QWidget* w : QApplication::allWidgets()) followViewDirection(w);
}

}  // namespace vantrel
