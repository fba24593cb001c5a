#include "core/print/whole_file.h"

#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace vantrel {

QString commitWholeFile(QSaveFile& file) {
    const auto fail = [&file](const QString& reason) {
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("the write failed") : reason;
    };
    if (file.error() != QFileDevice::NoError) return fail(file.errorString());
    const qint64 written = file.pos();  // every byte the writes accepted, buffered ones included
    errno = 0;
    if (!file.flush()) {
        // Qt may only say "Unknown error" here; the system's own word (no space left…) says more.
        const int error = errno;
        return fail(error != 0 ? qt_error_string(error) : file.errorString());
    }
#ifdef Q_OS_UNIX
    // commit() syncs too but ignores a failure; a disk that cannot keep the bytes must be heard.
    if (::fsync(file.handle()) != 0) return fail(qt_error_string(errno));
#endif
    const qint64 onDisk = file.size();
    if (onDisk != written)
        return fail(QStringLiteral("only %1 of %2 bytes were written").arg(onDisk).arg(written));
    if (!file.commit()) {
        const QString reason = file.errorString();
        return reason.isEmpty() ? QStringLiteral("the file could not be put in place") : reason;
    }
    return {};
}

}  // namespace vantrel
