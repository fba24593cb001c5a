#pragma once
// The failures of backup files. BackupException carries one of three fixed messages that the
// backup panel turns into its own localised notice; the detail says what exactly was wrong, for
// the log (it never holds a password or file content beyond a table or column name).

#include <QString>

#include "core/storage/storage_fault.h"

#include <cstdint>
#include <stdexcept>

namespace vantrel {

class BackupException : public std::runtime_error {
public:
    enum class Kind {
        NotABackup,     // "not a backup file"
        NewerVersion,   // "backup made by a newer version of the app"
        WrongPassword,  // "wrong password"
    };
    explicit BackupException(Kind kind, QString detail = {});

    Kind kind() const { return kind_; }
    // The fixed message of the kind (what() gives the same text).
    QString message() const;
    const QString& detail() const { return detail_; }

    static QString messageOf(Kind kind);

private:
    Kind kind_;
    QString detail_;
};

// A number of a backup's row that this program does not keep (a numbering counter out of range,
// an amount or a quantity beyond the stored bound): "not a backup file" like every fault of a
// row, with its place also in parts, so that the backup panel names it in the user's language.
class BackupValueException : public BackupException {
public:
    enum class Bound { Counter, Amount, Quantity };  // what the number is
    BackupValueException(QString table, int64_t row, QString column, Bound bound, QString detail);
    const QString& table() const { return table_; }
    int64_t row() const { return row_; }  // from 1, in the table's list in the file
    const QString& column() const { return column_; }
    Bound bound() const { return bound_; }

private:
    QString table_;
    int64_t row_;
    QString column_;
    Bound bound_;
};

// A backup file that could not be written (folder missing or read-only, disk full), with its cause
// when the system told one. The file that stood under that name before is left as it was.
class BackupFileException : public FileFaultException {
public:
    BackupFileException(const QString& path, const QString& reason, StorageFault fault = StorageFault::Unknown);
};

// A store value that no restore would take back (see backup::refusal): a decimal or a text in a
// number column, a number in a text column. Only an edit of the store file by another program
// puts one there; a backup holding it could never be restored, so none is written. The message
// gives the place: table, row (with its key) and column.
class BackupDataException : public std::runtime_error {
public:
    explicit BackupDataException(const QString& place);
    // The place also in parts: the table, the row (from 1, in the order the store reads them), the
    // column.
    BackupDataException(const QString& place, QString table, int64_t row, QString column);
    const QString& place() const { return place_; }
    const QString& table() const { return table_; }
    int64_t row() const { return row_; }
    const QString& column() const { return column_; }

private:
    QString place_;
    QString table_;
    int64_t row_ = 0;
    QString column_;
};

}  // namespace vantrel
