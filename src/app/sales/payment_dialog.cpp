#include "app/printing/print_failure.h"
#include "app/sales/payment_dialog.h"

#include "app/platform/platform_services.h"
#include "app/sales/discount_approval.h"
#include "app/sales/pos_cart.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/field_bounds.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/growing_rows.h"
#include "app/widgets/keep_on_screen.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_field.h"
#include "app/widgets/money_text.h"
#include "app/widgets/scaled_font.h"
#include "app/widgets/start_end_layout.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/money/money_text.h"
#include "core/services/signed_in.h"
#include "core/services/voucher_service.h"
#include "l10n/common_texts.h"
#include "l10n/pos_texts.h"
#include "l10n/print_texts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel {

namespace {

const QString kCash = QStringLiteral("cash");
constexpr int kCustomerNameWidth = 320;
const QString kVoucher = QStringLiteral("voucher");

// Read for the sale only as the shown fields are checked (amountsValid), at Confirm; until then a
// blank, unreadable or too large amount counts as 0 for the totals shown.
int64_t amountOf(const MoneyField* field) { return field->amount().value_or(0); }

// An amount as the cashier would type it: formatMoney without the symbol, grouped by plain spaces
// (the amount fields take no no-break space).
QString amountText(int64_t amount) { return formatMoney(amount, false).replace(QChar(0x00A0), QLatin1Char(' ')); }

// The methods' names follow the view's language; the one chosen stays chosen.
QComboBox* methodCombo(int count, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (int i = 0; i < count; ++i) box->addItem(QString(), paymentMethods()[i]);
    followLanguage(box, [box] {
        const L l = currentL();
        for (int i = 0; i < box->count(); ++i) box->setItemText(i, methodLabel(l, box->itemData(i).toString()));
    });
    return box;
}

QLabel* label(const Text& text, TextStyle style, QWidget* parent) {
    return bindText(plainLabel(QString(), style, parent), text);
}

QWidget* amountRow(const Text& label, MoneyText* amount, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(bindText(plainLabel(QString(), row), label));
    box->addStretch(1);
    box->addWidget(amount);
    return row;
}

}  // namespace

PaymentDialog::PaymentDialog(AppScope* scope, PayDialog input, QWidget* parent)
    : QDialog(parent), scope_(scope), input_(std::move(input)), print_(scope->printContext()), total_(input_.total()),
      customerId_(input_.customerId) {
    setObjectName(QStringLiteral("paymentDialog"));
    setModal(true);
    // Over the middle of the window that asked, whether a till's page or an order screen asks, and
    // again as it grows (a credit warning, several methods, the sale recorded).
    keepCentredOverWindow(this);
    followLanguage(this, [this] { setWindowTitle(currentL()(texts::pay)); });
    const BusinessProfile* profile = scope_->profile().value();
    creditOn_ = input_.credit && profile && profile->creditSales && scope_->can(Permission::sellOnCredit);

    auto* column = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    auto* entry = new QWidget(pages_);
    auto* done = new QWidget(pages_);
    buildEntry(entry);
    buildDone(done);
    pages_->addWidget(entry);
    pages_->addWidget(done);
    column->addWidget(pages_);

    if (creditOn_) received_->setText(QStringLiteral("0"));
    // A store credit left by an exchange pays first.
    if (const auto& voucher = PosCart::of(scope_).cartVoucher().value()) {
        const int64_t part = std::clamp<int64_t>(voucher->balance, 0, std::max<int64_t>(total_, 0));
        voucherCode_->setText(voucher->code);
        enterSplit({{kVoucher, part}, {kCash, total_ - part}});
    }

    scope_->parties(db::partyKinds::customer).follow(this, [this](const auto&) { fillCustomers(); });
    connect(&scope_->balances(), &ObservableBase::changed, this, &PaymentDialog::refresh);
    refresh();
    // The customers' list starts with the walk-in customer, named in the view's language, and the
    // credit warning is a sentence of it.
    followLanguage(customer_, [this] {
        if (customer_->count() > 0 && customer_->itemData(0).toString().isEmpty())
            customer_->setItemText(0, currentL()(texts::walkInCustomer));
        refresh();
    });
}

