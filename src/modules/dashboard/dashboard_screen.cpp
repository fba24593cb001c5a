/*
 * Builds one scrolling page and keeps it current from the scope's live lists. The constructor
 * creates the widgets before it connects the lists, because the show methods write straight into
 * cards and views. A change signal leads to a show method, which recomputes a figure or replaces a
 * member vector, and the list views draw from those vectors by row number. Today's sales come from
 * a query bound to one day; short stock is computed off the UI thread, one run at a time. placeAll
 * arranges the parts separately, by width.
 */
#include "modules/dashboard/dashboard_screen.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/lists/card_delegate.h"
#include "app/platform/platform_services.h"
#include "app/router/router.h"
#include "app/scope/app_scope.h"
#include "app/scope/local_day_timer.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/figure_card.h"
#include "app/widgets/figure_grid.h"
#include "app/widgets/labels.h"
#include "app/widgets/section.h"
#include "app/widgets/start_end_layout.h"
#include "core/async/continue_on.h"
#include "core/async/off_thread.h"
#include "core/db/live_query.h"
#include "core/module/vantrel_module.h"
#include "core/money/money_text.h"
#include "l10n/dashboard_texts.h"

namespace vantrel {

namespace {

constexpr int kMargin = 16;
constexpr int kKpiGap = 12;
constexpr int kSectionGap = 16;

// A list model whose rows live in the screen; told to start over when they change.
class RowsModel : public QAbstractListModel {
public:
    // The count is a function, not a number, so the model reads the screen's current vector each
    // time and holds no copy that could go stale.
    RowsModel(std::function<int()> count, QObject* parent) : QAbstractListModel(parent), count_(std::move(count)) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_(); }
    // Empty for every role: a row's content reaches the delegate through its CardOf function,
    // which looks the row up in the screen's vector.
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // Nothing happens between the two calls because the screen has already replaced its rows; the
    // pair makes the view drop what it remembers of the old ones.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    std::function<int()> count_;
};

// The model must be a RowsModel and the delegate a ListCardDelegate, since fitRows casts to both
// without a check. The view owns the delegate but not the model, which the caller parents to the
// screen.
QListView* rowsView(QAbstractItemModel* model, ListCardDelegate::CardOf cardOf, QWidget* parent) {
    auto* view = new QListView(parent);
    view->setModel(model);
    view->setItemDelegate(new ListCardDelegate(std::move(cardOf), ListCardDelegate::Look::Row, view));
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    // The view has no scrolling of its own: fitRows makes it as tall as its rows, and the page's
    // scroll area moves the whole.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("QListView { border: none; background: transparent; }"));
    return view;
}

// Call this after the screen's vector has been replaced, as rowCount reads it at once. With a row
// height of 50, three rows give a height of 150 and no rows give 0.
void fitRows(QListView* view) {
    const auto* delegate = static_cast<const ListCardDelegate*>(view->itemDelegate());
    view->setFixedHeight(view->model()->rowCount() * delegate->rowHeight(view->font()));
    static_cast<RowsModel*>(view->model())->reset();
}

}  // namespace

