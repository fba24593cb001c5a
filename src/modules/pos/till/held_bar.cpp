/*
 * Shows the held sales as a scrolling strip of chips, each with a delete mark. HeldSales owns the
 * list; a tap asks it to resume or drop a sale, and its changed signal brings the strip back to
 * rebuild(), which replaces the buttons. The tap handlers therefore never edit the strip
 * themselves, and failures end in a toast.
 */
#include "modules/pos/till/held_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/failure_toast.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "l10n/till_texts.h"

namespace vantrel {

namespace {

// The widest a chip's text grows before it is cut: three chips stand side by side in the panel.
constexpr int kChipTextWidth = 200;

}  // namespace

HeldBar::HeldBar(AppScope* scope, HeldSales::ProductLookup lookup, QWidget* parent)
    : QScrollArea(parent), scope_(scope), held_(HeldSales::of(scope)), lookup_(std::move(lookup)) {
    setObjectName(QStringLiteral("heldBar"));
    setFixedHeight(44);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the strip in setWidget(); the buttons are then created as
    // the strip's children.
    strip_ = new QWidget;
    row_ = new QHBoxLayout(strip_);
    row_->setContentsMargins(8, 4, 8, 4);
    row_->setSpacing(6);
    setWidget(strip_);
    connect(&held_, &HeldSales::changed, this, &HeldBar::rebuild);
    rebuild();
}

QString HeldBar::chipText(const L& l, const HeldSale& sale) {
    return l(texts::heldCustomer) + QString::number(sale.n) + QStringLiteral(" · ") + moneyInText(sale.total());
}

void HeldBar::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    // The chip texts contain translated words, so a language change rebuilds them too.
    if (event->type() == QEvent::LanguageChange) rebuild();
}

void HeldBar::rebuild() {
    // Deleting the buttons also takes their items out of the layout. The loop below removes what
    // remains, the trailing stretch, which would otherwise pile up with each rebuild.
    qDeleteAll(chips_);
    qDeleteAll(deletes_);
    chips_.clear();
    deletes_.clear();
    while (QLayoutItem* item = row_->takeAt(0)) delete item;
    const L l = currentL();
    for (const HeldSale& sale : held_.sales()) {
        auto* chip = new QToolButton(strip_);
        chip->setObjectName(QStringLiteral("heldChip"));
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setIcon(materialIcon(QStringLiteral("pause_circle")));
        const QString text = chipText(l, sale);
        // The tooltip keeps the full text, since the chip may show it cut.
        chip->setText(fitName(text, chip->fontMetrics(), kChipTextWidth, layoutDirection()));
        chip->setToolTip(text);
        chip->setAutoRaise(false);
        auto* remove = new QToolButton(strip_);
        remove->setObjectName(QStringLiteral("heldDelete"));
        remove->setIcon(materialIcon(QStringLiteral("close")));
        remove->setAutoRaise(true);
        QPointer<HeldBar> self(this);
        // The sale is captured by value, so the handler does not depend on the list, which may
        // have changed by the time of the tap. The guarded pointer is for the failure handler,
        // which can run after the strip is gone.
        connect(chip, &QToolButton::clicked, this, [this, self, sale] {
            continueOn(this, held_.resumeHeld(sale, lookup_)).onFailed([self] {
                failureToast(self, std::current_exception(), "resuming a held sale");
            });
        });
        connect(remove, &QToolButton::clicked, this, [this, self, sale] {
            // The held cart is the cashier's typing: a scan's Enter at the till keeps it.
            const QString ask = currentL()(texts::deleteThisItem);
            continueOn(this, confirmDialog(this, ask, EnterAnswers::cancel)).then([this, self, sale](bool yes) {
                // The strip may have been destroyed while the question was open, so `self` is
                // checked before held_ is used. Any answer but yes keeps the sale.
                if (!yes || !self) return;
                continueOn(this, held_.dropHeld(sale)).onFailed([self] {
                    failureToast(self, std::current_exception(), "deleting a held sale");
                });
            });
        });
        row_->addWidget(chip);
        row_->addWidget(remove);
        chips_ << chip;
        deletes_ << remove;
    }
    row_->addStretch(1);
    // A hidden widget takes no room in the panel's layout, so the fixed height costs nothing while
    // no sale is held.
    setVisible(!held_.sales().empty());
}

}  // namespace vantrel
