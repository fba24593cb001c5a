#pragma once
// The owner's choice for a credit note of an earlier version that names no sale: one button per
// sale it could belong to ("Link to TK-2026-0004"). A click, by a user who may cancel sales (or
// approved by one), links it through the service, in one transaction that checks the sale still
// holds its lines; the toast says which sale it now counts against, or why it cannot. Shown under
// the notice and under the data check's line.

#include "core/services/return_conflicts.h"

class QWidget;

namespace vantrel {

class AppScope;

// The buttons of `c` (a ReturnConflict::Kind::SaleUnknown), in a row, one per sale that can still
// hold it; nullptr for any other case, and when no such sale is left.
QWidget* creditNoteLinkButtons(AppScope* scope, const ReturnConflict& c, QWidget* parent);

}  // namespace vantrel
