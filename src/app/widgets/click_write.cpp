/*
 * Attaches a failure handler to the future of a write; a write that succeeds triggers nothing
 * here. writeSetting() starts its write and hands the future to watchClickWrite().
 */
#include "app/widgets/click_write.h"

#include <QPointer>
#include <QWidget>

#include "app/scope/app_scope.h"
#include "app/widgets/failure_toast.h"
#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/services/signed_in.h"

namespace vantrel {

void watchClickWrite(QWidget* control, AppScope* scope, QFuture<void> write, std::function<void()> showStored,
                     QByteArray what) {
    // The control may be destroyed before the write ends; this pointer then reads null, and
    // `showStored`, which may capture the control, is not run.
    QPointer<QWidget> shown(control);
    continueOn(scope, std::move(write)).onFailed([shown, showStored = std::move(showStored), what = std::move(what)] {
        failureToast(shown, std::current_exception(), what.constData());  // logged whether or not it can be shown
        if (shown && showStored) showStored();
    });
}

void writeSetting(QWidget* control, AppScope* scope, const QString& key, const QString& value,
                  std::function<void()> showStored) {
    watchClickWrite(control, scope, setAskedSetting(scope->db(), key, value), std::move(showStored),
                    "writing the setting " + key.toUtf8());
}

}  // namespace vantrel
