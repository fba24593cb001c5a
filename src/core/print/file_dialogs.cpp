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
    std::optional<QString> failure;
    if (!file.open(QIODevice::WriteOnly)) {
        failure = file.errorString();
    } else if (errno = 0; file.write(bytes) != bytes.size()) {
        const int error = errno;  // the system's word (no space left…) where Qt's may be "Unknown error"
        failure = error != 0 ? qt_error_string(error) : file.errorString();
        file.cancelWriting();
    } else if (QString reason = commitWholeFile(file); !reason.isEmpty()) {
        failure = reason;
    }
    if (failure) throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, *failure).toStdString());
}

bool hasExtension(const QString& path, const QStringList& extensions) {
    const QString suffix = QFileInfo(path).suffix();
    return !suffix.isEmpty() && extensions.contains(suffix, Qt::CaseInsensitive);
}

}  // namespace vantrel
