#pragma once
// Password-protected backup files: the bytes of a plain backup encrypted with AES-256-GCM under
// a key derived from the password (PBKDF2-HMAC-SHA256, 100 000 rounds, a fresh 24-byte salt),
// wrapped in a small JSON object:
//   {"format":"vantrel-backup-encrypted","salt":…,"nonce":…,"mac":…,"data":…}
// every value but "format" standard padded Base64. The password is used for the derivation only:
// it is never kept, logged or written anywhere.

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QString>

namespace vantrel {

class EncryptedBackup {
public:
    static constexpr int kSaltBytes = 24;
    static constexpr int kIterations = 100000;

    // True only when the bytes are strict UTF-8 JSON of an object whose "format" is
    // "vantrel-backup-encrypted"; never throws.
    static bool isEncrypted(QByteArrayView bytes);

    // The protected file of `plain`: different at every call (fresh salt and nonce). Runs on a
    // pool thread.
    static QFuture<QByteArray> encrypt(QByteArray plain, QString password);

    // The plain bytes back. A wrong password or an altered file: BackupException "wrong password".
    // A file that is not such an object, lacks a member or holds bad Base64 or a nonce or tag of
    // the wrong size: std::runtime_error naming the fault. Runs on a pool thread.
    static QFuture<QByteArray> decrypt(QByteArray file, QString password);

    // The 32-byte key of `password` (its UTF-8 bytes, untrimmed) and `salt`.
    static QByteArray _key(const QString& password, const QByteArray& salt);

    // The synchronous forms behind encrypt and decrypt.
    static QByteArray encryptNow(const QByteArray& plain, const QString& password);
    static QByteArray decryptNow(QByteArrayView file, const QString& password);
};

}  // namespace vantrel
