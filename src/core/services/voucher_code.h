#pragma once
// Printed voucher codes: "BA" and five decimal digits, drawn from the system's
// cryptographically secure random source.

#include <QString>

#include <functional>

namespace vantrel {

// A source of random bytes; fills the buffer or throws. The default is OpenSSL's RAND_bytes.
using RandomBytes = std::function<void(unsigned char* out, int size)>;
RandomBytes secureRandomBytes();

// A number uniformly drawn from 0 … bound − 1 (1 ≤ bound ≤ 256). Bytes that would
// favour the low numbers (those ≥ the largest multiple of bound) are drawn again.
int uniformBelow(int bound, const RandomBytes& random);

// "BA" followed by five digits, each drawn on its own, uniformly.
QString newVoucherCode(const RandomBytes& random = secureRandomBytes());

// True for text of the printed form ("BA" + five ASCII digits).
bool isVoucherCode(const QString& code);

}  // namespace vantrel
