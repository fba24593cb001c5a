/*
 * Shows the cash register and runs its actions: opening it, moving cash in or out, and closing it
 * with a printed report. Data flows one way: live queries fill the member copies (open_, summary_
 * and the row vectors), and the show methods draw the screen from those copies. The queries on one
 * session's summary and movements sit under sessionHolder_ and are made again when the session
 * changes. An action asks in a dialog, then calls CashService; on success it leaves the redrawing
 * to the queries. busy_ keeps the register's actions from overlapping.
 */
#include "modules/cash/cash_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

#include "app/platform/platform_services.h"
#include "app/printing/print_failure.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/figure_grid.h"
#include "app/widgets/labels.h"
#include "app/widgets/letter_wait_notice.h"
#include "app/widgets/reading_side.h"
#include "app/widgets/money_text.h"
#include "app/widgets/scaled_font.h"
#include "app/widgets/section.h"
#include "app/widgets/start_end_layout.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/money/money_text.h"
#include "core/money/stored_bound.h"
#include "core/print/printer_dispatch.h"
#include "core/services/cash_service.h"
#include "core/services/shop_service.h"
#include "l10n/cash_texts.h"
#include "l10n/print_texts.h"
#include "modules/cash/cash_dialogs.h"
#include "modules/cash/cash_rows.h"
#include "app/scope/live_while_shown.h"
#include "app/dates/date_texts.h"
#include "app/lists/row_view.h"
#include "app/lists/row_model.h"
#include "app/sales/pay_dialog.h"
#include "app/sales/held_sales.h"

namespace vantrel {

namespace {

constexpr int kMargin = 24;
constexpr int kColumnWidth = 760;

QFont heavyFont(const QFont& base, int pixels) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setWeight(QFont::ExtraBold);
    return f;
}

// None when nobody is signed in. The actions call this after their dialog has closed, so a write
// is recorded under the user of that moment, not of the moment the button was clicked.
std::optional<QString> userIdOf(AppScope* scope) {
    const auto& user = scope->session().value();
    return user ? std::optional<QString>(user->id) : std::nullopt;
}

}  // namespace

