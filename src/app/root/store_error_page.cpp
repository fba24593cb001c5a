/*
 * Builds the page shown while a store's file will not open, and picks the language used when no
 * store is in force. The constructor logs the failure, applies that language and the default look,
 * then fills one column from top to bottom. Its retry button only emits a signal and leaves the
 * reopening to the listener; the other buttons act on the StoreHost directly. When such an action
 * fails, the exception goes to the log and the user gets a toast worded from its StorageFault.
 */
#include "app/root/store_error_page.h"

#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/platform/platform_services.h"
#include "app/signin/centred_column.h"
#include "app/stores/store_flows.h"
#include "app/theme/apply_theme.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/brand_mark.h"
#include "app/widgets/labels.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/print/file_dialogs.h"
#include "core/storage/storage_fault.h"
#include "core/stores/store_host.h"
#include "l10n/shell_texts.h"
#include "l10n/storage_fault_texts.h"

namespace vantrel {

namespace {

// The failure, for the log: its own words (SQLite's, the system's) are never shown to the user.
void logFailure(const char* what, const QString& filePath, const std::exception_ptr& error) {
    // Rethrowing is how the content of an exception_ptr is read. A null one must not be rethrown,
    // so it is tested first; neither handler then runs and nothing is logged.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning().noquote() << what << filePath << ":" << e.what();
    } catch (...) {
        // What was thrown is no std::exception and has no text to quote, so the line names only
        // the step and the path.
        qWarning().noquote() << what << filePath;
    }
}

// Only the first two letters count: "fr-FR" gives "fr" and French, "de-DE" gives "de" and none, so
// the caller goes on to the next name. The test stands before langFromCode so that a foreign code
// never reaches it.
std::optional<Lang> programLanguage(const QString& name) {
    const QString code = name.left(2).toLower();
    if (code == QLatin1String("ar") || code == QLatin1String("fr") || code == QLatin1String("en"))
        return langFromCode(code);
    return std::nullopt;
}

}  // namespace

Lang languageBeforeAStore(const StoreHost& host) {
    if (const std::optional<QString> last = host.lastLanguage()) return langFromCode(*last);
    // The system lists its languages by preference and the first one known wins: "de-DE" followed
    // by "fr-FR" gives French, not the Arabic fallback.
    for (const QString& name : QLocale::system().uiLanguages())
        if (const std::optional<Lang> lang = programLanguage(name)) return *lang;
    return Lang::Ar;
}

