#include "app/widgets/follow_language.h"

#include "app/widgets/labels.h"

#include <QEvent>
#include <QLabel>
#include <QVariant>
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

// The text a label shows through showLiveText: the address of a constant of the text tables, which
// stays valid for the whole run.
const char* const kShownText = "vantrelShownText";

const Text* shownText(const QLabel* label) {
    return reinterpret_cast<const Text*>(label->property(kShownText).value<quintptr>());
}

}  // namespace

void followLanguage(QWidget* widget, std::function<void()> apply) {
    if (widget == nullptr || !apply) return;
    apply();
    new LanguageFollower(widget, std::move(apply));
}

void showLiveText(QLabel* label, const Text* text) {
    if (label == nullptr) return;
    const bool following = label->property(kShownText).isValid();
    label->setProperty(kShownText, QVariant::fromValue(quintptr(text)));
    auto apply = [label] {
        const Text* shown = shownText(label);
        label->setText(shown ? currentL()(*shown) : QString());
    };
    if (following)
        apply();
    else
        followLanguage(label, apply);
    label->setVisible(text != nullptr);
}

QLabel* fieldLabel(const Text& text, QWidget* parent) {
    return bindText(plainLabel(QString(), TextStyle::FieldLabel, parent), text);
}

}  // namespace vantrel
