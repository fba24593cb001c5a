#pragma once
// The bytes of a sealed message: a 12-byte nonce, the AES-256-GCM ciphertext and its 16-byte tag,
// under a key derived from a shared code. Plain synchronous functions; SyncService adds the key
// cache, the JSON and the base64 text around them.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace vantrel::sync {

inline constexpr int kSealNonceBytes = 12;
inline constexpr int kSealTagBytes = 16;
inline constexpr int kSealKeyBytes = 32;
inline constexpr int kSealIterations = 20000;
// Every installation and companion device derives with the same salt, so it never changes.
inline constexpr char kSealSalt[] = "vantrel-sync-v1";

// PBKDF2-HMAC-SHA256 of `password` (wiped once used) into `bytes` bytes. Throws
// std::runtime_error when the library fails.
QByteArray pbkdf2Sha256(QByteArray password, QByteArrayView salt, int iterations, int bytes);

// PBKDF2-HMAC-SHA256 over the code with white space trimmed at both ends and letters upper-cased
// (UTF-8), so " abcd2345 " and "ABCD2345" seal alike. Throws std::runtime_error when the library fails.
QByteArray deriveSealingKey(const QString& code);

// nonce ‖ ciphertext ‖ tag with a fresh nonce from the secure random source. Throws
// std::runtime_error when the random source or the cipher fails.
QByteArray sealBytes(const QByteArray& key, const QByteArray& plaintext);

// The plaintext, or none when the bytes are too short or fail authentication under `key`.
std::optional<QByteArray> openBytes(const QByteArray& key, const QByteArray& sealed);

}  // namespace vantrel::sync
