#include "app/widgets/qr_view.h"

#include <QPainter>

#include <memory>

#include <qrencode.h>

namespace vantrel {

namespace {
constexpr int kQuietZone = 10;
}

QrMatrix encodeQr(const QString& data) {
    const QByteArray utf8 = data.toUtf8();
    // Version 0: the smallest that holds the data; the hint lets digits and capitals pack tighter.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    QrMatrix m;
    if (!code) return m;
    m.side = code->width;
    m.dark.resize(static_cast<size_t>(m.side) * m.side);
    for (size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = (code->data[i] & 1) != 0;
    return m;
}

QrView::QrView(const QString& data, int size, QWidget* parent) : QWidget(parent), size_(size) {
    setFixedSize(size + 2 * kQuietZone, size + 2 * kQuietZone);
    setData(data);
}

void QrView::setData(const QString& data) {
    if (data == data_ && (matrix_.side > 0 || data.isEmpty())) return;
    data_ = data;
    matrix_ = data.isEmpty() ? QrMatrix{} : encodeQr(data);
    update();
}

void QrView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A QR code is a picture: black on white in every theme, never mirrored.
    p.fillRect(rect(), Qt::white);
    if (matrix_.side == 0) return;
    const qreal module = qreal(size_) / matrix_.side;
    for (int y = 0; y < matrix_.side; ++y) {
        for (int x = 0; x < matrix_.side; ++x) {
            if (!matrix_.isDark(x, y)) continue;
            // Edges on the running total of modules, so neighbours meet without hairline gaps.
            const qreal x0 = kQuietZone + x * module, y0 = kQuietZone + y * module;
            p.fillRect(QRectF(x0, y0, module, module), Qt::black);
        }
    }
}

}  // namespace vantrel
