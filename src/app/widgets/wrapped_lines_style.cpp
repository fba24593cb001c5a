#include "app/widgets/wrapped_lines_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace vantrel {

namespace {

// What separates the length variants of one text in Qt's drawing (never a character shown).
constexpr char16_t kLengthVariants = 0x9c;

// The direction Qt lays `flags`' text out in on `painter`.
Qt::LayoutDirection textDirection(const QPainter* painter, int flags) {
    if (flags & Qt::TextForceLeftToRight) return Qt::LeftToRight;
    if (flags & Qt::TextForceRightToLeft) return Qt::RightToLeft;
    return painter->layoutDirection();
}

}  // namespace

bool drawWrappedRightToLeft(QPainter* painter, const QRect& rect, int flags, const QString& text) {
    if (!(flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere)) || text.isEmpty()) return false;
    if (textDirection(painter, flags) != Qt::RightToLeft) return false;
    const int alignFlags = flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::AlignAbsolute);
    const Qt::Alignment align = QStyle::visualAlignment(Qt::RightToLeft, Qt::Alignment(alignFlags));
    if (!(align & Qt::AlignRight) || (align & Qt::AlignJustify) || (flags & Qt::TextJustificationForced)) return false;
    // Left to Qt: what its drawing changes before laying out (a mnemonic's "&" taken out, tabs
    // expanded, the length variants of one text).
    if (((flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)) && text.contains(QLatin1Char('&'))) ||
        text.contains(QLatin1Char('\t')) || text.contains(QChar(kLengthVariants)))
        return false;

    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), (flags & Qt::TextSingleLine) ? QChar(u' ') : QChar(QChar::LineSeparator));
    const QFont font = painter->font();
    QTextLayout layout(shown, font);
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignLeft);  // each line is placed below
    option.setWrapMode((flags & Qt::TextWrapAnywhere) ? QTextOption::WrapAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);

    // Broken and stacked as Qt does, so that a label asks for the height its lines take here.
    const bool clips = !(flags & Qt::TextDontClip);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    qreal width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(0, rect.width()));
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = std::max(width, line.naturalTextWidth());
        if (clips && height >= rect.height()) break;
    }
    layout.endLayout();

    qreal top = 0;
    if (align & Qt::AlignBottom) {
        top = rect.height() - height;
    } else if (align & Qt::AlignVCenter) {
        top = (rect.height() - height) / 2;
        // Rounded as Qt rounds it, on whole device pixels.
        const qreal scale = painter->transform().m22();
        if (painter->transform().type() <= QTransform::TxScale && scale != 0) top = -qRound(-top * scale) / scale;
    }
    const QRectF bounds(rect.x() + rect.width() - width, rect.y() + top, width, height);
    const bool clip = clips && !QRectF(rect).contains(bounds);
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    // Each line ends at the right edge by its own width: a line's trailing space, drawn by the
    // line past its left end, is not counted again.
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        line.draw(painter, QPointF(rect.x() + rect.width() - line.naturalTextWidth(), rect.y() + top));
    }
    if (clip) painter->restore();
    return true;
}

WrappedLinesStyle::WrappedLinesStyle(QStyle* base) : QProxyStyle(base) {}

void WrappedLinesStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                     bool enabled, const QString& text, QPalette::ColorRole textRole) const {
    // A style that draws disabled text twice (etched, dithered) keeps its own way.
    const bool ownDisabledLook = !enabled && (proxy()->styleHint(SH_DitherDisabledText) ||
                                              proxy()->styleHint(SH_EtchDisabledText));
    if (!ownDisabledLook) {
        const QPen pen = painter->pen();
        if (textRole != QPalette::NoRole) painter->setPen(QPen(palette.brush(textRole), pen.widthF()));
        const bool drawn = drawWrappedRightToLeft(painter, rect, flags, text);
        painter->setPen(pen);
        if (drawn) return;
    }
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

}  // namespace vantrel
