#include "core/random/secure_random.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace vantrel {

RandomBytes secureRandomBytes() {
    return [](unsigned char* out, int size) {
        if (RAND_bytes(out, size) != 1) throw std::runtime_error("no secure random source");
    };
}

int uniformBelow(int bound, const RandomBytes& random) {
    if (bound < 1 || bound > 256) throw std::invalid_argument("bound out of range");
    // 256 % bound values at the top of the byte range would make the low numbers
    // more likely under a plain modulo; reject them instead.
    const int limit = 256 - 256 % bound;
    for (;;) {
        unsigned char b = 0;
        random(&b, 1);
        if (b < limit) return b % bound;
    }
}

}  // namespace vantrel
