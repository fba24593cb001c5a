/*
 * Shows one order as a list of line rows above a footer with fee, total and actions. Each state
 * enters through setOrder(), which updates the amounts, the rows and the buttons. The buttons only
 * emit signals, but a quantity step goes to the restaurant service directly; its result is seen
 * when the owner hands in the next state. Rows are matched to lines by item id, so unchanged ones
 * survive an update.
 */
#include "modules/restaurant/order_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/app_colors.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/letter_wait_notice.h"
#include "app/widgets/money_text.h"
#include "app/widgets/pill.h"
#include "core/async/continue_on.h"
#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

OrderPanel::OrderPanel(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    const L l = currentL();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(8);
    empty_ = new EmptyState(QStringLiteral("restaurant_menu"), l(texts::rest::tapDishes), nullptr, this);
    box->addWidget(empty_, 1);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget(scroll_);
    listBox_ = new QVBoxLayout(list_);
    listBox_->setContentsMargins(0, 0, 0, 0);
    listBox_->setSpacing(6);
    // Takes up the spare height, so that a short list stays at the top. Rows are later inserted
    // before it.
    listBox_->addStretch(1);
    scroll_->setWidget(list_);
    // Must follow setWidget(), which turns on the background fill of the widget it is given. Set
    // earlier, the list's flag would be overwritten.
    scroll_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    box->addWidget(scroll_, 1);

    // The total and the actions stand under the lines while an order is open; once it is paid or
    // cancelled the panel shows nothing (no "Total 0 DA", no buttons stretched over the empty panel).
    footer_ = new QWidget(this);
    auto* foot = new QVBoxLayout(footer_);
    foot->setContentsMargins(0, 0, 0, 0);
    foot->setSpacing(8);
    feeRow_ = new QWidget(footer_);
    auto* feeBox = new QHBoxLayout(feeRow_);
    feeBox->setContentsMargins(0, 0, 0, 0);
    feeLabel_ = plainLabel(l(texts::rest::deliveryFee), feeRow_);
    feeBox->addWidget(feeLabel_, 1);
    fee_ = new MoneyText(0, feeRow_);
    feeBox->addWidget(fee_);
    foot->addWidget(feeRow_);
    foot->addWidget(makeDivider(footer_));
    auto* totalRow = new QHBoxLayout;
    totalLabel_ = plainLabel(l(texts::rest::orderTotal), TextStyle::Title, footer_);
    totalRow->addWidget(totalLabel_, 1);
    total_ = new MoneyText(0, footer_);
    total_->setObjectName(QStringLiteral("orderTotal"));
    setTextStyle(total_, TextStyle::Title);
    totalRow->addWidget(total_);
    foot->addLayout(totalRow);
    // An order no one bill can pay (taken on another PC, or by an older one) says so under its
    // total as it is shown, not once the money is asked.
    beyond_ = plainLabel(QString(), TextStyle::Error, footer_);
    beyond_->setObjectName(QStringLiteral("orderBeyondPayment"));
    beyond_->setWordWrap(true);
    beyond_->hide();
    foot->addWidget(beyond_);

    send_ = makeButton(l(texts::rest::sendToKitchen), ButtonVariant::Outlined, footer_);
    auto* row = new QHBoxLayout;
    split_ = makeButton(l(texts::rest::splitBill), ButtonVariant::Outlined, footer_);
    pay_ = makeButton(l(texts::rest::payOrder), ButtonVariant::Filled, footer_);
    row->addWidget(split_, 1);
    row->addWidget(pay_, 1);
    foot->addWidget(send_);
    foot->addWidget(new LetterWaitNotice(scope, footer_));
    foot->addLayout(row);
    box->addWidget(footer_);
    connect(send_, &QPushButton::clicked, this, &OrderPanel::sendRequested);
    connect(pay_, &QPushButton::clicked, this, &OrderPanel::payRequested);
    // Carries the order as the panel shows it, so the listener splits what the user saw when
    // pressing.
    connect(split_, &QPushButton::clicked, this, [this] {
        if (order_) emit splitRequested(*order_);
    });
    // Runs the full update once, although order_ is already empty: with no rows yet setOrder()
    // does not return early, and the footer, hint and list get their hidden state.
    setOrder(std::nullopt);
}

