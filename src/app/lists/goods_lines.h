#pragma once
// A document's goods as a painted row shows them: "Milk × 1 at 120 DA · Jam × 2 at 260 DA", on at
// most `maxLines` lines of `width`, the rest counted ("… (+3)"); its height in `height`.

#include <QString>
#include <Qt>

#include <vector>

#include "core/services/credit_note_goods.h"

class QFont;

namespace vantrel {

class L;

QString goodsInLines(const L& l, const std::vector<CreditNoteGoods::Line>& goods, const QFont& font, int width,
                     Qt::LayoutDirection dir, int maxLines, int* height);

}  // namespace vantrel
