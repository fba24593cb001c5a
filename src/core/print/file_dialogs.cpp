#include "core/print/file_dialogs.h"

#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace vantrel {

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

bool hasExtension(const QString& path, const QStringList& extensions) {
    const QString suffix = QFileInfo(path).suffix();
    return !suffix.isEmpty() && extensions.contains(suffix, Qt::CaseInsensitive);
}

}  // namespace vantrel
