#pragma once
// Product pictures: stored small as Base64 JPEG text in the product row, decoded once per run for
// the thumbnails of lists and grids.

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel {

// The longest side of a stored picture, and its JPEG quality.
inline constexpr int kProductImageSide = 320;
inline constexpr int kProductImageQuality = 82;
// Decoding refuses pictures that would take more memory than this (in MB), so a huge or hostile
// file gives no picture instead of exhausting memory.
inline constexpr int kImageAllocationLimitMb = 256;

// Decodes picture bytes, the format read from their content; none when they are not a picture
// or exceed the allocation limit.
std::optional<QImage> decodeImageBytes(const QByteArray& bytes);

// A picture's bytes made ready to store: longest side at most 320 px (aspect kept, averaged
// resampling), transparency flattened onto white, JPEG quality 82, standard Base64 with padding.
// None when the bytes are not a picture.
std::optional<QString> encodeProductImage(const QByteArray& bytes);

// Reads the file and encodes it (encodeProductImage) off the UI thread; none when it cannot be read.
QFuture<std::optional<QString>> readProductImage(const QString& path);

// The picture files a product's picture is chosen from, by extension.
QStringList productImageExtensions();

// The bytes of a stored picture's Base64 text, decoded once per run and kept (keyed by a hash of
// the text); empty when the text is empty or not valid Base64.
QByteArray productImageBytes(const QString& base64);

// The picture scaled to cover a `size` square (overflow cropped) with corners of `radius`, for
// painting; a null pixmap when there is no picture to show. Scaled pixmaps are kept in
// QPixmapCache, so long lists do not scale again while scrolling.
QPixmap productThumbPixmap(const QString& base64, int size, qreal radius, qreal devicePixelRatio = 1.0);

}  // namespace vantrel
