/*
 * Asks the restaurant service for today's counts and totals per waiter and lists them in a small
 * dialog. load() shows the busy area and starts a numbered request, and showRows() replaces it
 * with rows or the empty state when the answer to the latest request arrives. The result is kept
 * in shown_, so a change of language can rebuild the rows without a new query, while a change in
 * the users list does start one.
 */
#include "modules/restaurant/waiter_report.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/keep_on_screen.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "app/widgets/sheet_dialog.h"
#include "core/async/continue_on.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

namespace {
QString ordersText(const L& l, int64_t n) {
    const QString count = QString::number(n);
    return l.pick(count + QStringLiteral(" طلبات"), count + QStringLiteral(" orders"),
                  count + QStringLiteral(" commandes"));
}
}  // namespace

WaiterReport::WaiterReport(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("waiterReport"));
    setFixedWidth(420);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The busy state takes 80 px of the dialog: a thin bar in the middle of that room.
    progress_ = new QWidget(this);
    progress_->setObjectName(QStringLiteral("waiterBusy"));
    progress_->setFixedHeight(80);
    auto* busyBox = new QVBoxLayout(progress_);
    busyBox->setContentsMargins(0, 0, 0, 0);
    busyBox->addWidget(makeBusyBar(progress_), 0, Qt::AlignVCenter);
    box->addWidget(progress_);
    empty_ = new EmptyState(QStringLiteral("bar_chart"), currentL()(texts::rest::nothingToPrepare), nullptr, this);
    box->addWidget(empty_);
    rows_ = new QWidget(this);
    rowsBox_ = new QVBoxLayout(rows_);
    rowsBox_->setContentsMargins(0, 0, 0, 0);
    box->addWidget(rows_);
    connect(&scope_->users(), &ObservableBase::changed, this, &WaiterReport::load);
    // Has to come after the widgets are built, because load() shows and hides the busy area, the
    // empty state and the rows.
    load();
}

// Asks isHidden() and not isVisible(): a widget in a dialog that is not on screen yet is not
// visible, though its report may well be loading.
bool WaiterReport::isLoading() const { return !progress_->isHidden(); }

QStringList WaiterReport::rowTexts() const { return texts_; }

void WaiterReport::load() {
    // Requests can overlap and finish in another order. If the users change while request 1 runs,
    // request 2 raises generation_ to 2; the answer to 1 then finds 1 != 2 and is dropped.
    const int generation = ++generation_;
    progress_->show();
    empty_->hide();
    rows_->hide();
    // Today in local time: from local midnight, one day of 86,400 seconds.
    const QDateTime now = scope_->platform().now().toLocalTime();
    const QDateTime from(now.date(), QTime(0, 0), Qt::LocalTime);
    const QDateTime to = from.addSecs(86400);
    continueOn(this, restaurantServiceOf(scope_).byWaiter(from, to))
        .then([this, generation](const CountsAndTotals& rows) {
            if (generation == generation_) showRows(rows);
        })
        .onFailed([this, generation] {
            // A late failure of an older request is ignored too: the busy area belongs to the
            // newer one by then. When the latest request fails, the rows and the empty state both
            // stay hidden, so an error does not look like a day without sales.
            if (generation != generation_) return;
            progress_->hide();
            failureToast(this, std::current_exception(), "waiter report");
        });
}

void WaiterReport::changeEvent(QEvent* event) {
    // The rows are built again from the last result, in the new language; nothing is read again.
    if (event->type() == QEvent::LanguageChange) {
        empty_->setText(currentL()(texts::rest::nothingToPrepare));
        if (shown_) showRows(*shown_);
    }
    QWidget::changeEvent(event);
}

void WaiterReport::showRows(const CountsAndTotals& result) {
    const L l = currentL();
    // On a change of language result refers to *shown_ itself, so this is an assignment to itself.
    // Resetting shown_ before this line would destroy the data about to be read.
    shown_ = result;
    progress_->hide();
    texts_.clear();
    // takeAt() hands over the layout item but does not touch its widget, so both are deleted. The
    // labels of a row go with it, as they are its children.
    while (QLayoutItem* item = rowsBox_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    empty_->setVisible(result.empty());
    rows_->setVisible(!result.empty());
    for (const CountAndTotal& r : result) {
        // The dash stays for a result without a user key and for a key that is no longer in the
        // users list, so its sales still appear in the report.
        QString name = QStringLiteral("—");
        for (const auto& u : scope_->users().value())
            if (!r.key.isEmpty() && u.id == r.key) name = u.name;
        auto* row = new QWidget(rows_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        auto* icon = new QLabel(row);
        icon->setPixmap(materialIcon(QStringLiteral("person")).pixmap(24, 24));
        line->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        for (QLabel* label :
             {plainLabel(name, TextStyle::BodyLarge, row), plainLabel(ordersText(l, r.count), TextStyle::BodySmall, row)}) {
            alignToLeadingSide(label);
            texts->addWidget(label);
        }
        line->addLayout(texts, 1);
        auto* total = new MoneyText(r.total, row);
        QFont f = total->font();
        f.setBold(true);
        total->setFont(f);
        line->addWidget(total);
        rowsBox_->addWidget(row);
        // The total is the plain integer and not the formatted amount: a row without a known user,
        // three orders and a total of 4500 gives "—|3 orders|4500" in English. The list is cleared
        // with the rows above, so both keep the same order.
        texts_ << name + QLatin1Char('|') + ordersText(l, r.count) + QLatin1Char('|') + QString::number(r.total);
    }
}

QFuture<void> showWaiterReport(QWidget* context, AppScope* scope) {
    QDialog* dialog = makeDialog(context, QStringLiteral("waiterReportDialog"));
    // Its rows arrive after it opened: it stays centred as it grows.
    keepCentredOverWindow(dialog);
    auto* box = new QVBoxLayout(dialog);
    QLabel* title = plainLabel(QString(), TextStyle::Title, dialog);
    box->addWidget(title);
    box->addWidget(new WaiterReport(scope, dialog));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* close = makeButton(QString(), ButtonVariant::Text, dialog);
    close->setObjectName(QStringLiteral("dialogClose"));
    // The title and the button are created with empty texts and get them here, which keeps the
    // first text and a later change of language in one place.
    followLanguage(dialog, [dialog, title, close] {
        const L l = currentL();
        dialog->setWindowTitle(l(texts::rest::salesPerWaiter));
        title->setText(dialog->windowTitle());
        close->setText(l(texts::rest::close));
    });
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(close);
    box->addLayout(row);
    // The dialog's result code is dropped, since closing is the only thing a caller can learn from
    // this report.
    return continueOn(scope, openDialog(dialog)).then([](int) {}).future();
}

}  // namespace vantrel
