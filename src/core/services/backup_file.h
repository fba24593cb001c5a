#pragma once
// Backup files on disk: every file is written through a save file, so the bytes replace a file of
// the same name only once all of them were written and flushed to disk; a failed write leaves the
// previous file as it was. Large files are read through a read-only memory map.

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace vantrel::backup {

// Makes the save file that takes a backup's bytes. The program's own gives a plain QSaveFile;
// tests give one whose writes fail, since permissions stop nothing for a root user.
using SaveFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString& path)>;
SaveFileFactory plainSaveFiles();

// Writes the file at `path`: `produce` streams the content into the device. Throws
// BackupFileException when the file cannot be opened, written or committed; an exception thrown
// by `produce` passes unchanged. Either way the previous file stays untouched.
void writeFile(const QString& path, const std::function<void(QIODevice&)>& produce,
               const SaveFileFactory& files = {});

// A file mapped read-only for as long as the object lives. Throws std::runtime_error when it
// cannot be opened or mapped; an empty file gives empty bytes.
class MappedFile {
public:
    explicit MappedFile(const QString& path);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    QByteArrayView bytes() const { return bytes_; }

private:
    QFile file_;
    QByteArrayView bytes_;
};

}  // namespace vantrel::backup
