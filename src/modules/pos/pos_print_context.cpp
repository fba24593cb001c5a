/*
 * Builds the context the till prints with, unless a replacement factory is set, which then decides
 * alone. The callbacks look up settings, language and window when they are called, not when the
 * context is built.
 */
#include "modules/pos/pos_print_context.h"

#include "app/platform/platform_services.h"
#include "app/printing/qt_file_dialogs.h"
#include "app/printing/qt_printing_service.h"
#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"

#include <QApplication>
#include <QPointer>

namespace vantrel {

namespace {

// Returns a reference to the one stored factory, so the setter's assignment is what
// posPrintContext sees next.
std::function<PrintContext(AppScope*)>& factoryOverride() {
    static std::function<PrintContext(AppScope*)> factory;
    return factory;
}

}  // namespace

PrintContext posPrintContext(AppScope* scope) {
    if (factoryOverride()) return factoryOverride()(scope);
    // The context may outlive the scope: the callbacks then find this pointer null and report no
    // settings or an unopened link. The scope itself must exist during this call.
    QPointer<AppScope> guard(scope);
    PrintContext context;
    context.settings = [guard]() -> std::optional<SettingsMap> {
        if (!guard || !guard->settings().isLoaded()) return std::nullopt;
        return guard->settingsMap();
    };
    context.languageCode = [] { return currentL().code(); };
    context.documents = std::make_shared<DocumentService>(scope->documentService());
    const auto window = [] { return QApplication::activeWindow(); };
    context.printing = std::make_shared<QtPrintingService>(window, [guard](const QUrl& url) {
        return guard && guard->platform().openUrl(url);
    });
    context.fileDialogs = std::make_shared<QtFileDialogs>(window);
    return context;
}

void setPosPrintContextFactory(std::function<PrintContext(AppScope*)> factory) {
    factoryOverride() = std::move(factory);
}

}  // namespace vantrel
