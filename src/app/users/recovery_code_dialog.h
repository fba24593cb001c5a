#pragma once
// Shows the owner's recovery code once, in a dialog that only its own button closes.

#include <QDialog>
#include <QString>

#include <optional>

namespace vantrel {

class AppScope;

class RecoveryCodeDialog : public QDialog {
    Q_OBJECT
public:
    RecoveryCodeDialog(AppScope* scope, const QString& code, QWidget* parent);
    void reject() override;  // Escape and the window's close do not dismiss it

private:
    AppScope* scope_;
    QString code_;
};

// Without `code`, a new one is made first (the previous code stops working at once, even if
// the dialog is then never shown). Shown only while `context` still exists.
void showRecoveryCode(QWidget* context, AppScope* scope, std::optional<QString> code = std::nullopt);
// The code waiting since first-run setup, if any: cleared, then shown once.
void showPendingRecoveryCode(QWidget* context, AppScope* scope);

}  // namespace vantrel
