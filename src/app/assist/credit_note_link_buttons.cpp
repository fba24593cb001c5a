#include "app/assist/credit_note_link_buttons.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/auth/permission.h"
#include "l10n/return_conflict_texts.h"

namespace vantrel {

QWidget* creditNoteLinkButtons(AppScope* scope, const ReturnConflict& c, QWidget* parent) {
    // No sale left that can hold it: the sentence says so, and there is nothing to link to.
    if (c.kind != ReturnConflict::Kind::SaleUnknown || c.creditNoteIds.isEmpty() || c.candidateSaleIds.isEmpty())
        return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("creditNoteLinks"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const L l = currentL();
    for (qsizetype i = 0; i < c.candidateSaleIds.size(); ++i) {
        auto* link = makeButton(texts::linkCreditNoteTo(l, c.candidateSales.value(i)), ButtonVariant::Outlined, box);
        link->setObjectName(QStringLiteral("creditNoteLink"));
        link->setCursor(Qt::PointingHandCursor);
        row->addWidget(link);
        const QString note = c.creditNotes.value(0), noteId = c.creditNoteIds.value(0);
        const QString sale = c.candidateSales.value(i), saleId = c.candidateSaleIds.value(i);
        QObject::connect(link, &QPushButton::clicked, box, [scope, box, note, noteId, sale, saleId] {
            // One choice at a time: the buttons wait for the answer.
            for (QPushButton* b : box->findChildren<QPushButton*>()) b->setEnabled(false);
            // The answer outlives the buttons: the notice they stand under leaves once linked.
            QPointer<QWidget> window(box->window());
            QPointer<QWidget> buttons(box);
            const auto enable = [buttons] {
                if (buttons)
                    for (QPushButton* b : buttons->findChildren<QPushButton*>()) b->setEnabled(true);
            };
            // It decides what a sale can still give back: a right of those who may cancel sales.
            continueOn(scope, requirePermission(window, scope, Permission::cancelSales))
                .then([scope, window, enable, note, noteId, sale, saleId](bool allowed) -> QFuture<void> {
                    if (!allowed) {
                        enable();
                        return QtFuture::makeReadyFuture();
                    }
                    return continueOn(scope, linkCreditNoteToSale(scope->db(), scope->clock(), noteId, saleId))
                        .then([window, note, sale] {
                            if (window) toast(window, texts::creditNoteLinked(currentL(), note, sale));
                        });
                })
                .onFailed([window, enable] {
                    enable();
                    failureToast(window, std::current_exception(), "credit note link");
                });
        });
    }
    row->addStretch(1);
    return box;
}

}  // namespace vantrel
