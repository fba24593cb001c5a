/*
 * Feeds one live list of stock lines to four tabs and follows it between a show and a hide event.
 * Showing the screen starts the query; each delivered list is kept in lines_ and passed to the
 * tabs; hiding deletes the query but leaves the tabs' content. The right to see costs travels
 * separately, from the session and role signals to the two tabs that can show costs.
 */
#include "modules/stock/stock_screen.h"

#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/widgets/current_page_stack.h"
#include "app/widgets/tab_strip.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/labels.h"
#include "core/db/live_query.h"
#include "l10n/stock_texts.h"
#include "modules/stock/stock_count_tab.h"
#include "modules/stock/stock_list_tab.h"
#include "modules/stock/stock_value_tab.h"

namespace vantrel {

StockScreen::StockScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("stockScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    title_ = plainLabel(QString(), TextStyle::PageTitle, this);
    title_->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title_);
    tabs_ = new TabStrip(this);
    tabs_->setObjectName(QStringLiteral("stockTabs"));
    // The tabs start without text and retranslate() names them by position. Their order must match
    // that of the addWidget calls below, because the strip's index selects the stack's page
    // directly.
    for (int i = 0; i < 4; ++i) tabs_->addTab(QString());
    layout->addWidget(tabs_);
    stack_ = new CurrentPageStack(this);
    count_ = new StockCountTab(scope_, stack_);
    toOrder_ = new StockListTab(StockListKind::toOrder, stack_);
    notSelling_ = new StockListTab(StockListKind::notSelling, stack_);
    value_ = new StockValueTab(stack_);
    stack_->addWidget(count_);
    stack_->addWidget(toOrder_);
    stack_->addWidget(notSelling_);
    stack_->addWidget(value_);
    layout->addWidget(stack_, 1);
    connect(tabs_, &TabStrip::currentChanged, stack_, &QStackedWidget::setCurrentIndex);

    connect(&scope_->session(), &ObservableBase::changed, this, &StockScreen::showRights);
    connect(&scope_->rolePerms(), &ObservableBase::changed, this, &StockScreen::showRights);
    // The signals report later changes only, so the present rights are applied once here.
    showRights();
    retranslate();
}

void StockScreen::follow() {
    // A show event that arrives while the list is already followed must not start a second query.
    if (live_) return;
    auto* live = StockService(scope_->db(), scope_->deviceId(), scope_->clock()).watchLines(this);
    live->onValue(this, [this](const std::vector<StockLine>& lines) {
        lines_ = lines;
        showLines();
    });
    live_ = live;
}

void StockScreen::showLines() {
    // One reading of the clock serves both list tabs.
    const QDateTime now = scope_->platform().now();
    count_->setLines(lines_);
    toOrder_->setLines(lines_, now);
    notSelling_->setLines(lines_, now);
    value_->setLines(lines_);
}

void StockScreen::showRights() {
    const bool costs = scope_->can(Permission::viewCosts);
    notSelling_->setShowsCosts(costs);
    value_->setShowsCosts(costs);
}

void StockScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow();
}

void StockScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The last list stays on screen for the next showing; a run still queued delivers nowhere.
    delete live_;
    // follow() tests this pointer, so clearing it is what lets the next show event start a new
    // query.
    live_ = nullptr;
}

void StockScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(texts::stockTitle));
    tabs_->setTabText(0, l(texts::stockTabCount));
    tabs_->setTabText(1, l(texts::stockTabToOrder));
    tabs_->setTabText(2, l(texts::stockTabNotSelling));
    tabs_->setTabText(3, l(texts::stockTabValue));
}

void StockScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
