// Sealing and opening of replication messages, and the process-wide cache of sealing keys.
#include "core/async/off_thread.h"
#include "core/sync/sealed_box.h"
#include "core/sync/sealed_request.h"
#include "core/sync/sync_internal.h"
#include "core/sync/sync_service.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>

namespace vantrel::sync {
namespace {

// Keys by code exactly as the caller wrote it. Two first uses of one code at once may both
// derive; the results are equal, so whichever is stored last does no harm.
struct KeyCache {
    QMutex mutex;
    QHash<QString, QByteArray> keys;
};

KeyCache& keyCache() {
    static KeyCache cache;
    return cache;
}

QByteArray keyOf(const QString& code) {
    KeyCache& cache = keyCache();
    {
        QMutexLocker lock(&cache.mutex);
        if (auto it = cache.keys.constFind(code); it != cache.keys.constEnd()) return *it;
    }
    QByteArray key = deriveSealingKey(code);  // outside the lock: it takes a while
    QMutexLocker lock(&cache.mutex);
    cache.keys.insert(code, key);
    return key;
}

[[noreturn]] void refuse() { throw SyncRefused(QStringLiteral("code")); }

QJsonObject openNow(const QString& sealed, const QString& code) {
    const QString text = sealed.trimmed();
    // Base64 is ASCII; any other character makes the text something else.
    for (const QChar c : text)
        if (c.unicode() > 0x7f) refuse();
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding |
                                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) refuse();
    std::optional<QJsonObject> message = openDecodedMessage(std::move(decoded.decoded), keyOf(code));
    if (!message) refuse();
    return *message;
}

}  // namespace

QFuture<QByteArray> SyncService::_key(QString code) {
    return offThread([code = std::move(code)] { return keyOf(code); });
}

QFuture<QString> SyncService::seal(SyncMessage message, QString code) {
    return offThread([message = std::move(message), code = std::move(code)] {
        const QByteArray sealed = sealBytes(keyOf(code), message.toJson());
        return QString::fromLatin1(sealed.toBase64());
    });
}

QFuture<QJsonObject> SyncService::open(QString sealed, QString code) {
    return offThread([sealed = std::move(sealed), code = std::move(code)] { return openNow(sealed, code); });
}

}  // namespace vantrel::sync
