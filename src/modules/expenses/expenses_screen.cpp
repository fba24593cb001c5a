/*
 * Shows one month of expenses and keeps it current from a live query. startLive watches the month
 * held in month_, each result goes through showExpenses into expenses_, and refresh rebuilds the
 * total, the category lines and the cards from that vector. Stepping to another month empties the
 * vector, redraws and restarts the query. Card n always stands for expenses_[n], which is how a
 * long press finds the expense to delete.
 */
#include "modules/expenses/expenses_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "app/widgets/start_end_layout.h"
#include "app/widgets/current_page_stack.h"
#include "app/widgets/floating_button.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/confirm_dialog.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/section.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/live_query.h"
#include "core/services/cash_service.h"
#include "l10n/expenses_texts.h"
#include "modules/expenses/expense_form.h"
#include "app/widgets/expense_label.h"
#include "app/scope/live_while_shown.h"
#include "app/dates/date_texts.h"
#include "app/lists/row_view.h"
#include "app/lists/row_model.h"
#include "app/sales/pay_dialog.h"

namespace vantrel {

namespace {

constexpr int kMargin = 24;
constexpr int kUndoMs = 6000;
constexpr int kRoomBelow = 80;

// month_ is kept on day 1, so stepping by months never meets a day that the target month lacks,
// and startLive can use it as the start of its range.
QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }

}  // namespace

// The first month shown comes from the platform's clock in local time, so around midnight on the
// last day of a month the local date decides. retranslate runs last because it writes to the
// widgets built before it and, through refresh, to the list and the category area.
ExpensesScreen::ExpensesScreen(AppScope* scope, QWidget* parent)
    : QWidget(parent), scope_(scope), month_(firstOfMonth(scope->platform().now().toLocalTime().date())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, 20, kMargin, 0);
    layout->setSpacing(12);
    title_ = plainLabel(QString(), TextStyle::PageTitle, this);
    title_->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title_);

    auto* bar = new QHBoxLayout;
    previous_ = new QToolButton(this);
    previous_->setObjectName(QStringLiteral("previousMonth"));
    next_ = new QToolButton(this);
    next_->setObjectName(QStringLiteral("nextMonth"));
    monthLabel_ = plainLabel(QString(), TextStyle::Title, this);
    monthLabel_->setObjectName(QStringLiteral("monthLabel"));
    monthLabel_->setAlignment(Qt::AlignCenter);
    for (QToolButton* b : {previous_, next_}) {
        b->setAutoRaise(true);
        b->setIconSize(QSize(24, 24));
        b->setCursor(Qt::PointingHandCursor);
    }
    bar->addWidget(previous_);
    bar->addWidget(monthLabel_, 1);
    bar->addWidget(next_);
    layout->addLayout(bar);

    auto* totals = new Section(QString(), this);
    totals->setObjectName(QStringLiteral("expenseTotals"));
    // The month's total beside its label, or under it in a narrow window, in smaller type there if
    // it must: whole.
    auto* totalRow = new StartEndLayout(nullptr, 12, 4);
    totalLabel_ = plainLabel(QString(), TextStyle::BodyLarge, totals);
    total_ = new MoneyText(0, totals);
    total_->setObjectName(QStringLiteral("expenseTotal"));
    QFont heavy = total_->font();
    heavy.setPixelSize(29);  // 22 pt
    heavy.setWeight(QFont::ExtraBold);
    total_->setFont(heavy);
    total_->setSmallestScale(0.75);
    totalRow->addWidget(totalLabel_);
    totalRow->addWidget(total_);
    totals->contentLayout()->addLayout(totalRow);
    divider_ = makeDivider(totals);
    totals->contentLayout()->addWidget(divider_);
    categories_ = new QWidget(totals);
    categoriesLayout_ = new QVBoxLayout(categories_);
    categoriesLayout_->setContentsMargins(0, 0, 0, 0);
    categoriesLayout_->setSpacing(4);
    totals->contentLayout()->addWidget(categories_);
    layout->addWidget(totals);

    body_ = new CurrentPageStack(this);
    empty_ = plainLabel(QString(), TextStyle::BodyLarge, body_);
    empty_->setObjectName(QStringLiteral("noExpenses"));
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty_->setContentsMargins(0, 24, 0, 0);
    list_ = new MoneyRowList(true, false, body_);
    list_->setObjectName(QStringLiteral("expenseCards"));
    // Room below the last card, so that the floating button never hides it.
    list_->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; padding-bottom: %1px; }")
                             .arg(kRoomBelow));
    body_->addWidget(empty_);
    body_->addWidget(list_);
    layout->addWidget(body_, 1);

    // The button is a child of the screen but is in no layout, so placeAddButton has to position
    // it. Being created after the totals and the list, it is stacked above them.
    add_ = makeButton(QString(), ButtonVariant::Filled, this);
    add_->setObjectName(QStringLiteral("newExpense"));
    add_->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
    add_->setMinimumHeight(48);
    add_->setCursor(Qt::PointingHandCursor);

    connect(previous_, &QToolButton::clicked, this, [this] { stepMonth(-1); });
    connect(next_, &QToolButton::clicked, this, [this] { stepMonth(1); });
    connect(add_, &QPushButton::clicked, this, [this] {
        // Disabled while the form is open, so that a second click can't open another one. The
        // continuation takes the future itself rather than its value, so a failed future enables
        // the button again too.
        add_->setEnabled(false);
        continueOn(this, showExpenseForm(this, scope_)).then([this](QFuture<void>) { add_->setEnabled(true); });
    });
    connect(list_, &MoneyRowList::longPressed, this, &ExpensesScreen::askDelete);

    live_ = new LiveWhileShown(this, [this](QObject* holder) { startLive(holder); });
    retranslate();
}

