#pragma once
// The check a form's save makes in its own transaction before it writes a row back: the row must
// still be, column for column, the row the form read. A row replaced meanwhile (a restore, a
// replicated change, another screen's save) or deleted is refused with StaleFormException, so a form
// never writes values read before the change over it. A row gone altogether is left to the write,
// which refuses it as not found.

#include "core/db/session.h"
#include "core/services/stale_form.h"

namespace vantrel {

template <class Table>
void requireRowUnchanged(db::Session& s, const typename Table::RowType& read) {
    const auto stored = s.table<Table>().byId(read.id);
    if (stored && !(*stored == read)) throw StaleFormException();
}

}  // namespace vantrel
