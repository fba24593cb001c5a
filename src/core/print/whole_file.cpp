#include "core/print/whole_file.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vantrel {

FileFailure failureOf(const QIODevice& device, int error) {
    // Qt may only say "Unknown error"; the system's own word (no space left…) says more.
    FileFailure out{error != 0 ? qt_error_string(error) : device.errorString(), storageFaultOfErrno(error)};
    // A write that found no room is Qt's "resource error"; a write cut short is Qt's plain "write
    // error" without the system's number: the volume with no room left says why.
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (out.fault == StorageFault::Unknown && file && file->error() == QFileDevice::ResourceError)
        out.fault = StorageFault::DiskFull;
    if (out.fault == StorageFault::Unknown && file && file->error() == QFileDevice::WriteError) {
        const QStorageInfo volume(QFileInfo(file->fileName()).absolutePath());
        if (volume.isValid() && volume.isReady() && volume.bytesAvailable() == 0) out.fault = StorageFault::DiskFull;
    }
    return out;
}

std::optional<FileFailure> commitWholeFile(QSaveFile& file) {
    const auto fail = [&file](FileFailure failure) {
        file.cancelWriting();
        if (failure.reason.isEmpty()) failure.reason = QStringLiteral("the write failed");
        return failure;
    };
    if (file.error() != QFileDevice::NoError) return fail(failureOf(file, 0));
    const qint64 written = file.pos();  // every byte the writes accepted, buffered ones included
    errno = 0;
    if (!file.flush()) return fail(failureOf(file, errno));
#ifdef Q_OS_UNIX
    // commit() syncs too but ignores a failure; a disk that cannot keep the bytes must be heard.
    if (::fsync(file.handle()) != 0) {
        const int error = errno;
        return fail(FileFailure{qt_error_string(error), storageFaultOfErrno(error)});
    }
#endif
    const qint64 onDisk = file.size();
    if (onDisk != written)
        return fail(FileFailure{QStringLiteral("only %1 of %2 bytes were written").arg(onDisk).arg(written)});
    errno = 0;
    if (!file.commit()) {
        FileFailure failure = failureOf(file, errno);
        if (failure.reason.isEmpty()) failure.reason = QStringLiteral("the file could not be put in place");
        return failure;
    }
    return std::nullopt;
}

}  // namespace vantrel