// Builds the panels for both states once; later only their visibility and contents change. The
// queries are not started here directly but through the callback given to LiveWhileShown.
CashScreen::CashScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("cashScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(kMargin, 20, kMargin, kMargin);
    auto* column = new QWidget(page);
    // With 24 of margin on each side, the column reaches its full 760 on a page 808 wide and stops
    // growing beyond that.
    column->setMaximumWidth(kColumnWidth);
    centre->addWidget(column, 1);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    title_ = plainLabel(QString(), TextStyle::PageTitle, column);
    title_->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title_);
    layout->addWidget(new LetterWaitNotice(scope, column));

    // No session open.
    closedPanel_ = new Section(QString(), column, 24);
    closedPanel_->setObjectName(QStringLiteral("registerClosed"));
    closedIcon_ = new QLabel(closedPanel_);
    closedIcon_->setAlignment(Qt::AlignCenter);
    closedText_ = plainLabel(QString(), TextStyle::BodyLarge, closedPanel_);
    closedText_->setAlignment(Qt::AlignCenter);
    openButton_ = makeButton(QString(), ButtonVariant::Filled, closedPanel_);
    openButton_->setObjectName(QStringLiteral("openRegister"));
    openButton_->setIcon(materialIcon(QStringLiteral("lock_open"), Qt::white));
    closedPanel_->contentLayout()->addWidget(closedIcon_);
    closedPanel_->contentLayout()->addWidget(closedText_);
    closedPanel_->contentLayout()->addWidget(openButton_, 0, Qt::AlignHCenter);
    layout->addWidget(closedPanel_);

    // A session open.
    openPanel_ = new QWidget(column);
    openPanel_->setObjectName(QStringLiteral("registerOpen"));
    auto* openLayout = new QVBoxLayout(openPanel_);
    openLayout->setContentsMargins(0, 0, 0, 0);
    openLayout->setSpacing(16);
    highlight_ = new Section(QString(), openPanel_, 20);
    highlight_->setObjectName(QStringLiteral("expectedPanel"));
    highlight_->setProperty("highlight", true);
    openedAt_ = plainLabel(QString(), TextStyle::BodySmall, highlight_);
    openedAt_->setObjectName(QStringLiteral("openedAt"));
    expectedLabel_ = plainLabel(QString(), highlight_);
    expected_ = new MoneyText(0, highlight_);
    expected_->setObjectName(QStringLiteral("expectedCash"));
    expected_->setFont(heavyFont(expected_->font(), 35));  // 26 pt
    // Nine digits and their decimals do not fit a narrowed window at this size: set smaller, whole.
    expected_->setSmallestScale(0.6);
    highlight_->contentLayout()->addWidget(openedAt_);
    highlight_->contentLayout()->addWidget(expectedLabel_);
    highlight_->contentLayout()->addWidget(expected_, 0, Qt::AlignLeading);
    openLayout->addWidget(highlight_);

    summaryPanel_ = new Section(QString(), openPanel_);
    summaryPanel_->setObjectName(QStringLiteral("summaryPanel"));
    // Each label with its amount at the line's end; in a narrow window the amount goes under its
    // label, whole.
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    // The position is the meaning: 0 is the opening float, 1 cash received, 2 cash put in, 3 cash
    // taken out. retranslate fills the labels and showSummary the amounts by this index, so a
    // change of order has to be made in all three places.
    for (int i = 0; i < 4; ++i) {
        QLabel* label = plainLabel(QString(), summaryPanel_);
        auto* amount = new MoneyText(0, summaryPanel_);
        QFont bold = amount->font();
        bold.setBold(true);
        amount->setFont(bold);
        auto* line = new StartEndLayout;
        line->addWidget(label);
        line->addWidget(amount);
        lines->addLayout(line);
        summaryLabels_.push_back(label);
        amounts_.push_back(amount);
    }
    summaryPanel_->contentLayout()->addLayout(lines);
    summaryPanel_->contentLayout()->addWidget(makeDivider(summaryPanel_));
    // The method lines get a widget of their own so that they can be cleared and hidden together
    // without touching the rest of the panel.
    methods_ = new QWidget(summaryPanel_);
    methods_->setObjectName(QStringLiteral("methodLines"));
    methodsLayout_ = new QVBoxLayout(methods_);
    methodsLayout_->setContentsMargins(0, 0, 0, 0);
    methodsLayout_->setSpacing(4);
    summaryPanel_->contentLayout()->addWidget(methods_);
    salesCount_ = plainLabel(QString(), TextStyle::BodySmall, summaryPanel_);
    salesCount_->setObjectName(QStringLiteral("salesCount"));
    summaryPanel_->contentLayout()->addWidget(salesCount_);
    openLayout->addWidget(summaryPanel_);

    // Three equal buttons side by side, or one under the other in a narrow window: each whole.
    auto* buttons = new FigureGrid({3, 1}, nullptr, 12);
    cashIn_ = makeButton(QString(), ButtonVariant::Outlined, openPanel_);
    cashIn_->setObjectName(QStringLiteral("cashIn"));
    cashIn_->setIcon(materialIcon(QStringLiteral("south_west"), appColors().ok));
    cashOut_ = makeButton(QString(), ButtonVariant::Outlined, openPanel_);
    cashOut_->setObjectName(QStringLiteral("cashOut"));
    cashOut_->setIcon(materialIcon(QStringLiteral("north_east"), appColors().danger));
    close_ = makeButton(QString(), ButtonVariant::Filled, openPanel_);
    close_->setObjectName(QStringLiteral("closeRegister"));
    close_->setIcon(materialIcon(QStringLiteral("lock"), Qt::white));
    for (QPushButton* b : {cashIn_, cashOut_, close_}) {
        b->setMinimumHeight(44);
        buttons->addWidget(b);
    }
    openLayout->addLayout(buttons);

    movementsPanel_ = new Section(QString(), openPanel_, 4);
    movementsPanel_->setObjectName(QStringLiteral("movementsPanel"));
    movements_ = new MoneyRowList(false, true, movementsPanel_);
    movements_->setObjectName(QStringLiteral("movementList"));
    movementsPanel_->setContent(movements_);
    openLayout->addWidget(movementsPanel_);
    layout->addWidget(openPanel_);

    // Cheques and past closings are placed in the column, not in openPanel_, so they stay
    // available while the register is closed.
    chequesPanel_ = new Section(QString(), column, 12);
    chequesPanel_->setObjectName(QStringLiteral("chequesPanel"));
    cheques_ = new MoneyRowList(false, true, chequesPanel_);
    cheques_->setObjectName(QStringLiteral("chequeList"));
    chequesPanel_->setContent(cheques_);
    layout->addWidget(chequesPanel_);

    historyPanel_ = new Section(QString(), column, 12);
    historyPanel_->setObjectName(QStringLiteral("historyPanel"));
    history_ = new MoneyRowList(false, true, historyPanel_);
    history_->setObjectName(QStringLiteral("historyList"));
    historyPanel_->setContent(history_);
    layout->addWidget(historyPanel_);
    layout->addStretch(1);

    connect(openButton_, &QPushButton::clicked, this, &CashScreen::openRegister);
    connect(cashIn_, &QPushButton::clicked, this, [this] { moveCash(true); });
    connect(cashOut_, &QPushButton::clicked, this, [this] { moveCash(false); });
    connect(close_, &QPushButton::clicked, this, &CashScreen::closeRegister);
    connect(cheques_, &MoneyRowList::actionClicked, this, [this](int row, int) {
        // The row number is used as an index into chequeRows_, which works because showCheques
        // makes the list rows in that same order. A number outside the vector is ignored.
        if (row < 0 || row >= static_cast<int>(chequeRows_.size())) return;
        const QString id = chequeRows_[static_cast<size_t>(row)].id;
        // Only a failure is handled here. After a success the list is left as it is until the
        // cheque query delivers its new rows.
        continueOn(this, scope_->shopService().cheques().markCleared(id)).onFailed([this](std::exception_ptr e) {
            failureToast(this, e, "cheque cashed");
        });
    });
    // Cheque titles contain party names, and a cheque may belong to a customer or a supplier, so a
    // change in either list redraws the cheques.
    for (const QString& kind : {db::partyKinds::customer, db::partyKinds::supplier}) {
        connect(&scope_->parties(kind), &ObservableBase::changed, this, &CashScreen::showCheques);
    }

    // Comes after the widgets are built, because the callbacks set up in startLive draw into them.
    live_ = new LiveWhileShown(this, [this](QObject* holder) { startLive(holder); });
    // Also runs the show methods on the still empty data, which hides the panels that have nothing
    // to show yet.
    retranslate();
}

