#pragma once
// The failures of backup files. BackupException carries one of three fixed messages that the
// backup panel turns into its own localised notice; the detail says what exactly was wrong, for
// the log (it never holds a password or file content beyond a table or column name).

#include <QString>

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

// A backup file that could not be written (folder missing or read-only, disk full). The file that
// stood under that name before is left as it was.
class BackupFileException : public std::runtime_error {
public:
    BackupFileException(const QString& path, const QString& reason);
    const QString& path() const { return path_; }

private:
    QString path_;
};

// A store value that no restore would take back (see backup::refusal): a decimal or a text in a
// number column, a number in a text column. Only an edit of the store file by another program
// puts one there; a backup holding it could never be restored, so none is written. The message
// gives the place: table, row (with its key) and column.
class BackupDataException : public std::runtime_error {
public:
    explicit BackupDataException(const QString& place);
    const QString& place() const { return place_; }

private:
    QString place_;
};

}  // namespace vantrel
