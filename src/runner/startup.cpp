#include "runner/startup.h"

#include <QApplication>

#include "app/background/service_factories.h"
#include "app/platform/platform_services.h"
#include "app/root/store_app.h"
#include "app/signin/sign_in_pages.h"
#include "app/theme/ui_fonts.h"
#include "core/db/app_database.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "core/window/full_screen.h"
#include "runner/main_window.h"

namespace vantrel {

VantrelProgram::VantrelProgram(std::unique_ptr<StoreHost> host, PlatformServices& platform)
    : host_(std::move(host)) {
    root_ = new StoreApp(*host_, platform);
    window_ = std::make_unique<MainWindow>(root_);
}

VantrelProgram::~VantrelProgram() {
    fullScreen().initWindow(nullptr, false);  // the window it drives is going
    window_.reset();  // the view, its scope and runners go before the stores they use
    host_.reset();
}

std::unique_ptr<VantrelProgram> startVantrel(PlatformServices& platform) {
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));
    // Date texts take their patterns from QLocale, which carries every locale's data built in.
    loadUiFonts();
    installSignInPages();
    installBackgroundServices();

    auto host = std::make_unique<StoreHost>(StoreRegistry::load());
    // "0" asks for a normal window; anything else, or nothing, for full screen. A store file that
    // cannot be opened fails here too: the root view then shows what happened.
    bool wantFullScreen = true;
    try {
        QFuture<std::optional<QString>> setting = host->db().setting(QStringLiteral("start_fullscreen"));
        setting.waitForFinished();
        wantFullScreen = setting.result().value_or(QString()) != QLatin1String("0");
    } catch (...) {
        wantFullScreen = false;
    }

    auto program = std::make_unique<VantrelProgram>(std::move(host), platform);
    program->window().show();
    auto* control = new WidgetWindowControl(&program->window());
    fullScreen().initWindow(control, wantFullScreen);
    return program;
}

}  // namespace vantrel
