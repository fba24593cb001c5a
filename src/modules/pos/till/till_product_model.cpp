/*
 * Serves the till's products as a filtered list: all_ holds the full list and shown_ the indices
 * into it that match the query, so a row number has to go through shown_ to reach its product.
 * setProducts and setQuery compute shown_ anew and reset the view, except when a new list leaves
 * the same ids in the same rows; then, as in setStock, only the rows that differ are announced.
 * The caches depend on this: rowOfId_ follows shown_, wholeRows_ follows the list, levels_ follows
 * both, and pictures_ outlives them because its keys carry the product's update time.
 */
#include "modules/pos/till/till_product_model.h"

#include <QPointer>

#include <limits>

#include "core/async/continue_on.h"

namespace vantrel {

TillProductModel::TillProductModel(QObject* parent) : QAbstractListModel(parent) {}

int TillProductModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant TillProductModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ListedProduct& p = productAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return p.name;
    default:
        return {};
    }
}

// The pointers lead into all_, so the result must not be kept across setProducts.
std::vector<const ListedProduct*> TillProductModel::shownProducts() const {
    std::vector<const ListedProduct*> out;
    out.reserve(shown_.size());
    for (int i : shown_) out.push_back(&all_[static_cast<size_t>(i)]);
    return out;
}

// Builds the id map at the first call after the rows changed and reuses it until they change
// again; an id that is unlisted or filtered out gives an invalid index.
QModelIndex TillProductModel::indexOfProduct(const QString& productId) const {
    if (rowOfIdStale_) {
        rowOfId_.clear();
        rowOfId_.reserve(static_cast<qsizetype>(shown_.size()));
        for (size_t r = 0; r < shown_.size(); ++r) rowOfId_.insert(all_[static_cast<size_t>(shown_[r])].id, static_cast<int>(r));
        rowOfIdStale_ = false;
    }
    const auto it = rowOfId_.constFind(productId);
    return it == rowOfId_.constEnd() ? QModelIndex() : index(*it);
}

// A scan of the list: asked when a tile is chosen or a held sale or the last sale comes back,
// never per row.
const db::Product* TillProductModel::findProduct(const QString& productId) const {
    // A std::map leaves its nodes in place, so pointers handed out earlier survive later inserts.
    if (const auto made = wholeRows_.find(productId); made != wholeRows_.end()) return &made->second;
    for (const ListedProduct& p : all_) {
        if (p.id == productId) return &wholeRows_.emplace(productId, p.toProduct()).first->second;
    }
    return nullptr;
}

void TillProductModel::setProducts(ListedProducts products) {
    // An equal list returns before wholeRows_ is cleared, so rows given by findProduct stay valid.
    if (products == all_) return;
    ListedProducts fresh = std::move(products);
    ProductSearchIndex freshIndex(fresh.rows());
    std::vector<int> freshShown = freshIndex.filter(query_);
    // The same products in the same places (prices, stock flags or pictures changed): update the
    // rows that differ, keeping the view's current tile and scroll position.
    bool samePlaces = freshShown.size() == shown_.size();
    // Shown ids a, b against a, b with a new price for b count as the same places; b, a does not.
    for (size_t r = 0; samePlaces && r < shown_.size(); ++r) {
        samePlaces = fresh[static_cast<size_t>(freshShown[r])].id == all_[static_cast<size_t>(shown_[r])].id;
    }
    // Both paths below replace all_, so rows made from the old list go in either case.
    wholeRows_.clear();
    if (samePlaces) {
        std::vector<int> changed;
        for (size_t r = 0; r < shown_.size(); ++r) {
            if (!(fresh[static_cast<size_t>(freshShown[r])] == all_[static_cast<size_t>(shown_[r])])) {
                changed.push_back(static_cast<int>(r));
            }
        }
        // rowOfId_ is not marked stale here: the same ids are still in the same rows.
        all_ = std::move(fresh);
        index_ = std::move(freshIndex);
        shown_ = std::move(freshShown);
        levels_.clear();
        // Signals come last, when the view reads the new list through data() and productAt().
        for (int r : changed) emit dataChanged(index(r), index(r));
        return;
    }
    beginResetModel();
    levels_.clear();
    all_ = std::move(fresh);
    index_ = std::move(freshIndex);
    shown_ = std::move(freshShown);
    rowOfIdStale_ = true;
    endResetModel();
}

