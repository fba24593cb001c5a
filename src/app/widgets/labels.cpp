#include "app/widgets/labels.h"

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
}  // namespace

void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void setTextStyle(QWidget* widget, TextStyle style) {
    widget->setProperty("textStyle", QString::fromLatin1(styleName(style)));
    repolish(widget);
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
    follow(button->isChecked());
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
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    return bar;
}

}  // namespace vantrel
