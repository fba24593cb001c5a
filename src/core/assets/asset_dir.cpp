/*
 * Holds one process-wide folder path behind a mutex, so one thread may look it up while another
 * replaces it; an empty path means none was chosen.
 */
#include "core/assets/asset_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace vantrel {

namespace {
QMutex assetDirMutex;
QString chosenAssetDir;
}  // namespace

QString assetDir() {
    QMutexLocker lock(&assetDirMutex);
    if (!chosenAssetDir.isEmpty()) return chosenAssetDir;
    // A variable set to empty text counts as unset.
    if (const QString fromEnv = qEnvironmentVariable("VANTREL_ASSETS"); !fromEnv.isEmpty()) return fromEnv;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"));
}

void setAssetDir(const QString& dir) {
    QMutexLocker lock(&assetDirMutex);
    chosenAssetDir = dir;
}

}  // namespace vantrel
