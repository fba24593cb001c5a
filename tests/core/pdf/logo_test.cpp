// Logo preparation, the black-and-white ticket logo, and what a bad stored logo does to a print.
#include "print_fixtures.h"

#include "core/print/logo.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Test pictures are made in memory, encoded, and passed through the logo functions; the results
// are judged by decoding them again or by listing the images found in a printed PDF. One picture
// is assembled by hand from PNG chunks, because its header has to claim a size that no real image
// here could have. The first tests cover conversion, shrinking and reading from the settings. The
// LogoPrintTest class then shows how a ticket or slip prints with good, bad, disabled or absent
// logos.
QByteArray encode(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return out;
}

QImage filled(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The checksum PNG requires: bits are taken lowest first, the register starts as all ones and is
// inverted at the end.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Builds length, type, data and checksum in that order. The length counts the data alone, but the
// checksum covers the type as well; both are big-endian.
QByteArray pngChunk(const QByteArray& type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(type + data), crc.data());
    return chunk + crc;
}

// A tiny file whose header announces a 40000 × 40000 colour picture (6 GB once decoded).
QByteArray pictureBomb() {
    // An IHDR is 13 bytes: width and height of 4 bytes each, then five single bytes. The last
    // three stay zero, which selects the standard compression and filter and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(40000, header.data());
    qToBigEndian<quint32>(40000, header.data() + 4);
    header[8] = 8;  // bit depth
    header[9] = 6;  // RGBA
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray(64, 'x')) +
           pngChunk("IEND", {});
}

