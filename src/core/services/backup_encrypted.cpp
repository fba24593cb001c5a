/*
 * Turns the bytes of a plain backup into a password-protected JSON file and back. encrypt and
 * decrypt run encryptNow and decryptNow off the calling thread. Both directions derive the key
 * through _key, so the salt has to travel in the file. Writing cuts the sealed bytes into nonce,
 * ciphertext and tag, and reading joins them again in that order. Members and sizes are checked
 * before the key is derived, so a malformed file fails without the cost of the rounds.
 */
#include "core/services/backup_encrypted.h"

#include "core/json/ordered_json.h"
#include "core/services/backup_exception.h"
#include "core/services/backup_format.h"
#include "core/services/backup_reader.h"
#include "core/async/off_thread.h"
#include "core/sync/sealed_box.h"


#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace vantrel {
namespace {

using sync::kSealKeyBytes;
using sync::kSealNonceBytes;
using sync::kSealTagBytes;

// Wipes a buffer that held a password or a key when it goes.
struct Cleansed {
    QByteArray bytes;
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on a buffer about to be
    // freed. The bytes should not be shared with another QByteArray: data() would detach, and the
    // wipe would reach only the new copy.
    ~Cleansed() {
        if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    }
};

QByteArray randomBytes(int n) {
    QByteArray out(n, '\0');
    // Any result but 1 is a failure; without the throw, the zero-filled buffer would go on as the
    // salt.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), n) != 1)
        throw std::runtime_error("no secure random source");
    return out;
}

QByteArray strictBase64(QByteArrayView text, const char* member) {
    // Decoded straight from the reader's buffer: the data of a large backup is not copied first.
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), text.size()),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // The strict option makes a stray character an error, where Qt's default would skip it.
    // `member` only serves the message.
    if (!decoded) throw std::runtime_error(std::string("encrypted backup: bad Base64 in \"") + member + "\"");
    return std::move(*decoded);
}

}  // namespace

bool EncryptedBackup::isEncrypted(QByteArrayView bytes) { return backup::hasFormat(bytes, backup::kEncryptedFormat); }

QByteArray EncryptedBackup::_key(const QString& password, const QByteArray& salt) {
    Cleansed secret{password.toUtf8()};
    Cleansed key{QByteArray(kSealKeyBytes, '\0')};
    // The iteration count is not stored in the file, so changing kIterations would make existing
    // files fail to open, as if the password were wrong.
    const int ok = PKCS5_PBKDF2_HMAC(secret.bytes.constData(), static_cast<int>(secret.bytes.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()),
                                     static_cast<int>(salt.size()), kIterations, EVP_sha256(), kSealKeyBytes,
                                     reinterpret_cast<unsigned char*>(key.bytes.data()));
    if (ok != 1) throw std::runtime_error("backup key derivation failed");
    // Built from pointer and size, the result has its own bytes, so wiping `key` at the end of the
    // scope leaves it intact.
    return QByteArray(key.bytes.constData(), key.bytes.size());  // a copy the caller wipes
}

QByteArray EncryptedBackup::encryptNow(const QByteArray& plain, const QString& password) {
    // Two fresh nonces of the cipher's random source, joined, as the salt.
    const QByteArray salt = randomBytes(kSealNonceBytes) + randomBytes(kSealNonceBytes);
    Cleansed key{_key(password, salt)};
    const QByteArray sealed = sync::sealBytes(key.bytes, plain);  // nonce ‖ ciphertext ‖ tag
    // GCM ciphertext is as long as its input, so this equals plain.size(), and 0 for an empty
    // backup.
    const qsizetype cipherBytes = sealed.size() - kSealNonceBytes - kSealTagBytes;

    json::OrderedJsonWriter w;
    w.beginObject();
    w.key("format").value(backup::kEncryptedFormat);
    w.key("salt").value(QString::fromLatin1(salt.toBase64()));
    w.key("nonce").value(QString::fromLatin1(sealed.first(kSealNonceBytes).toBase64()));
    w.key("mac").value(QString::fromLatin1(sealed.last(kSealTagBytes).toBase64()));
    // Base64 needs no escaping: the data goes in as it is, without a round trip through UTF-16.
    w.key("data").raw(QByteArray('"' + sealed.sliced(kSealNonceBytes, cipherBytes).toBase64() + '"'));
    w.endObject();
    return w.take();
}

QByteArray EncryptedBackup::decryptNow(QByteArrayView file, const QString& password) {
    QByteArray salt, nonce, mac, data;
    const char* names[4] = {"salt", "nonce", "mac", "data"};
    QByteArray* targets[4] = {&salt, &nonce, &mac, &data};
    // Presence is tracked apart from content, because an empty "data" is valid: it is what an
    // empty backup gives.
    bool has[4] = {false, false, false, false};
    backup::forEachTopLevelString(file, [&](QByteArrayView key, QByteArrayView value) {
        for (int i = 0; i < 4; ++i) {
            // Other members are passed over, "format" included; isEncrypted is the test for that
            // one.
            if (key != names[i]) continue;
            *targets[i] = strictBase64(value, names[i]);
            has[i] = true;
        }
    });
    for (int i = 0; i < 4; ++i)
        if (!has[i]) throw std::runtime_error(std::string("encrypted backup: \"") + names[i] + "\" is missing");
    // The parts are joined below without separators, so a nonce one byte short would pull the
    // first ciphertext byte into its place.
    if (nonce.size() != kSealNonceBytes) throw std::runtime_error("encrypted backup: the nonce has the wrong size");
    if (mac.size() != kSealTagBytes) throw std::runtime_error("encrypted backup: the tag has the wrong size");

    Cleansed key{_key(password, salt)};
    // The order must be the one sealBytes produced, although the file lists "mac" before "data".
    const std::optional<QByteArray> plain = sync::openBytes(key.bytes, nonce + data + mac);
    if (!plain) throw BackupException(BackupException::Kind::WrongPassword);
    return *plain;
}

QFuture<QByteArray> EncryptedBackup::encrypt(QByteArray plain, QString password) {
    // The job owns both arguments, so it does not depend on the caller's buffers.
    return offThread([plain = std::move(plain), password = std::move(password)] {
        return encryptNow(plain, password);
    });
}

QFuture<QByteArray> EncryptedBackup::decrypt(QByteArray file, QString password) {
    // decryptNow takes only a view, and the captured `file` keeps those bytes alive during the
    // call.
    return offThread([file = std::move(file), password = std::move(password)] {
        return decryptNow(file, password);
    });
}

}  // namespace vantrel