void PaymentDialog::buildEntry(QWidget* page) {
    auto* column = new QVBoxLayout(page);

    auto* title = new QHBoxLayout();
    title->addWidget(label(texts::pay, TextStyle::Title, page));
    title->addStretch(1);
    dueText_ = new MoneyText(0, page);
    QFont bold = dueText_->font();
    bold.setBold(true);
    bold = scaledFont(bold, 1.6);
    dueText_->setFont(bold);
    title->addWidget(dueText_);
    column->addLayout(title);

    column->addWidget(label(texts::customerOptional, TextStyle::FieldLabel, page));
    customer_ = new QComboBox(page);
    column->addWidget(customer_);
    connect(customer_, &QComboBox::activated, this, [this](int index) {
        const QString id = customer_->itemData(index).toString();
        customerId_ = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        refresh();
    });
    warning_ = new QLabel(page);
    warning_->setTextFormat(Qt::PlainText);
    column->addWidget(warning_);

    credit_ = bindText(new QCheckBox(page), texts::onCredit);
    credit_->setChecked(creditOn_);
    const BusinessProfile* profile = scope_->profile().value();
    credit_->setVisible(profile && profile->creditSales);
    connect(credit_, &QCheckBox::toggled, this, &PaymentDialog::onCreditToggled);

    // One payment method.
    single_ = new QWidget(page);
    auto* single = new QVBoxLayout(single_);
    single->setContentsMargins(0, 0, 0, 0);
    single->addWidget(label(texts::paymentMethod, TextStyle::FieldLabel, single_));
    method_ = methodCombo(kSingleMethodCount, single_);
    single->addWidget(method_);
    connect(method_, &QComboBox::currentIndexChanged, this, &PaymentDialog::refresh);
    single->addWidget(credit_);
    received_ = moneyField(texts::amountReceived, single_);
    // A total below 0 (a discount above the lines, which the sale refuses) is never offered as an
    // amount received: the field takes no sign.
    received_->setText(amountText(std::max<int64_t>(total_, 0)));
    received_->setSelectAllOnFocus(true);
    // What a customer hands over: what is due and the change a drawer can give back.
    received_->setBound([this] { return std::max<int64_t>(due(), 0) + fieldBounds::changeBeyondDue; });
    received_->setAutoFocus(true);
    QFont large = received_->edit()->font();
    large.setBold(true);
    large = scaledFont(large, 1.5);
    received_->edit()->setFont(large);
    single->addWidget(received_);
    connect(received_, &MoneyField::textChanged, this, &PaymentDialog::refresh);
    connect(received_, &MoneyField::submitted, this, &PaymentDialog::onEnter);
    changeText_ = new MoneyText(0, single_);
    changeRow_ = amountRow(texts::change, changeText_, single_);
    single->addWidget(changeRow_);
    several_ = bindText(makeButton(QString(), ButtonVariant::Text, single_), texts::payWithSeveral);
    several_->setAutoDefault(false);
    single->addWidget(several_);
    connect(several_, &QPushButton::clicked, this,
            [this] { enterSplit({{kCash, total_}, {QStringLiteral("baridimob"), 0}}); });
    column->addWidget(single_);

    // Several methods: as many rows as the cashier adds, scrolling once the dialog reaches the
    // screen's foot, with what is left to pay and the buttons below them always in view.
    split_ = new QWidget(page);
    splitBox_ = new QVBoxLayout(split_);
    splitBox_->setContentsMargins(0, 0, 0, 0);
    splitRows_ = new GrowingRows(split_);
    splitBox_->addWidget(splitRows_, 1);
    voucherCode_ = new QLineEdit(split_);
    followLanguage(voucherCode_, [e = voucherCode_] { e->setPlaceholderText(currentL()(texts::voucherCode)); });
    voucherCode_->addAction(materialIcon(QStringLiteral("card_giftcard")), QLineEdit::LeadingPosition);
    voucherCode_->setLayoutDirection(Qt::LeftToRight);
    connect(voucherCode_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = voucherCode_->cursorPosition();
        voucherCode_->setText(text.toUpper());
        voucherCode_->setCursorPosition(at);
    });
    splitBox_->addWidget(voucherCode_);
    // The button at the start and what is left to pay at the end; when the amount is long, it goes
    // under the button rather than squeezing it.
    auto* addRow = new StartEndLayout(nullptr, 12, 6);
    addMethod_ = bindText(makeButton(QString(), ButtonVariant::Outlined, split_), texts::addMethod);
    addMethod_->setAutoDefault(false);
    connect(addMethod_, &QPushButton::clicked, this, [this] {
        const int64_t rest = std::clamp<int64_t>(total_ - splitSum(), 0, std::max<int64_t>(total_, 0));
        splitRows_->bringIntoView(addSplitRow(QStringLiteral("ccp"), amountText(rest)));
        refresh();
    });
    addRow->addWidget(addMethod_);
    auto* left = new QWidget(split_);
    auto* leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    leftLabel_ = plainLabel(QString(), left);
    followLanguage(leftLabel_, [this] { leftLabel_->setText(currentL()(texts::leftToPay) + QStringLiteral(": ")); });
    leftRow->addWidget(leftLabel_);
    leftText_ = new MoneyText(0, left);
    leftRow->addWidget(leftText_);
    addRow->addWidget(left);
    splitBox_->addLayout(addRow);
    split_->setVisible(false);
    // A dialog made taller gives its room to the rows; with one method, the buttons go to its foot.
    column->addWidget(split_, 1);

    column->addStretch();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = bindText(makeButton(QString(), ButtonVariant::Text, page), texts::cancel);
    cancel_->setAutoDefault(false);
    confirm_ = bindText(makeButton(QString(), ButtonVariant::Filled, page), texts::confirm);
    confirm_->setAutoDefault(false);
    buttons->addWidget(cancel_);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &PaymentDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &PaymentDialog::confirm);
}

