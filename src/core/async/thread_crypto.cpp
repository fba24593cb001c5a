/*
 * Frees the calling thread's OpenSSL state, not any other thread's.
 */
#include "core/async/thread_crypto.h"

#include <openssl/crypto.h>

namespace vantrel {

void releaseThreadCrypto() { OPENSSL_thread_stop(); }

}  // namespace vantrel