// Watches from local midnight on the first of the month to local midnight on the first of the
// next: for December 2024 that is 2024-12-01 00:00 to 2025-01-01 00:00.
void ExpensesScreen::startLive(QObject* holder) {
    const QDateTime from(month_, QTime(0, 0));
    const QDateTime to(month_.addMonths(1), QTime(0, 0));
    auto* live = CashService(scope_->db(), scope_->deviceId(), scope_->clock()).watchExpenses(from, to, holder);
    // The month is remembered with the query. A result that arrives after the user has stepped on
    // is dropped, as it would otherwise put the old month's expenses under the new month's label.
    const QDate shown = month_;
    live->onValue(this, [this, shown](const std::vector<db::Expense>& rows) {
        if (shown != month_) return;
        showExpenses(rows);
    });
}

// month_ has to change before the restart, because startLive reads it for its range. Clearing the
// rows first keeps the previous month's cards and total from showing under the new label while the
// query runs.
void ExpensesScreen::stepMonth(int months) {
    // Month 0 and 13 roll into the neighbouring year; no limit either way.
    month_ = firstOfMonth(month_.addMonths(months));
    loaded_ = false;
    expenses_.clear();
    refresh();
    live_->restart();
}

// An empty result also sets loaded_, which tells a month without expenses from one whose rows have
// not arrived yet.
void ExpensesScreen::showExpenses(std::vector<db::Expense> expenses) {
    expenses_ = std::move(expenses);
    loaded_ = true;
    refresh();
}

std::vector<std::pair<QString, int64_t>> ExpensesScreen::categoryLines() const { return categoryTotals_; }

