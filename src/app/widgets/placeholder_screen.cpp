/*
 * Lays out a page title above an empty state that takes the remaining height. The constructor
 * creates both without wording and leaves that to retranslate, which runs again at each language
 * change.
 */
#include "app/widgets/placeholder_screen.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/labels.h"
#include "l10n/module_texts.h"

namespace vantrel {

PlaceholderScreen::PlaceholderScreen(const Text& title, const QString& icon, QWidget* parent)
    : QWidget(parent), titleText_(title) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 24);
    layout->setSpacing(16);
    title_ = plainLabel(QString(), TextStyle::PageTitle, this);
    title_->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title_);
    empty_ = new EmptyState(icon, QString(), nullptr, this);
    layout->addWidget(empty_, 1);
    // Has to come last: it writes through title_ and empty_, which hold no valid pointer until the
    // lines above have set them.
    retranslate();
}

void PlaceholderScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(titleText_));
    empty_->setText(l(texts::moduleNotReady));
}

void PlaceholderScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
