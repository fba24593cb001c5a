#pragma once
// The "your device is ready" message and its click-to-chat link.

#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

#include "l10n/l10n.h"

namespace vantrel {

// The message in the language of `l`, the amount written with formatMoney.
QString jobReadyMessage(const L& l, const QString& name, const QString& device, const QString& company,
                        int64_t amount);

// `base` + "/" + number + "?text=" + the message percent-encoded as a URI component. None when
// the base is not an http(s) address with a host or the number is not all digits, so nothing
// typed can reach the host or the path.
std::optional<QUrl> jobMessageUrl(const QString& base, const QString& number, const QString& message);

}  // namespace vantrel
