#pragma once
// The dialog in which another user who holds a right approves an action with his own PIN. The
// PIN goes through the normal sign-in check, so wrong PINs count toward his own lock; the
// signed-in session is not touched.

#include <QDialog>
#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/auth/permission.h"
#include "core/db/tables/users.h"
#include "l10n/l10n.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel {

class AppScope;

class ApprovalDialog : public QDialog {
    Q_OBJECT
public:
    // `candidates` must not be empty; the first is chosen at the start.
    ApprovalDialog(AppScope* scope, Permission permission, std::vector<db::User> candidates, QWidget* parent);
    ~ApprovalDialog() override;

    // True once an approver was accepted; false on Cancel or any other close.
    QFuture<bool> result() const { return promise_->future(); }
    // The same answer, saying who approved: his user id; none on Cancel or any other close.
    QFuture<std::optional<QString>> approvedBy() const { return approver_promise_->future(); }

    void done(int r) override;

private:
    void check();

    AppScope* scope_;
    Permission permission_;
    std::vector<db::User> candidates_;
    QComboBox* approver_;
    QLineEdit* pin_;
    QLabel* error_;
    QPushButton* confirm_;
    // The last refusal, to be worded again in a new language.
    std::function<QString(const L&)> errorText_;
    std::shared_ptr<QPromise<bool>> promise_;
    std::optional<QString> approvedId_;  // set as an approver is accepted
    std::shared_ptr<QPromise<std::optional<QString>>> approver_promise_;
};

}  // namespace vantrel
