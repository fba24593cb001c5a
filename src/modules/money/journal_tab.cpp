/*
 * Draws one day of money movements as rows under an in and an out figure. The shown day lives
 * outside the tab in JournalDay: the arrows and the date picker only change that value, and its
 * changed signal empties the list and restarts the live load. Each load fills entries_, and
 * refresh() rebuilds the heading, totals and rows from it. A language change ends in the same
 * refresh() without a new query.
 */
#include "modules/money/journal_tab.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "app/widgets/start_end_layout.h"
#include "app/widgets/current_page_stack.h"
#include "app/dates/date_calendar.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "core/db/session_clock.h"
#include "core/services/money_service.h"
#include "l10n/money_texts.h"
#include "app/widgets/expense_label.h"
#include "modules/money/journal_day.h"
#include "app/scope/live_while_shown.h"
#include "app/dates/date_texts.h"
#include "modules/money/money_live.h"
#include "app/lists/row_view.h"
#include "app/lists/row_model.h"
#include "app/sales/pay_dialog.h"

namespace vantrel {

namespace {

const QString kDot = QStringLiteral(" · ");
// Bounds both the calendar's range and the clamp in pickDate(); std::clamp needs it to be no later
// than today.
const QDate kFirstPickable(2020, 1, 1);

}  // namespace

// Only the first piece goes through expenseLabel(): in "a · b · c" the b and c stay as stored.
// Splitting keeps empty pieces, so pieces[0] exists for every label.
QString journalTitle(const L& l, const QString& label) {
    if (label.isEmpty()) return QStringLiteral("—");
    QStringList pieces = label.split(kDot);
    pieces[0] = expenseLabel(l, pieces[0]);
    return pieces.join(kDot);
}

QString journalSubtitle(const L& l, const JournalEntry& entry) {
    const QString method = entry.method == ownerMethod ? l(texts::ownerWithdrawal) : methodLabel(l, entry.method);
    return timeText(entry.at) + kDot + method;
}

// The widgets and live_ come before retranslate(), which runs refresh() and so touches the labels,
// the totals, the list and the stack.
JournalTab::JournalTab(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(10);

    auto* bar = new QHBoxLayout;
    previous_ = new QToolButton(this);
    previous_->setObjectName(QStringLiteral("previousDay"));
    next_ = new QToolButton(this);
    next_->setObjectName(QStringLiteral("nextDay"));
    for (QToolButton* b : {previous_, next_}) {
        b->setAutoRaise(true);
        b->setIconSize(QSize(24, 24));
        b->setCursor(Qt::PointingHandCursor);
    }
    day_ = makeButton(QString(), ButtonVariant::Text, this);
    day_->setObjectName(QStringLiteral("journalDay"));
    QFont bold = day_->font();
    bold.setBold(true);
    day_->setFont(bold);
    bar->addWidget(previous_);
    bar->addWidget(day_, 1);
    bar->addWidget(next_);
    layout->addLayout(bar);

    // The day's money in at the start and out at the end, or out under in when a narrow window
    // has no room for both large figures side by side.
    auto* totals = new StartEndLayout(nullptr, 12, 4);
    in_ = new MoneyText(0, this);
    in_->setObjectName(QStringLiteral("moneyIn"));
    out_ = new MoneyText(0, this);
    out_->setObjectName(QStringLiteral("moneyOut"));
    for (MoneyText* t : {in_, out_}) {
        QFont heavy = t->font();
        heavy.setPixelSize(20);
        heavy.setWeight(QFont::ExtraBold);
        t->setFont(heavy);
    }
    totals->addWidget(in_);
    totals->addWidget(out_);
    layout->addLayout(totals);
    layout->addWidget(makeDivider(this));

    body_ = new CurrentPageStack(this);
    empty_ = new EmptyState(QStringLiteral("receipt_long"), QString(), nullptr, body_);
    list_ = new MoneyRowList(false, false, body_);
    list_->setObjectName(QStringLiteral("journalRows"));
    body_->addWidget(empty_);
    body_->addWidget(list_);
    layout->addWidget(body_, 1);

    // The day is a child of the scope, not of this tab, so the arrows' lambdas may hold a
    // reference to it after the constructor returns.
    JournalDay& day = JournalDay::of(scope_);
    connect(previous_, &QToolButton::clicked, this, [&day] { day.step(-1); });
    connect(next_, &QToolButton::clicked, this, [&day] { day.step(1); });
    connect(day_, &QPushButton::clicked, this, &JournalTab::pickDate);
    // The old entries go before refresh(), so the new date never stands over another day's rows;
    // until the restarted load answers, the totals are zero and the empty page shows.
    connect(&day, &JournalDay::changed, this, [this] {
        loaded_ = false;
        entries_.clear();
        refresh();
        live_->restart();
    });

    live_ = new LiveWhileShown(this, [this](QObject* holder) { startLive(holder); });
    retranslate();
}

void JournalTab::startLive(QObject* holder) {
    // Fixed for this whole run: the query and the check on its result use the same day, and a new
    // day needs a restart.
    const QDateTime day = JournalDay::of(scope_).value();
    MoneyService money(scope_->db(), scope_->deviceId(), scope_->clock());
    followMoney<std::vector<JournalEntry>>(
        scope_->db(), db::onClock(scope_->clock(), [money, day](db::Session& s) mutable { return money.journalIn(s, day); }),
        holder,
        [this, day](const std::vector<JournalEntry>& entries) {
            // A result for a day left meanwhile is dropped: after two quick steps from the 4th to
            // the 6th, a late list for the 5th must not fill the 6th.
            if (day != JournalDay::of(scope_).value()) return;
            entries_ = entries;
            loaded_ = true;
            refresh();
        });
}

void JournalTab::refresh() {
    const L l = currentL();
    const AppColors& colors = appColors();
    day_->setText(longDayText(l, JournalDay::of(scope_).value().date()));
    // The out total stays negative: entries of 500, -120 and -30 give in 500 and out -150. A zero
    // amount adds to neither, yet keeps its row, with the incoming icon.
    int64_t in = 0, out = 0;
    std::vector<MoneyRow> rows;
    rows.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        const JournalEntry& e = entries_[i];
        if (e.amount > 0) in += e.amount;
        if (e.amount < 0) out += e.amount;
        MoneyRow r;
        // The position serves as the key, so two entries alike in every field still get different
        // keys.
        r.key = QString::number(i);
        const bool spent = e.amount < 0;
        r.icon = spent ? QStringLiteral("north_east") : QStringLiteral("south_west");
        r.iconColor = spent ? colors.danger : colors.ok;
        r.title = journalTitle(l, e.label);
        r.subtitle = journalSubtitle(l, e);
        r.amount = e.amount;
        rows.push_back(std::move(r));
    }
    in_->setAmount(in);
    in_->setColor(colors.ok);
    out_->setAmount(out);
    out_->setColor(colors.danger);
    list_->rowModel()->setRows(std::move(rows));
    // The page is chosen by entries_, as rows has been moved from. The cast gives both branches
    // one pointer type.
    body_->setCurrentWidget(entries_.empty() ? static_cast<QWidget*>(empty_) : list_);
}

