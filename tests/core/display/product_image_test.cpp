/*
 * Follows a product picture from raw file bytes to the Base64 text that is stored, then back to
 * bytes and a thumbnail. The helpers build PNG input in memory and decode the result, so the tests
 * check real pixels and sizes instead of comparing encoded text. The last test runs the same
 * encoding from a file path and from a faked open dialog.
 */
#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "app/widgets/product_thumb.h"
#include "core/display/product_image.h"
#include "support/fake_platform_services.h"
#include "support/test_support.h"

namespace vantrel {
namespace {

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray pngOfSize(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    return pngOf(image);
}

// Decoding is strict, so a stray character such as a line break fails the check instead of being
// skipped.
QImage decodedBase64(const QString& text) {
    auto bytes = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_TRUE(bytes.decodingStatus == QByteArray::Base64DecodingStatus::Ok);
    return QImage::fromData(*bytes);
}

TEST(ProductImage, LongestSideBecomes320AndSmallPicturesKeepTheirSize) {
    struct Case {
        int w, h;
        QSize expected;
    };
    // The shorter side is scaled by the same factor and rounded: 321x100 gives 100 * 320 / 321 =
    // 99.7, so 100. For 4000x3 it would be 0.24, which must be held at 1, as an image with a zero
    // side is null.
    for (const Case& c : {Case{320, 200, {320, 200}}, Case{321, 100, {320, 100}}, Case{100, 400, {80, 320}},
                          Case{500, 500, {320, 320}}, Case{10, 10, {10, 10}}, Case{4000, 3, {320, 1}}}) {
        const std::optional<QString> text = encodeProductImage(pngOfSize(c.w, c.h));
        ASSERT_TRUE(text.has_value()) << c.w << "x" << c.h;
        EXPECT_FALSE(text->contains('\n'));
        const QByteArray raw = QByteArray::fromBase64(text->toLatin1());
        EXPECT_TRUE(raw.startsWith("\xFF\xD8\xFF")) << "a JPEG";
        EXPECT_EQ(decodedBase64(*text).size(), c.expected) << c.w << "x" << c.h;
    }
}

TEST(ProductImage, TransparencyBecomesWhite) {
    QImage clear(40, 40, QImage::Format_ARGB32);
    // Qt::transparent is black with zero alpha, so merely dropping the alpha channel would give
    // black. The checks below allow a little under 255 because JPEG is lossy.
    clear.fill(Qt::transparent);
    const QImage back = decodedBase64(*encodeProductImage(pngOf(clear)));
    const QColor c = back.pixelColor(20, 20);
    EXPECT_GT(c.red(), 245);
    EXPECT_GT(c.green(), 245);
    EXPECT_GT(c.blue(), 245);
}

// A PNG whose header claims 30000 × 30000 pixels (3.6 GB decoded) and holds no picture data.
QByteArray hugePngHeader() {
    // A PNG chunk is a big-endian length, the type, the data and the CRC. The length counts the
    // data only, while the CRC covers the type too.
    auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(data.size(), out.data());
        // CRC-32 of type and data, as PNG requires.
        quint32 crc = 0xFFFFFFFFu;
        for (char ch : type + data) {
            crc ^= static_cast<quint8>(ch);
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        QByteArray crcBytes(4, '\0');
        qToBigEndian<quint32>(~crc, crcBytes.data());
        return out + type + data + crcBytes;
    };
    // Width is at offset 0 and height at 4. The last three bytes stay zero: compression, filter
    // and no interlacing.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(30000, ihdr.data());
    qToBigEndian<quint32>(30000, ihdr.data() + 4);
    ihdr[8] = 8;  // bit depth
    ihdr[9] = 6;  // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray(16, '\0')) +
           chunk("IEND", {});
}

TEST(ProductImage, WhatIsNoPictureGivesNone) {
    EXPECT_FALSE(encodeProductImage(QByteArray("name,price\nMilk,120\n")).has_value());
    EXPECT_FALSE(encodeProductImage(QByteArray()).has_value());
    // 40 bytes hold the 8-byte signature and the 25-byte IHDR chunk, so the size can be read but
    // the pixels are missing.
    EXPECT_FALSE(encodeProductImage(pngOfSize(50, 50).left(40)).has_value());
    EXPECT_FALSE(encodeProductImage(hugePngHeader()).has_value());
}

TEST(ProductImage, StoredTextsDecodeOnceAndBadTextsGiveNothing) {
    const QString text = *encodeProductImage(pngOfSize(64, 32));
    const QByteArray first = productImageBytes(text);
    EXPECT_FALSE(first.isEmpty());
    // Equal pointers prove sharing because first still holds its buffer, so a new decoding could
    // not land at the same address.
    EXPECT_EQ(productImageBytes(text).constData(), first.constData());  // the kept bytes, not a new decoding
    EXPECT_TRUE(productImageBytes(QString()).isEmpty());
    EXPECT_TRUE(productImageBytes(QStringLiteral("not base64!!")).isEmpty());
    EXPECT_TRUE(productThumbPixmap(QStringLiteral("not base64!!"), 48, 8).isNull());
    // Valid Base64 of bytes that are not a picture.
    EXPECT_TRUE(productThumbPixmap(QString::fromLatin1(QByteArray("hello").toBase64()), 48, 8).isNull());
    // 48 logical pixels at a ratio of 2.0 make 96 device pixels a side, so (48, 48) below is the
    // middle.
    const QPixmap pm = productThumbPixmap(text, 48, 8, 2.0);
    EXPECT_EQ(pm.size(), QSize(96, 96));
    EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(48, 48));
    // Covered: the middle is the picture, the rounded corner is clear.
    const QImage img = pm.toImage();
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(48, 48)), 255);
}

