/*
 * Works out the asset folder afresh on each call; a variable set but empty counts as unset.
 */
#include "app/theme/ui_assets.h"

#include <QCoreApplication>

namespace vantrel {

QString uiAssetsDir() {
    const QString fromEnv = qEnvironmentVariable("VANTREL_ASSETS");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
}

}  // namespace vantrel
