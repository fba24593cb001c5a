#include "app/root/store_app.h"

#include <QDebug>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/assist/assist_hooks.h"
#include "app/background/sync_runner.h"
#include "app/idle/idle_lock.h"
#include "app/root/frame_pages.h"
#include "app/root/session_windows.h"
#include "app/root/store_error_page.h"
#include "app/router/router.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shortcuts/action_shortcuts.h"
#include "app/theme/apply_theme.h"
#include "app/theme/theme_settings.h"
#include "app/theme/ui_language.h"
#include "app/widgets/placeholder_screen.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/module/vantrel_module.h"
#include "core/money/money_text.h"
#include "core/stores/store_host.h"
#include "l10n/data_settings_texts.h"
#include "l10n/shell_texts.h"

namespace vantrel {

namespace {

QWidget* framePage(const FramePageFactory& factory, const Text& title, const char* icon, AppScope* scope,
                   QWidget* parent) {
    if (factory) return factory(scope, parent);
    return new PlaceholderScreen(title, QString::fromLatin1(icon), parent);
}

}  // namespace

VantrelApp::VantrelApp(AppScope* scope, QWidget* parent) : QWidget(parent), scope_(scope) {
    setObjectName(QStringLiteral("vantrelApp"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    // The runners start with the view and stop with the scope.
    backupRunner_ = new AutoBackupRunner(scope_);
    syncRunner_ = new SyncRunner(scope_);
    // Said on whatever page is shown (the join ends on the sign-in screen), until dismissed, whoever
    // signs in or out meanwhile.
    connect(syncRunner_, &SyncRunner::letterChanged, this, [this](const QString& from, const QString& to) {
        const L l = currentL();
        if (Toast* notice = toastUndo(this, texts::letterMoved(l, from, to), l(texts::letterMovedSeen), [] {}))
            notice->keepAtTheSessionsEnd();  // the PC's own news, which no session made
    });
    idleLock_ = new IdleLock(scope_);
    // The windows opened in a session go when it ends, and when its screens are built again for
    // other modules (another business type, other rights), before the router shows the next page:
    // connected before the router.
    connect(&scope_->activeModules(), &ObservableBase::changed, this, [this] { endSessionWindows(this); });
    connect(&scope_->session(), &ObservableBase::changed, this, [this] {
        if (!scope_->session().value()) endSessionWindows(this);
    });
    router_ = new Router(scope_, this);

    restyle_.setSingleShot(true);
    restyle_.setInterval(kRestyleSettleMs);
    connect(&restyle_, &QTimer::timeout, this, &VantrelApp::restyle);
    // Until the settings arrive every key takes its default: light, Arabic, "DA".
    applySettings();
    connect(&scope_->settings(), &ObservableBase::changed, this, &VantrelApp::applySettings);
    // The language is derived from the settings and changes only after their `changed` has been
    // delivered: inside that handler locale() still holds the old language, so it is followed
    // on its own.
    connect(&scope_->locale(), &ObservableBase::changed, this, &VantrelApp::applySettings);
    connect(router_, &Router::locationChanged, this, &VantrelApp::showLocation);
    showLocation(router_->location());
    router_->refresh();
}

VantrelApp::~VantrelApp() = default;

void VantrelApp::applySettings() {
    const SettingsMap& map = scope_->settingsMap();
    setCurrencySymbol(currencySymbolFromSetting(map.contains(QStringLiteral("currency"))
                                                    ? std::optional(map.value(QStringLiteral("currency")))
                                                    : std::nullopt));
    const Lang lang = scope_->locale().value();
    // The language this PC was last shown in, for the pages before a store is open.
    if (scope_->settings().isLoaded() && scope_->storeHost()) scope_->storeHost()->setLastLanguage(langCode(lang));
    const ThemeSettings look = ThemeSettings::fromSettings(map);
    // Applying restyles every widget: only when the language or the look really changed.
    const QString key = langCode(lang) + QLatin1Char('|') + QString::number(int(look.mode)) + QLatin1Char('|') +
                        QString::number(look.accent.value_or(0)) + QLatin1Char('|') +
                        QString::number(look.secondary.value_or(0)) + QLatin1Char('|') +
                        QString::number(look.accent.has_value()) + QString::number(look.secondary.has_value()) +
                        QLatin1Char('|') + look.font + QLatin1Char('|') + QString::number(look.radius) +
                        QLatin1Char('|') + QString::number(look.textScale);
    if (key == appliedLook_) return;
    const bool first = appliedLook_.isEmpty();
    const bool langChanged = appliedLook_.section(QLatin1Char('|'), 0, 0) != langCode(lang);
    appliedLook_ = key;
    if (first || langChanged) {
        restyle_.stop();
        if (langChanged) applyLanguage(lang);
        applyThemeSettings(map, langCode(lang));
        return;
    }
    // Restyling the whole view is the costly part: the appearance keys are written one after the
    // other, so a change of look is applied once the writes have settled, not once per key.
    restyle_.start();
}

void VantrelApp::restyle() {
    applyThemeSettings(scope_->settingsMap(), langCode(scope_->locale().value()));
}

void VantrelApp::setPage(QWidget* page) {
    // Every page stands inside the key-consuming layer: a press an action has used stops there.
    auto* layer = new ConsumeHandledKeys(this);
    layer->setObjectName(QStringLiteral("consumeHandledKeys"));
    auto* fill = new QVBoxLayout(layer);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);
    QWidget* old = pageLayer_;
    page_ = page;
    pageLayer_ = layer;
    stack_->addWidget(layer);
    stack_->setCurrentWidget(layer);
    if (old) {
        stack_->removeWidget(old);
        old->deleteLater();
    }
}

void VantrelApp::showLocation(const QString& location) {
    const L l = currentL();
    Q_UNUSED(l);
    if (location == QLatin1String("/")) {
        shell_ = nullptr;
        setPage(makeLoadingPage(this));
        return;
    }
    if (location == QLatin1String("/setup")) {
        shell_ = nullptr;
        setPage(framePage(framePages().setup, texts::setupPageTitle, "storefront", scope_, this));
        return;
    }
    if (location == QLatin1String("/login")) {
        shell_ = nullptr;
        setPage(framePage(framePages().login, texts::loginPageTitle, "lock", scope_, this));
        return;
    }
    const VantrelModule* module = moduleAt(location, scope_->activeModules().value());
    if (!module) return;  // the router only settles on module routes
    if (!shell_) {
        shell_ = new AppShell(scope_, router_, this);
        attachAssist(shell_, scope_, router_);
        setPage(shell_);
    }
    // Every module screen is built fresh when its page is shown.
    shell_->setPage(location, module->screen(scope_, shell_));
}

StoreApp::StoreApp(StoreHost& host, PlatformServices& platform, QWidget* parent)
    : QWidget(parent), host_(host), platform_(platform) {
    setObjectName(QStringLiteral("storeApp"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    connect(&host_, &StoreHost::changed, this, &StoreApp::rebuild);
    rebuild();
}

void StoreApp::showWidget(QWidget* w) {
    while (stack_->count() > 0) {
        QWidget* old = stack_->widget(0);
        stack_->removeWidget(old);
        if (old != w) old->deleteLater();
    }
    stack_->addWidget(w);
    stack_->setCurrentWidget(w);
}

void StoreApp::rebuild() {
    // The scope belongs to one store: a rename or a removal of another store keeps it.
    const QString key = host_.registry().current;
    if (key == scopeKey_) return;
    scopeKey_ = key;
    const int generation = ++generation_;
    const bool retried = std::exchange(retrying_, false);
    db::AppDatabase& db = host_.db();
    if (scope_) {
        app_ = nullptr;
        endSessionWindows(this);  // before the scope they work in goes
        showWidget(makeOpeningPage(db, this));
        scope_->leaveStore();
        scope_->deleteLater();  // stops its runners and drops the signed-in user
        scope_ = nullptr;
    } else {
        showWidget(makeOpeningPage(db, this));
    }
    // The first work opens the file; a file that cannot be opened gets a page that says so.
    continueOn(this, db.setting(QStringLiteral("start_fullscreen")))
        .then([this, generation, &db](const std::optional<QString>&) {
            if (generation != generation_) return;
            scope_ = new AppScope(db, platform_, &host_, this);
            app_ = new VantrelApp(scope_, this);
            showWidget(app_);
            emit scopeReady(scope_);
            // The store opened: the next start opens it.
            try {
                host_.storeOpened();
            } catch (...) {
                failureToast(app_, std::current_exception(), "keep the store a start opens");
            }
        })
        .onFailed([this, generation, retried] {
            if (generation != generation_) return;
            const std::exception_ptr error = std::current_exception();
            // A store that cannot be opened never becomes the one every start lands on.
            try {
                host_.storeNotOpened();
            } catch (const std::exception& e) {
                qWarning().noquote() << "the store list could not be saved:" << e.what();
            }
            auto* page = new StoreErrorPage(host_, platform_, error, this);
            connect(page, &StoreErrorPage::retryAsked, this, &StoreApp::retry);
            showWidget(page);
            // The page looks as it did: that it was tried again is said.
            if (retried) toast(page, currentL()(texts::storeStillNotOpened), true);
        });
}

void StoreApp::retry() {
    retrying_ = true;
    scopeKey_.clear();  // the same store, built afresh
    host_.reopen();
}

}  // namespace vantrel