// Rebuilds everything that depends on the rows, the month or the language, so it runs after a
// month step, a new result and a language change alike. It reads only month_ and expenses_ and can
// be repeated at will.
void ExpensesScreen::refresh() {
    const L l = currentL();
    monthLabel_->setText(monthYearText(l, month_));
    int64_t total = 0;
    // Sums are grouped by the stored category, not by its translated label. The map's key order
    // also settles ties later: "rent" 300, "food" 500 and "rent" 200 give a total of 1000 and two
    // sums of 500, with "food" first.
    std::map<QString, int64_t> byCategory;
    std::vector<MoneyRow> rows;
    rows.reserve(expenses_.size());
    const QString dot = QStringLiteral(" · ");
    // Rows are added in the order of expenses_ and none is skipped. Sorting or filtering here
    // would make askDelete pick the wrong expense.
    for (const db::Expense& e : expenses_) {
        total += e.amount;
        byCategory[e.category] += e.amount;
        MoneyRow r;
        r.key = e.id;
        r.icon = QStringLiteral("receipt_long");
        r.title = expenseLabel(l, e.category);
        r.subtitle = isolate(dayText(e.date)) + dot + methodLabel(l, e.method);
        // A missing note and an empty one are treated alike, so the subtitle never ends in a bare
        // dot.
        if (e.note && !e.note->isEmpty()) r.subtitle += dot + *e.note;
        r.amount = e.amount;
        r.amountHeavy = true;
        rows.push_back(std::move(r));
    }
    total_->setAmount(total);
    categoryTotals_.clear();
    for (const auto& [key, sum] : byCategory) categoryTotals_.emplace_back(expenseLabel(l, key), sum);
    // Largest sum first; the stable sort leaves equal sums in the map's key order, so lines don't
    // swap places between refreshes.
    std::stable_sort(categoryTotals_.begin(), categoryTotals_.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // takeAt hands over the layout item but leaves its widget a child of categories_, so both are
    // disposed of here. The loop ends when the layout is empty and takeAt returns null.
    while (QLayoutItem* item = categoriesLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const auto& [label, sum] : categoryTotals_) {
        auto* line = new QWidget(categories_);
        auto* h = new StartEndLayout(line, 12, 2);
        auto* name = plainLabel(label, line);
        name->setWordWrap(true);
        h->addWidget(name);
        auto* amount = new MoneyText(sum, line);
        QFont bold = amount->font();
        bold.setBold(true);
        amount->setFont(bold);
        h->addWidget(amount);
        categoriesLayout_->addWidget(line);
    }
    // Without expenses only the split by category and its divider go; the total stays visible and
    // reads 0.
    divider_->setVisible(!expenses_.empty());
    categories_->setVisible(!expenses_.empty());
    list_->rowModel()->setRows(std::move(rows));
    // The cast gives both branches one type, since the label and the list are unrelated classes
    // below QWidget.
    body_->setCurrentWidget(expenses_.empty() ? static_cast<QWidget*>(empty_) : list_);
}

void ExpensesScreen::askDelete(int row) {
    if (row < 0 || row >= static_cast<int>(expenses_.size())) return;
    // The id is copied before the question is asked: a live result can replace expenses_ while the
    // dialog is open, and the same row could then be another expense.
    const QString id = expenses_[static_cast<size_t>(row)].id;
    const L l = currentL();
    continueOn(this, confirmDialog(this, l(texts::deleteThisItem)))
        .then([this, id](bool confirmed) -> QFuture<bool> {
            // A refusal passes on false, which ends the chain without a notice. True is passed on
            // only once deleteExpense has finished.
            if (!confirmed) return QtFuture::makeReadyFuture(false);
            CashService cash(scope_->db(), scope_->deviceId(), scope_->clock());
            return continueOn(this, cash.deleteExpense(id)).then([] { return true; });
        })
        .then([this, id](QFuture<bool> done) {
            bool deleted = false;
            try {
                // result() rethrows what the deletion threw, so a failure ends in its own notice
                // and no undo is offered.
                deleted = done.result();
            } catch (...) {
                failureToast(this, std::current_exception(), "delete expense");
                return;
            }
            if (!deleted) return;
            const L l = currentL();
            QPointer<AppScope> scope(scope_);  // the notice can outlive this screen and its scope
            QPointer<QWidget> self(this);
            Toast* notice = toastUndo(this, l(texts::expenseDeleted), l(texts::expenseUndo), [scope, self, id] {
                if (!scope) return;
                QFuture<void> restored =
                    CashService(scope->db(), scope->deviceId(), scope->clock()).restoreExpense(id);
                // The restore has been requested by now whether or not the screen still exists.
                // Only the report of a failure needs the screen, so that alone is skipped when it
                // is gone.
                if (!self) return;
                continueOn(self.data(), std::move(restored)).onFailed([self](std::exception_ptr e) {
                    failureToast(self.data(), e, "restore expense");
                });
            });
            // The notice is also the timer's context, so if it is destroyed before the six seconds
            // are over, dismiss is not called on it.
            if (notice) QTimer::singleShot(kUndoMs, notice, &Toast::dismiss);
        });
}

// Ends with refresh because the month name, category labels and card texts are translated too, and
// with placeAddButton because a new text can change the button's width.
void ExpensesScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(texts::expensesTitle));
    totalLabel_->setText(l(texts::expensesTitle));
    empty_->setText(l(texts::noExpensesInPeriod));
    add_->setText(l(texts::newExpense));
    previous_->setToolTip(l(texts::previousMonth));
    next_->setToolTip(l(texts::nextMonth));
    // The arrows point the way they move in the reading direction.
    const bool rtl = l.rightToLeft();
    previous_->setIcon(materialIcon(rtl ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left")));
    next_->setIcon(materialIcon(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right")));
    refresh();
    placeAddButton();
}

void ExpensesScreen::placeAddButton() {
    placeFloatingButton(add_, this, kMargin, 24, 160);
}

void ExpensesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAddButton();
}

// A language change rewrites the texts and picks the arrows again; a change of layout direction
// only needs the floating button moved.
void ExpensesScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::LayoutDirectionChange) placeAddButton();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
