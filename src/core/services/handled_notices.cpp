/*
 * Keeps the set of handled notice keys in one setting as a JSON array of strings; each mark reads
 * the array, drops the keys no longer listed and writes the whole array back.
 */
#include "core/services/handled_notices.h"

#include "core/db/session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace vantrel {

QSet<QString> handledNoticeKeys(const std::optional<QString>& stored) {
    QSet<QString> out;
    if (!stored) return out;
    for (const QJsonValue& v : QJsonDocument::fromJson(stored->toUtf8()).array())
        if (v.isString()) out.insert(v.toString());
    return out;
}

void markNoticeHandledIn(db::Session& s, const QString& settingKey, const QString& key, const QSet<QString>& listed) {
    QJsonArray kept;
    for (const QString& k : handledNoticeKeys(s.setting(settingKey)))
        if (k != key && listed.contains(k)) kept.append(k);
    // Added even when absent from `listed`; the skip above keeps it from standing twice.
    kept.append(key);
    s.setSetting(settingKey, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)));
}

}  // namespace vantrel
