/*
 * Builds the separator and the logo block for 80 mm output; each test the logo fails gives
 * nullopt, so the caller simply leaves it out.
 */
#include "core/print/roll_blocks.h"

#include "core/print/logo.h"
#include "core/print/print_text.h"

namespace vantrel::pdf {

BlockPtr sep() {
    return rule({.thickness = 1, .color = colors::separator, .dash = 3, .gap = 3, .spaceAbove = 4, .spaceBelow = 4});
}

std::optional<BlockPtr> _receiptLogo(const SettingsMap& settings) {
    const std::optional<QByteArray> logo = logoFromSettings(settings);
    if (!logo) return std::nullopt;
    // Only the exact text "0" hides the logo; an absent setting prints it.
    if (settings.value(QStringLiteral("logo_on_receipt")) == QLatin1String("0")) return std::nullopt;
    const QImage picture = decodePicture(*logo);
    if (picture.isNull()) return std::nullopt;
    return column({{image(thermalImage(picture), 160, 48), HAlign::Center}, {spacer(4)}});
}

}  // namespace vantrel::pdf