void TillProductModel::setQuery(const QString& query) {
    if (query == query_) return;
    const QString lower = query.toLower();
    // Going from "co" to "cof" hands the filter the rows already shown; going back to "co", or
    // starting from an empty query, does not, since more rows may match than are shown.
    const bool narrowing = !lowerQuery_.isEmpty() ? lower.startsWith(lowerQuery_) : false;
    query_ = query;
    lowerQuery_ = lower;
    refilter(narrowing);
}

void TillProductModel::refilter(bool narrowing) {
    beginResetModel();
    shown_ = index_.filter(query_, narrowing ? &shown_ : nullptr);
    // Levels are kept for shown rows only: a row that was hidden holds an old one.
    levels_.clear();
    rowOfIdStale_ = true;
    endResetModel();
}

void TillProductModel::setStock(QHash<QString, qint64> stock) {
    // Only tracked products draw a stock line, so only their changes repaint.
    constexpr int64_t kUnknown = std::numeric_limits<int64_t>::min();
    if (levels_.size() != all_.size()) levels_.assign(all_.size(), kUnknown);
    std::vector<int> changed;
    for (size_t r = 0; r < shown_.size(); ++r) {
        const size_t i = static_cast<size_t>(shown_[r]);
        const ListedProduct& p = all_[i];
        if (!p.trackStock) continue;
        // A tracked product missing from the map counts as 0.
        const int64_t now = stock.value(p.id, 0);
        // After levels_ was emptied, the old map gives the former level: 5000 there and 4000 in
        // the new one repaints the row, 5000 in both does not.
        const int64_t before = levels_[i] == kUnknown ? stock_.value(p.id, 0) : levels_[i];
        levels_[i] = now;
        if (now != before) changed.push_back(static_cast<int>(r));
    }
    // Replaced after the loop, which reads the old map, and before the signals, whose receivers
    // may call stockOf.
    stock_ = std::move(stock);
    for (int r : changed) emit dataChanged(index(r), index(r));
}

QString TillProductModel::pictureKey(const ListedProduct& p, int side) const {
    // A changed updatedAt gives a new key, so the old picture is no longer found: "p7" at 1200 for
    // 96 pixels is "p7|1200|96".
    return p.id + QLatin1Char('|') + QString::number(p.updatedAt) + QLatin1Char('|') + QString::number(side);
}

// The pointer leads into pictures_, where a later insert can move the image: draw with it at once
// and do not keep it.
const QImage* TillProductModel::picture(int row, int side) const {
    if (row < 0 || row >= rowCount() || side <= 0) return nullptr;
    const ListedProduct& tp = productAt(row);
    if (!tp.hasImage || !fetch_) return nullptr;
    const QString key = pictureKey(tp, side);
    // A kept null image means there is no picture to draw, and stops the fetch from being repeated
    // at every repaint.
    if (const auto it = pictures_.constFind(key); it != pictures_.constEnd()) return it->isNull() ? nullptr : &*it;
    if (pending_.contains(key)) return nullptr;
    // Marked before the fetch starts, so repaints in the meantime do not ask again.
    pending_.insert(key);
    ++fetches_;
    QPointer<const TillProductModel> self(this);
    const QString id = tp.id;
    continueOn(const_cast<TillProductModel*>(this), fetch_(id, side))
        .then([self, key, id](const std::optional<QImage>& image) {
            if (!self) return;
            auto* model = const_cast<TillProductModel*>(self.data());
            model->pending_.remove(key);
            model->pictures_.insert(key, image.value_or(QImage()));
            // The row is looked up anew, since the list or the query may have changed during the
            // fetch; for a product not shown now the picture is kept and nothing repaints.
            const QModelIndex at = model->indexOfProduct(id);
            if (at.isValid()) emit model->dataChanged(at, at);
        })
        .onFailed([self, key] {
            // A failed read draws the tile without its picture until the product changes.
            if (self) {
                auto* model = const_cast<TillProductModel*>(self.data());
                model->pending_.remove(key);
                model->pictures_.insert(key, QImage());
            }
        });
    return nullptr;
}

}  // namespace vantrel
