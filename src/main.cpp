#include <QApplication>

#include "app/platform/platform_services.h"
#include "app/root/store_app.h"
#include "app/signin/sign_in_pages.h"
#include "app/theme/ui_fonts.h"
#include "core/db/app_database.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "core/window/full_screen.h"
#include "runner/main_window.h"

int main(int argc, char** argv) {
    using namespace vantrel;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    // Date texts take their patterns from QLocale, which carries every locale's data built in.
    loadUiFonts();
    installSignInPages();

    StoreHost host(StoreRegistry::load());
    // "0" asks for a normal window; anything else, or nothing, for full screen. A store file that
    // cannot be opened fails here too: the root view then shows what happened.
    bool wantFullScreen = true;
    try {
        QFuture<std::optional<QString>> setting = host.db().setting(QStringLiteral("start_fullscreen"));
        setting.waitForFinished();
        wantFullScreen = setting.result().value_or(QString()) != QLatin1String("0");
    } catch (...) {
        wantFullScreen = false;
    }

    auto* root = new StoreApp(host, systemPlatformServices());
    MainWindow window(root);
    window.show();
    auto* control = new WidgetWindowControl(&window);
    fullScreen().initWindow(control, wantFullScreen);
    return app.exec();
}
