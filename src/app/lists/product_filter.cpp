/*
 * Copies the searchable fields of a product list into parallel vectors and answers queries by
 * substring, returning positions in that list.
 */
#include "app/lists/product_filter.h"

namespace vantrel {

// The three vectors grow together, so one index means the same product in each.
ProductSearchIndex::ProductSearchIndex(const std::vector<ListedProduct>& products) {
    names_.reserve(products.size());
    barcodes_.reserve(products.size());
    active_.reserve(products.size());
    for (const ListedProduct& p : products) {
        names_.push_back(p.name.toLower());
        barcodes_.push_back(p.barcode.value_or(QString()));
        active_.push_back(p.active);
    }
}

// Rows in `within` must come from this same index, as they are not range-checked. Their order is
// kept, and an empty query keeps the active ones.
std::vector<int> ProductSearchIndex::filter(const QString& query, const std::vector<int>* within) const {
    const QString q = query.toLower();
    std::vector<int> out;
    const auto keep = [&](int i) {
        if (!active_[i]) return;
        if (q.isEmpty() || names_[i].contains(q) || barcodes_[i].contains(q)) out.push_back(i);
    };
    if (within) {
        out.reserve(within->size());
        for (int i : *within) keep(i);
    } else {
        out.reserve(names_.size());
        for (int i = 0; i < size(); ++i) keep(i);
    }
    return out;
}

// Builds a whole index per call; for repeated queries keep one.
std::vector<int> filteredProducts(const std::vector<ListedProduct>& products, const QString& query) {
    return ProductSearchIndex(products).filter(query);
}

}  // namespace vantrel
