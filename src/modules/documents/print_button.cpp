#include "modules/documents/print_button.h"

#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "l10n/print_texts.h"

#include <QEvent>
#include <QMenu>

namespace vantrel {

PrintButton::PrintButton(PrintContext context, db::Document document, QWidget* parent)
    : QPushButton(parent), context_(std::move(context)), document_(std::move(document)) {
    setIcon(materialIcon(QStringLiteral("print")));
    // A button with a menu opens it when pressed and closes it when pressed again.
    auto* menu = new QMenu(this);
    printA4_ = menu->addAction(materialIcon(QStringLiteral("description")), QString());
    printTicket_ = menu->addAction(materialIcon(QStringLiteral("receipt_long")), QString());
    saveTicket_ = menu->addAction(materialIcon(QStringLiteral("save")), QString());
    saveA4_ = menu->addAction(materialIcon(QStringLiteral("save")), QString());
    setMenu(menu);
    placeMenuArrow();
    connect(printA4_, &QAction::triggered, this, [this] { watch(printDocument(context_, this, document_, false)); });
    connect(printTicket_, &QAction::triggered, this, [this] { watch(printDocument(context_, this, document_, true)); });
    connect(saveTicket_, &QAction::triggered, this,
            [this] { watch(QFuture<void>(saveDocumentPdf(context_, this, document_, true))); });
    connect(saveA4_, &QAction::triggered, this,
            [this] { watch(QFuture<void>(saveDocumentPdf(context_, this, document_, false))); });
    retranslate();
}

void PrintButton::placeMenuArrow() {
    // The menu's arrow on the line of the button's text, inside its frame (the style's own place
    // is the bottom corner, under the text). Written per direction: in right-to-left layouts
    // Qt 6.4 mirrors the arrow's place and its step inward differently.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    setStyleSheet(QStringLiteral("QPushButton { padding-left: 30px; padding-right: 30px; }"
                                 "QPushButton::menu-indicator { subcontrol-origin: padding;"
                                 " subcontrol-position: center %1; %1: 10px; }")
                      .arg(rtl ? QStringLiteral("left") : QStringLiteral("right")));
}

void PrintButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) placeMenuArrow();
    if (event->type() == QEvent::LanguageChange) retranslate();
    QPushButton::changeEvent(event);
}

void PrintButton::retranslate() {
    const L l = currentL();
    setText(l(texts::printAction));
    printA4_->setText(l(texts::printA4Page));
    printTicket_->setText(l(texts::printTicket80));
    const QString save = l(texts::printSavePdf) + QStringLiteral(" · ");
    saveTicket_->setText(save + l(texts::printTicket80));
    saveA4_->setText(save + l(texts::printA4Page));
}

void PrintButton::watch(QFuture<void> operation) {
    // Runs only while the button is still here: a print whose view is gone stays silent.
    continueOn(this, std::move(operation)).onFailed([this] { toast(this, currentL()(texts::printFailed), true); });
}

}  // namespace vantrel