CashScreen::~CashScreen() = default;

// Starts the queries that do not depend on a session and ties them to the holder. The CashService
// is a local that ends with this call, while the queries go on under the holder. Clearing
// sessionHolder_ at the end makes followSession set up the session's queries again after a
// restart, even when the same session is still open.
void CashScreen::startLive(QObject* holder) {
    CashService cash(scope_->db(), scope_->deviceId(), scope_->clock());
    auto* open = cash.watchOpen(holder);
    open->onValue(this, [this](const std::optional<db::CashSession>& session) { followSession(session); });
    auto* history = cash.watchHistory(holder);
    history->onValue(this, [this](const std::vector<db::CashSession>& rows) {
        historyRows_ = rows;
        showHistory();
    });
    auto* cheques = scope_->shopService().cheques().watchPendingCheques(holder);
    cheques->onValue(this, [this](const std::vector<db::Payment>& rows) {
        chequeRows_ = rows;
        showCheques();
    });
    // The session's own lists follow the session: made afresh under this holder once it is known.
    sessionHolder_ = nullptr;
}

// Takes in the latest open session, or none. For the session already followed it only refreshes
// the copy and redraws; for another one, or after a restart of the queries, it drops the old
// session's queries and figures before starting new ones.
void CashScreen::followSession(const std::optional<db::CashSession>& open) {
    openKnown_ = true;
    // The id alone is not enough: without a sessionHolder_ there are no queries running for the
    // session, so it has to be treated as new. This must be worked out before open_ is overwritten
    // in the next step.
    const bool same = open && open_ && open->id == open_->id && sessionHolder_;
    open_ = open;
    if (!same) {
        if (sessionHolder_) {
            // The queries are ended at once because deleteLater() frees them only when control is
            // back in the event loop, and until then an old session's value could still arrive.
            for (auto* live : sessionHolder_->findChildren<db::LiveQueryBase*>()) live->end();
            sessionHolder_->deleteLater();
        }
        sessionHolder_ = nullptr;
        // The old figures go before the redraw below, so a new session is never shown with the
        // previous one's sums.
        summary_.reset();
        movementRows_.clear();
        QObject* holder = live_ ? live_->holder() : nullptr;
        if (open && holder) {
            // A child of the live holder, so the session's queries go when that holder does, and
            // can also be dropped earlier on a change of session.
            sessionHolder_ = new QObject(holder);
            CashService cash(scope_->db(), scope_->deviceId(), scope_->clock());
            auto* summary = cash.watchSummary(*open, sessionHolder_);
            summary->onValue(this, [this](const CashSummary& s) {
                // Drops a summary that belongs to a session other than the one now open.
                if (!open_ || s.session.id != open_->id) return;
                summary_ = s;
                showSummary();
            });
            auto* movements = cash.watchMovements(open->id, sessionHolder_);
            movements->onValue(this, [this](const std::vector<db::CashMovement>& rows) {
                movementRows_ = rows;
                showMovements();
            });
        }
        // Empties the list right away instead of leaving the old session's movements up until the
        // new query answers.
        showMovements();
    }
    // Runs for an unchanged session too, since its record may have new contents under the same id.
    showState();
    showSummary();
}

