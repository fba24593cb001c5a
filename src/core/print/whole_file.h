#pragma once
// Files written whole or not at all (used by writeWholeFile in file_dialogs.h, the backup files and
// the store list).

#include <QString>

#include <optional>

#include "core/storage/storage_fault.h"

class QIODevice;
class QSaveFile;

namespace vantrel {

// Why a file could not be written: the system's words (for the log) and the cause.
struct FileFailure {
    QString reason;
    StorageFault fault = StorageFault::Unknown;
};

// Puts a save file into place once every byte written to it is known to be on the disk: the last
// buffered bytes are flushed and checked, the file is synced, its size must equal what was written,
// and only then is it renamed over the target. Qt's own commit() ignores a failed last flush and
// renames a partial file, which a full disk shows at once (a small write fits in Qt's buffer and
// fails only there). Returns the failure (the temporary file is then dropped and the target left
// as it was), or none when the file is in place.
std::optional<FileFailure> commitWholeFile(QSaveFile& file);

// The failure of `device` (a file or another device) just now: `error` is the errno read right
// after the call that failed, 0 when none was read.
FileFailure failureOf(const QIODevice& device, int error);

}  // namespace vantrel
