/*
 * Builds and restyles small widgets whose look is chosen by dynamic properties that a style sheet
 * can match. The setters turn an enum into a property value and then repolish, since changing a
 * property alone does not restyle a widget. Title styles also pass through keepTitleAtStart, which
 * aligns the label at once and leaves a filter on it for later direction changes.
 */
#include "app/widgets/labels.h"

#include <QEvent>
#include <QFrame>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

namespace vantrel {

namespace {
const char* styleName(TextStyle style) {
    switch (style) {
    case TextStyle::PageTitle:
        return "pageTitle";
    case TextStyle::Title:
        return "title";
    case TextStyle::BodyLarge:
        return "bodyLarge";
    case TextStyle::BodySmall:
        return "bodySmall";
    case TextStyle::FieldLabel:
        return "fieldLabel";
    case TextStyle::Error:
        return "error";
    case TextStyle::Body:
        break;
    }
    return "";
}

const char* variantName(ButtonVariant variant) {
    switch (variant) {
    case ButtonVariant::Filled:
        return "filled";
    case ButtonVariant::Text:
        return "text";
    case ButtonVariant::Danger:
        return "danger";
    case ButtonVariant::Outlined:
        break;
    }
    return "";
}
// A title's side as a side, from its layout direction, now and after every change of it.
class TitleSide : public QObject {
public:
    // The label is the parent, so the filter lives as long as the label it watches.
    explicit TitleSide(QLabel* label) : QObject(label) { label->installEventFilter(this); }
    static void place(QLabel* label) {
        const bool rightToLeft = label->layoutDirection() == Qt::RightToLeft;
        // AlignAbsolute stops Qt from mirroring left and right in a right-to-left label, so the
        // side chosen here is the one drawn. The vertical bits are kept: left and vertically
        // centred becomes absolute right and vertically centred when the direction is right to
        // left.
        label->setAlignment((label->alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute |
                            (rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutDirectionChange) {
            auto* label = static_cast<QLabel*>(watched);
            // Only while it stands at a side this filter gave it (a title centred since is left alone).
            const Qt::Alignment side = label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
            if (side == (Qt::AlignLeft | Qt::AlignAbsolute) || side == (Qt::AlignRight | Qt::AlignAbsolute)) place(label);
        }
        return false;
    }
};

}  // namespace

void keepTitleAtStart(QLabel* label) {
    // Left alone: a title placed on purpose (centred, at the end).
    const Qt::Alignment side = label->alignment() & (Qt::AlignHorizontal_Mask | Qt::AlignAbsolute);
    // Accepts the default leading side and the two absolute sides that place() sets, so a repeated
    // call still works. A plain AlignRight, without AlignAbsolute, counts as a deliberate choice
    // and is kept.
    if (side != Qt::AlignLeading && side != (Qt::AlignLeft | Qt::AlignAbsolute) && side != (Qt::AlignRight | Qt::AlignAbsolute))
        return;
    // The property marks a label that already has its filter, so setting a title style again does
    // not stack another one.
    if (!label->property("titleAtStart").toBool()) {
        label->setProperty("titleAtStart", true);
        new TitleSide(label);
    }
    TitleSide::place(label);
}

void repolish(QWidget* widget) {
    // Unpolishing first makes the style drop what it had applied, so that polish matches the rules
    // against the current property values.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void setTextStyle(QWidget* widget, TextStyle style) {
    widget->setProperty("textStyle", QString::fromLatin1(styleName(style)));
    repolish(widget);
    if (style == TextStyle::Title || style == TextStyle::PageTitle)
        if (auto* label = qobject_cast<QLabel*>(widget)) keepTitleAtStart(label);
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* plainLabel(const QString& text, TextStyle style, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    setTextStyle(label, style);
    return label;
}

void setButtonVariant(QPushButton* button, ButtonVariant variant) {
    button->setProperty("variant", QString::fromLatin1(variantName(variant)));
    repolish(button);
}

QPushButton* makeButton(const QString& text, ButtonVariant variant, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    setButtonVariant(button, variant);
    return button;
}

void fillWhileChecked(QPushButton* button) {
    const auto follow = [button](bool on) { setButtonVariant(button, on ? ButtonVariant::Filled : ButtonVariant::Outlined); };
    // toggled reports changes only, so the state the button already has is applied here.
    follow(button->isChecked());
    // With the button as context object, the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::toggled, button, follow);
}

QWidget* makeDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty("divider", true);
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

QProgressBar* makeBusyBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    // An equal minimum and maximum of 0 puts QProgressBar in its busy mode, with no percentage to
    // show.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    return bar;
}

}  // namespace vantrel
