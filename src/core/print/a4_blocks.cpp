/*
 * Builds small blocks that the A4 outputs place in their own layouts, from a given style and
 * spacing. The footer differs: it is a function, and makes its block when called with a page
 * number and the page count.
 */
#include "core/print/a4_blocks.h"

namespace vantrel::pdf {

BlockPtr cell(const A4Styles& styles, const QString& text, bool head, bool number, qreal sideSpace,
              qreal verticalSpace) {
    BlockPtr content;
    if (head)
        content = _t(styles.languageCode, text, styles.bold.colored(Qt::white),
                     number ? std::optional<Qt::Alignment>(Qt::AlignRight) : std::nullopt);
    else if (number)
        content = _num(text, styles.base);
    else
        content = _t(styles.languageCode, text, styles.base);
    return box(std::move(content), {.padding = QMarginsF(sideSpace, verticalSpace, sideSpace, verticalSpace)});
}

BlockPtr inkBox(BlockPtr child) {
    return box(std::move(child), {.padding = QMarginsF(8, 8, 8, 8), .fill = colors::ink, .radius = 4});
}

PageFooter pageNumberFooter(const TextStyle& base, qreal spaceAbove) {
    const TextStyle style = base.sized(8).colored(colors::muted);
    // The style and spacing are captured by value, because the function is called after this one
    // has returned and its locals are gone.
    return [style, spaceAbove](int page, int pageCount) {
        const BlockPtr number = _num(QStringLiteral("%1 / %2").arg(page).arg(pageCount), style, Qt::AlignHCenter);
        return column({{spacer(spaceAbove)}, {number, HAlign::Center}});
    };
}

}  // namespace vantrel::pdf