TEST(ProductImage, ReadAndPickFromAFile) {
    QTemporaryDir dir;
    const QString png = dir.filePath("photo.png");
    QImage(400, 200, QImage::Format_RGB32).save(png);
    const QString txt = dir.filePath("notes.txt");
    QFile f(txt);
    f.open(QIODevice::WriteOnly);
    f.write("not a picture");
    // Closing flushes the buffered text, so the read below finds it on disk.
    f.close();

    auto read = test::await(readProductImage(png));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(decodedBase64(*read).size(), QSize(320, 160));
    EXPECT_FALSE(test::await(readProductImage(txt)).has_value());
    EXPECT_FALSE(test::await(readProductImage(dir.filePath("missing.png"))).has_value());

    // Through the platform's open dialog, limited to pictures, worded in the language it is given.
    test::FakePlatformServices platform;
    EXPECT_FALSE(test::await(pickProductImage(platform, L(Lang::En))).has_value());  // cancelled
    // The cancelled request is recorded too. The assertion stops the test before opened[0] could
    // be read from an empty list.
    ASSERT_EQ(platform.files->opened.size(), 1u);
    EXPECT_EQ(platform.files->opened[0].caption, QStringLiteral("Choose a picture"));
    EXPECT_EQ(platform.files->opened[0].filterName, QStringLiteral("Images"));
    for (const char* e : {"png", "jpg", "jpeg", "webp", "bmp", "gif"})
        EXPECT_TRUE(platform.files->opened[0].extensions.contains(QLatin1String(e))) << e;

    platform.files->openAnswer = txt;  // not a picture file: nothing comes back
    EXPECT_FALSE(test::await(pickProductImage(platform, L(Lang::En))).has_value());

    platform.files->openAnswer = png;
    const std::optional<QString> picked = test::await(pickProductImage(platform, L(Lang::Fr)));
    EXPECT_EQ(platform.files->opened.back().caption, QStringLiteral("Choisir une image"));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(decodedBase64(*picked).size(), QSize(320, 160));
}

}  // namespace
}  // namespace vantrel
