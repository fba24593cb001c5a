#pragma once
// Notices a user marked "Handled" on this PC: a local setting holding a JSON list of the notices'
// keys. A key is dropped once its notice is no longer listed, so the list never outgrows what the
// notices show.

#include <QSet>
#include <QString>

#include <optional>

namespace vantrel {
namespace db {
class Session;
}

// The keys stored in a setting's value (none when unset or unreadable).
QSet<QString> handledNoticeKeys(const std::optional<QString>& stored);

// Adds `key` to the setting `settingKey`, keeping only the keys of notices still `listed`.
void markNoticeHandledIn(db::Session& s, const QString& settingKey, const QString& key, const QSet<QString>& listed);

}  // namespace vantrel
