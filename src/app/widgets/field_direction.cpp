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
    // Each paragraph reads in the direction of its own first letter ("12 rue Didouche Mourad"
    // stays in that order in an Arabic field), while every paragraph, and the cursor of an empty
    // one, stands at the view's start side: the side is given as a side, not as a start.
    const Qt::Alignment align = (option.alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute |
                                (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    if (option.textDirection() == Qt::LayoutDirectionAuto && option.alignment() == align) return;
    option.setTextDirection(Qt::LayoutDirectionAuto);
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
