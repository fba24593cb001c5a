#pragma once
// Files written whole or not at all (used by writeWholeFile in file_dialogs.h, the backup files and
// the store list).

#include <QString>

class QSaveFile;

namespace vantrel {

// Puts a save file into place once every byte written to it is known to be on the disk: the last
// buffered bytes are flushed and checked, the file is synced, its size must equal what was written,
// and only then is it renamed over the target. Qt's own commit() ignores a failed last flush and
// renames a partial file, which a full disk shows at once (a small write fits in Qt's buffer and
// fails only there). Returns the reason of a failure (the temporary file is then dropped and the
// target left as it was), or the empty text when the file is in place.
QString commitWholeFile(QSaveFile& file);

}  // namespace vantrel
