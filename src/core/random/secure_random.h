#pragma once
// Random draws for codes that must not be guessed (pairing and shop codes, vouchers, recovery
// codes), from the system's cryptographically secure source.

#include <functional>

namespace vantrel {

// A source of random bytes; fills the buffer or throws. The default is OpenSSL's RAND_bytes.
using RandomBytes = std::function<void(unsigned char* out, int size)>;
RandomBytes secureRandomBytes();

// A number uniformly drawn from 0 … bound − 1 (1 ≤ bound ≤ 256). Bytes that would
// favour the low numbers (those ≥ the largest multiple of bound) are drawn again.
int uniformBelow(int bound, const RandomBytes& random);

}  // namespace vantrel
