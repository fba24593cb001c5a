/*
 * Writes files through QSaveFile, keeping the first failure of opening, writing or committing and
 * throwing it from one place.
 */
#include "core/print/file_dialogs.h"

#include "core/print/whole_file.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <optional>
#include <stdexcept>

namespace vantrel {

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    std::optional<FileFailure> failure;
    // Cleared here and again before the write, so that a failure is not reported with the code of
    // an earlier error.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        failure = failureOf(file, errno);
    } else if (errno = 0; file.write(bytes) != bytes.size()) {
        failure = failureOf(file, errno);
        file.cancelWriting();
    } else {
        failure = commitWholeFile(file);
    }
    if (failure)
        throw FileFaultException(path, failure->fault, QStringLiteral("cannot write %1: %2").arg(path, failure->reason));
}

bool hasExtension(const QString& path, const QStringList& extensions) {
    // Only the part after the last dot counts: "a.tar.gz" has the suffix "gz".
    const QString suffix = QFileInfo(path).suffix();
    return !suffix.isEmpty() && extensions.contains(suffix, Qt::CaseInsensitive);
}

}  // namespace vantrel
