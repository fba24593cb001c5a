#include "modules/documents/share_button.h"

#include "app/platform/platform_services.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "l10n/print_texts.h"

#include <QEvent>
#include <QFileInfo>

namespace vantrel {

ShareButton::ShareButton(PrintContext context, db::Document document, PlatformServices* platform, QWidget* parent)
    : QPushButton(parent), context_(std::move(context)), document_(std::move(document)), platform_(platform) {
    setIcon(materialIcon(QStringLiteral("share")));
    setText(currentL()(texts::printShare));
    connect(this, &QPushButton::clicked, this, &ShareButton::share);
}

void ShareButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) setText(currentL()(texts::printShare));
    QPushButton::changeEvent(event);
}

void ShareButton::share() {
    continueOn(this, shareDocument(context_, this, document_)).onFailed([this] {
        try {
            throw;
        } catch (const SharedFileNotOpened& unopened) {
            showWhereItIs(unopened.path);
        } catch (...) {
            toast(this, currentL()(texts::printFailed), true);
        }
    });
}

void ShareButton::showWhereItIs(const QString& path) {
    const L l = currentL();
    // The path reads left to right inside any sentence.
    const QString message = l(texts::printSharedNotOpened).arg(isolate(path));
    if (platform_ == nullptr) {
        toast(this, message);
        return;
    }
    PlatformServices* platform = platform_;
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    toastUndo(this, message, l(texts::printOpenFolder), [platform, folder] { platform->openUrl(folder); });
}

}  // namespace vantrel