// Before the first summary arrives, the opening float is the best figure known: a register opened
// with 5000 shows 5000 until the query answers, then the full sum. Without a session it is 0.
int64_t CashScreen::expectedCash() const {
    if (!open_) return 0;
    if (!summary_) return open_->openingFloat;
    return summary_->expectedCash();
}

void CashScreen::showState() {
    const L l = currentL();
    // Until the first answer of the query, openKnown_ is false and neither panel shows, so an open
    // register does not first appear as closed.
    closedPanel_->setVisible(openKnown_ && !open_);
    openPanel_->setVisible(open_.has_value());
    if (open_) openedAt_->setText(l(texts::openedAt) + QStringLiteral(": ") + isolate(dayTimeText(open_->openedAt)));
    refreshBusy();
}

// Draws the expected amount and, once there is a summary, its lines. It is safe to call at any
// time after construction: without a summary the panel is hidden and the old lines inside it are
// left alone.
void CashScreen::showSummary() {
    const L l = currentL();
    expected_->setAmount(expectedCash());
    // An open closing dialog gets the new figure as well, so its difference follows a sale made
    // while the cash is being counted.
    if (closeDialog_) closeDialog_->setExpected(summary_ ? summary_->expectedCash() : 0);
    summaryPanel_->setVisible(open_.has_value() && summary_.has_value());
    if (!summary_) return;
    const CashSummary& s = *summary_;
    amounts_[0]->setAmount(s.session.openingFloat);
    amounts_[1]->setAmount(s.cash);
    amounts_[2]->setAmount(s.deposits);
    // Negated so the line reads as a subtraction: withdrawals of 300 show as -300.
    amounts_[3]->setAmount(-s.withdrawals);

    // A handful of methods at most: the lines are made again.
    while (QLayoutItem* item = methodsLayout_->takeAt(0)) {
        // Taking an item out of the layout does not remove its widget, which is still a child of
        // methods_, so each is released separately: the widget later through the event loop, the
        // layout item at once.
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    int lines = 0;
    for (auto it = s.byMethod.cbegin(); it != s.byMethod.cend(); ++it) {
        // Cash is left out because it has its own line above. If it was the only method used,
        // lines stays 0 and the whole block is hidden.
        if (it.key() == db::paymentMethods::cash) continue;
        auto* row = new QWidget(methods_);
        auto* h = new StartEndLayout(row);
        QLabel* label = plainLabel(methodLabel(l, it.key()), TextStyle::BodySmall, row);
        alignToReadingSide(label);  // "CCP" at the start in Arabic too, away from its amount
        auto* amount = new MoneyText(it.value(), row);
        // A muted line: smaller type, semi-bold amount.
        QFont f = scaledFont(amount->font(), 0.93);
        f.setWeight(QFont::DemiBold);
        amount->setFont(f);
        h->addWidget(label);
        h->addWidget(amount);
        methodsLayout_->addWidget(row);
        ++lines;
    }
    methods_->setVisible(lines > 0);
    salesCount_->setText(l.items(s.sales));
}

void CashScreen::showMovements() {
    std::vector<MoneyRow> rows;
    rows.reserve(movementRows_.size());
    for (const db::CashMovement& m : movementRows_) rows.push_back(movementRow(m));
    movements_->rowModel()->setRows(std::move(rows));
    // Needs both a session and at least one movement, so a freshly opened register shows no empty
    // list.
    movementsPanel_->setVisible(open_.has_value() && !movementRows_.empty());
}

void CashScreen::showCheques() {
    const L l = currentL();
    // One map for both kinds of party, keyed by id, so chequeRow can look up a name without
    // knowing which kind it belongs to.
    QHash<QString, QString> names;
    for (const QString& kind : {db::partyKinds::customer, db::partyKinds::supplier}) {
        for (const db::Party& p : scope_->parties(kind).value()) names.insert(p.id, p.name);
    }
    // Read once so that all rows are compared with the same moment. The overdue colour is decided
    // here and does not change until the list is drawn again.
    const QDateTime now = scope_->platform().now();
    std::vector<MoneyRow> rows;
    rows.reserve(chequeRows_.size());
    for (const db::Payment& p : chequeRows_) rows.push_back(chequeRow(l, p, names, now));
    cheques_->rowModel()->setRows(std::move(rows));
    chequesPanel_->setVisible(!chequeRows_.empty());
}

// Works from the kept copy of the rows, so a language change can rebuild the texts without asking
// the store again.
void CashScreen::showHistory() {
    const L l = currentL();
    std::vector<MoneyRow> rows;
    rows.reserve(historyRows_.size());
    for (const db::CashSession& s : historyRows_) rows.push_back(closingRow(l, s));
    history_->rowModel()->setRows(std::move(rows));
    historyPanel_->setVisible(!historyRows_.empty());
}

void CashScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(texts::cashRegister));
    closedIcon_->setPixmap(materialIconPixmap(QStringLiteral("lock"), 48, currentTheme().iconColor, devicePixelRatioF()));
    closedText_->setText(l(texts::registerNotOpen));
    openButton_->setText(l(texts::openTheRegister));
    expectedLabel_->setText(l(texts::expectedInDrawer));
    // Same order as amounts_ in showSummary: float, received, put in, taken out. The array needs
    // an entry for each label made in the constructor, as the loop runs over the labels.
    const Text* labels[] = {&texts::floatAtOpening, &texts::cashReceived, &texts::cashPutIn, &texts::cashTakenOut};
    for (size_t i = 0; i < summaryLabels_.size(); ++i) summaryLabels_[i]->setText(l(*labels[i]));
    cashIn_->setText(l(texts::cashIn));
    cashOut_->setText(l(texts::cashOut));
    close_->setText(l(texts::closeTheRegister));
    chequesPanel_->setTitle(l(texts::chequesNotCashed));
    historyPanel_->setTitle(l(texts::previousClosings));
    // The rows and figures hold finished texts, not references to translations, so they are made
    // again in the new language.
    showState();
    showSummary();
    showMovements();
    showCheques();
    showHistory();
}

void CashScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

// The four register buttons share one flag. Marking a cheque as cashed does not use it and stays
// possible during an action.
void CashScreen::refreshBusy() {
    openButton_->setEnabled(!busy_);
    cashIn_->setEnabled(!busy_);
    cashOut_->setEnabled(!busy_);
    close_->setEnabled(!busy_);
}

// Three steps: ask for the float, store the new session, then release the buttons and report a
// failure. busy_ is held from the click to the end of the write, so the register cannot be opened
// twice from this screen.
void CashScreen::openRegister() {
    if (busy_) return;
    busy_ = true;
    refreshBusy();
    continueOn(this, askOpeningFloat(this))
        .then([this](std::optional<int64_t> openingFloat) -> QFuture<void> {
            // A cancel still hands on a finished future, so the last step runs and clears busy_.
            if (!openingFloat) return QtFuture::makeReadyFuture();
            CashService cash(scope_->db(), scope_->deviceId(), scope_->clock());
            // The session returned is dropped, which makes this path a future of nothing like the
            // cancel path; the screen learns of the session from its own query.
            return continueOn(this, cash.open(*openingFloat, userIdOf(scope_))).then([](const db::CashSession&) {});
        })
        .then([this](QFuture<void> done) {
            // This step takes the future and not its value, so it is also reached when the write
            // failed, and the buttons come back either way. waitForFinished() then throws the
            // stored error again for the toast.
            busy_ = false;
            refreshBusy();
            try {
                done.waitForFinished();
            } catch (...) {
                failureToast(this, std::current_exception(), "open register");
            }
        });
}