void JournalTab::pickDate() {
    QDialog* dialog = makeDialog(this, QStringLiteral("journalDatePicker"));
    auto* layout = new QVBoxLayout(dialog);
    auto* calendar = new DateCalendar(dialog);
    calendar->setObjectName(QStringLiteral("journalCalendar"));
    const QDate today = scope_->platform().now().toLocalTime().date();
    calendar->setDateRange(kFirstPickable, today);
    // The arrows know no limits, so the shown day may lie outside the range: from 31 December 2019
    // the calendar opens on 1 January 2020.
    calendar->setSelectedDate(std::clamp(JournalDay::of(scope_).value().date(), kFirstPickable, today));
    layout->addWidget(calendar);
    addDialogButtons(dialog, layout, texts::moneySave);
    connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    // Holds the date apart from the dialog, so the continuation reads no widget that may be gone
    // by then. It stays invalid unless the dialog is accepted.
    auto picked = std::make_shared<QDate>();
    connect(dialog, &QDialog::accepted, dialog, [picked, calendar] { *picked = calendar->selectedDate(); });
    continueOn(this, openDialog(dialog)).then([this, picked](int result) {
        if (result != QDialog::Accepted || !picked->isValid()) return;
        JournalDay::of(scope_).setValue(QDateTime(*picked, QTime(0, 0)));
    });
}

void JournalTab::retranslate() {
    const L l = currentL();
    empty_->setText(l(texts::nothingOnThisDay));
    previous_->setToolTip(l(texts::previousDay));
    next_->setToolTip(l(texts::nextDay));
    // The bar is mirrored in a right-to-left language, so the chevrons swap to keep pointing
    // outwards.
    const bool rtl = l.rightToLeft();
    previous_->setIcon(materialIcon(rtl ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left")));
    next_->setIcon(materialIcon(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right")));
    refresh();
}

void JournalTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
