#pragma once
// The link that carries a main PC's addresses and pairing code, or a shop code, to another device
// (shown as a QR code): vantrel://join?shop=…&host=…&code=…

#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::sync {

struct JoinLink {
    std::optional<QString> shop;  // shop code
    QStringList hosts;            // addresses, joined with "," into one parameter
    std::optional<QString> code;  // pairing code

    // Parameters in the order shop, host, code; "host" only for a non-empty list. Every value is
    // percent-encoded as a query component, so the commas and colons of the address list are too.
    QString encode() const;
};

}  // namespace vantrel::sync