void PaymentDialog::buildDone(QWidget* page) {
    auto* column = new QVBoxLayout(page);
    auto* head = new QHBoxLayout();
    auto* check = new QLabel(page);
    check->setPixmap(materialIcon(QStringLiteral("check_circle"), appColors().ok).pixmap(40, 40));
    head->addWidget(check);
    head->addWidget(label(texts::saleRecorded, TextStyle::Title, page));
    head->addStretch(1);
    column->addLayout(head);
    doneTotal_ = new MoneyText(0, page);
    column->addWidget(amountRow(texts::total, doneTotal_, page));
    doneChange_ = new MoneyText(0, page);
    QFont large = doneChange_->font();
    large.setBold(true);
    large = scaledFont(large, 1.8);
    doneChange_->setFont(large);
    doneChange_->setColor(appColors().ok);
    doneChangeRow_ = amountRow(texts::changeToGive, doneChange_, page);
    column->addWidget(doneChangeRow_);

    auto* prints = new QHBoxLayout();
    ticket_ = bindText(makeButton(QString(), ButtonVariant::Outlined, page), texts::ticket80);
    a4_ = bindText(makeButton(QString(), ButtonVariant::Outlined, page), texts::a4Page);
    savePdf_ = new QToolButton(page);
    savePdf_->setIcon(materialIcon(QStringLiteral("picture_as_pdf")));
    followLanguage(savePdf_, [b = savePdf_] { b->setToolTip(currentL()(texts::savePdf)); });
    for (QPushButton* b : {ticket_, a4_}) b->setAutoDefault(false);
    prints->addWidget(ticket_);
    prints->addWidget(a4_);
    prints->addWidget(savePdf_);
    column->addLayout(prints);
    connect(ticket_, &QPushButton::clicked, this, [this] { print(printDocument(print_, this, *done_, true)); });
    connect(a4_, &QPushButton::clicked, this, [this] { print(printDocument(print_, this, *done_, false)); });
    connect(savePdf_, &QToolButton::clicked, this,
            [this] { print(QFuture<void>(saveDocumentPdf(print_, this, *done_, true))); });

    column->addStretch(1);
    newSale_ = bindText(makeButton(QString(), ButtonVariant::Filled, page), texts::newSale);
    newSale_->setMinimumHeight(44);
    newSale_->setDefault(true);
    column->addWidget(newSale_);
    connect(newSale_, &QPushButton::clicked, this, &QDialog::accept);
}

