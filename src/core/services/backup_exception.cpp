/*
 * Builds the messages and fields that backup errors carry. For a BackupException the kind alone
 * fixes the text, through messageOf, and the detail is kept beside it. The file and data errors
 * compose their sentence from the path or place they are given.
 */
#include "core/services/backup_exception.h"

namespace vantrel {

QString BackupException::messageOf(Kind kind) {
    switch (kind) {
    case Kind::NotABackup: return QStringLiteral("not a backup file");
    case Kind::NewerVersion: return QStringLiteral("backup made by a newer version of the app");
    case Kind::WrongPassword: return QStringLiteral("wrong password");
    }
    // The switch has no default, so a compiler can warn about a Kind without a case; at run time
    // such a value gets this text.
    return QStringLiteral("not a backup file");
}

BackupException::BackupException(Kind kind, QString detail)
    : std::runtime_error(messageOf(kind).toStdString()), kind_(kind), detail_(std::move(detail)) {}

QString BackupException::message() const { return messageOf(kind_); }

// Passing NotABackup lets handlers of BackupException treat a refused value like any other
// unusable file.
BackupValueException::BackupValueException(QString table, int64_t row, QString column, Bound bound, QString detail)
    : BackupException(Kind::NotABackup, std::move(detail)),
      table_(std::move(table)),
      row_(row),
      column_(std::move(column)),
      bound_(bound) {}

BackupFileException::BackupFileException(const QString& path, const QString& reason, StorageFault fault)
    : FileFaultException(path, fault, QStringLiteral("the backup file %1 could not be written: %2").arg(path, reason)) {}

BackupDataException::BackupDataException(const QString& place)
    : std::runtime_error(QStringLiteral("the store holds a value no restore would take back: %1").arg(place).toStdString()),
      place_(place) {}

BackupDataException::BackupDataException(const QString& place, QString table, int64_t row, QString column)
    : BackupDataException(place) {
    // These are assigned in the body because a delegating constructor cannot also initialise
    // members.
    table_ = std::move(table);
    row_ = row;
    column_ = std::move(column);
}

}  // namespace vantrel
