#pragma once
// The lines a credit note for a sale starts with: every line of the sale as it was sold (product,
// label, quantity, unit price, tax rate and discount). Stock comes back only for lines of a
// product; a free-text line moves none.

#include <vector>

#include "core/db/tables/document_lines.h"
#include "core/services/doc_line.h"

namespace vantrel {

std::vector<DocLine> creditNoteLines(const std::vector<db::DocumentLine>& sold);

}  // namespace vantrel