void PaymentDialog::fillCustomers() {
    const L l = currentL();
    QSignalBlocker block(customer_);
    customer_->clear();
    customer_->addItem(l(texts::walkInCustomer), QString());
    int shown = 0;
    for (const db::Party& party : scope_->parties(db::partyKinds::customer).value()) {
        // A long name is cut at its own end rather than widening the dialog or being clipped.
        customer_->addItem(fitName(party.name, customer_->fontMetrics(), kCustomerNameWidth, layoutDirection()),
                           party.id);
        customer_->setItemData(customer_->count() - 1, party.name, Qt::ToolTipRole);
        if (customerId_ && party.id == *customerId_) shown = customer_->count() - 1;
    }
    customer_->setCurrentIndex(shown);
    refresh();
}

QString PaymentDialog::method() const { return method_->currentData().toString(); }

int64_t PaymentDialog::paid() const { return amountOf(received_); }

int64_t PaymentDialog::splitSum() const {
    int64_t sum = 0;
    for (const SplitRow& row : splits_) sum += amountOf(row.amount);
    return sum;
}

bool PaymentDialog::usesVoucher() const {
    return std::any_of(splits_.begin(), splits_.end(),
                       [](const SplitRow& r) { return r.method->currentData().toString() == kVoucher; });
}

int64_t PaymentDialog::rounding() const {
    if (isSplit() || isCredit() || method() != kCash) return 0;
    return cashRounding(scope_->setting(QStringLiteral("cash_rounding")), total_);
}

bool PaymentDialog::canConfirm() const {
    if (busy_) return false;
    // An amount the dialog refuses (no number, beyond its bound, a scanner's code) keeps Confirm
    // off in every method, "On credit" or not, whatever it would be read as.
    if (isSplit()) {
        for (const SplitRow& row : splits_)
            if (row.amount->refusal()) return false;
    } else if (received_->refusal()) {
        return false;
    }
    if (isSplit()) return (isCredit() || splitSum() == total_) && splitSum() <= total_;
    return isCredit() || method() != kCash || paid() >= due();
}

void PaymentDialog::refresh() {
    dueText_->setAmount(due());

    // The credit warning: the customer is at 80 % of a set limit or beyond.
    std::optional<db::Party> customer;
    if (customerId_)
        for (const db::Party& p : scope_->parties(db::partyKinds::customer).value())
            if (p.id == *customerId_) customer = p;
    bool warn = false;
    if (customer && customer->creditLimit > 0) {
        const int64_t balance = scope_->balances().value().value(customer->id, 0);
        warn = balance + total_ >= customer->creditLimit * 8 / 10;
        if (warn) {
            warning_->setText(QStringLiteral("\u26A0 ") + texts::owesLimit(currentL(), formatMoney(balance),
                                                                           formatMoney(customer->creditLimit)));
            warning_->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().warning.name()));
        }
    }
    warning_->setVisible(warn);

    const bool showChange = !isSplit() && !isCredit() && method() == kCash;
    changeRow_->setVisible(showChange);
    if (showChange) {
        const int64_t change = paid() - due();
        changeText_->setAmount(change >= 0 ? change : 0);
        changeText_->setColor(change >= 0 ? appColors().ok : appColors().danger);
    }
    if (isSplit()) {
        voucherCode_->setVisible(usesVoucher());
        const int64_t left = total_ - splitSum();
        leftText_->setAmount(left);
        leftText_->setColor(left == 0 ? appColors().ok : appColors().danger);
    }
    confirm_->setEnabled(canConfirm());
}

void PaymentDialog::enterSplit(std::vector<std::pair<QString, int64_t>> rows) {
    if (isSplit()) return;
    for (const auto& [key, amount] : rows)
        addSplitRow(key, amount == 0 ? QStringLiteral("0") : amountText(amount));
    single_->setVisible(false);
    // The credit switch moves below the rows.
    splitBox_->addWidget(credit_);
    split_->setVisible(true);
    refresh();
}

