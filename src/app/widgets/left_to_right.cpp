#include "app/widgets/left_to_right.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>

namespace vantrel {

namespace {

Qt::LayoutDirection surrounding(const QWidget* w) {
    return w->parentWidget() != nullptr ? w->parentWidget()->layoutDirection() : QGuiApplication::layoutDirection();
}

void align(QLineEdit* field) {
    const bool rtl = surrounding(field) == Qt::RightToLeft;
    // The field itself is left to right, so these alignments are physical.
    field->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

// The field's own direction is fixed, so it no longer hears direction changes; the language change
// that follows every switch of direction (and its first showing) re-aligns it.
class Aligner : public QObject {
public:
    explicit Aligner(QLineEdit* field) : QObject(field), field_(field) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::LanguageChange || e->type() == QEvent::Show || e->type() == QEvent::ParentChange) {
            align(field_);
        }
        return false;
    }

private:
    QLineEdit* field_;
};

}  // namespace

void keepLeftToRight(QLineEdit* field) {
    field->setLayoutDirection(Qt::LeftToRight);
    align(field);
    field->installEventFilter(new Aligner(field));
}

}  // namespace vantrel
