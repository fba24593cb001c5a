/*
 * Copies sold lines in their order; a line whose product id is null or empty counts as free text
 * and ends with no id.
 */
#include "modules/documents/credit_note_lines.h"

namespace vantrel {

std::vector<DocLine> creditNoteLines(const std::vector<db::DocumentLine>& sold) {
    std::vector<DocLine> out;
    out.reserve(sold.size());
    for (const db::DocumentLine& line : sold) {
        const bool ofProduct = line.productId && !line.productId->isEmpty();
        DocLine back = DocLine::fromStored(line, ofProduct);
        if (!ofProduct) back.productId.reset();
        out.push_back(std::move(back));
    }
    return out;
}

}  // namespace vantrel
