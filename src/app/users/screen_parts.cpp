/*
 * Builds small widgets and lets their texts change language in place. setLiveText() stores the
 * address of a text on the widget as a dynamic property; retranslate() later walks a widget tree,
 * reads the property back and shows the text again through the same showText(). The error and row
 * helpers keep no state here: what they change lives in the widgets and layouts passed in.
 */
#include "app/users/screen_parts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/section.h"

namespace vantrel {

namespace {

// setLiveText() writes under this property name and retranslate() reads it, so both must use the
// same one.
const char* const kLiveText = "vantrelLiveText";

// The casts choose the setter; a widget of another kind is left as it is, without an error.
void showText(QWidget* widget, const Text& text) {
    const QString shown = currentL()(text);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(shown);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(shown);
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        field->setPlaceholderText(shown);
    }
}

}  // namespace

void setLiveText(QWidget* widget, const Text& text) {
    // The texts are constants of the text tables: their address stays valid for the whole run.
    widget->setProperty(kLiveText, QVariant::fromValue(quintptr(&text)));
    showText(widget, text);
}

QLabel* liveLabel(const Text& text, TextStyle style, QWidget* parent) {
    QLabel* label = plainLabel(QString(), style, parent);
    setLiveText(label, text);
    return label;
}

void retranslate(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const QVariant held = w->property(kLiveText);
        // A widget that was never given a live text yields an invalid QVariant, with no address to
        // follow.
        if (held.isValid()) showText(w, *reinterpret_cast<const Text*>(held.value<quintptr>()));
    }
}

QLabel* fieldErrorLabel(const char* objectName, QWidget* parent) {
    auto* label = plainLabel(QString(), TextStyle::Error, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    label->hide();
    return label;
}

void showFieldError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void removeRows(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() waits for the event loop, so without this the old row would stay on
            // screen beside its replacement until then.
            w->hide();
            w->deleteLater();
        }
        // takeAt() gives up ownership of the item, and deleting the item does not delete its
        // widget.
        delete item;
    }
}

RowsSection makeRowsSection(QWidget* owner, const QString& title, const QString& addLabel, const char* addName) {
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* section = new Section(title, owner);
    outer->addWidget(section);
    auto* list = new QWidget(section);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    section->contentLayout()->addWidget(list);
    auto* add = makeButton(addLabel, ButtonVariant::Outlined, section);
    add->setObjectName(QString::fromLatin1(addName));
    section->contentLayout()->addWidget(add, 0, Qt::AlignLeading);
    return {rows, add};
}

}  // namespace vantrel
