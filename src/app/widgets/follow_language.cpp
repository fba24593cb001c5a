#include "app/widgets/follow_language.h"

#include <QEvent>
#include <QWidget>

namespace vantrel {

namespace {

// Watches the one widget it was made for: the change of language reaches every widget of the
// window, and each text is set once.
class LanguageFollower : public QObject {
public:
    LanguageFollower(QWidget* widget, std::function<void()> apply)
        : QObject(widget), widget_(widget), apply_(std::move(apply)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::LanguageChange) apply_();
        return false;
    }

private:
    QWidget* widget_;
    std::function<void()> apply_;
};

}  // namespace

void followLanguage(QWidget* widget, std::function<void()> apply) {
    if (widget == nullptr || !apply) return;
    apply();
    new LanguageFollower(widget, std::move(apply));
}

}  // namespace vantrel
