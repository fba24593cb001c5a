/*
 * Streams a caller's content into a save file that takes the target's name only on commit, and
 * gives read access to a file through a memory map instead of a copy.
 */
#include "core/services/backup_file.h"

#include "core/print/whole_file.h"
#include "core/services/backup_exception.h"

#include <cerrno>
#include <stdexcept>

namespace vantrel::backup {

SaveFileFactory plainSaveFiles() {
    return [](const QString& path) { return std::make_unique<QSaveFile>(path); };
}

void writeFile(const QString& path, const std::function<void(QIODevice&)>& produce, const SaveFileFactory& files) {
    const std::unique_ptr<QSaveFile> file = (files ? files : plainSaveFiles())(path);
    // Cleared first, so that the code handed to failureOf is not one left by an earlier call.
    errno = 0;
    if (!file->open(QIODevice::WriteOnly)) {
        const FileFailure failure = failureOf(*file, errno);
        throw BackupFileException(path, failure.reason, failure.fault);
    }
    try {
        produce(*file);
    } catch (...) {
        file->cancelWriting();
        throw;
    }
    if (const std::optional<FileFailure> failure = commitWholeFile(*file))
        throw BackupFileException(path, failure->reason, failure->fault);
}

namespace {

[[noreturn]] void cannotRead(const QString& path, const QString& reason) {
    throw std::runtime_error(QStringLiteral("the file %1 cannot be read: %2").arg(path, reason).toStdString());
}

}  // namespace

MappedFile::MappedFile(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly)) cannotRead(path, file_.errorString());
    const qint64 size = file_.size();
    // Mapping zero bytes fails, so an empty file keeps the default empty view.
    if (size == 0) return;
    const uchar* data = file_.map(0, size);
    if (!data) cannotRead(path, file_.errorString());
    // The view points into the mapping owned by file_, so a copy of it must not outlive this
    // object.
    bytes_ = QByteArrayView(reinterpret_cast<const char*>(data), size);
}

}  // namespace vantrel::backup
