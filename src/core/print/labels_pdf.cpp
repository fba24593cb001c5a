#include "core/print/labels_pdf.h"

#include "core/money/money_text.h"
#include "core/print/ean13.h"
#include "core/print/pdf_codes.h"
#include "core/print/pdf_page.h"

#include <QPainter>

namespace vantrel {

using namespace pdf;

namespace {

// What differs between the two formats.
struct LabelSpec {
    PageFormat page;
    qreal nameSize;
    qreal priceSize;
    int columns;
    int rows;
};

LabelSpec specOf(LabelFormat format) {
    constexpr qreal mm = kPointsPerMm;
    if (format == LabelFormat::roll)
        return {{40 * mm, 30 * mm, QMarginsF(1.5 * mm, 1.5 * mm, 1.5 * mm, 1.5 * mm)}, 7, 9, 1, 1};
    return {{210 * mm, 297 * mm, QMarginsF(6 * mm, 10 * mm, 6 * mm, 10 * mm)}, 8, 10, 3, 8};
}

// The height a page gives its content, computed as the paginator does so that one page block
// fills exactly one page.
qreal contentHeight(const PageFormat& page) { return *page.height - page.margins.top() - page.margins.bottom(); }

// Labels follow the Arabic block alone: a name of Arabic Supplement letters only reads left to right.
Qt::LayoutDirection nameDirection(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return Qt::RightToLeft;
    return Qt::LeftToRight;
}

constexpr qreal kInnerMargin = 4;
constexpr qreal kGap = 2;
// The bars keep at least this share of the label's width free at their sides, their quiet zones.
constexpr qreal kBarsShare = 0.85;

// One label: the name, the price, a gap, then the bars with their text taking the rest of the height.
class LabelBlock : public Block {
public:
    LabelBlock(BlockPtr name, BlockPtr price, BlockPtr bars, BlockPtr codeText)
        : name_(std::move(name)), price_(std::move(price)), bars_(std::move(bars)), codeText_(std::move(codeText)) {}

    qreal naturalWidth(const Canvas&) const override { return 0; }
    qreal height(const Canvas&, qreal) const override { return 0; }  // sized by its cell

    void paint(const Canvas& canvas, QPainter& painter, const QRectF& cellRect) const override {
        const QRectF r = cellRect.adjusted(kInnerMargin, kInnerMargin, -kInnerMargin, -kInnerMargin);
        if (r.width() <= 0 || r.height() <= 0) return;
        std::vector<std::pair<BlockPtr, qreal>> stack;  // block, height
        qreal used = 0;
        auto push = [&](const BlockPtr& b) {
            const qreal h = b->height(canvas, r.width());
            stack.emplace_back(b, h);
            used += h;
        };
        push(name_);
        if (price_) push(price_);
        if (!bars_) push(codeText_);  // a code that cannot be drawn is printed as its text
        // The column is centred vertically; with bars it fills the label, the bars taking the rest.
        qreal top = bars_ ? r.top() : r.top() + std::max<qreal>(0, (r.height() - used) / 2);
        for (const auto& [block, h] : stack) {
            block->paint(canvas, painter, QRectF(r.left(), top, r.width(), h));
            top += h;
        }
        if (!bars_) return;
        top += kGap;
        const qreal room = r.bottom() - top;
        if (room <= 0) return;
        const qreal width = std::min(bars_->naturalWidth(canvas), r.width() * kBarsShare);
        bars_->paint(canvas, painter, QRectF(r.left() + (r.width() - width) / 2, top, width, room));
    }

private:
    BlockPtr name_, price_, bars_, codeText_;
};

// One page of labels: a grid of framed cells (a sheet) or the label alone (a roll), as tall as the
// page's content so that each page block takes one page.
class LabelPageBlock : public Block {
public:
    LabelPageBlock(std::vector<BlockPtr> labels, int columns, int rows, qreal height, bool framed)
        : labels_(std::move(labels)), columns_(columns), rows_(rows), height_(height), framed_(framed) {}

    qreal naturalWidth(const Canvas&) const override { return 0; }
    qreal height(const Canvas&, qreal) const override { return height_; }

    void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const override {
        const qreal w = rect.width() / columns_;
        const qreal h = rect.height() / rows_;
        for (int i = 0; i < columns_ * rows_; ++i) {
            // Reading order by rows, column 1 at the left edge whatever the language.
            const QRectF cell(rect.left() + (i % columns_) * w, rect.top() + (i / columns_) * h, w, h);
            if (framed_) {
                painter.save();
                painter.setPen(QPen(QColor(224, 224, 224), 0.3));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(cell);
                painter.restore();
            }
            if (size_t(i) < labels_.size()) labels_[size_t(i)]->paint(canvas, painter, cell);
        }
    }

private:
    std::vector<BlockPtr> labels_;
    int columns_;
    int rows_;
    qreal height_;
    bool framed_;
};

BlockPtr labelFor(const db::Product& product, const PdfFonts& fonts, const LabelSpec& spec, bool showPrice) {
    const QString code = *product.barcode;
    const TextStyle name = TextStyle::of(fonts.regular, spec.nameSize);
    const TextStyle codeStyle = TextStyle::of(fonts.regular, 7);
    BlockPtr price;
    if (showPrice)
        price = text(formatMoney(product.price), TextStyle::of(fonts.bold, spec.priceSize), Qt::AlignHCenter,
                     Qt::LeftToRight);
    BlockPtr bars;
    try {
        bars = barcode(barcodeFor(code), code, codeStyle, 0);
    } catch (const CodeEncodingException&) {
        // Code 128 holds ISO 8859-1 only: this label shows its code as text and the job goes on.
    }
    return std::make_shared<LabelBlock>(text(product.name, name, Qt::AlignHCenter, nameDirection(product.name), 2),
                                        std::move(price), std::move(bars),
                                        text(code, codeStyle, Qt::AlignHCenter, Qt::LeftToRight, 2));
}

}  // namespace

QByteArray buildLabels(const std::vector<db::Product>& products, const PdfFonts& fonts, int copies, LabelFormat format,
                       bool showPrice) {
    if (copies < 1) throw LabelsException("copies must be at least 1");
    const LabelSpec spec = specOf(format);
    std::vector<BlockPtr> labels;
    for (const db::Product& product : products) {
        if (!product.barcode || product.barcode->isEmpty()) continue;
        const BlockPtr label = labelFor(product, fonts, spec, showPrice);  // drawn once, printed `copies` times
        labels.insert(labels.end(), size_t(copies), label);
    }
    if (labels.empty()) throw LabelsException("no product has a barcode");

    const size_t perPage = size_t(spec.columns * spec.rows);
    std::vector<ColumnItem> pages;
    for (size_t first = 0; first < labels.size(); first += perPage) {
        std::vector<BlockPtr> page(labels.begin() + qsizetype(first),
                                   labels.begin() + qsizetype(std::min(first + perPage, labels.size())));
        pages.push_back({std::make_shared<LabelPageBlock>(std::move(page), spec.columns, spec.rows,
                                                          contentHeight(spec.page), format == LabelFormat::sheet)});
    }
    return renderPdf({.format = spec.page, .title = QStringLiteral("Labels"), .content = std::move(pages)});
}

}  // namespace vantrel
