/*
 * Builds the details dialog of one party: a scrolling body with name, contact data, balance and,
 * for a customer, the buying history, over a block of action buttons. followBalance copies the
 * scope's live balance into balance_, which the reminder and the payment suggestion then use, and
 * it decides whether the reminder button shows. When the history loads, the reminder button comes
 * or goes, or the sheet is shown, fit measures the content, fixes the size and calls place. party_
 * is a copy taken at opening and is not updated while the sheet is open.
 */
#include "modules/parties/party_sheet.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/printing/print_failure.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/section.h"
#include "app/widgets/start_end_layout.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "l10n/parties_texts.h"
#include "l10n/print_texts.h"
#include "modules/parties/balance_badge.h"
#include "modules/parties/party_form.h"
#include "modules/parties/party_history.h"
#include "modules/parties/start_aligned.h"
#include "modules/parties/party_statement.h"
#include "modules/parties/payment_reminder.h"
#include "modules/parties/record_payment_dialog.h"

namespace vantrel {

namespace {

constexpr int kSheetWidth = 480;

// A row of buttons that wraps to a second line when the sheet is narrow.
QWidget* buttonRow(const std::vector<QPushButton*>& buttons, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QPushButton* b : buttons) layout->addWidget(b);
    layout->addStretch(1);
    return row;
}

}  // namespace

PartySheet::PartySheet(AppScope* scope, db::Party party, QWidget* parent)
    : QDialog(parent), scope_(scope), party_(std::move(party)), whatsappBase_(whatsappBase()) {
    const L l = currentL();
    const bool customer = party_.kind == db::partyKinds::customer;
    setObjectName(QStringLiteral("partySheet"));
    // The sheet deletes itself once closed, so no pointer to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(party_.name);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 20);
    outer->setSpacing(10);
    // What the sheet tells scrolls when the window is too low for it; the actions stay in view.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sheetScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // No sideways scrolling is needed: fit keeps the body at width_ and widens the sheet when the
    // vertical bar appears.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_ = new QWidget(scroll_);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    scroll_->setWidget(body_);
    outer->addWidget(scroll_);

    auto* name = plainLabel(party_.name, TextStyle::Title, body_);
    name->setObjectName(QStringLiteral("sheetName"));
    name->setWordWrap(true);
    // Narrower over a narrow window, so the sheet stays inside it.
    width_ = parent != nullptr ? std::clamp(parent->window()->width() - 96, 280, kSheetWidth) : kSheetWidth;
    // A window 1200 wide gives 480, one of 500 gives 404, and one of 300 stops at the minimum of
    // 280. The fixed width also holds the body open to width_, whatever the other texts need.
    name->setFixedWidth(width_);
    alignToStart(name);
    column->addWidget(name);
    if (party_.phone && !party_.phone->isEmpty()) {
        auto* phone = plainLabel(*party_.phone, body_);
        phone->setObjectName(QStringLiteral("sheetPhone"));
        // Keeps the digits in order in a right-to-left language. The label's own direction no
        // longer tells the start side, so the sheet's is passed to alignToStart.
        phone->setLayoutDirection(Qt::LeftToRight);
        alignToStart(phone, layoutDirection());
        column->addWidget(phone);
    }
    if (party_.address && !party_.address->isEmpty()) {
        auto* address = plainLabel(*party_.address, body_);
        address->setObjectName(QStringLiteral("sheetAddress"));
        address->setWordWrap(true);
        alignToStart(address);
        column->addWidget(address);
    }

    auto* balance = new Section(QString(), body_);
    // The balance at the line's end, or under its label in a narrow sheet.
    auto* balanceRow = new StartEndLayout(nullptr, 12, 4);
    QLabel* balanceLabel = plainLabel(QString(), TextStyle::BodyLarge, balance);
    balanceRow->addWidget(balanceLabel);
    badge_ = new BalanceBadge(customer, true, balance);
    balanceRow->addWidget(badge_);
    balance->contentLayout()->addLayout(balanceRow);
    column->addWidget(balance);

    if (customer) {
        history_ = new PartyHistory(scope_, party_, body_);
        column->addWidget(history_);
        // The history arrives after the sheet is shown: measured and placed again then.
        connect(history_, &PartyHistory::loaded, this, [this] { QTimer::singleShot(0, this, &PartySheet::fit); });
    }
    column->addStretch(1);

    statement_ = makeButton(l(texts::partyStatement), ButtonVariant::Outlined, this);
    statement_->setObjectName(QStringLiteral("statementButton"));
    remind_ = makeButton(l(texts::partyRemind), ButtonVariant::Outlined, this);
    remind_->setObjectName(QStringLiteral("remindButton"));
    actions_ = new QWidget(this);
    auto* actions = new QVBoxLayout(actions_);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(10);
    actions->addWidget(buttonRow({statement_, remind_}, actions_));
    payment_ = makeButton(l(texts::partyRecordPayment), ButtonVariant::Filled, this);
    payment_->setObjectName(QStringLiteral("recordPaymentButton"));
    actions->addWidget(payment_);
    edit_ = makeButton(l(texts::partyEdit), ButtonVariant::Outlined, this);
    edit_->setObjectName(QStringLiteral("editButton"));
    actions->addWidget(edit_);
    outer->addWidget(actions_);
    // Buttons in a QDialog are auto-default, so without this Enter could set off one of them, such
    // as printing a statement.
    for (QPushButton* b : {statement_, remind_, payment_, edit_}) b->setAutoDefault(false);
    // An open sheet takes a new language with the rest of the view.
    followLanguage(this, [this, balanceLabel] {
        const L l = currentL();
        balanceLabel->setText(l(texts::partyBalance));
        statement_->setText(l(texts::partyStatement));
        remind_->setText(l(texts::partyRemind));
        payment_->setText(l(texts::partyRecordPayment));
        edit_->setText(l(texts::partyEdit));
    });

    connect(statement_, &QPushButton::clicked, this, &PartySheet::printStatement);
    connect(remind_, &QPushButton::clicked, this, &PartySheet::remind);
    connect(payment_, &QPushButton::clicked, this, &PartySheet::recordPayment);
    connect(edit_, &QPushButton::clicked, this, &PartySheet::edit);
    connect(&scope_->balances(), &ObservableBase::changed, this, &PartySheet::followBalance);
    // The signal only reports later changes, so the first balance is fetched here. It comes before
    // fit because it settles whether the reminder button counts in the measured height.
    followBalance();
    fit();
}

