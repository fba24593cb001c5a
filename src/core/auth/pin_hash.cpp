#include "core/auth/pin_hash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace vantrel {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr auto kBase64 = QByteArray::Base64UrlEncoding;  // padding kept

// UTF-8 bytes of a secret, wiped when they go out of scope.
class SecretBytes {
public:
    explicit SecretBytes(const QString& s) : bytes_(s.toUtf8()) {}
    ~SecretBytes() {
        if (!bytes_.isEmpty()) OPENSSL_cleanse(bytes_.data(), static_cast<size_t>(bytes_.size()));
    }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// PBKDF2-HMAC-SHA256 of the PIN with the salt text; none on a library failure.
std::optional<QByteArray> derive(const QString& pin, const QString& salt, int iterations) {
    const SecretBytes password(pin);
    const QByteArray saltBytes = salt.toUtf8();
    QByteArray out(kHashBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.bytes().constData(), static_cast<int>(password.bytes().size()),
                                     reinterpret_cast<const unsigned char*>(saltBytes.constData()),
                                     static_cast<int>(saltBytes.size()), iterations, EVP_sha256(), kHashBytes,
                                     reinterpret_cast<unsigned char*>(out.data()));
    if (ok != 1) return std::nullopt;
    return out;
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    // The lengths are public (fixed by the format); only the contents are secret.
    return a.size() == b.size() &&
           CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

// The count as the system writes it: plain decimal, no sign, no leading zero,
// within bounds. Anything else is refused.
std::optional<int> readIterations(const QString& text) {
    if (text == QLatin1String("0")) return 0;  // what hashPin writes for a count of 0
    if (text.isEmpty() || text.startsWith(u'0')) return std::nullopt;
    int v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
        if (v > kMaxPinIterations) return std::nullopt;  // stop before int could overflow
    }
    if (v < kMinPinIterations) return std::nullopt;
    return v;
}

bool checkCurrent(const QString& pin, const QString& stored) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4) return false;
    const auto iterations = readIterations(parts[1]);
    if (!iterations) return false;
    const auto hash = derive(pin, parts[2], std::max(*iterations, 1));
    if (!hash) return false;
    return constantTimeEqual(hash->toBase64(kBase64), parts[3].toUtf8());
}

bool checkLegacy(const QString& pin, const QString& stored) {
    const qsizetype colon = stored.indexOf(u':');
    if (colon < 0) return false;
    const QString salt = stored.left(colon);
    const SecretBytes message(salt + u':' + pin);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLen = 0;
    if (EVP_Digest(message.bytes().constData(), static_cast<size_t>(message.bytes().size()), digest, &digestLen,
                   EVP_sha256(), nullptr) != 1)
        return false;
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(digestLen)).toHex();
    return constantTimeEqual(hex, stored.mid(colon + 1).toUtf8());
}

}  // namespace

QString hashPin(const QString& pin, int iterations, const std::optional<QString>& salt) {
    // A count of 1 or less derives with one round (the first HMAC block); the count is still
    // written as given, so the text checks against itself. Bad input never raises here.
    if (iterations > kMaxPinIterations) throw std::invalid_argument("PIN hash iteration count out of range");
    QString saltText;
    if (salt) {
        if (salt->contains(u'$')) throw std::invalid_argument("PIN hash salt must not contain '$'");
        saltText = *salt;
    } else {
        unsigned char raw[kSaltBytes];
        if (RAND_bytes(raw, kSaltBytes) != 1) throw std::runtime_error("secure random source failed");
        saltText = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), kSaltBytes).toBase64(kBase64));
    }
    const auto hash = derive(pin, saltText, std::max(iterations, 1));
    if (!hash) throw std::runtime_error("PBKDF2 failed");
    return QStringLiteral("p2$") + QString::number(iterations) + u'$' + saltText + u'$' +
           QString::fromLatin1(hash->toBase64(kBase64));
}

bool checkPin(const QString& pin, const QString& stored) {
    if (stored.startsWith(QLatin1String("p2$"))) return checkCurrent(pin, stored);
    return checkLegacy(pin, stored);
}

bool needsRehash(const QString& stored) {
    return !stored.startsWith(QStringLiteral("p2$") + QString::number(kPinIterations) + u'$');
}

const QRegularExpression& pinChars() {
    static const QRegularExpression re(QStringLiteral("[0-9A-Za-z]"));
    return re;
}

bool isPinChar(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QString keepPinChars(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (isPinChar(c)) out += c;
    return out;
}

}  // namespace vantrel
