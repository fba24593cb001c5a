/*
 * Encodes data when a block is built and draws it later as vector shapes. The constructors call
 * libqrencode or zint, copy the result into members and release the library's object, so an
 * encoding failure shows up as an exception before layout starts. Painting then only scales the
 * copied geometry to the rectangle it is given and fills it as a single path. The text under a
 * barcode is drawn by a TextBlock in the caller's style.
 */
#include "core/print/pdf_codes.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>
#include <zint.h>

#include <memory>

namespace vantrel::pdf {

namespace {

// Objects from the C libraries must go back through their own free functions; the deleters also do
// this when a constructor throws.
struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
struct ZintFree {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

}  // namespace

// ---- QrBlock ----

QrBlock::QrBlock(const QByteArray& data, qreal size, QColor color) : size_(size), color_(std::move(color)) {
    // Version 0 lets the library pick the smallest symbol that holds the data. Null means that it
    // could not encode it.
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeData(int(data.size()),
                                                           reinterpret_cast<const unsigned char*>(data.constData()),
                                                           0, QR_ECLEVEL_L));
    if (!code) throw CodeEncodingException("a QR code cannot hold this text");
    width_ = code->width;
    dark_.resize(size_t(width_) * size_t(width_));
    // Only the lowest bit of a module byte says dark or light; the higher bits tell what part of
    // the symbol the module belongs to.
    for (size_t i = 0; i < dark_.size(); ++i) dark_[i] = (code->data[i] & 1) != 0;
}

qreal QrBlock::naturalWidth(const Canvas&) const { return size_; }

qreal QrBlock::height(const Canvas&, qreal) const { return size_; }

void QrBlock::paint(const Canvas&, QPainter& painter, const QRectF& rect) const {
    // Also keeps the division by width_ below from dividing by zero.
    if (width_ == 0) return;
    // A narrower rectangle shrinks the code, which stays square and centred at the top, while
    // height() keeps reporting the full size_.
    const qreal side = std::min(size_, rect.width());
    const qreal module = side / width_;
    const QPointF origin(rect.left() + (rect.width() - side) / 2, rect.top());
    // One path of horizontal runs, filled once: neighbouring modules leave no hairline seams.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < width_; ++y) {
        for (int x = 0; x < width_;) {
            if (!dark(x, y)) {
                ++x;
                continue;
            }
            // Finds the end of the dark run: dark, dark, light, dark gives one rectangle two
            // modules wide and one of a single module.
            int end = x;
            while (end < width_ && dark(end, y)) ++end;
            path.addRect(QRectF(origin.x() + x * module, origin.y() + y * module, (end - x) * module, module));
            x = end;
        }
    }
    painter.fillPath(path, color_);
}

// ---- BarcodeBlock ----

BarcodeBlock::BarcodeBlock(Symbology symbology, const QString& data, TextStyle textStyle, qreal height)
    : textStyle_(std::move(textStyle)), height_(height) {
    std::unique_ptr<zint_symbol, ZintFree> symbol(ZBarcode_Create());
    if (!symbol) throw std::bad_alloc();
    symbol->symbology = symbology == Symbology::Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 1;
    const QByteArray bytes = data.toUtf8();
    const int encoded = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                        int(bytes.size()));
    // Codes below ZINT_ERROR are warnings, and the symbol is still usable. The message is copied
    // into the exception before the symbol, which owns errtxt, is deleted.
    if (encoded >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        throw CodeEncodingException(std::string("barcode: ") + symbol->errtxt);
    // The vector belongs to the symbol and goes away with it, so bars and texts are copied out
    // here.
    const zint_vector* vector = symbol->vector;
    // Zint draws X-dimensions of two units at scale 1; keep its geometry and scale it when painting.
    for (const zint_vector_rect* r = vector->rectangles; r; r = r->next) {
        bars_.emplace_back(r->x, r->y, r->width, r->height);
        // The lowest bottom edge of the bars, so bars of unequal length keep their proportions
        // when scaled.
        barsHeight_ = std::max<qreal>(barsHeight_, r->y + r->height);
    }
    for (const zint_vector_string* s = vector->strings; s; s = s->next)
        labels_.push_back({QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length), s->x, s->halign});
    symbolWidth_ = vector->width;
}

// Two zint units make one module: a symbol 200 units wide asks for 100 points.
qreal BarcodeBlock::naturalWidth(const Canvas&) const { return symbolWidth_ / 2; }

qreal BarcodeBlock::height(const Canvas&, qreal) const { return height_; }

void BarcodeBlock::paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const {
    if (symbolWidth_ <= 0 || barsHeight_ <= 0) return;
    // Font metrics come in device units and are brought back to points. Without labels the bars
    // take the full height.
    const qreal textHeight = labels_.empty() ? 0 : QFontMetricsF(textStyle_.font, canvas.device).height() / canvas.deviceScale();
    const qreal barsRoom = std::max<qreal>(rect.height() - textHeight, 0);
    // The two scales are independent, since a linear code carries its data in the widths only. A
    // 200-unit symbol in a 150-point rectangle gets 0.75 points per unit.
    const qreal sx = rect.width() / symbolWidth_;
    const qreal sy = barsRoom / barsHeight_;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QRectF& bar : bars_)
        path.addRect(QRectF(rect.left() + bar.x() * sx, rect.top() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    painter.fillPath(path, Qt::black);
    const qreal textTop = rect.top() + barsRoom;
    for (const Label& label : labels_) {
        // Left to right even on a right-to-left canvas, because the bars are not mirrored either.
        const TextBlock t(label.text, textStyle_, Qt::AlignLeft, Qt::LeftToRight);
        const qreal w = t.naturalWidth(canvas);
        const qreal anchor = rect.left() + label.x * sx;
        // With the anchor at 50 and a text 20 wide, the text starts at 50 for left, 30 for right
        // and 40 for centre.
        const qreal x = label.halign == 1 ? anchor : label.halign == 2 ? anchor - w : anchor - w / 2;
        t.paint(canvas, painter, QRectF(x, textTop, w, textHeight));
    }
}

BlockPtr qr(const QByteArray& data, qreal size, QColor color) { return std::make_shared<QrBlock>(data, size, std::move(color)); }

BlockPtr barcode(Symbology symbology, const QString& data, TextStyle textStyle, qreal height) {
    return std::make_shared<BarcodeBlock>(symbology, data, std::move(textStyle), height);
}

}  // namespace vantrel::pdf
