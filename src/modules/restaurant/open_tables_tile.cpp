/*
 * Shows a short list of open orders and rebuilds it whole at each change. Changes of the orders or
 * tables, the minute tick and a language change all end in refresh(), which reads the current
 * values from the scope, so the handlers carry no data. The rows' texts are recorded beside the
 * widgets and also tell whether anything was shown.
 */
#include "modules/restaurant/open_tables_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/money_text.h"
#include "l10n/restaurant_texts.h"
#include "modules/restaurant/restaurant_common.h"

namespace vantrel {

namespace {
constexpr int kMaxRows = 8;
}

OpenTablesTile::OpenTablesTile(AppScope* scope, QWidget* parent) : Section(QString(), parent), scope_(scope) {
    setObjectName(QStringLiteral("openTablesTile"));
    rows_ = new QVBoxLayout;
    rows_->setSpacing(6);
    contentLayout()->addLayout(rows_);
    connect(&scope_->openOrders(), &ObservableBase::changed, this, &OpenTablesTile::refresh);
    connect(&scope_->tables(), &ObservableBase::changed, this, &OpenTablesTile::refresh);
    startMinuteTick(this, [this] { tick(); });
    refresh();
}

void OpenTablesTile::tick() { refresh(); }

void OpenTablesTile::refresh() {
    const L l = currentL();
    setTitle(l(texts::rest::openTables));
    // takeAt() hands the item over without deleting it or its widget, so both are deleted here.
    // Otherwise old rows would stay as children of the tile.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    texts_.clear();
    // Read once, so that the ages in one pass are measured from the same instant.
    const QDateTime now = scope_->platform().now();
    const auto& tables = scope_->tables().value();
    int shown = 0;
    // The list runs oldest first.
    for (const OpenOrder& o : scope_->openOrders().value()) {
        if (o.items.empty()) continue;
        // Orders without lines were skipped above and do not count. The counter is 8 when a ninth
        // order with lines arrives, and the loop stops with eight rows built.
        if (shown++ == kMaxRows) break;
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(row);
        icon->setPixmap(materialIcon(QStringLiteral("table_restaurant")).pixmap(22, 22));
        line->addWidget(icon);
        auto* col = new QVBoxLayout;
        col->setSpacing(0);
        const QString title = tableTitle(l, tables, o.order.tableId);
        const QString age = minutesText(l, minutesSince(o.order.createdAt, now));
        for (QLabel* label : {plainLabel(title, TextStyle::Body, row), plainLabel(age, TextStyle::BodySmall, row)}) {
            alignToLeadingSide(label);
            col->addWidget(label);
        }
        line->addLayout(col, 1);
        auto* total = new MoneyText(o.total(), row);
        QFont f = total->font();
        f.setBold(true);
        total->setFont(f);
        line->addWidget(total);
        rows_->addWidget(row);
        texts_ << title + QLatin1Char('|') + age + QLatin1Char('|') + QString::number(o.total());
    }
    // Each row adds one text, so an empty list means that no order had lines and the notice takes
    // the rows' place.
    if (texts_.isEmpty()) {
        QLabel* none = plainLabel(l(texts::rest::nothingToPrepare), TextStyle::Body, this);
        none->setAlignment(Qt::AlignCenter);
        rows_->addWidget(none);
    }
}

void OpenTablesTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) refresh();
    Section::changeEvent(event);
}

}  // namespace vantrel
