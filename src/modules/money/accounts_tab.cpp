/*
 * Shows the money accounts with their balances and total, and lets the user move money or set a
 * starting balance. startLive follows the store and puts what it reads into accounts_ and
 * balances_, from which refresh redraws the page. The actions ask through a dialog, then write
 * through MoneyService, and change neither member: new figures arrive through the follow. An edit
 * that finds its row changed meanwhile starts again from the stored row.
 */
#include "modules/money/accounts_tab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/widgets/current_page_stack.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/flow_layout.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/section.h"
#include "app/widgets/start_end_layout.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/session_clock.h"
#include "core/services/money_service.h"
#include "core/services/stale_form.h"
#include "l10n/money_texts.h"
#include "l10n/settings_texts.h"
#include "modules/money/account_dialogs.h"
#include "app/scope/live_while_shown.h"
#include "modules/money/money_live.h"
#include "app/lists/row_view.h"
#include "app/lists/row_model.h"
#include "app/sales/pay_dialog.h"

namespace vantrel {

namespace {

using Accounts = std::pair<std::vector<db::MoneyAccount>, QHash<QString, int64_t>>;

// Kinds other than cash and ccp, unknown ones included, get the account_balance icon.
QString kindIcon(const QString& kind) {
    if (kind == db::accountKinds::cash) return QStringLiteral("point_of_sale");
    if (kind == db::accountKinds::ccp) return QStringLiteral("drafts");
    return QStringLiteral("account_balance");
}

// Nobody signed in gives none, and the transfer is then passed on without a user.
std::optional<QString> userIdOf(AppScope* scope) {
    const auto& user = scope->session().value();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

}  // namespace

AccountsTab::AccountsTab(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new CurrentPageStack(this);
    outer->addWidget(stack_);

    auto* waiting = new QWidget(stack_);
    auto* waitLayout = new QVBoxLayout(waiting);
    auto* busy = makeBusyBar(waiting);
    busy->setMaximumWidth(200);
    waitLayout->addWidget(busy, 0, Qt::AlignCenter);
    // Must be added first: refresh picks pages by number, 0 for waiting and 1 for the accounts.
    stack_->addWidget(waiting);

    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 12, 0, 24);
    layout->setSpacing(12);

    auto* totals = new Section(QString(), page, 20);
    totals->setObjectName(QStringLiteral("accountsTotal"));
    // The total at the line's end, or under its label in a narrow window, in smaller type there
    // if it must: whole.
    auto* row = new StartEndLayout(nullptr, 12, 4);
    totalLabel_ = plainLabel(QString(), TextStyle::Title, totals);
    total_ = new MoneyText(0, totals);
    total_->setObjectName(QStringLiteral("accountsTotalAmount"));
    QFont heavy = total_->font();
    heavy.setPixelSize(29);
    heavy.setWeight(QFont::ExtraBold);
    total_->setFont(heavy);
    total_->setSmallestScale(0.6);
    row->addWidget(totalLabel_);
    row->addWidget(total_);
    totals->contentLayout()->addLayout(row);
    layout->addWidget(totals);

    list_ = new MoneyRowList(true, true, page);
    list_->setObjectName(QStringLiteral("accountRows"));
    layout->addWidget(list_);

