/*
 * Stacks a list area and an outlined add button in an empty widget, and hands back the list's
 * layout and the button for the caller to fill and connect.
 */
#include "modules/settings/users/section_rows.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/users/screen_parts.h"
#include "app/widgets/labels.h"

namespace vantrel {

SectionRows makeSectionRows(QWidget* owner, const Text& addLabel, const char* addName) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The rows get a widget of their own, so refilling them leaves the button alone.
    auto* list = new QWidget(owner);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    column->addWidget(list);
    auto* add = makeButton(QString(), ButtonVariant::Outlined, owner);
    add->setObjectName(QString::fromLatin1(addName));
    setLiveText(add, addLabel);
    column->addWidget(add, 0, Qt::AlignLeading);
    return {rows, add};
}

}  // namespace vantrel
