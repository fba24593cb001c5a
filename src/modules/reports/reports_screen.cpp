/*
 * Shows the report of one chosen period and keeps it current while the screen is on view. Table
 * changes, a new day and a new period all ask for a computation through one gate that lets a
 * single one run at a time; a generation counter discards a result whose period is no longer the
 * chosen one. The last accepted report is kept, and its panels are rebuilt from it whenever names,
 * rights or language change, without computing again. The builders also record their rows as plain
 * text, which the accessor methods return, and collect the layouts that are turned when the width
 * changes.
 */
#include "modules/reports/reports_screen.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>

#include "app/widgets/current_page_stack.h"
#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "app/scope/live_while_shown.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/click_write.h"
#include "app/widgets/figure_card.h"
#include "app/widgets/figure_grid.h"
#include "app/widgets/flow_layout.h"
#include "app/widgets/labels.h"
#include "app/widgets/reading_side.h"
#include "app/widgets/payment_method_name.h"
#include "app/widgets/section.h"
#include "app/widgets/start_end_layout.h"
#include "core/async/continue_on.h"
#include "core/auth/permission.h"
#include "core/db/app_database.h"
#include "core/db/live_query.h"
#include "core/money/money_text.h"
#include "core/services/report_names.h"
#include "l10n/reports_texts.h"
#include "modules/reports/report_charts.h"
#include "modules/reports/report_export.h"

namespace vantrel {

namespace {

constexpr int kGap = 12;
constexpr int kPanelGap = 16;
const QColor kNetSalesColour(0xFF5B8BFF);

// Both limits are exclusive: 1101 gives five columns, 1100 gives three and 700 gives two.
int tilesPerRowFor(int width) { return width > 1100 ? 5 : width > 700 ? 3 : 2; }

FigureCard* tile(const QString& label, int64_t value, const QColor& colour, const QString& line, QWidget* parent) {
    auto* card = new FigureCard(FigureCard::Kind::Amount, parent);
    card->setObjectName(QStringLiteral("reportTile"));
    card->setLabel(label);
    card->setValue(value);
    card->setFigureColor(colour);
    card->setLine(line);
    return card;
}

// A percentage inside a sentence: isolated in Arabic, so its sign and "%" stay beside its digits.
QString numberInText(const L& l, const QString& number) { return l.rightToLeft() ? isolate(number) : number; }

QLabel* noData(QWidget* parent) {
    auto* l = plainLabel(currentL()(texts::repNoData), parent);
    l->setAlignment(Qt::AlignCenter);
    l->setContentsMargins(0, 24, 0, 24);
    return l;
}

// A line: a text at the start and a bold amount at its end, or under it in a narrow window.
QWidget* amountLine(const QString& text, int64_t amount, QWidget* parent, const QString& sub = QString()) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("reportLine"));
    auto* h = new StartEndLayout(row, 12, 2);
    auto* texts = new QWidget(row);
    texts->setObjectName(QStringLiteral("reportLineTexts"));
    auto* left = new QVBoxLayout(texts);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    auto* title = plainLabel(text, texts);
    title->setWordWrap(true);
    // Every name of a list at the reading side, a Latin one ("CCP", a product) as an Arabic one.
    alignToReadingSide(title);
    left->addWidget(title);
    // Without a second text no label is made, so a payment or ranked line carries no empty space
    // under its title.
    if (!sub.isEmpty()) {
        auto* under = plainLabel(sub, TextStyle::BodySmall, texts);
        under->setWordWrap(true);
        alignToReadingSide(under);
        left->addWidget(under);
    }
    h->addWidget(texts);
    auto* value = new QLabel(formatMoney(amount), row);
    value->setObjectName(QStringLiteral("reportLineAmount"));
    QFont f = value->font();
    f.setBold(true);
    value->setFont(f);
    h->addWidget(value);
    return row;
}

}  // namespace