// The sheet takes the height of what it holds, within its window (less a margin), and stands
// inside that window; again each time its content changes.
void PartySheet::fit() {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    // Applies pending layout changes first, so the heights read below match the current content.
    body_->layout()->activate();
    // Wrapped text takes more lines when narrower, so the height is asked for at width_ when the
    // layout supports that.
    const int bodyHeight = body_->layout()->hasHeightForWidth() ? body_->layout()->totalHeightForWidth(width_)
                                                               : body_->layout()->totalSizeHint().height();
    actions_->layout()->activate();
    const int actionsHeight = actions_->sizeHint().height();
    const QMargins m = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    int height = m.top() + bodyHeight + spacing + actionsHeight + m.bottom();
    const QWidget* host = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (host != nullptr) height = std::min(height, host->height() - 32);
    // With a body of 500, actions of 130, margins of 20 and 20 and spacing of 10, the content
    // needs 680. A host 600 high limits the sheet to 568, so it scrolls, and a bar of 15 makes the
    // width 24 + 480 + 15 + 24 = 543; the text keeps its 480.
    const bool scrolls = height < m.top() + bodyHeight + spacing + actionsHeight + m.bottom();
    const int width = m.left() + width_ + (scrolls ? bar : 0) + m.right();
    setFixedSize(width, height);
    place();
}

// Centres the sheet on its host window and then pushes it inside. Before the sheet is visible it
// does nothing, as the window frame's size is not known yet; showEvent comes back here through
// fit.
void PartySheet::place() {
    const QWidget* host = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (host == nullptr || !isVisible()) return;
    const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
    const QSize frame = frameGeometry().size();
    QPoint at = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. For a host at 100 and 400 wide with a frame of 500, both bounds are 100 and the
    // sheet lines up with the host's left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height())));
    move(at);
}

void PartySheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fit();  // measured again in the fonts of the style sheet, now that they apply
}

// Evaluates the reminder button again, since offersReminder takes the base into account.
void PartySheet::setWhatsappBase(const QString& base) {
    whatsappBase_ = base;
    followBalance();
}

void PartySheet::followBalance() {
    // A party without an entry counts as 0.
    balance_ = scope_->balances().value().value(party_.id, 0);
    badge_->setBalance(balance_);
    const bool remind = offersReminder(whatsappBase_, party_, balance_);
    // isVisibleTo tells whether the button would show with the sheet. Plain isVisible is false
    // while the sheet itself is hidden, as it is during construction.
    if (remind != remind_->isVisibleTo(this)) {
        remind_->setVisible(remind);
        // Runs from the event loop after the current change is done; the timer is bound to the
        // sheet and is dropped if the sheet goes first.
        if (actions_ != nullptr) QTimer::singleShot(0, this, &PartySheet::fit);
    }
}

void PartySheet::printStatement() {
    // The disabled button doubles as the busy flag: a second call during a print returns here.
    // Success and failure both enable it again.
    if (!statement_->isEnabled()) return;
    statement_->setEnabled(false);
    QPointer<PartySheet> self(this);
    // The qualification is needed because the member of the same name hides the free function.
    continueOn(this, vantrel::printStatement(this, scope_, party_.id))
        .then([this] { statement_->setEnabled(true); })
        .onFailed([this] {
            statement_->setEnabled(true);
            printFailureToast(this, std::current_exception(), "printing a statement");
        });
}

void PartySheet::remind() {
    // Composed at the click, so it carries the current language, company name and balance. When
    // reminderUrl yields no address, nothing opens.
    const QString message = reminderMessage(currentL(), party_.name, scope_->companyName().value(), balance_);
    if (const std::optional<QUrl> url = reminderUrl(whatsappBase_, party_.phone, message)) scope_->platform().openUrl(*url);
}

void PartySheet::recordPayment() {
    std::optional<int64_t> suggested;
    // A balance of 2500 is suggested as the payment; 0 or -300 suggests nothing.
    if (balance_ >= 1) suggested = balance_;
    (void)recordPaymentDialog(this, scope_, party_, suggested);
}

void PartySheet::edit() {
    // Everything the form needs is copied into locals before close(), which sets off the sheet's
    // deletion. The parent is preferred as context because it outlives the sheet.
    QWidget* context = parentWidget() != nullptr ? parentWidget() : this;
    AppScope* scope = scope_;
    const db::Party party = party_;
    close();
    (void)showPartyForm(context, scope, party.kind, party);
}

PartySheet* showPartySheet(QWidget* context, AppScope* scope, const db::Party& party) {
    auto* sheet = new PartySheet(scope, party, context != nullptr ? context->window() : nullptr);
    // open() makes the dialog window-modal and returns at once, so the caller gets the pointer
    // while the sheet is still showing.
    sheet->open();
    return sheet;
}

}  // namespace vantrel
