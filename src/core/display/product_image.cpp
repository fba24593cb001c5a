/*
 * Turns picture files into small Base64 JPEG text and that text back into rounded thumbnails. On
 * the way in, the bytes are decoded, shrunk, flattened onto white and encoded, on a worker thread
 * when they come from readProductImage. On the way out, the text is decoded to bytes held in a
 * hash, then to an image that is scaled, cropped and kept in QPixmapCache. Both directions share
 * decodeImageBytes and so its memory limit, and both caches find their entry by the same hash of
 * the text.
 */
#include "core/display/product_image.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>


namespace vantrel {

std::optional<QImage> decodeImageBytes(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kImageAllocationLimitMb);
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    return image;
}

std::optional<QString> encodeProductImage(const QByteArray& bytes) {
    std::optional<QImage> decoded = decodeImageBytes(bytes);
    if (!decoded) return std::nullopt;
    QImage image = std::move(*decoded);
    const int w = image.width(), h = image.height();
    // Smaller pictures are not enlarged. The longer side becomes 320 and the other follows: 1000 x
    // 500 gives 320 x 160. The minimum of 1 matters for thin strips: 5000 x 4 would round to a
    // height of 0.
    if (w > kProductImageSide || h > kProductImageSide) {
        QSize target;
        if (w < h) {
            target = QSize(std::max(1, static_cast<int>(std::lround(double(w) * kProductImageSide / h))),
                           kProductImageSide);
        } else {
            target = QSize(kProductImageSide,
                           std::max(1, static_cast<int>(std::lround(double(h) * kProductImageSide / w))));
        }
        // Qt's smooth downscaling averages the source pixels under each target pixel.
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // JPEG has no transparency: see-through parts become white rather than the colour they hide.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner block ends the painter before the image is handed to the writer.
        QPainter p(&flat);
        p.drawImage(0, 0, image);
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(kProductImageQuality);
    if (!writer.write(flat)) return std::nullopt;
    return QString::fromLatin1(jpeg.toBase64());
}

QFuture<std::optional<QString>> readProductImage(const QString& path) {
    // The path is captured by value because the task may run after the caller's string is gone.
    return QtConcurrent::run([path]() -> std::optional<QString> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return encodeProductImage(file.readAll());
    });
}

QStringList productImageExtensions() {
    return {QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("webp"), QStringLiteral("bmp"), QStringLiteral("gif")};
}

namespace {
// Hashes the string's UTF-16 memory directly, which spares a conversion on each lookup.
QByteArray keyOf(const QString& base64) {
    return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(base64.constData()),
                                                   base64.size() * qsizetype(sizeof(QChar))),
                                    QCryptographicHash::Sha1);
}
}  // namespace

QByteArray productImageBytes(const QString& base64) {
    if (base64.isEmpty()) return {};
    // Never trimmed: entries are small JPEGs, one per distinct picture shown during a run.
    static QHash<QByteArray, QByteArray> cache;
    // The hash has no lock, so calls must stay on one thread. Text that is not valid Base64 is
    // cached as empty bytes and is not decoded again.
    const QByteArray key = keyOf(base64);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray bytes = decoded ? *decoded : QByteArray();
    cache.insert(key, bytes);
    return bytes;
}

QPixmap productThumbPixmap(const QString& base64, int size, qreal radius, qreal devicePixelRatio) {
    if (base64.isEmpty() || size <= 0) return {};
    // Size, radius and pixel ratio are part of the key because each changes the pixels drawn.
    const QString cacheKey = QStringLiteral("vantrel.thumb:%1:%2:%3:%4")
                                 .arg(QString::fromLatin1(keyOf(base64).toHex()))
                                 .arg(size)
                                 .arg(radius)
                                 .arg(devicePixelRatio);
    QPixmap found;
    if (QPixmapCache::find(cacheKey, &found)) return found;
    const std::optional<QImage> image = decodeImageBytes(productImageBytes(base64));
    if (!image) return {};
    // Counted in device pixels and rounded up: size 33 at ratio 1.25 is 41.25, so 42.
    const int side = static_cast<int>(std::ceil(size * devicePixelRatio));
    // Cover the square: scale so the shorter side fits, then crop the overflow evenly.
    const QImage scaled = image->scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // For a side of 50, a 400 x 200 picture is scaled to 100 x 50 and cut from x = 25.
    const QImage cropped = scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, side, side), radius * devicePixelRatio, radius * devicePixelRatio);
        p.setClipPath(clip);
        p.drawImage(0, 0, cropped);
    }
    // Set only after painting: earlier, the painter would work in logical units and apply the
    // ratio a second time to sizes already multiplied by it.
    pm.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(cacheKey, pm);
    return pm;
}

}  // namespace vantrel
