#pragma once
// Recording a payment received from a customer or made to a supplier, on the party's account.
//
// The amount must read above 0; the method is cash, CCP, BaridiMob, cheque or transfer; a cheque
// also takes its number and its cashing date (a date after today stores a cheque not yet cashed).
// Switching to another method hides the cheque's fields without clearing them, and they are sent
// only while the method is "cheque". A payment the store refuses keeps the dialog open with what
// was typed.

#include <QDate>
#include <QDialog>
#include <QFuture>

#include <cstdint>
#include <optional>

#include "core/db/tables/parties.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vantrel {

class AppScope;
class MoneyField;

class RecordPaymentDialog : public QDialog {
    Q_OBJECT
public:
    // The methods offered, in order.
    static const QStringList& methods();

    RecordPaymentDialog(AppScope* scope, db::Party party, std::optional<int64_t> suggestedAmount,
                        QWidget* parent = nullptr);

    MoneyField* amountField() const { return amount_; }
    QComboBox* methodBox() const { return method_; }
    QString method() const;
    QLineEdit* chequeNumberField() const { return chequeNumber_; }
    QPushButton* cashingDateButton() const { return dateButton_; }
    QWidget* chequeFields() const { return chequeFields_; }
    QPushButton* saveButton() const { return save_; }
    std::optional<QDate> cashingDate() const { return cashingDate_; }
    void setCashingDate(std::optional<QDate> date);
    // The picker's range: from 30 days before now to 1 January of the year after next.
    QDate firstDate() const;
    QDate lastDate() const;

    // Validates the amount and records the payment; the dialog closes once it is stored.
    void save();

signals:
    // The payment is stored (the dialog is closing).
    void recorded();

private:
    void followMethod();
    void pickCashingDate();

    AppScope* scope_;
    db::Party party_;
    MoneyField* amount_;
    QComboBox* method_;
    QWidget* chequeFields_;
    QLineEdit* chequeNumber_;
    QPushButton* dateButton_;
    QPushButton* save_;
    std::optional<QDate> cashingDate_;
    bool busy_ = false;
};

// The gate (`recordPayments`), then the dialog over `context`. The future gives true once a
// payment was recorded, false when the gate refused or the dialog was cancelled. "Payment
// recorded" shows on `context`'s window while `context` is still there.
QFuture<bool> recordPaymentDialog(QWidget* context, AppScope* scope, const db::Party& party,
                                  std::optional<int64_t> suggestedAmount);

}  // namespace vantrel