QWidget* PaymentDialog::addSplitRow(const QString& methodKey, const QString& amountText) {
    auto* row = new QWidget(splitRows_->widget());
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    auto* box = new QHBoxLayout();
    lines->addLayout(box);
    auto* column = new QVBoxLayout();
    column->addWidget(label(texts::paymentMethod, TextStyle::FieldLabel, row));
    QComboBox* method = methodCombo(static_cast<int>(paymentMethods().size()), row);
    method->setCurrentIndex(std::max<qsizetype>(0, paymentMethods().indexOf(methodKey)));
    column->addWidget(method);
    // Both from the row's top: their labels on one line, whatever the heights of their fields.
    column->setAlignment(Qt::AlignTop);
    box->addLayout(column, 1);
    auto* amount = moneyField(texts::amount, row);
    amount->setText(amountText);
    // No one method pays more than the whole sale.
    amount->setBound([this] { return std::max<int64_t>(total_, 0); });
    box->addWidget(amount, 1, Qt::AlignTop);
    // What the amount's field says stands under the row, across it, not in a column under the field.
    amount->placeErrorIn(lines);
    splitRows_->rows()->addWidget(row);
    splits_.push_back({method, amount});
    connect(method, &QComboBox::currentIndexChanged, this, &PaymentDialog::refresh);
    connect(amount, &MoneyField::textChanged, this, &PaymentDialog::refresh);
    // Enter in any amount confirms, as it does in the single amount received.
    connect(amount, &MoneyField::submitted, this, &PaymentDialog::onEnter);
    return row;
}

void PaymentDialog::onCreditToggled(bool on) {
    if (!on) {
        creditOn_ = false;
        refresh();
        return;
    }
    {
        // Shown off until the right is granted.
        QSignalBlocker block(credit_);
        credit_->setChecked(false);
    }
    QPointer<PaymentDialog> self(this);
    continueOn(this, requirePermission(this, scope_, Permission::sellOnCredit)).then([self](bool granted) {
        if (!self || !granted) return;
        QSignalBlocker block(self->credit_);
        self->credit_->setChecked(true);
        self->creditOn_ = true;
        if (!self->isSplit()) self->received_->setText(QStringLiteral("0"));
        self->refresh();
    });
}

void PaymentDialog::onEnter() {
    if (canConfirm()) confirm();
}

void PaymentDialog::setBusy(bool busy) {
    busy_ = busy;
    refresh();
}

// The amounts shown: a received amount or a split row the store could not keep (or not a number)
// is said under its field and nothing is recorded, instead of being taken as 0.
bool PaymentDialog::amountsValid() {
    bool valid = true;
    if (isSplit()) {
        for (const SplitRow& row : splits_) valid = row.amount->validate() && valid;
    } else {
        valid = received_->validate();
    }
    return valid;
}

void PaymentDialog::confirm() {
    if (busy_ || done_) return;
    if (!amountsValid()) return;
    if (isCredit() && !customerId_) {
        toast(this, currentL()(texts::pickCustomerForCredit), true);
        return;
    }
    setBusy(true);
    // The sale as the fields were checked now: keys typed while the approval is asked change
    // neither what is recorded nor the change shown for it.
    Sale sale = typedSale();
    const int64_t change = !isCredit() && !isSplit() && method() == kCash ? std::max<int64_t>(paid() - due(), 0) : 0;
    // A cashier's discount beyond the limit needs an approval, kept with the cart, before any
    // write; the restaurant's bills pass through the same gate.
    QPointer<PaymentDialog> self(this);
    continueOn(this, discountAllowed(scope_, this, input_.discountGiven(), input_.gross(), input_.approver))
        .then([self, sale = std::move(sale), change](bool allowed) mutable {
            if (!self) return;
            if (allowed)
                self->checkout(std::move(sale), change);
            else
                self->setBusy(false);
        })
        .onFailed([self] {
            // The approval could not be asked (the users could not be read): nothing was written,
            // and a dialog left busy could not even be closed.
            if (!self) return;
            self->setBusy(false);
            self->showFailure(std::current_exception());
        });
}

Sale PaymentDialog::typedSale() const {
    const BusinessProfile* profile = scope_->profile().value();
    Sale sale;
    sale.cart = input_.lines;
    sale.allowWithoutStock = profile && profile->allowWithoutStock;
    sale.discount = input_.discount + rounding();
    sale.method = method();
    sale.credit = isCredit();
    if (isCredit()) sale.paidAmount = paid();
    sale.customerId = customerId_;
    if (isSplit()) {
        std::vector<SplitPayment> rows;
        for (const SplitRow& row : splits_) rows.push_back({row.method->currentData().toString(), amountOf(row.amount)});
        sale.splitRows = std::move(rows);
    }
    if (const auto& user = scope_->session().value()) sale.userId = user->id;
    if (usesVoucher()) sale.voucherCode = voucherCode_->text().trimmed();
    return sale;
}

