// Pairing codes and shop codes.
#include "core/random/secure_random.h"
#include "core/sync/sync_service.h"

namespace vantrel::sync {
namespace {

// sizeof also counts the terminating NUL, which must not be drawn as a symbol, hence the 1 taken
// off.
constexpr int kAlphabetSize = static_cast<int>(sizeof kCodeAlphabet - 1);
static_assert(kAlphabetSize == 32);

QString drawSymbols(int count, const RandomBytes& random) {
    QString out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) out += QLatin1Char(kCodeAlphabet[uniformBelow(kAlphabetSize, random)]);
    return out;
}

}  // namespace

QString SyncService::newPairingCode() { return drawSymbols(8, secureRandomBytes()); }

QString SyncService::newShopCode() {
    const RandomBytes random = secureRandomBytes();
    return QStringLiteral("VRL-") + drawSymbols(4, random) + QLatin1Char('-') + drawSymbols(4, random);
}

// Upper-casing comes first because the filter keeps only ASCII capitals and digits: "vrl-ab12
// cd34" becomes "VRLAB12CD34".
QString SyncService::normalizeShopCode(const QString& typed) {
    const QString upper = typed.toUpper();
    QString out;
    out.reserve(upper.size());
    for (const QChar c : upper) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')) out += c;
    }
    return out;
}

// The length is taken after normalizing and includes a typed prefix: "VRL-AB12" leaves 7
// characters and fails, "VRL-AB12C" leaves 8 and passes.
bool SyncService::isUsableShopCode(const QString& typed) { return normalizeShopCode(typed).size() >= 8; }

}  // namespace vantrel::sync
