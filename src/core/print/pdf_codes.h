#pragma once
// Barcode and QR blocks: encoded to modules by zint and libqrencode, drawn as filled shapes so that
// they stay sharp at any printer resolution.

#include "core/print/pdf_layout.h"

#include <QByteArray>

#include <stdexcept>
#include <vector>

namespace vantrel::pdf {

// Data that a barcode or QR code cannot hold (letters in an EAN-13, too much for a QR code, …).
class CodeEncodingException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A square QR code, error correction level L, the bytes in 8-bit mode, drawn in `color` into a
// size × size square (the modules fill the square; the page around it gives the quiet zone).
class QrBlock : public Block {
public:
    QrBlock(const QByteArray& data, qreal size, QColor color = Qt::black);  // throws CodeEncodingException
    qreal naturalWidth(const Canvas& canvas) const override;
    qreal height(const Canvas& canvas, qreal width) const override;
    void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const override;

    int modules() const { return width_; }
    bool dark(int x, int y) const { return dark_[size_t(y) * size_t(width_) + size_t(x)]; }

private:
    int width_ = 0;
    std::vector<bool> dark_;
    qreal size_;
    QColor color_;
};

enum class Symbology { Ean13, Code128 };

// A linear barcode with its human-readable text under the bars in `textStyle`; `height` points tall,
// bars and text together. Drawn across the width it is given; its natural width is one point per module.
class BarcodeBlock : public Block {
public:
    BarcodeBlock(Symbology symbology, const QString& data, TextStyle textStyle, qreal height);  // throws CodeEncodingException
    qreal naturalWidth(const Canvas& canvas) const override;
    qreal height(const Canvas& canvas, qreal width) const override;
    void paint(const Canvas& canvas, QPainter& painter, const QRectF& rect) const override;

    struct Label {
        QString text;
        qreal x;  // in module units, where the text is anchored
        int halign;  // 0 centre, 1 left, 2 right
    };

private:
    std::vector<QRectF> bars_;  // in module units, top at 0
    std::vector<Label> labels_;
    qreal symbolWidth_ = 0;  // module units, quiet zones included
    qreal barsHeight_ = 0;
    TextStyle textStyle_;
    qreal height_;
};

BlockPtr qr(const QByteArray& data, qreal size, QColor color = Qt::black);
BlockPtr barcode(Symbology symbology, const QString& data, TextStyle textStyle, qreal height);

}  // namespace vantrel::pdf