TEST(LogoTest, ThermalLogoTurnsEachPixelBlackOrWhiteOverWhite) {
    // The cut between black and white lies above 0.57 and at most at 0.61. Transparent pixels are
    // first laid over white: black at alpha 100 leaves 1 - 100/255 = 0.61 and turns white, while
    // alpha 110 leaves 0.57 and turns black.
    const struct {
        QColor color;
        bool white;
    } cases[] = {
        {QColor(128, 128, 128), false},   // luminance 0.50
        {QColor(160, 160, 160), true},    // 0.63
        {QColor(0, 0, 0, 0), true},       // fully transparent: the paper shows
        {QColor(255, 0, 0), false},       // 0.299
        {QColor(255, 255, 0), true},      // 0.886
        {QColor(0, 0, 0, 100), true},     // black at 39 %: composited 0.61
        {QColor(0, 0, 0, 110), false},    // at 43 %: 0.57
    };
    // One pixel per case in a single row, in a format with alpha so that the transparent cases
    // survive the encoding.
    QImage source(int(std::size(cases)), 1, QImage::Format_ARGB32);
    for (int x = 0; x < source.width(); ++x) source.setPixelColor(x, 0, cases[x].color);

    const QByteArray png = thermalLogo(encode(source, "PNG"));
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    // Offset 24 follows the 8-byte signature, the chunk's length and type (4 each), and width and
    // height (4 each); the colour type is the byte after it.
    EXPECT_EQ(quint8(png[24]), 8);  // bit depth
    EXPECT_EQ(quint8(png[25]), 2);  // colour type: RGB, no alpha
    const QImage out = QImage::fromData(png);
    // The sizes must match before pixels are read by position.
    ASSERT_EQ(out.size(), source.size());
    for (int x = 0; x < source.width(); ++x)
        EXPECT_EQ(out.pixel(x, 0), cases[x].white ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << "pixel " << x;

    EXPECT_THROW(thermalLogo("not a picture"), LogoException);
}

TEST(LogoTest, PrepareLogoShrinksToSixHundredAndStoresPng) {
    // The longer side is brought down to 600 and the ratio kept: 1200 × 400 is halved to 600 ×
    // 200. A picture already within 600 keeps its size and is not enlarged.
    const struct {
        QSize in;
        QSize out;
    } cases[] = {
        {{1200, 400}, {600, 200}}, {{400, 1200}, {200, 600}}, {{1000, 1000}, {600, 600}}, {{600, 600}, {600, 600}},
        {{120, 40}, {120, 40}},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> png = prepareLogo(encode(filled(c.in.width(), c.in.height(), QColor(200, 30, 30)), "JPEG"));
        ASSERT_TRUE(png.has_value());
        EXPECT_TRUE(png->startsWith("\x89PNG")) << "a JPEG is stored as PNG";
        EXPECT_EQ(QImage::fromData(*png).size(), c.out) << c.in.width() << "x" << c.in.height();
    }
    EXPECT_FALSE(prepareLogo("GIF89a but not really"));
    EXPECT_FALSE(prepareLogo(QByteArray()));
    EXPECT_FALSE(prepareLogo(pictureBomb())) << "too large to decode safely";
}

TEST(LogoTest, LogoFromSettingsNeedsStrictBase64) {
    const QByteArray png = encode(filled(4, 4, Qt::black), "PNG");
    // The stored bytes come back exactly as they were, not decoded and encoded again.
    EXPECT_EQ(logoFromSettings({{"company_logo", QString::fromLatin1(png.toBase64())}}), png);
    EXPECT_FALSE(logoFromSettings({}));
    EXPECT_FALSE(logoFromSettings({{"company_logo", ""}}));
    EXPECT_FALSE(logoFromSettings({{"company_logo", "not base64!!"}}));
    EXPECT_FALSE(logoFromSettings({{"company_logo", QStringLiteral("aGVsbG8é")}}));
    // Valid Base64 of something that is not a picture still comes back: the builders judge it.
    EXPECT_EQ(logoFromSettings({{"company_logo", "aGVsbG8="}}), QByteArray("hello"));
}

class LogoPrintTest : public ::testing::Test {
protected:
    PdfFolder folder;

    // Prints the receipt ticket with the given settings and returns the sizes of the images in the
    // PDF. A missing logo or a null onReceipt leaves that setting out altogether, so the default
    // applies.
    std::vector<QSize> imagesWith(const QString& name, const std::optional<QString>& logo, const char* onReceipt = nullptr) {
        fixture::PrintFixture f = printFixture(QStringLiteral("ticket_receipt_en"));
        if (logo) f.settings.insert(QStringLiteral("company_logo"), *logo);
        if (onReceipt) f.settings.insert(QStringLiteral("logo_on_receipt"), QString::fromLatin1(onReceipt));
        const QString file = renderInto(folder, name, f);
        // Checked on each call, so the bad-logo cases also prove that the ticket itself was
        // printed.
        EXPECT_TRUE(pdfLines(file).join('\n').contains(QStringLiteral("Total 215 DA"))) << name.toStdString();
        return pdfImages(file);
    }
};

TEST_F(LogoPrintTest, TicketPrintsTheLogoOnlyWhenItIsAPictureAndAllowed) {
    const QString logo = QString::fromLatin1(encode(filled(300, 100, QColor(20, 20, 20)), "PNG").toBase64());
    EXPECT_EQ(imagesWith(QStringLiteral("logo"), logo), (std::vector<QSize>{QSize(300, 100)}));
    // The logo prints when the receipt setting is "1" and when it is absent; "0" turns it off.
    EXPECT_EQ(imagesWith(QStringLiteral("logo_1"), logo, "1").size(), 1u);
    EXPECT_TRUE(imagesWith(QStringLiteral("logo_off"), logo, "0").empty());
    EXPECT_TRUE(imagesWith(QStringLiteral("none"), std::nullopt).empty());
    // A stored logo that cannot be used counts as no logo; the ticket still prints.
    EXPECT_TRUE(imagesWith(QStringLiteral("not_base64"), QStringLiteral("not base64!!")).empty());
    // This text is valid Base64 for "hello", so it passes the settings check and is dropped only
    // because it is not a picture.
    EXPECT_TRUE(imagesWith(QStringLiteral("not_picture"), QStringLiteral("aGVsbG8=")).empty());
    EXPECT_TRUE(imagesWith(QStringLiteral("bomb"), QString::fromLatin1(pictureBomb().toBase64())).empty());
}

TEST_F(LogoPrintTest, SlipWithCompanyShowsTheLogo) {
    fixture::PrintFixture f = printFixture(QStringLiteral("slip_deposit_ar"));
    f.settings.insert(QStringLiteral("company_logo"), QString::fromLatin1(encode(filled(60, 60, Qt::black), "PNG").toBase64()));
    EXPECT_EQ(pdfImages(renderInto(folder, QStringLiteral("slip_logo"), f)).size(), 1u);
    // The logo stays in the settings, so its absence from the second slip comes from this flag
    // alone.
    f.slipWithCompany = false;
    EXPECT_TRUE(pdfImages(renderInto(folder, QStringLiteral("slip_nologo"), f)).empty());
}

}  // namespace
