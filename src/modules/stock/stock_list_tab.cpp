/*
 * Shows a filtered part of the stock lines as cards, or an empty page when the filter leaves none.
 * The tab passes the full list to its model, which keeps its own filtered copy according to the
 * kind fixed at construction; the tab then picks the page from the model's row count. Cards are
 * not stored: the delegate asks for one by row, and it is built from the kept lines, the kept time
 * and the costs flag, in the language current at that moment.
 */
#include "modules/stock/stock_list_tab.h"

#include <QEvent>
#include <QListView>

#include <cmath>

#include "app/lists/card_delegate.h"
#include "app/theme/ui_language.h"
#include "app/widgets/empty_state.h"
#include "app/widgets/row_list.h"
#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "l10n/pos_texts.h"
#include "l10n/stock_texts.h"
#include "modules/stock/stock_views.h"

namespace vantrel {

namespace {
// The quantity kept whole, so that a level below 0 reads "-3" in Arabic too, then its unit.
QString qtyWithUnit(const L& l, int64_t qty, const QString& unit) {
    return qtyInText(qty) + QLatin1Char(' ') + unitLabel(l, unit);
}
}  // namespace

StockListModel::StockListModel(StockListKind kind, QObject* parent) : QAbstractListModel(parent), kind_(kind) {}

// A valid parent is one of the rows, and rows of this flat list have no children.
int StockListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant StockListModel::data(const QModelIndex& index, int role) const {
    // This bound check guards lineAt and cardAt, which index the vector unchecked.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return lineAt(index.row()).product.name;
    if (role == Qt::AccessibleTextRole) {
        const ListCard c = cardAt(index.row());
        return c.title + QStringLiteral(", ") + c.subtitle + QStringLiteral(", ") + c.endTop;
    }
    return {};
}

void StockListModel::setLines(const std::vector<StockLine>& lines, const QDateTime& now) {
    // The filter can change the number and order of rows at will, so the whole model is reset
    // rather than patched.
    beginResetModel();
    now_ = now;
    // The time kept here both filters the lines and later counts the days on their cards, so the
    // two agree until the next setLines.
    lines_ = kind_ == StockListKind::toOrder ? linesToOrder(lines) : linesNotSelling(lines, now);
    endResetModel();
}

void StockListModel::setShowsCosts(bool shows) {
    if (shows == showsCosts_) return;
    showsCosts_ = shows;
    // With no rows the last index would be index(-1), which is invalid, hence the check.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

ListCard StockListModel::cardAt(int row) const {
    const L l = currentL();
    const StockLine& line = lineAt(row);
    ListCard c;
    c.title = line.product.name;
    if (kind_ == StockListKind::toOrder) {
        // Rounds to the nearest whole unit of quantity, halves away from zero: 1499.6 becomes
        // 1500.
        const auto rate = static_cast<int64_t>(std::llround(line.perDay));
        c.subtitle = qtyWithUnit(l, line.stock, line.product.unit) + QStringLiteral(" · ") +
                     texts::stockPerDay(l, formatQty(rate));
        // "Suggested" reads above the figure.
        c.endTop = l(texts::stockSuggested);
        c.endBottom = qtyWithUnit(l, line.toOrder, line.product.unit);
        c.bottomIsFigure = true;
        return c;
    }
    c.subtitle = line.lastSale ? texts::stockNoSaleFor(l, wholeDaysSince(*line.lastSale, now_))
                               : l(texts::stockNeverSold);
    c.endTop = qtyWithUnit(l, line.stock, line.product.unit);
    if (showsCosts_) {
        c.endBottom = formatMoney(amountForQty(line.stock, line.product.cost));
        c.endBottomIsMoney = true;
    }
    return c;
}

StockListTab::StockListTab(StockListKind kind, QWidget* parent)
    : QStackedWidget(parent), model_(new StockListModel(kind, this)) {
    empty_ = new EmptyState(QStringLiteral("check_circle"), QString(), nullptr, this);
    view_ = new QListView(this);
    view_->setObjectName(kind == StockListKind::toOrder ? QStringLiteral("toOrderRows") : QStringLiteral("notSellingRows"));
    view_->setModel(model_);
    view_->setItemDelegate(
        new ListCardDelegate([this](int row) { return model_->cardAt(row); }, ListCardDelegate::Look::Card, view_));
    styleRowList(view_);
    addWidget(empty_);
    addWidget(view_);
    empty_->setText(currentL()(texts::stockNoData));
    showRows();
}

void StockListTab::setLines(const std::vector<StockLine>& lines, const QDateTime& now) {
    model_->setLines(lines, now);
    showRows();
}

void StockListTab::setShowsCosts(bool shows) {
    model_->setShowsCosts(shows);
    view_->viewport()->update();
}

bool StockListTab::showsEmptyState() const { return currentWidget() == empty_; }

// The cast gives both branches one type; pointers to two unrelated widget classes have none in
// common.
void StockListTab::showRows() { setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : view_); }

void StockListTab::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        empty_->setText(currentL()(texts::stockNoData));
        // Card texts are built on request, so a repaint is enough to change their language.
        view_->viewport()->update();
    }
    QStackedWidget::changeEvent(event);
}

}  // namespace vantrel
