/*
 * Encrypts and authenticates byte strings with AES-256-GCM under a 32-byte key stretched from a
 * shared code. The key that derivation returns goes into both sealing and opening, and nothing but
 * the fetched cipher outlives a call. Sealing throws on every failure it detects, while opening
 * answers none for input it cannot open and throws when the cipher or a context cannot be had.
 */
#include "core/sync/sealed_box.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace vantrel::sync {
namespace {

struct CipherFree {
    void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// One AES-256-GCM implementation fetched for the whole process; a fetched cipher may be used by
// several threads at once, each with its own context.
const EVP_CIPHER* aesGcm() {
    // Initialised once, even when several threads arrive together. A failed fetch is kept as null,
    // so later calls throw without trying again.
    static const std::unique_ptr<EVP_CIPHER, CipherFree> cipher(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr));
    if (!cipher) throw std::runtime_error("AES-256-GCM is not available");
    return cipher.get();
}

Context newContext() {
    Context ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::runtime_error("cipher context: out of memory");
    return ctx;
}

const unsigned char* bytesOf(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
// data() detaches a shared array first, so writing through this pointer leaves other copies
// unchanged.
unsigned char* bytesOf(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

}  // namespace

QByteArray pbkdf2Sha256(QByteArray password, QByteArrayView salt, int iterations, int bytes) {
    QByteArray out(bytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.data()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(), bytes, bytesOf(out));
    // Comes before the result check, so a failed derivation clears this buffer too.
    if (!password.isEmpty()) OPENSSL_cleanse(password.data(), static_cast<size_t>(password.size()));
    if (ok != 1) throw std::runtime_error("key derivation failed");
    return out;
}

QByteArray deriveSealingKey(const QString& code) {
    // The subtraction drops the literal's terminating zero, leaving 15 salt bytes.
    return pbkdf2Sha256(code.trimmed().toUpper().toUtf8(), QByteArrayView(kSealSalt, sizeof kSealSalt - 1),
                        kSealIterations, kSealKeyBytes);
}

QByteArray sealBytes(const QByteArray& key, const QByteArray& plaintext) {
    if (key.size() != kSealKeyBytes) throw std::runtime_error("a sealing key has 32 bytes");
    // Subtracting from the limit avoids an overflowing sum and keeps the whole sealed size within
    // int.
    if (plaintext.size() > INT_MAX - kSealNonceBytes - kSealTagBytes)
        throw std::runtime_error("message too large to seal");
    const int n = static_cast<int>(plaintext.size());
    // GCM adds no padding: a 5-byte message gives 33 bytes, with the nonce at 0 to 11, ciphertext
    // at 12 to 16 and tag at 17 to 32.
    QByteArray out(kSealNonceBytes + n + kSealTagBytes, '\0');
    unsigned char* nonce = bytesOf(out);
    unsigned char* body = nonce + kSealNonceBytes;
    if (RAND_bytes(nonce, kSealNonceBytes) != 1) throw std::runtime_error("no secure random source");

    Context ctx = newContext();
    int len = 0;
    int tail = 0;
    // The tag exists only after the final step, so it is fetched last. An empty message skips the
    // update, leaves len at 0 and still gets a tag.
    if (EVP_EncryptInit_ex2(ctx.get(), aesGcm(), bytesOf(key), nonce, nullptr) != 1 ||
        (n > 0 && EVP_EncryptUpdate(ctx.get(), body, &len, bytesOf(plaintext), n) != 1) ||
        EVP_EncryptFinal_ex(ctx.get(), body + len, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, kSealTagBytes, body + n) != 1)
        throw std::runtime_error("sealing failed");
    return out;
}

std::optional<QByteArray> openBytes(const QByteArray& key, const QByteArray& sealed) {
    // Exactly 28 bytes is acceptable: a sealed empty message.
    if (key.size() != kSealKeyBytes || sealed.size() < kSealNonceBytes + kSealTagBytes) return std::nullopt;
    if (sealed.size() > INT_MAX) return std::nullopt;
    const int n = static_cast<int>(sealed.size()) - kSealNonceBytes - kSealTagBytes;
    const unsigned char* nonce = bytesOf(sealed);
    const unsigned char* body = nonce + kSealNonceBytes;
    // The tag is handed to the library through a non-const pointer: give it its own copy.
    QByteArray tag = sealed.right(kSealTagBytes);
    QByteArray plain(n, '\0');

    Context ctx = newContext();
    int len = 0;
    int tail = 0;
    if (EVP_DecryptInit_ex2(ctx.get(), aesGcm(), bytesOf(key), nonce, nullptr) != 1) return std::nullopt;
    if (n > 0 && EVP_DecryptUpdate(ctx.get(), bytesOf(plain), &len, body, n) != 1) return std::nullopt;
    // The expected tag must be set before the final step, which compares it.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, kSealTagBytes, bytesOf(tag)) != 1) return std::nullopt;
    // Only a verified tag releases the plaintext; anything decrypted before is dropped with it.
    if (EVP_DecryptFinal_ex(ctx.get(), bytesOf(plain) + len, &tail) != 1) return std::nullopt;
    // An empty message returns an empty array, distinct from none.
    return plain;
}

}  // namespace vantrel::sync