// Builds the fixed frame once: title, export button, period buttons and a stack of two pages, busy
// bar and report. The buttons get their texts from retranslate at the end, and the report panels
// come later from showReport.
ReportsScreen::ReportsScreen(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(12);

    auto* top = new QHBoxLayout();
    title_ = plainLabel(QString(), TextStyle::PageTitle, this);
    top->addWidget(title_);
    top->addStretch();
    export_ = new QPushButton(this);
    export_->setIcon(materialIcon(QStringLiteral("file_download")));
    // Hidden until the first report is shown, because there is nothing to export before that.
    export_->setVisible(false);
    connect(export_, &QPushButton::clicked, this, &ReportsScreen::exportNow);
    top->addWidget(export_);
    outer->addLayout(top);

    // The periods side by side, going on to a second line in a narrow window: each whole.
    auto* segments = new QWidget(this);
    auto* segRow = new FlowLayout(segments, 0);
    periods_ = new QButtonGroup(this);
    periods_->setExclusive(true);
    for (Period p : allPeriods) {
        auto* b = new QPushButton(segments);
        b->setCheckable(true);
        fillWhileChecked(b);  // the current period stands out filled
        // The enum value serves as the button's id, which lets the click handler turn the id back
        // into a Period and other code find a button by its period.
        periods_->addButton(b, int(p));
        segRow->addWidget(b);
    }
    outer->addWidget(segments);
    connect(periods_, &QButtonGroup::idClicked, this, [this](int id) { pick(Period(id)); });

    body_ = new CurrentPageStack(this);
    auto* progressPage = new QWidget(body_);
    auto* pv = new QVBoxLayout(progressPage);
    auto* progress = makeBusyBar(progressPage);
    progress->setMaximumWidth(240);
    pv->addStretch();
    pv->addWidget(progress, 0, Qt::AlignHCenter);
    pv->addStretch();
    // The order of the two pages matters: this one is index 0 and stands first, and showReport
    // switches to index 1.
    body_->addWidget(progressPage);
    auto* scroll = new QScrollArea(body_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget(scroll);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(kPanelGap);
    scroll->setWidget(content_);
    body_->addWidget(scroll);
    outer->addWidget(body_, 1);

    // The remembered period, read once: the first time the settings are there.
    auto readPeriod = [this] {
        // Until the settings are loaded the stored value cannot be told from an absent one, so the
        // read waits for a later change signal. Once it is done, or the user has picked a period,
        // later settings changes no longer move the selection.
        if (periodRead_ || !scope_->settings().isLoaded()) return;
        periodRead_ = true;
        const Period stored = periodFromKey(scope_->setting(QStringLiteral("report_period")));
        if (stored != period_) {
            period_ = stored;
            periods_->button(int(period_))->setChecked(true);
            // A computation already running was started for the default period; the new number
            // makes its result be dropped.
            ++generation_;
            requestCompute();
        }
    };
    // Setting the check from code does not emit idClicked, so this marks the starting period
    // without going through pick and writing the setting.
    periods_->button(int(period_))->setChecked(true);
    connect(&scope_->settings(), &ObservableBase::changed, this, readPeriod);

    midnight_ = new MidnightTimer([scope] { return scope->platform().now(); }, this);
    // The range is taken from the clock only when a computation starts, so a report left open
    // overnight would keep yesterday's end without this.
    connect(midnight_, &MidnightTimer::midnight, this, [this] {
        if (live_->running()) requestCompute();
    });
    live_ = new LiveWhileShown(this, [this](QObject* holder) { startLive(holder); });
    // Names show as they change; costs appear or go with the signed-in user's rights.
    for (ObservableBase* names : {static_cast<ObservableBase*>(&scope_->categories()),
                                  static_cast<ObservableBase*>(&scope_->parties(QStringLiteral("customer"))),
                                  static_cast<ObservableBase*>(&scope_->session()),
                                  static_cast<ObservableBase*>(&scope_->rolePerms())}) {
        // A report holds ids, not names, and the cost rows are chosen while building. Rebuilding
        // from the kept report is therefore enough, with no new query.
        connect(names, &ObservableBase::changed, this, [this] {
            if (report_) showReport();
        });
    }
    retranslate();
    // Called once directly for settings that were loaded before the connection was made and may
    // not signal again. It stands after the creation of live_, which requestCompute consults.
    readPeriod();
}

QAbstractButton* ReportsScreen::periodButton(Period p) const { return periods_->button(int(p)); }

void ReportsScreen::pick(Period p) {
    periodRead_ = true;  // the user's choice wins over a late settings read
    periods_->button(int(p))->setChecked(true);
    // Clicking the current period neither writes nor computes, yet it still counts as the user's
    // choice because the flag above is already set.
    if (p == period_) return;
    period_ = p;
    // Written without waiting: the screen does not depend on the write. One the store cannot take
    // is said (the period is shown all the same, only not remembered).
    writeSetting(this, scope_, QStringLiteral("report_period"), periodKey(p));
    // Raised before the request, so that a computation still running for the former period is
    // recognised as outdated when it ends.
    ++generation_;
    requestCompute();
}

void ReportsScreen::startLive(QObject* holder) {
    // A change signal only: each notice on these tables asks for one more computation, and the
    // notices that arrive during one are folded into the next.
    auto* changes = scope_->db().watch<int>(
        {QStringLiteral("documents"), QStringLiteral("document_lines"), QStringLiteral("payments"),
         QStringLiteral("expenses")},
        [](db::Session&) { return 0; }, holder);
    // Nothing here computes directly; a computation on showing the screen comes from this signal
    // too.
    connect(changes, &db::LiveQueryBase::changed, this, &ReportsScreen::requestCompute);
    // Every user not deleted, inactive ones too: they made past sales.
    auto* users = scope_->db().watch<QHash<QString, QString>>(
        {QStringLiteral("users")}, [](db::Session& s) { return reportUserNamesIn(s); }, holder);
    connect(users, &db::LiveQueryBase::changed, this, [this, users] {
        // Copied into the screen because buildExtra reads the names at every rebuild, whichever
        // signal caused it.
        userNames_ = users->value();
        if (report_) showReport();
    });
}

void ReportsScreen::requestCompute() {
    if (!live_ || !live_->running()) return;  // computed again when shown
    // Requests made during a computation leave only a flag, not a queue: five notices in that time
    // lead to one further run, which reads the tables after them all.
    if (computing_) {
        pending_ = true;
        return;
    }
    compute();
}

// Starts one computation; requestCompute is the way in, as it makes sure that none is running. The
// pending flag is cleared at the start, so whatever sets it afterwards is a change this run may
// have missed.
void ReportsScreen::compute() {
    computing_ = true;
    pending_ = false;
    ++computations_;
    // The number is captured by value and compared with the member at the end. A difference means
    // the period was changed while the computation ran.
    const int generation = generation_;
    const auto [from, to] = periodRange(period_, scope_->platform().now());
    continueOn(this, computePeriodReport(scope_->db(), from, to))
        .then([this, generation](const PeriodReport& report) {
            // Must be cleared before requestCompute below, which would otherwise only set the
            // pending flag again and start nothing.
            computing_ = false;
            if (generation == generation_) {
                report_ = report;
                showReport();
            } else {
                pending_ = true;  // the period changed meanwhile: its own report is due
            }
            if (pending_) requestCompute();
        })
        .onFailed([this] {
            // After a failure the last report stays as it is. A new run starts only if one was
            // asked for meanwhile, so a lasting error does not repeat in a loop.
            computing_ = false;
            if (pending_) requestCompute();
        });
}

// Zero until the first report has built its tiles.
int ReportsScreen::tilesPerRow() const { return tileGrid_ ? tileGrid_->columns() : 0; }

QStringList ReportsScreen::tileLabels() const {
    QStringList out;
    for (FigureCard* t : tileWidgets_) out << t->label();
    return out;
}

QStringList ReportsScreen::tileLines() const {
    QStringList out;
    for (FigureCard* t : tileWidgets_) out << t->line();
    return out;
}

QStringList ReportsScreen::bestSellerLines() const { return bestLines_; }
QStringList ReportsScreen::paymentLines() const { return paymentLines_; }
// Panel 0 is sales per user, 1 categories and 2 customers, the order of the array in buildExtra.
// An index outside the filled list gives an empty result.
QStringList ReportsScreen::rankedLines(int panel) const {
    return panel >= 0 && panel < int(ranked_.size()) ? ranked_[size_t(panel)] : QStringList();
}
QStringList ReportsScreen::vatLines() const { return vat_; }

// The first row speaks for all, since placeRows gives every collected row the same direction.
// Before the first report there are none and the answer is false.
bool ReportsScreen::sideBySide() const {
    return !splitRows_.empty() && splitRows_.front()->direction() != QBoxLayout::TopToBottom;
}

// Needs a report, and a tile list emptied by showReport, because it only appends. Without the cost
// right three tiles remain: net sales, VAT and returns.
QWidget* ReportsScreen::buildTiles() {
    const L l = currentL();
    const ReportSummary& s = report_->summary;
    const bool costs = scope_->can(Permission::viewCosts);
    const AppColors& c = appColors();
    auto* tiles = new QWidget(content_);
    // Five to a row on a wide page, three or two on narrower ones, fewer where a figure would
    // not stand whole.
    tileGrid_ = new FigureGrid({5, 3, 2, 1}, tiles, kGap);
    tileGrid_->setMostColumns(tilesPerRowFor);
    const int64_t net = s.revenue - s.returns;
    tileWidgets_.push_back(tile(l(texts::repNetSales), net, kNetSalesColour, l.items(s.sales), tiles));
    if (costs) {
        tileWidgets_.push_back(tile(l(texts::repGrossMargin), s.margin(), c.ok,
                                    l(texts::repMarginRate) + QStringLiteral(": ") + numberInText(l, fractionPercentText(l, s.marginRate())),
                                    tiles));
        const int64_t profit = s.margin() - report_->expenses;
        // Only a loss is drawn in the danger colour; a profit of exactly zero counts as fine.
        tileWidgets_.push_back(tile(l(texts::repNetProfit), profit, profit < 0 ? c.danger : c.ok,
                                    l(texts::repExpenses) + QStringLiteral(": ") + moneyInText(report_->expenses), tiles));
    }
    tileWidgets_.push_back(tile(l(texts::repVatCollected), s.vat, QColor(), QString(), tiles));
    // The second line of this tile is the cost of goods, so it is left empty without the cost
    // right although the tile itself stays.
    tileWidgets_.push_back(tile(l(texts::repReturns), s.returns, c.warning,
                                costs ? l(texts::repCostOfGoods) + QStringLiteral(": ") + moneyInText(s.cost) : QString(),
                                tiles));
    for (FigureCard* t : tileWidgets_) tileGrid_->addWidget(t);
    return tiles;
}

QWidget* ReportsScreen::buildSalesPanels() {
    const L l = currentL();
    const bool costs = scope_->can(Permission::viewCosts);
    auto* row = new QWidget(content_);
    auto* box = new QBoxLayout(QBoxLayout::TopToBottom, row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(kPanelGap);

    auto* best = new Section(l(texts::repBestSellers), row);
    bestLines_.clear();
    // An empty list gets the notice, and the loop below then adds nothing to it.
    if (report_->topProducts.empty()) best->setContent(noData(best));
    int rank = 0;
    for (const ProductStat& p : report_->topProducts) {
        ++rank;
        QString sub = l(texts::repQuantity) + QStringLiteral(": ") + qtyInText(p.qty);
        if (costs) sub += QStringLiteral(" · ") + l(texts::repGrossMargin) + QStringLiteral(": ") + moneyInText(p.margin);
        sub = sub.trimmed();
        auto* line = new QWidget(best);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        auto* badge = new QLabel(QString::number(rank), line);
        badge->setAlignment(Qt::AlignCenter);
        // The style's corner radius of 12 is half this side, which makes the square a circle.
        // Changing one calls for changing the other.
        badge->setFixedSize(24, 24);
        QFont bf = badge->font();
        bf.setPointSize(12);
        badge->setFont(bf);
        badge->setStyleSheet(QStringLiteral("background: rgba(91,139,255,0.18); border-radius: 12px;"));
        h->addWidget(badge);
        h->addWidget(amountLine(p.label, p.revenue, line, sub), 1);
        best->contentLayout()->addWidget(line);
        // The same row as text, with fields split by a bar: rank, name, second line, amount. It
        // takes the already built second line, so it leaves the margin out whenever the screen
        // does.
        bestLines_ << QString::number(rank) + QLatin1Char('|') + p.label + QLatin1Char('|') + sub + QLatin1Char('|') +
                          formatMoney(p.revenue);
    }
    auto* pay = new Section(l(texts::repPaymentMethods), row);
    pay->contentLayout()->setSpacing(6);
    paymentLines_.clear();
    if (report_->paymentsByMethod.empty()) pay->setContent(noData(pay));
    for (const MethodTotal& m : report_->paymentsByMethod) {
        pay->contentLayout()->addWidget(amountLine(methodName(l, m.method), m.amount, pay));
        paymentLines_ << methodName(l, m.method) + QLatin1Char('|') + formatMoney(m.amount);
    }
    // Side by side the two panels share the width 3 to 2. Aligned to the top, the shorter one
    // keeps its own height instead of stretching to match the other.
    box->addWidget(best, 3, Qt::AlignTop);
    box->addWidget(pay, 2, Qt::AlignTop);
    // Collected so that placeRows can turn it; until then it stands top to bottom.
    splitRows_.push_back(box);
    return row;
}

QWidget* ReportsScreen::buildExtra() {
    const L l = currentL();
    const AppColors& c = appColors();
    const PeriodExtra& e = report_->extra;
    auto* extra = new QWidget(content_);
    auto* v = new QVBoxLayout(extra);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(kPanelGap);

    // Comparison and discounts.
    auto* cmp = new Section(QString(), extra);
    auto* cmpRow = new QWidget(cmp);
    auto* ch = new QBoxLayout(QBoxLayout::LeftToRight, cmpRow);
    ch->setContentsMargins(0, 0, 0, 0);
    ch->setSpacing(24);
    cmpBox_ = ch;
    // Net sales as in the first tile, and the figure that the previous period's net sales are
    // compared with.
    const int64_t current = report_->summary.revenue - report_->summary.returns;
    comparison_ = new QLabel(l(texts::repVsPrevious) + QStringLiteral(": ") + numberInText(l, changePercentText(l, current, e.previousNetSales)),
                             cmpRow);
    QFont bold = comparison_->font();
    bold.setBold(true);
    comparison_->setFont(bold);
    QPalette cp = comparison_->palette();
    // An unchanged figure takes the good colour, matching the plus sign that changePercentText
    // gives it.
    cp.setColor(QPalette::WindowText, current < e.previousNetSales ? c.danger : c.ok);
    comparison_->setPalette(cp);
    discounts_ = plainLabel(l(texts::repDiscounts) + QStringLiteral(": ") + moneyInText(e.discounts), cmpRow);
    ch->addWidget(comparison_, 0, Qt::AlignLeading);
    ch->addWidget(discounts_, 0, Qt::AlignLeading);
    ch->addStretch();
    cmp->setContent(cmpRow);
    v->addWidget(cmp);

    // Busy hours.
    auto* busy = new Section(l(texts::repBusyHours), extra);
    hourChart_ = new HourChart(busy);
    hourChart_->setHours(e.byHour);
    // An empty chart remains a hidden child of its section, so hourChart_ still points to a live
    // widget.
    if (hourChart_->empty()) {
        hourChart_->hide();
        busy->setContent(noData(busy));
    } else {
        // As tall as its hint: a font with taller lines (Cairo) makes room for the hours under the bars.
        busy->setContent(hourChart_);
    }
    v->addWidget(busy);

    // The ranked panels.
    QHash<QString, QString> users;
    for (const auto& u : scope_->users().value()) users.insert(u.id, u.name);
    // Merged second so that a name from the watched query replaces the same id from the scope. The
    // scope's names serve until that query has delivered, and the query adds the inactive users.
    for (auto it = userNames_.cbegin(); it != userNames_.cend(); ++it) users.insert(it.key(), it.value());
    QHash<QString, QString> categories;
    for (const auto& cat : scope_->categories().value()) categories.insert(cat.id, cat.name);
    QHash<QString, QString> customers;
    for (const auto& p : scope_->parties(QStringLiteral("customer")).value()) customers.insert(p.id, p.name);
    auto* rankedRow = new QWidget(extra);
    auto* rbox = new QBoxLayout(QBoxLayout::TopToBottom, rankedRow);
    rbox->setContentsMargins(0, 0, 0, 0);
    rbox->setSpacing(kPanelGap);
    // Resets all three lists at once, so the index used below is in range and nothing of the
    // previous report remains.
    ranked_.assign(3, {});
    struct Panel {
        Text title;
        // The rows and names are borrowed pointers into the report and the local maps above. They
        // are valid only within this call and must not be captured for later.
        const std::vector<Ranked>* rows;
        const QHash<QString, QString>* names;
        QString fallback;
    };
    const Panel panels[3] = {{texts::repPerUser, &e.byUser, &users, QStringLiteral("—")},
                             {texts::repByCategory, &e.byCategory, &categories, l(texts::repNoCategory)},
                             {texts::repBestCustomers, &e.topCustomers, &customers, QStringLiteral("—")}};
    for (int i = 0; i < 3; ++i) {
        auto* sec = new Section(l(panels[i].title), rankedRow);
        sec->contentLayout()->setSpacing(4);
        if (panels[i].rows->empty()) sec->setContent(noData(sec));
        // The screen shows the first eight in the order the report gives them; the exported sheets
        // go through the whole list.
        const size_t n = std::min<size_t>(8, panels[i].rows->size());
        for (size_t k = 0; k < n; ++k) {
            const Ranked& r = (*panels[i].rows)[k];
            const QString name = nameOr(*panels[i].names, r.key, panels[i].fallback);
            sec->contentLayout()->addWidget(amountLine(name, r.total, sec));
            ranked_[size_t(i)] << name + QLatin1Char('|') + formatMoney(r.total);
        }
        rbox->addWidget(sec, 1, Qt::AlignTop);
    }
    splitRows_.push_back(rbox);
    v->addWidget(rankedRow);

    // VAT and G50.
    auto* vat = new Section(l(texts::repVatTitle), extra);
    auto* table = new QWidget(vat);
    auto* g = new QGridLayout(table);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(3);
    for (int col = 0; col < 3; ++col) g->setColumnStretch(col, 1);
    const Text heads[3] = {texts::repRate, texts::repExclVat, texts::repVat};
    for (int col = 0; col < 3; ++col) {
        auto* h = new QLabel(l(heads[col]), table);
        h->setFont(bold);
        // A long heading goes on to a second line in a narrow window. It takes its column's width
        // and sets its text at the column's side itself: given only the width its hint asks, a
        // heading that fits the column on one line broke in two in a row one line high.
        h->setWordWrap(true);
        h->setAlignment((col == 0 ? Qt::AlignLeading : Qt::AlignTrailing) | Qt::AlignVCenter);
        g->addWidget(h, 0, col);
    }
    auto* divider = new QFrame(table);
    divider->setFrameShape(QFrame::HLine);
    g->addWidget(divider, 1, 0, 1, 3);
    vat_.clear();
    // Rows 0 and 1 of the grid hold the headings and the divider. With two rates the lines take
    // rows 2 and 3, and a stamp goes to row 4.
    int r = 2;
    for (const VatLine& line : e.vat.lines) {
        // Isolated left to right, so "19.0 %" reads the same in Arabic, at the start of its column.
        auto* rate = new QLabel(isolate(reportRateText(l, line.rate)), table);
        rate->setTextFormat(Qt::PlainText);
        g->addWidget(rate, r, 0, Qt::AlignLeading);
        g->addWidget(new QLabel(formatMoney(line.base), table), r, 1, Qt::AlignTrailing);
        g->addWidget(new QLabel(formatMoney(line.vat), table), r, 2, Qt::AlignTrailing);
        vat_ << reportRateText(l, line.rate) + QLatin1Char('|') + formatMoney(line.base) + QLatin1Char('|') + formatMoney(line.vat);
        ++r;
    }
    if (e.vat.stamp > 0) {
        g->addWidget(new QLabel(l(texts::repStamp), table), r, 0, Qt::AlignLeading);
        g->addWidget(new QLabel(formatMoney(e.vat.stamp), table), r, 2, Qt::AlignTrailing);
        // The two bars together stand for the empty base amount, so this line splits into three
        // fields like the others.
        vat_ << l(texts::repStamp) + QStringLiteral("||") + formatMoney(e.vat.stamp);
    }
    vat->contentLayout()->addWidget(table);
    vat->contentLayout()->addSpacing(6);
    auto* note = plainLabel(l(texts::repG50Note), TextStyle::BodySmall, vat);
    note->setWordWrap(true);
    vat->contentLayout()->addWidget(note);
    v->addWidget(vat);
    return extra;
}

// Rebuilds the whole page from the kept report, so it may be called for any change of data, names,
// rights or language. It runs in a fixed order: drop the old panels and the pointers to their
// layouts, build the new ones, then place them for the current width.
void ReportsScreen::showReport() {
    if (!report_) return;
    const L l = currentL();
    // Replace the previous report's panels.
    while (QLayoutItem* item = contentLayout_->takeAt(0)) {
        // Deferred deletion lets events or signals still on their way to an old panel finish. The
        // layout item is a separate object that takeAt hands over, so it is deleted here, also for
        // the stretch, which has no widget.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    // These hold pointers into the panels just dropped; placeRows would otherwise reach layouts
    // that are about to be deleted.
    splitRows_.clear();
    tileWidgets_.clear();
    cmpBox_ = nullptr;
    contentLayout_->addWidget(buildTiles());
    auto* days = new Section(l(texts::repSalesPerDay), content_);
    // The bars move from the previous report's heights rather than growing from nothing.
    std::vector<DayTotal> before = dayChart_ ? dayChartDays_ : std::vector<DayTotal>();
    dayChart_ = new DayChart(days);
    // The new chart is given the old days and finished at once, so the next setDays has heights to
    // start from. Leaving out the finish would make the old bars themselves begin an animation.
    dayChart_->setDays(std::move(before));
    dayChart_->finishAnimation();
    dayChart_->setDays(report_->salesByDay);
    // Kept apart from the chart, because the next rebuild replaces the chart but needs these days
    // as its starting point.
    dayChartDays_ = report_->salesByDay;
    if (dayChart_->empty()) {
        dayChart_->hide();
        days->setContent(noData(days));
    } else {
        // As tall as its hint: a font with taller lines (Cairo) makes room for the days under the bars.
        days->setContent(dayChart_);
    }
    contentLayout_->addWidget(days);
    contentLayout_->addWidget(buildSalesPanels());
    contentLayout_->addWidget(buildExtra());
    contentLayout_->addStretch();
    export_->setVisible(true);
    body_->setCurrentIndex(1);
    // Comes last because the rows and the comparison labels must exist before their directions can
    // be chosen.
    placeRows();
}

void ReportsScreen::placeRows() {
    // Panels stand side by side when the width given to them exceeds 900. The width is the scroll
    // area's: the content's own is never less than its rows' least, side by side or not.
    const QWidget* room = content_->parentWidget();
    // The fallback takes off the outer layout's two side margins of 16 for the case that the
    // scroll area has no width yet.
    const int w = room != nullptr && room->width() > 0 ? room->width() : width() - 32;
    for (QBoxLayout* box : splitRows_) box->setDirection(w > 900 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The comparison and the discounts share a line while both fit, else the second goes below.
    if (cmpBox_ && comparison_ && discounts_) {
        // Sums both labels, the gap of 24 and 16 on either side. Labels of 200 and 150 need 406,
        // so they share a line from that width on.
        const bool fits = comparison_->sizeHint().width() + 24 + discounts_->sizeHint().width() + 2 * 16 <= w;
        cmpBox_->setDirection(fits ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        cmpBox_->setSpacing(fits ? 24 : 8);
    }
}

void ReportsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only directions and spacing change here; the panels are not rebuilt, so resizing stays
    // cheap.
    placeRows();
}

void ReportsScreen::exportNow() {
    // The export disables this button while it runs, so the check also stops a second export
    // started by a direct call.
    if (!report_ || !export_->isEnabled()) return;
    // The report is passed by value, so a computation that ends during the export cannot change
    // what is written.
    exportReport(this, scope_, *report_, period_, export_);
}

void ReportsScreen::retranslate() {
    const L l = currentL();
    title_->setText(l(texts::repTitle));
    export_->setToolTip(l(texts::repExport));
    export_->setText(l(texts::repExport));
    for (Period p : allPeriods) periods_->button(int(p))->setText(periodLabel(l, p));
    // The panels take their texts when they are built, so a new language means building them
    // again.
    if (report_) showReport();
}

void ReportsScreen::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QWidget::changeEvent(event);
}

}  // namespace vantrel
