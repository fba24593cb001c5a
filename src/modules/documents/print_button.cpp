#include "modules/documents/print_button.h"

#include "app/printing/print_failure.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "l10n/print_texts.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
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
    // The style's own arrow stands in the bottom corner, under the text, and in right-to-left
    // layouts Qt 6.4 lays the label of a button with a menu out off centre and places a style
    // sheet's arrow inconsistently (mirrored for its side, not for its step inward). The button is
    // drawn as a plain one, room kept at both ends, and draws its arrow at the end of the reading
    // order itself.
    setStyleSheet(QStringLiteral("QPushButton { padding-left: %1px; padding-right: %1px; }").arg(kArrowRoom));
}

void PrintButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionButton::HasMenu;
    p.drawControl(QStyle::CE_PushButton, option);
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    const QPixmap arrow = materialIconPixmap(QStringLiteral("arrow_drop_down"), kArrowSize, colour, devicePixelRatioF());
    const QRect end(width() - kArrowInset - kArrowSize, (height() - kArrowSize) / 2, kArrowSize, kArrowSize);
    p.drawPixmap(QStyle::visualRect(layoutDirection(), rect(), end), arrow);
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
    continueOn(this, std::move(operation)).onFailed([this] {
        printFailureToast(this, std::current_exception(), "printing or saving a document");
    });
}

}  // namespace vantrel
