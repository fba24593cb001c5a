/*
 * Lets a guest pick quantities from an order's lines to pay for, and shows what an equal split
 * would cost per person. The two parts are independent: the number of people feeds only the share
 * text, while the pay button follows the chosen lines. A press on a stepper changes the chosen
 * quantities or the head count, then refresh() redraws texts and enabled states from them.
 * Accepting the dialog records no payment here; the choice simply stays in the dialog's own state.
 */
#include "modules/restaurant/split_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "l10n/common_texts.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

// The dialog works on its own order, so the rows built here keep matching its items while it is
// open.
SplitDialog::SplitDialog(OpenOrder order, QWidget* parent) : QDialog(parent), order_(std::move(order)) {
    setObjectName(QStringLiteral("splitDialog"));
    followLanguage(this, [this] { setWindowTitle(currentL()(texts::rest::splitBill)); });
    setFixedWidth(440);
    auto* box = new QVBoxLayout(this);
    box->addWidget(bindText(plainLabel(QString(), TextStyle::Title, this), texts::rest::splitBill));
    box->addWidget(bindText(plainLabel(QString(), TextStyle::BodySmall, this), texts::rest::chooseWhatGuestPays));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    auto* listBox = new QVBoxLayout(list);
    listBox->setContentsMargins(0, 0, 0, 0);
    // Rows are added in item order, so the index caught by the buttons and used in refresh() names
    // the same line in both lists.
    for (size_t i = 0; i < order_.items.size(); ++i) {
        const db::OrderItem& item = order_.items[i];
        auto* h = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        QLabel* label = plainLabel(item.label, list);
        // Long names have to wrap, since the list has no horizontal scroll bar to reach their end.
        label->setWordWrap(true);
        alignToLeadingSide(label);
        texts->addWidget(label);
        QLabel* price = plainLabel(formatQty(item.qty) + QStringLiteral(" × ") + isolate(formatMoney(item.unitPrice)),
                                   TextStyle::BodySmall, list);
        alignToLeadingSide(price);
        texts->addWidget(price);
        h->addLayout(texts, 1);
        Row r{item.id, stepButton(QStringLiteral("remove"), list), plainLabel(formatQty(0), list),
              stepButton(QStringLiteral("add"), list)};
        QFont bold = r.chosen->font();
        bold.setBold(true);
        r.chosen->setFont(bold);
        r.chosen->setAlignment(Qt::AlignCenter);
        r.chosen->setMinimumHeight(34);
        r.chosen->setMinimumWidth(40);
        // A step of 1000 is one whole unit, as quantities count thousandths.
        connect(r.minus, &QToolButton::clicked, this, [this, i] { step(i, -1000); });
        connect(r.plus, &QToolButton::clicked, this, [this, i] { step(i, 1000); });
        h->addWidget(r.minus);
        h->addWidget(r.chosen);
        h->addWidget(r.plus);
        listBox->addLayout(h);
        rows_.push_back(r);
    }
    listBox->addStretch(1);
    scroll->setWidget(list);
    // Three lines ask for 56 × 3 + 8 = 176 pixels; seven would need 400, so the minimum stops at
    // 360 and the rest scrolls.
    scroll->setMinimumHeight(std::min<int>(360, 56 * static_cast<int>(order_.items.size()) + 8));
    box->addWidget(scroll, 1);
    box->addWidget(makeDivider(this));

    auto* peopleRow = new QHBoxLayout;
    peopleRow->addWidget(bindText(plainLabel(QString(), this), texts::rest::splitEqually), 1);
    peopleMinus_ = stepButton(QStringLiteral("remove"), this);
    peopleCount_ = plainLabel(QString(), this);
    peopleCount_->setAlignment(Qt::AlignCenter);
    peopleCount_->setMinimumWidth(32);
    peoplePlus_ = stepButton(QStringLiteral("add"), this);
    connect(peopleMinus_, &QToolButton::clicked, this, [this] {
        // The floor of two also keeps a press from bringing the divisor in share() down to zero.
        people_ = std::max(2, people_ - 1);
        refresh();
    });
    connect(peoplePlus_, &QToolButton::clicked, this, [this] {
        ++people_;
        refresh();
    });
    peopleRow->addWidget(peopleMinus_);
    peopleRow->addWidget(peopleCount_);
    peopleRow->addWidget(peoplePlus_);
    box->addLayout(peopleRow);
    share_ = plainLabel(QString(), TextStyle::BodySmall, this);
    share_->setObjectName(QStringLiteral("splitShare"));
    box->addWidget(share_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = bindText(makeButton(QString(), ButtonVariant::Text, this), texts::cancel);
    // Keeps Enter from pressing Cancel as the dialog's automatic default button.
    cancel->setAutoDefault(false);
    pay_ = makeButton(QString(), ButtonVariant::Filled, this);
    pay_->setObjectName(QStringLiteral("splitPay"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pay_, &QPushButton::clicked, this, [this] {
        // Repeats the condition that enables the button, so the dialog is not accepted with
        // nothing to pay. A choice of free dishes alone totals 0 and does not pass.
        if (chosenTotal() > 0) accept();
    });
    buttons->addWidget(cancel);
    buttons->addWidget(pay_);
    box->addLayout(buttons);
    // The share and the pay button are sentences of the view's language; what was chosen stays.
    followLanguage(share_, [this] { refresh(); });
}

void SplitDialog::step(size_t row, int64_t delta) {
    const db::OrderItem& item = order_.items[row];
    const int64_t now = chosen_.value(item.id, 0);
    // For a quantity of 1500, plus goes 0, 1000, 1500, and minus then goes 500, 0. The inner
    // maximum keeps the upper limit from falling below 0, which std::clamp does not allow.
    chosen_.insert(item.id, std::clamp<int64_t>(now + delta, 0, std::max<int64_t>(0, item.qty)));
    refresh();
}

int64_t SplitDialog::chosenTotal() const {
    int64_t total = 0;
    for (const db::OrderItem& item : order_.items)
        total = checkedAdd(total, lineAmount(chosen_.value(item.id, 0), item.unitPrice));
    return total;
}

bool SplitDialog::coversWholeOrder() const {
    // Compares quantities, not money, so a free dish left out means the order is not covered. An
    // order without items counts as covered.
    return std::all_of(order_.items.begin(), order_.items.end(),
                       [&](const db::OrderItem& item) { return chosen_.value(item.id, 0) >= item.qty; });
}

int64_t SplitDialog::share() const {
    const int64_t total = order_.total();
    if (total <= 0) return total / people_;
    // Rounds up so that the shares together reach the total: 100 among 3 gives 102 / 3 = 34, and
    // three times 34 is 102. This works for positive totals only, hence the plain division above.
    return (total + people_ - 1) / people_;
}

// Reads the choice and the head count without changing them, so it can run again at any time, also
// after a change of language.
void SplitDialog::refresh() {
    const L l = currentL();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const db::OrderItem& item = order_.items[i];
        const int64_t chosen = chosen_.value(item.id, 0);
        rows_[i].chosen->setText(formatQty(chosen));
        rows_[i].minus->setEnabled(chosen > 0);
        // Stays enabled for a remaining part of a unit: with 1000 chosen out of 1500, one more
        // press takes the last 500.
        rows_[i].plus->setEnabled(chosen < item.qty);
    }
    peopleCount_->setText(QString::number(people_));
    peopleMinus_->setEnabled(people_ > 2);
    const QString n = QString::number(people_);
    // The share is taken from the whole order, whatever lines are chosen above.
    const QString amount = moneyInText(share());
    share_->setText(l.pick(n + QStringLiteral(" أشخاص: ") + amount + QStringLiteral(" لكل واحد"),
                           n + QStringLiteral(" people: ") + amount + QStringLiteral(" each"),
                           n + QStringLiteral(" personnes : ") + amount + QStringLiteral(" chacun")));
    const int64_t total = chosenTotal();
    pay_->setText(l(texts::rest::payAmount) + moneyInText(total));
    pay_->setEnabled(total > 0);
}

}  // namespace vantrel
