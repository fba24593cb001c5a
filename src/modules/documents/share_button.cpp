/*
 * Shares a document at a click and falls back step by step when the resulting file cannot be
 * opened. A SharedFileNotOpened failure carries the file's path, which goes into a notice with an
 * action for its folder; other failures get the print failure notice. If the folder does not open
 * either, showSharedPathToCopy puts the path in a dialog.
 */
#include "modules/documents/share_button.h"

#include "app/platform/platform_services.h"
#include "app/printing/print_failure.h"
#include "app/theme/icons.h"
#include "app/theme/ui_language.h"
#include "app/widgets/follow_language.h"
#include "app/widgets/labels.h"
#include "app/widgets/left_to_right.h"
#include "app/widgets/sheet_dialog.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "l10n/common_texts.h"
#include "l10n/print_texts.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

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
            // Rethrown so that the catch clauses can tell failures apart by type and get at the
            // path that SharedFileNotOpened carries.
            throw;
        } catch (const SharedFileNotOpened& unopened) {
            showWhereItIs(unopened.path);
        } catch (...) {
            printFailureToast(this, std::current_exception(), "sharing a document");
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
    // The notice's action may run after the button is gone, so it holds the platform pointer
    // itself and needs the button just as the dialog's context, behind a guarded pointer.
    PlatformServices* platform = platform_;
    // absolutePath drops the file name, so /docs/out/7.pdf gives the folder /docs/out.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    QPointer<ShareButton> self(this);
    toastUndo(this, message, l(texts::printOpenFolder), [self, platform, folder, path] {
        // No file manager took the folder: the path is handed over to be copied instead.
        if (!platform->openUrl(folder) && self) showSharedPathToCopy(self, platform, path);
    });
}

// Opens the dialog and returns without waiting for it to close. `platform` must not be null here
// and has to outlive the dialog, as the copy button calls it.
QDialog* showSharedPathToCopy(QWidget* context, PlatformServices* platform, const QString& path) {
    QDialog* dialog = makeDialog(context, QStringLiteral("folderNotOpenedDialog"));
    dialog->setFixedWidth(480);
    QVBoxLayout* layout = titledDialogLayout(dialog, texts::printOpenFolder, 10);
    auto* explain = bindText(plainLabel(QString(), dialog), texts::printFolderNotOpened);
    explain->setObjectName(QStringLiteral("folderNotOpenedText"));
    explain->setWordWrap(true);
    layout->addWidget(explain);
    // A field rather than a label: the whole path selects and copies, however long it is.
    auto* field = new QLineEdit(path, dialog);
    field->setObjectName(QStringLiteral("sharedFilePath"));
    field->setReadOnly(true);
    keepLeftToRight(field);
    // Setting a text leaves the caret at its end; moving it to the start shows the beginning of a
    // path longer than the field.
    field->setCursorPosition(0);
    layout->addWidget(field);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* copy = bindText(makeButton(QString(), ButtonVariant::Outlined, dialog), texts::printCopyPath);
    copy->setObjectName(QStringLiteral("copyPath"));
    // A push button in a dialog becomes the default while it has the focus; switching that off
    // keeps Enter on the closing button.
    copy->setAutoDefault(false);
    auto* done = bindText(makeButton(QString(), ButtonVariant::Filled, dialog), texts::close);
    done->setObjectName(QStringLiteral("dialogOk"));
    done->setDefault(true);
    row->addWidget(copy);
    row->addWidget(done);
    layout->addLayout(row);
    // Copying leaves the dialog open, so the path can still be read or copied again.
    QObject::connect(copy, &QPushButton::clicked, dialog, [dialog, platform, path] {
        platform->copyText(path);
        toast(dialog, currentL()(texts::printPathCopied));
    });
    QObject::connect(done, &QPushButton::clicked, dialog, &QDialog::accept);
    openDialog(dialog);
    return dialog;
}

}  // namespace vantrel