StoreErrorPage::StoreErrorPage(StoreHost& host, PlatformServices& platform, const std::exception_ptr& error,
                               QWidget* parent)
    : QWidget(parent), host_(host), platform_(platform) {
    setObjectName(QStringLiteral("storeErrorPage"));
    // The path is asked of the database object even though its opening failed; the same text
    // serves the log and the page.
    const QString filePath = host_.db().filePath();
    logFailure("the store could not be opened:", filePath, error);
    // No store's language or look is in force: the page takes the ones a start takes.
    const Lang lang = languageBeforeAStore(host_);
    const Qt::LayoutDirection direction = vantrel::isRightToLeft(lang) ? Qt::RightToLeft : Qt::LeftToRight;
    // Applied only when the language or the direction differs from what is in force. This comes
    // before the texts are built, and the toasts of openOther and openFile later read the same
    // language through currentL().
    if (currentL().lang() != lang || QGuiApplication::layoutDirection() != direction) applyLanguage(lang);
    applyThemeSettings({}, langCode(lang));
    const L l(lang);

    QWidget* body = centredColumn(this, 520);
    // The cast holds only as long as centredColumn gives its body a QVBoxLayout; with another kind
    // of layout it would be undefined behaviour.
    auto* column = static_cast<QVBoxLayout*>(body->layout());
    column->setSpacing(10);
    // One part of stretch here and two at the end set the content above the middle: 300 spare
    // pixels become 100 above and 200 below.
    column->addStretch(1);
    column->addWidget(new BrandMark(44, body), 0, Qt::AlignLeading);
    auto* title = plainLabel(l(texts::storeOpenFailedTitle), TextStyle::PageTitle, body);
    title->setObjectName(QStringLiteral("storeErrorTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    auto* store = plainLabel(storeLabel(l, host_.current()), TextStyle::Title, body);
    store->setObjectName(QStringLiteral("storeErrorStore"));
    store->setWordWrap(true);
    column->addWidget(store);

    // The cause in the user's words; one that cannot be told is left out (the help says what to try).
    const StorageFault fault = storageFaultOf(error);
    const QString reason = fault != StorageFault::Unknown ? texts::storeOpenCause(l, fault) : QString();
    auto* why = plainLabel(reason, TextStyle::Error, body);
    why->setObjectName(QStringLiteral("storeErrorReason"));
    why->setWordWrap(true);
    why->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A hidden label takes no room in the layout, so an unknown cause leaves no gap between the
    // store and the help.
    why->setVisible(!reason.isEmpty());
    column->addWidget(why);
    auto* help = plainLabel(l(texts::storeOpenFailedHelp), body);
    help->setWordWrap(true);
    column->addWidget(help);
    column->addWidget(plainLabel(l(texts::storeFileLabel), TextStyle::FieldLabel, body));
    auto* path = plainLabel(filePath, TextStyle::BodySmall, body);
    path->setObjectName(QStringLiteral("storeErrorPath"));
    path->setWordWrap(true);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A path reads left to right in every language; it stands at the page's start side.
    path->setLayoutDirection(Qt::LeftToRight);
    // AlignAbsolute makes left and right the literal sides, whatever the layout direction: the
    // path stands at the right in Arabic and at the left in French or English.
    path->setAlignment((vantrel::isRightToLeft(lang) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    column->addWidget(path);

    column->addSpacing(8);
    auto* retry = makeButton(l(texts::storeOpenRetry), ButtonVariant::Filled, body);
    retry->setObjectName(QStringLiteral("storeErrorRetry"));
    retry->setIcon(materialIcon(QStringLiteral("refresh")));
    connect(retry, &QPushButton::clicked, this, &StoreErrorPage::retryAsked);
    column->addWidget(retry);

    // The other stores of the list, each opened at a click: nothing of the store in use is lost.
    std::vector<StoreEntry> others;
    // The entries are copied, and the store in use is left out by its id. With a single store in
    // the list nothing remains, and the divider and heading are left out too.
    for (const StoreEntry& e : host_.registry().stores)
        if (e.id != host_.registry().current) others.push_back(e);
    if (!others.empty()) {
        column->addSpacing(8);
        column->addWidget(makeDivider(body));
        auto* heading = plainLabel(l(texts::storeOpenOthers), TextStyle::FieldLabel, body);
        heading->setObjectName(QStringLiteral("storeErrorOthers"));
        column->addWidget(heading);
        for (const StoreEntry& e : others) {
            auto* open = makeButton(storeLabel(l, e), ButtonVariant::Outlined, body);
            open->setObjectName(QStringLiteral("storeErrorOpenStore"));
            // These buttons share one object name; the id kept as a property tells them apart.
            open->setProperty("storeId", e.id);
            open->setIcon(materialIcon(QStringLiteral("storefront")));
            // The id is captured by value because `e` refers to a local vector that is gone when
            // the constructor returns.
            connect(open, &QPushButton::clicked, this, [this, id = e.id] { openOther(id); });
            column->addWidget(open);
        }
    }
    auto* file = makeButton(l(texts::storeOpenFile), ButtonVariant::Text, body);
    file->setObjectName(QStringLiteral("storeErrorOpenFile"));
    file->setIcon(materialIcon(QStringLiteral("folder_open")));
    file->setVisible(storesShown(&host_));  // a list that lives in memory only cannot keep a new store
    connect(file, &QPushButton::clicked, this, &StoreErrorPage::openFile);
    column->addWidget(file);
    auto* note = plainLabel(l(texts::storeOpenFileNote), TextStyle::BodySmall, body);
    note->setObjectName(QStringLiteral("storeErrorOpenFileNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);  // under the button it speaks of
    note->setVisible(storesShown(&host_));
    column->addWidget(note);
    column->addStretch(2);
    // The keyboard starts on "Try again", which leaves the choice of store as it is.
    retry->setFocus();
}

// Nothing after switchTo touches a member, since the page may be gone by then. Without a parent
// the page itself serves as the frame, and the QPointer turns null if the frame is destroyed.
void StoreErrorPage::openOther(const QString& id) {
    // The switch replaces this page: its notice goes on the frame around it.
    QPointer<QWidget> frame = parentWidget() ? parentWidget() : this;
    try {
        host_.switchTo(id);
    } catch (...) {
        logFailure("the store list could not be saved:", id, std::current_exception());
        if (frame) toast(frame, texts::failedBecause(currentL(), storageFaultOf(std::current_exception())), true);
    }
}

// Runs in two steps: the file dialog, then the import of the chosen file. The continuation
// captures the host and the frame instead of `this`, and the import is awaited in the host's
// context, so a page replaced in the meantime is not touched.
void StoreErrorPage::openFile() {
    const L l = currentL();
    QPointer<QWidget> frame = parentWidget() ? parentWidget() : this;
    StoreHost* host = &host_;
    continueOn(this, platform_.fileDialogs()->openFile(l(texts::storeOpenFile), l(texts::storeFiles),
                                                       {QStringLiteral("sqlite"), QStringLiteral("db")}))
        .then([host, frame](const QString& chosen) -> QFuture<void> {
            // An empty path means that nothing was chosen; a finished future ends the chain
            // without an import or a message.
            if (chosen.isEmpty()) return QtFuture::makeReadyFuture();
            return continueOn(host, host->addFromFile(chosen))
                .onFailed([frame, chosen] {
                    // onFailed without a parameter takes every exception and runs while it is
                    // being handled, so current_exception() still holds it. Once reported, the
                    // failure goes no further down the chain.
                    const std::exception_ptr error = std::current_exception();
                    logFailure("the store file could not be opened:", chosen, error);
                    if (frame) toast(frame, texts::storeFileNotAdded(currentL(), storageFaultOf(error)), true);
                })
                .future();
        });
}

}  // namespace vantrel
