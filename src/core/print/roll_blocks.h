#pragma once
// Blocks shared by the two 80 mm outputs (ticket and slip).

#include "core/print/pdf_layout.h"
#include "core/print/print_data.h"

#include <optional>

namespace vantrel::pdf {

// The dashed separator: 1 pt, 0x757575, 3 pt dashes and gaps, 4 pt of space above and below.
BlockPtr sep();

// The logo on 80 mm output: the stored logo in black and white, at most 160 × 48 pt, centred, with
// 4 pt below. None without a logo, with `logo_on_receipt` "0", or when the stored logo is not a
// picture that can be decoded (a bad logo never stops a ticket from printing).
std::optional<BlockPtr> _receiptLogo(const SettingsMap& settings);

}  // namespace vantrel::pdf
