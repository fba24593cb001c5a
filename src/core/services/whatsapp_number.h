#pragma once
// The digits of a WhatsApp click-to-chat link for a stored phone number.

#include <QString>

#include <optional>

namespace vantrel {

// Keeps the digits, drops a leading "+" and then a leading "00" (the international forms), and
// turns a 10-digit national number starting with "0" into "213" + its last 9 digits. None for
// no phone or fewer than 9 digits. "0555 12-34.56", "+213555123456" and "00213555123456" all
// give "213555123456"; a 9-digit "0…" number stays as it is.
std::optional<QString> waNumber(const std::optional<QString>& phone);

}  // namespace vantrel
