#include "modules/documents/share_button.h"

#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "l10n/print_texts.h"

#include <QEvent>

namespace vantrel {

ShareButton::ShareButton(PrintContext context, db::Document document, QWidget* parent)
    : QPushButton(parent), context_(std::move(context)), document_(std::move(document)) {
    setIcon(materialIcon(QStringLiteral("share")));
    setText(currentL()(texts::printShare));
    connect(this, &QPushButton::clicked, this, &ShareButton::share);
}

void ShareButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setText(currentL()(texts::printShare));
    QPushButton::changeEvent(event);
}

void ShareButton::share() {
    continueOn(this, shareDocument(context_, this, document_)).onFailed([this] {
        toast(this, currentL()(texts::printFailed), true);
    });
}

}  // namespace vantrel
