#pragma once
// The dialog that adds a dining table, or renames, re-seats or deletes one.

#include <QFuture>

#include <optional>

#include "core/db/tables/dining_tables.h"

class QWidget;

namespace vantrel {

class AppScope;

// Finishes once the dialog is closed and its save or delete is done. A blank name saves nothing;
// seats that are not a whole number above 0 are said under the field, which keeps the form open.
// A failed write shows its failure notice.
QFuture<void> showTableForm(QWidget* context, AppScope* scope, std::optional<db::DiningTable> table = std::nullopt);

}  // namespace vantrel
