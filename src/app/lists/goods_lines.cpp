/*
 * Words each goods line from its isolated name, quantity and unit price, in the given order, then
 * leaves the fitting to itemsInLines, which receives the width, line limit and `height` pointer
 * unchanged.
 */
#include "app/lists/goods_lines.h"

#include <QStringList>

#include "app/lists/row_paragraphs.h"
#include "app/widgets/elided_text.h"
#include "core/money/money_text.h"
#include "l10n/credit_note_list_texts.h"

namespace vantrel {

QString goodsInLines(const L& l, const std::vector<CreditNoteGoods::Line>& goods, const QFont& font, int width,
                     Qt::LayoutDirection dir, int maxLines, int* height) {
    QStringList items;
    for (const CreditNoteGoods::Line& line : goods)
        items << texts::goodsLine(l, isolateName(line.name), qtyInText(line.qty), moneyInText(line.unitPrice));
    return itemsInLines(items, font, width, dir, maxLines, height);
}

}  // namespace vantrel
