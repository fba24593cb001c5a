/*
 * Builds two dialogs that ask for money entries and hand the answer back as a future, writing
 * nothing to the store themselves. Both copy their fields into shared storage when accepted, and a
 * continuation turns that into the result once the dialog has closed, so it touches no widget. A
 * cancelled dialog answers none. TransferSidesCheck sits among the transfer's fields and refuses
 * the same account on both sides.
 */
#include "modules/money/account_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "app/theme/ui_language.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "core/money/money_text.h"
#include "l10n/failure_texts.h"
#include "l10n/money_texts.h"

namespace vantrel {

namespace {

// Shows the names and carries the ids as item data. An unknown id gives findData -1, raised to 0,
// so the first account is selected; with no accounts nothing is, and currentData is empty.
QComboBox* accountChoice(QDialog* dialog, const std::vector<db::MoneyAccount>& accounts, const QString& selected) {
    auto* box = new QComboBox(dialog);
    for (const db::MoneyAccount& a : accounts) box->addItem(a.name, a.id);
    box->setCurrentIndex(std::max(0, box->findData(selected)));
    return box;
}

}  // namespace

TransferSidesCheck::TransferSidesCheck(QComboBox* from, QComboBox* to, QWidget* parent)
    : QLabel(parent), from_(from), to_(to) {
    setObjectName(QStringLiteral("transferSidesError"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextStyle(this, TextStyle::Error);
    // A refusal focuses the field it is about.
    setFocusProxy(to);
    showLiveText(this, nullptr);
    for (QComboBox* side : {from, to})
        connect(side, &QComboBox::currentIndexChanged, this, [this] {
            // Checks again only while an error is showing, so changing the accounts before the
            // first refusal stays quiet.
            if (!isHidden()) validate();
        });
}

// Compares ids, not names, so two accounts that share a name still count as different.
bool TransferSidesCheck::validate() {
    const bool same = from_->currentData() == to_->currentData();
    showLiveText(this, same ? &texts::refusedSameAccount : nullptr);
    return !same;
}

QFuture<std::optional<TransferAsked>> askTransfer(QWidget* context, const std::vector<db::MoneyAccount>& accounts,
                                                  bool owner) {
    QDialog* dialog = makeDialog(context, owner ? QStringLiteral("ownerWithdrawalDialog") : QStringLiteral("transferDialog"));
    dialog->setMinimumWidth(380);
    QVBoxLayout* layout = titledDialogLayout(dialog, [owner](const L& l) { return l(owner ? texts::ownerWithdrawal : texts::moneyTransfer); });
    // With accounts A and B the sides start as A and B; with A alone both start as A, which the
    // sides check refuses.
    const QString first = accounts.empty() ? QString() : accounts[0].id;
    const QString second = accounts.size() > 1 ? accounts[1].id : first;
    layout->addWidget(fieldLabel(texts::transferFrom, dialog));
    QComboBox* from = accountChoice(dialog, accounts, first);
    from->setObjectName(QStringLiteral("transferFrom"));
    layout->addWidget(from);
    // Stays null for an owner withdrawal, and the accepted handler relies on that.
    QComboBox* to = nullptr;
    if (!owner) {
        layout->addWidget(fieldLabel(texts::transferTo, dialog));
        to = accountChoice(dialog, accounts, second);
        to->setObjectName(QStringLiteral("transferTo"));
        layout->addWidget(to);
        layout->addWidget(new TransferSidesCheck(from, to, dialog));
    }
    auto* amount = moneyField(texts::moneyAmount, dialog);
    amount->setObjectName(QStringLiteral("transferAmount"));
    amount->setBound(fieldBounds::businessAmount);
    amount->setAutoFocus(true);
    amount->setRequired(true);
    layout->addWidget(amount);
    layout->addWidget(fieldLabel(texts::moneyNote, dialog));
    auto* note = new QLineEdit(dialog);
    note->setObjectName(QStringLiteral("transferNote"));
    layout->addWidget(note);
    addDialogButtons(dialog, layout, texts::moneySave);

    struct Read {
        QString amount, from, to, note;
    };
    auto read = std::make_shared<Read>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [=] {
        *read = {amount->text(), from->currentData().toString(), to ? to->currentData().toString() : QString(),
                 note->text().trimmed()};
    });
    return continueOn(context, openDialog(dialog)).then([read, owner](int result) -> std::optional<TransferAsked> {
        if (result != QDialog::Accepted) return std::nullopt;
        // Unreadable text becomes 0 and is answered as none, like an empty account id, so a caller
        // never receives an amount of 0 or less.
        const int64_t value = parseMoney(read->amount).value_or(0);
        if (value <= 0 || read->from.isEmpty()) return std::nullopt;
        if (!owner && read->to.isEmpty()) return std::nullopt;
        TransferAsked asked;
        asked.amount = value;
        asked.fromAccount = read->from;
        if (!owner) asked.toAccount = read->to;
        if (!read->note.isEmpty()) asked.note = read->note;
        return asked;
    });
}

QFuture<std::optional<int64_t>> askStartingBalance(QWidget* context, const db::MoneyAccount& account) {
    QDialog* dialog = makeDialog(context, QStringLiteral("startingBalanceDialog"));
    dialog->setMinimumWidth(360);
    // The title is the account's name, the same in each language; it is copied since the account
    // is only a reference.
    QVBoxLayout* layout = titledDialogLayout(dialog, [name = account.name](const L&) { return name; });
    auto* field = moneyField(texts::startingBalance, dialog);
    field->setObjectName(QStringLiteral("startingBalance"));
    field->setBound(fieldBounds::businessAmount);
    // An account may start below 0 (a bank account overdrawn): the field takes the sign, and a
    // stored balance below 0 shows as it is instead of losing its minus.
    field->setSigned(true);
    field->setAutoFocus(true);
    // A balance of 0 leaves the field blank, which reads back as 0.
    if (account.openingBalance != 0) field->setText(formatMoney(account.openingBalance, false));
    layout->addWidget(field);
    addDialogButtons(dialog, layout, texts::moneySave);
    // Accepted only once the field checked (makeDialog): blank is a balance of 0.
    auto value = std::make_shared<int64_t>(0);
    QObject::connect(dialog, &QDialog::accepted, dialog, [value, field] { *value = field->amount().value_or(0); });
    return continueOn(context, openDialog(dialog)).then([value](int result) -> std::optional<int64_t> {
        // Unlike a transfer's amount, 0 is a real answer here, so only cancelling gives none.
        if (result != QDialog::Accepted) return std::nullopt;
        return *value;
    });
}

}  // namespace vantrel