void OrderPanel::setOrder(const std::optional<OpenOrder>& order) {
    // An equal order is skipped only when rows exist. Without the second test the constructor's
    // call would do nothing, since none equals none.
    if (order == order_ && !rows_.empty()) return;
    order_ = order;
    rebuildRows();
    // The fee counts for deliveries alone. For another kind it is 0 whatever the order stores,
    // which also hides the fee row.
    const int64_t fee = order_ && order_->order.kind == db::orderKinds::delivery ? order_->order.deliveryFee : 0;
    footer_->setVisible(order_.has_value());
    feeRow_->setVisible(fee > 0);
    fee_->setAmount(fee);
    // The order's own total plus the fee: 1200 and 200 show 1400. Without an order it goes back to
    // 0, though the footer is hidden then.
    total_->setAmount(order_ ? checkedAdd(order_->total(), fee) : 0);
    refreshBeyond();
    refreshButtons();
}

// Works out the warning anew from order_ and the current language, so it serves both a new order
// and a language change. No words means that the label is hidden.
void OrderPanel::refreshBeyond() {
    const int64_t fee = order_ && order_->order.kind == db::orderKinds::delivery ? order_->order.deliveryFee : 0;
    const std::optional<QString> words = order_ ? orderBeyondPaymentWords(currentL(), *order_, fee) : std::nullopt;
    beyond_->setText(words.value_or(QString()));
    beyond_->setVisible(words.has_value());
}

void OrderPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) return;
    const L l = currentL();
    empty_->setText(l(texts::rest::tapDishes));
    feeLabel_->setText(l(texts::rest::deliveryFee));
    totalLabel_->setText(l(texts::rest::orderTotal));
    send_->setText(l(texts::rest::sendToKitchen));
    split_->setText(l(texts::rest::splitBill));
    pay_->setText(l(texts::rest::payOrder));
    refreshBeyond();
    // The pills and the sides of the rows: every row again.
    for (Row& r : rows_) {
        // Hidden at once because deleteLater() waits for the event loop, and the old row would
        // otherwise stand beside its replacement until then.
        r.widget->hide();
        r.widget->deleteLater();
    }
    // With no rows left to match, rebuildRows() makes each one anew. Had they stayed, unchanged
    // lines would keep their pills in the old language.
    rows_.clear();
    rebuildRows();
}

void OrderPanel::setBusy(bool busy) {
    busy_ = busy;
    refreshButtons();
}

// Sending needs a line that the kitchen has not had yet; splitting and paying need just a line.
// Busy overrides all three, so both setOrder() and setBusy() end here.
void OrderPanel::refreshButtons() {
    const bool lines = order_ && !order_->items.empty();
    send_->setEnabled(!busy_ && order_ && order_->hasUnsent());
    split_->setEnabled(!busy_ && lines);
    pay_->setEnabled(!busy_ && lines);
}

// A row is kept while its line keeps its label, note and kitchen state: a tap on a dish updates
// one quantity and amount instead of building every row again.
void OrderPanel::rebuildRows() {
    const bool hasLines = order_ && !order_->items.empty();
    // The hint belongs to an open order without lines. With no order at all, both the hint and the
    // list are hidden.
    empty_->setVisible(order_ && !hasLines);
    scroll_->setVisible(hasLines);
    QHash<QString, size_t> old;
    // Maps an item id to its index in rows_. The indices stay good through the loop below because
    // rows_ is replaced only at the end.
    for (size_t i = 0; i < rows_.size(); ++i) old.insert(rows_[i].itemId, i);
    std::vector<Row> next;
    std::vector<bool> kept(rows_.size(), false);
    if (hasLines) {
        for (const db::OrderItem& item : order_->items) {
            const auto found = old.constFind(item.id);
            if (found != old.constEnd()) {
                Row& r = rows_[*found];
                // These parts are fixed when a row is made, so a difference in one of them needs a
                // new row. A line going from new to sent, for example, swaps its step buttons for
                // a pill; a quantity going from 1000 to 2000 passes and is just refilled.
                if (r.status == item.status && r.note == item.note && r.label->text() == item.label) {
                    fillRow(r, item);
                    kept[*found] = true;
                    // Copies pointers, not widgets: the old and the new entry name the same row
                    // until rows_ is replaced.
                    next.push_back(r);
                    continue;
                }
            }
            next.push_back(makeRow(item));
        }
    }
    // What is left belongs to lines that are gone or were given a new row above.
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (kept[i]) continue;
        rows_[i].widget->hide();
        rows_[i].widget->deleteLater();
    }
    rows_ = std::move(next);
    // Inserting a widget that is already in the layout moves it, so kept rows follow the order's
    // current sequence. Positions 0 to n - 1 also keep the rows ahead of the stretch.
    for (size_t i = 0; i < rows_.size(); ++i) listBox_->insertWidget(static_cast<int>(i), rows_[i].widget);
}