// Follows the same three steps as openRegister, with one dialog and one write for both directions.
void CashScreen::moveCash(bool in) {
    if (busy_) return;
    busy_ = true;
    refreshBusy();
    continueOn(this, askCashMove(this, in))
        .then([this, in](std::optional<CashMove> move) -> QFuture<void> {
            if (!move) return QtFuture::makeReadyFuture();
            CashService cash(scope_->db(), scope_->deviceId(), scope_->clock());
            // The amount is above 0 both ways; the direction goes along as the flag and as the
            // matching kind.
            return cash.move(move->amount, in, in ? QStringLiteral("deposit") : QStringLiteral("withdrawal"),
                             move->reason, userIdOf(scope_));
        })
        .then([this](QFuture<void> done) {
            busy_ = false;
            refreshBusy();
            try {
                done.waitForFinished();
            } catch (...) {
                failureToast(this, std::current_exception(), "cash move");
            }
        });
}

// Asks for the count, closes the session, then prints the report. The printing starts only after
// the close has gone through, so a failed print leaves the register closed.
void CashScreen::closeRegister() {
    if (busy_ || closeDialog_) return;
    busy_ = true;
    refreshBusy();
    // Counted once, when the dialog is made; the warning does not follow sales held or resumed
    // later.
    const int held = static_cast<int>(HeldSales::of(scope_).sales().size());
    auto* dialog = new CloseRegisterDialog(held, summary_ ? summary_->expectedCash() : 0, window());
    closeDialog_ = dialog;
    auto counted = std::make_shared<int64_t>(0);
    // The dialog deletes itself on closing, so the count is copied into shared memory on
    // acceptance, where the next step can still read it.
    connect(dialog, &QDialog::accepted, dialog, [dialog, counted] { *counted = dialog->counted().value_or(0); });
    continueOn(this, openDialog(dialog))
        .then([this, counted](int result) -> QFuture<std::optional<CashSummary>> {
            // A cancel is passed on as an empty summary, and the last step then ends without a
            // toast or a report.
            if (result != QDialog::Accepted) return QtFuture::makeReadyFuture(std::optional<CashSummary>());
            CashService cash(scope_->db(), scope_->deviceId(), scope_->clock());
            // Wrapped in an optional so that closing and cancelling return the same type of
            // future.
            return continueOn(this, cash.close(*counted, userIdOf(scope_))).then([](const CashSummary& s) {
                return std::optional<CashSummary>(s);
            });
        })
        .then([this](QFuture<std::optional<CashSummary>> done) {
            // Released before the result is looked at, because the branches below leave early; the
            // report is printed with the buttons already usable.
            busy_ = false;
            refreshBusy();
            std::optional<CashSummary> closed;
            try {
                closed = done.result();
            } catch (const StateException&) {
                // Closed meanwhile on another workstation: nothing to report, nothing to print.
                return;
            } catch (...) {
                failureToast(this, std::current_exception(), "close register");
                return;
            }
            if (!closed) return;
            // Closed with its count, but the expected amount lay past what the store keeps.
            if (!closed->session.expectedCash) {
                const L l = currentL();
                // The starting value is what the message shows if the sum overflows: the catch
                // below is empty and leaves it in place.
                int64_t expected = kMaxFigureMagnitude;
                try {
                    expected = closed->expectedCash();
                } catch (const std::overflow_error&) {
                }
                toast(this,
                      texts::closedWithoutExpected(l, moneyInText(expected), moneyInText(kMaxStoredMagnitude)),
                      true);
            }
            printReport(*closed);
        });
}

void CashScreen::printReport(const CashSummary& summary) {
    // The report is built in the current language before printing starts, and the later step does
    // not keep the summary, so the reference has to last only for this call.
    continueOn(this, printSlip(scope_->printContext(), this, closingReport(currentL(), summary)))
        .then([this](QFuture<void> done) {
            try {
                done.waitForFinished();
            } catch (const ViewClosedException&) {
                // A view that was closed meanwhile is no printing failure, so it ends here with no
                // toast and no signal.
                return;
            } catch (...) {
                printFailureToast(this, std::current_exception(), "printing the closing report");
            }
            emit reportPrinted();
        });
}

}  // namespace vantrel
