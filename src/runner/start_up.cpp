#include "runner/start_up.h"

#include <QApplication>
#include <QDebug>

#include <cstdio>
#include <memory>
#include <optional>

#include "app/assist/notices_model.h"
#include "app/background/service_factories.h"
#include "app/platform/platform_services.h"
#include "app/root/store_app.h"
#include "app/router/module_table.h"
#include "app/sales/held_sales.h"
#include "app/scope/app_scope.h"
#include "app/signin/sign_in_pages.h"
#include "app/theme/ui_fonts.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/services/shop_steps.h"
#include "core/stores/join_copy.h"
#include "core/stores/store_host.h"
#include "core/stores/store_registry.h"
#include "core/window/full_screen.h"
#include "modules/documents/open_document.h"
#include "modules/pos/returns/return_dialog.h"
#include "modules/parties/parties_screen.h"
#include "modules/products/product_form.h"
#include "runner/main_window.h"
#include "runner/module_registry.h"

namespace vantrel {

namespace {

// Full screen once the store says so: "0" asks for a normal window; anything else, or nothing, for
// full screen. Read without waiting, as the store's first work: its opening may upgrade an older
// file for a while, which the window shows meanwhile. A store file that cannot be opened stays in
// a normal window, whose root view shows what happened.
void followFullScreenSetting(StoreHost& host, QWidget* window, WindowControl* control) {
    continueOn(window, host.db().setting(QStringLiteral("start_fullscreen")))
        .then([control](const std::optional<QString>& value) {
            fullScreen().initWindow(control, value.value_or(QString()) != QLatin1String("0"));
        })
        .onFailed([control](const std::exception&) { fullScreen().initWindow(control, false); });
}

}  // namespace

void installModules() {
    installModuleTable(moduleRegistry());
    AppScope::setOpenersInstaller([](AppScope* scope) {
        registerProductForms(scope);
        registerDocumentOpeners(scope);
        registerPartyFormOpener(scope);
        registerReturnOpener(scope);
    });
}

void installProgramParts() {
    installModules();
    installSignInPages();
    installBackgroundServices();
    registerShopSteps();
    NoticesModel::setHeldSalesSource([](AppScope* scope, QObject* context, std::function<void(int64_t)> count) {
        HeldSales& held = HeldSales::of(scope);
        const auto report = [&held, count] { count(int64_t(held.sales().size())); };
        QObject::connect(&held, &HeldSales::changed, context, report);
        report();
    });
}

int runVantrel(QApplication& app, const StartUpHooks& hooks) {
    std::unique_ptr<StoreHost> host;
    std::unique_ptr<MainWindow> window;
    try {
        if (hooks.beforeStart) hooks.beforeStart();
        QApplication::setApplicationName(QStringLiteral("Vantrel"));
        QApplication::setOrganizationName(QStringLiteral("Vantrel"));
        // Date texts take their patterns from QLocale, which carries every locale's data built in.
        loadUiFonts();
        static const bool installed = (installProgramParts(), true);
        Q_UNUSED(installed);
        host = std::make_unique<StoreHost>(StoreRegistry::load());
        // No join runs yet in this program: a join copy here is one a program that died left (with
        // a whole copy of another shop), unless another program running now holds it.
        for (const QString& left : removeLeftJoinCopies(host->folder()))
            qInfo().noquote() << "removed a join copy left behind:" << left;
        PlatformServices& platform = hooks.platform != nullptr ? *hooks.platform : systemPlatformServices();
        window = std::make_unique<MainWindow>(new StoreApp(*host, platform));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantrel: cannot start: %s\n", e.what());
        return 1;
    } catch (...) {
        std::fprintf(stderr, "vantrel: cannot start: unknown failure\n");
        return 1;
    }

    // The loop ends when the main window closed and its view was released, not when some other
    // window happens to be the last one shown.
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(window.get(), &MainWindow::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // Maximised from its first frame: never shown at 1280 × 720 first.
    window->showMaximized();
    followFullScreenSetting(*host, window.get(), new WidgetWindowControl(window.get()));
    if (hooks.started) hooks.started(*window, *host);

    const int code = app.exec();
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    window->releaseView();
    // The window goes first, then the host, which closes the database after its queue.
    window.reset();
    host.reset();
    return code;
}

}  // namespace vantrel