void PaymentDialog::checkout(Sale sale, int64_t change) {
    QFuture<db::Document> recorded;
    if (input_.withSale) {
        // The service's store: the receipt and the step are stamped by the program's clock.
        const ShopService shopService = scope_->shopService();
        recorded = shopService.store().transaction(
            [shop = shopService, sale = std::move(sale), step = input_.withSale](db::Session& s) mutable {
                requireSignedIn(shop.store());
                db::Document document = shop.checkoutIn(s, sale);
                step(s, document);
                return document;
            });
    } else {
        recorded = scope_->shopService().checkout(std::move(sale));
    }
    continueOn(this, std::move(recorded)).then([this, change](QFuture<db::Document> f) {
        try {
            onRecorded(f.result(), change);
        } catch (...) {
            setBusy(false);
            if (input_.refused && input_.refused(std::current_exception())) {
                QDialog::reject();
                return;
            }
            showFailure(std::current_exception());
        }
    });
}

void PaymentDialog::onRecorded(const db::Document& document, int64_t change) {
    done_ = document;
    scope_->platform().playSound(AppSound::pay, scope_->settingsMap());
    change_ = change;
    PosCart::of(scope_).cartVoucher().set(std::nullopt);
    if (input_.approver) input_.approver->reset();

    doneTotal_->setAmount(document.total);
    doneChange_->setAmount(change_);
    doneChangeRow_->setVisible(change_ > 0);
    showDonePage();
    newSale_->setFocus();
    setBusy(false);
    if (scope_->setting(QStringLiteral("auto_print_receipt")) == QLatin1String("1"))
        print(printDocument(print_, this, document, true));
}

void PaymentDialog::showDonePage() {
    // The entry's rows no longer count: the page of the sale recorded takes the height it needs,
    // whole, "New sale" at its foot, however tall the rows had made the dialog (it stays as wide).
    QWidget* entry = pages_->widget(0);
    entry->setSizePolicy(entry->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    pages_->setCurrentIndex(1);
    layout()->activate();
    resize(width(), std::max(sizeHint().height(), minimumSizeHint().height()));
}

void PaymentDialog::showFailure(std::exception_ptr error) {
    const L l = currentL();
    try {
        std::rethrow_exception(error);
    } catch (const StockException& e) {
        toast(this, l(texts::notEnoughStock) + QStringLiteral(": ") + e.product().name, true);
    } catch (const CreditLimitException&) {
        toast(this, l(texts::creditLimitReached), true);
    } catch (const VoucherException& e) {
        const Text& text = e.code() == voucherRefusals::expired ? texts::voucherExpired
                           : e.code() == voucherRefusals::empty ? texts::voucherEmpty
                                                                : texts::voucherUnknown;
        toast(this, l(text), true);
    } catch (...) {
        failureToast(this, std::current_exception(), "checkout");
    }
}

void PaymentDialog::print(QFuture<void> operation) {
    // The sale stays recorded whatever happens to its paper.
    continueOn(this, std::move(operation)).then([this](QFuture<void> f) {
        try {
            f.waitForFinished();
        } catch (...) {
            printFailureToast(this, std::current_exception(), "printing the sale");
        }
    });
}

void PaymentDialog::reject() {
    if (busy_) return;  // the checkout is under way: its outcome must reach the caller
    if (done_) {
        accept();  // a recorded sale always goes back to the till
        return;
    }
    QDialog::reject();
}

QFuture<std::optional<db::Document>> showPaymentDialog(QWidget* context, AppScope* scope, PayDialog input) {
    auto* dialog = new PaymentDialog(scope, std::move(input), context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto promise = std::make_shared<QPromise<std::optional<db::Document>>>();
    promise->start();
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, promise](int) {
        promise->addResult(dialog->recorded());
        promise->finish();
    });
    // Destroyed with its parent before closing: no sale came back.
    QObject::connect(dialog, &QObject::destroyed, [promise] {
        if (promise->future().isFinished()) return;
        promise->addResult(std::nullopt);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

}  // namespace vantrel
