#pragma once
// "New category" of the product form: a name asked in a small dialog and stored at once, with the
// empty device id, whether or not the product is saved afterwards.

#include <QFuture>

#include <optional>

#include "core/db/tables/categories.h"

class QWidget;

namespace vantrel {

class AppScope;

// The category made, or none when cancelled or left blank. A name over 80 characters is refused
// under the field and the dialog stays open.
QFuture<std::optional<db::ProductCategory>> askNewCategory(QWidget* context, AppScope* scope);

}  // namespace vantrel
