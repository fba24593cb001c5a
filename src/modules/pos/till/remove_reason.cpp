/*
 * Asks the cashier why something is taken off the cart and records the answer before the caller
 * may act on it. The dialog's result code carries the chosen reason into a continuation, which
 * writes an audit row and turns the outcome into true or false. Nothing is removed here: the
 * caller must wait for the future and go on only when it is true.
 */
#include "modules/pos/till/remove_reason.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/widgets/elided_text.h"
#include "app/widgets/failure_toast.h"
#include "app/widgets/labels.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/services/signed_in.h"
#include "l10n/common_texts.h"
#include "l10n/till_texts.h"
#include "app/widgets/sheet_dialog.h"

namespace vantrel {

QFuture<bool> askRemoveReason(QWidget* context, AppScope* scope, const QString& subject) {
    const L l = currentL();
    const Text reasons[] = {texts::reasonChangedMind, texts::reasonEntryMistake, texts::reasonTooExpensive,
                            texts::reasonDamaged};
    QDialog* dialog = makeDialog(context, QStringLiteral("removeReasonDialog"));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    // The subject is a product's name: one line, cut at its own end when long.
    dialog->setMaximumWidth(520);
    QLabel* title = plainLabel(l(texts::whyRemoved), TextStyle::Title, dialog);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* what = new ElidedLabel(subject, dialog);
    what->setObjectName(QStringLiteral("removeReasonSubject"));
    setTextStyle(what, TextStyle::Title);
    layout->addWidget(what);
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = makeButton(l(reasons[i]), ButtonVariant::Text, dialog);
        // Otherwise Enter could press a reason button and record a reason nobody meant to choose.
        b->setAutoDefault(false);
        // Codes start at 10 to stay clear of QDialog's own 0 for rejected and 1 for accepted. The
        // second reason ends with 11 and is read back as index 1; Cancel gives 0, so -10, which
        // counts as no reason.
        QObject::connect(b, &QPushButton::clicked, dialog, [dialog, i] { dialog->done(10 + i); });
        layout->addWidget(b);
    }
    QPushButton* cancel = makeButton(l(texts::cancel), ButtonVariant::Text, dialog);
    cancel->setObjectName(QStringLiteral("removeReasonCancel"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(cancel);

    // The dialog may stay open for long, so both are guarded: if the scope is gone by the answer,
    // the result is false and nothing is written.
    QPointer<QWidget> ctx(context);
    QPointer<AppScope> sc(scope);
    QStringList wording;
    // The texts are fixed in the language the dialog was shown in, so the row holds the words the
    // cashier saw.
    for (const Text& r : reasons) wording << l(r);
    return continueOn(scope, openDialog(dialog)).then([ctx, sc, subject, wording](int result) -> QFuture<bool> {
        const int reason = result - 10;
        if (!sc || reason < 0 || reason >= wording.size()) return QtFuture::makeReadyFuture(false);
        db::AuditLogCompanion row =
            db::AuditLogCompanion::insert(db::auditEntities::cart, subject, db::auditActions::remove);
        if (const auto& user = sc->session().value()) row.userId = user->id;
        row.details = wording[reason];
        // The row is written, and awaited, before anything is removed.
        return continueOn(sc.data(), sc->db().run([&db = sc->db(), row = std::move(row)](db::Session& s) {
                   // Checked inside the database job, right before the insert; if it throws, no
                   // row is written and the failure handler below answers false.
                   requireSignedIn(db);
                   s.auditLog().insert(row);
               }))
            .then([] { return true; })
            .onFailed([ctx] {
                failureToast(ctx, std::current_exception(), "till line removal");
                return false;
            });
    });
}

}  // namespace vantrel
