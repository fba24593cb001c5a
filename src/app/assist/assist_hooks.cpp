#include "app/assist/assist_hooks.h"

#include <QTimer>
#include <QToolButton>

#include "app/assist/global_search_dialog.h"
#include "app/assist/guided_tour.h"
#include "app/assist/notices_sheet.h"
#include "app/router/router.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/users/recovery_code_dialog.h"

namespace vantrel {

namespace {

// Never reset during a run: a second store or another sign-in gets neither dialog again.
bool tourScheduled = false;
bool whatsNewScheduled = false;

// The recovery code made at first-run setup is shown once and must be read first: while its
// dialog is open, the tour waits for it to close.
void showTourAfterRecoveryCode(AppShell* shell, AppScope* scope) {
    // The code closed because the session ended (the idle sign-out): the tour is not shown over
    // the sign-in page, and the next sign-in offers it.
    if (!scope->session().value()) {
        tourScheduled = false;
        return;
    }
    for (auto* code : shell->window()->findChildren<RecoveryCodeDialog*>()) {
        if (!code->isVisible()) continue;
        QObject::connect(code, &QDialog::finished, shell, [shell, scope] {
            QTimer::singleShot(0, shell, [shell, scope] { showTourAfterRecoveryCode(shell, scope); });
        });
        return;
    }
    showTour(scope, shell);
}

}  // namespace

void resetAssistRunFlags() {
    tourScheduled = false;
    whatsNewScheduled = false;
}

void attachAssist(AppShell* shell, AppScope* scope, Router* router) {
    QObject::connect(shell, &AppShell::searchRequested, shell, [shell, scope, router] {
        auto* dialog = showGlobalSearch(scope, shell);
        QObject::connect(dialog, &GlobalSearchDialog::chosen, router,
                         [router, shell, scope](const SearchChoice& choice) {
                             // A document opens its view over the page shown; the rest go to their
                             // module, a product or a party with its form open over it.
                             if (choice.kind == QLatin1String("document")) {
                                 if (scope->documentOpener) scope->documentOpener(shell, choice.id);
                                 return;
                             }
                             router->go(choice.route);
                             if (choice.kind == QLatin1String("product") && scope->productOpener)
                                 scope->productOpener(shell, choice.id);
                             const bool party = choice.kind == QLatin1String("customer") ||
                                                choice.kind == QLatin1String("supplier");
                             if (party && scope->partyFormOpener) scope->partyFormOpener(shell, choice.kind, choice.id);
                         });
    });
    QObject::connect(shell, &AppShell::noticesRequested, shell, [shell, scope, router] {
        auto* sheet = showNotices(scope, shell);
        QObject::connect(sheet, &NoticesSheet::routeChosen, router, [router](const QString& route) { router->go(route); });
    });
    if (auto* bell = shell->findChild<QToolButton*>(QStringLiteral("noticesButton"))) attachNoticesBadge(bell, scope);

    if (!scope->settings().isLoaded()) return;
    const bool tourDone = scope->setting(QStringLiteral("tour_done")) == QLatin1String("1");
    if (tourDone && !whatsNewScheduled) {
        whatsNewScheduled = true;
        QTimer::singleShot(0, shell, [shell, scope] {
            checkWhatsNew(scope, shell, AppScope::appVersion(), updateFeedNotes(scope, shell));
        });
    }
    if (!tourDone && !tourScheduled) {
        tourScheduled = true;
        QTimer::singleShot(0, shell, [shell, scope] { showTourAfterRecoveryCode(shell, scope); });
    }
}

}  // namespace vantrel
