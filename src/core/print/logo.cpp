/*
 * Carries the company logo from picked bytes to stored PNG and on to print. Both prepareLogo and
 * thermalLogo start with decodePicture, where a failure is a null image; the first turns that into
 * an empty optional, the second into a LogoException. logoFromSettings only undoes the Base64
 * text, so its result still has to pass through a decoder. No state is shared between the
 * functions.
 */
#include "core/print/logo.h"

#include <QBuffer>
#include <QImageReader>

namespace vantrel {

namespace {

QByteArray encodePng(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw LogoException("cannot encode the picture as PNG");
    return out;
}

// True when the composited luminance of a pixel is at least 0.6. Exact integer arithmetic:
// with m the channel maximum, c' × m = c × alpha + m × (m − alpha), and
// L ≥ 0.6  ⇔  299 r'm + 587 g'm + 114 b'm ≥ 600 m².
bool lightPixel(qint64 r, qint64 g, qint64 b, qint64 alpha, qint64 m) {
    // A fully transparent pixel gives m × m for each channel, so it counts as white whatever
    // colour it hides. An opaque grey of 153 out of 255 meets the limit exactly (both sides are
    // 39,015,000) and turns white; 152 turns black. With m = 65535 the sums pass 32 bits, hence
    // qint64.
    auto over = [&](qint64 c) { return c * alpha + m * (m - alpha); };
    return 299 * over(r) + 587 * over(g) + 114 * over(b) >= 600 * m * m;
}

}  // namespace

QImage decodePicture(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Has to be set before read(), which applies the limit when it allocates the image.
    reader.setAllocationLimit(kPictureAllocationLimitMb);
    return reader.read();
}

std::optional<QByteArray> prepareLogo(const QByteArray& pictureBytes) {
    const QImage picture = decodePicture(pictureBytes);
    if (picture.isNull()) return std::nullopt;
    // Small pictures are encoded again too, so the result is a PNG whatever format came in.
    if (picture.width() <= kLogoMaxSide && picture.height() <= kLogoMaxSide) return encodePng(picture);
    QSize size;
    // 3000 × 2000 becomes 600 × 400. The lower bound of 1 matters for extreme shapes: 5000 × 2
    // would round to a height of 0, which gives no image.
    if (picture.width() >= picture.height())
        size = QSize(kLogoMaxSide, std::max(1, qRound(qreal(picture.height()) * kLogoMaxSide / picture.width())));
    else
        size = QSize(std::max(1, qRound(qreal(picture.width()) * kLogoMaxSide / picture.height())), kLogoMaxSide);
    // Smooth scaling averages the source pixels when shrinking.
    return encodePng(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

std::optional<QByteArray> logoFromSettings(const SettingsMap& settings) {
    const QString stored = settings.value(QStringLiteral("company_logo"));
    if (stored.isEmpty()) return std::nullopt;
    // Base64 is ASCII; anything else would be lost on the way to bytes, so it counts as an error.
    for (const QChar c : stored)
        if (c.unicode() > 0x7F) return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

QImage thermalImage(const QImage& picture) {
    // 16-bit greyscale has a depth of only 16, so it is tested by format. Both target formats hold
    // colour not premultiplied by alpha, as lightPixel expects.
    const bool wide = picture.depth() > 32 || picture.format() == QImage::Format_Grayscale16;
    const QImage source = picture.convertToFormat(wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    QImage out(source.size(), QImage::Format_RGB888);
    for (int y = 0; y < source.height(); ++y) {
        // Rows are addressed one by one because QImage pads each to a multiple of four bytes.
        uchar* line = out.scanLine(y);
        for (int x = 0; x < source.width(); ++x) {
            bool light = false;
            if (wide) {
                const QRgba64 p = reinterpret_cast<const QRgba64*>(source.constScanLine(y))[x];
                light = lightPixel(p.red(), p.green(), p.blue(), p.alpha(), 65535);
            } else {
                const QRgb p = reinterpret_cast<const QRgb*>(source.constScanLine(y))[x];
                light = lightPixel(qRed(p), qGreen(p), qBlue(p), qAlpha(p), 255);
            }
            const uchar v = light ? 255 : 0;
            line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = v;
        }
    }
    return out;
}

QByteArray thermalLogo(const QByteArray& pictureBytes) {
    const QImage picture = decodePicture(pictureBytes);
    if (picture.isNull()) throw LogoException("the logo is not a picture that can be decoded");
    return encodePng(thermalImage(picture));
}

}  // namespace vantrel
