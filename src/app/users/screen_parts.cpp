#include "app/users/screen_parts.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/widgets/labels.h"
#include "app/widgets/section.h"

namespace vantrel {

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
            w->hide();
            w->deleteLater();
        }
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