    // Side by side, or one under the other in a narrow window.
    auto* buttons = new FlowLayout(nullptr, 12);
    transfer_ = makeButton(QString(), ButtonVariant::Outlined, page);
    transfer_->setObjectName(QStringLiteral("transfer"));
    transfer_->setIcon(materialIcon(QStringLiteral("swap_horiz")));
    withdrawal_ = makeButton(QString(), ButtonVariant::Outlined, page);
    withdrawal_->setObjectName(QStringLiteral("ownerWithdrawal"));
    withdrawal_->setIcon(materialIcon(QStringLiteral("person")));
    for (QPushButton* b : {transfer_, withdrawal_}) {
        b->setMinimumHeight(44);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    layout->addStretch(1);
    stack_->addWidget(scroll);

    connect(transfer_, &QPushButton::clicked, this, [this] { move(false); });
    connect(withdrawal_, &QPushButton::clicked, this, [this] { move(true); });
    connect(list_, &MoneyRowList::rowClicked, this, &AccountsTab::editOpening);

    live_ = new LiveWhileShown(this, [this](QObject* holder) { startLive(holder); });
    // retranslate ends in refresh, which fills the total, rows and buttons, so it runs after all
    // of them are built.
    retranslate();
}

void AccountsTab::startLive(QObject* holder) {
    // The service is copied into the read below, as this local ends with the call while the read
    // can run later.
    MoneyService money(scope_->db(), scope_->deviceId(), scope_->clock());
    // On the program's clock, as the service: the default accounts made here are stamped by it.
    followMoney<Accounts>(
        scope_->db(),
        db::onClock(scope_->clock(),
                    [money](db::Session& s) mutable {
                        // The accounts first: a store without any gets its three default ones here.
                        auto accounts = money.accountsIn(s);
                        return Accounts{std::move(accounts), money.balancesIn(s)};
                    }),
        holder, [this](const Accounts& value) {
            accounts_ = value.first;
            balances_ = value.second;
            // From here on refresh shows the accounts page; until the first read it keeps the
            // waiting one, so a list not yet read is not mistaken for an empty one.
            loaded_ = true;
            refresh();
        });
}

// Draws the whole page from the members and can run before the first read, when the total is 0 and
// both buttons are off.
void AccountsTab::refresh() {
    const L l = currentL();
    stack_->setCurrentIndex(loaded_ ? 1 : 0);
    int64_t total = 0;
    // Sums the balances themselves, not the rows: 500, -200 and 0 make 300.
    for (auto it = balances_.cbegin(); it != balances_.cend(); ++it) total += it.value();
    total_->setAmount(total);
    std::vector<MoneyRow> rows;
    for (const db::MoneyAccount& a : accounts_) {
        MoneyRow r;
        r.key = a.id;
        r.icon = kindIcon(a.kind);
        r.title = a.name;
        QStringList names;
        for (const QString& m : db::accountMethods(a.methods)) names << methodLabel(l, m);
        r.subtitle = names.join(QStringLiteral(", "));
        // An account without an entry in the balances shows 0.
        r.amount = balances_.value(a.id, 0);
        rows.push_back(std::move(r));
    }
    // Rows keep the order of accounts_, which editOpening relies on to turn a row number back into
    // an account.
    list_->rowModel()->setRows(std::move(rows));
    transfer_->setEnabled(!accounts_.empty());
    withdrawal_->setEnabled(!accounts_.empty());
}

void AccountsTab::retranslate() {
    const L l = currentL();
    totalLabel_->setText(l(texts::moneyTotal));
    transfer_->setText(l(texts::moneyTransfer));
    withdrawal_->setText(l(texts::ownerWithdrawal));
    // The rows hold translated payment methods, so they are built again too.
    refresh();
}

void AccountsTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

void AccountsTab::move(bool owner) {
    if (accounts_.empty()) return;
    QPushButton* button = owner ? withdrawal_ : transfer_;
    button->setEnabled(false);
    continueOn(this, askTransfer(this, accounts_, owner))
        .then([this](std::optional<TransferAsked> asked) -> QFuture<void> {
            // A cancel passes a finished future on, so the last step still runs and enables the
            // button again.
            if (!asked) return QtFuture::makeReadyFuture();
            return MoneyService(scope_->db(), scope_->deviceId(), scope_->clock())
                .transfer(asked->amount, asked->fromAccount, asked->note, asked->toAccount, userIdOf(scope_));
        })
        .then([this, button](QFuture<void> done) {
            button->setEnabled(true);
            try {
                // The future has finished by now, so this does not block; it rethrows what the
                // service failed with.
                done.waitForFinished();
            } catch (...) {
                failureToast(this, std::current_exception(), "transfer");
            }
        });
}

void AccountsTab::editOpening(int row) {
    // The row is checked against accounts_ as it is now, since a new read can replace the list.
    if (row < 0 || row >= static_cast<int>(accounts_.size())) return;
    editOpeningOf(accounts_[static_cast<size_t>(row)]);
}

// Takes the account by reference but copies what the later steps need, because a read may replace
// accounts_ while the dialog is open. The copy also goes to the save, as the state the user was
// looking at.
void AccountsTab::editOpeningOf(const db::MoneyAccount& account) {
    continueOn(this, askStartingBalance(this, account))
        .then([this, account](std::optional<int64_t> balance) -> QFuture<void> {
            if (!balance) return QtFuture::makeReadyFuture();
            // The row as the dialog showed it: a row replaced meanwhile is not written over.
            return MoneyService(scope_->db(), scope_->deviceId(), scope_->clock()).saveAccount(account.id, *balance, account);
        })
        .then([this, id = account.id](QFuture<void> done) {
            try {
                done.waitForFinished();
            } catch (const StaleFormException&) {
                // The row is read again later, when the tab may be gone, hence the guarded pointer
                // in both handlers.
                QPointer<AccountsTab> self(this);
                continueOn(this, MoneyService(scope_->db(), scope_->deviceId(), scope_->clock()).account(id))
                    .then([self](const std::optional<db::MoneyAccount>& stored) {
                        if (!self) return;
                        toast(self, currentL()(texts::settingsChangedMeanwhile), true);
                        // Starts over with the stored row: if the dialog opened at 1000 and
                        // another edit made it 1500, a typed 1200 is refused and the dialog
                        // returns showing 1500. The same can happen again on the next save. With
                        // no stored row only the message appears.
                        if (stored) self->editOpeningOf(*stored);
                    })
                    .onFailed([self] {
                        if (self) failureToast(self, std::current_exception(), "reading an account");
                    });
            } catch (...) {
                // Failures other than a changed row end the edit with a message; the typed balance
                // is not kept.
                failureToast(this, std::current_exception(), "starting balance");
            }
        });
}

}  // namespace vantrel
