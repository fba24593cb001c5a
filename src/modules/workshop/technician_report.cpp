/*
 * Builds a dialog that opens with a busy bar and fills itself when the repair totals of the
 * current local month arrive. The constructor makes three pages in one stack (waiting, empty,
 * list) and asks the workshop service for the range monthAround gives. The continuation adds one
 * row per result and then picks the page. lines_ keeps the same values as the rows, and loaded_
 * turns true only once the page is chosen.
 */
#include "modules/workshop/technician_report.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/widgets/current_page_stack.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "core/async/continue_on.h"
#include "core/services/workshop_service.h"
#include "l10n/common_texts.h"
#include "l10n/workshop_texts.h"
#include "modules/workshop/line_start.h"

namespace vantrel {

std::pair<QDateTime, QDateTime> monthAround(const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    // Counting from day 1 keeps addMonths from clamping to a shorter month, and the year carries
    // over: 15 December 2024 gives 1 December 2024 and 1 January 2025.
    const QDate first(today.year(), today.month(), 1);
    return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0))};
}

TechnicianReport::TechnicianReport(AppScope* scope, QWidget* parent) : QDialog(parent) {
    const L l = currentL();
    setObjectName(QStringLiteral("technicianReport"));
    // The dialog deletes itself when closed, so showTechnicianReport keeps no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(l(texts::wsByTechnician));
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    QLabel* title = plainLabel(l(texts::wsByTechnician), TextStyle::Title, this);
    title->setWordWrap(true);
    layout->addWidget(title);

    body_ = new CurrentPageStack(this);
    auto* busy = makeBusyBar(body_);
    auto* waiting = new QWidget(body_);
    auto* w = new QVBoxLayout(waiting);
    w->addStretch(1);
    w->addWidget(busy);
    w->addStretch(1);
    waiting->setFixedHeight(80);
    auto* empty = new EmptyState(QStringLiteral("engineering"), l(texts::wsNoRepairs), nullptr, body_);
    empty->setObjectName(QStringLiteral("noRepairs"));
    auto* list = new QWidget(body_);
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(waiting);
    body_->addWidget(empty);
    body_->addWidget(list);
    layout->addWidget(body_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* close = makeButton(l(texts::close), ButtonVariant::Text, this);
    close->setObjectName(QStringLiteral("reportClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    const auto [from, to] = monthAround(scope->platform().now());
    continueOn(this, scope->workshopService().byTechnician(from, to))
        .then([this, empty, list](QFuture<CountsAndTotals> done) {
            CountsAndTotals rows;
            try {
                // result() rethrows whatever the query failed with. rows then stays empty and the
                // steps below still run, so the dialog leaves its busy page either way.
                rows = done.result();
            } catch (...) {
                failureToast(this, std::current_exception(), "technician report");
            }
            for (const CountAndTotal& r : rows) {
                // Repairs grouped under an empty key still get a line, with a dash for the name,
                // so their count and total stay visible.
                const QString name = r.key.isEmpty() ? QStringLiteral("—") : r.key;
                lines_.push_back({name, r.count, r.total});
                auto* line = new QWidget(list);
                auto* h = new QHBoxLayout(line);
                h->setContentsMargins(0, 4, 0, 4);
                auto* v = new QVBoxLayout;
                v->setSpacing(2);
                v->addWidget(atLineStart(plainLabel(name, TextStyle::BodyLarge, line)));
                v->addWidget(atLineStart(plainLabel(QString::number(r.count), TextStyle::BodySmall, line)));
                h->addLayout(v, 1);
                auto* sum = new MoneyText(r.total, line);
                QFont bold = sum->font();
                bold.setBold(true);
                sum->setFont(bold);
                h->addWidget(sum);
                rows_->addWidget(line);
            }
            // The stretch comes after the last row, so spare height gathers below the rows instead
            // of spreading them apart.
            rows_->addStretch(1);
            body_->setCurrentWidget(rows.empty() ? static_cast<QWidget*>(empty) : list);
            loaded_ = true;
            // The width is fixed at 420, so only the height can change here.
            adjustSize();
        });
}

void showTechnicianReport(QWidget* context, AppScope* scope) {
    // The parent is the top-level window around context, not the widget itself; without a context
    // the dialog has no parent.
    auto* dialog = new TechnicianReport(scope, context ? context->window() : nullptr);
    // open() returns at once, unlike exec(), so the caller goes on while the totals load.
    dialog->open();
}

}  // namespace vantrel
