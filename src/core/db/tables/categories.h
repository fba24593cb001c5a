#pragma once
// categories: the store's product categories, each a name and a colour.

#include "core/db/table_macros.h"

#include <array>

namespace vantrel::db {

#define VANTREL_CATEGORIES_COLUMNS(X)                     \
    VANTREL_SYNC_COLUMNS(X)                               \
    X(name, "name", Text, NotNull, .maxLength = 80)       \
    X(color, "color", Integer, NotNull, .schemaDefault = "4284189695")

VANTREL_TABLE(ProductCategory, CategoriesCompanion, CategoriesTable, "categories", VANTREL_CATEGORIES_COLUMNS,
              static CategoriesCompanion insert(QString name, CategoriesCompanion rest = {}) {
                  rest.name = std::move(name);
                  return rest;
              })

// Colours are 32-bit ARGB, alpha in the top byte.
namespace categoryColors {
inline constexpr int64_t defaultColor = 0xFF5B8BFF;  // the column's default, 4284189695
// Seeded categories take these in turn, starting again after the last.
inline constexpr std::array<int64_t, 6> seedPalette = {0xFF5B8BFF, 0xFF22D3C5, 0xFFF59E0B,
                                                       0xFFEC4899, 0xFF8B5CF6, 0xFF10B981};
inline constexpr int64_t seedColor(size_t index) { return seedPalette[index % seedPalette.size()]; }
}  // namespace categoryColors

}  // namespace vantrel::db
