#pragma once
// The company logo: stored once (setting `company_logo`, Base64 of a PNG of at most 600 × 600),
// printed in colour on A4 output and in pure black and white on 80 mm output.

#include "core/print/print_data.h"

#include <QByteArray>
#include <QImage>

#include <optional>
#include <stdexcept>

namespace vantrel {

// The longest side of a prepared logo, in pixels.
inline constexpr int kLogoMaxSide = 600;
// Pictures whose decoded pixels would take more memory than this are refused, so a crafted or
// enormous file cannot exhaust memory (a 24-megapixel photo still fits).
inline constexpr int kPictureAllocationLimitMb = 128;

// Picture bytes that cannot be decoded (not a picture, or too large to decode safely).
class LogoException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes picture bytes in any format Qt reads, within the allocation limit; a null image on failure.
QImage decodePicture(const QByteArray& bytes);

// A picked picture as the PNG to store: unchanged in size when both sides are at most 600 pixels,
// else scaled down (averaging) so that its longer side is 600. None when it is not a decodable picture.
std::optional<QByteArray> prepareLogo(const QByteArray& pictureBytes);

// The stored logo's bytes: none when `company_logo` is absent, empty or not strict standard Base64.
// The bytes are not checked to be a picture.
std::optional<QByteArray> logoFromSettings(const SettingsMap& settings);

// The logo for a thermal printer: an RGB888 PNG of the same size, each pixel composited over white
// and turned white when its luminance (0.299 r + 0.587 g + 0.114 b) is at least 0.6, else black.
// Throws LogoException when the bytes are not a decodable picture.
QByteArray thermalLogo(const QByteArray& pictureBytes);
// The same conversion on a decoded picture (the RGB888 image before PNG encoding).
QImage thermalImage(const QImage& picture);

}  // namespace vantrel
