#pragma once
// The fixed names and forms shared by backup files, automatic copies and the restore.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vantrel::backup {

inline constexpr char kBackupFormat[] = "vantrel-backup";
inline constexpr char kEncryptedFormat[] = "vantrel-backup-encrypted";
// The store's schema version, written into every backup; files of a higher one are refused.
inline constexpr int64_t kBackupSchema = 17;

// Settings that describe this PC rather than the business: a restore keeps each of them as it
// was here, present or absent, whatever the file holds, so that a backup taken on another PC
// cannot give this one that PC's identity, number letter, replication role and cursors,
// backup folder or printers.
const QStringList& keptSettingKeys();

// Times kept in settings: local time as ISO-8601 text without a zone, "2025-03-07T09:05:00.000".
QString localIsoText(const QDateTime& t);
// The "exported_at" of a file: UTC with milliseconds and "Z", "2025-03-07T08:05:00.000Z".
QString utcIsoText(const QDateTime& t);

}  // namespace vantrel::backup