// Sets the parts that may change while a row is kept: the amount with its note, and the quantity.
// makeRow() calls it too, so new and kept rows read alike.
void OrderPanel::fillRow(Row& r, const db::OrderItem& item) {
    QString amount = isolate(formatMoney(lineAmount(item.qty, item.unitPrice)));
    if (item.note && !item.note->trimmed().isEmpty()) amount += QStringLiteral(" · ") + *item.note;
    r.amount->setText(amount);
    // A new line shows the bare quantity between its step buttons; the others add the sign before
    // their pill.
    r.trailing->setText(item.status == db::orderItemStatuses::new_ ? formatQty(item.qty)
                                                                   : formatQty(item.qty) + QStringLiteral(" ×  "));
}

// Builds the row's widgets under list_, which owns them, and returns a Row of plain pointers to
// them. The pill or the step buttons stay null, depending on the status.
OrderPanel::Row OrderPanel::makeRow(const db::OrderItem& item) {
    const L l = currentL();
    const AppColors& colors = appColors();
    auto* line = new QWidget(list_);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 4, 0, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    Row r;
    // Id, status and note are kept as they were at building, for rebuildRows() to compare with the
    // next state.
    r.itemId = item.id;
    r.status = item.status;
    r.note = item.note;
    r.widget = line;
    r.label = plainLabel(item.label, line);
    QFont bold = r.label->font();
    bold.setBold(true);
    r.label->setFont(bold);
    r.label->setWordWrap(true);
    alignToLeadingSide(r.label);
    r.amount = plainLabel(QString(), TextStyle::BodySmall, line);
    r.amount->setWordWrap(true);
    alignToLeadingSide(r.amount);
    texts->addWidget(r.label);
    texts->addWidget(r.amount);
    h->addLayout(texts, 1);
    r.trailing = plainLabel(QString(), line);
    if (item.status == db::orderItemStatuses::new_) {
        r.minus = stepButton(QStringLiteral("remove"), line);
        r.trailing->setAlignment(Qt::AlignCenter);
        r.trailing->setMinimumWidth(36);
        r.plus = stepButton(QStringLiteral("add"), line);
        // A copy for the handlers: `item` lies inside order_, which the next setOrder() replaces
        // while the buttons live on.
        const QString id = item.id;
        connect(r.minus, &QToolButton::clicked, this, [this, id] { stepQty(id, -1000); });
        connect(r.plus, &QToolButton::clicked, this, [this, id] { stepQty(id, 1000); });
        h->addWidget(r.minus);
        h->addWidget(r.trailing);
        h->addWidget(r.plus);
    } else {
        // A status that is neither new, sent nor ready is shown as served. Sent alone has the
        // warning colour.
        const bool sent = item.status == db::orderItemStatuses::sent;
        const bool ready = item.status == db::orderItemStatuses::ready;
        r.pill = new Pill(l(sent    ? texts::rest::sentToKitchen
                            : ready ? texts::rest::itemReady
                                    : texts::rest::itemServed),
                          sent ? colors.warning : colors.ok, line);
        h->addWidget(r.trailing);
        h->addWidget(r.pill);
    }
    fillRow(r, item);
    return r;
}

// From the quantity the panel shows at the press.
void OrderPanel::stepQty(const QString& itemId, int64_t delta) {
    if (!order_) return;
    // With 2000 in order_, plus asks for 3000 and minus for 1000. No lower bound is set here, so
    // minus on 1000 passes 0 on. An id that has left the order matches nothing and the press is
    // dropped.
    for (const db::OrderItem& item : order_->items)
        if (item.id == itemId) changeQty(itemId, item.qty + delta);
}

// Changes no widget itself. The row keeps its old quantity until a new order is handed in, so a
// refused change needs no undoing here, just the toast.
void OrderPanel::changeQty(const QString& itemId, int64_t qty) {
    QPointer<OrderPanel> self(this);
    continueOn(this, restaurantServiceOf(scope_).setQty(itemId, qty)).onFailed([self] {
        orderRefusalToast(self, std::current_exception(), "order line quantity");
    });
}

}  // namespace vantrel
