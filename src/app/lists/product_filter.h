#pragma once
// The till's product filter: active products whose name (in lower case) or barcode (as stored)
// contains the typed text in lower case, in list order. Typing one more character only narrows
// the previous result, so a keystroke on a long catalogue scans only what still matches.

#include <QString>

#include <vector>

#include "core/services/listed_products.h"

namespace vantrel {

// The searchable texts of one product list, made once per list.
class ProductSearchIndex {
public:
    ProductSearchIndex() = default;
    explicit ProductSearchIndex(const std::vector<ListedProduct>& products);

    // Rows (indices into the list) of the active products matching `query`. With `within` (the
    // result for a shorter text that `query` extends) only those rows are looked at.
    std::vector<int> filter(const QString& query, const std::vector<int>* within = nullptr) const;
    int size() const { return static_cast<int>(names_.size()); }

private:
    std::vector<QString> names_;     // lower case
    std::vector<QString> barcodes_;  // as stored; empty when none
    std::vector<bool> active_;
};

// The filter over a list in one call: the rows of `products` to show for `query`.
std::vector<int> filteredProducts(const std::vector<ListedProduct>& products, const QString& query);

}  // namespace vantrel
