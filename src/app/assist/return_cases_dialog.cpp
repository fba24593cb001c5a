#include "app/assist/return_cases_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "app/assist/return_case_list.h"
#include "app/scope/app_scope.h"
#include "app/users/require_permission.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/services/return_cases.h"
#include "core/services/undecided_credit_notes.h"
#include "app/theme/ui_language.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/sheet_dialog.h"
#include "l10n/common_texts.h"
#include "l10n/credit_note_list_texts.h"
#include "l10n/return_case_texts.h"

namespace vantrel {

ReturnCasesDialog::ReturnCasesDialog(AppScope* scope, ReturnCaseGroup group, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("returnCasesDialog"));
    QVBoxLayout* column = titledDialogLayout(
        this, group == ReturnCaseGroup::Undecided ? texts::undecidedCreditNotesTitle : texts::otherReturnCasesTitle, 10);
    panel_ = new ReturnCasePanel(scope, this);
    panel_->setHandleable(true);
    column->addWidget(panel_, 1);
    auto* footer = new QHBoxLayout;
    actions_ = new QHBoxLayout;
    actions_->setSpacing(8);
    footer->addLayout(actions_);
    footer->addStretch(1);
    QPushButton* close = makeButton(QString(), ButtonVariant::Filled, this);
    close->setObjectName(QStringLiteral("returnCasesClose"));
    close->setAutoDefault(false);
    bindText(close, texts::close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(close);
    column->addLayout(footer);
    if (group == ReturnCaseGroup::Undecided) addTieEachToOwnCustomersSale(scope);
    // The cases of the group as the notices have them now, and each new list while open.
    NoticesModel::of(scope).returnCases().follow(this, [this, group](const ReturnCases& all) {
        // Most often every case is of the group: the list itself, shared, not a copy.
        if (std::all_of(all.cbegin(), all.cend(), [group](const ReturnCase& c) { return inReturnCaseGroup(c, group); })) {
            panel_->setCases(all);
            return;
        }
        ReturnCases mine;
        for (const ReturnCase& c : all)
            if (inReturnCaseGroup(c, group)) mine.push_back(c);
        panel_->setCases(std::move(mine));
    });
}

// Many credit notes at once only by the owner's explicit choice: each is tied where exactly one sale
// of its own customer can hold it, after the owner read what that means; the others stay listed.
void ReturnCasesDialog::addTieEachToOwnCustomersSale(AppScope* scope) {
    QPushButton* tie = makeButton(QString(), ButtonVariant::Outlined, this);
    tie->setObjectName(QStringLiteral("tieEachToOwnCustomersSale"));
    tie->setAutoDefault(false);
    followLanguage(tie, [tie] {
        tie->setText(texts::tieEachToOwnCustomersSale(currentL()));
        tie->setToolTip(texts::tieEachToOwnCustomersSaleHint(currentL()));
    });
    actions_->addWidget(tie);
    connect(tie, &QPushButton::clicked, this, [this, scope, tie] {
        tie->setEnabled(false);
        continueOn(this, confirmDialog(this, texts::tieEachToOwnCustomersSaleHint(currentL())))
            .then([this, scope](bool go) -> QFuture<std::optional<QString>> {
                if (!go) return QtFuture::makeReadyFuture(std::optional<QString>());
                // It decides what sales can still give back: a right of those who may cancel sales;
                // the ties are recorded as the choice of who let them through.
                return requirePermissionBy(this, scope, Permission::cancelSales);
            })
            .then([this, scope](const std::optional<QString>& approver) -> QFuture<std::optional<int>> {
                if (!approver) return QtFuture::makeReadyFuture(std::optional<int>());
                // Tied, they are settled for every list of this PC at once, open or opened again
                // before the store's lists are read again.
                return continueOn(this, NoticesModel::of(scope).settleTiedHere(tieEachToItsOwnCustomersSale(
                                            scope->db(), scope->clock(), approver, scope->deviceId())))
                    .then([](const QStringList& tied) { return std::optional<int>(static_cast<int>(tied.size())); });
            })
            .then([this, tie](const std::optional<int>& tied) {
                tie->setEnabled(true);
                if (tied) toast(this, texts::tiedToOwnCustomersSale(currentL(), *tied));
            })
            .onFailed([this, tie] {
                tie->setEnabled(true);
                failureToast(this, std::current_exception(), "tie credit notes");
            });
    });
}

ReturnCasesDialog* showReturnCases(AppScope* scope, ReturnCaseGroup group, QWidget* context) {
    auto* dialog = new ReturnCasesDialog(scope, group, context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Wide enough for a row of sales beside each other, as tall as most of the screen.
    const QScreen* screen = context && context->screen() ? context->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
    dialog->resize(std::min(960, free.width() - 48), free.height() * 85 / 100);
    dialog->open();
    return dialog;
}

}  // namespace vantrel