DashboardScreen::DashboardScreen(AppScope* scope, QWidget* parent)
    : QWidget(parent),
      scope_(scope),
      day_(new LocalDayTimer([scope] { return scope->platform().now(); }, this)) {
    setObjectName(QStringLiteral("dashboardScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);
    auto* page = new QWidget(scroll_);
    page->setObjectName(QStringLiteral("dashboardPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(kMargin, 16, kMargin, kMargin);
    layout->setSpacing(kSectionGap);

    // The name at the start and the button at the end; in a narrow window the button goes under
    // the name, whole.
    auto* bar = new StartEndLayout(nullptr, 12, 8);
    title_ = plainLabel(QString(), TextStyle::PageTitle, page);
    title_->setObjectName(QStringLiteral("pageTitle"));
    // Sized to the name and set at the start: a Latin name must not drift to the end in Arabic.
    bar->addWidget(title_);
    checkout_ = makeButton(QString(), ButtonVariant::Filled, page);
    checkout_->setObjectName(QStringLiteral("openCheckout"));
    checkout_->setIcon(materialIcon(QStringLiteral("point_of_sale"), Qt::white));
    bar->addWidget(checkout_);
    layout->addLayout(bar);

    // Four to a row on a wide page, two on a narrow one, fewer where a figure would not stand whole.
    kpiGrid_ = new FigureGrid({4, 2, 1}, nullptr, kKpiGap);
    // The width tested is the screen's, not the grid's, and the limit itself is still narrow: 900
    // allows two columns, 901 allows four. The same test stands in placeAll, and the two must
    // agree.
    kpiGrid_->setMostColumns([this](int) { return width() > kWideAbove ? 4 : 2; });
    layout->addLayout(kpiGrid_);
    const struct {
        const char* name;
        const char* icon;
        FigureCard::Kind kind;
    } kpis[] = {{"kpiTodaysSales", "trending_up", FigureCard::Kind::Amount},
                {"kpiSalesToday", "receipt_long", FigureCard::Kind::Count},
                {"kpiCustomerDebts", "account_balance_wallet", FigureCard::Kind::Amount},
                {"kpiLowStock", "warning", FigureCard::Kind::Count}};
    // The position in the table is the card's identity: the show methods, retranslate and the
    // header's getters use the indexes 0 to 3, so reordering the table means changing them too.
    for (int i = 0; i < 4; ++i) {
        kpis_[i] = new FigureCard(kpis[i].kind, page);
        kpis_[i]->setObjectName(QString::fromLatin1(kpis[i].name));
        kpis_[i]->setIcon(QString::fromLatin1(kpis[i].icon));
        kpiGrid_->addWidget(kpis_[i]);
    }
    kpis_[2]->setColor(appColors().warning);

    sections_ = new QBoxLayout(QBoxLayout::TopToBottom);
    sections_->setSpacing(kSectionGap);
    recent_ = new Section(QString(), page);
    recent_->setObjectName(QStringLiteral("recentSales"));
    auto* recentModel = new RowsModel([this] { return static_cast<int>(recentRows_.size()); }, this);
    recentView_ = rowsView(
        recentModel,
        [this](int row) {
            ListCard c;
            c.icon = QStringLiteral("receipt_long");
            // Title and subtitle are built when the card is asked for, so a new customer name or
            // language needs no change to the stored rows.
            c.title = recentTitle(row);
            c.subtitle = recentLine(row);
            c.endTop = formatMoney(recentRows_[static_cast<size_t>(row)].total);
            c.endTopIsMoney = true;
            return c;
        },
        recent_);
    recentView_->setObjectName(QStringLiteral("recentSalesRows"));
    recent_->contentLayout()->addWidget(recentView_);
    noSales_ = plainLabel(QString(), recent_);
    noSales_->setObjectName(QStringLiteral("noSalesYet"));
    noSales_->setAlignment(Qt::AlignCenter);
    noSales_->setWordWrap(true);
    recent_->contentLayout()->addWidget(noSales_);
    sections_->addWidget(recent_, 0, Qt::AlignTop);

    low_ = new Section(QString(), page);
    low_->setObjectName(QStringLiteral("lowStockSection"));
    // The list stops at kListed while the card counts every short product: with 30 short, the card
    // says 30 and the list has 8 rows.
    auto* lowModel = new RowsModel([this] { return static_cast<int>(std::min<size_t>(lowRows_.size(), kListed)); }, this);
    lowView_ = rowsView(
        lowModel,
        [this](int row) {
            const LowStock& p = lowRows_[static_cast<size_t>(row)];
            ListCard c;
            c.title = p.name;
            c.pill = wholeUnits(p.stock);
            c.pillColor = appColors().danger;
            return c;
        },
        low_);
    lowView_->setObjectName(QStringLiteral("lowStockRows"));
    low_->contentLayout()->addWidget(lowView_);
    allStocked_ = new QLabel(low_);
    allStocked_->setObjectName(QStringLiteral("lowStockClear"));
    allStocked_->setAlignment(Qt::AlignCenter);
    allStocked_->setPixmap(materialIconPixmap(QStringLiteral("check_circle"), 36, appColors().ok, devicePixelRatioF()));
    low_->contentLayout()->addWidget(allStocked_);
    // Aligned to the top so that, side by side, the shorter section keeps its own height instead
    // of stretching to match its neighbour.
    sections_->addWidget(low_, 0, Qt::AlignTop);
    layout->addLayout(sections_);

    tileArea_ = new QWidget(page);
    tileArea_->setObjectName(QStringLiteral("dashboardTiles"));
    tileGrid_ = new QGridLayout(tileArea_);
    tileGrid_->setContentsMargins(0, 0, 0, 0);
    tileGrid_->setSpacing(kSectionGap);
    layout->addWidget(tileArea_);
    layout->addStretch(1);
    scroll_->setWidget(page);

    connect(checkout_, &QPushButton::clicked, this, [this] {
        // The signal goes out whether or not the window holds a router. The router is looked up at
        // the click, since the screen may not yet be in its final window while it is being built.
        emit checkoutRequested();
        // The program's router lives beside the shell, in the same window.
        if (auto* router = window()->findChild<Router*>()) router->go(QStringLiteral("/pos"));
    });

    connect(day_, &LocalDayTimer::dayChanged, this, &DashboardScreen::followToday);
    followToday();
    connect(&scope_->balances(), &ObservableBase::changed, this, &DashboardScreen::showDebts);
    // The names are rebuilt from nothing, so a removed or renamed customer leaves no old entry.
    // Both the debts and the recent titles depend on this list, hence the two calls.
    connect(&scope_->parties(db::partyKinds::customer), &ObservableBase::changed, this, [this] {
        customerNames_.clear();
        for (const db::Party& p : scope_->parties(db::partyKinds::customer).value()) customerNames_.insert(p.id, p.name);
        showDebts();
        showRecent();
    });
    // The signal reports later changes, so customers already present are taken here; without this
    // the first recent sales would carry the walk-in title for them.
    for (const db::Party& p : scope_->parties(db::partyKinds::customer).value()) customerNames_.insert(p.id, p.name);
    connect(&scope_->products(), &ObservableBase::changed, this, &DashboardScreen::showLowStock);
    connect(&scope_->stock(), &ObservableBase::changed, this, &DashboardScreen::showLowStock);
    // These must be the kinds showRecent reads, or the page would listen to one list and show
    // another.
    const QStringList sales{db::documentKinds::receipt, db::documentKinds::invoice};
    connect(&scope_->documents(sales), &ObservableBase::changed, this, &DashboardScreen::showRecent);
    connect(&scope_->activeModules(), &ObservableBase::changed, this, &DashboardScreen::showModules);
    // The title is the company's name and not a translated text, which is why retranslate leaves
    // it alone.
    scope_->companyName().follow(this, [this](const QString& name) { title_->setText(name); });

    showToday();
    showDebts();
    // Gives the card and the list a first state, because showLowStock returns without a result
    // until both lists are loaded, and otherwise delivers it later.
    showLowRows({});
    showLowStock();
    showRecent();
    showModules();
    retranslate();
    // When no module has a tile, showModules returns before placing anything, so the first
    // arrangement is made here. After a placement at the same width this call does nothing.
    placeAll();
}

void DashboardScreen::followToday() {
    // The old query is tied to the previous midnight and would go on writing that day's totals
    // into today_. On the first call the pointer is null and the delete does nothing.
    delete todayLive_;
    auto* live = scope_->shopService().watchSalesSince(day_->startOfToday(), this);
    live->onValue(this, [this](const SalesSummary& s) {
        today_ = s;
        showToday();
    });
    todayLive_ = live;
    // Until the new day's figures arrive, the old day's are not shown as today's.
    today_ = SalesSummary{};
    showToday();
}

void DashboardScreen::showToday() {
    kpis_[0]->setValue(today_.total);
    kpis_[1]->setValue(today_.count);
}

// Both lists are read afresh and the whole sum is redone, so the method serves a change in either
// one.
void DashboardScreen::showDebts() {
    kpis_[2]->setValue(customerDebts(scope_->parties(db::partyKinds::customer).value(), scope_->balances().value()));
}

void DashboardScreen::showLowStock() {
    // Products read before their stock would all count as out of stock for a moment.
    if (!scope_->products().isLoaded() || !scope_->stock().isLoaded()) return;
    // A busy shop's 100 000 products are gone through off the UI thread, so a sale never makes the
    // page wait; changes during a run are taken by one more run after it.
    if (lowRunning_) {
        // However many changes arrive during a run, they set the same flag: five changes lead to
        // one further run, which reads the lists as they are then.
        lowPending_ = true;
        return;
    }
    lowRunning_ = true;
    lowPending_ = false;
    // Both are taken on the UI thread and captured by value, so the worker does not reach into the
    // scope while the lists change.
    const ListedProducts products = scope_->products().value();
    const QHash<QString, qint64> stock = scope_->stock().value();
    continueOn(this, offThread([products, stock] { return lowStock(products, stock); }))
        .then([this](std::vector<LowStock> rows) {
            // Cleared before the pending check, since showLowStock would otherwise take the
            // finished run for a live one, set the flag again and return.
            lowRunning_ = false;
            showLowRows(std::move(rows));
            if (lowPending_) showLowStock();
        });
}

void DashboardScreen::showLowRows(std::vector<LowStock> rows) {
    kpis_[3]->setValue(static_cast<int64_t>(rows.size()));
    kpis_[3]->setColor(rows.empty() ? appColors().ok : appColors().danger);
    // The rows must be in the member before fitRows, whose model counts them there. The card above
    // is set first because the move empties the argument.
    lowRows_ = std::move(rows);
    fitRows(lowView_);
    lowView_->setVisible(!lowRows_.empty());
    allStocked_->setVisible(lowRows_.empty());
}

void DashboardScreen::showRecent() {
    const auto& docs = scope_->documents({db::documentKinds::receipt, db::documentKinds::invoice}).value();
    // The smaller of the two keeps the copy inside the list: 3 documents give 3 rows, 50 give 8.
    // They are taken in the list's own order, without sorting here.
    const auto n = static_cast<std::ptrdiff_t>(std::min<size_t>(docs.size(), kListed));
    // Copied, so the row numbers the view draws with keep matching these rows until the next
    // fitRows, even if the shared list changes in between.
    recentRows_.assign(docs.begin(), docs.begin() + n);
    fitRows(recentView_);
    recentView_->setVisible(!recentRows_.empty());
    noSales_->setVisible(recentRows_.empty());
}

QString DashboardScreen::recentTitle(int row) const {
    const db::Document& d = recentRows_[static_cast<size_t>(row)];
    // A sale with a party whose name is not in the map falls through to the walk-in title as well,
    // for instance before the customers have loaded.
    if (d.partyId) {
        const auto it = customerNames_.constFind(*d.partyId);
        if (it != customerNames_.constEnd()) return *it;
    }
    return currentL()(texts::dashWalkInCustomer);
}

QString DashboardScreen::recentLine(int row) const {
    const db::Document& d = recentRows_[static_cast<size_t>(row)];
    // The time is local and on the 24-hour clock, so five past nine in the evening reads 21:05.
    // The day is not shown, even for a sale from an earlier one.
    return isolate(d.number) + QStringLiteral(" · ") + isolate(d.date.toLocalTime().toString(QStringLiteral("HH:mm")));
}

void DashboardScreen::showModules() {
    const auto& modules = scope_->activeModules().value();
    bool pos = false;
    std::vector<const VantrelModule*> withTiles;
    for (const VantrelModule* m : modules) {
        if (m->id == QLatin1String("pos")) pos = true;
        if (m->hasDashboardTile()) withTiles.push_back(m);
    }
    // Set before the early return below, because the checkout module can come or go while the
    // modules with tiles stay the same.
    checkout_->setVisible(pos);
    // Compares the same modules in the same order. If nothing differs the tiles stay alive and
    // keep their state; a change of order alone rebuilds them.
    if (withTiles == tileModules_) return;
    tileModules_ = withTiles;
    // Deleting a widget also takes it out of its grid layout, so no empty cell entry is left
    // behind.
    for (QWidget* t : tiles_) delete t;
    tiles_.clear();
    for (const VantrelModule* m : tileModules_) {
        // A module may announce a tile and still return null; it is skipped, so tiles_ can be
        // shorter than tileModules_ and their indexes need not match.
        if (QWidget* tile = m->dashboardTile(scope_, tileArea_)) tiles_.push_back(tile);
    }
    tileArea_->setVisible(!tiles_.empty());
    // The width has not changed, so without this placeAll would return early and leave the new
    // tiles outside the grid.
    placed_ = false;
    placeAll();
}

int DashboardScreen::kpiColumns() const { return kpiGrid_->columns(); }

bool DashboardScreen::sectionsSideBySide() const { return sections_->direction() != QBoxLayout::TopToBottom; }

// Runs on every resize but works only on the first call, after new tiles, or when the width
// crosses kWideAbove: going from 950 to 1200 changes nothing, from 950 to 880 rearranges.
void DashboardScreen::placeAll() {
    const bool wide = width() > kWideAbove;
    if (placed_ && wide == wide_) return;
    wide_ = wide;
    placed_ = true;
    // Makes the figure grid lay itself out again under the column limit for the new width.
    kpiGrid_->invalidate();

    sections_->setDirection(wide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Index 0 is the recent sales and 1 the short stock. Side by side they share the width 3 to 2,
    // about 600 and 400 of 1000; stacked, zero leaves the heights to their contents.
    sections_->setStretch(0, wide_ ? 3 : 0);
    sections_->setStretch(1, wide_ ? 2 : 0);

    const int tileCols = tileColumns();
    // A tile's cell depends on the column count, so they are all taken out before being added
    // again. Removing one from the layout does not delete it.
    for (QWidget* t : tiles_) tileGrid_->removeWidget(t);
    // Filled row by row: in two columns the third tile goes to row 1, column 0; in one column it
    // goes to row 2.
    for (size_t i = 0; i < tiles_.size(); ++i)
        tileGrid_->addWidget(tiles_[i], static_cast<int>(i) / tileCols, static_cast<int>(i) % tileCols, Qt::AlignTop);
    // The second column must lose its stretch in the narrow layout, or it would go on claiming
    // half the width while empty.
    for (int c = 0; c < 2; ++c) tileGrid_->setColumnStretch(c, c < tileCols ? 1 : 0);
}

// Also gives the widgets their first texts, as the constructor creates them with empty strings.
void DashboardScreen::retranslate() {
    const L l = currentL();
    checkout_->setText(l(texts::dashOpenCheckout));
    kpis_[0]->setLabel(l(texts::dashTodaysSales));
    kpis_[1]->setLabel(l(texts::dashSalesToday));
    kpis_[2]->setLabel(l(texts::dashCustomerDebts));
    kpis_[3]->setLabel(l(texts::dashLowStock));
    recent_->setTitle(l(texts::dashRecentSales));
    low_->setTitle(l(texts::dashLowStock));
    noSales_->setText(l(texts::dashNoSalesYet));
    // The walk-in title is looked up while a row is drawn, so a repaint is enough to bring it into
    // the new language.
    recentView_->viewport()->update();
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAll();
}

void DashboardScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
